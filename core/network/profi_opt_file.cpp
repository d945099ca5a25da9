/*
 * Reads and writes Profi_Opt.xml with pugixml. from_document walks a loaded document and keeps the
 * root's place, WD_Time's place and the first WD_Fact1 and WD_Fact2 values. It leaves the handling
 * of missing elements to callers such as load_network. profi_opt_xml builds the fixed three-level
 * tree and leaves serialising and the character check to project_file_text.
 */
#include "core/network/profi_opt_file.h"

#include <pugixml.hpp>

namespace cartavo::network {
namespace {

// The first child element of that name.
pugi::xml_node first_element(const pugi::xml_node& parent, std::string_view name) {
    // Only element nodes can match, so text and comments are skipped. When there is no match, the
    // result is a null node, which tests false.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name())
            return c;
    return {};
}

ProfiOptFile from_document(const XmlFile& xml) {
    ProfiOptFile out;
    out.file = xml.name();
    out.root_place = xml.place(xml.root());
    pugi::xml_node wd = first_element(xml.root(), "WD_Time");
    // A missing WD_Time leaves all three optionals empty, but root_place is set so a caller can
    // point at the root.
    if (!wd)
        return out;
    out.WD_Time = xml.place(wd);
    for (pugi::xml_node c = wd.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = c.name();
        // The emptiness checks keep the first element of each name and ignore later duplicates.
        // Only direct children of WD_Time are looked at.
        if (n == "WD_Fact1" && !out.WD_Fact1)
            out.WD_Fact1 = xml.value(c);
        else if (n == "WD_Fact2" && !out.WD_Fact2)
            out.WD_Fact2 = xml.value(c);
    }
    return out;
}

void add_text(pugi::xml_node parent, const char* name, const std::string& value) {
    auto e = parent.append_child(name);
    // An empty value still writes the element, with no text, as <WD_Fact1/>.
    if (!value.empty())
        e.text().set(value.c_str());
}

} // namespace

Result<std::optional<ProfiOptFile>> read_profi_opt_file(const fs::path& profi_opt_file) {
    auto xml = load_xml_file(profi_opt_file);
    if (!xml)
        return xml.error();
    // A missing file is an empty optional, which callers treat differently from an error.
    if (!*xml)
        return std::optional<ProfiOptFile>();
    return std::optional<ProfiOptFile>(from_document(**xml));
}

Result<ProfiOptFile> parse_profi_opt_file(std::string_view xml, std::string file) {
    auto doc = parse_xml_file(xml, std::move(file));
    if (!doc)
        return doc.error();
    return from_document(*doc);
}

Result<std::string> profi_opt_xml(const Network& model, const std::string& file) {
    pugi::xml_document doc;
    auto wd = doc.append_child("PROFIBUS_OPTIONS").append_child("WD_Time");
    add_text(wd, "WD_Fact1", model.WD_Fact1);
    add_text(wd, "WD_Fact2", model.WD_Fact2);
    return project_file_text(doc, file);
}

} // namespace cartavo::network
