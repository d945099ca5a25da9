// Net_Profi.xml and Profi_Opt.xml: load (Carica_XML) and save (Salva_XML) of the network model.
#include <algorithm>
#include <optional>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/network_model.h"
#include "core/network/xml_io.h"

namespace cartavo::network {
namespace {

// The failure of one device, with everything the engineer needs to find it in the file.
std::string device_error(const fs::path& file, std::size_t position, const Device& d, bool id_known,
                         const std::string& what) {
    std::string where = path_utf8(file) + ": Device " + std::to_string(position);
    if (id_known)
        where += " (address " + std::to_string(d.ID) + ")";
    return where + ": " + what;
}

std::string missing(const char* element) {
    return std::string("element \"") + element + "\" is missing";
}

std::string not_integer(const char* element, pugi::xml_node node) {
    return std::string("element \"") + element +
           "\" is not an integer: " + xml::quoted(node.child_value());
}

// Reads a mandatory integer element; the error text when it is missing or no integer.
std::optional<std::string> required_int(pugi::xml_node dev, const char* name, std::int32_t& out) {
    auto node = dev.child(name);
    if (!node)
        return missing(name);
    auto v = xml::int_of(node);
    if (!v)
        return not_integer(name, node);
    out = *v;
    return std::nullopt;
}

std::int32_t int_or(pugi::xml_node dev, const char* name, std::int32_t fallback) {
    auto v = xml::int_of(dev.child(name));
    return v ? *v : fallback;
}

bool flag(pugi::xml_node dev, const char* name) {
    auto node = dev.child(name);
    return node && std::string_view(node.child_value()) == "1";
}

// Prm_Data / Prm_Data_Modify: one entry per Prm child; a non-integer child empties the list.
std::vector<std::int32_t> prm_list(pugi::xml_node list) {
    std::vector<std::int32_t> out;
    for (auto prm = list.child("Prm"); prm; prm = prm.next_sibling("Prm")) {
        auto v = xml::int_of(prm);
        if (!v)
            return {};
        out.push_back(*v);
    }
    return out;
}

// Byte children into a fixed area, in order, at most `limit` of them; a non-integer gives 0.
template <std::size_t N>
void read_bytes(pugi::xml_node list, const char* name, std::array<std::uint8_t, N>& area,
                std::size_t limit = N) {
    area.fill(0);
    std::size_t i = 0;
    for (auto b = list.child(name); b && i < std::min(limit, N); b = b.next_sibling(name), ++i)
        area[i] = static_cast<std::uint8_t>(xml::int_of(b).value_or(0));
}

TModulo read_module(pugi::xml_node m) {
    TModulo mod;
    if (auto own = parse_int(trim(xml::own_text(m)))) {
        mod.Riferimanto = *own; // older form: the reference is the element's own text
    } else if (auto refer = m.child("Refer")) {
        mod.Riferimanto = xml::int_of(refer).value_or(0);
    }
    if (!is_manual_module(mod.Riferimanto))
        return mod;
    mod.Desc_Mod = m.child("Desc_Mod").child_value();
    mod.Len_Conf_Mod = int_or(m, "Len_Conf_Mod", 0);
    read_bytes(m.child("Data_Conf_Mod"), "Byte_Conf", mod.Data_Conf_Mod);
    return mod;
}

// Mod_Sel_Prm: one entry per Module child. A missing element or part (fewer entries than
// modules, an entry without Len_Data_Prm or Data_Prm) gives every module length 0. Entries
// beyond the number of modules belong to no module and are dropped.
std::vector<Modulo_Prm_Data> read_module_prms(pugi::xml_node sel_prm, std::size_t modules) {
    std::vector<Modulo_Prm_Data> zero(modules);
    if (!sel_prm || xml::count_children(sel_prm, "Module") < modules)
        return zero;
    std::vector<Modulo_Prm_Data> out;
    for (auto m = sel_prm.child("Module"); m && out.size() < modules;
         m = m.next_sibling("Module")) {
        auto len = m.child("Len_Data_Prm");
        auto data = m.child("Data_Prm");
        if (!len || !data)
            return zero;
        Modulo_Prm_Data p;
        p.Len_User_Prm_Data = xml::int_of(len).value_or(0);
        read_bytes(data, "Data", p.User_Prm_Data);
        out.push_back(p);
    }
    return out;
}

std::string read_device(pugi::xml_node node, const fs::path& file, std::size_t position,
                        Device& d) {
    bool id_known = false;
    auto fail = [&](const std::string& what) {
        return device_error(file, position, d, id_known, what);
    };
    if (auto e = required_int(node, "ID", d.ID))
        return fail(*e);
    id_known = true;
    d.ID_Modbus = int_or(node, "ID_Modbus", d.ID);
    d.Ena_Sync = int_or(node, "Enable_Sync", 0);
    d.Ena_Freeze = int_or(node, "Enable_Freeze", 0);
    d.Reset_Data_PROFI = static_cast<std::uint8_t>(int_or(node, "Reset_Data_PROFI", 0));
    d.Reset_Data_Modbus = static_cast<std::uint8_t>(int_or(node, "Reset_Data_Modbus", 0));
    d.TO_Modbus = int_or(node, "TO_Modbus", 1000);
    d.Use_Usr_PRM_Manually = flag(node, "Use_Usr_PRM_Manually");
    d.Len_Usr_PRM_Manually = int_or(node, "Len_Usr_PRM_Manually", 0);
    read_bytes(node.child("Data_Usr_PRM_Manually"), "Byte_PRM", d.Data_Usr_PRM_Manually,
               kMaxManualPrmBytes);

    struct TextField {
        const char* name;
        std::string* target;
    };
    for (const TextField& f : {TextField{"Name_GSD", &d.Nome_GDS}, TextField{"Model_N", &d.Model_N},
                               TextField{"Vendor_N", &d.Vendor_N}}) {
        auto e = node.child(f.name);
        if (!e)
            return fail(missing(f.name));
        *f.target = e.child_value();
    }
    if (auto e = required_int(node, "Index_N", d.Index_N))
        return fail(*e);
    d.Prm_Data_Len = int_or(node, "Prm_Data_Len", 0);
    d.Prm_Data = prm_list(node.child("Prm_Data"));
    d.Prm_Data_Modify = prm_list(node.child("Prm_Data_Modify"));
    if (auto e = required_int(node, "Num_Inp", d.Num_Inp))
        return fail(*e);
    if (auto e = required_int(node, "Num_Out", d.Num_Out))
        return fail(*e);
    auto mod_sel = node.child("Mod_Sel");
    if (!mod_sel)
        return fail(missing("Mod_Sel"));
    for (auto m = mod_sel.child("Module"); m; m = m.next_sibling("Module"))
        d.Mod_Sel.push_back(read_module(m));
    d.Prm_Data_Module = read_module_prms(node.child("Mod_Sel_Prm"), d.Mod_Sel.size());
    d.Min_Slave_Intervall = int_or(node, "Min_Slave_Intervall", 0);
    d.Mod_Conf_readed_from_Slave = flag(node, "Mod_Conf_readed_from_Dev");
    d.Send_in_Broadcast = flag(node, "Send_in_Broadcast");
    return {};
}

Device zeroed_device() {
    Device d;
    d.TO_Modbus = 0;
    return d;
}

void add_int(pugi::xml_node parent, const char* name, std::int64_t value) {
    parent.append_child(name).text().set(std::to_string(value).c_str());
}

void add_text(pugi::xml_node parent, const char* name, const std::string& value) {
    auto e = parent.append_child(name);
    if (!value.empty())
        e.text().set(value.c_str());
}

// Byte children: as many as the count says, never beyond the area.
template <std::size_t N>
void add_bytes(pugi::xml_node parent, const char* name, const std::array<std::uint8_t, N>& area,
               std::int32_t count) {
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, N));
    for (std::size_t i = 0; i < n; ++i)
        add_int(parent, name, area[i]);
}

} // namespace

