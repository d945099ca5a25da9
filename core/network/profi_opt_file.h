#pragma once
// Profi_Opt.xml: its one reader and its one writer. The network window (Carica_XML) and the
// compile (the watchdog factors of the parameter telegrams) read the file through
// read_profi_opt_file and apply their own rules to the two texts; the network window's OK
// (Salva_XML) is the only writer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/finding.h"
#include "core/base/xml_file.h"
#include "core/network/network_model.h"

namespace cartavo::network {

// Profi_Opt.xml as read: root PROFIBUS_OPTIONS holding WD_Time, which holds WD_Fact1 and
// WD_Fact2 (the first element of each name counts).
struct ProfiOptFile {
    std::string file; // as named in findings
    XmlPlace root_place;
    std::optional<XmlPlace> WD_Time; // where WD_Time stands; nullopt when it is missing
    std::optional<XmlValue> WD_Fact1;
    std::optional<XmlValue> WD_Fact2;

    Finding error(XmlPlace place, std::string code, std::string message) const {
        return file_finding(file, place, Severity::error, std::move(code), std::move(message));
    }
};

// The reader. nullopt when the file does not exist; a finding when it cannot be read, is larger
// than 16 MiB, is not well-formed XML or holds a character XML 1.0 does not allow.
Result<std::optional<ProfiOptFile>> read_profi_opt_file(const fs::path& profi_opt_file);
// The same on the file's bytes; file names it in findings.
Result<ProfiOptFile> parse_profi_opt_file(std::string_view xml, std::string file);

// The writer's text: PROFIBUS_OPTIONS, WD_Time, WD_Fact1 and WD_Fact2 with the factor texts as
// typed. A finding when a text holds a character a project file cannot hold.
Result<std::string> profi_opt_xml(const Network& model,
                                  const std::string& file = kProfiOptFileName);

} // namespace cartavo::network
