/*
 * Reads the XML network file into one SlaveElement per element child of the root and writes a
 * Network model back out as XML. Reading keeps each value with its place, numbers the slaves from
 * 1, and for every known child name keeps only the first occurrence; unknown names are ignored.
 * Writing emits every device element in a fixed order, with the same names the reader looks for.
 * Byte lists are cut to their count, clamped to the size of their array.
 */
#include "core/network/net_profi_file.h"

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

#include "core/base/numbers.h"

namespace cartavo::network {
namespace {

// The number of children of a node: room for the modules or slaves read from them, so that
// those large records are not moved while the list grows. (The short lists of byte values grow
// as they are read: counting first measured slower for them.)
std::size_t child_count(const pugi::xml_node& list) {
    // Counts every child, text and comments included, so the reserve may be larger than the number
    // of records.
    std::size_t n = 0;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        ++n;
    return n;
}

// The children of a list element with that name, as values, into an empty list.
void values_of(const XmlFile& xml, const pugi::xml_node& list, const char* name,
               std::vector<XmlValue>& out) {
    // Children of another name, and children that are not elements, are skipped; the order of the
    // document is kept.
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0)
            out.push_back(xml.value(c));
}

// Only the first element of a name is kept; a repeated one is ignored.
void first_value(const XmlFile& xml, const pugi::xml_node& e, OptValue& field) {
    if (!field)
        field.emplace(xml.value(e));
}

// emplace() creates the empty list that values_of fills. An empty list element still sets the
// field, so "present but empty" stays distinct from "absent".
void first_values(const XmlFile& xml, const pugi::xml_node& e, const char* name, OptValues& field) {
    if (!field)
        values_of(xml, e, name, field.emplace());
}

ModuleElement read_module(const XmlFile& xml, const pugi::xml_node& m) {
    ModuleElement out;
    out.place = xml.place(m);
    out.own_text = own_text(m);
    for (pugi::xml_node c = m.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = c.name();
        if (n == "Refer")
            first_value(xml, c, out.Refer);
        else if (n == "Desc_Mod")
            first_value(xml, c, out.Desc_Mod);
        else if (n == "Len_Conf_Mod")
            first_value(xml, c, out.Len_Conf_Mod);
        else if (n == "Data_Conf_Mod")
            first_values(xml, c, "Byte_Conf", out.Data_Conf_Mod);
    }
    return out;
}

ModulePrmElement read_module_prm(const XmlFile& xml, const pugi::xml_node& m) {
    ModulePrmElement out;
    out.place = xml.place(m);
    for (pugi::xml_node c = m.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = c.name();
        if (n == "Len_Data_Prm")
            first_value(xml, c, out.Len_Data_Prm);
        else if (n == "Data_Prm")
            first_values(xml, c, "Data", out.Data_Prm);
    }
    return out;
}

// The Module children of Mod_Sel or Mod_Sel_Prm.
template <class T, class Read>
std::vector<T> modules_of(const XmlFile& xml, const pugi::xml_node& list, Read read) {
    std::vector<T> out;
    out.reserve(child_count(list));
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(c.name(), "Module") == 0)
            out.push_back(read(xml, c));
    return out;
}

// The value elements of a slave, by name. The children are visited in document order, so that
// places are counted in one pass over the file.
struct ValueField {
    std::string_view name;
    // A member pointer, so a single loop can fill any of the slave's single-value fields.
    OptValue SlaveElement::*field;
};
// Searched linearly for each child; the names must match exactly, letter case included.
constexpr ValueField kValueFields[] = {
    {"ID", &SlaveElement::ID},
    {"ID_Modbus", &SlaveElement::ID_Modbus},
    {"Enable_Sync", &SlaveElement::Enable_Sync},
    {"Enable_Freeze", &SlaveElement::Enable_Freeze},
    {"Reset_Data_PROFI", &SlaveElement::Reset_Data_PROFI},
    {"Reset_Data_Modbus", &SlaveElement::Reset_Data_Modbus},
    {"TO_Modbus", &SlaveElement::TO_Modbus},
    {"Use_Usr_PRM_Manually", &SlaveElement::Use_Usr_PRM_Manually},
    {"Len_Usr_PRM_Manually", &SlaveElement::Len_Usr_PRM_Manually},
    {"Name_GSD", &SlaveElement::Name_GSD},
    {"Model_N", &SlaveElement::Model_N},
    {"Vendor_N", &SlaveElement::Vendor_N},
    {"Index_N", &SlaveElement::Index_N},
    {"Prm_Data_Len", &SlaveElement::Prm_Data_Len},
    {"Num_Inp", &SlaveElement::Num_Inp},
    {"Num_Out", &SlaveElement::Num_Out},
    {"Min_Slave_Intervall", &SlaveElement::Min_Slave_Intervall},
    {"Mod_Conf_readed_from_Dev", &SlaveElement::Mod_Conf_readed_from_Dev},
    {"Send_in_Broadcast", &SlaveElement::Send_in_Broadcast},
};

