#pragma once
// What Update Device tells the engineer about the compile, before the update: where the bank
// files went, each slave with its block sizes, the bytes of each bank file, the two block
// checksums and every warning. Lines of text in the language of the table given, for the update
// dialog's report.
#include <filesystem>
#include <string>
#include <vector>

#include "core/image/bank_files.h"
#include "core/text/text_table.h"

namespace cartavo::image {

// The lines, in this order: the bin folder (text 3200), the number of slaves (3201) and one
// line per slave (3202, 3203 when its GSD copy is missing), one line per bank file with its
// bytes (3204), the block checksums of bank.bin and bank1_MK64.bin (3205), then the warnings
// (3207 each) or text 3206 when there are none.
std::vector<std::string> compile_report(const fs::path& project_dir, const BankImages& images,
                                        const text::TextTable& texts);

} // namespace cartavo::image
