/*
 * Maps pargen.xml to and from PargenSettings. Reading walks the direct children of the document's
 * root and stores each recognised element's value in a slot indexed by PargenElement, so kNames
 * and the enum must stay in the same order; number and is_one then interpret a slot. Writing
 * builds a new pugixml document from PargenSettings in that same element order and turns it into
 * text before save_pargen writes anything to disk.
 */
#include "core/comm/pargen_file.h"

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"

namespace cartavo::comm {
namespace {

// Indexed by PargenElement cast to size_t, both here and in PargenFile::values: an entry added or
// moved here without the same change to the enum would store values under the wrong element.
constexpr std::array<std::string_view, kPargenElementCount> kNames = {
    "Profi_ID",
    "Profi_Baud",
    "Profi_Sync",
    "Profi_Freeze",
    "Eth_IP1",
    "Eth_IP2",
    "Eth_IP3",
    "Eth_IP4",
    "Eth_SM1",
    "Eth_SM2",
    "Eth_SM3",
    "Eth_SM4",
    "Eth_EN_GAT",
    "Eth_GAT1",
    "Eth_GAT2",
    "Eth_GAT3",
    "Eth_GAT4",
    "Eth_PORT",
    "Profinet_Name_Of_Station",
    "PROFINET_ENABLE_DIAGNOSTIC",
    "PROFINET_ENABLE_EXTENDED_DIAGNOSTIC",
};

PargenFile from_document(const XmlFile& xml) {
    PargenFile out;
    out.file = xml.name();
    out.root_place = xml.place(xml.root());
    for (pugi::xml_node e = xml.root().first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element)
            continue;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (kNames[i] == e.name()) {
                // Only the first element of a given name is kept, and a later duplicate is skipped
                // rather than overwriting it. Names compare exactly and case matters, so an
                // element named "profi_id" is ignored.
                if (!out.values[i])
                    out.values[i] = xml.value(e);
                break;
            }
        }
    }
    return out;
}

} // namespace

std::string_view element_name(PargenElement e) {
    return kNames[static_cast<std::size_t>(e)];
}

std::optional<std::int32_t> PargenFile::number(PargenElement e) const {
    const auto& v = (*this)[e];
    return v ? parse_file_int(v->text) : std::nullopt;
}

bool PargenFile::is_one(PargenElement e) const {
    const auto& v = (*this)[e];
    // The text is not trimmed, so " 1" or "01" reads as unchecked.
    return v && v->text == "1";
}

Result<std::optional<PargenFile>> read_pargen_file(const fs::path& pargen_file) {
    auto xml = load_xml_file(pargen_file);
    if (!xml)
        return xml.error();
    // An empty optional from load_xml_file is passed on as nullopt, which callers take as a
    // project without pargen.xml.
    if (!*xml)
        return std::optional<PargenFile>();
    return std::optional<PargenFile>(from_document(**xml));
}

Result<PargenFile> parse_pargen_file(std::string_view xml, std::string file) {
    auto doc = parse_xml_file(xml, std::move(file));
    if (!doc)
        return doc.error();
    return from_document(*doc);
}

Result<std::string> pargen_xml(const PargenSettings& s, const std::string& file) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(std::string(kPargenRoot).c_str());
    // The comment is appended to the document after the root, not to the root, so in the text it
    // follows the closing Par_Gen tag.
    doc.append_child(pugi::node_comment).set_value(pargen_version_comment().c_str());
    auto add = [&root](PargenElement e, const std::string& value) {
        root.append_child(std::string(element_name(e)).c_str()).text().set(value.c_str());
    };
    auto flag = [&add](PargenElement e, bool value) { add(e, value ? "1" : "0"); };
    using E = PargenElement;
    add(E::Profi_ID, s.Profi_ID);
    // Stored as its decimal number even when it is outside 0..10, so an index of -3 is written as
    // "-3".
    add(E::Profi_Baud, std::to_string(s.Profi_Baud));
    flag(E::Profi_Sync, s.Profi_Sync);
    flag(E::Profi_Freeze, s.Profi_Freeze);
    add(E::Eth_IP1, s.Eth_IP1);
    add(E::Eth_IP2, s.Eth_IP2);
    add(E::Eth_IP3, s.Eth_IP3);
    add(E::Eth_IP4, s.Eth_IP4);
    add(E::Eth_SM1, s.Eth_SM1);
    add(E::Eth_SM2, s.Eth_SM2);
    add(E::Eth_SM3, s.Eth_SM3);
    add(E::Eth_SM4, s.Eth_SM4);
    flag(E::Eth_EN_GAT, s.Eth_EN_GAT);
    add(E::Eth_GAT1, s.Eth_GAT1);
    add(E::Eth_GAT2, s.Eth_GAT2);
    add(E::Eth_GAT3, s.Eth_GAT3);
    add(E::Eth_GAT4, s.Eth_GAT4);
    add(E::Eth_PORT, s.Eth_PORT);
    add(E::Profinet_Name_Of_Station, s.Profinet_Name_Of_Station);
    flag(E::PROFINET_ENABLE_DIAGNOSTIC, s.PROFINET_ENABLE_DIAGNOSTIC);
    flag(E::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC, s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
    return project_file_text(doc, file);
}

Status save_pargen(const fs::path& pargen_file, const PargenSettings& s) {
    auto text = pargen_xml(s, path_utf8(pargen_file));
    if (!text)
        return text.error();
    return write_file_atomic(pargen_file, *text);
}

} // namespace cartavo::comm
