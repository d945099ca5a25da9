#pragma once
// The check of one GSD file: a pass of its own over the file's lines, beside the reader
// (gsd_file.h), which stays as it is and never reports. Every finding names the file, the line
// and the key, says what is wrong and what the reader does with it. An error means the device
// cannot work as the file describes it; a warning that the reader takes something other than
// what the file seems to say, or that the file breaks a rule a working device can live with.
// The messages are entries of the text table handed in; the codes and text numbers do not
// depend on the language.
//
// Codes: gsd.not-gsd, gsd.utf8, gsd.missing-key, gsd.no-bit-rate, gsd.undefined-block,
// gsd.undefined-text, gsd.past-length, gsd.past-declared-length, gsd.past-244, gsd.default-range,
// gsd.default-values, gsd.bits, gsd.no-config, gsd.config-length, gsd.max-module,
// gsd.module-too-big, gsd.unclosed-quote, gsd.unclosed-paren, gsd.not-a-number, gsd.not-a-byte,
// gsd.range, gsd.repeated-key, gsd.module-not-closed, gsd.unreadable (the file cannot be read).
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace cartavo::check {

namespace fs = std::filesystem;

// The findings of a GSD file's bytes (the first 16 MiB, as the reader takes them); `file` names
// it in the findings. An empty file, binary content or a file without a "#Profibus_DP" line is
// one error ("not a GSD file") and nothing else is checked.
Findings check_gsd_content(std::string_view bytes, const std::string& file,
                           const text::TextTable& texts);

// The same for a file on disk; a file that cannot be read, or is larger than 16 MiB, is one
// error naming it.
Findings check_gsd_file(const fs::path& path, const text::TextTable& texts);

// The first error among the findings, or nullptr.
const Finding* first_error(const Findings& findings);

} // namespace cartavo::check
