/*
 * Checks SlaveSession and the conversions around it. These are module byte sums and single moves,
 * a new session from GSD defaults, a session rebuilt from a stored Device record, and fill_device
 * writing a session back into a record. The OK checks on the typed address and time-out and the
 * proposal of a free address are tested too. session_from_device and fill_device form a round
 * trip: a stored slave opened and written back unchanged gives an equal record. check_slave
 * returns its findings, plus an accepted session only when nothing blocks.
 */
#include <gtest/gtest.h>

#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"
#include "tests/core/slave_edit/slave_edit_support.h"
#include "tests/support/test_support.h"

namespace cartavo::network {
namespace {

using test_slave::load;
using test_slave::names;

TEST(SlaveSession, ModuleListOperations) {
    gsd::TGSD_File g;
    // Three modules are decoded from inline GSD text. A and C carry parameter lengths 2 and 3 and
    // B none, so the parameter sum is 2 + 0 + 3 = 5.
    g.Decode_Content("Module=\"A\" 0x10\nExt_Module_Prm_Data_Len=2\nExt_User_Prm_Data_Ref(0)=5\n"
                     "EndModule\nModule=\"B\" 0x21\nEndModule\nModule=\"C\" 0x31\n"
                     "Ext_Module_Prm_Data_Len=3\nEndModule\n");
    SlaveSession s = new_session(g);
    for (int i = 0; i < 3; ++i)
        s.Selected_Modules.push_back(*g.Copy_Module(i));
    EXPECT_EQ(s.Byte_In_Used(), 1 + 0 + 2);
    EXPECT_EQ(s.Byte_Out_Used(), 0 + 2 + 2);
    EXPECT_EQ(s.GetNumBytesModulePrmUsed(), 5);

    struct Move {
        int from, to;
        std::vector<std::string> result;
    };
    // Move_Module takes the module out at from and puts it in at to. An equal from and to, or the
    // out-of-range 3 and -1, leave the order unchanged.
    const Move moves[] = {{0, 2, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}}, {1, 1, {"A", "B", "C"}},
                          {0, 1, {"B", "A", "C"}}, {2, 1, {"A", "C", "B"}}, {0, 3, {"A", "B", "C"}},
                          {-1, 0, {"A", "B", "C"}}};
    for (const auto& mv : moves) {
        // Each move works on a copy, so every case starts from A, B, C.
        SlaveSession t = s;
        t.Move_Module(mv.from, mv.to);
        EXPECT_EQ(names(t), mv.result) << mv.from << " -> " << mv.to;
    }
}

TEST(SlaveSession, NewSlaveStartsFromTheGsdDefaults) {
    const gsd::TGSD_File g = load("params.gsd");
    const SlaveSession s = new_session(g);
    EXPECT_EQ(s.address, 1);
    EXPECT_EQ(s.timeout_ms, 1000);
    EXPECT_TRUE(s.Selected_Modules.empty());
    EXPECT_FALSE(s.Use_Usr_PRM_Manually);
    EXPECT_EQ(user_prm_view_bytes(s, g), (std::vector<std::uint8_t>{0x50, 2, 0, 0, 0, 0, 0}));
    // Index 7, just past the seven default bytes, starts at 0.
    EXPECT_EQ(s.Arr_Ext_Prm_Data_Modify[7], 0);
}

// session_from_device keeps a stored module only when its reference is in the catalogue or is the
// hand-typed reference. So gone, with reference 9, is dropped and three of the four remain.
TEST(SlaveSession, FromAStoredSlave) {
    const gsd::TGSD_File g = load("limits.gsd");
    Device d;
    d.ID = 9;
    d.ID_Modbus = 4;
    d.Ena_Sync = 1;
    d.Ena_Freeze = 1;
    d.Reset_Data_Modbus = 1;
    d.TO_Modbus = 2500;
    d.Send_in_Broadcast = true;
    TModulo gone;
    gone.Riferimanto = 9; // not in the catalogue
    TModulo prm_ok;
    prm_ok.Riferimanto = 2;
    TModulo manual;
    manual.Riferimanto = Manual_Module_Ref;
    manual.Desc_Mod = "Hand";
    manual.Len_Conf_Mod = 2;
    manual.Data_Conf_Mod[0] = 0x40;
    manual.Data_Conf_Mod[1] = 0x83;
    TModulo prm_bad = prm_ok;
    prm_bad.Riferimanto = 4;
    d.Mod_Sel = {gone, prm_ok, manual, prm_bad};
    // Prm_Data_Module follows the stored module positions, including the dropped one, so entries 1
    // and 3 belong to prm_ok and prm_bad.
    d.Prm_Data_Module.resize(4);
    d.Prm_Data_Module[1].Len_User_Prm_Data = 2;
    d.Prm_Data_Module[1].User_Prm_Data[0] = 0x77;
    d.Prm_Data_Module[1].User_Prm_Data[1] = 0x88;
    d.Prm_Data_Module[3].Len_User_Prm_Data = 1; // differs from the GSD's 2: defaults stay
    d.Prm_Data_Module[3].User_Prm_Data[0] = 0x99;
    d.Prm_Data_Modify = {0x5A};
    d.Use_Usr_PRM_Manually = true;
    d.Len_Usr_PRM_Manually = 1;
    d.Data_Usr_PRM_Manually[0] = 0xDE;

    const SlaveSession s = session_from_device(d, g);
    EXPECT_EQ(s.address, 9);
    EXPECT_EQ(s.id_modbus, 4);
    // Stored sync and freeze are both 1, so the session ends up with exactly the GSD's support
    // flags.
    EXPECT_EQ(s.sync, g.Sync_Mode_supp);
    EXPECT_EQ(s.freeze, g.Freeze_Mode_supp);
    EXPECT_TRUE(s.reset_modbus);
    EXPECT_EQ(s.timeout_ms, 2500);
    EXPECT_TRUE(s.broadcast);
    ASSERT_EQ(names(s), (std::vector<std::string>{"In 4 Prm 2", "Hand", "Out 1 Prm 2"}));
    // The stored bytes are taken because their length, 2, matches the catalogue module's.
    EXPECT_EQ(s.Selected_Modules[0].Ext_User_Prm_Data_Modify[0], 0x77);
    EXPECT_EQ(s.Selected_Modules[0].Ext_User_Prm_Data_Modify[1], 0x88);
    EXPECT_EQ(s.Selected_Modules[1].Len_Config, 2);
    EXPECT_EQ(s.Selected_Modules[1].Byte_In(), 4);
    // Stored length 1 differs from 2, so this module keeps its default first byte.
    EXPECT_EQ(s.Selected_Modules[2].Ext_User_Prm_Data_Modify[0], 0x03);
    EXPECT_EQ(s.Arr_Ext_Prm_Data_Modify[0], 0x5A);
    EXPECT_TRUE(s.Use_Usr_PRM_Manually);
    EXPECT_EQ(s.Data_Usr_PRM_Manually[0], 0xDE);

    // Sync and Freeze stay on where the GSD supports them.
    const gsd::TGSD_File p = load("params.gsd"); // Freeze only
    const SlaveSession f = session_from_device(d, p);
    EXPECT_FALSE(f.sync);
    EXPECT_TRUE(f.freeze);
}

// fill_device writes the session into a Device record. Catalogue modules are stored by reference
// only, with an empty name and no configuration; hand-typed ones keep name and configuration
// bytes, and each module's parameters are stored with their length.
TEST(SlaveSession, FillRuleAndTheWayBack) {
    const gsd::TGSD_File g = load("params.gsd");
    SlaveSession s = new_session(g);
    ASSERT_TRUE(insert_module(s, g, 0).empty());
    s.Selected_Modules.push_back(make_manual_module("Hand", std::vector<std::uint8_t>{0x40, 0x83}));
    s.Selected_Modules[0].Ext_User_Prm_Data_Modify[0] = 0x12;
    s.Arr_Ext_Prm_Data_Modify[1] = 8;
    s.Use_Usr_PRM_Manually = true;
    s.Len_Usr_PRM_Manually = 2;
    s.Data_Usr_PRM_Manually[0] = 0xAB;
    s.Data_Usr_PRM_Manually[200] = 0xCD; // all 245 bytes go into the record
    s.address = 12;
    s.freeze = true;
    s.reset_modbus = true;
    s.broadcast = true;

    Device d;
    d.Nome_GDS = "params.gsd";
    fill_device(d, s, g);
    EXPECT_EQ(d.ID, 12);
    EXPECT_EQ(d.ID_Modbus, 1);
    EXPECT_EQ(d.Ena_Sync, 0);
    EXPECT_EQ(d.Ena_Freeze, 1);
    EXPECT_EQ(d.Reset_Data_Modbus, 1);
    EXPECT_EQ(d.TO_Modbus, 1000);
    EXPECT_EQ(d.Nome_GDS, "params.gsd");
    // Model_N keeps the quotation marks as they stand in the GSD text.
    EXPECT_EQ(d.Model_N, "\"Param Slave\"");
    EXPECT_EQ(d.Index_N, 0x0B07);
    EXPECT_EQ(d.Prm_Data_Len, 32);
    EXPECT_EQ(d.Prm_Data, (std::vector<std::int32_t>{0x50, 2, 0, 0, 0, 0, 0}));
    // Prm_Data holds the catalogue defaults and Prm_Data_Modify holds the session's edits, so only
    // byte 1 differs: 2 against 8.
    EXPECT_EQ(d.Prm_Data_Modify, (std::vector<std::int32_t>{0x50, 8, 0, 0, 0, 0, 0}));
    // The hand-typed 0x40 0x83 counts 4 input bytes, so catalogue module 0 supplies the other 4 of
    // the 8.
    EXPECT_EQ(d.Num_Inp, 8);
    EXPECT_EQ(d.Num_Out, 0);
    ASSERT_EQ(d.Mod_Sel.size(), 2u);
    EXPECT_EQ(d.Mod_Sel[0].Riferimanto, 1);
    EXPECT_EQ(d.Mod_Sel[0].Desc_Mod, "");
    EXPECT_EQ(d.Mod_Sel[0].Len_Conf_Mod, 0);
    EXPECT_EQ(d.Mod_Sel[1].Riferimanto, Manual_Module_Ref);
    EXPECT_EQ(d.Mod_Sel[1].Desc_Mod, "Hand");
    EXPECT_EQ(d.Mod_Sel[1].Len_Conf_Mod, 2);
    EXPECT_EQ(d.Mod_Sel[1].Data_Conf_Mod[1], 0x83);
    ASSERT_EQ(d.Prm_Data_Module.size(), 2u);
    EXPECT_EQ(d.Prm_Data_Module[0].Len_User_Prm_Data, 3);
    EXPECT_EQ(d.Prm_Data_Module[0].User_Prm_Data[0], 0x12);
    // The hand-typed module has no parameter bytes, so its entry has length 0.
    EXPECT_EQ(d.Prm_Data_Module[1].Len_User_Prm_Data, 0);
    EXPECT_TRUE(d.Use_Usr_PRM_Manually);
    EXPECT_EQ(d.Data_Usr_PRM_Manually[200], 0xCD);
    EXPECT_EQ(d.Min_Slave_Intervall, 1);
    EXPECT_TRUE(d.Send_in_Broadcast);

    // A stored slave opened and accepted without a change gives the same record.
    Device again = d;
    // The session is rebuilt from d and written into a copy, so any field lost or changed on the
    // way shows as a difference.
    fill_device(again, session_from_device(d, g), g);
    EXPECT_EQ(again, d);
}

// check_slave examines the typed address first; a bad one such as 127, -1 or text gives 333 alone,
// skips every other check and puts the focus on the address. A missing module warns with 331
// without blocking. A time-out outside 100 .. 8000000 is checked only with the box on and blocks
// with 332, and broadcast with input bytes blocks with 876.
TEST(SlaveSession, OkChecksInTheirOrder) {
    text::TextTable texts;
    texts.set(331, "no module here"); // the messages come from the table handed in
    const gsd::TGSD_File g = load("limits.gsd");
    struct Case {
        const char* what;
        const char* address;
        bool modules; // module 1: 6 input bytes
        bool timeout_box;
        const char* timeout;
        bool broadcast;
        std::vector<int> messages;
        bool accepted;
        SlaveField focus;
    };
    const Case cases[] = {
        {"address 127", "127", true, true, "99", true, {333}, false, SlaveField::address},
        {"address -1", "-1", true, false, "1000", false, {333}, false, SlaveField::address},
        {"address not a number",
         "x",
         false,
         false,
         "1000",
         false,
         {333},
         false,
         SlaveField::address},
        {"address 0, no module", "0", false, false, "1000", false, {331}, true, SlaveField::none},
        {"address 126, hex", " 0x7E", true, false, "1000", false, {}, true, SlaveField::none},
        {"no module and time-out 99",
         "5",
         false,
         true,
         "99",
         false,
         {331, 332},
         false,
         SlaveField::timeout},
        {"time-out 8000001", "5", true, true, "8000001", false, {332}, false, SlaveField::timeout},
        {"time-out 100", "5", true, true, "100", false, {}, true, SlaveField::none},
        {"time-out 8000000", "5", true, true, "8000000", false, {}, true, SlaveField::none},
        {"time-out box off: not examined",
         "5",
         true,
         false,
         "abc",
         false,
         {},
         true,
         SlaveField::none},
        {"broadcast with input", "5", true, false, "1000", true, {876}, false, SlaveField::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlaveSession s = new_session(g);
        if (c.modules) {
            ASSERT_TRUE(insert_module(s, g, 0).empty());
        }
        // reset_modbus stands for the time-out box: only when it is on is the typed time-out
        // examined.
        s.reset_modbus = c.timeout_box;
        s.broadcast = c.broadcast;
        const SlaveCheck check = check_slave(s, {c.address, c.timeout}, texts);
        std::vector<int> shown;
        for (const Finding& f : check.findings) {
            shown.push_back(f.text_number.value_or(-1));
            EXPECT_EQ(f.message, texts[f.text_number.value_or(-1)]);
            // Only the address message is an error; every other finding is a warning.
            EXPECT_EQ(f.severity, f.text_number == 333 ? Severity::error : Severity::warning);
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(check.accepted.has_value(), c.accepted);
        EXPECT_EQ(check.focus, c.focus);
    }
    // The accepted session carries the typed numbers; a time-out not examined and not a number
    // is kept as 1000.
    SlaveSession s = new_session(g);
    const SlaveCheck ok = check_slave(s, {" 0x7E", "abc"}, texts);
    ASSERT_TRUE(ok.accepted);
    EXPECT_EQ(ok.accepted->address, 126);
    EXPECT_EQ(ok.accepted->timeout_ms, 1000);
    // Even with the box off, a time-out that reads as a number, 250, replaces the default.
    EXPECT_EQ(check_slave(s, {"3", "250"}, texts).accepted->timeout_ms, 250);
}

// proposed_address returns the lowest address from 1 to 126 that no slave uses and the master does
// not hold. A master outside that range blocks nothing, and a full network gives 1.
TEST(SlaveSession, NewSlaveProposedAtTheLowestFreeAddress) {
    std::vector<int> all;
    for (int a = 1; a <= 126; ++a)
        all.push_back(a);
    struct Case {
        std::vector<int> used;
        int master;
        int proposed;
    } const cases[] = {
        {{}, 255, 1},           // an empty network, no pargen.xml
        {{1}, 255, 2},          // 1 taken
        {{3, 1, 2, 5}, 255, 4}, // any order, the gap first
        {{}, 1, 2},             // the master's address is skipped
        {{1, 2}, 3, 4},         // slaves and master together
        {{2, 126}, 0, 1},       // a master at 0 takes nothing from 1 upward
        {std::vector<int>(all.begin(), all.end() - 1), 255, 126},
        {all, 255, 1}, // nothing free: 1, and OK names the two slaves
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposed_address(c.used, c.master), c.proposed)
            << "used " << c.used.size() << " master " << c.master;
}

} // namespace
} // namespace cartavo::network
