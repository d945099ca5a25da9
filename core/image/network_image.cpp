/*
 * Turns Net_Profi.xml and Profi_Opt.xml into a NetworkPlan and lays that plan out as a network
 * image. read_network_plan reads the watchdog factors first, because every slave's parameter
 * header copies them. It then passes each slave to read_device, which checks its elements,
 * resolves its GSD file through GsdCache, and stores a station entry and a block record at the
 * slave's address. Any failed check is thrown as Failure and returned by read_network_plan as its
 * error. layout_image writes the station table and then, in address order, each slave's parameter,
 * configuration and output blocks, at the addresses assign_addresses computes.
 */
#include "core/image/network_image.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/network_model.h"

namespace cartavo::image {
namespace {

using network::OptValue;
using network::OptValues;

// Internal: a check failed; read_network_plan turns it into its error result.
struct Failure {
    Finding finding;
};

std::string range_text(std::int64_t lo, std::int64_t hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

// Reads one slave of Net_Profi.xml; every failure names the file, the place, the device's
// position and, once known, its address and model.
class DeviceReader {
public:
    DeviceReader(const network::SlaveElement& slave, const network::NetProfiFile& file)
        : slave_(slave), file_(file) {}

    const network::SlaveElement& slave() const { return slave_; }
    void set_address(int address) { address_ = address; }

    // The label includes the address only after set_address, so failures while reading ID name
    // just the position and model.
    std::string where() const {
        return slave_.label(address_, slave_.Model_N ? network::quoted(slave_.Model_N->text) : "");
    }

    [[noreturn]] void fail(const std::string& what, XmlPlace place = {},
                           const char* code = "compile") const {
        if (place.line == 0)
            place = slave_.place;
        throw Failure{file_.error(place, code, where() + ": " + what)};
    }

    const XmlValue& need(const OptValue& v, const char* name) const {
        if (!v)
            fail(std::string("element \"") + name + "\" is missing", {}, "missing-element");
        return *v;
    }

    std::int32_t int_value(const XmlValue& v, const char* name) const {
        auto n = parse_file_int(v.text);
        if (!n)
            fail(std::string("element \"") + name +
                     "\" is not an integer: " + network::quoted(v.text),
                 v.place, "not-a-number");
        return *n;
    }

    std::int32_t need_int(const OptValue& v, const char* name) const {
        return int_value(need(v, name), name);
    }

    // Missing: the fallback; present but not an integer: a failure.
    std::int32_t opt_int(const OptValue& v, const char* name, std::int32_t fallback) const {
        return v ? int_value(*v, name) : fallback;
    }

    // Both bounds are inclusive. The finding points at the element when it is present, and at the
    // slave otherwise.
    std::int32_t check_range(const OptValue& element, const char* name, std::int32_t v,
                             std::int64_t lo, std::int64_t hi) const {
        if (v < lo || v > hi)
            fail(std::string("element \"") + name + "\" is " + std::to_string(v) + ", outside " +
                     range_text(lo, hi),
                 element ? element->place : XmlPlace{}, "out-of-range");
        return v;
    }

    // `what` names the value: a text, or a function that makes it (called only for a message).
    template <class What>
    std::uint8_t byte_value(const What& what, std::int32_t v, XmlPlace place = {}) const {
        if (v < 0 || v > 255) {
            std::string name;
            if constexpr (std::is_invocable_v<const What&>)
                name = what();
            else
                name = what;
            fail(name + " holds " + std::to_string(v) + ", which is not a byte value (0..255)",
                 place, "out-of-range");
        }
        return static_cast<std::uint8_t>(v);
    }

private:
    const network::SlaveElement& slave_;
    const network::NetProfiFile& file_;
    std::optional<int> address_;
};

// Byte children of a list as the store reads them (a non-integer gives 0) into an area of
// `size` values cleared to zero; at most `limit` children are read.
std::vector<std::int32_t> read_values(const OptValues& list, std::size_t size, std::size_t limit) {
    // Example: with size 3 and limit 10, a list of five children reads only the first three; a
    // list of two leaves the third value 0. An absent list gives all zeros.
    std::vector<std::int32_t> area(size, 0);
    if (!list)
        return area;
    const std::size_t n = std::min({limit, size, list->size()});
    for (std::size_t i = 0; i < n; ++i)
        area[i] = parse_file_int((*list)[i].text).value_or(0);
    return area;
}

// Past the end of the list the place is empty, which fail turns into the slave's place.
XmlPlace place_of(const OptValues& list, std::size_t i) {
    return list && i < list->size() ? (*list)[i].place : XmlPlace{};
}

// The device-related parameter bytes: the edited values when Prm_Data_Modify holds a usable
// first Prm child, else the GSD defaults of Prm_Data.
void read_device_prm(const DeviceReader& r, std::vector<std::uint8_t>& prm) {
    const auto& modify = r.slave().Prm_Data_Modify;
    // Prm_Data_Modify is used only if its first Prm parses as an integer; otherwise the whole list
    // is ignored in favor of Prm_Data.
    if (modify && !modify->empty() && parse_file_int(modify->front().text)) {
        // A child that is no integer ends the list there: it and the following bytes are 0.
        bool ended = false;
        // Example: children 3, x, 5 give bytes 3, 0, 0. The byte count always equals the child
        // count.
        for (const XmlValue& p : *modify) {
            auto v = ended ? std::nullopt : parse_file_int(p.text);
            if (!v)
                ended = true;
            prm.push_back(v ? r.byte_value("a \"Prm\" of \"Prm_Data_Modify\"", *v, p.place) : 0);
        }
        return;
    }
    // Here every Prm must be an integer byte; a bad one fails instead of becoming 0.
    const auto& defaults = r.slave().Prm_Data;
    if (!defaults)
        r.fail("element \"Prm_Data\" is missing", {}, "missing-element");
    for (const XmlValue& p : *defaults)
        prm.push_back(r.byte_value("a \"Prm\" of \"Prm_Data\"", r.int_value(p, "Prm"), p.place));
}

struct StoredModule {
    std::int32_t reference = 0;
    std::string name;
    std::vector<std::uint8_t> config; // hand-typed modules only
};

StoredModule read_stored_module(const DeviceReader& r, const network::ModuleElement& m,
                                std::size_t slot) {
    StoredModule mod;
    // The element's own text wins over Refer; when neither gives a number, the reference is 0.
    if (auto own = parse_file_int(m.own_text))
        mod.reference = *own; // older form: the reference is the element's own text
    else if (m.Refer)
        mod.reference = network::number(m.Refer).value_or(0);
    // A module from the GSD keeps only its reference here; read_device takes its bytes from the
    // GSD.
    if (!network::is_manual_module(mod.reference))
        return mod;
    const std::string slot_text = "module " + std::to_string(slot + 1) + " of \"Mod_Sel\"";
    const std::string byte_text = "a \"Byte_Conf\" of " + slot_text;
    mod.name = m.Desc_Mod ? m.Desc_Mod->text : std::string();
    // Len_Conf_Mod sets the byte count, and values missing past the Byte_Conf list are 0. Example:
    // length 3 with two children gives the two values and then 0.
    const auto len = network::number(m.Len_Conf_Mod).value_or(0);
    if (len < 0 || len > network::kMaxConfBytes)
        r.fail(slot_text + " (typed in by hand) has \"Len_Conf_Mod\" " + std::to_string(len) +
                   ", outside " + range_text(0, network::kMaxConfBytes),
               m.Len_Conf_Mod ? m.Len_Conf_Mod->place : m.place, "out-of-range");
    // Too many Byte_Conf children fail even when Len_Conf_Mod uses fewer of them.
    if (m.Data_Conf_Mod &&
        m.Data_Conf_Mod->size() > static_cast<std::size_t>(network::kMaxConfBytes))
        r.fail(slot_text + " (typed in by hand) has more than " +
                   std::to_string(network::kMaxConfBytes) + " \"Byte_Conf\" bytes",
               m.place, "out-of-range");
    const auto values =
        read_values(m.Data_Conf_Mod, network::kMaxConfBytes, network::kMaxConfBytes);
    for (int i = 0; i < len; ++i) {
        const auto k = static_cast<std::size_t>(i);
        mod.config.push_back(r.byte_value(byte_text, values[k], place_of(m.Data_Conf_Mod, k)));
    }
    return mod;
}

struct StoredModulePrm {
    std::int32_t length = 0;
    std::vector<std::int32_t> data; // the first `length` values
};

// Mod_Sel_Prm: one entry per module. A missing element or part (fewer entries than modules,
// an entry without Len_Data_Prm or Data_Prm) gives every module length 0.
std::vector<StoredModulePrm> read_stored_module_prms(const DeviceReader& r, std::size_t modules) {
    const auto zero = [modules] { return std::vector<StoredModulePrm>(modules); };
    const auto& sel_prm = r.slave().Mod_Sel_Prm;
    if (!sel_prm)
        return zero();
    const auto entries = sel_prm->size();
    // More entries than modules is an error. Fewer entries, or any entry lacking a part, silently
    // gives every module length 0, even for entries already checked.
    if (entries > modules)
        r.fail("\"Mod_Sel_Prm\" has " + std::to_string(entries) + " entries for " +
                   std::to_string(modules) + " modules of \"Mod_Sel\"",
               {}, "out-of-range");
    if (entries < modules)
        return zero();
    std::vector<StoredModulePrm> out;
    out.reserve(entries);
    for (std::size_t slot = 0; slot < entries; ++slot) {
        const network::ModulePrmElement& m = (*sel_prm)[slot];
        if (!m.Len_Data_Prm || !m.Data_Prm)
            return zero();
        StoredModulePrm p;
        p.length = network::number(m.Len_Data_Prm).value_or(0);
        // Messages only: built when a check fails.
        const auto slot_text = [slot] {
            return "module " + std::to_string(slot + 1) + " of \"Mod_Sel_Prm\"";
        };
        if (p.length < 0 || p.length > network::kMaxPrmBytes)
            r.fail(slot_text() + " has \"Len_Data_Prm\" " + std::to_string(p.length) +
                       ", outside " + range_text(0, network::kMaxPrmBytes),
                   m.Len_Data_Prm->place, "out-of-range");
        if (m.Data_Prm->size() > static_cast<std::size_t>(network::kMaxPrmBytes))
            r.fail(slot_text() + " has more than " + std::to_string(network::kMaxPrmBytes) +
                       " \"Data\" bytes",
                   m.place, "out-of-range");
        // data holds exactly length values, with 0 past the list's end. Each value is checked as a
        // byte only to report an error; the stored value stays int32.
        p.data = read_values(m.Data_Prm, static_cast<std::size_t>(p.length), network::kMaxPrmBytes);
        for (std::int32_t i = 0; i < p.length; ++i) {
            const auto k = static_cast<std::size_t>(i);
            r.byte_value([&] { return "a \"Data\" of " + slot_text(); }, p.data[k],
                         place_of(m.Data_Prm, k));
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Rejects a name containing either path separator or equal to . or .., because Name_GSD is joined
// onto the GSD folder path.
bool unsafe_file_name(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name == "." || name == "..";
}

std::uint8_t watchdog_factor(const network::ProfiOptFile& file, const OptValue& value,
                             const char* name, std::int32_t fallback) {
    // When network::number gives no value, the fallback is used. A value outside 0..255 throws
    // Failure at the element's place.
    auto v = network::number(value);
    if (!v)
        return static_cast<std::uint8_t>(fallback);
    if (*v < 0 || *v > 255)
        throw Failure{file.error(value->place, "out-of-range",
                                 std::string("element \"") + name + "\" is " + std::to_string(*v) +
                                     ", which does not fit the byte of the parameter telegram "
                                     "(0..255)")};
    return static_cast<std::uint8_t>(*v);
}

void read_watchdog(const std::optional<network::ProfiOptFile>& file, NetworkPlan& plan) {
    // Without Profi_Opt.xml the plan keeps its own watchdog values.
    if (!file)
        return;
    plan.watchdog1 = watchdog_factor(*file, file->WD_Fact1, "WD_Fact1", kDefaultWatchdog1);
    plan.watchdog2 = watchdog_factor(*file, file->WD_Fact2, "WD_Fact2", kDefaultWatchdog2);
}

void read_device(const network::NetProfiFile& file, const network::SlaveElement& s,
                 const fs::path& gsd_dir, GsdCache& cache, NetworkPlan& plan,
                 std::array<int, kStationCount>& owner) {
    DeviceReader r(s, file);
    // ID is required and must index the station table, 0..kStationCount-1.
    const auto address = r.check_range(s.ID, "ID", r.need_int(s.ID, "ID"), 0, kStationCount - 1);
    r.set_address(address);
    const auto a = static_cast<std::size_t>(address);
    // owner holds the Device position that took each address, with 0 meaning unused. A second
    // device at a used address fails and names the first one.
    if (owner[a] != 0)
        r.fail("address " + std::to_string(address) + " is already used by Device " +
                   std::to_string(owner[a]),
               s.ID->place, "duplicate-address");
    owner[a] = s.position;

    Station_Entry entry;
    SIIP rec;

    const auto reset_profi =
        r.check_range(s.Reset_Data_PROFI, "Reset_Data_PROFI",
                      r.opt_int(s.Reset_Data_PROFI, "Reset_Data_PROFI", 0), 0, 1);
    // Bit 0 of Station_Flags is Reset_Data_PROFI; bit 1 is set when Send_in_Broadcast is one.
    entry.Station_Flags = static_cast<std::uint8_t>(reset_profi);
    if (network::is_one(s.Send_in_Broadcast))
        entry.Station_Flags |= 0x02;

    const auto reset_modbus =
        r.check_range(s.Reset_Data_Modbus, "Reset_Data_Modbus",
                      r.opt_int(s.Reset_Data_Modbus, "Reset_Data_Modbus", 0), 0, 1);
    // The time-out is stored only when the Modbus reset is on; otherwise the entry keeps its
    // default. The default is 1000 ms, and a value of 70000 is stored as 65535 with a warning.
    if (reset_modbus == 1) {
        const auto timeout = r.opt_int(s.TO_Modbus, "TO_Modbus", 1000);
        if (timeout < 0)
            r.fail("element \"TO_Modbus\" is " + std::to_string(timeout) +
                       ", a time-out cannot be negative",
                   s.TO_Modbus->place, "out-of-range");
        if (timeout > 0xFFFF) {
            entry.Reset_Timeout = 0xFFFF;
            plan.warnings.push_back(r.where() + ": \"TO_Modbus\" " + std::to_string(timeout) +
                                    " ms does not fit the station table's 16-bit time-out; "
                                    "65535 ms is used");
        } else {
            entry.Reset_Timeout = static_cast<std::uint16_t>(timeout);
        }
    }

    const auto ena_sync = r.check_range(s.Enable_Sync, "Enable_Sync",
                                        r.opt_int(s.Enable_Sync, "Enable_Sync", 0), 0, 1);
    const auto ena_freeze = r.check_range(s.Enable_Freeze, "Enable_Freeze",
                                          r.opt_int(s.Enable_Freeze, "Enable_Freeze", 0), 0, 1);
    const bool manual_prm = network::is_one(s.Use_Usr_PRM_Manually);
    const auto manual_len =
        r.check_range(s.Len_Usr_PRM_Manually, "Len_Usr_PRM_Manually",
                      r.opt_int(s.Len_Usr_PRM_Manually, "Len_Usr_PRM_Manually", 0), 0,
                      network::kMaxManualPrmBytes);
    // The manual values are read here but used only when a GSD file is found and
    // Use_Usr_PRM_Manually is one.
    const auto manual_values =
        read_values(s.Data_Usr_PRM_Manually, network::kMaxPrmBytes, network::kMaxManualPrmBytes);

    // Only the exact text 1 selects kKindSlaveFromDevice; any other text gives kKindSlave.
    entry.Station_Kind = r.need(s.Mod_Conf_readed_from_Dev, "Mod_Conf_readed_from_Dev").text == "1"
                             ? kKindSlaveFromDevice
                             : kKindSlave;
    const auto ident =
        r.check_range(s.Index_N, "Index_N", r.need_int(s.Index_N, "Index_N"), 0, 0xFFFF);
    rec.IdentNum = static_cast<std::uint16_t>(ident);
    r.need_int(s.Prm_Data_Len, "Prm_Data_Len"); // required, does not change the image

    // The header is reserved first as zeros and the device bytes follow it. The header is filled
    // in only when a GSD is found.
    rec.Prm_Data.assign(kPrmHeaderSize, 0);
    read_device_prm(r, rec.Prm_Data);
    SlaveSummary summary;

    const auto num_out =
        r.check_range(s.Num_Out, "Num_Out", r.need_int(s.Num_Out, "Num_Out"), 0, kMaxBlockBytes);
    // Num_Out, limited to kMaxBlockBytes, becomes the record's output byte count.
    rec.Num_Data_Inp = static_cast<std::uint8_t>(num_out);

    const std::string gsd_name = r.need(s.Name_GSD, "Name_GSD").text;
    const auto min_interval =
        r.check_range(s.Min_Slave_Intervall, "Min_Slave_Intervall",
                      r.need_int(s.Min_Slave_Intervall, "Min_Slave_Intervall"), 0, 0xFFFF);
    entry.Min_Slave_Intervall = static_cast<std::uint16_t>(min_interval);

    if (unsafe_file_name(gsd_name))
        r.fail("\"Name_GSD\" " + network::quoted(gsd_name) +
                   " is not a plain file name of the GSD_File folder",
               s.Name_GSD->place, "bad-file-name");
    const gsd::TGSD_File* gsd = nullptr;
    // An empty Name_GSD skips the lookup, and the cache returns null for a name it cannot find.
    // Both lead to the warning branch rather than a failure.
    if (!gsd_name.empty()) {
        auto found = cache.get(gsd_dir, gsd_name, &summary.gsd_file);
        if (!found)
            r.fail(found.error().message, s.Name_GSD->place, "gsd-file");
        gsd = *found;
    }

    if (gsd) {
        summary.manual_prm = manual_prm;
        if (manual_prm) {
            // Manual parameters replace all device bytes: the record is cut back to its header,
            // and manual_len values are appended, 0 past the listed ones.
            rec.Prm_Data.resize(kPrmHeaderSize);
            for (std::int32_t i = 0; i < manual_len; ++i) {
                const auto k = static_cast<std::size_t>(i);
                rec.Prm_Data.push_back(r.byte_value("a \"Byte_PRM\" of \"Data_Usr_PRM_Manually\"",
                                                    manual_values[k],
                                                    place_of(s.Data_Usr_PRM_Manually, k)));
            }
        }
        summary.device_prm_bytes = rec.Prm_Data.size() - kPrmHeaderSize;
        // The lock/watchdog bit is always set. The sync and freeze bits are set only when the GSD
        // supports the mode and the slave enables it.
        std::uint8_t status = kStatusLockWd;
        if (gsd->Sync_Mode_supp && ena_sync == 1)
            status |= kStatusSync;
        if (gsd->Freeze_Mode_supp && ena_freeze == 1)
            status |= kStatusFreeze;
        rec.Prm_Data[0] = status;
        rec.Prm_Data[1] = plan.watchdog1;
        rec.Prm_Data[2] = plan.watchdog2;
        rec.Prm_Data[3] = kMinTsdr;
        // The ident number is stored big-endian: 0x1234 gives bytes 0x12 then 0x34.
        rec.Prm_Data[4] = static_cast<std::uint8_t>(ident >> 8);
        rec.Prm_Data[5] = static_cast<std::uint8_t>(ident & 0xFF);
        rec.Prm_Data[6] = 0;

        // Mod_Sel is required only when a GSD file was found.
        if (!s.Mod_Sel)
            r.fail("element \"Mod_Sel\" is missing", {}, "missing-element");
        std::vector<StoredModule> modules;
        for (const network::ModuleElement& m : *s.Mod_Sel)
            modules.push_back(read_stored_module(r, m, modules.size()));
        const auto prms = read_stored_module_prms(r, modules.size());
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const StoredModule& sm = modules[i];
            if (network::is_manual_module(sm.reference)) {
                rec.ConfMod.insert(rec.ConfMod.end(), sm.config.begin(), sm.config.end());
                summary.modules.push_back({sm.reference, true, sm.name, sm.config.size(), 0});
                continue; // a hand-typed module has no parameter bytes
            }
            // A negative index means this GSD does not define the reference.
            const int index = gsd->Get_Index_from_RefNum(sm.reference);
            if (index < 0)
                r.fail("module " + std::to_string(i + 1) + " of \"Mod_Sel\" has reference " +
                           std::to_string(sm.reference) + ", which GSD file " +
                           network::quoted(gsd_name) + " does not define (it has " +
                           std::to_string(gsd->Modules_List.size()) + " modules)",
                       (*s.Mod_Sel)[i].place, "unknown-module");
            const gsd::TModule& mod = gsd->Modules_List[static_cast<std::size_t>(index)];
            // The configuration length is clamped to 0..kConfigSize, so a bad GSD length cannot
            // read past the Config array.
            const auto len_config = std::clamp<std::int32_t>(mod.Len_Config, 0, gsd::kConfigSize);
            rec.ConfMod.insert(rec.ConfMod.end(), mod.Config.begin(),
                               mod.Config.begin() + len_config);
            summary.modules.push_back(
                {sm.reference, false, mod.Mod_Name, static_cast<std::size_t>(len_config), 0});
            // With manual device parameters, module parameter bytes are left out entirely.
            if (manual_prm)
                continue;
            // The stored bytes replace the leading bytes of the GSD's module parameters; the
            // length is the GSD's.
            gsd::PrmArray bytes = mod.Ext_User_Prm_Data_Modify;
            // Example: with a GSD length of 4 and a stored length of 2, bytes 0-1 come from the
            // file and bytes 2-3 from the GSD. Stored bytes past the GSD length are dropped by
            // len_prm.
            for (std::int32_t k = 0; k < prms[i].length; ++k)
                bytes[static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(prms[i].data[static_cast<std::size_t>(k)]);
            const auto len_prm =
                std::clamp<std::int32_t>(mod.Ext_Module_Prm_Data_Len, 0, gsd::kPrmArraySize);
            rec.Prm_Data.insert(rec.Prm_Data.end(), bytes.begin(), bytes.begin() + len_prm);
            summary.modules.back().prm_bytes = static_cast<std::size_t>(len_prm);
        }
    } else {
        // Without a GSD, the header stays zero-filled and modules and manual parameters are not
        // read, so the configuration block is empty.
        summary.device_prm_bytes = rec.Prm_Data.size() - kPrmHeaderSize;
        plan.warnings.push_back(r.where() + ": GSD copy " + network::quoted(gsd_name) +
                                " not found in GSD_File; its parameter block has no header and "
                                "its configuration block is empty");
    }

    // layout_image writes each block's length as a single byte; a block over kMaxBlockBytes fails
    // the whole plan.
    if (rec.Prm_Data.size() > kMaxBlockBytes)
        r.fail("its parameter block has " + std::to_string(rec.Prm_Data.size()) +
                   " bytes; a block holds at most " + std::to_string(kMaxBlockBytes),
               {}, "block-too-long");
    if (rec.ConfMod.size() > kMaxBlockBytes)
        r.fail("its configuration block has " + std::to_string(rec.ConfMod.size()) +
                   " bytes; a block holds at most " + std::to_string(kMaxBlockBytes),
               {}, "block-too-long");

    summary.position = s.position;
    summary.address = address;
    summary.model = s.Model_N ? s.Model_N->text : std::string();
    summary.gsd_name = gsd_name;
    summary.gsd_found = gsd != nullptr;
    summary.kind = entry.Station_Kind;
    summary.prm_bytes = rec.Prm_Data.size();
    summary.cfg_bytes = rec.ConfMod.size();
    summary.out_bytes = rec.Num_Data_Inp;
    plan.slaves.push_back(std::move(summary));
    // The entry and record are stored only after every check has passed.
    plan.entries[a] = entry;
    plan.records[a] = std::move(rec);
}

// Little-endian: the low byte goes first.
void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool is_slave(const Station_Entry& e) {
    // Entries of any other kind, empty or master, get no blocks in the image.
    return e.Station_Kind == kKindSlave || e.Station_Kind == kKindSlaveFromDevice;
}

std::string lower_ascii(std::string s) {
    // The unsigned char cast keeps tolower defined for bytes above 127. Only ASCII letters are
    // folded.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::size_t NetworkPlan::image_size() const {
    // This must match layout_image byte for byte: the station table, then for each slave one
    // length byte per block plus the block contents. Example: prm 10, cfg 2 and out 4 add 19
    // bytes.
    std::size_t size = kStationTableSize;
    for (std::size_t n = 0; n < kStationCount; ++n)
        if (is_slave(entries[n]))
            size += 3 + records[n].Prm_Data.size() + records[n].ConfMod.size() +
                    records[n].Num_Data_Inp;
    return size;
}

GsdCache::Resolved GsdCache::resolve(const fs::path& gsd_dir, const std::string& name) {
    auto unusable = [&](std::string why) {
        return Finding::error({}, "gsd-file", "GSD file " + network::quoted(name) + ": " + why);
    };
    std::error_code ec;
    // The exact name is tried first, without listing the folder.
    const fs::path exact = gsd_dir / fs::path(name);
    if (fs::is_regular_file(exact, ec))
        return std::optional<fs::path>(exact);
    if (fs::is_directory(exact, ec))
        return unusable(path_utf8(exact) + " is a directory, not a file");
    // Each folder is listed once and the listing is kept; an iteration error ends the listing
    // early with what was read so far. Directories are kept so that a directory matching by case
    // is reported rather than skipped.
    auto it = listings_.find(gsd_dir.native());
    if (it == listings_.end()) {
        std::vector<fs::path> files;
        for (auto d = fs::directory_iterator(gsd_dir, ec); !ec && d != fs::directory_iterator();
             d.increment(ec))
            if (d->is_regular_file(ec) || d->is_directory(ec))
                files.push_back(d->path());
        it = listings_.emplace(gsd_dir.native(), std::move(files)).first;
    }
    const auto wanted = lower_ascii(name);
    std::vector<fs::path> matches;
    for (const auto& f : it->second)
        if (lower_ascii(path_utf8(f.filename())) == wanted)
            matches.push_back(f);
    // Two entries whose names differ only in case are ambiguous, and the name is rejected.
    if (matches.size() > 1)
        return unusable("the GSD_File folder holds " + std::to_string(matches.size()) +
                        " files whose names differ from it only in letter case; keep one");
    // A name that is not found is not an error: the result is an empty optional, and get returns
    // null.
    if (matches.empty())
        return std::optional<fs::path>();
    if (fs::is_directory(matches.front(), ec))
        return unusable(path_utf8(matches.front()) + " is a directory, not a file");
    return std::optional<fs::path>(matches.front());
}

Result<const gsd::TGSD_File*> GsdCache::get(const fs::path& gsd_dir, const std::string& name,
                                            std::string* found_name) {
    // Resolutions, errors included, are memoized per folder and name, so a bad name fails the same
    // way for every slave that uses it.
    auto key = std::make_pair(gsd_dir.native(), name);
    auto known = resolved_.find(key);
    if (known == resolved_.end())
        known = resolved_.emplace(std::move(key), resolve(gsd_dir, name)).first;
    if (!known->second)
        return known->second.error();
    const auto& path = known->second.value();
    if (!path)
        return static_cast<const gsd::TGSD_File*>(nullptr);
    // found_name receives the file's actual name, which may differ in case from the requested one.
    if (found_name)
        *found_name = path_utf8(path->filename());
    // Decoded files are keyed by resolved path, so different names that reach one file share one
    // decode. The returned pointer stays valid as long as the cache exists.
    auto it = decoded_.find(path->native());
    if (it != decoded_.end())
        return static_cast<const gsd::TGSD_File*>(it->second.get());
    // A read failure is not stored, so a later call reads the file again.
    auto bytes = read_file(*path, gsd::kMaxGsdFileSize);
    if (!bytes)
        return Finding::error({}, "gsd-file",
                              "GSD file cannot be used: " + finding_text(bytes.error()));
    auto file = std::make_unique<gsd::TGSD_File>();
    file->NameFile_GSD = path_utf8(*path);
    file->Decode_Content(*bytes);
    return static_cast<const gsd::TGSD_File*>(
        decoded_.emplace(path->native(), std::move(file)).first->second.get());
}

Result<NetworkPlan> read_network_plan(const std::optional<network::NetProfiFile>& net_profi,
                                      const std::optional<network::ProfiOptFile>& profi_opt,
                                      const fs::path& gsd_dir, GsdCache& cache) {
    NetworkPlan plan;
    try {
        // The watchdogs come first because read_device copies them into each parameter header.
        read_watchdog(profi_opt, plan);
        if (net_profi) {
            // A zero-filled owner array means every address starts unused.
            std::array<int, kStationCount> owner{};
            for (const network::SlaveElement& s : net_profi->slaves)
                read_device(*net_profi, s, gsd_dir, cache, plan, owner);
        }
    } catch (const Failure& f) {
        return f.finding;
    }
    // Addresses are unique after the duplicate check, so the slaves end up in address order.
    std::sort(plan.slaves.begin(), plan.slaves.end(),
              [](const SlaveSummary& a, const SlaveSummary& b) { return a.address < b.address; });
    return plan;
}

std::array<Station_Entry, kStationCount>
assign_addresses(const NetworkPlan& plan, std::uint8_t master_address, std::uint32_t image_base) {
    // The function works on a copy so one plan can be laid out for two masters. A master address
    // outside the table, such as 255, or one held by a slave, adds no master entry.
    auto entries = plan.entries;
    if (master_address < kStationCount && !is_slave(entries[master_address]))
        entries[master_address].Station_Kind = kKindMaster;
    // image_base is the address given to the first block after the table, and each block address
    // points at its length byte. Example: base 0x69200, prm 10, cfg 2 gives Add_Prm_Block 0x69200,
    // Add_Cfg_Block 0x6920B and Add_Out_Block 0x6920E.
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
    // The buffer grows only when needed. The range is zeroed so padding and output areas are zero
    // even in a reused buffer.
    if (out.size() < end)
        out.resize(end);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(start),
              out.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0});
    std::uint8_t* p = out.data() + start;
    // Every station gets an entry, empty or not, and bytes 4-5 stay zero. The table spans
    // kStationCount entries of kStationEntrySize, which image_size counts as kStationTableSize, so
    // the two must agree.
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
    // The same address order as assign_addresses, so each block lands at the address its entry
    // names.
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
    // Returns the offset just past the image in out.
    return end;
}

} // namespace cartavo::image
