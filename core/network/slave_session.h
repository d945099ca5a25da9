#pragma once
// One slave while the engineer edits it: its address, options, chosen modules (in slot order,
// each with its parameter bytes as edited), device parameter bytes as edited and hand-typed
// parameter bytes. The decoded GSD description (gsd::TGSD_File) stays what the file says; the
// session holds every choice and is made from, and turned back into, the stored Device record.
//
//   gsd::TGSD_File g;  g.NameFile_GSD = path;  g.Decode_File(&error);
//   SlaveSession s = new_session(g);                 // a slave added from this GSD
//   SlaveSession s = session_from_device(device, g); // a configured slave
//   ... insert_module(s, g, 0); s.Set_Value_User_Prm_Modify(v, ref, def); ...
//   SlaveCheck ok = check_slave(s, {"5", "1000"}, texts);   // the dialog's OK
//   fill_device(device, *ok.accepted, g);            // back into the record
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"
#include "core/text/text_table.h"

namespace cartavo::network {

struct SlaveSession {
    // --- address row and options ---------------------------------------------------------------
    int address = 1;   // PROFIBUS station address
    int id_modbus = 1; // not shown by this gateway; carried through unchanged
    bool sync = false; // takes part in Sync / Freeze (never on when the GSD lacks the mode)
    bool freeze = false;
    bool reset_profi = false;  // reset data when the PROFIBUS master loses the slave
    bool reset_modbus = false; // reset data when the controller does not poll in timeout_ms
    int timeout_ms = 1000;
    bool read_mod_conf = false; // the gateway reads the module configuration from the device
    bool broadcast = false;     // output data sent in broadcast

    // --- modules and parameter bytes -----------------------------------------------------------
    std::vector<gsd::TModule> Selected_Modules; // slot order (slot 1 first)
    gsd::PrmArray Arr_Ext_Prm_Data_Modify{};    // device user parameter bytes as edited
    bool Use_Usr_PRM_Manually = false;          // the hand-typed bytes replace the others
    std::int32_t Len_Usr_PRM_Manually = 0;
    gsd::PrmArray Data_Usr_PRM_Manually{};

    // Moves slot Position to NewPosition (both 0-based); the slots between shift by one towards
    // the gap. Equal or out-of-range positions change nothing.
    void Move_Module(int Position, int NewPosition);
    // Sum of Ext_Module_Prm_Data_Len over the selected modules.
    int GetNumBytesModulePrmUsed() const;
    // Input / output bytes of the selected modules.
    int Byte_In_Used() const;
    int Byte_Out_Used() const;

    // One device parameter in Arr_Ext_Prm_Data_Modify (the field rules of gsd::Read_Field and
    // gsd::Write_Field; no range check).
    std::int64_t Get_Value_User_Prm_Modify(const gsd::TExt_User_Prm_Data_Ref& EUPDR,
                                           const gsd::TExtUserPrmData& EUPD) const;
    void Set_Value_User_Prm_Modify(std::int64_t New_Val, const gsd::TExt_User_Prm_Data_Ref& EUPDR,
                                   const gsd::TExtUserPrmData& EUPD);

    bool operator==(const SlaveSession&) const = default;
};

// A slave added from this GSD: address 1, no modules, the GSD's default device parameter bytes
// (the first Len_Ext_Prm_Data_Const bytes of Arr_Ext_Prm_Data_Const, the rest zero), no
// hand-typed bytes, the time-out 1000 ms.
SlaveSession new_session(const gsd::TGSD_File& gsd);

// A configured slave: its options as stored (Sync / Freeze only where the GSD supports them);
// its modules rebuilt from the catalogue: hand-typed ones as stored, GSD modules copied from the
// catalogue and dropped without a word when the GSD no longer has them, with their stored
// parameter bytes only when the stored length equals the module's parameter length; the stored
// device parameter bytes (at most 245) over the start of the GSD's defaults; the hand-typed
// bytes as stored.
SlaveSession session_from_device(const Device& d, const gsd::TGSD_File& gsd);

// Fills d from an accepted session (add and modify); d.Nome_GDS is left as it is. The identity,
// the default parameter bytes and Min_Slave_Intervall come from the GSD.
void fill_device(Device& d, const SlaveSession& s, const gsd::TGSD_File& gsd);

// --- OK of the slave dialog --------------------------------------------------------------------

// The two fields typed by hand, as they stand.
struct SlaveTyped {
    std::string address;
    std::string timeout_ms;
};

// Where the dialog puts the cursor when it stays open.
enum class SlaveField { none, address, timeout };

struct SlaveCheck {
    // The messages in the order they are shown; each carries its text number (333 error; 331,
    // 332 and 876 warnings).
    Findings findings;
    // The session with the typed address and time-out, when the dialog may close.
    std::optional<SlaveSession> accepted;
    SlaveField focus = SlaveField::none;
};

// The checks of OK, in their order: the address must be an integer 0..126 (text 333, stays
// open); no module gives the warning 331 and goes on; with reset_modbus the time-out must be an
// integer 100..8000000 (text 332, stays open); a broadcast slave must have no input bytes (text
// 876, stays open). A time-out that is not examined and not a number is kept as 1000.
SlaveCheck check_slave(const SlaveSession& s, const SlaveTyped& typed,
                       const text::TextTable& texts);

// The address proposed for a new slave: the lowest of 1..126 that none of `used` holds and that
// is not the master's; 1 when every one of them is taken (OK of the network window then names the
// two slaves that share it).
int proposed_address(const std::vector<int>& used, int master_address);

// The gateway's own PROFIBUS address as the project's pargen.xml gives it (Profi_ID, low 8
// bits, as the compile reads it); 255 when the project has no pargen.xml or its Profi_ID is not
// a number.
int master_address(const std::filesystem::path& project_dir);

} // namespace cartavo::network
