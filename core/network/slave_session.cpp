/*
 * Carries a slave between its stored Device form and the dialog's editing session, and implements
 * the session's own module and parameter methods. session_from_device starts from new_session's
 * GSD default parameter bytes, then lays the device's settings, modules and edited bytes over
 * them; fill_device writes the session back, taking names, identifiers and default bytes from the
 * GSD. check_slave checks what was typed on OK and returns an accepted copy with the typed address
 * and time-out only when no check stops it. proposed_address and master_address help pick an
 * address that is free.
 */
#include "core/network/slave_session.h"

#include <algorithm>

#include "core/base/numbers.h"
#include "core/comm/pargen.h"
#include "core/network/slave_edit.h"
#include "core/network/slave_modules.h"
#include "core/text/text_table.h"

namespace cartavo::network {

using gsd::TGSD_File;
using gsd::TModule;

void SlaveSession::Move_Module(int Position, int NewPosition) {
    const auto n = static_cast<int>(Selected_Modules.size());
    if (Position == NewPosition || Position < 0 || NewPosition < 0 || Position >= n ||
        NewPosition >= n)
        return;
    auto first = Selected_Modules.begin();
    // rotate moves one module and shifts those between by one place. Example on A B C D E: 1 to 3
    // gives A C D B E, and 3 to 1 gives A D B C E.
    if (Position < NewPosition)
        std::rotate(first + Position, first + Position + 1, first + NewPosition + 1);
    else
        std::rotate(first + NewPosition, first + Position, first + Position + 1);
}

// The sum insert_refusals compares with Max_User_Prm_Data_Len; like the byte counts below, it is
// recomputed from the selected modules on every call.
int SlaveSession::GetNumBytesModulePrmUsed() const {
    int sum = 0;
    for (const auto& m : Selected_Modules)
        sum += m.Ext_Module_Prm_Data_Len;
    return sum;
}

int SlaveSession::Byte_In_Used() const {
    int sum = 0;
    for (const auto& m : Selected_Modules)
        sum += m.Byte_In();
    return sum;
}

int SlaveSession::Byte_Out_Used() const {
    int sum = 0;
    for (const auto& m : Selected_Modules)
        sum += m.Byte_Out();
    return sum;
}

std::int64_t SlaveSession::Get_Value_User_Prm_Modify(const gsd::TExt_User_Prm_Data_Ref& EUPDR,
                                                     const gsd::TExtUserPrmData& EUPD) const {
    // Reads the field at the reference's Byte_Start in the session's user parameter bytes, not in
    // any module's bytes.
    return gsd::Read_Field(Arr_Ext_Prm_Data_Modify, EUPDR.Byte_Start, EUPD);
}

void SlaveSession::Set_Value_User_Prm_Modify(std::int64_t New_Val,
                                             const gsd::TExt_User_Prm_Data_Ref& EUPDR,
                                             const gsd::TExtUserPrmData& EUPD) {
    gsd::Write_Field(Arr_Ext_Prm_Data_Modify, EUPDR.Byte_Start, EUPD, New_Val);
}

namespace {

std::size_t prm_len(std::int32_t len) {
    // Bounds a stored length to 0..kPrmArraySize, so the copies below never run past the parameter
    // arrays and a negative length copies nothing.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, gsd::kPrmArraySize));
}

} // namespace

SlaveSession new_session(const TGSD_File& gsd) {
    SlaveSession s;
    // Starts the edited bytes as the GSD's defaults, only its first Len_Ext_Prm_Data_Const bytes.
    std::copy_n(gsd.Arr_Ext_Prm_Data_Const.begin(), prm_len(gsd.Len_Ext_Prm_Data_Const),
                s.Arr_Ext_Prm_Data_Modify.begin());
    return s;
}

SlaveSession session_from_device(const Device& d, const TGSD_File& gsd) {
    SlaveSession s = new_session(gsd);
    s.address = d.ID;
    s.id_modbus = d.ID_Modbus;
    // Sync and freeze stay on only when the GSD supports them, so a device saved with sync on
    // loads with sync off under a GSD without sync.
    s.sync = d.Ena_Sync == 1 && gsd.Sync_Mode_supp;
    s.freeze = d.Ena_Freeze == 1 && gsd.Freeze_Mode_supp;
    s.reset_profi = d.Reset_Data_PROFI == 1;
    s.reset_modbus = d.Reset_Data_Modbus == 1;
    s.timeout_ms = d.TO_Modbus;
    s.read_mod_conf = d.Mod_Conf_readed_from_Slave;
    s.broadcast = d.Send_in_Broadcast;
    for (std::size_t i = 0; i < d.Mod_Sel.size(); ++i) {
        const TModulo& mod = d.Mod_Sel[i];
        if (is_manual_module(mod.Riferimanto)) {
            const int len = std::clamp<std::int32_t>(mod.Len_Conf_Mod, 0, kMaxConfBytes);
            TModule m = make_manual_module(
                mod.Desc_Mod, std::span<const std::uint8_t>(mod.Data_Conf_Mod.data(),
                                                            static_cast<std::size_t>(len)));
            // make_manual_module sets Manual_Module_Ref; the stored reference is put back so
            // fill_device writes it again unchanged.
            m.Module_Reference = mod.Riferimanto;
            s.Selected_Modules.push_back(std::move(m));
            continue;
        }
        const int index = gsd.Get_Index_from_RefNum(mod.Riferimanto);
        // The module is dropped, but i still advances, so Prm_Data_Module stays paired with
        // Mod_Sel by position.
        if (index < 0)
            continue; // the GSD no longer has this module
        TModule m = *gsd.Copy_Module(index);
        if (i < d.Prm_Data_Module.size()) {
            const Modulo_Prm_Data& prm = d.Prm_Data_Module[i];
            // The stored bytes are used only when their length equals the catalogue module's
            // current length. Example: 4 stored bytes against a module now declaring 6 leave
            // Copy_Module's bytes in place.
            if (prm.Len_User_Prm_Data == m.Ext_Module_Prm_Data_Len && prm.Len_User_Prm_Data > 0)
                std::copy_n(prm.User_Prm_Data.begin(), prm_len(prm.Len_User_Prm_Data),
                            m.Ext_User_Prm_Data_Modify.begin());
        }
        s.Selected_Modules.push_back(std::move(m));
    }
    // The device's edited bytes replace the GSD defaults, at most kPrmArraySize of them.
    const std::size_t n = std::min<std::size_t>(d.Prm_Data_Modify.size(), gsd::kPrmArraySize);
    for (std::size_t i = 0; i < n; ++i)
        s.Arr_Ext_Prm_Data_Modify[i] = static_cast<std::uint8_t>(d.Prm_Data_Modify[i]);
    s.Use_Usr_PRM_Manually = d.Use_Usr_PRM_Manually;
    s.Len_Usr_PRM_Manually = d.Len_Usr_PRM_Manually;
    s.Data_Usr_PRM_Manually = d.Data_Usr_PRM_Manually;
    return s;
}

void fill_device(Device& d, const SlaveSession& s, const TGSD_File& gsd) {
    d.ID = s.address;
    d.ID_Modbus = s.id_modbus;
    d.Ena_Sync = s.sync ? 1 : 0;
    d.Ena_Freeze = s.freeze ? 1 : 0;
    d.Reset_Data_PROFI = s.reset_profi ? 1 : 0;
    d.Reset_Data_Modbus = s.reset_modbus ? 1 : 0;
    d.TO_Modbus = s.timeout_ms;
    d.Model_N = gsd.Model_Name;
    d.Vendor_N = gsd.Vendor_Name;
    d.Index_N = gsd.Ident_Number;
    d.Prm_Data_Len = gsd.Max_User_Prm_Data_Len;
    // Both the default and the edited user parameter bytes are cut to the GSD's
    // Len_Ext_Prm_Data_Const, however many the session holds.
    const auto len = static_cast<std::ptrdiff_t>(prm_len(gsd.Len_Ext_Prm_Data_Const));
    d.Prm_Data.assign(gsd.Arr_Ext_Prm_Data_Const.begin(), gsd.Arr_Ext_Prm_Data_Const.begin() + len);
    d.Prm_Data_Modify.assign(s.Arr_Ext_Prm_Data_Modify.begin(),
                             s.Arr_Ext_Prm_Data_Modify.begin() + len);
    d.Num_Inp = s.Byte_In_Used();
    d.Num_Out = s.Byte_Out_Used();
    // Mod_Sel and Prm_Data_Module are rebuilt with one entry each per selected module, so
    // session_from_device can pair them by index; catalogue modules store only their reference.
    d.Mod_Sel.clear();
    d.Prm_Data_Module.clear();
    for (const TModule& m : s.Selected_Modules) {
        TModulo mod;
        mod.Riferimanto = m.Module_Reference;
        if (is_manual_module(m.Module_Reference)) {
            mod.Desc_Mod = m.Mod_Name;
            mod.Len_Conf_Mod = std::clamp<std::int32_t>(m.Len_Config, 0, kMaxConfBytes);
            std::copy_n(m.Config.begin(), mod.Len_Conf_Mod, mod.Data_Conf_Mod.begin());
        }
        d.Mod_Sel.push_back(std::move(mod));
        Modulo_Prm_Data prm;
        prm.Len_User_Prm_Data = static_cast<std::int32_t>(prm_len(m.Ext_Module_Prm_Data_Len));
        std::copy_n(m.Ext_User_Prm_Data_Modify.begin(), prm.Len_User_Prm_Data,
                    prm.User_Prm_Data.begin());
        d.Prm_Data_Module.push_back(prm);
    }
    d.Use_Usr_PRM_Manually = s.Use_Usr_PRM_Manually;
    d.Len_Usr_PRM_Manually = s.Len_Usr_PRM_Manually;
    d.Data_Usr_PRM_Manually = s.Data_Usr_PRM_Manually;
    d.Min_Slave_Intervall = gsd.Min_Slave_Intervall;
    d.Mod_Conf_readed_from_Slave = s.read_mod_conf;
    d.Send_in_Broadcast = s.broadcast;
}

namespace {

Finding message(Severity severity, const char* code, int text_number,
                const text::TextTable& texts) {
    Finding f;
    f.severity = severity;
    f.code = code;
    f.message = texts[text_number];
    f.text_number = text_number;
    return f;
}

} // namespace

SlaveCheck check_slave(const SlaveSession& s, const SlaveTyped& typed,
                       const text::TextTable& texts) {
    SlaveCheck check;
    const std::optional<int> address = read_slave_address(typed.address);
    if (!address) {
        // An unreadable address stops the check at once, with focus on the address field and no
        // accepted session.
        check.findings.push_back(message(Severity::error, "slave-address", 333, texts));
        check.focus = SlaveField::address;
        return check;
    }
    // This warning does not stop the check, so an accepted session can come back with it.
    if (s.Selected_Modules.empty())
        check.findings.push_back(message(Severity::warning, "slave-no-module", 331, texts));
    // The time-out is checked only when Modbus data reset is on; otherwise an unreadable time-out
    // is accepted as 1000 below.
    if (s.reset_modbus && !timeout_in_range(typed.timeout_ms)) {
        check.findings.push_back(message(Severity::warning, "slave-timeout", 332, texts));
        check.focus = SlaveField::timeout;
        return check;
    }
    // A broadcast slave with any input byte stops the check without an accepted session and
    // without moving the focus.
    if (s.broadcast && s.Byte_In_Used() >= 1) {
        check.findings.push_back(message(Severity::warning, "slave-broadcast-input", 876, texts));
        return check;
    }
    SlaveSession accepted = s;
    accepted.address = *address;
    accepted.timeout_ms = read_typed_int(typed.timeout_ms).value_or(1000);
    check.accepted = std::move(accepted);
    return check;
}

int proposed_address(const std::vector<int>& used, int master_address) {
    // The lowest address 1..126 that is neither used nor the master's, 0 never offered. Example:
    // used {1, 2} with master 3 gives 4; with every address taken the answer is 1.
    for (int a = 1; a <= 126; ++a)
        if (a != master_address && std::find(used.begin(), used.end(), a) == used.end())
            return a;
    return 1;
}

int master_address(const std::filesystem::path& project_dir) {
    const comm::PargenLoad load = comm::load_pargen(project_dir / "pargen.xml", {});
    // 255 when pargen.xml does not load or its Profi_ID is not an integer; otherwise the low 8
    // bits, so 258 gives 2.
    if (load.status != comm::PargenStatus::Loaded)
        return 255;
    const std::optional<std::int32_t> id = parse_int(load.settings.Profi_ID);
    return id ? (*id & 0xFF) : 255;
}

} // namespace cartavo::network
