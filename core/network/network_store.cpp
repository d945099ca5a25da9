// Carica_XML and Salva_XML: the network model from and to Net_Profi.xml and Profi_Opt.xml,
// through the files' one reader and one writer.
#include <algorithm>
#include <optional>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "core/network/profi_opt_file.h"

namespace cartavo::network {
namespace {

// The first failure of one device; the devices before it are filled.
struct DeviceFailure {
    // The finding load_network returns for the failing slave. The throw is caught only there, so
    // it also stops the loading of every later slave.
    Finding finding;
};

// Reads the required elements of one slave. Each failure throws DeviceFailure instead of
// returning, so read_device can stay a plain run of assignments.
class DeviceLoader {
public:
    DeviceLoader(const NetProfiFile& file, const SlaveElement& slave)
        : file_(file), slave_(slave) {}

    // The message starts with the slave's label. The address is part of it only after set_address,
    // so a finding about ID itself names the slave by position alone.
    [[noreturn]] void fail(XmlPlace place, std::string code, const std::string& what) const {
        throw DeviceFailure{
            file_.error(place, std::move(code), slave_.label(address_) + ": " + what)};
    }

    // A missing element has no place of its own, so the finding points at the slave element.
    const XmlValue& need(const OptValue& v, const char* name) const {
        if (!v)
            fail(slave_.place, "missing-element",
                 std::string("element \"") + name + "\" is missing");
        return *v;
    }

    // A present but non-numeric value is reported at its own place, quoted. Blanks around the
    // number are accepted.
    std::int32_t need_int(const OptValue& v, const char* name) const {
        const XmlValue& value = need(v, name);
        auto n = parse_file_int(value.text);
        if (!n)
            fail(value.place, "not-a-number",
                 std::string("element \"") + name +
                     "\" is not an integer: " + network::quoted(value.text));
        return *n;
    }

