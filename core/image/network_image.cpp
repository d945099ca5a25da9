#include "core/image/network_image.h"

#include <algorithm>
#include <cctype>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/network_model.h"
#include "core/network/xml_io.h"

namespace cartavo::image {
namespace {

namespace xml = network::xml;

// Internal: a check failed; read_network_plan turns it into its error result.
struct Failure {
    std::string message;
};

std::string missing(const char* element) {
    return std::string("element \"") + element + "\" is missing";
}

std::string range_text(std::int64_t lo, std::int64_t hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

// Reads one Device element of Net_Profi.xml; every failure names the file, the device's
// position and, once known, its address and model.
class DeviceReader {
public:
    DeviceReader(pugi::xml_node node, const fs::path& file, int position)
        : node_(node), file_(file), position_(position) {}

    pugi::xml_node node() const { return node_; }
    void set_address(int address) { address_ = address; }
    void set_model(std::string model) { model_ = std::move(model); }

    std::string where() const {
        std::string w = "Device " + std::to_string(position_);
        if (address_) {
            w += " (address " + std::to_string(*address_);
            if (!model_.empty())
                w += ", model " + xml::quoted(model_);
            w += ")";
        }
        return w;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Failure{path_utf8(file_) + ": " + where() + ": " + what};
    }

    pugi::xml_node need(const char* name) const {
        auto c = node_.child(name);
        if (!c)
            fail(missing(name));
        return c;
    }

    std::int32_t int_value(pugi::xml_node e, const char* name) const {
        auto v = xml::int_of(e);
        if (!v)
            fail(std::string("element \"") + name +
                 "\" is not an integer: " + xml::quoted(e.child_value()));
        return *v;
    }

    std::int32_t need_int(const char* name) const { return int_value(need(name), name); }

    // Missing: the fallback; present but not an integer: a failure.
    std::int32_t opt_int(const char* name, std::int32_t fallback) const {
        auto c = node_.child(name);
        return c ? int_value(c, name) : fallback;
    }

    std::int32_t check_range(const char* name, std::int32_t v, std::int64_t lo,
                             std::int64_t hi) const {
        if (v < lo || v > hi)
            fail(std::string("element \"") + name + "\" is " + std::to_string(v) + ", outside " +
                 range_text(lo, hi));
        return v;
    }

    std::uint8_t byte_value(std::string_view what, std::int32_t v) const {
        if (v < 0 || v > 255)
            fail(std::string(what) + " holds " + std::to_string(v) +
                 ", which is not a byte value (0..255)");
        return static_cast<std::uint8_t>(v);
    }

private:
    pugi::xml_node node_;
    const fs::path& file_;
    int position_;
    std::optional<int> address_;
    std::string model_;
};

// Byte children of a list as the store reads them (a non-integer gives 0) into an area of
// `size` bytes cleared to zero; at most `limit` children are read.
std::vector<std::int32_t> read_values(pugi::xml_node list, const char* name, std::size_t size,
                                      std::size_t limit) {
    std::vector<std::int32_t> area(size, 0);
    std::size_t i = 0;
    for (auto b = list.child(name); b && i < std::min(limit, size); b = b.next_sibling(name), ++i)
        area[i] = xml::int_of(b).value_or(0);
    return area;
}

// The device-related parameter bytes: the edited values when Prm_Data_Modify holds a usable
// first Prm child, else the GSD defaults of Prm_Data.
void read_device_prm(const DeviceReader& r, std::vector<std::uint8_t>& prm) {
    auto modify = r.node().child("Prm_Data_Modify");
    auto first = modify.child("Prm");
    if (first && xml::int_of(first)) {
        // A child that is no integer ends the list there: it and the following bytes are 0.
        bool ended = false;
        for (auto p = first; p; p = p.next_sibling("Prm")) {
            auto v = ended ? std::nullopt : xml::int_of(p);
            if (!v)
                ended = true;
            prm.push_back(v ? r.byte_value("a \"Prm\" of \"Prm_Data_Modify\"", *v) : 0);
        }
        return;
    }
    auto defaults = r.need("Prm_Data");
    for (auto p = defaults.child("Prm"); p; p = p.next_sibling("Prm"))
        prm.push_back(r.byte_value("a \"Prm\" of \"Prm_Data\"", r.int_value(p, "Prm")));
}

struct StoredModule {
    std::int32_t reference = 0;
    std::string name;
    std::vector<std::uint8_t> config; // hand-typed modules only
};

StoredModule read_stored_module(const DeviceReader& r, pugi::xml_node m, std::size_t slot) {
    StoredModule mod;
    if (auto own = parse_int(trim(xml::own_text(m))))
        mod.reference = *own; // older form: the reference is the element's own text
    else if (auto refer = m.child("Refer"))
        mod.reference = xml::int_of(refer).value_or(0);
    if (!network::is_manual_module(mod.reference))
        return mod;
    const std::string slot_text = "module " + std::to_string(slot + 1) + " of \"Mod_Sel\"";
    const std::string byte_text = "a \"Byte_Conf\" of " + slot_text;
    mod.name = m.child("Desc_Mod").child_value();
    const auto len = xml::int_of(m.child("Len_Conf_Mod")).value_or(0);
    if (len < 0 || len > network::kMaxConfBytes)
        r.fail(slot_text + " (typed in by hand) has \"Len_Conf_Mod\" " + std::to_string(len) +
               ", outside " + range_text(0, network::kMaxConfBytes));
    auto data = m.child("Data_Conf_Mod");
    if (xml::count_children(data, "Byte_Conf") > static_cast<std::size_t>(network::kMaxConfBytes))
        r.fail(slot_text + " (typed in by hand) has more than " +
               std::to_string(network::kMaxConfBytes) + " \"Byte_Conf\" bytes");
    const auto values =
        read_values(data, "Byte_Conf", network::kMaxConfBytes, network::kMaxConfBytes);
    for (int i = 0; i < len; ++i)
        mod.config.push_back(r.byte_value(byte_text, values[static_cast<std::size_t>(i)]));
    return mod;
}

struct StoredModulePrm {
    std::int32_t length = 0;
    std::vector<std::int32_t> data; // 245 values
};

// Mod_Sel_Prm: one entry per module. A missing element or part (fewer entries than modules,
// an entry without Len_Data_Prm or Data_Prm) gives every module length 0.
std::vector<StoredModulePrm> read_stored_module_prms(const DeviceReader& r, std::size_t modules) {
    const std::vector<StoredModulePrm> zero(modules);
    auto sel_prm = r.node().child("Mod_Sel_Prm");
    if (!sel_prm)
        return zero;
    const auto entries = xml::count_children(sel_prm, "Module");
    if (entries > modules)
        r.fail("\"Mod_Sel_Prm\" has " + std::to_string(entries) + " entries for " +
               std::to_string(modules) + " modules of \"Mod_Sel\"");
    if (entries < modules)
        return zero;
    std::vector<StoredModulePrm> out;
    std::size_t slot = 0;
    for (auto m = sel_prm.child("Module"); m; m = m.next_sibling("Module"), ++slot) {
        auto len = m.child("Len_Data_Prm");
        auto data = m.child("Data_Prm");
        if (!len || !data)
            return zero;
        StoredModulePrm p;
        p.length = xml::int_of(len).value_or(0);
        auto slot_text = [slot] {
            return "module " + std::to_string(slot + 1) + " of \"Mod_Sel_Prm\"";
        };
        if (p.length < 0 || p.length > network::kMaxPrmBytes)
            r.fail(slot_text() + " has \"Len_Data_Prm\" " + std::to_string(p.length) +
                   ", outside " + range_text(0, network::kMaxPrmBytes));
        if (xml::count_children(data, "Data") > static_cast<std::size_t>(network::kMaxPrmBytes))
            r.fail(slot_text() + " has more than " + std::to_string(network::kMaxPrmBytes) +
                   " \"Data\" bytes");
        p.data = read_values(data, "Data", network::kMaxPrmBytes, network::kMaxPrmBytes);
        for (std::int32_t i = 0; i < p.length; ++i) {
            const auto v = p.data[static_cast<std::size_t>(i)];
            if (v < 0 || v > 255)
                r.byte_value("a \"Data\" of " + slot_text(), v);
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool unsafe_file_name(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name == "." || name == "..";
}

std::uint8_t watchdog_factor(pugi::xml_node wd, const char* name, std::int32_t fallback,
                             const fs::path& file) {
    auto v = xml::int_of(wd.child(name));
    if (!v)
        return static_cast<std::uint8_t>(fallback);
    if (*v < 0 || *v > 255)
        throw Failure{path_utf8(file) + ": element \"" + name + "\" is " + std::to_string(*v) +
                      ", which does not fit the byte of the parameter telegram (0..255)"};
    return static_cast<std::uint8_t>(*v);
}

void read_watchdog(const xml::ProjectFile& file, NetworkPlan& plan) {
    if (!file.text)
        return;
    pugi::xml_document doc;
    if (auto e = xml::parse(*file.text, file.path, doc); !e.empty())
        throw Failure{e};
    auto wd = doc.document_element().child("WD_Time");
    plan.watchdog1 = watchdog_factor(wd, "WD_Fact1", kDefaultWatchdog1, file.path);
    plan.watchdog2 = watchdog_factor(wd, "WD_Fact2", kDefaultWatchdog2, file.path);
}

void read_device(pugi::xml_node node, const fs::path& file, int position, const fs::path& gsd_dir,
                 GsdCache& cache, NetworkPlan& plan, std::array<int, kStationCount>& owner) {
    DeviceReader r(node, file, position);
    const auto address = r.check_range("ID", r.need_int("ID"), 0, kStationCount - 1);
    r.set_address(address);
    if (auto m = node.child("Model_N"))
        r.set_model(m.child_value());
    const auto a = static_cast<std::size_t>(address);
    if (owner[a] != 0)
        r.fail("address " + std::to_string(address) + " is already used by Device " +
               std::to_string(owner[a]));
    owner[a] = position;

    Station_Entry entry;
    SIIP rec;

    const auto reset_profi =
        r.check_range("Reset_Data_PROFI", r.opt_int("Reset_Data_PROFI", 0), 0, 1);
    entry.Station_Flags = static_cast<std::uint8_t>(reset_profi);
    if (std::string_view(node.child("Send_in_Broadcast").child_value()) == "1")
        entry.Station_Flags |= 0x02;

    const auto reset_modbus =
        r.check_range("Reset_Data_Modbus", r.opt_int("Reset_Data_Modbus", 0), 0, 1);
    if (reset_modbus == 1) {
        const auto timeout = r.opt_int("TO_Modbus", 1000);
        if (timeout < 0)
            r.fail("element \"TO_Modbus\" is " + std::to_string(timeout) +
                   ", a time-out cannot be negative");
        if (timeout > 0xFFFF) {
            entry.Reset_Timeout = 0xFFFF;
            plan.warnings.push_back(r.where() + ": \"TO_Modbus\" " + std::to_string(timeout) +
                                    " ms does not fit the station table's 16-bit time-out; "
                                    "65535 ms is used");
        } else {
            entry.Reset_Timeout = static_cast<std::uint16_t>(timeout);
        }
    }

    const auto ena_sync = r.check_range("Enable_Sync", r.opt_int("Enable_Sync", 0), 0, 1);
    const auto ena_freeze = r.check_range("Enable_Freeze", r.opt_int("Enable_Freeze", 0), 0, 1);
    const bool manual_prm =
        std::string_view(node.child("Use_Usr_PRM_Manually").child_value()) == "1";
    const auto manual_len =
        r.check_range("Len_Usr_PRM_Manually", r.opt_int("Len_Usr_PRM_Manually", 0), 0,
                      network::kMaxManualPrmBytes);
    const auto manual_values = read_values(node.child("Data_Usr_PRM_Manually"), "Byte_PRM",
                                           network::kMaxPrmBytes, network::kMaxManualPrmBytes);

    entry.Station_Kind = std::string_view(r.need("Mod_Conf_readed_from_Dev").child_value()) == "1"
                             ? kKindSlaveFromDevice
                             : kKindSlave;
    const auto ident = r.check_range("Index_N", r.need_int("Index_N"), 0, 0xFFFF);
    rec.IdentNum = static_cast<std::uint16_t>(ident);
    r.need_int("Prm_Data_Len"); // required, does not change the image

    rec.Prm_Data.assign(kPrmHeaderSize, 0);
    read_device_prm(r, rec.Prm_Data);

    const auto num_out = r.check_range("Num_Out", r.need_int("Num_Out"), 0, kMaxBlockBytes);
    rec.Num_Data_Inp = static_cast<std::uint8_t>(num_out);

    const std::string gsd_name = r.need("Name_GSD").child_value();
    const auto min_interval =
        r.check_range("Min_Slave_Intervall", r.need_int("Min_Slave_Intervall"), 0, 0xFFFF);
    entry.Min_Slave_Intervall = static_cast<std::uint16_t>(min_interval);

    if (unsafe_file_name(gsd_name))
        r.fail("\"Name_GSD\" " + xml::quoted(gsd_name) +
               " is not a plain file name of the GSD_File folder");
    const gsd::TGSD_File* gsd = nullptr;
    if (!gsd_name.empty()) {
        std::string error;
        gsd = cache.get(gsd_dir, gsd_name, &error);
        if (!gsd && !error.empty())
            r.fail(error);
    }

    if (gsd) {
        if (manual_prm) {
            rec.Prm_Data.resize(kPrmHeaderSize);
            for (std::int32_t i = 0; i < manual_len; ++i)
                rec.Prm_Data.push_back(r.byte_value("a \"Byte_PRM\" of \"Data_Usr_PRM_Manually\"",
                                                    manual_values[static_cast<std::size_t>(i)]));
        }
        std::uint8_t status = kStatusLockWd;
        if (gsd->Sync_Mode_supp && ena_sync == 1)
            status |= kStatusSync;
        if (gsd->Freeze_Mode_supp && ena_freeze == 1)
            status |= kStatusFreeze;
        rec.Prm_Data[0] = status;
        rec.Prm_Data[1] = plan.watchdog1;
        rec.Prm_Data[2] = plan.watchdog2;
        rec.Prm_Data[3] = kMinTsdr;
        rec.Prm_Data[4] = static_cast<std::uint8_t>(ident >> 8);
        rec.Prm_Data[5] = static_cast<std::uint8_t>(ident & 0xFF);
        rec.Prm_Data[6] = 0;

        auto mod_sel = r.need("Mod_Sel");
        std::vector<StoredModule> modules;
        for (auto m = mod_sel.child("Module"); m; m = m.next_sibling("Module"))
            modules.push_back(read_stored_module(r, m, modules.size()));
        const auto prms = read_stored_module_prms(r, modules.size());
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const StoredModule& sm = modules[i];
            if (network::is_manual_module(sm.reference)) {
                rec.ConfMod.insert(rec.ConfMod.end(), sm.config.begin(), sm.config.end());
                continue; // a hand-typed module has no parameter bytes
            }
            const int index = gsd->Get_Index_from_RefNum(sm.reference);
            if (index < 0)
                r.fail("module " + std::to_string(i + 1) + " of \"Mod_Sel\" has reference " +
                       std::to_string(sm.reference) + ", which GSD file " + xml::quoted(gsd_name) +
                       " does not define (it has " + std::to_string(gsd->Modules_List.size()) +
                       " modules)");
            const gsd::TModule& mod = gsd->Modules_List[static_cast<std::size_t>(index)];
            const auto len_config = std::clamp<std::int32_t>(mod.Len_Config, 0, gsd::kConfigSize);
            rec.ConfMod.insert(rec.ConfMod.end(), mod.Config.begin(),
                               mod.Config.begin() + len_config);
            if (manual_prm)
                continue;
            // The stored bytes replace the leading bytes of the GSD's module parameters; the
            // length is the GSD's.
            gsd::PrmArray bytes = mod.Ext_User_Prm_Data_Modify;
            for (std::int32_t k = 0; k < prms[i].length; ++k)
                bytes[static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(prms[i].data[static_cast<std::size_t>(k)]);
            const auto len_prm =
                std::clamp<std::int32_t>(mod.Ext_Module_Prm_Data_Len, 0, gsd::kPrmArraySize);
            rec.Prm_Data.insert(rec.Prm_Data.end(), bytes.begin(), bytes.begin() + len_prm);
        }
    } else {
        plan.warnings.push_back(r.where() + ": GSD copy " + xml::quoted(gsd_name) +
                                " not found in GSD_File; its parameter block has no header and "
                                "its configuration block is empty");
    }

    if (rec.Prm_Data.size() > kMaxBlockBytes)
        r.fail("its parameter block has " + std::to_string(rec.Prm_Data.size()) +
               " bytes; a block holds at most " + std::to_string(kMaxBlockBytes));
    if (rec.ConfMod.size() > kMaxBlockBytes)
        r.fail("its configuration block has " + std::to_string(rec.ConfMod.size()) +
               " bytes; a block holds at most " + std::to_string(kMaxBlockBytes));

    SlaveSummary s;
    s.position = position;
    s.address = address;
    s.model = node.child("Model_N").child_value();
    s.gsd_name = gsd_name;
    s.gsd_found = gsd != nullptr;
    s.kind = entry.Station_Kind;
    s.prm_bytes = rec.Prm_Data.size();
    s.cfg_bytes = rec.ConfMod.size();
    s.out_bytes = rec.Num_Data_Inp;
    plan.slaves.push_back(std::move(s));
    plan.entries[a] = entry;
    plan.records[a] = std::move(rec);
}

void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool is_slave(const Station_Entry& e) {
    return e.Station_Kind == kKindSlave || e.Station_Kind == kKindSlaveFromDevice;
}

std::string lower_ascii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::size_t NetworkPlan::image_size() const {
    std::size_t size = kStationTableSize;
    for (std::size_t n = 0; n < kStationCount; ++n)
        if (is_slave(entries[n]))
            size += 3 + records[n].Prm_Data.size() + records[n].ConfMod.size() +
                    records[n].Num_Data_Inp;
    return size;
}

std::optional<fs::path> GsdCache::resolve(const fs::path& gsd_dir, const std::string& name,
                                          std::string* error) {
    std::error_code ec;
    const fs::path exact = gsd_dir / fs::path(name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    if (fs::is_directory(exact, ec)) {
        *error = "GSD file " + xml::quoted(name) + ": " + path_utf8(exact) +
                 " is a directory, not a file";
        return std::nullopt;
    }
    auto it = listings_.find(gsd_dir);
    if (it == listings_.end()) {
        std::vector<fs::path> files;
        for (auto d = fs::directory_iterator(gsd_dir, ec); !ec && d != fs::directory_iterator();
             d.increment(ec))
            if (d->is_regular_file(ec) || d->is_directory(ec))
                files.push_back(d->path());
        it = listings_.emplace(gsd_dir, std::move(files)).first;
    }
    const auto wanted = lower_ascii(name);
    std::vector<fs::path> matches;
    for (const auto& f : it->second)
        if (lower_ascii(path_utf8(f.filename())) == wanted)
            matches.push_back(f);
    if (matches.size() > 1) {
        *error = "GSD file " + xml::quoted(name) + ": the GSD_File folder holds " +
                 std::to_string(matches.size()) +
                 " files whose names differ from it only in letter case; keep one";
        return std::nullopt;
    }
    if (matches.empty())
        return std::nullopt;
    if (fs::is_directory(matches.front(), ec)) {
        *error = "GSD file " + xml::quoted(name) + ": " + path_utf8(matches.front()) +
                 " is a directory, not a file";
        return std::nullopt;
    }
    return matches.front();
}

const gsd::TGSD_File* GsdCache::get(const fs::path& gsd_dir, const std::string& name,
                                    std::string* error, std::string* found_name) {
    error->clear();
    auto path = resolve(gsd_dir, name, error);
    if (!path)
        return nullptr;
    if (found_name)
        *found_name = path_utf8(path->filename());
    auto it = decoded_.find(*path);
    if (it != decoded_.end())
        return it->second.get();
    std::string read_error;
    auto bytes = read_file(*path, &read_error, gsd::kMaxGsdFileSize);
    if (!bytes) {
        *error = "GSD file cannot be used: " + read_error;
        return nullptr;
    }
    auto file = std::make_unique<gsd::TGSD_File>();
    file->NameFile_GSD = path_utf8(*path);
    file->Decode_Content(*bytes);
    return decoded_.emplace(*path, std::move(file)).first->second.get();
}

std::optional<NetworkPlan> read_network_plan(const network::xml::ProjectFile& net_profi,
                                             const network::xml::ProjectFile& profi_opt,
                                             const fs::path& gsd_dir, GsdCache& cache,
                                             std::string* error) {
    NetworkPlan plan;
    try {
        read_watchdog(profi_opt, plan);
        if (net_profi.text) {
            pugi::xml_document doc;
            if (auto e = xml::parse(*net_profi.text, net_profi.path, doc); !e.empty())
                throw Failure{e};
            std::array<int, kStationCount> owner{};
            int position = 0;
            for (auto dev = doc.document_element().child("Device"); dev;
                 dev = dev.next_sibling("Device"))
                read_device(dev, net_profi.path, ++position, gsd_dir, cache, plan, owner);
        }
    } catch (const Failure& f) {
        if (error)
            *error = f.message;
        return std::nullopt;
    }
    std::sort(plan.slaves.begin(), plan.slaves.end(),
              [](const SlaveSummary& a, const SlaveSummary& b) { return a.address < b.address; });
    return plan;
}

std::optional<NetworkPlan> read_network_plan(const fs::path& project_dir, GsdCache& cache,
                                             std::string* error) {
    std::string net_bytes, opt_bytes;
    xml::ProjectFile net, opt;
    std::string e = xml::read_project_file(network::net_profi_file(project_dir), net_bytes, net);
    if (e.empty())
        e = xml::read_project_file(network::profi_opt_file(project_dir), opt_bytes, opt);
    if (!e.empty()) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return read_network_plan(net, opt, network::gsd_file_dir(project_dir), cache, error);
}

std::array<Station_Entry, kStationCount>
assign_addresses(const NetworkPlan& plan, std::uint8_t master_address, std::uint32_t image_base) {
    auto entries = plan.entries;
    if (master_address < kStationCount && !is_slave(entries[master_address]))
        entries[master_address].Station_Kind = kKindMaster;
    std::uint32_t next = image_base;
    for (std::size_t n = 0; n < kStationCount; ++n) {
        Station_Entry& e = entries[n];
        if (!is_slave(e))
            continue;
        const SIIP& rec = plan.records[n];
        e.Add_Prm_Block = next;
        next += static_cast<std::uint32_t>(rec.Prm_Data.size()) + 1;
        e.Add_Cfg_Block = next;
        next += static_cast<std::uint32_t>(rec.ConfMod.size()) + 1;
        e.Add_Out_Block = next;
        next += static_cast<std::uint32_t>(rec.Num_Data_Inp) + 1;
    }
    return entries;
}

std::size_t layout_image(const NetworkPlan& plan, std::uint8_t master_address,
                         std::uint32_t image_base, std::vector<std::uint8_t>& out,
                         std::size_t start) {
    const auto entries = assign_addresses(plan, master_address, image_base);
    const std::size_t end = start + plan.image_size();
    if (out.size() < end)
        out.resize(end);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(start),
              out.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0});
    std::uint8_t* p = out.data() + start;
    for (const Station_Entry& e : entries) {
        p[0] = e.Station_Kind;
        p[1] = e.Station_Flags;
        put_u16(p + 2, e.Reset_Timeout);
        put_u16(p + 6, e.Min_Slave_Intervall);
        put_u32(p + 8, e.Add_Prm_Block);
        put_u32(p + 12, e.Add_Cfg_Block);
        put_u32(p + 16, e.Add_Out_Block);
        p += kStationEntrySize;
    }
    for (std::size_t n = 0; n < kStationCount; ++n) {
        if (!is_slave(entries[n]))
            continue;
        const SIIP& rec = plan.records[n];
        *p++ = static_cast<std::uint8_t>(rec.Prm_Data.size());
        p = std::copy(rec.Prm_Data.begin(), rec.Prm_Data.end(), p);
        *p++ = static_cast<std::uint8_t>(rec.ConfMod.size());
        p = std::copy(rec.ConfMod.begin(), rec.ConfMod.end(), p);
        *p++ = rec.Num_Data_Inp;
        p += rec.Num_Data_Inp; // the output area is zero
    }
    return end;
}

std::optional<std::size_t> Build_Network_Image(const fs::path& project_dir,
                                               std::uint8_t master_address, std::size_t start,
                                               std::uint32_t image_base, std::size_t capacity,
                                               std::vector<std::uint8_t>& out, std::string* error,
                                               GsdCache* cache) {
    GsdCache local;
    auto plan = read_network_plan(project_dir, cache ? *cache : local, error);
    if (!plan)
        return std::nullopt;
    const std::size_t size = plan->image_size();
    if (start + size > capacity) {
        if (error)
            *error = "the network image needs " + std::to_string(size) + " bytes but only " +
                     std::to_string(capacity > start ? capacity - start : 0) +
                     " are available in the device's configuration memory";
        return std::nullopt;
    }
    return layout_image(*plan, master_address, image_base, out, start);
}

} // namespace cartavo::image