fs::path net_profi_file(const fs::path& project_dir) {
    return project_dir / kNetProfiFileName;
}
fs::path profi_opt_file(const fs::path& project_dir) {
    return project_dir / kProfiOptFileName;
}
fs::path gsd_file_dir(const fs::path& project_dir) {
    return project_dir / kGsdFolderName;
}

std::string load_network(const xml::ProjectFile& net_profi, const xml::ProjectFile& profi_opt,
                         Network& model) {
    model = Network{};
    if (net_profi.text) {
        pugi::xml_document doc;
        if (auto e = xml::parse(*net_profi.text, net_profi.path, doc); !e.empty())
            return e;
        auto root = doc.document_element();
        model.Devices.assign(xml::count_children(root, "Device"), zeroed_device());
        std::size_t i = 0;
        for (auto dev = root.child("Device"); dev; dev = dev.next_sibling("Device"), ++i) {
            model.Devices[i] = Device{};
            if (auto e = read_device(dev, net_profi.path, i + 1, model.Devices[i]); !e.empty())
                return e;
        }
    }
    if (profi_opt.text) {
        pugi::xml_document doc;
        if (auto e = xml::parse(*profi_opt.text, profi_opt.path, doc); !e.empty())
            return e;
        const auto name = path_utf8(profi_opt.path);
        auto wd = doc.document_element().child("WD_Time");
        if (!wd)
            return name + ": " + missing("WD_Time");
        auto f1 = wd.child("WD_Fact1");
        auto f2 = wd.child("WD_Fact2");
        if (!f1)
            return name + ": " + missing("WD_Fact1");
        if (!f2)
            return name + ": " + missing("WD_Fact2");
        model.WD_Fact1 = f1.child_value();
        model.WD_Fact2 = f2.child_value();
    }
    return {};
}

std::string Carica_XML(const fs::path& project_dir, Network& model) {
    model = Network{};
    std::string net_bytes, opt_bytes;
    xml::ProjectFile net, opt;
    if (auto e = xml::read_project_file(net_profi_file(project_dir), net_bytes, net); !e.empty())
        return e;
    if (auto e = xml::read_project_file(profi_opt_file(project_dir), opt_bytes, opt); !e.empty())
        return e;
    return load_network(net, opt, model);
}

std::string net_profi_xml(const Network& model) {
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
    return xml::to_string(doc);
}

std::string profi_opt_xml(const Network& model) {
    pugi::xml_document doc;
    auto wd = doc.append_child("PROFIBUS_OPTIONS").append_child("WD_Time");
    add_text(wd, "WD_Fact1", model.WD_Fact1);
    add_text(wd, "WD_Fact2", model.WD_Fact2);
    return xml::to_string(doc);
}

std::string Salva_XML(const Network& model, const fs::path& project_dir) {
    // Both files replace their old versions together.
    const std::string net = net_profi_xml(model);
    const std::string opt = profi_opt_xml(model);
    return write_files_together(project_dir, {{kNetProfiFileName, net}, {kProfiOptFileName, opt}},
                                project_dir);
}

} // namespace cartavo::network
