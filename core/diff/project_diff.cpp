/*
 * Compares two project folders and reports their differences as an ordered list of changes, then
 * renders that list as text lines or an HTML page. compare_projects reads both folders (finishing
 * interrupted writes, then the communication settings and the network) and appends changes in a
 * fixed order: settings, master fields, slaves by ascending address, bank files. Slaves are
 * matched by address, their modules aligned by the longest common run of keys, and parameters
 * decoded through each side's own GSD copy, else compared as bytes. The renderers group
 * consecutive changes of one part and address, so that order keeps each group together.
 */
#include "core/diff/project_diff.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/comm/pargen.h"
#include "core/gsd/gsd_file.h"
#include "core/image/bank_files.h"
#include "core/image/network_image.h"
#include "core/network/network_model.h"
#include "core/report/report_render.h"

namespace cartavo::diff {
namespace {

using network::Device;

// --- values as shown ----------------------------------------------------------------------------

std::string quote(std::string_view text) {
    // Texts already enclosed in double quotes are returned unchanged so quotes are never doubled;
    // anything shorter than two characters is always wrapped.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return std::string(text);
    return "\"" + std::string(text) + "\"";
}

std::string flag_text(bool on, const text::TextTable& texts) {
    return texts[on ? 3420 : 3421];
}

std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Bytes are joined with one blank between them and none at the ends; an empty vector gives an
    // empty text.
    for (std::uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += hex_byte(b);
    }
    return out;
}

std::string hex_number(long value, int digits) {
    char buf[32];
    // Zero-padded to the given number of uppercase hex digits after 0x: hex_number(30, 4) gives
    // "0x001E".
    std::snprintf(buf, sizeof buf, "0x%0*lX", digits, value);
    return buf;
}

// Two texts of a file mean the same value: equal numbers ("0x1E" and "30", blanks around a
// number) or, when not both numbers, equal texts.
bool same_value(const std::string& a, const std::string& b) {
    const auto na = parse_file_int(a);
    const auto nb = parse_file_int(b);
    // Numbers are compared only when both texts parse; "30" against "abc" falls back to comparing
    // the texts and so differs.
    if (na && nb)
        return *na == *nb;
    return a == b;
}

Where make_where(Part part, Item item, std::string field) {
    Where w;
    w.part = part;
    w.item = item;
    w.field = std::move(field);
    return w;
}

// --- one project as read --------------------------------------------------------------------

struct ProjectRead {
    fs::path dir;
    bool has_pargen = false;
    comm::PargenSettings pargen;
    network::Network net;
    image::GsdCache gsd;