// Any element child of the root is read as a slave, so element keeps its real name for label to
// show when it is not "Device".
SlaveElement read_slave(const XmlFile& xml, const pugi::xml_node& node, int position) {
    SlaveElement s;
    s.element = node.name();
    s.place = xml.place(node);
    s.position = position;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = c.name();
        if (n == "Data_Usr_PRM_Manually") {
            first_values(xml, c, "Byte_PRM", s.Data_Usr_PRM_Manually);
        } else if (n == "Prm_Data") {
            first_values(xml, c, "Prm", s.Prm_Data);
        } else if (n == "Prm_Data_Modify") {
            first_values(xml, c, "Prm", s.Prm_Data_Modify);
        } else if (n == "Mod_Sel") {
            // Mod_Sel is optional, so a second Mod_Sel element is ignored, the same as the single
            // values.
            if (!s.Mod_Sel)
                s.Mod_Sel = modules_of<ModuleElement>(xml, c, read_module);
        } else if (n == "Mod_Sel_Prm") {
            if (!s.Mod_Sel_Prm)
                s.Mod_Sel_Prm = modules_of<ModulePrmElement>(xml, c, read_module_prm);
        } else {
            // A name in neither the branches above nor this table is ignored.
            for (const ValueField& f : kValueFields) {
                if (f.name == n) {
                    first_value(xml, c, s.*f.field);
                    break;
                }
            }
        }
    }
    return s;
}

NetProfiFile from_document(const XmlFile& xml) {
    NetProfiFile out;
    out.file = xml.name();
    out.root_place = xml.place(xml.root());
    out.slaves.reserve(child_count(xml.root()));
    int position = 0;
    for (pugi::xml_node c = xml.root().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.slaves.push_back(read_slave(xml, c, ++position));
    return out;
}

void add_int(pugi::xml_node parent, const char* name, std::int64_t value) {
    parent.append_child(name).text().set(std::to_string(value).c_str());
}

// An empty value gives an element with no text node.
void add_text(pugi::xml_node parent, const char* name, const std::string& value) {
    auto e = parent.append_child(name);
    if (!value.empty())
        e.text().set(value.c_str());
}

// Byte children: as many as the count says, never beyond the area.
template <std::size_t N>
void add_bytes(pugi::xml_node parent, const char* name, const std::array<std::uint8_t, N>& area,
               std::int32_t count) {
    // The clamp keeps the loop inside the array: a negative count writes nothing, and a count
    // above N writes N bytes.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, N));
    for (std::size_t i = 0; i < n; ++i)
        add_int(parent, name, area[i]);
}

} // namespace

// E.g. position 3, element "Slave", address 5, model "X" gives "Device 3 (<Slave>, address 5,
// model X)"; with element "Device" and no address it is just "Device 3". The model is shown only
// together with an address.
std::string SlaveElement::label(std::optional<int> address, std::string_view model) const {
    std::string out = "Device " + std::to_string(position);
    std::string details;
    if (element != "Device")
        details = "<" + element + ">";
    if (address) {
        if (!details.empty())
            details += ", ";
        details += "address " + std::to_string(*address);
        if (!model.empty())
            details += ", model " + std::string(model);
    }
    return details.empty() ? out : out + " (" + details + ")";
}

// An absent value gives nullopt; otherwise the raw text goes to parse_file_int.
std::optional<std::int32_t> number(const OptValue& v) {
    return v ? parse_file_int(v->text) : std::nullopt;
}

// Only the exact text "1" counts; "01" and " 1" do not.
bool is_one(const OptValue& v) {
    return v && v->text == "1";
}

// A text already in quotes and at most 40 characters long is returned unchanged. Any other text is
// cut to 40 characters and put in quotes, with "..." when it was cut, so a 50-character text
// becomes a quote, 40 characters, "..." and a quote.
std::string quoted(std::string_view text) {
    constexpr std::size_t kMax = 40;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' && text.size() <= kMax)
        return std::string(text);
    std::string out(1, '"');
    out.append(text.substr(0, kMax));
    if (text.size() > kMax)
        out.append("...");
    out.push_back('"');
    return out;
}

