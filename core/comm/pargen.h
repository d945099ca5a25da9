#pragma once
// The gateway's own communication settings and their project file pargen.xml.
//
// The settings are held as the texts the dialog edits show (edit-backed values verbatim, no
// trimming, no reformatting), the baud-rate list index and the check-box states. The dialog
// TFpargen fills its controls from PargenSettings, calls Controllo_Dati on OK with the edit
// texts as they stand and then save_pargen. Every rule of the settings (defaults, ranges, the
// name-of-station input rule, the baud-rate list) lives here, not in the dialog; the file's one
// reader and one writer are in pargen_file.h.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/finding.h"

namespace cartavo::comm {

namespace fs = std::filesystem;

struct PargenFile;

// Root element of pargen.xml and the comment written after it.
inline constexpr std::string_view kPargenRoot = "Par_Gen";
std::string pargen_version_comment(); // "SW_VERSION = 1.114"

// CB_Pro_Baud: the fixed (untranslated) entries in index order.
inline constexpr int kBaudEntryCount = 11;
inline constexpr int kDefaultBaudIndex = 10; // "115.2K"
inline constexpr std::array<std::string_view, kBaudEntryCount> kProfibusBaudEntries = {
    "9600", "19200", "31.25K", "45.45K", "93.75K", "187.5K",
    "500K", "1.5M",  "3.0M",   "6.0M",   "115.2K"};

// Bit rate compiled from a list index: 0 -> 9600 ... 10 -> 115200; any other index 1500000.
std::uint32_t profibus_bit_rate(std::int64_t index);

// The list entry the dialog selects for a stored index: the index itself when it is 0..10;
// any other stored value selects "1.5M" (index 7), the bit rate the compile gives it.
int baud_list_index(std::int32_t stored_index);
// The text of that list entry ("1.5M"): the bit rate a stored index stands for.
std::string_view baud_entry_text(std::int32_t stored_index);

inline constexpr int kPortNumber = 34964;       // Eth_PORT: the only accepted value
inline constexpr int kStationNameMaxChars = 31; // E_PROFINET_Name_Station limit (UTF-16 units)

// The contents of pargen.xml. Field names are the element names. The defaults are the values
// the dialog shows when the project has no pargen.xml (Sync/Freeze: unchecked at first).
struct PargenSettings {
    std::string Profi_ID = "20";
    std::int32_t Profi_Baud = kDefaultBaudIndex; // list index as stored (may be outside 0..10)
    bool Profi_Sync = false;
    bool Profi_Freeze = false;
    std::string Eth_IP1 = "192", Eth_IP2 = "168", Eth_IP3 = "0", Eth_IP4 = "5";
    std::string Eth_SM1 = "255", Eth_SM2 = "255", Eth_SM3 = "255", Eth_SM4 = "0";
    bool Eth_EN_GAT = false;
    std::string Eth_GAT1 = "192", Eth_GAT2 = "168", Eth_GAT3 = "0", Eth_GAT4 = "1";
    std::string Eth_PORT = "34964";
    std::string Profinet_Name_Of_Station = "devicename1";
    bool PROFINET_ENABLE_DIAGNOSTIC = false;
    bool PROFINET_ENABLE_EXTENDED_DIAGNOSTIC = false;

    bool operator==(const PargenSettings&) const = default;
};

// The twelve octet edits in the order of the "." typing aid: IP1..IP4, SM1..SM4, GAT1..GAT4.
inline constexpr int kOctetCount = 12;
std::array<std::string*, kOctetCount> octet_texts(PargenSettings& s);
std::array<const std::string*, kOctetCount> octet_texts(const PargenSettings& s);
// The octet edit that "." moves to from octet i (i itself for the last one).
int next_octet(int i);

// The values shown for a project without pargen.xml: every default, Sync and Freeze as in
// previous (the dialog keeps their state).
PargenSettings pargen_no_file(const PargenSettings& previous);

enum class PargenStatus {
    Loaded, // the file was read; missing elements took their defaults
    NoFile, // no pargen.xml: the values of pargen_no_file(previous)
    Failed  // the file exists but could not be read or is not well-formed XML
};

struct PargenLoad {
    PargenStatus status = PargenStatus::NoFile;
    PargenSettings settings;      // previous, unchanged, when status is Failed
    std::optional<Finding> error; // Failed: names the file and what was wrong
};

// Reads pargen.xml (through read_pargen_file) the way the dialog fills its controls: every value
// on its own; a missing element (or a Profi_Baud that holds no number) gives its default; edit
// texts verbatim; check boxes set exactly when the text is "1". previous supplies Sync/Freeze
// when there is no file.
PargenLoad load_pargen(const fs::path& pargen_file, const PargenSettings& previous);
// The same on the file as read (nullopt: the project has no pargen.xml).
PargenLoad pargen_from_file(const std::optional<PargenFile>& file, const PargenSettings& previous);
// The same on the file's bytes; source names the file in messages.
PargenLoad parse_pargen(std::string_view xml, const PargenSettings& previous,
                        std::string_view source);

// Validation on OK, in this order: Profi_ID 1..125 (text 68), Eth_IP1..4 0..255 (texts
// 70..73), Eth_SM1..4 (74..77), Eth_GAT1..4 (78..81, whether or not the gateway is enabled),
// Eth_PORT exactly 34964 (text 96), then a name of station holding a character a project file
// cannot hold, such as a control character (text 3000). A text that is not an integer counts as
// -1. The first failure: its text number and the field it is about (the dialog shows the text
// and puts the focus there), or kCheckPassed and no field.
inline constexpr int kCheckPassed = 0;
inline constexpr int kTextStationNameCharacter = 3000;
enum class PargenField { none, Profi_ID, octet, Eth_PORT, Profinet_Name_Of_Station };
struct PargenCheck {
    int text = kCheckPassed;
    PargenField field = PargenField::none;
    int octet = -1; // PargenField::octet: 0..11, in the order of octet_texts
    bool ok() const { return text == kCheckPassed; }
    bool operator==(const PargenCheck&) const = default;
};
PargenCheck Controllo_Dati(const PargenSettings& s);

// The name-of-station edit's input rule: lower case, at most 31 characters (UTF-16 code units,
// as the edit counts them). Lower-cases ASCII and Latin-1 letters; other characters unchanged.
std::string station_name_input(std::string_view typed);

} // namespace cartavo::comm
