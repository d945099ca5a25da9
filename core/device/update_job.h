#pragma once
// The update job Ethernet_Update.xml: tells the external update tool which files go to which
// memory of which processor of the gateway at which address. The update dialog's check boxes
// choose the operations; everything else in the job is fixed here.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/finding.h"

namespace pugi {
class xml_document;
}

namespace cartavo::device {

namespace fs = std::filesystem;

inline constexpr std::string_view kUpdateJobFileName = "Ethernet_Update.xml";
inline constexpr std::string_view kUpdateJobTitle = "Norvane - SWK4410 Ethernet Update";
inline constexpr std::string_view kMainFirmwareFile = "SimK4410.sim";
inline constexpr std::string_view kSecondFirmwareFile = "SimK4410_K64.sim";

// The four check boxes of the options page; all checked when the dialog is created.
struct UpdateOptions {
    bool firmware = true;      // CB_Firmware: operations 1 and 2
    bool read_firmware = true; // CB_Read_Firm
    bool project = true;       // CB_Conf: operations 3 to 5
    bool read_project = true;  // CB_Read_Conf
};

struct UpdateJob {
    std::string ip_address; // IP_Address_Dev: the four octet texts joined with "."
    fs::path master_dir;    // folder of the firmware images (Master_Dir)
    fs::path project_dir;   // folder of the project; its bin folder holds the bank files
    UpdateOptions options;
};

// Builds the job document into doc (cleared first): no declaration, no comment, root
// Ethernet_Update. File names are absolute paths.
void build_update_job(const UpdateJob& job, pugi::xml_document& doc);

// The document as written (tab indentation, LF line ends, UTF-8 without byte-order mark).
std::string render_update_job(const UpdateJob& job);

// Writes folder/Ethernet_Update.xml, replacing the old job. The finding names the file and the
// reason. The folder is the program's folder in real use (the update tool looks
// for its job beside itself). When the job names the bank files, what an interrupted compile
// left in the project's bin folder is finished or undone first; when that fails (or bin leads
// out of the project) no job is written.
Status Compile_XML_Parameter_MK60_MK64(const UpdateJob& job, const fs::path& folder);

// Result of Valid_IP: valid, and the four part texts (trimmed, as typed).
struct IpParts {
    bool valid = false;
    std::array<std::string, 4> parts;
};

// Trims the text and splits it at the first three "." into four trimmed parts; each must be a
// number (the configurator's one integer syntax) in 0..255. A fourth part that holds another "."
// is not a number and makes the text invalid.
IpParts Valid_IP(std::string_view text);

// The four octet texts joined with ".", as the dialog joins its edits.
std::string join_ip(const std::array<std::string, 4>& parts);

// Typing aid of the four octet edits (octet 1..4): a "." typed into octets 1 to 3 is not
// inserted and moves the focus to the next octet; in octet 4 it is an ordinary character.
bool dot_moves_to_next_octet(int octet, char key);

// The octet edits of a dotted address (the update dialog's and the communication settings'):
// typing stops at three characters per octet; a text put in by the program (from a file or the
// settings) is never cut.
inline constexpr int kOctetTypedChars = 3;

// An octet the device can be addressed with: one to three decimal digits, 0 to 255, nothing
// else (no blanks, no sign, no hexadecimal).
bool octet_valid(std::string_view text);
// The update dialog's check before a ping or Next: all four octets valid.
bool octets_valid(const std::array<std::string, 4>& parts);

// A whole dotted address pasted into one octet edit fills the four octets of its row: the text,
// trimmed, is four parts separated by "." and each part, trimmed, is one to three decimal
// digits (a value above 255 is still split, so the check names the octet). nullopt for any
// other text, which is then pasted as it stands.
std::optional<std::array<std::string, 4>> split_pasted_address(std::string_view text);

} // namespace cartavo::device
