#pragma once
// The check of a project's PROFIBUS network: the slaves as configured (addresses, bit rate,
// Sync/Freeze, their modules and parameter bytes against their GSD copies) and the values the
// compile would clamp or cut. The network window runs it on its model at OK, Update Device and
// `cartavo-cli check` on the saved files, so all of them report the same findings.
//
// Codes: network.duplicate-address, network.master-address, network.address-range,
// network.too-many-slaves, network.bit-rate, network.bit-rate-115k, network.sync,
// network.freeze, network.max-module, network.max-input, network.max-output, network.max-data,
// network.max-prm, network.prm-244, network.gsd-missing, network.gsd-unreadable,
// network.gsd-ident, network.gsd-model, network.gsd-vendor, network.gsd-module,
// network.timeout-clamped, network.baud-index, network.element-name, network.address-126,
// network.address-0; name-of-station-cut (the compile's own warning); compile (the compile's
// refusal of a project that passes the checks above).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/finding.h"
#include "core/network/network_model.h"
#include "core/text/text_table.h"

namespace cartavo::check {

namespace fs = std::filesystem;

// Where the slaves of a model stand in Net_Profi.xml, when the model was read from it.
struct NetworkSource {
    std::string file;                       // Net_Profi.xml as named in the findings
    std::vector<int> lines;                 // the line of each slave's element (model order)
    std::vector<std::string> element_names; // the name of each slave's element ("Device")
};

// The checks of a network model. project_dir gives pargen.xml (the master's address, the bit
// rate, the name of station) and the GSD copies of GSD_File. Without a source the findings name
// Net_Profi.xml of the project and no line. The messages are entries of `texts`.
Findings check_network(const network::Network& model, const fs::path& project_dir,
                       const text::TextTable& texts, const NetworkSource* source = nullptr);

// check_network on the network the two files hold (as read by their readers; nullopt: the file
// does not exist), with the findings placed on the lines of the slaves' elements; the loader's
// finding when the files do not make a network.
Findings check_network_files(const std::optional<network::NetProfiFile>& net_profi,
                             const std::optional<network::ProfiOptFile>& profi_opt,
                             const fs::path& project_dir, const text::TextTable& texts);

// The whole project folder as saved: pargen.xml, Net_Profi.xml and Profi_Opt.xml through their
// readers (a file that cannot be read, or a pargen.xml the compile refuses, is an error),
// check_network on what they hold, every GSD copy of GSD_File through check_gsd_file and, when all
// that finds no error, the compile's own reading of the network (its refusal becomes an error
// finding).
Findings check_project(const fs::path& project_dir, const text::TextTable& texts);

// The slave dialog's address rule beside network::check_slave: an address another slave of the
// network holds is refused (error, text 333), the master's own address is a warning (text 3177).
Findings check_slave_address(int address, const std::vector<int>& used_addresses,
                             int master_address, const text::TextTable& texts);

// Findings as the lines of a message box, errors first: "Error: line 14: message" (texts 3172,
// 3173, 3174); after `limit` lines one more says how many are left out (text 3180).
std::string finding_lines(const Findings& findings, const text::TextTable& texts,
                          std::size_t limit = 20);

// True when the folder is a project folder: it holds pargen.xml or Net_Profi.xml.
bool is_project_folder(const fs::path& folder);

} // namespace cartavo::check
