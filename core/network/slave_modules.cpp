/*
 * Implements the slave dialog's module and parameter rules on a SlaveSession and its decoded GSD
 * file, plus the network window's tree texts, address checks and GSD copy. Inserting a module
 * always passes through insert_refusals, which adds the session's used bytes to the module's and
 * compares the sums with the GSD limits; only then does insert_module append a copy, and
 * insert_all_modules reuses that path after clearing the list. Hand-typed modules are found by
 * their reference through one template shared by the read and modify paths. Parameter values are
 * listed, described and checked with the same cap on allowed values, and apply_value writes only
 * after value_accepted agrees. A GSD copy is planned by plan_gsd_copy and then carried out by
 * copy_gsd with that plan.
 */
#include "core/network/slave_modules.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/slave_edit.h"
#include "core/text/text_table.h"

namespace cartavo::network {

using gsd::TGSD_File;
using gsd::TModule;

std::vector<int> insert_refusals(const SlaveSession& s, const TGSD_File& gsd, const TModule& m) {
    // Returns at once: with the module count full, the byte and parameter limits are not looked
    // at.
    if (s.Selected_Modules.size() >= gsd.Max_Module)
        return {327};
    std::vector<int> messages;
    const int in = m.Byte_In();
    const int out = m.Byte_Out();
    const int in_used = s.Byte_In_Used();
    const int out_used = s.Byte_Out_Used();
    // A negative limit skips its check, and the else-if chain reports only the first limit
    // exceeded. Example: Max_Input_Len 8, 6 input bytes used and a module with 4 gives 10 > 8, so
    // 328 alone; the output and data limits are not tested for that module.
    if (gsd.Max_Input_Len >= 0 && in + in_used > gsd.Max_Input_Len)
        messages.push_back(328);
    else if (gsd.Max_Output_Len >= 0 && out + out_used > gsd.Max_Output_Len)
        messages.push_back(329);
    else if (gsd.Max_Data_Len >= 0 && in + in_used + out_used + out > gsd.Max_Data_Len)
        messages.push_back(330);
    // Only module parameter bytes count against Max_User_Prm_Data_Len; this check runs whatever
    // the byte limits said, so a module can be refused for two reasons at once.
    if (m.Ext_Module_Prm_Data_Len > 0 &&
        m.Ext_Module_Prm_Data_Len + s.GetNumBytesModulePrmUsed() > gsd.Max_User_Prm_Data_Len)
        messages.push_back(1146);
    return messages;
}

std::vector<int> insert_module(SlaveSession& s, const TGSD_File& gsd, int index) {
    if (index < 0 || index >= static_cast<int>(gsd.Modules_List.size()))
        return {};
    const TModule& m = gsd.Modules_List[static_cast<std::size_t>(index)];
    // The checks run on the catalogue entry; the session receives Copy_Module's copy of it, not
    // the entry itself.
    std::vector<int> messages = insert_refusals(s, gsd, m);
    if (messages.empty())
        s.Selected_Modules.push_back(*gsd.Copy_Module(index));
    return messages;
}

std::vector<int> insert_all_modules(SlaveSession& s, const TGSD_File& gsd) {
    // Clearing first makes the used byte counts start from zero, so the limits are checked against
    // the catalogue modules alone.
    s.Selected_Modules.clear();
    for (int i = 0; i < static_cast<int>(gsd.Modules_List.size()); ++i) {
        std::vector<int> messages = insert_module(s, gsd, i);
        // Stops at the first refusal; the modules inserted before it stay selected.
        if (!messages.empty())
            return messages;
    }
    return {};
}

bool module_matches(const TModule& m, std::string_view find) {
    // Only the find text is trimmed; the name and the byte text are searched as they are. Both
    // sides are lower-cased below, so the match ignores letter case.
    find = trim_blanks(find);
    if (find.empty())
        return true;
    const auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string want = lower(find);
    if (lower(m.Mod_Name).find(want) != std::string::npos)
        return true;
    std::string bytes;
    // The clamp keeps a Len_Config outside 0..kConfigSize from reading past Config. Example: bytes
    // 0x13 0x21 0x40 become "13 21 40", which "21 4" matches but "2140" does not, since the bytes
    // are joined by single blanks.
    const int len = std::clamp(m.Len_Config, 0, gsd::kConfigSize);
    for (int i = 0; i < len; ++i) {
        if (i > 0)
            bytes += ' ';
        bytes += hex_byte(m.Config[static_cast<std::size_t>(i)]);
    }
    return lower(bytes).find(want) != std::string::npos;
}

namespace {

// The indexes inside the selected modules, ascending and each once.
std::vector<int> valid_rows(const SlaveSession& s, std::vector<int> rows) {
    const auto n = static_cast<int>(s.Selected_Modules.size());
    // Out-of-range indexes are dropped first; sort then unique removes duplicates. Example with 4
    // modules: {3, -1, 1, 3, 9} becomes {1, 3}.
    std::erase_if(rows, [n](int r) { return r < 0 || r >= n; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

void remove_modules(SlaveSession& s, std::vector<int> rows) {
    rows = valid_rows(s, std::move(rows));
    // Erasing from the highest index down keeps the lower indexes still to be erased pointing at
    // the same modules; for {1, 3}, 3 goes first, then 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        s.Selected_Modules.erase(s.Selected_Modules.begin() + *it);
}

std::vector<int> move_modules(SlaveSession& s, std::vector<int> rows, int step) {
    rows = valid_rows(s, std::move(rows));
    const auto n = static_cast<int>(s.Selected_Modules.size());
    // A step other than -1 or +1 moves nothing, and neither does a block touching the end it would
    // move past: either the whole selection moves or none of it.
    if (rows.empty() || (step != -1 && step != 1) || (step < 0 && rows.front() == 0) ||
        (step > 0 && rows.back() == n - 1))
        return {};
    // Up: the first selected moves first; down: the last one.
    if (step > 0)
        std::reverse(rows.begin(), rows.end());
    // Each Move_Module call moves one module by one place. The order matters: for {1, 2} moving
    // up, 1 goes to 0 and then 2 to 1, giving {0, 1}; moving 2 first would put it at 1 and push
    // the module at 1 down to 2.
    for (int& r : rows) {
        s.Move_Module(r, r + step);
        r += step;
    }
    // Downward moves ran on the reversed list, so the new indexes are sorted back to ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TModule make_manual_module(const std::string& name, std::span<const std::uint8_t> config) {
    TModule m;
    m.Mod_Name = name;
    m.Module_Reference = Manual_Module_Ref;
    // Bytes beyond the size of Config are dropped, and Len_Config records how many were kept.
    const std::size_t n = std::min<std::size_t>(config.size(), m.Config.size());
    std::copy_n(config.begin(), n, m.Config.begin());
    m.Len_Config = static_cast<std::int32_t>(n);
    return m;
}

namespace {

// The module at index when it is one typed by hand (List is the list, const or not).
template <class List> auto* manual_module(List& list, int index) {
    // Taking the type of &list[0] gives a pointer whose constness follows List, so the const read
    // in manual_module_at and the write in modify_manual_module share this one lookup.
    decltype(&list[0]) none = nullptr;
    if (index < 0 || index >= static_cast<int>(list.size()))
        return none;
    auto& m = list[static_cast<std::size_t>(index)];
    return gsd::Is_Manual_Module_Ref(m.Module_Reference) ? &m : none;
}

} // namespace

std::optional<ManualModule> manual_module_at(const SlaveSession& s, int index) {
    const TModule* m = manual_module(s.Selected_Modules, index);
    if (!m)
        return std::nullopt;
    // Only the first Len_Config bytes, clamped to 0..kConfigSize, are returned.
    const int len = std::clamp(m->Len_Config, 0, gsd::kConfigSize);
    return ManualModule{m->Mod_Name,
                        std::vector<std::uint8_t>(m->Config.begin(), m->Config.begin() + len)};
}

bool modify_manual_module(SlaveSession& s, int index, const ManualModule& typed) {
    TModule* m = manual_module(s.Selected_Modules, index);
    if (!m)
        return false;
    const std::size_t n = std::min<std::size_t>(typed.config.size(), m->Config.size());
    m->Mod_Name = typed.name;
    // Zeroing Config first keeps the tail bytes of a longer earlier configuration from staying
    // behind the new, shorter one.
    m->Config.fill(0);
    std::copy_n(typed.config.begin(), n, m->Config.begin());
    m->Len_Config = static_cast<std::int32_t>(n);
    // A hand-typed module carries no parameters, so its parameter length and references are
    // emptied; Module_Reference is not touched.
    m->Ext_Module_Prm_Data_Len = 0;
    m->List_TExt_User_Prm_Data_Ref.clear();
    return true;
}

std::vector<ValueRow> value_rows(const TGSD_File& gsd, const gsd::TExtUserPrmData& def) {
    std::vector<ValueRow> rows;
    const bool has_texts = def.Prm_Text_Ref != 0;
    if (def.Len_Allowed_Values > 0) {
        const int n = std::min<int>(def.Len_Allowed_Values, gsd::kMaxAllowedValues);
        for (int i = 0; i < n; ++i) {
            const std::int32_t v = def.Allowed_Values[static_cast<std::size_t>(i)];
            // In this branch every allowed value gets a row, even when its text is empty or there
            // is no PrmText block.
            rows.push_back({v, has_texts ? gsd.Get_PrmText(def.Prm_Text_Ref, v) : std::string()});
        }
        return rows;
    }
    // With neither allowed values nor a PrmText block, the list is empty.
    if (!has_texts)
        return rows;
    // The range's named values are the PrmText entries that fall inside it: walk those, not
    // the range (an Unsigned32 range holds billions of values).
    const auto lo = static_cast<std::int32_t>(def.Min_Value);
    const auto hi = static_cast<std::int32_t>(def.Max_Value);
    // The set orders the rows ascending and keeps a value named in several blocks of the same
    // reference only once.
    std::set<std::int32_t> candidates;
    for (const gsd::TPrmText& block : gsd.PrmList_List) {
        if (block.Reference_Number != def.Prm_Text_Ref)
            continue;
        for (const gsd::TPrmText_Value& tv : block.ListPrmTextValue)
            if (tv.Prm_Data_Value >= lo && tv.Prm_Data_Value <= hi)
                candidates.insert(tv.Prm_Data_Value);
    }
    for (std::int32_t v : candidates) {
        std::string text = gsd.Get_PrmText(def.Prm_Text_Ref, v);
        // A named value whose text comes back empty is left out of the list.
        if (!text.empty())
            rows.push_back({v, std::move(text)});
    }
    return rows;
}

std::vector<ValueRow> value_choices(const TGSD_File& gsd, const gsd::TExtUserPrmData& def) {
    const bool bits =
        def.Data_Type_Value == gsd::kTypeBit || def.Data_Type_Value == gsd::kTypeBitArea;
    // A parameter with a plain range and a type other than Bit or BitArea gets no drop-down, even
    // when its values are named.
    if (def.Len_Allowed_Values == 0 && !bits)
        return {};
    return value_rows(gsd, def);
}

std::string accepted_values_text(const gsd::TExtUserPrmData& def) {
    if (def.Len_Allowed_Values > 0) {
        std::string out;
        // Capped at kMaxAllowedValues like value_rows and value_accepted, so the list, this text
        // and the check agree.
        const int n = std::min<int>(def.Len_Allowed_Values, gsd::kMaxAllowedValues);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += ", ";
            out += std::to_string(def.Allowed_Values[static_cast<std::size_t>(i)]);
        }
        return out;
    }
    return std::to_string(def.Min_Value) + " .. " + std::to_string(def.Max_Value);
}

bool value_accepted(const gsd::TExtUserPrmData& def, std::int64_t v) {
    if (def.Len_Allowed_Values > 0) {
        const int n = std::min<int>(def.Len_Allowed_Values, gsd::kMaxAllowedValues);
        // Only the first Len_Allowed_Values entries, at most kMaxAllowedValues, are searched; the
        // Min..Max range is then ignored.
        for (int i = 0; i < n; ++i)
            if (def.Allowed_Values[static_cast<std::size_t>(i)] == v)
                return true;
        return false;
    }
    return def.Min_Value <= v && v <= def.Max_Value;
}

bool apply_value(gsd::PrmArray& bytes, const gsd::TExt_User_Prm_Data_Ref& ref,
                 const gsd::TExtUserPrmData& def, std::int64_t v) {
    // The check comes before Write_Field, so a refused value leaves the bytes as they were.
    if (!value_accepted(def, v))
        return false;
    gsd::Write_Field(bytes, ref.Byte_Start, def, v);
    return true;
}

namespace {

std::vector<std::uint8_t> first_bytes(const gsd::PrmArray& bytes, std::int32_t len) {
    // A negative length gives an empty vector; a length above kPrmArraySize gives the whole array.
    const auto n =
        static_cast<std::ptrdiff_t>(std::clamp<std::int32_t>(len, 0, gsd::kPrmArraySize));
    return {bytes.begin(), bytes.begin() + n};
}

} // namespace

std::vector<std::uint8_t> user_prm_view_bytes(const SlaveSession& s, const TGSD_File& gsd) {
    // The hand-entered bytes replace the edited GSD bytes in the view only while
    // Use_Usr_PRM_Manually is set.
    if (s.Use_Usr_PRM_Manually)
        return first_bytes(s.Data_Usr_PRM_Manually, s.Len_Usr_PRM_Manually);
    return first_bytes(s.Arr_Ext_Prm_Data_Modify, gsd.Len_Ext_Prm_Data_Const);
}

std::vector<std::uint8_t> module_prm_bytes(const TModule& m) {
    return first_bytes(m.Ext_User_Prm_Data_Modify, m.Ext_Module_Prm_Data_Len);
}

namespace {

std::string hex4(std::int32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    // Only the low 16 bits are shown, as four upper-case hex digits: 0x809 gives "0809", and -1
    // gives "FFFF".
    const auto u = static_cast<std::uint32_t>(v) & 0xFFFFu;
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(3 - i)] = digits[(u >> (4 * i)) & 0xF];
    return s;
}

} // namespace

std::string slave_node_text(const Device& d, const text::TextTable& texts) {
    return d.Model_N + texts[174] + std::to_string(d.ID);
}

std::string slave_node_caption(const Device& d, const text::TextTable& texts) {
    return slave_node_text(d, texts) +
           texts.with_args(3250, {std::to_string(d.Num_Inp), std::to_string(d.Num_Out)});
}

std::array<std::string, 9> slave_detail_lines(const Device& d, const text::TextTable& texts) {
    std::string prm;
    for (std::size_t i = 0; i < d.Prm_Data.size(); ++i) {
        if (i)
            prm += ",";
        // Each byte becomes "0x" and two hex digits, joined by commas with no blank, e.g.
        // "0x01,0xFF".
        prm += "0x" + hex_byte(static_cast<std::uint8_t>(d.Prm_Data[i]));
    }
    return {
        texts[176] + d.Model_N,
        texts[177] + d.Vendor_N,
        texts[178] + hex4(d.Index_N),
        texts[179] + std::to_string(d.Prm_Data.size()),
        texts[180] + prm,
        texts[181] + std::to_string(d.Num_Inp),
        texts[182] + std::to_string(d.Num_Out),
        d.Mod_Conf_readed_from_Slave ? texts[183] : texts[184],
        texts[977] + d.Nome_GDS,
    };
}

Status check_ids(const std::vector<Device>& devices, const text::TextTable& texts) {
    auto refused = [](int text_number, std::string message) {
        Finding f = Finding::error({}, "network-ids", std::move(message));
        f.text_number = text_number;
        return f;
    };
    // Every ordered pair is compared, and the first duplicate found is reported. Example:
    // addresses {3, 5, 3} name device 0 first and device 2 second. Addresses are checked before
    // broadcast, so 877 only appears once the addresses are distinct.
    for (std::size_t i = 0; i < devices.size(); ++i)
        for (std::size_t j = 0; j < devices.size(); ++j)
            if (i != j && devices[i].ID == devices[j].ID)
                return refused(188, texts[188] + "\"" + devices[i].Model_N + "\"" + texts[189] +
                                        "\"" + devices[j].Model_N + "\"");
    const auto broadcast = std::count_if(devices.begin(), devices.end(),
                                         [](const Device& d) { return d.Send_in_Broadcast; });
    if (broadcast > 1)
        return refused(877, texts[877]);
    return {};
}

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

GsdCopyPlan plan_gsd_copy(const std::filesystem::path& chosen,
                          const std::filesystem::path& gsd_dir) {
    namespace fs = std::filesystem;
    GsdCopyPlan plan;
    plan.destination = gsd_dir / chosen.filename();
    std::error_code ec;
    // Both paths are made absolute and normalised before comparing, so "gsd/../gsd/x.gsd" and
    // "gsd/x.gsd" from the same folder are equal; errors from these calls only land in ec.
    const fs::path a = fs::absolute(chosen, ec).lexically_normal();
    const fs::path b = fs::absolute(plan.destination, ec).lexically_normal();
    // Paths are compared without regard to letter case (as the project's Windows origin does);
    // the same file reached by another spelling (a link) counts as the same file too.
    plan.same_file =
        lower(path_utf8(a)) == lower(path_utf8(b)) || fs::equivalent(chosen, plan.destination, ec);
    // exists is only set for a different file, so a file that is already the destination is never
    // treated as one to replace.
    plan.exists = !plan.same_file && fs::exists(plan.destination, ec);
    return plan;
}

Status copy_gsd(const std::filesystem::path& chosen, const GsdCopyPlan& plan) {
    // With the chosen file already in place there is nothing to copy, and the result is success.
    if (plan.same_file)
        return {};
    std::error_code ec;
    std::filesystem::create_directories(plan.destination.parent_path(), ec);
    if (ec)
        return Finding::error(path_utf8(plan.destination.parent_path()), "gsd-copy",
                              "cannot create the folder: " + ec.message());
    // The whole chosen file is read before anything is written; a read failure returns its finding
    // and leaves the destination untouched.
    const auto bytes = read_file(chosen);
    if (!bytes)
        return bytes.error();
    // The copy stays inside the project (GSD_File is the project's folder of GSD copies).
    return write_file_atomic(plan.destination, *bytes,
                             plan.destination.parent_path().parent_path());
}

} // namespace cartavo::network