    // The slave's decoded GSD copy; nullptr when it is missing or cannot be read (the
    // comparison then falls back to the stored bytes).
    const gsd::TGSD_File* gsd_of(const Device& d) {
        // Each side looks in its own project's GSD folder, so the two projects may decode the same
        // file name differently; the cache may be filled here, which is why this lookup is not
        // const.
        const auto found = gsd.get(network::gsd_file_dir(dir), d.Nome_GDS);
        return found ? *found : nullptr;
    }
};

Status read_project(const fs::path& dir, ProjectRead& out) {
    out.dir = dir;
    const std::string shown = path_utf8(dir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return Finding::error(shown, "project.missing", "no such project folder");
    // An interrupted save is finished or undone first, so the network files are one set.
    if (auto recovered = recover_writes(dir); !recovered)
        return Finding::error(shown, "project.recover", finding_text(recovered.error()));
    // Only Failed stops the comparison; any other status that is not Loaded leaves has_pargen
    // false but keeps the settings the load returned, so the fields are compared all the same.
    const comm::PargenLoad p = comm::load_pargen(dir / "pargen.xml", comm::PargenSettings{});
    if (p.status == comm::PargenStatus::Failed)
        return Finding::error(path_utf8(dir / "pargen.xml"), "pargen.read",
                              format_finding(*p.error));
    out.has_pargen = p.status == comm::PargenStatus::Loaded;
    out.pargen = p.settings;
    if (auto loaded = network::Carica_XML(dir, out.net); !loaded)
        return Finding::error(shown, "network.read", format_finding(loaded.error()));
    return {};
}

// --- communication settings and master options ------------------------------------------------

using S = comm::PargenSettings;
// One row of the settings table: a text member, a flag member, or neither with baud set;
// compare_settings tries text, then flag, and otherwise takes the bit rate.
struct SettingField {
    const char* name;
    std::string S::*text = nullptr;
    bool S::*flag = nullptr;
    bool baud = false;
};
// The table's order is the order in which settings changes are reported.
const SettingField kSettingFields[] = {
    {"Profi_ID", &S::Profi_ID},
    {"Profi_Baud", nullptr, nullptr, true},
    {"Profi_Sync", nullptr, &S::Profi_Sync},
    {"Profi_Freeze", nullptr, &S::Profi_Freeze},
    {"Eth_IP1", &S::Eth_IP1},
    {"Eth_IP2", &S::Eth_IP2},
    {"Eth_IP3", &S::Eth_IP3},
    {"Eth_IP4", &S::Eth_IP4},
    {"Eth_SM1", &S::Eth_SM1},
    {"Eth_SM2", &S::Eth_SM2},
    {"Eth_SM3", &S::Eth_SM3},
    {"Eth_SM4", &S::Eth_SM4},
    {"Eth_EN_GAT", nullptr, &S::Eth_EN_GAT},
    {"Eth_GAT1", &S::Eth_GAT1},
    {"Eth_GAT2", &S::Eth_GAT2},
    {"Eth_GAT3", &S::Eth_GAT3},
    {"Eth_GAT4", &S::Eth_GAT4},
    {"Eth_PORT", &S::Eth_PORT},
    {"Profinet_Name_Of_Station", &S::Profinet_Name_Of_Station},
    {"PROFINET_ENABLE_DIAGNOSTIC", nullptr, &S::PROFINET_ENABLE_DIAGNOSTIC},
    {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", nullptr, &S::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC},
};

// The bit rate by its list entry; stored indexes that compile to the same rate are the same.
std::string baud_text(std::int32_t index) {
    return std::string(comm::baud_entry_text(index));
}

Change changed(Where where, std::string old_value, std::string new_value) {
    return Change{Kind::changed, std::move(where), std::move(old_value), std::move(new_value)};
}

void compare_settings(const ProjectRead& a, const ProjectRead& b, const text::TextTable& texts,
                      std::vector<Change>& out) {
    // Presence of pargen.xml is its own added or removed change; the fields below are still
    // compared, the missing side contributing the settings its load returned.
    if (a.has_pargen != b.has_pargen)
        out.push_back({a.has_pargen ? Kind::removed : Kind::added,
                       make_where(Part::settings, Item::none, "pargen.xml"),
                       a.has_pargen ? "pargen.xml" : "", b.has_pargen ? "pargen.xml" : ""});
    for (const auto& f : kSettingFields) {
        std::string va, vb;
        bool same = false;
        if (f.text) {
            va = a.pargen.*f.text;
            vb = b.pargen.*f.text;
            // Text fields go through same_value, so equal numbers written differently are not a
            // change; the values shown stay the raw texts.
            same = same_value(va, vb);
        } else if (f.flag) {
            // Flags compare as booleans and are shown as the on and off texts.
            same = a.pargen.*f.flag == b.pargen.*f.flag;
            va = flag_text(a.pargen.*f.flag, texts);
            vb = flag_text(b.pargen.*f.flag, texts);
        } else {
            va = baud_text(a.pargen.Profi_Baud);
            vb = baud_text(b.pargen.Profi_Baud);
            // The bit rate compares by its list text rather than by its stored index.
            same = va == vb;
        }
        if (!same)
            out.push_back(changed(make_where(Part::settings, Item::none, f.name), va, vb));
    }
}

void compare_master(const ProjectRead& a, const ProjectRead& b, std::vector<Change>& out) {
    const std::pair<const char*, std::string network::Network::*> fields[] = {
        {"WD_Fact1", &network::Network::WD_Fact1}, {"WD_Fact2", &network::Network::WD_Fact2}};
    // Both fields are texts compared through same_value, like the text settings.
    for (const auto& [name, member] : fields)
        if (!same_value(a.net.*member, b.net.*member))
            out.push_back(
                changed(make_where(Part::master, Item::none, name), a.net.*member, b.net.*member));
}

// --- one slave ------------------------------------------------------------------------------

Where slave_where(int address, Item item, std::string field = {}) {
    // Slave changes carry the slave's address, which group_changes uses to start a new group.
    Where w = make_where(Part::slave, item, std::move(field));
    w.address = address;
    return w;
}

std::string slave_text(const Device& d) {
    return quote(d.Model_N) + " (" + d.Nome_GDS + ")";
}

// A parameter as read through its definition: name, value and the value's text.
struct ParamValue {
    std::string name;
    std::int64_t value = 0;
    std::string shown;
};

// The named parameters of a parameter byte array, in the order of the GSD's references.
std::vector<ParamValue> read_params(const gsd::TGSD_File& g,
                                    const std::vector<gsd::TExt_User_Prm_Data_Ref>& refs,
                                    const gsd::PrmArray& bytes, const text::TextTable& texts) {
    std::vector<ParamValue> out;
    for (const auto& ref : refs) {
        // References without a definition in this GSD are skipped, so each side's list holds only
        // what its own file explains.
        const gsd::TExtUserPrmData* def = g.Get_ExtUserPrmData(ref.Ref_Prm_Data);
        if (!def)
            continue;
        ParamValue p;
        p.name = def->Ext_User_Prm_Data_Name;
        p.value = gsd::Read_Field(bytes, ref.Byte_Start, *def);
        p.shown = std::to_string(p.value);
        // A text reference of 0 leaves the plain number; otherwise a non-empty text for the value
        // turns the shown value into text 3424 with the text and the number.
        if (def->Prm_Text_Ref != 0)
            if (auto t = g.Get_PrmText(def->Prm_Text_Ref, static_cast<std::int32_t>(p.value));
                !t.empty())
                p.shown = texts.with_args(3424, {t, p.shown});
        out.push_back(std::move(p));
    }
    return out;
}

gsd::PrmArray to_array(const std::vector<std::uint8_t>& bytes) {
    gsd::PrmArray a{};
    // Longer inputs are cut to the array's size and shorter ones leave the rest zero, so bytes a
    // slave does not have read as 0.
    std::copy_n(bytes.begin(), std::min(bytes.size(), a.size()), a.begin());
    return a;
}

// One side's parameters: the bytes as stored, and the named values when its GSD explains them.
struct ParamSide {
    std::vector<std::uint8_t> bytes;
    std::optional<std::vector<ParamValue>> named;
};

// Compares the named parameters (by name, the n-th of a name with the n-th); when neither side
// has names for them, or the names show no difference while the bytes differ, the bytes.
void compare_params(const ParamSide& a, const ParamSide& b, const Where& named_where,
                    const Where& bytes_where, std::vector<Change>& out) {
    bool found = false;
    // Names are matched only when both sides have them; one side without a decoded GSD sends the
    // comparison straight to the bytes.
    if (a.named && b.named) {
        std::map<std::string, int> seen_b;
        std::vector<bool> used_a(a.named->size(), false);
        // take_a returns the nth parameter of a with the given name and marks it used; nth counts
        // how often that name has already appeared on b, so duplicate names pair up in order.
        auto take_a = [&](const std::string& name, int nth) -> const ParamValue* {
            int n = 0;
            for (std::size_t i = 0; i < a.named->size(); ++i)
                if ((*a.named)[i].name == name && n++ == nth) {
                    used_a[i] = true;
                    return &(*a.named)[i];
                }
            return nullptr;
        };
        for (const auto& pb : *b.named) {
            const ParamValue* pa = take_a(pb.name, seen_b[pb.name]++);
            // A pair counts as equal only if both the number and its shown text agree, so a
            // changed value text alone is reported.
            if (pa && pa->value == pb.value && pa->shown == pb.shown)
                continue;
            Where w = named_where;
            w.parameter = pb.name;
            // A name that b has and a lacks is reported with an empty old value, shown later as
            // the no-value text.
            out.push_back(changed(w, pa ? pa->shown : "", pb.shown));
            found = true;
        }
        // Parameters of a never paired with one of b were dropped in the new project and get an
        // empty new value.
        for (std::size_t i = 0; i < a.named->size(); ++i)
            if (!used_a[i]) {
                Where w = named_where;
                w.parameter = (*a.named)[i].name;
                out.push_back(changed(w, (*a.named)[i].shown, ""));
                found = true;
            }
    }
    // The bytes are reported only when no named change was found, so a difference in bytes that no
    // definition covers still shows up, yet a difference already named is not repeated as bytes.
    if (!found && a.bytes != b.bytes)
        out.push_back(changed(bytes_where, hex_bytes(a.bytes), hex_bytes(b.bytes)));
}

std::vector<std::uint8_t> low_bytes(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> out;
    out.reserve(values.size());
    for (auto v : values)
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return out;
}

// One selected module as compared: its key (catalogue modules by reference, hand-typed ones by
// name and configuration bytes), its name as shown and its parameters.
struct ModuleView {
    // The prefixes "hand" and "ref" keep a hand-typed module from ever sharing a key with a
    // catalogue reference; the newlines separate the parts.
    std::string key;
    std::string name; // empty for a catalogue module its GSD file does not have
    std::int32_t reference = 0;
    int slot = 0;
    ParamSide params;
};

std::vector<ModuleView> module_views(const Device& d, const gsd::TGSD_File* g,
                                     const text::TextTable& texts) {
    std::vector<ModuleView> out;
    for (std::size_t i = 0; i < d.Mod_Sel.size(); ++i) {
        const network::TModulo& m = d.Mod_Sel[i];
        ModuleView v;
        // Slots are numbered from 1 in selection order.
        v.slot = static_cast<int>(i) + 1;
        v.reference = m.Riferimanto;
        const gsd::TModule* cat = nullptr;
        if (network::is_manual_module(m.Riferimanto)) {
            // The stored length is clamped to 0..21 before the configuration bytes are sliced; a
            // negative length gives no bytes.
            const auto len = static_cast<std::size_t>(std::clamp(m.Len_Conf_Mod, 0, 21));
            const std::vector<std::uint8_t> conf(m.Data_Conf_Mod.begin(),
                                                 m.Data_Conf_Mod.begin() +
                                                     static_cast<std::ptrdiff_t>(len));
            v.key = "hand\n" + m.Desc_Mod + "\n" + hex_bytes(conf);
            v.name = m.Desc_Mod;
        } else {
            v.key = "ref\n" + std::to_string(m.Riferimanto);
            // Without a GSD, or with a reference the file lacks, the name stays empty and no named
            // parameters are read, so the module's parameters compare as bytes.
            const int index = g ? g->Get_Index_from_RefNum(m.Riferimanto) : -1;
            if (index >= 0) {
                cat = &g->Modules_List[static_cast<std::size_t>(index)];
                v.name = cat->Mod_Name;
            }
        }
        // A module without a parameter entry at the same index keeps empty parameter bytes; the
        // stored length is clamped to 0..245.
        if (i < d.Prm_Data_Module.size()) {
            const auto& p = d.Prm_Data_Module[i];
            const auto len = static_cast<std::size_t>(std::clamp(p.Len_User_Prm_Data, 0, 245));
            v.params.bytes.assign(p.User_Prm_Data.begin(),
                                  p.User_Prm_Data.begin() + static_cast<std::ptrdiff_t>(len));
        }
        if (cat)
            v.params.named =
                read_params(*g, cat->List_TExt_User_Prm_Data_Ref, to_array(v.params.bytes), texts);
        out.push_back(std::move(v));
    }
    return out;
}

// Modules of one slave. The longest run of modules that kept their order is matched first, so
// inserting one module reads as one module added rather than every later one moved; modules of
// both sides outside that run with the same key are "moved", the rest removed or added.
void compare_modules(int address, const std::vector<ModuleView>& a,
                     const std::vector<ModuleView>& b, std::vector<Change>& out) {
    const std::size_t n = a.size(), m = b.size();
    // lcs[i][j] holds the length of the longest common key sequence of a[i..] and b[j..], filled
    // from the ends backwards; the extra row and column stay 0.
    std::vector<std::vector<std::uint16_t>> lcs(n + 1, std::vector<std::uint16_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[i].key == b[j].key ? static_cast<std::uint16_t>(lcs[i + 1][j + 1] + 1)
                                             : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<int> match_a(n, -1), match_b(m, -1);
    // Walks the table forwards to pick one longest run, advancing a first on a tie. For a = [A, B]
    // and b = [B, A] both choices give 1, a is advanced, and only B is matched (a slot 2 with b
    // slot 1).
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i].key == b[j].key) {
            match_a[i] = static_cast<int>(j);
            match_b[j] = static_cast<int>(i);
            ++i;
            ++j;
        } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    std::vector<bool> moved_b(m, false);
    // Each unmatched module of b is paired with the first unmatched module of a with the same key
    // and marked moved; in the example, A in b slot 2 pairs with a slot 1, a move from slot 1 to
    // 2.
    for (std::size_t j = 0; j < m; ++j) {
        if (match_b[j] >= 0)
            continue;
        for (std::size_t i = 0; i < n; ++i)
            if (match_a[i] < 0 && a[i].key == b[j].key) {
                match_a[i] = static_cast<int>(j);
                match_b[j] = static_cast<int>(i);
                moved_b[j] = true;
                break;
            }
    }

    std::vector<Change> found;
    // Removals carry the old side's slot and are added before any entry of b, so the stable sort
    // keeps a removal ahead of what b has in the same slot.
    for (std::size_t i = 0; i < n; ++i)
        if (match_a[i] < 0) {
            Where w = slave_where(address, Item::module);
            w.slot = a[i].slot;
            w.module = a[i].name;
            w.reference = a[i].reference;
            found.push_back({Kind::removed, w, a[i].name, ""});
        }
    for (std::size_t j = 0; j < m; ++j) {
        Where w = slave_where(address, Item::module);
        w.slot = b[j].slot;
        w.module = b[j].name;
        w.reference = b[j].reference;
        if (match_b[j] < 0) {
            found.push_back({Kind::added, w, "", b[j].name});
            continue;
        }
        // Matched and moved modules alike have their parameters compared, against the module of a
        // they were paired with.
        const ModuleView& va = a[static_cast<std::size_t>(match_b[j])];
        if (moved_b[j])
            found.push_back({Kind::moved, w, std::to_string(va.slot), std::to_string(b[j].slot)});
        Where named = w;
        named.item = Item::module_parameter;
        Where bytes = w;
        bytes.item = Item::module_parameter_bytes;
        compare_params(va.params, b[j].params, named, bytes, found);
    }
    // Sorting by slot interleaves removals, additions, moves and parameter changes in slot order
    // while keeping each slot's entries in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Change& x, const Change& y) { return x.where.slot < y.where.slot; });
    out.insert(out.end(), found.begin(), found.end());
}

void compare_slave(ProjectRead& pa, const Device& a, ProjectRead& pb, const Device& b,
                   const text::TextTable& texts, std::vector<Change>& out) {
    // The slaves were matched by address, so b's address is also a's.
    const int address = b.ID;
    auto field = [&](const char* name, const std::string& va, const std::string& vb) {
        if (va != vb)
            out.push_back(changed(slave_where(address, Item::field, name), va, vb));
    };
    auto flag = [&](const char* name, bool va, bool vb) {
        field(name, flag_text(va, texts), flag_text(vb, texts));
    };
    field("Name_GSD", a.Nome_GDS, b.Nome_GDS);
    field("Model_N", a.Model_N, b.Model_N);
    field("Vendor_N", a.Vendor_N, b.Vendor_N);
    // Compared as its four-digit hex text, which is also how it is shown.
    field("Index_N", hex_number(a.Index_N, 4), hex_number(b.Index_N, 4));
    // Numeric switches count only as zero or nonzero, so 1 and 2 are the same setting.
    flag("Enable_Sync", a.Ena_Sync != 0, b.Ena_Sync != 0);
    flag("Enable_Freeze", a.Ena_Freeze != 0, b.Ena_Freeze != 0);
    flag("Reset_Data_PROFI", a.Reset_Data_PROFI != 0, b.Reset_Data_PROFI != 0);
    flag("Reset_Data_Modbus", a.Reset_Data_Modbus != 0, b.Reset_Data_Modbus != 0);
    field("TO_Modbus", std::to_string(a.TO_Modbus), std::to_string(b.TO_Modbus));
    flag("Mod_Conf_readed_from_Dev", a.Mod_Conf_readed_from_Slave, b.Mod_Conf_readed_from_Slave);
    flag("Send_in_Broadcast", a.Send_in_Broadcast, b.Send_in_Broadcast);
    flag("Use_Usr_PRM_Manually", a.Use_Usr_PRM_Manually, b.Use_Usr_PRM_Manually);
    // The hand-entered bytes count only where they are used.
    if (a.Use_Usr_PRM_Manually || b.Use_Usr_PRM_Manually) {
        auto manual = [](const Device& d) {
            const auto len = static_cast<std::ptrdiff_t>(
                std::clamp(d.Len_Usr_PRM_Manually, 0, network::kMaxManualPrmBytes));
            return std::vector<std::uint8_t>(d.Data_Usr_PRM_Manually.begin(),
                                             d.Data_Usr_PRM_Manually.begin() + len);
        };
        field("Data_Usr_PRM_Manually", hex_bytes(manual(a)), hex_bytes(manual(b)));
    }

    const gsd::TGSD_File* ga = pa.gsd_of(a);
    const gsd::TGSD_File* gb = pb.gsd_of(b);
    // Modules are compared before the slave's own parameters, which fixes their order within the
    // slave's group.
    compare_modules(address, module_views(a, ga, texts), module_views(b, gb, texts), out);

    // The slave's own parameters come from the low bytes of Prm_Data_Modify and are named through
    // the slave-level references of each side's GSD.
    ParamSide sa{low_bytes(a.Prm_Data_Modify), std::nullopt};
    ParamSide sb{low_bytes(b.Prm_Data_Modify), std::nullopt};
    if (ga)
        sa.named = read_params(*ga, ga->List_TExt_User_Prm_Data_Ref, to_array(sa.bytes), texts);
    if (gb)
        sb.named = read_params(*gb, gb->List_TExt_User_Prm_Data_Ref, to_array(sb.bytes), texts);
    compare_params(sa, sb, slave_where(address, Item::parameter),
                   slave_where(address, Item::parameter_bytes), out);
}

void compare_slaves(ProjectRead& a, ProjectRead& b, const text::TextTable& texts,
                    ProjectDiff& diff) {
    // Slaves are matched by address; should a hand-edited file hold an address twice, the n-th
    // slave of that address is matched with the n-th.
    std::map<int, std::vector<const Device*>> by_a, by_b;
    // The lists keep file order, which decides which duplicate pairs with which.
    for (const auto& d : a.net.Devices)
        by_a[d.ID].push_back(&d);
    for (const auto& d : b.net.Devices)
        by_b[d.ID].push_back(&d);
    // The device shown for each address is a's first, overwritten by b's when b has the address,
    // so the group title uses the new project's model where there is one; the map also yields
    // addresses in ascending order.
    std::map<int, const Device*> addresses;
    for (const auto& [id, list] : by_a)
        addresses[id] = list.front();
    for (const auto& [id, list] : by_b)
        addresses[id] = list.front();
    for (const auto& [id, shown] : addresses) {
        // One model per address, even for duplicated addresses, read back by group_changes for the
        // group title.
        diff.slave_models.emplace_back(id, shown->Model_N);
        const auto& la = by_a[id];
        const auto& lb = by_b[id];
        // Surplus slaves of an address on either side are reported whole as removed or added.
        for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
            const Device* da = i < la.size() ? la[i] : nullptr;
            const Device* db = i < lb.size() ? lb[i] : nullptr;
            if (da && db)
                compare_slave(a, *da, b, *db, texts, diff.changes);
            else if (da)
                diff.changes.push_back(
                    {Kind::removed, slave_where(id, Item::slave), slave_text(*da), ""});
            else
                diff.changes.push_back(
                    {Kind::added, slave_where(id, Item::slave), "", slave_text(*db)});
        }
    }
}

// --- bank files -----------------------------------------------------------------------------

void compare_banks(const fs::path& a, const fs::path& b, const text::TextTable& texts,
                   ProjectDiff& diff) {
    // Bank images are built from each project folder; when either build fails nothing is compared,
    // and the reason names each failing folder, joined by "; ".
    const auto ia = image::Build_Bank_Images(a);
    const auto ib = image::Build_Bank_Images(b);
    if (!ia || !ib) {
        diff.banks.state = BankComparison::State::not_comparable;
        if (!ia)
            diff.banks.reason = path_utf8(a) + ": " + format_finding(ia.error());
        if (!ib)
            diff.banks.reason += (diff.banks.reason.empty() ? "" : "; ") + path_utf8(b) + ": " +
                                 format_finding(ib.error());
        return;
    }
    const std::pair<const char*, const std::vector<std::uint8_t> image::BankImages::*> files[] = {
        {image::kBankFile, &image::BankImages::bank},
        {image::kBank1Mk64File, &image::BankImages::bank1_mk64},
        {image::kBank2Mk64File, &image::BankImages::bank2_mk64}};
    for (const auto& [name, member] : files) {
        const auto& xa = (*ia).*member;
        const auto& xb = (*ib).*member;
        if (xa == xb)
            continue;
        // The offset is that of the first differing byte; when one image is a prefix of the other
        // it is the shorter one's length, so sizes 100 and 120 with equal first 100 bytes give
        // 0x0064.
        const auto mismatch = std::mismatch(xa.begin(), xa.end(), xb.begin(), xb.end());
        Where w = make_where(Part::bank_files, Item::none, std::string("bin/") + name);
        w.offset = static_cast<long>(mismatch.first - xa.begin());
        // The values shown are only the two sizes through text 3418; the bytes themselves are not
        // listed.
        diff.changes.push_back(changed(w, texts.with_args(3418, {std::to_string(xa.size())}),
                                       texts.with_args(3418, {std::to_string(xb.size())})));
        // Any differing file sets the state to differ; with no difference the state is left as it
        // was.
        diff.banks.state = BankComparison::State::differ;
    }
}

} // namespace

