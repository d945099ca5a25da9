#include <gtest/gtest.h>

#include "core/network/slave_modules.h"
#include "tests/support/test_support.h"
#include "core/text/text_table.h"

namespace cartavo::network {
namespace {

namespace fs = std::filesystem;

gsd::TGSD_File load(const char* name) {
    gsd::TGSD_File g;
    g.NameFile_GSD = (fs::path(CARTAVO_TEST_DATA_DIR) / "gui_network" / name).string();
    std::string error;
    EXPECT_TRUE(g.Decode_File(&error)) << error;
    return g;
}

std::vector<std::string> names(const gsd::TGSD_File& g) {
    std::vector<std::string> out;
    for (const auto& m : g.Selected_Modules)
        out.push_back(m.Mod_Name);
    return out;
}

// Catalogue of limits.gsd: 0 "In 6", 1 "In 4 Prm 2", 2 "Out 4", 3 "Out 1 Prm 2", 4 "InOut 2";
// limits input 8, output 6, data 13, module parameters 3, four modules.
TEST(InsertChecks, EachLimitAndTheTwoMessageCase) {
    struct Case {
        const char* what;
        std::vector<int> first; // inserted without a message
        int then;               // the module that must be refused
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"input", {0}, 1, {328}},
        {"output", {2}, 2, {329}},
        {"data", {0, 2}, 4, {330}},
        {"input and parameter bytes", {3, 0}, 1, {328, 1146}},
        {"parameter bytes alone", {3}, 3, {1146}},
        {"module count", {2, 4, 3, 4}, 4, {327}},
    };
    for (const Case& c : cases) {
        gsd::TGSD_File g = load("limits.gsd");
        if (std::string(c.what) == "module count") {
            g.Max_Output_Len = -1; // only the count limit is in the way
            g.Max_Data_Len = -1;
        }
        for (int i : c.first)
            ASSERT_TRUE(insert_module(g, i).empty()) << c.what << ": module " << i;
        const std::size_t before = g.Selected_Modules.size();
        EXPECT_EQ(insert_module(g, c.then), c.messages) << c.what;
        EXPECT_EQ(g.Selected_Modules.size(), before) << c.what;
    }
}

TEST(InsertChecks, InsertAllStopsAtTheFirstRefusal) {
    gsd::TGSD_File g = load("max_module.gsd");
    g.Selected_Modules.push_back(make_manual_module("Old", std::vector<std::uint8_t>{0x10}));
    EXPECT_EQ(insert_all_modules(g), std::vector<int>{327});
    EXPECT_EQ(names(g), (std::vector<std::string>{"A", "B", "C"}));

    gsd::TGSD_File l = load("limits.gsd");
    EXPECT_EQ(insert_all_modules(l), std::vector<int>{328});
    EXPECT_EQ(names(l), std::vector<std::string>{"In 6"});
}

TEST(InsertChecks, ManualModuleCountsItsBytesAndBypassesLimits) {
    gsd::TGSD_File g = load("max_module.gsd");
    for (int i = 0; i < 3; ++i)
        g.Selected_Modules.push_back(
            make_manual_module("M", std::vector<std::uint8_t>{0x40, 0x83}));
    EXPECT_EQ(g.Selected_Modules[0].Module_Reference, Manual_Module_Ref);
    EXPECT_EQ(g.Byte_In_Used(), 12); // 0x40 0x83: one input length byte of 4 bytes
}

TEST(StoredModules, RebuildDropsMissingAndChecksParameterLength) {
    gsd::TGSD_File g = load("limits.gsd");
    StoredSlave s;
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
    s.modules = {gone, prm_ok, manual, prm_bad};
    s.module_prm.resize(4);
    s.module_prm[1].Len_User_Prm_Data = 2;
    s.module_prm[1].User_Prm_Data[0] = 0x77;
    s.module_prm[1].User_Prm_Data[1] = 0x88;
    s.module_prm[3].Len_User_Prm_Data = 1; // differs from the GSD's 2: defaults stay
    s.module_prm[3].User_Prm_Data[0] = 0x99;
    s.prm_modify = {0x5A};
    rebuild_selected_modules(g, s);
    ASSERT_EQ(names(g), (std::vector<std::string>{"In 4 Prm 2", "Hand", "Out 1 Prm 2"}));
    EXPECT_EQ(g.Selected_Modules[0].Ext_User_Prm_Data_Modify[0], 0x77);
    EXPECT_EQ(g.Selected_Modules[0].Ext_User_Prm_Data_Modify[1], 0x88);
    EXPECT_EQ(g.Selected_Modules[1].Len_Config, 2);
    EXPECT_EQ(g.Selected_Modules[1].Byte_In(), 4);
    EXPECT_EQ(g.Selected_Modules[2].Ext_User_Prm_Data_Modify[0], 0x03);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Modify[0], 0x5A);
}

