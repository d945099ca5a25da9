/*
 * Exercises the module and parameter editing helpers of a slave session against GSD catalogues
 * loaded from test files. Covered areas are inserting catalogue modules under the file's byte and
 * count limits, hand-typed modules that skip those limits, parameter value lists and writes, and
 * module search. The tests also cover moving and removing several rows at once, byte views,
 * network tree texts and address checks, and copying a GSD file into a project folder. Insert
 * helpers return a list of message numbers, which is empty when the module went in, and a refused
 * insert leaves the session as it was. Each test builds its own session with new_session from a
 * freshly loaded catalogue, so no state is shared between cases.
 */
#include <gtest/gtest.h>

#include "core/network/slave_modules.h"
#include "tests/core/slave_edit/slave_edit_support.h"
#include "tests/support/test_support.h"
#include "core/text/text_table.h"

namespace cartavo::network {
namespace {

namespace fs = std::filesystem;

using test_slave::load;
using test_slave::names;

// Catalogue of limits.gsd: 0 "In 6", 1 "In 4 Prm 2", 2 "Out 4", 3 "Out 1 Prm 2", 4 "InOut 2";
// limits input 8, output 6, data 13, module parameters 3, four modules.
TEST(InsertChecks, EachLimitAndTheTwoMessageCase) {
    // In each case the modules in first are placed and must all fit; then one more is tried, and
    // exactly the listed message numbers are expected in that order. For the input case, In 6 is
    // placed and In 4 Prm 2 would bring input to 6 + 4 = 10, above the limit of 8.
    struct Case {
        const char* what;
        std::vector<int> first; // inserted without a message
        int then;               // the module that must be refused
        std::vector<int> messages;
    };
    // The fourth case hits two limits at once and expects both messages, input first. The fifth
    // shows that module 3 placed twice already goes over the parameter limit of 3 on its own.
    const Case cases[] = {
        {"input", {0}, 1, {328}},
        {"output", {2}, 2, {329}},
        {"data", {0, 2}, 4, {330}},
        {"input and parameter bytes", {3, 0}, 1, {328, 1146}},
        {"parameter bytes alone", {3}, 3, {1146}},
        {"module count", {2, 4, 3, 4}, 4, {327}},
    };
    for (const Case& c : cases) {
        // The catalogue is reloaded for every case because the module-count case changes its
        // limits.
        gsd::TGSD_File g = load("limits.gsd");
        // This case is picked by comparing its label, so renaming the label silently drops the
        // override below.
        if (std::string(c.what) == "module count") {
            g.Max_Output_Len = -1; // only the count limit is in the way
            g.Max_Data_Len = -1;
        }
        SlaveSession s = new_session(g);
        for (int i : c.first)
            ASSERT_TRUE(insert_module(s, g, i).empty()) << c.what << ": module " << i;
        // A refused insert must not change the list, so the size is compared as well as the
        // messages.
        const std::size_t before = s.Selected_Modules.size();
        EXPECT_EQ(insert_module(s, g, c.then), c.messages) << c.what;
        EXPECT_EQ(s.Selected_Modules.size(), before) << c.what;
    }
}

// insert_all_modules adds catalogue modules in order and returns only the message of the first
// refusal. Modules added before the refusal stay and later ones are not added: with limits.gsd,
// Out 4 would fit the output limit yet is absent.
TEST(InsertChecks, InsertAllStopsAtTheFirstRefusal) {
    gsd::TGSD_File g = load("max_module.gsd");
    SlaveSession s = new_session(g);
    s.Selected_Modules.push_back(make_manual_module("Old", std::vector<std::uint8_t>{0x10}));
    EXPECT_EQ(insert_all_modules(s, g), std::vector<int>{327});
    EXPECT_EQ(names(s), (std::vector<std::string>{"A", "B", "C"}));

    gsd::TGSD_File l = load("limits.gsd");
    SlaveSession t = new_session(l);
    EXPECT_EQ(insert_all_modules(t, l), std::vector<int>{328});
    EXPECT_EQ(names(t), std::vector<std::string>{"In 6"});
}

// The modules are pushed straight into the list, so no limit check runs even on a catalogue with a
// module limit.
TEST(InsertChecks, ManualModuleCountsItsBytesAndBypassesLimits) {
    gsd::TGSD_File g = load("max_module.gsd");
    SlaveSession s = new_session(g);
    for (int i = 0; i < 3; ++i)
        s.Selected_Modules.push_back(
            make_manual_module("M", std::vector<std::uint8_t>{0x40, 0x83}));
    // make_manual_module stamps Manual_Module_Ref; the next test shows that Manual_Module_Ref + 1
    // is treated as hand-typed too.
    EXPECT_EQ(s.Selected_Modules[0].Module_Reference, Manual_Module_Ref);
    // Three copies of 0x40 0x83 give 3 × 4 = 12 input bytes.
    EXPECT_EQ(s.Byte_In_Used(), 12); // 0x40 0x83: one input length byte of 4 bytes
}

// manual_module_at gives a value only for an in-range index holding a hand-typed module.
// modify_manual_module refuses catalogue modules, and for hand-typed ones it replaces name and
// configuration in place.
TEST(ManualModules, ModifiedInPlaceKeepingReferenceAndLosingParameters) {
    gsd::TGSD_File g = load("params.gsd");
    SlaveSession s = new_session(g);
    ASSERT_TRUE(insert_module(s, g, 0).empty());
    gsd::TModule typed = make_manual_module("Typed", std::vector<std::uint8_t>{0x40, 0x83});
    typed.Module_Reference = Manual_Module_Ref + 1; // as stored by an older project
    // A parameter length and one reference are set so the test can see that modifying drops them.
    typed.Ext_Module_Prm_Data_Len = 2;
    typed.List_TExt_User_Prm_Data_Ref.emplace_back();
    s.Selected_Modules.push_back(typed);

    // Only a hand-typed module is offered to its dialog, with its bytes up to Len_Config.
    EXPECT_FALSE(manual_module_at(s, 0));
    EXPECT_FALSE(manual_module_at(s, 2));
    EXPECT_FALSE(manual_module_at(s, -1));
    const auto shown = manual_module_at(s, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "Typed");
    EXPECT_EQ(shown->config, (std::vector<std::uint8_t>{0x40, 0x83}));

    // A copy is kept so the refused modify can be checked to leave the catalogue module unchanged
    // in every field.
    const gsd::TModule from_gsd = s.Selected_Modules[0];
    EXPECT_FALSE(modify_manual_module(s, 0, {"X", {0x10}}));
    EXPECT_EQ(s.Selected_Modules[0], from_gsd);

    ASSERT_TRUE(modify_manual_module(s, 1, {"Shorter", {0x10}}));
    const gsd::TModule& m = s.Selected_Modules[1];
    EXPECT_EQ(m.Mod_Name, "Shorter");
    EXPECT_EQ(m.Module_Reference, Manual_Module_Ref + 1);
    // Len_Config follows the new byte count, going from 2 down to 1.
    EXPECT_EQ(m.Len_Config, 1);
    EXPECT_EQ(m.Config[0], 0x10);
    EXPECT_EQ(m.Config[1], 0); // the old second byte is gone
    EXPECT_EQ(m.Ext_Module_Prm_Data_Len, 0);
    EXPECT_TRUE(m.List_TExt_User_Prm_Data_Ref.empty());
}

// Looks up a parameter definition by reference. A missing one records a failure and returns an
// empty static definition, so the test goes on instead of dereferencing null.
const gsd::TExtUserPrmData& def(const gsd::TGSD_File& g, int ref) {
    const auto* d = g.Get_ExtUserPrmData(ref);
    EXPECT_NE(d, nullptr) << ref;
    static const gsd::TExtUserPrmData none;
    return d ? *d : none;
}

TEST(ParameterValues, ValueListsAndAcceptedValues) {
    gsd::TGSD_File g = load("params.gsd");
    // Keeps just the values so whole lists can be compared in one expectation.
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

    // The Bit definition 10 takes 1 but not 2, the allowed-values list 12 takes only its members,
    // and Unsigned32 definition 14 takes its full unsigned maximum but not -1.
    EXPECT_FALSE(value_accepted(def(g, 10), 2));
    EXPECT_TRUE(value_accepted(def(g, 10), 1));
    EXPECT_FALSE(value_accepted(def(g, 12), 3));
    EXPECT_TRUE(value_accepted(def(g, 12), 8));
    EXPECT_TRUE(value_accepted(def(g, 14), 4294967295LL));
    EXPECT_FALSE(value_accepted(def(g, 14), -1));

    // Apply writes only what is accepted: the Bit "Enable" at byte 0 takes 1, not 2.
    gsd::PrmArray bytes{};
    const gsd::TExt_User_Prm_Data_Ref enable{0, 10};
    EXPECT_FALSE(apply_value(bytes, enable, def(g, 10), 2));
    EXPECT_EQ(bytes[0], 0);
    EXPECT_TRUE(apply_value(bytes, enable, def(g, 10), 1));
    // Writing 1 gives 0x08, so definition 10 places its bit at position 3 of byte 0. The refused 2
    // left the byte at 0.
    EXPECT_EQ(bytes[0], 0x08);
}

TEST(ParameterValues, ValueCellChoicesAndTheAcceptedValuesText) {
    gsd::TGSD_File g = load("params.gsd");
    // Each case pairs a definition with the choices its value cell offers and the accepted-values
    // text shown for it.
    struct Case {
        int def;
        std::vector<std::int64_t> choices; // empty: a number in the range
        const char* accepted;
    };
    const Case cases[] = {
        {10, {0, 1}, "0 .. 1"},           // Bit with texts
        {11, {}, "0 .. 7"},               // BitArea without texts
        {12, {1, 2, 4, 8}, "1, 2, 4, 8"}, // allowed values
        {13, {}, "0 .. 255"},             // a range that names two values only
        {14, {}, "0 .. 4294967295"},      // Unsigned32
    };
    // Definition 13 is where value_choices differs from value_rows: value_rows lists its two named
    // values, but value_choices offers none, so the cell takes any number in 0 .. 255.
    for (const Case& c : cases) {
        std::vector<std::int64_t> got;
        for (const ValueRow& r : value_choices(g, def(g, c.def)))
            got.push_back(r.value);
        EXPECT_EQ(got, c.choices) << c.def;
        EXPECT_EQ(accepted_values_text(def(g, c.def)), c.accepted) << c.def;
    }
}

TEST(ModuleFind, NameAndConfigurationBytesInAnyCase) {
    gsd::TModule m;
    m.Mod_Name = "6ES7 131-4BD01 4DI DC24V";
    m.Len_Config = 3;
    m.Config[0] = 0x13;
    m.Config[1] = 0xC1;
    m.Config[2] = 0x0A;
    // module_matches looks for the search text, with blanks at its ends dropped, in the name
    // without regard to case. It also looks in the configuration bytes written as two-digit hex
    // separated by blanks, and an empty or blank search matches every module.
    struct Case {
        const char* find;
        bool shown;
    };
    // "13 C1 0A 00" fails because only the three configured bytes are searched; " dc24v " passes
    // because its end blanks are dropped.
    const Case cases[] = {
        {"", true},      {"  ", true}, {"4dI dc", true}, {"131-4BD", true},      {"13 c1", true},
        {"C1 0A", true}, {"0a", true}, {"4DO", false},   {"13 C1 0A 00", false}, {" dc24v ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module_matches(m, c.find), c.shown) << '"' << c.find << '"';
    // Bytes past the configuration length are not shown, so they are not found.
    m.Len_Config = 1;
    EXPECT_FALSE(module_matches(m, "C1"));
}

// move_modules shifts every selected row by step and returns their new indexes. If any selected
// row would leave the list, nothing moves and the result is empty; row order, repeats and
// out-of-range indexes do not matter.
TEST(ModuleMoves, SeveralSelectedModulesMoveAndGoTogether) {
    const auto session = [] {
        SlaveSession s;
        for (const char* n : {"A", "B", "C", "D", "E"})
            s.Selected_Modules.push_back(make_manual_module(n, std::vector<std::uint8_t>{0x10}));
        return s;
    };
    const auto order = [](const SlaveSession& s) {
        std::string out;
        for (const auto& m : s.Selected_Modules)
            out += m.Mod_Name;
        return out;
    };
    struct Case {
        std::vector<int> rows;
        int step;
        const char* after;
        std::vector<int> now;
    };
    // For rows 1 and 2 moving down, D jumps over both: ABCDE becomes ADBCE, and the moved rows end
    // at 2 and 3.
    const Case cases[] = {
        {{1, 3}, -1, "BADCE", {0, 2}},
        {{3, 1}, +1, "ACBED", {2, 4}},
        {{1, 2}, +1, "ADBCE", {2, 3}},
        {{0, 2}, -1, "ABCDE", {}}, // the first is at the top: nothing moves
        {{4}, +1, "ABCDE", {}},
        {{}, +1, "ABCDE", {}},
        {{2, 2, 9, -1}, -1, "ACBDE", {1}}, // repeated and outside indexes ignored
    };
    for (const Case& c : cases) {
        SlaveSession s = session();
        EXPECT_EQ(move_modules(s, c.rows, c.step), c.now) << c.after;
        EXPECT_EQ(order(s), c.after);
    }
    SlaveSession s = session();
    // remove_modules deletes the listed rows whatever their order, ignoring the repeated 2 and the
    // out-of-range 7. Removing 4, 0 and 2 from ABCDE leaves BD.
    remove_modules(s, {4, 0, 2, 2, 7});
    EXPECT_EQ(order(s), "BD");
}

// The device parameter view shows the seven catalogue default bytes until Use_Usr_PRM_Manually is
// on. After that it shows the first Len_Usr_PRM_Manually hand-typed bytes, here 2.
TEST(ParameterValues, ByteViewsOfDeviceAndModule) {
    gsd::TGSD_File g = load("params.gsd");
    SlaveSession s = new_session(g);
    EXPECT_EQ(user_prm_view_bytes(s, g), (std::vector<std::uint8_t>{0x50, 2, 0, 0, 0, 0, 0}));
    s.Len_Usr_PRM_Manually = 2;
    s.Data_Usr_PRM_Manually[0] = 0xDE;
    EXPECT_EQ(user_prm_view_bytes(s, g).size(), 7u); // hand-typed bytes not in use yet
    s.Use_Usr_PRM_Manually = true;
    EXPECT_EQ(user_prm_view_bytes(s, g), (std::vector<std::uint8_t>{0xDE, 0}));
    // Catalogue module 0 of params.gsd has three parameter bytes.
    EXPECT_EQ(module_prm_bytes(g.Modules_List[0]), (std::vector<std::uint8_t>{0x03, 0xE8, 0}));
}

// Tree texts join model, a table text and the address. Detail lines show Index_N as four hex
// digits and each Prm_Data value as two-digit hex with 0x, joined by commas.
TEST(NetworkRules, TreeTextsAndChecks) {
    const text::TextTable texts;
    Device a;
    a.ID = 3;
    a.Model_N = "A";
    a.Vendor_N = "V";
    a.Index_N = 0xB7;
    a.Prm_Data = {0, 16, 255};
    a.Num_Inp = 4;
    a.Nome_GDS = "a.gsd";
    EXPECT_EQ(slave_node_text(a, texts), "A" + texts[174] + "3");
    a.Num_Out = 2;
    EXPECT_EQ(slave_node_caption(a, texts), "A" + texts[174] + "3 - 4 in / 2 out bytes");
    const auto lines = slave_detail_lines(a, texts);
    EXPECT_EQ(lines[2], texts[178] + "00B7");
    EXPECT_EQ(lines[3], texts[179] + "3");
    EXPECT_EQ(lines[4], texts[180] + "0x00,0x10,0xFF");
    EXPECT_EQ(lines[7], texts[184]);
    EXPECT_EQ(lines[8], texts[977] + "a.gsd");

    Device b = a;
    b.Model_N = "B";
    Device c = a;
    c.ID = 4;
    c.Model_N = "C";
    // With c, a and b passed in that order, the shared address 3 is reported naming A before B,
    // the two slaves that collide.
    EXPECT_EQ(test::failure_short(check_ids({c, a, b}, texts)),
              texts[188] + "\"A\"" + texts[189] + "\"B\"");
    b.ID = 5;
    EXPECT_EQ(test::failure_short(check_ids({a, b, c}, texts)), "");
    // With every address distinct, two slaves set to send in broadcast bring a different failure.
    a.Send_in_Broadcast = true;
    c.Send_in_Broadcast = true;
    EXPECT_EQ(test::failure_short(check_ids({a, b, c}, texts)), texts[877]);
}

TEST(NetworkRules, GsdCopyPlan) {
    test::TempDir dir;
    const fs::path gsd_dir = dir / "GSD_File";
    fs::create_directories(gsd_dir);
    test::write_text(gsd_dir / "A.gsd", "old");
    fs::create_directories(dir / "else");
    test::write_text(dir / "else" / "A.gsd", "new");
    test::write_text(dir / "else" / "B.gsd", "b");

    // The second check shows same_file compares folder and file names without regard to case.
    EXPECT_TRUE(plan_gsd_copy(gsd_dir / "A.gsd", gsd_dir).same_file);
    EXPECT_TRUE(plan_gsd_copy(dir / "GSD_FILE" / "a.GSD", gsd_dir).same_file);
    // exists reports a file of that name already in the folder; copy_gsd then overwrites it, as
    // reading it back shows.
    const GsdCopyPlan over = plan_gsd_copy(dir / "else" / "A.gsd", gsd_dir);
    EXPECT_FALSE(over.same_file);
    EXPECT_TRUE(over.exists);
    EXPECT_EQ(test::failure_short(copy_gsd(dir / "else" / "A.gsd", over)), "");
    EXPECT_EQ(test::read_text(gsd_dir / "A.gsd"), "new");

    const fs::path fresh = dir / "P" / "GSD_File";
    // The target folder does not exist yet, and copy_gsd creates it before copying.
    const GsdCopyPlan plan = plan_gsd_copy(dir / "else" / "B.gsd", fresh);
    EXPECT_FALSE(plan.exists);
    EXPECT_EQ(test::failure_short(copy_gsd(dir / "else" / "B.gsd", plan)), "");
    EXPECT_EQ(test::read_text(fresh / "B.gsd"), "b");
}

} // namespace
} // namespace cartavo::network