    // Called right after ID is read, so every later finding names the station address too.
    void set_address(int address) { address_ = address; }

private:
    const NetProfiFile& file_;
    const SlaveElement& slave_;
    std::optional<int> address_;
};

// For optional elements: a missing element and a non-number both give the fallback silently, with
// no finding.
std::int32_t int_or(const OptValue& v, std::int32_t fallback) {
    return number(v).value_or(fallback);
}

// Prm_Data / Prm_Data_Modify: one entry per Prm child; a non-integer child empties the list.
std::vector<std::int32_t> prm_list(const OptValues& list) {
    std::vector<std::int32_t> out;
    if (!list)
        return out;
    for (const XmlValue& prm : *list) {
        auto v = parse_file_int(prm.text);
        // One bad child drops the whole list rather than itself: children 1, x, 3 give an empty
        // list, not {1, 3}.
        if (!v)
            return {};
        out.push_back(*v);
    }
    return out;
}

// Byte children into a fixed area, in order, at most `limit` of them; a non-integer gives 0.
template <std::size_t N>
void read_bytes(const OptValues& list, std::array<std::uint8_t, N>& area, std::size_t limit = N) {
    // Zeroed first, so the slots beyond the children read, and the whole area when the list is
    // missing, hold 0.
    area.fill(0);
    if (!list)
        return;
    // With the limit 237 on the 245-byte manual area and 240 Byte_PRM children, only the first 237
    // are read and the rest stay 0.
    const std::size_t n = std::min({limit, N, list->size()});
    for (std::size_t i = 0; i < n; ++i)
        area[i] = static_cast<std::uint8_t>(parse_file_int((*list)[i].text).value_or(0));
}

TModulo read_module(const ModuleElement& m) {
    TModulo mod;
    // A numeric own text wins over Refer. When neither gives a number, the reference is 0.
    if (auto own = parse_file_int(m.own_text)) {
        mod.Riferimanto = *own; // older form: the reference is the element's own text
    } else if (m.Refer) {
        mod.Riferimanto = number(m.Refer).value_or(0);
    }
    // A GSD reference keeps only the reference. Desc_Mod, Len_Conf_Mod and the bytes stay at their
    // defaults even when the file holds them.
    if (!is_manual_module(mod.Riferimanto))
        return mod;
    mod.Desc_Mod = m.Desc_Mod ? m.Desc_Mod->text : std::string();
    // Len_Conf_Mod is taken as written, not limited to 0..21; only the number of bytes read is
    // capped by the area.
    mod.Len_Conf_Mod = int_or(m.Len_Conf_Mod, 0);
    read_bytes(m.Data_Conf_Mod, mod.Data_Conf_Mod);
    return mod;
}

// Mod_Sel_Prm: one entry per Module child. A missing element or part (fewer entries than
// modules, an entry without Len_Data_Prm or Data_Prm) gives every module length 0. Entries
// beyond the number of modules belong to no module and are dropped.
std::vector<Modulo_Prm_Data> read_module_prms(const SlaveElement& slave, std::size_t modules) {
    // Every path returns exactly one entry per module, which keeps entry i paired with Mod_Sel[i].
    std::vector<Modulo_Prm_Data> zero(modules);
    if (!slave.Mod_Sel_Prm || slave.Mod_Sel_Prm->size() < modules)
        return zero;
    std::vector<Modulo_Prm_Data> out;
    for (std::size_t i = 0; i < modules; ++i) {
        const ModulePrmElement& m = (*slave.Mod_Sel_Prm)[i];
        // All or nothing: one incomplete entry also discards the entries already read.
        if (!m.Len_Data_Prm || !m.Data_Prm)
            return zero;
        Modulo_Prm_Data p;
        p.Len_User_Prm_Data = int_or(m.Len_Data_Prm, 0);
        read_bytes(m.Data_Prm, p.User_Prm_Data);
        out.push_back(p);
    }
    return out;
}

// The order matters: ID is read first so later findings carry the address. A failure leaves d
// holding the fields assigned before it.
void read_device(const NetProfiFile& file, const SlaveElement& s, Device& d) {
    DeviceLoader r(file, s);
    d.ID = r.need_int(s.ID, "ID");
    r.set_address(d.ID);
    // A missing or non-numeric ID_Modbus takes the station address.
    d.ID_Modbus = int_or(s.ID_Modbus, d.ID);
    d.Ena_Sync = int_or(s.Enable_Sync, 0);
    d.Ena_Freeze = int_or(s.Enable_Freeze, 0);
    d.Reset_Data_PROFI = static_cast<std::uint8_t>(int_or(s.Reset_Data_PROFI, 0));
    d.Reset_Data_Modbus = static_cast<std::uint8_t>(int_or(s.Reset_Data_Modbus, 0));
    d.TO_Modbus = int_or(s.TO_Modbus, 1000);
    // Only a text of exactly "1" sets the flag; "true" or " 1" leave it false.
    d.Use_Usr_PRM_Manually = is_one(s.Use_Usr_PRM_Manually);
    d.Len_Usr_PRM_Manually = int_or(s.Len_Usr_PRM_Manually, 0);
    read_bytes(s.Data_Usr_PRM_Manually, d.Data_Usr_PRM_Manually, kMaxManualPrmBytes);
    d.Nome_GDS = r.need(s.Name_GSD, "Name_GSD").text;
    d.Model_N = r.need(s.Model_N, "Model_N").text;
    d.Vendor_N = r.need(s.Vendor_N, "Vendor_N").text;
    d.Index_N = r.need_int(s.Index_N, "Index_N");
    d.Prm_Data_Len = int_or(s.Prm_Data_Len, 0);
    d.Prm_Data = prm_list(s.Prm_Data);
    d.Prm_Data_Modify = prm_list(s.Prm_Data_Modify);
    d.Num_Inp = r.need_int(s.Num_Inp, "Num_Inp");
    d.Num_Out = r.need_int(s.Num_Out, "Num_Out");
    // Mod_Sel must be present, but an empty one is fine and gives no modules. Mod_Sel_Prm may be
    // missing altogether.
    if (!s.Mod_Sel)
        r.fail(s.place, "missing-element", "element \"Mod_Sel\" is missing");
    for (const ModuleElement& m : *s.Mod_Sel)
        d.Mod_Sel.push_back(read_module(m));
    d.Prm_Data_Module = read_module_prms(s, d.Mod_Sel.size());
    d.Min_Slave_Intervall = int_or(s.Min_Slave_Intervall, 0);
    d.Mod_Conf_readed_from_Slave = is_one(s.Mod_Conf_readed_from_Dev);
    d.Send_in_Broadcast = is_one(s.Send_in_Broadcast);
}

// Differs from Device{} only in TO_Modbus, so a record left after a failure is all zeros.
Device zeroed_device() {
    Device d;
    d.TO_Modbus = 0;
    return d;
}

} // namespace

// Each path is the project folder joined with a fixed name; nothing is checked for existence here.
fs::path net_profi_file(const fs::path& project_dir) {
    return project_dir / kNetProfiFileName;
}
fs::path profi_opt_file(const fs::path& project_dir) {
    return project_dir / kProfiOptFileName;
}
fs::path gsd_file_dir(const fs::path& project_dir) {
    return project_dir / kGsdFolderName;
}

Status load_network(const std::optional<NetProfiFile>& net_profi,
                    const std::optional<ProfiOptFile>& profi_opt, Network& model) {
    // Reset even when both files are missing, so no devices from an earlier load remain and the
    // factors return to their defaults.
    model = Network{};
    if (net_profi) {
        // Every slot starts zeroed, and each is reset to Device{} just before it is read. After a
        // failure at slave k, the slots before k are loaded, slot k holds what was read before the
        // failure, and the later slots stay zeroed.
        model.Devices.assign(net_profi->slaves.size(), zeroed_device());
        for (std::size_t i = 0; i < net_profi->slaves.size(); ++i) {
            model.Devices[i] = Device{};
            try {
                read_device(*net_profi, net_profi->slaves[i], model.Devices[i]);
            } catch (const DeviceFailure& f) {
                // Returning here skips Profi_Opt.xml, so the factors stay at their defaults after
                // a device failure.
                return f.finding;
            }
        }
    }
    if (profi_opt) {
        // A missing WD_Time is reported at the root; a missing factor is reported at WD_Time.
        if (!profi_opt->WD_Time)
            return profi_opt->error(profi_opt->root_place, "missing-element",
                                    "element \"WD_Time\" is missing");
        if (!profi_opt->WD_Fact1)
            return profi_opt->error(*profi_opt->WD_Time, "missing-element",
                                    "element \"WD_Fact1\" is missing");
        if (!profi_opt->WD_Fact2)
            return profi_opt->error(*profi_opt->WD_Time, "missing-element",
                                    "element \"WD_Fact2\" is missing");
        // The factor texts are copied as written; no number check is made here.
        model.WD_Fact1 = profi_opt->WD_Fact1->text;
        model.WD_Fact2 = profi_opt->WD_Fact2->text;
    }
    return {};
}

// Emptied first, so an error while reading either file leaves an empty model with the default
// factors. Net_Profi.xml is read first, and its error returns before Profi_Opt.xml is opened.
Status Carica_XML(const fs::path& project_dir, Network& model) {
    model = Network{};
    auto net = read_net_profi_file(net_profi_file(project_dir));
    if (!net)
        return net.error();
    auto opt = read_profi_opt_file(profi_opt_file(project_dir));
    if (!opt)
        return opt.error();
    return load_network(*net, *opt, model);
}

Status Salva_XML(const Network& model, const fs::path& project_dir) {
    // Both files replace their old versions together.
    const auto net_text = net_profi_xml(model, path_utf8(net_profi_file(project_dir)));
    // Both texts are built before anything is written, so an error from either returns before
    // write_files_together and leaves the disk untouched.
    if (!net_text)
        return net_text.error();
    const auto opt_text = profi_opt_xml(model, path_utf8(profi_opt_file(project_dir)));
    if (!opt_text)
        return opt_text.error();
    return write_files_together(
        project_dir, {{kNetProfiFileName, *net_text}, {kProfiOptFileName, *opt_text}}, project_dir);
}

} // namespace cartavo::network
