#pragma once
// The PROFINET device description (GSDML) of the gateway: one module per configured PROFIBUS
// slave, plugged in the slot whose number is the slave's address, with an input data item of
// the slave's input byte count and an output data item of its output byte count; optionally a
// diagnostic module in slot 127.
//
// The export reads pargen.xml (the two diagnostic flags) and Net_Profi.xml (address, input and
// output bytes of every slave) from the project folder, builds the document and writes it with
// the UTF-8 byte-order mark and CR LF line ends. The name dialog and the folder dialog call the
// pure functions below; they hold no rules of their own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace pugi {
class xml_document;
}

namespace cartavo::network {
struct NetProfiFile;
}
namespace cartavo::comm {
struct PargenFile;
}

namespace cartavo::gsdml {

namespace fs = std::filesystem;

// Fixed identity of the gateway as a PROFINET device.
inline constexpr std::string_view kVendorId = "0x1111";
inline constexpr std::string_view kDeviceId = "0x0042";
inline constexpr std::string_view kMainFamily = "Gateway";
inline constexpr std::string_view kProductFamily = "ZAD4410";
inline constexpr std::string_view kVendorName = "Norvane";
inline constexpr std::string_view kDapOrderNumber = "ZAD4410-A1";
inline constexpr std::string_view kModuleOrderNumber = "12345-0040-M";

inline constexpr std::string_view kGsdmlNamespace =
    "http://www.profibus.com/GSDML/2003/11/DeviceProfile";
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The slave table holds at most this many entries; further children of the root of
// Net_Profi.xml are ignored.
inline constexpr std::size_t kMaxSlaves = 257;

// One entry of the slave table.
struct Slave {
    std::uint8_t address = 0; // ID
    std::uint8_t inputs = 0;  // Num_Inp
    std::uint8_t outputs = 0; // Num_Out
};

// Everything the document depends on.
struct ExportInput {
    bool diagnostic = false;          // PROFINET_ENABLE_DIAGNOSTIC is "1"
    bool extended_diagnostic = false; // PROFINET_ENABLE_EXTENDED_DIAGNOSTIC is "1"
    std::vector<Slave> slaves;        // sorted by address before the document is built
};

// The readers below fail with a finding that names the file, the element or line and what was
// wrong; windows show it in the compiler's form (format_finding).

// pargen.xml, read with its one reader: the two diagnostic flags (exactly "1" means true). A
// missing file leaves both false; a file the reader refuses is an error.
Status read_diagnostic_flags(const fs::path& pargen_file, ExportInput& input);
// The same on the file as read (nullopt: the project has no pargen.xml).
void diagnostic_flags(const std::optional<comm::PargenFile>& pargen, ExportInput& input);

// Net_Profi.xml, read with its one reader: one slave per child element of the root (at most
// kMaxSlaves), in document order, as the compile sees them. A missing file gives an empty table.
// A slave without ID, Num_Inp or Num_Out, with a text there that is not a number (blanks around
// it are ignored), or with a value outside 0..255 is an error naming the device; the table is
// then left empty.
Status read_slave_table(const fs::path& net_profi_file, ExportInput& input);
Status read_slave_table(const network::NetProfiFile& file, ExportInput& input);
// The same over the file's bytes; file_label names the file in error messages.
Status read_slave_table_data(std::string_view data, std::string_view file_label,
                             ExportInput& input);

// Both files of the project folder, then the stable sort by address.
Status read_export_input(const fs::path& project_dir, ExportInput& input);

// Stable sort by address, ascending (entries of equal address keep their order).
void sort_slaves(std::vector<Slave>& slaves);

// Input length of the diagnostic module: one byte per slave with the extended diagnostic, else
// one bit per slave (rounded up to whole bytes).
unsigned diagnostic_input_length(const ExportInput& input);

// One module of the document: the slot it is fixed in, its module ident number and the lengths
// of its input and output data items (0: the data item is not written).
struct IoModule {
    unsigned slot = 0;
    unsigned ident = 0;
    unsigned input_length = 0;
    unsigned output_length = 0;
    bool diagnostic = false;
};

// The modules of the document in their order: one per slave of the table as given, in the slot
// of its address, with ident numbers 1, 2, 3 ... and the slave's input and output byte counts;
// then, with the diagnostic flag, the diagnostic module in slot 127 (ident S + 1, inputs only).
std::vector<IoModule> io_modules(const ExportInput& input);

inline constexpr unsigned kDiagnosticSlot = 127;

// "0x" followed by value as 8 upper-case hexadecimal digits.
std::string ident_number(unsigned value);

// Builds the document into doc (cleared first). The slave table is used in the order given.
void build_document(const ExportInput& input, pugi::xml_document& doc);

// The bytes of the file: UTF-8 byte-order mark, the document indented by tabs, CR LF after
// every line.
std::string render_document(const ExportInput& input);

// ---- File name ----------------------------------------------------------------------------

inline constexpr std::string_view kFixedFirstPart = "GSDML-V2.31-Norvane-ZAD4410";

// A calendar date; the name carries it as YYYYMMDD.
struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
};

Date today();
std::string date_text(const Date& date); // "20261212"
// "YYYYMMDD" with a real calendar date; false otherwise.
bool parse_date_text(std::string_view text, Date& date);

// "-" + YYYYMMDD + ".xml"
std::string fixed_last_part(const Date& date);

// Verdict on the user part typed in the name dialog. A blank is refused with text 116
// ("Error! Space (" ") is not admitted"), a minus with text 117 ("Error! Minus ("-") is not
// admitted"), looked for in this order; the finding carries the text number and its text from
// texts. A character that no file name may hold (\ / : * ? " < > | or a control character) is
// refused too (no text number, message in English): the name must stay one file inside the
// chosen folder.
Status check_user_part(std::string_view user_part, const text::TextTable& texts);

// The file name: first part + last part when the trimmed user part is empty; first part + user
// part when it begins with "_"; else first part + "_" + user part + last part.
std::string file_name(std::string_view user_part, const Date& date);

// ---- Export ---------------------------------------------------------------------------------

struct Exported {
    fs::path path;       // the file written
    std::string message; // the information message for the engineer
    // True when the network has no slave: the document is still written, but it describes no
    // slave module and no GSDML checker accepts it; message says so.
    bool network_empty = false;
};

// The save dialog of the export: one filter, described as "PROFINET XML (*.xml)", whose pattern
// is the composed name itself; the name as proposed file name; the project folder as starting
// folder. Of the path the engineer confirms only the folder counts.
struct SaveDialog {
    std::string filter_description;
    std::string filter_pattern;
    std::string file_name;
    fs::path folder;
};
SaveDialog save_dialog(const fs::path& project_dir, std::string_view name);
fs::path export_folder(const fs::path& confirmed_path);

// "The file "<name>" is created in folder" LF CR <folder>
std::string created_message(std::string_view name, const fs::path& folder);

// Reads the project's two files, builds the document and writes it to folder/name, replacing a
// file of that name. Bad input or a failed write: the finding, and no file written. A failed
// write carries the code kWriteFailed.
inline constexpr std::string_view kWriteFailed = "gsdml-write";
Result<Exported> export_gsdml(const fs::path& project_dir, const fs::path& folder,
                              std::string_view name);

// What the window and the command line say when the export fails: a project file that cannot be
// read in the compiler's form (format_finding), the file that cannot be written in the short
// form (finding_text).
std::string export_failure_text(const Finding& failure);

} // namespace cartavo::gsdml
