#pragma once
// The slave dialog's rules that work on a decoded GSD file: the insert checks against the
// GSD's limits, rebuilding a stored slave's modules, hand-entered modules, the value lists and
// value checks of parameters; and the network window's rules: copying a GSD file into the
// project, filling a Device record from the dialog's result, the tree texts and the address
// checks made on OK. No window code here: the dialogs call these.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"

namespace cartavo::network {

// --- modules of one slave --------------------------------------------------------------------

// The messages (text numbers) that refuse inserting catalogue module m into gsd's selected
// modules, in the order they are shown: 327 alone when the module count is at Max_Module; else
// at most one of 328 / 329 / 330 (input, output, data limit) followed by 1146 when the module's
// parameter bytes do not fit Max_User_Prm_Data_Len. Empty: the module may be inserted.
std::vector<int> insert_refusals(const gsd::TGSD_File& gsd, const gsd::TModule& m);

// Inserts catalogue module `index` (0-based) after the checks above; returns their messages
// (empty when inserted). An index outside the catalogue does nothing.
std::vector<int> insert_module(gsd::TGSD_File& gsd, int index);

// Removes every selected module, then inserts the catalogue modules in order until the first
// refusal; returns that refusal's messages (empty when all went in).
std::vector<int> insert_all_modules(gsd::TGSD_File& gsd);

// A module typed in by hand: reference Manual_Module_Ref, the bytes as configuration, no
// parameters.
gsd::TModule make_manual_module(const std::string& name, std::span<const std::uint8_t> config);

// The stored state of a slave handed to the dialog when it is modified.
struct StoredSlave {
    std::vector<TModulo> modules;            // Mod_Sel
    std::vector<Modulo_Prm_Data> module_prm; // Prm_Data_Module (same order)
    std::vector<std::uint8_t> prm_modify;    // Prm_Data_Modify as bytes
};

// Rebuilds gsd.Selected_Modules from the stored modules when a slave is opened for change:
// hand-typed modules as stored; GSD modules copied from the catalogue, dropped without a word
// when the GSD no longer has them, with their stored parameter bytes only when the stored
// length equals the module's parameter length. Then the stored device parameter bytes (at most
// 245) replace the start of Arr_Ext_Prm_Data_Modify.
void rebuild_selected_modules(gsd::TGSD_File& gsd, const StoredSlave& stored);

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

// The user parameter bytes the byte view shows: the hand-entered ones when they are in use,
// else the GSD-derived bytes.
std::vector<std::uint8_t> user_prm_view_bytes(const gsd::TGSD_File& gsd);

// --- the network window ----------------------------------------------------------------------

// The dialog's fields that go into the record besides the GSD model.
struct SlaveFields {
    std::string id;        // E_ID (checked by the dialog)
    std::string id_modbus; // E_ID_Modbus
    bool sync = false;
    bool freeze = false;
    bool reset_profi = false;
    bool reset_modbus = false;
    std::string timeout_ms; // E_TO_Modbus
    bool read_mod_conf = false;
    bool broadcast = false;
};

// Fills d from the dialog's result (add and modify); d.Nome_GDS is left as it is.
void fill_device(Device& d, const SlaveFields& f, const gsd::TGSD_File& gsd);

// "Model - ID : 3" and the nine detail lines of a slave node in the network tree.
std::string slave_node_text(const Device& d);
std::array<std::string, 9> slave_detail_lines(const Device& d);

// The network's checks on OK: an empty string when they pass, else the error message (two
// slaves with one address, naming both models; or more than one broadcast slave).
std::string check_ids(const std::vector<Device>& devices);

// Copies a chosen GSD file into the project's GSD folder (created when missing).
struct GsdCopyPlan {
    std::filesystem::path destination; // GSD folder / chosen file name
    bool same_file = false;            // the chosen file is the destination: nothing to copy
    bool exists = false;               // a different file of that name is already there
};
GsdCopyPlan plan_gsd_copy(const std::filesystem::path& chosen,
                          const std::filesystem::path& gsd_dir);
// Creates the folder and copies (replacing the destination whole, never half-written).
// Empty string on success, else the reason naming the file.
std::string copy_gsd(const std::filesystem::path& chosen, const GsdCopyPlan& plan);

} // namespace cartavo::network
