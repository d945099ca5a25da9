#pragma once
// pargen.xml: its one reader and its one writer. The dialog, the parameter-block compile, the
// GSDML export (the two diagnostic elements) and the ping test (the IP address) all read the
// file through read_pargen_file and each apply their own defaults to what it gives; the dialog's
// OK is the only writer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/finding.h"
#include "core/base/xml_file.h"
#include "core/comm/pargen.h"

namespace cartavo::comm {

namespace fs = std::filesystem;

// The elements of pargen.xml, in file order.
enum class PargenElement {
    Profi_ID,
    Profi_Baud,
    Profi_Sync,
    Profi_Freeze,
    Eth_IP1,
    Eth_IP2,
    Eth_IP3,
    Eth_IP4,
    Eth_SM1,
    Eth_SM2,
    Eth_SM3,
    Eth_SM4,
    Eth_EN_GAT,
    Eth_GAT1,
    Eth_GAT2,
    Eth_GAT3,
    Eth_GAT4,
    Eth_PORT,
    Profinet_Name_Of_Station,
    PROFINET_ENABLE_DIAGNOSTIC,
    PROFINET_ENABLE_EXTENDED_DIAGNOSTIC,
};
inline constexpr std::size_t kPargenElementCount = 21;

// "Profi_ID", ...
std::string_view element_name(PargenElement e);

// pargen.xml as read: the text and place of each element that is there. Only the root's child
// elements count (nested elements of the same name deeper down are not read); when a name
// appears twice, the first one counts.
struct PargenFile {
    std::string file; // as named in findings
    XmlPlace root_place;
    std::array<std::optional<XmlValue>, kPargenElementCount> values;

    const std::optional<XmlValue>& operator[](PargenElement e) const {
        return values[static_cast<std::size_t>(e)];
    }
    // The element's number (blanks around it ignored); nullopt when it is missing or holds no
    // number.
    std::optional<std::int32_t> number(PargenElement e) const;
    // A check box: the element's text is exactly "1".
    bool is_one(PargenElement e) const;
};

// The reader. nullopt when the file does not exist; a finding (file, line, column, what was
// wrong) when it cannot be read, is larger than 16 MiB, is not well-formed XML or holds a
// character XML 1.0 does not allow.
Result<std::optional<PargenFile>> read_pargen_file(const fs::path& pargen_file);
// The same on the file's bytes; file names it in findings.
Result<PargenFile> parse_pargen_file(std::string_view xml, std::string file);

// The writer's text: root Par_Gen with one element per setting in file order, then the version
// comment; no declaration; edit texts verbatim (a carriage return as "&#13;"); flags as "1"/"0".
// A finding naming the element when a text holds a character a project file cannot hold.
Result<std::string> pargen_xml(const PargenSettings& s, const std::string& file = "pargen.xml");
// Writes pargen.xml atomically (temporary file, flush, rename). The finding names the file (and
// the element, for a text the file cannot hold).
Status save_pargen(const fs::path& pargen_file, const PargenSettings& s);

} // namespace cartavo::comm