// Three outcomes: the loader's error, an empty optional when the loader returns no document, or
// the file that was read.
Result<std::optional<NetProfiFile>> read_net_profi_file(const fs::path& net_profi_file) {
    auto xml = load_xml_file(net_profi_file);
    if (!xml)
        return xml.error();
    if (!*xml)
        return std::optional<NetProfiFile>();
    return std::optional<NetProfiFile>(from_document(**xml));
}

// The file name is passed along to parse_xml_file with the text.
Result<NetProfiFile> parse_net_profi_file(std::string_view xml, std::string file) {
    auto doc = parse_xml_file(xml, std::move(file));
    if (!doc)
        return doc.error();
    return from_document(*doc);
}

// Prm_Data and Prm_Data_Modify write every value held, with no count applied. The user parameter
// bytes follow Len_Usr_PRM_Manually even when Use_Usr_PRM_Manually is off.
Result<std::string> net_profi_xml(const Network& model, const std::string& file) {
    pugi::xml_document doc;
    auto root = doc.append_child("NETWORK_PROFIBUS");
    for (const Device& d : model.Devices) {
        auto dev = root.append_child("Device");
        add_int(dev, "ID", d.ID);
        add_int(dev, "ID_Modbus", d.ID_Modbus);
        add_int(dev, "Enable_Sync", d.Ena_Sync);
        add_int(dev, "Enable_Freeze", d.Ena_Freeze);
        add_int(dev, "Reset_Data_PROFI", d.Reset_Data_PROFI);
        add_int(dev, "Reset_Data_Modbus", d.Reset_Data_Modbus);
        add_int(dev, "TO_Modbus", d.TO_Modbus);
        // Flags are written as 1 or 0, the form is_one reads back as set.
        add_int(dev, "Use_Usr_PRM_Manually", d.Use_Usr_PRM_Manually ? 1 : 0);
        add_int(dev, "Len_Usr_PRM_Manually", d.Len_Usr_PRM_Manually);
        add_bytes(dev.append_child("Data_Usr_PRM_Manually"), "Byte_PRM", d.Data_Usr_PRM_Manually,
                  d.Len_Usr_PRM_Manually);
        add_text(dev, "Name_GSD", d.Nome_GDS);
        add_text(dev, "Model_N", d.Model_N);
        add_text(dev, "Vendor_N", d.Vendor_N);
        add_int(dev, "Index_N", d.Index_N);
        add_int(dev, "Prm_Data_Len", d.Prm_Data_Len);
        auto prm = dev.append_child("Prm_Data");
        for (auto v : d.Prm_Data)
            add_int(prm, "Prm", v);
        auto prm_mod = dev.append_child("Prm_Data_Modify");
        for (auto v : d.Prm_Data_Modify)
            add_int(prm_mod, "Prm", v);
        add_int(dev, "Num_Inp", d.Num_Inp);
        add_int(dev, "Num_Out", d.Num_Out);
        auto sel = dev.append_child("Mod_Sel");
        for (const TModulo& m : d.Mod_Sel) {
            auto mod = sel.append_child("Module");
            add_int(mod, "Refer", m.Riferimanto);
            // A module that is_manual_module rejects keeps only its Refer: an empty description,
            // length 0 and no configuration bytes.
            const bool manual = is_manual_module(m.Riferimanto);
            add_text(mod, "Desc_Mod", manual ? m.Desc_Mod : std::string());
            add_int(mod, "Len_Conf_Mod", manual ? m.Len_Conf_Mod : 0);
            add_bytes(mod.append_child("Data_Conf_Mod"), "Byte_Conf", m.Data_Conf_Mod,
                      manual ? m.Len_Conf_Mod : 0);
        }
        auto sel_prm = dev.append_child("Mod_Sel_Prm");
        for (const Modulo_Prm_Data& p : d.Prm_Data_Module) {
            auto mod = sel_prm.append_child("Module");
            add_int(mod, "Len_Data_Prm", p.Len_User_Prm_Data);
            add_bytes(mod.append_child("Data_Prm"), "Data", p.User_Prm_Data, p.Len_User_Prm_Data);
        }
        add_int(dev, "Min_Slave_Intervall", d.Min_Slave_Intervall);
        add_int(dev, "Mod_Conf_readed_from_Dev", d.Mod_Conf_readed_from_Slave ? 1 : 0);
        add_int(dev, "Send_in_Broadcast", d.Send_in_Broadcast ? 1 : 0);
    }
    return project_file_text(doc, file);
}

} // namespace cartavo::network
