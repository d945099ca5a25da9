#pragma once
// The configuration report: what a project configures, for the plant's records and for the PLC
// programmer. It is made from the project files through their one reader each and from the
// compile's own reading of the network (image::build_bank_images), so a project the compile
// refuses gives the compile's error here too. The I/O map takes the PROFINET slots and the
// lengths of the data items from the GSDML export's own functions (gsdml::io_modules), so it
// states exactly what the exported description says.
//
//   auto sources = report::read_sources(project_dir);      // or sources_with_network(...)
//   auto report = report::build_report(*sources, {name, date}, texts);
//   std::string text = report::render_text(*report, texts); // render_html, render_json
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/finding.h"
#include "core/comm/pargen_file.h"
#include "core/gsdml/gsdml_export.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "core/network/profi_opt_file.h"
#include "core/text/text_table.h"

namespace cartavo::report {

namespace fs = std::filesystem;

// The project files as read (nullopt: the file does not exist) and the folder they belong to
// (GSD_File and bin are below it).
struct Sources {
    fs::path project_dir;
    std::optional<comm::PargenFile> pargen;
    std::optional<network::NetProfiFile> net_profi;
    std::optional<network::ProfiOptFile> profi_opt;
    bool unsaved = false; // the network is the one being edited and differs from the files
};

// The three files of the project folder, each through its reader; the reader's finding when one
// cannot be read.
Result<Sources> read_sources(const fs::path& project_dir);

// pargen.xml of the project folder with the network being edited (written to text by the
// network files' writers and read back by their readers, so that the compile sees it as it
// would be saved); unsaved is set when it differs from what the two network files hold.
Result<Sources> sources_with_network(const fs::path& project_dir, const network::Network& edited);

// One user parameter of the GSD: its name, the value in the bytes sent to the slave and the
// text the GSD gives that value.
struct Parameter {
    std::string name;
    std::string type;       // "Unsigned8", "Bit(3)" ...
    int byte_offset = 0;    // in the device's or the module's parameter bytes
    std::int64_t value = 0; // read as the slave dialog reads it (unsigned)
    std::string value_text; // from the GSD's PrmText; empty when it names none
    bool visible = true;    // false: the GSD hides it from the engineer
};

// One module of a slave, slot order, with its place in the slave's PROFINET data items.
struct Module {
    int slot = 0; // 1-based slot order
    std::int32_t reference = 0;
    bool manual = false; // typed in by hand
    std::string name;
    std::vector<std::uint8_t> config; // configuration (identifier) bytes
    int input_bytes = 0;
    int output_bytes = 0;
    int input_offset = 0;          // byte offset of its inputs in the slave's input data item
    int output_offset = 0;         // byte offset of its outputs in the slave's output data item
    std::vector<std::uint8_t> prm; // its parameter bytes as sent
    std::vector<Parameter> parameters;
};

// The slave's PROFINET module as the GSDML export writes it.
struct SlaveIo {
    unsigned slot = 0;
    unsigned module_ident = 0;
    unsigned input_length = 0;  // the input data item (0: none)
    unsigned output_length = 0; // the output data item (0: none)
    int module_inputs = 0;      // the sums over the modules
    int module_outputs = 0;
    bool mismatch() const {
        return static_cast<int>(input_length) != module_inputs ||
               static_cast<int>(output_length) != module_outputs;
    }
};

struct Slave {
    int address = 0;
    std::string model;  // as stored (GSD texts keep their quotes)
    std::string vendor; // as stored
    int ident = 0;
    std::string gsd_file;   // the name stored for the GSD copy
    bool gsd_found = false; // the copy is in GSD_File
    std::string gsd_sha256; // of the copy, lower-case hexadecimal; empty when it is missing
    bool config_from_device = false; // the gateway reads the module configuration from the slave
    bool sync = false;               // takes part in Sync / Freeze (as the parameter block says)
    bool freeze = false;
    std::vector<std::uint8_t> device_prm; // the device's parameter bytes as sent (no header)
    std::vector<Parameter> parameters;    // the device's parameters
    bool manual_prm = false;              // the bytes entered by hand replace the parameters
    std::vector<std::uint8_t> manual_prm_bytes;
    std::vector<Module> modules;
    SlaveIo io;
    std::size_t prm_block_bytes = 0; // the blocks of the network image
    std::size_t cfg_block_bytes = 0;
};

// The diagnostic module in slot 127. Which bit or byte of it belongs to which slave is not said
// by the device description: the report shows the slave table's order (ascending address), one
// bit per slave (bit 0 of byte 0 first) or one byte per slave with the extended diagnostic, and
// marks it as assumed.
struct DiagnosticEntry {
    int byte = 0;
    int bit = -1; // -1: the whole byte
    int address = 0;
};
struct Diagnostic {
    bool enabled = false;
    bool extended = false;
    unsigned slot = gsdml::kDiagnosticSlot;
    unsigned module_ident = 0;
    unsigned input_length = 0;
    std::vector<DiagnosticEntry> assumed_order;
};

struct Communication {
    bool from_file = false; // false: the project has no pargen.xml (the dialog's defaults shown)
    std::string profibus_address;
    std::string bit_rate; // the entry of the bit-rate list
    bool sync = false;
    bool freeze = false;
    std::string ip;
    std::string mask;
    bool gateway_enabled = false;
    std::string gateway;
    std::string port;
    std::string name_of_station;
    bool diagnostic = false;
    bool extended_diagnostic = false;
};

struct MasterOptions {
    std::string wd_fact1; // as typed
    std::string wd_fact2;
    std::optional<int> watchdog_ms; // nullopt: the factors give no valid time
};

// One bank file of bin/: absent, or its size, its block checksum (the parameter record's last
// four bytes, bank.bin and bank1_MK64.bin) and whether its bytes are what the compile of this
// configuration gives.
struct BankFile {
    std::string name; // "bank.bin" ...
    bool exists = false;
    std::uintmax_t size = 0;
    std::optional<std::uint32_t> checksum;
    bool current = false;
};

struct Options {
    std::string project_name; // empty: the name of the project folder
    gsdml::Date date;
};

struct Report {
    std::string project_name;
    std::string date; // YYYY-MM-DD
    bool unsaved = false;
    Communication communication;
    MasterOptions master;
    std::vector<Slave> slaves; // address order
    Diagnostic diagnostic;
    std::vector<BankFile> bank_files;  // bank.bin, bank1_MK64.bin, bank2_MK64.bin
    std::vector<std::string> warnings; // the compile's
    // The network check's findings on the configuration (check::check_network_files).
    std::optional<Findings> findings;
};

// The report of the sources: the compile's finding when the configuration cannot be compiled,
// the GSDML export's when its slave table cannot be read. The findings' messages are entries of
// `texts`.
Result<Report> build_report(const Sources& sources, const Options& options,
                            const text::TextTable& texts);

} // namespace cartavo::report
