#pragma once
// The slave dialog's rules that work on a slave's editing session and its decoded GSD file: the
// insert checks against the GSD's limits, hand-entered modules, the value lists and value checks
// of parameters; and the network window's rules: copying a GSD file into the project, the tree
// texts and the address checks made on OK. No window code here: the dialogs call these.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"
#include "core/network/slave_session.h"
#include "core/text/text_table.h"

namespace cartavo::network {

// --- modules of one slave --------------------------------------------------------------------

// The messages (text numbers) that refuse inserting catalogue module m into the session's
// selected modules, in the order they are shown: 327 alone when the module count is at
// Max_Module; else at most one of 328 / 329 / 330 (input, output, data limit) followed by 1146
// when the module's parameter bytes do not fit Max_User_Prm_Data_Len. Empty: the module may be
// inserted.
std::vector<int> insert_refusals(const SlaveSession& s, const gsd::TGSD_File& gsd,
                                 const gsd::TModule& m);

// Inserts catalogue module `index` (0-based) after the checks above; returns their messages
// (empty when inserted). An index outside the catalogue does nothing.
std::vector<int> insert_module(SlaveSession& s, const gsd::TGSD_File& gsd, int index);

// Removes every selected module, then inserts the catalogue modules in order until the first
// refusal; returns that refusal's messages (empty when all went in).
std::vector<int> insert_all_modules(SlaveSession& s, const gsd::TGSD_File& gsd);

// Whether catalogue module m is shown for the find text: the text (blanks around it ignored)
// inside its name or inside its configuration bytes as the catalogue shows them ("13 21 40"),
// any letter case. An empty find text shows every module.
bool module_matches(const gsd::TModule& m, std::string_view find);

// Removes the selected modules (0-based indexes into Selected_Modules; others are ignored).
void remove_modules(SlaveSession& s, std::vector<int> rows);

// Moves the selected modules (0-based indexes) one place up (step -1) or down (step +1)
// together, keeping their order. Returns their indexes afterwards, ascending; empty when
// nothing moved (none selected, or one of them already at that end).
std::vector<int> move_modules(SlaveSession& s, std::vector<int> rows, int step);

// A module typed in by hand: reference Manual_Module_Ref, the bytes as configuration, no
// parameters.
gsd::TModule make_manual_module(const std::string& name, std::span<const std::uint8_t> config);

// A hand-typed module as its dialog shows and returns it: the description and the
// configuration bytes (at most gsd::kConfigSize).
struct ManualModule {
    std::string name;
    std::vector<std::uint8_t> config;
};

// Selected module `index` (0-based) as its dialog shows it, when it is one typed by hand;
// nullopt for any other module or an index outside the list.
std::optional<ManualModule> manual_module_at(const SlaveSession& s, int index);

// Gives selected module `index`, one typed by hand, the description and bytes typed in its
// dialog: it keeps its reference and loses any parameters. False (nothing changed) when the
// module at index is not one typed by hand.
bool modify_manual_module(SlaveSession& s, int index, const ManualModule& typed);

// --- parameters ------------------------------------------------------------------------------

struct ValueRow {
    std::int64_t value = 0;
    std::string text;
};

// The values a parameter may take, for its value list: with allowed values, one row per
// allowed value in list order with its text; otherwise the values between Min_Value and
// Max_Value (both taken as signed 32-bit numbers) that the parameter's PrmText block names,
// ascending. Built from the PrmText entries, so a range of billions costs nothing. Texts are
// taken only when the definition names a PrmText block (Prm_Text_Ref not 0).
std::vector<ValueRow> value_rows(const gsd::TGSD_File& gsd, const gsd::TExtUserPrmData& def);

// Whether Apply / Default may write v: one of the allowed values, or inside Min..Max.
bool value_accepted(const gsd::TExtUserPrmData& def, std::int64_t v);

// What the value cell offers as a drop-down: the allowed values, or the named values of a Bit
// or BitArea (value_rows). Empty: the cell takes a number in Min..Max.
std::vector<ValueRow> value_choices(const gsd::TGSD_File& gsd, const gsd::TExtUserPrmData& def);

// The values Apply accepts, for the line that explains a refusal: the allowed values
// ("1, 2, 4, 8") or the range ("0 .. 7").
std::string accepted_values_text(const gsd::TExtUserPrmData& def);

// Apply and Default of a parameter page: writes v into the parameter's field of bytes when
// value_accepted allows it (true), else changes nothing (false).
bool apply_value(gsd::PrmArray& bytes, const gsd::TExt_User_Prm_Data_Ref& ref,
                 const gsd::TExtUserPrmData& def, std::int64_t v);

// The user parameter bytes the byte view shows: the hand-entered ones when they are in use,
// else the first Len_Ext_Prm_Data_Const bytes as edited.
std::vector<std::uint8_t> user_prm_view_bytes(const SlaveSession& s, const gsd::TGSD_File& gsd);

// The parameter bytes of one selected module as edited (its first Ext_Module_Prm_Data_Len).
std::vector<std::uint8_t> module_prm_bytes(const gsd::TModule& m);

// --- the network window ----------------------------------------------------------------------

// "Model - ID : 3" and the nine detail lines of a slave node in the network tree.
std::string slave_node_text(const Device& d, const text::TextTable& texts);
// The node's caption in the tree: that text followed by the slave's input and output bytes.
std::string slave_node_caption(const Device& d, const text::TextTable& texts);
std::array<std::string, 9> slave_detail_lines(const Device& d, const text::TextTable& texts);

// The network's checks on OK: two slaves with one address (text 188, naming both models) or
// more than one broadcast slave (text 877). The finding's message is in the language of texts.
Status check_ids(const std::vector<Device>& devices, const text::TextTable& texts);

// Copies a chosen GSD file into the project's GSD folder (created when missing).
struct GsdCopyPlan {
    std::filesystem::path destination; // GSD folder / chosen file name
    bool same_file = false;            // the chosen file is the destination: nothing to copy
    bool exists = false;               // a different file of that name is already there
};
GsdCopyPlan plan_gsd_copy(const std::filesystem::path& chosen,
                          const std::filesystem::path& gsd_dir);
// Creates the folder and copies (replacing the destination whole, never half-written).
// The finding names the file and the reason.
Status copy_gsd(const std::filesystem::path& chosen, const GsdCopyPlan& plan);

} // namespace cartavo::network