const gsd::TExtUserPrmData& def(const gsd::TGSD_File& g, int ref) {
    const auto* d = g.Get_ExtUserPrmData(ref);
    EXPECT_NE(d, nullptr) << ref;
    static const gsd::TExtUserPrmData none;
    return d ? *d : none;
}

TEST(ParameterValues, ValueListsAndAcceptedValues) {
    gsd::TGSD_File g = load("params.gsd");
    auto values = [](const std::vector<ValueRow>& rows) {
        std::vector<std::int64_t> v;
        for (const auto& r : rows)
            v.push_back(r.value);
        return v;
    };
    // Allowed values in list order with their texts.
    const auto step = value_rows(g, def(g, 12));
    EXPECT_EQ(values(step), (std::vector<std::int64_t>{1, 2, 4, 8}));
    EXPECT_EQ(step[2].text, "Four");
    // A 0-255 range whose texts name 0 and 1: two rows.
    const auto sw = value_rows(g, def(g, 13));
    EXPECT_EQ(values(sw), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(sw[1].text, "On");
    // Unsigned32 0-4294967295: the maximum as a signed 32-bit number is below the minimum.
    EXPECT_TRUE(value_rows(g, def(g, 14)).empty());
    // A range without texts lists nothing.
    EXPECT_TRUE(value_rows(g, def(g, 11)).empty());

    EXPECT_FALSE(value_accepted(def(g, 10), 2));
    EXPECT_TRUE(value_accepted(def(g, 10), 1));
    EXPECT_FALSE(value_accepted(def(g, 12), 3));
    EXPECT_TRUE(value_accepted(def(g, 12), 8));
    EXPECT_TRUE(value_accepted(def(g, 14), 4294967295LL));
    EXPECT_FALSE(value_accepted(def(g, 14), -1));
}

TEST(FillRule, DeviceFromDialogResult) {
    gsd::TGSD_File g = load("params.gsd");
    ASSERT_TRUE(insert_module(g, 0).empty());
    g.Selected_Modules.push_back(make_manual_module("Hand", std::vector<std::uint8_t>{0x40, 0x83}));
    g.Selected_Modules[0].Ext_User_Prm_Data_Modify[0] = 0x12;
    g.Arr_Ext_Prm_Data_Modify[1] = 8;
    g.Use_Usr_PRM_Manually = true;
    g.Len_Usr_PRM_Manually = 2;
    g.Data_Usr_PRM_Manually[0] = 0xAB;
    g.Data_Usr_PRM_Manually[200] = 0xCD; // all 245 bytes go into the record

    Device d;
    d.Nome_GDS = "params.gsd";
    SlaveFields f;
    f.id = " 0x0C"; // as the address check accepts it
    f.id_modbus = "1";
    f.sync = true;
    f.reset_modbus = true;
    f.timeout_ms = "oops";
    f.broadcast = true;
    fill_device(d, f, g);
    EXPECT_EQ(d.ID, 12);
    EXPECT_EQ(d.ID_Modbus, 1);
    EXPECT_EQ(d.Ena_Sync, 1);
    EXPECT_EQ(d.Ena_Freeze, 0);
    EXPECT_EQ(d.Reset_Data_Modbus, 1);
    EXPECT_EQ(d.TO_Modbus, 1000);
    EXPECT_EQ(d.Nome_GDS, "params.gsd");
    EXPECT_EQ(d.Model_N, "\"Param Slave\"");
    EXPECT_EQ(d.Index_N, 0x0B07);
    EXPECT_EQ(d.Prm_Data_Len, 32);
    EXPECT_EQ(d.Prm_Data, (std::vector<std::int32_t>{0x50, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.Prm_Data_Modify, (std::vector<std::int32_t>{0x50, 8, 0, 0, 0, 0, 0}));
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
    EXPECT_EQ(d.Prm_Data_Module[1].Len_User_Prm_Data, 0);
    EXPECT_TRUE(d.Use_Usr_PRM_Manually);
    EXPECT_EQ(d.Data_Usr_PRM_Manually[200], 0xCD);
    EXPECT_EQ(d.Min_Slave_Intervall, 1);
    EXPECT_TRUE(d.Send_in_Broadcast);
}

TEST(NetworkRules, TreeTextsAndChecks) {
    Device a;
    a.ID = 3;
    a.Model_N = "A";
    a.Vendor_N = "V";
    a.Index_N = 0xB7;
    a.Prm_Data = {0, 16, 255};
    a.Num_Inp = 4;
    a.Nome_GDS = "a.gsd";
    EXPECT_EQ(slave_node_text(a), "A" + text::tr(174) + "3");
    const auto lines = slave_detail_lines(a);
    EXPECT_EQ(lines[2], text::tr(178) + "00B7");
    EXPECT_EQ(lines[3], text::tr(179) + "3");
    EXPECT_EQ(lines[4], text::tr(180) + "0x00,0x10,0xFF");
    EXPECT_EQ(lines[7], text::tr(184));
    EXPECT_EQ(lines[8], text::tr(977) + "a.gsd");

    Device b = a;
    b.Model_N = "B";
    Device c = a;
    c.ID = 4;
    c.Model_N = "C";
    EXPECT_EQ(check_ids({c, a, b}), text::tr(188) + "\"A\"" + text::tr(189) + "\"B\"");
    b.ID = 5;
    EXPECT_EQ(check_ids({a, b, c}), "");
    a.Send_in_Broadcast = true;
    c.Send_in_Broadcast = true;
    EXPECT_EQ(check_ids({a, b, c}), text::tr(877));
}

TEST(NetworkRules, GsdCopyPlan) {
    test::TempDir dir;
    const fs::path gsd_dir = dir / "GSD_File";
    fs::create_directories(gsd_dir);
    test::write_text(gsd_dir / "A.gsd", "old");
    fs::create_directories(dir / "else");
    test::write_text(dir / "else" / "A.gsd", "new");
    test::write_text(dir / "else" / "B.gsd", "b");

    EXPECT_TRUE(plan_gsd_copy(gsd_dir / "A.gsd", gsd_dir).same_file);
    EXPECT_TRUE(plan_gsd_copy(dir / "GSD_FILE" / "a.GSD", gsd_dir).same_file);
    const GsdCopyPlan over = plan_gsd_copy(dir / "else" / "A.gsd", gsd_dir);
    EXPECT_FALSE(over.same_file);
    EXPECT_TRUE(over.exists);
    EXPECT_EQ(copy_gsd(dir / "else" / "A.gsd", over), "");
    EXPECT_EQ(test::read_text(gsd_dir / "A.gsd"), "new");

    const fs::path fresh = dir / "P" / "GSD_File";
    const GsdCopyPlan plan = plan_gsd_copy(dir / "else" / "B.gsd", fresh);
    EXPECT_FALSE(plan.exists);
    EXPECT_EQ(copy_gsd(dir / "else" / "B.gsd", plan), "");
    EXPECT_EQ(test::read_text(fresh / "B.gsd"), "b");
}

} // namespace
} // namespace cartavo::network