std::string_view kind_name(Kind k) {
    switch (k) {
    case Kind::added:
        return "added";
    case Kind::removed:
        return "removed";
    case Kind::changed:
        return "changed";
    case Kind::moved:
        return "moved";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::string_view part_name(Part p) {
    switch (p) {
    case Part::settings:
        return "settings";
    case Part::master:
        return "master";
    case Part::slave:
        return "slave";
    case Part::bank_files:
        return "bank files";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

std::string_view item_name(Item i) {
    switch (i) {
    case Item::none:
        return "";
    case Item::slave:
        return "slave";
    case Item::field:
        return "field";
    case Item::module:
        return "module";
    case Item::parameter:
        return "parameter";
    case Item::module_parameter:
        return "module parameter";
    case Item::parameter_bytes:
        return "parameter bytes";
    case Item::module_parameter_bytes:
        return "module parameter bytes";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

Result<ProjectDiff> compare_projects(const fs::path& a, const fs::path& b,
                                     const text::TextTable& texts) {
    // Both projects are read before anything is compared; the first failure is returned and no
    // partial diff comes out.
    ProjectRead ra, rb;
    if (auto s = read_project(a, ra); !s)
        return s.error();
    if (auto s = read_project(b, rb); !s)
        return s.error();
    ProjectDiff diff;
    // This call order is the order of diff.changes, which group_changes relies on to keep each
    // part in one group.
    compare_settings(ra, rb, texts, diff.changes);
    compare_master(ra, rb, diff.changes);
    compare_slaves(ra, rb, texts, diff);
    compare_banks(a, b, texts, diff);
    return diff;
}

// --- texts ----------------------------------------------------------------------------------

std::string kind_text(Kind k, const text::TextTable& texts) {
    // The texts are numbered from 3404 in the enumeration's order, so reordering Kind changes the
    // wording.
    return texts[3404 + static_cast<int>(k)];
}

namespace {

std::string shown_value(const std::string& v, const text::TextTable& texts) {
    // An empty value, the absent side of an addition or removal, is shown as text 3422.
    return v.empty() ? texts[3422] : v;
}

// A module by its name, or by its reference when its GSD file has no such module.
std::string module_text(const Where& w, const std::string& name, const text::TextTable& texts) {
    // Only a catalogue module with no name falls back to text 3423 with its reference; a nameless
    // hand-typed module shows as empty quotes.
    return name.empty() && !network::is_manual_module(w.reference)
               ? texts.with_args(3423, {std::to_string(w.reference)})
               : quote(name);
}

std::string label_of(const Change& c, const text::TextTable& texts) {
    const Where& w = c.where;
    const std::string slot = std::to_string(w.slot);
    switch (w.item) {
    case Item::none:
        // A non-negative offset adds the first differing byte in hex, as the bank-file changes
        // carry one; other part-level changes show just the field name.
        return w.offset >= 0 ? texts.with_args(3419, {w.field, hex_number(w.offset, 4)}) : w.field;
    case Item::field:
        return w.field;
    case Item::slave:
        return texts.with_args(3410, {std::to_string(w.address)});
    case Item::module:
        // A move names the module, since its slot is what changed; other module changes name the
        // slot.
        return c.kind == Kind::moved ? texts.with_args(3412, {module_text(w, w.module, texts)})
                                     : texts.with_args(3413, {slot});
    case Item::parameter:
        return texts.with_args(3414, {quote(w.parameter)});
    case Item::module_parameter:
        return texts.with_args(3415, {slot, module_text(w, w.module, texts), quote(w.parameter)});
    case Item::parameter_bytes:
        return texts[3416];
    case Item::module_parameter_bytes:
        return texts.with_args(3417, {slot, module_text(w, w.module, texts)});
    }
    // Reached only for an item outside the enumeration.
    return w.field;
}

} // namespace

std::string where_text(const Change& c, const text::TextTable& texts) {
    return label_of(c, texts);
}

namespace {

std::string side_text(const Change& c, const std::string& value, bool present,
                      const text::TextTable& texts) {
    // For a move both values are slot numbers and are shown as slots.
    if (c.kind == Kind::moved)
        return texts.with_args(3413, {value});
    // Only the side that holds the module names it; the absent side falls to the no-value text.
    if (c.where.item == Item::module && present)
        return module_text(c.where, value, texts);
    return shown_value(value, texts);
}

} // namespace

std::string old_text(const Change& c, const text::TextTable& texts) {
    // The old side holds a module only on a removal, just as the new side holds one only on an
    // addition.
    return side_text(c, c.old_value, c.kind == Kind::removed, texts);
}

std::string new_text(const Change& c, const text::TextTable& texts) {
    return side_text(c, c.new_value, c.kind == Kind::added, texts);
}

std::string change_text(const Change& c, const text::TextTable& texts) {
    // Additions and removals show the one value that exists; changes and moves show old and new.
    switch (c.kind) {
    case Kind::added:
        return texts.with_args(3409, {where_text(c, texts), new_text(c, texts)});
    case Kind::removed:
        return texts.with_args(3409, {where_text(c, texts), old_text(c, texts)});
    case Kind::moved:
    case Kind::changed:
        break;
    }
    return texts.with_args(3408, {where_text(c, texts), old_text(c, texts), new_text(c, texts)});
}

std::vector<ChangeGroup> group_changes(const ProjectDiff& diff, const text::TextTable& texts) {
    std::vector<ChangeGroup> groups;
    for (std::size_t i = 0; i < diff.changes.size(); ++i) {
        const Where& w = diff.changes[i].where;
        // Non-slave parts use address -1, so they group by part alone; a slave part starts a new
        // group whenever the address changes, even if the same address came earlier.
        const int address = w.part == Part::slave ? w.address : -1;
        if (groups.empty() || groups.back().part != w.part || groups.back().address != address) {
            ChangeGroup g;
            g.part = w.part;
            g.address = address;
            switch (w.part) {
            case Part::settings:
                g.title = texts[3400];
                break;
            case Part::master:
                g.title = texts[3401];
                break;
            case Part::slave: {
                std::string model;
                // The last entry with the address wins; compare_slaves records one per address.
                for (const auto& [id, m] : diff.slave_models)
                    if (id == address)
                        model = m;
                g.title = texts.with_args(3402, {std::to_string(address), quote(model)});
                break;
            }
            case Part::bank_files:
                g.title = texts[3403];
                break;
            }
            groups.push_back(std::move(g));
        }
        groups.back().changes.push_back(i);
    }
    return groups;
}

std::string bank_text(const BankComparison& banks, const text::TextTable& texts) {
    switch (banks.state) {
    case BankComparison::State::same:
        return texts[3427];
    case BankComparison::State::differ:
        return texts[3428];
    case BankComparison::State::not_comparable:
        break;
    }
    return texts.with_args(3429, {banks.reason});
}

std::vector<std::string> diff_lines(const ProjectDiff& diff, const text::TextTable& texts) {
    std::size_t width = 0;
    // The kind column is padded to the longest kind text so the change texts line up.
    for (Kind k : {Kind::added, Kind::removed, Kind::changed, Kind::moved})
        width = std::max(width, kind_text(k, texts).size());
    std::vector<std::string> lines;
    for (const ChangeGroup& g : group_changes(diff, texts)) {
        lines.push_back(g.title);
        for (std::size_t i : g.changes) {
            const Change& c = diff.changes[i];
            std::string kind = kind_text(c.kind, texts);
            kind.resize(width, ' ');
            lines.push_back("  " + kind + "  " + change_text(c, texts));
        }
    }
    // The bank line and the count are always the last two lines; render_html depends on that.
    lines.push_back(bank_text(diff.banks, texts));
    const std::size_t n = diff.changes.size();
    // Zero, one and more changes use three separate texts; the bank state does not count as a
    // change.
    lines.push_back(n == 0   ? texts[3425]
                    : n == 1 ? texts[3430]
                             : texts.with_args(3426, {std::to_string(n)}));
    return lines;
}

std::string render_html(const ProjectDiff& diff, std::string_view old_name,
                        std::string_view new_name, const text::TextTable& texts) {
    using report::html_escape;
    const std::string title =
        texts[3440] + " - " + std::string(old_name) + " → " + std::string(new_name);
    std::string body = "<h1>" + html_escape(title) + "</h1>\n";
    for (const ChangeGroup& g : group_changes(diff, texts)) {
        body += "<h2>" + html_escape(g.title) + "</h2>\n<table>\n<tr><th>" +
                html_escape(texts[3445]) + "</th><th>" + html_escape(texts[3446]) + "</th><th>" +
                html_escape(old_name) + "</th><th>" + html_escape(new_name) + "</th></tr>\n";
        for (std::size_t i : g.changes) {
            const Change& c = diff.changes[i];
            body += "<tr><td>" + html_escape(kind_text(c.kind, texts)) + "</td><td>" +
                    html_escape(where_text(c, texts)) + "</td><td>" +
                    html_escape(old_text(c, texts)) + "</td><td>" +
                    html_escape(new_text(c, texts)) + "</td></tr>\n";
        }
        body += "</table>\n";
    }
    const std::vector<std::string> lines = diff_lines(diff, texts);
    // Takes the bank and count lines from the end of diff_lines rather than composing them again.
    body += "<p>" + html_escape(lines[lines.size() - 2]) + "</p>\n<p>" + html_escape(lines.back()) +
            "</p>\n";
    return report::html_page(title, body);
}

} // namespace cartavo::diff
