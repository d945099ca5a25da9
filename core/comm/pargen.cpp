#include "core/comm/pargen.h"

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"
#include "core/app/version.h"
#include "core/comm/pargen_document.h"

namespace cartavo::comm {
namespace {

using detail::element_text;

// An integer as the validation reads it: a text that is not an integer counts as -1.
std::int32_t value_or_minus_one(const std::string& text) {
    return parse_int_or(text, -1);
}

bool in_range(const std::string& text, std::int32_t low, std::int32_t high) {
    const std::int32_t v = value_or_minus_one(text);
    return v >= low && v <= high;
}

// Edit-backed value: the element's text verbatim, or the default when the element is missing.
void read_text(const pugi::xml_node& root, const char* name, std::string& value,
               const std::string& fallback) {
    pugi::xml_node e = root.child(name);
    value = e ? element_text(e) : fallback;
}

// Check box: checked exactly when the element's text is "1".
bool read_flag(const pugi::xml_node& root, const char* name) {
    pugi::xml_node e = root.child(name);
    return e && element_text(e) == "1";
}

} // namespace

std::string pargen_version_comment() {
    return "SW_VERSION = " + std::string(app::kProgramVersion);
}

std::uint32_t profibus_bit_rate(std::int64_t index) {
    static constexpr std::array<std::uint32_t, kBaudEntryCount> rates = {
        9600, 19200, 31250, 45450, 93750, 187500, 500000, 1500000, 3000000, 6000000, 115200};
    if (index < 0 || index >= kBaudEntryCount)
        return 1500000;
    return rates[static_cast<std::size_t>(index)];
}

int baud_list_index(std::int32_t stored_index) {
    if (stored_index >= 0 && stored_index < kBaudEntryCount)
        return stored_index;
    return 7; // "1.5M": what the compile makes of an index outside the list
}

std::array<std::string*, kOctetCount> octet_texts(PargenSettings& s) {
    return {&s.Eth_IP1, &s.Eth_IP2, &s.Eth_IP3,  &s.Eth_IP4,  &s.Eth_SM1,  &s.Eth_SM2,
            &s.Eth_SM3, &s.Eth_SM4, &s.Eth_GAT1, &s.Eth_GAT2, &s.Eth_GAT3, &s.Eth_GAT4};
}

std::array<const std::string*, kOctetCount> octet_texts(const PargenSettings& s) {
    return {&s.Eth_IP1, &s.Eth_IP2, &s.Eth_IP3,  &s.Eth_IP4,  &s.Eth_SM1,  &s.Eth_SM2,
            &s.Eth_SM3, &s.Eth_SM4, &s.Eth_GAT1, &s.Eth_GAT2, &s.Eth_GAT3, &s.Eth_GAT4};
}

int next_octet(int i) {
    if (i < 0)
        return 0;
    return i + 1 < kOctetCount ? i + 1 : kOctetCount - 1;
}

PargenSettings pargen_no_file(const PargenSettings& previous) {
    PargenSettings s;
    s.Profi_Sync = previous.Profi_Sync;
    s.Profi_Freeze = previous.Profi_Freeze;
    return s;
}

namespace {

PargenLoad from_document(detail::DocumentStatus status, const pugi::xml_node& root,
                         const PargenSettings& previous, std::string error) {
    PargenLoad out;
    if (status == detail::DocumentStatus::Failed) {
        out.status = PargenStatus::Failed;
        out.settings = previous;
        out.error = std::move(error);
        return out;
    }
    if (status == detail::DocumentStatus::NoFile) {
        out.status = PargenStatus::NoFile;
        out.settings = pargen_no_file(previous);
        return out;
    }
    out.status = PargenStatus::Loaded;
    const PargenSettings d; // the column "Element missing" equals the defaults here
    PargenSettings& s = out.settings;
    read_text(root, "Profi_ID", s.Profi_ID, d.Profi_ID);
    {
        pugi::xml_node e = root.child("Profi_Baud");
        std::optional<std::int32_t> v;
        if (e)
            v = parse_int(element_text(e));
        s.Profi_Baud = v ? *v : d.Profi_Baud;
    }
    s.Profi_Sync = read_flag(root, "Profi_Sync");
    s.Profi_Freeze = read_flag(root, "Profi_Freeze");
    read_text(root, "Eth_IP1", s.Eth_IP1, d.Eth_IP1);
    read_text(root, "Eth_IP2", s.Eth_IP2, d.Eth_IP2);
    read_text(root, "Eth_IP3", s.Eth_IP3, d.Eth_IP3);
    read_text(root, "Eth_IP4", s.Eth_IP4, d.Eth_IP4);
    read_text(root, "Eth_SM1", s.Eth_SM1, d.Eth_SM1);
    read_text(root, "Eth_SM2", s.Eth_SM2, d.Eth_SM2);
    read_text(root, "Eth_SM3", s.Eth_SM3, d.Eth_SM3);
    read_text(root, "Eth_SM4", s.Eth_SM4, d.Eth_SM4);
    s.Eth_EN_GAT = read_flag(root, "Eth_EN_GAT");
    read_text(root, "Eth_GAT1", s.Eth_GAT1, d.Eth_GAT1);
    read_text(root, "Eth_GAT2", s.Eth_GAT2, d.Eth_GAT2);
    read_text(root, "Eth_GAT3", s.Eth_GAT3, d.Eth_GAT3);
    read_text(root, "Eth_GAT4", s.Eth_GAT4, d.Eth_GAT4);
    read_text(root, "Eth_PORT", s.Eth_PORT, d.Eth_PORT);
    read_text(root, "Profinet_Name_Of_Station", s.Profinet_Name_Of_Station,
              d.Profinet_Name_Of_Station);
    s.PROFINET_ENABLE_DIAGNOSTIC = read_flag(root, "PROFINET_ENABLE_DIAGNOSTIC");
    s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC = read_flag(root, "PROFINET_ENABLE_EXTENDED_DIAGNOSTIC");
    return out;
}

} // namespace

PargenLoad load_pargen(const fs::path& pargen_file, const PargenSettings& previous) {
    pugi::xml_document doc;
    pugi::xml_node root;
    std::string error;
    auto status = detail::load_document(pargen_file, doc, root, &error);
    return from_document(status, root, previous, std::move(error));
}

PargenLoad parse_pargen(std::string_view xml, const PargenSettings& previous,
                        std::string_view source) {
    pugi::xml_document doc;
    pugi::xml_node root;
    std::string error;
    auto status = detail::parse_document(xml, source, doc, root, &error);
    return from_document(status, root, previous, std::move(error));
}

int Controllo_Dati(const PargenSettings& s) {
    if (!in_range(s.Profi_ID, 1, 125))
        return 68;
    // Texts 70..73 (IP), 74..77 (subnet mask), 78..81 (gateway), in the order of the edits.
    const auto octets = octet_texts(s);
    for (int i = 0; i < kOctetCount; ++i)
        if (!in_range(*octets[static_cast<std::size_t>(i)], 0, 255))
            return 70 + i;
    if (value_or_minus_one(s.Eth_PORT) != kPortNumber)
        return 96;
    return kCheckPassed;
}

namespace {

constexpr unsigned kSaveFlags = pugi::format_indent | pugi::format_no_declaration;

void build_document(pugi::xml_document& doc, const PargenSettings& s) {
    pugi::xml_node root = doc.append_child(std::string(kPargenRoot).c_str());
    doc.append_child(pugi::node_comment).set_value(pargen_version_comment().c_str());
    auto add = [&root](const char* name, const std::string& value) {
        root.append_child(name).text().set(value.c_str());
    };
    auto flag = [&add](const char* name, bool value) { add(name, value ? "1" : "0"); };
    add("Profi_ID", s.Profi_ID);
    add("Profi_Baud", std::to_string(s.Profi_Baud));
    flag("Profi_Sync", s.Profi_Sync);
    flag("Profi_Freeze", s.Profi_Freeze);
    add("Eth_IP1", s.Eth_IP1);
    add("Eth_IP2", s.Eth_IP2);
    add("Eth_IP3", s.Eth_IP3);
    add("Eth_IP4", s.Eth_IP4);
    add("Eth_SM1", s.Eth_SM1);
    add("Eth_SM2", s.Eth_SM2);
    add("Eth_SM3", s.Eth_SM3);
    add("Eth_SM4", s.Eth_SM4);
    flag("Eth_EN_GAT", s.Eth_EN_GAT);
    add("Eth_GAT1", s.Eth_GAT1);
    add("Eth_GAT2", s.Eth_GAT2);
    add("Eth_GAT3", s.Eth_GAT3);
    add("Eth_GAT4", s.Eth_GAT4);
    add("Eth_PORT", s.Eth_PORT);
    add("Profinet_Name_Of_Station", s.Profinet_Name_Of_Station);
    flag("PROFINET_ENABLE_DIAGNOSTIC", s.PROFINET_ENABLE_DIAGNOSTIC);
    flag("PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
}

} // namespace

std::string pargen_xml(const PargenSettings& s) {
    pugi::xml_document doc;
    build_document(doc, s);
    return xml_to_string(doc, kSaveFlags);
}

std::string save_pargen(const fs::path& pargen_file, const PargenSettings& s) {
    return write_file_atomic(pargen_file, pargen_xml(s));
}

std::string station_name_input(std::string_view typed) {
    std::u16string units = detail::utf8_to_utf16(typed);
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size();
        const std::size_t width = pair ? 2 : 1;
        if (out.size() + width > static_cast<std::size_t>(kStationNameMaxChars))
            break;
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
        out.push_back(c);
        if (pair)
            out.push_back(units[++i]);
    }
    return detail::utf16_to_utf8(out);
}

} // namespace cartavo::comm
