// The twelve real GSD files of ../shared/gsd-samples, with values read off each file by hand,
// and the shape of `cartavo-cli gsd FILE --json` for every one of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "tests/support/test_support.h"

namespace cartavo::gsd {
namespace {

// Expected facts for one module, checked only for the modules listed, so a catalogue may have more
// modules than facts. A `prm_len` of -1 skips the length check, and `prm` is compared as a prefix
// of both the module's constant and edited bytes.
struct ModuleFact {
    int index; // 0-based position in the catalogue
    const char* name;
    int in, out;
    int prm_len;
    std::vector<int> prm; // first bytes of Ext_User_Prm_Data_Const (GSD defaults applied)
};

// Expected header values of one sample file. A `device_len` of -1 skips that check. `device` is
// compared as a prefix of the device constant bytes and of a new session's edited bytes. `facts`
// may be empty.
struct Sample {
    const char* file;
    int ident;
    const char* model; // as stored, quotes included
    int modules;
    int max_module;
    int max_user_prm;
    std::vector<ModuleFact> facts;
    int device_len;
    std::vector<int> device; // first bytes of Arr_Ext_Prm_Data_Const
};

// Built once on the first call and shared by the decode test and the CLI test. Both therefore
// check the same idents, model names, module counts and module input and output sizes against one
// table.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> list = {
        {"DPV10008.gsd",
         0x0008,
         "\"DPV10008\"",
         3,
         3,
         15,
         {{0, "AI16 (temperature)   ", 2, 0, 4, {0x1F, 0x40, 0xF0, 0x60}},
          {1, "DI8 (enable-status)    ", 1, 0, 0, {}},
          // 0x03 constant, two Bit fields with default 0 clear it
          {2, "DO8 (enable-ctr)", 0, 1, 1, {0x00}}},
         3,
         {0, 0, 0}},
        {"janitza_umg96s.gsd",
         0x0781,
         "\"UMG96S\"",
         1,
         1,
         0,
         {{0, "STD: 62 Word In, 2 Byte Out", 124, 2, 0, {}}},
         0,
         {}},
        {"lego0005.gsd",
         0x0005,
         "\"LEGO Mindstorms NXT\"",
         4,
         64,
         128,
         {{0, "8 bit Input Module", 1, 0, 0, {}},
          {1, "8 bit Output Module", 0, 1, 3, {0x20, 0x00, 0x00}},
          {3, "1 byte Output Module", 0, 1, 3, {0x21, 0x00, 0x00}}},
         // 0x05,0x00 constant, two Unsigned8 fields with default 0 over them
         2,
         {0x00, 0x00}},
        {"SI1180fd.gse",
         0x80FD,
         "\"SIMOCODE pro V (GSD V1.2)\"",
         2,
         1,
         25,
         {{0, "Basic Type 1", 10, 4, 0, {}}, {1, "Basic Type 2", 4, 2, 0, {}}},
         3,
         {0x80, 0x00, 0x08}},
        {"SIEM80F9.GSE",
         0x80F9,
         "\"SIMODRIVE sensor isochron\"",
         1,
         1,
         52,
         {{0, "Telegram 81", 12, 4, 0, {}}},
         24,
         {0x00, 0x00, 0x08, 0x15, 0x81, 0x00, 0x00, 0x08, 0x00, 0x00, 0x20, 0x00, 0x02, 0x00, 0x00,
          0x00, 0x01, 0x00}},
        {"TR09AAAB.GSE",
         0xAAAB,
         "\"TR CE58_65M DP V1\"",
         6,
         1,
         33,
         {{0, "PNO Class 1  16 Bit", 2, 0, 2, {0x00, 0x00}},
          // byte 1: constant 0x80, "Short Diagnostics" Bit(1) default 1 sets bit 1; the
          // constant list is continued over three lines
          {4, "TR-Mode Position", 4, 4, 33, {0x00, 0x82, 0x00, 0x01}},
          {5, "TR-Mode Position+Rpm.", 6, 4, 33, {}}},
         0,
         {}},
        {"abb_acs880_pb_slave.gsd",
         0x0959,
         "\"ABB Drives FPBA-01 DP-V0\"",
         22,
         1,
         30,
         {{0, "PPO-01, 4 PKW + 2 PZD", 12, 12, 0, {}}, {2, "PPO-03, 0 PKW + 2 PZD", 4, 4, 0, {}}},
         // byte 0: constant 0x80, "DP Mode" Bit(7) default 0 clears it
         30,
         {0x00, 0x00, 0x08}},
        {"pa05B333.gsd",
         0xB333,
         "\"Coriolis mass flow (PhyL 0)\"",
         6,
         4,
         33,
         {{0, "Not in cyclic data transfer     ", 0, 0, 0, {}}, {1, "Mass flow", 5, 0, 0, {}}},
         18,
         {0x80, 0x00, 0x08, 0x05, 0x42, 0x00, 0x00, 0x00, 0x0A, 0x44, 0x01, 0x00, 0x05, 0x2A, 0x04,
          0x4F, 0x03, 0xE9}},
        {"si01814E.GSD",
         0x814E,
         "\"DP/AS-i F-Link\"",
         6,
         5,
         230,
         {{0, "Configuration for slot 1", 0, 0, 0, {}}, {3, "F-Link(PROFIsafe)", 12, 4, -1, {}}},
         10,
         {0xC0, 0x00, 0x00, 0x07, 0x81, 0x00, 0x00, 0x1D, 0x00, 0x30}},
        {"siem8139.gsd",
         0x8139,
         "\"DP/AS-i LINK Advanced\"",
         24,
         80,
         237,
         {{0, "ASi-1: Binary Array 32 Byte", 32, 32, 1, {0x80}},
          {3, "ASi-1: 1 Word In ", 2, 0, -1, {}}},
         11,
         {0x00, 0x00, 0x00, 0x07, 0x81, 0x00, 0x00, 0x1C, 0x00, 0x00, 0xFF}},
        {"SIEM806A.GSG",
         0x806A,
         "\"ET 200S (IM151)\"",
         235,
         63,
         237,
         // BitArea(2-3) default 2 over the constant 0x01 gives 0x09
         {{0, "6ES7 131-4BB00-0AB0  2DI DC24V", 1, 0, 3, {0x34, 0x09, 0x00}},
          {1, "6ES7 131-4BB00-0AB0* 2DI DC24V", 0, 0, 3, {}}},
         -1,
         {0x00, 0x00, 0x00, 0x10, 0x81}},
        {"siemens_et200m_im153.gsd",
         0x801D,
         "\"ET 200M (IM153-1)\"",
         111,
         11,
         171,
         {},
         3,
         {0x40, 0x60, 0x00}},
    };
    return list;
}

// Copies the first n bytes of a parameter array into ints so gtest can compare them with an
// expected vector. When n is 0 the result is empty, so an empty expectation always matches. n must
// not exceed the array size, since nothing here checks it.
std::vector<int> first(const PrmArray& a, std::size_t n) {
    return {a.begin(), a.begin() + static_cast<long>(n)};
}

// Decodes every sample and compares header values, the listed modules and the default parameter
// bytes, both as decoded and as copied into a new slave session.
TEST(GsdSamples, EverySampleDecodesWithTheValuesReadOffTheFile) {
    // An empty path means the sample directory was not found, and the whole test is skipped rather
    // than failed.
    auto dir = test::gsd_samples_dir();
    if (dir.empty())
        GTEST_SKIP() << "../shared/gsd-samples is not present";
    for (const auto& s : samples()) {
        SCOPED_TRACE(s.file);
        TGSD_File g;
        // Decode_File reads the path from NameFile_GSD, so the name must be set before decoding.
        g.NameFile_GSD = (dir / s.file).string();
        // failure_short turns the decode result into a short text, and an empty text means
        // success. The ASSERT returns from the whole test, so samples after a failing one are not
        // checked.
        ASSERT_EQ(test::failure_short(g.Decode_File()), "");
        EXPECT_EQ(g.Ident_Number, s.ident);
        EXPECT_EQ(g.Model_Name, s.model);
        EXPECT_EQ(g.Modules_List.size(), static_cast<std::size_t>(s.modules));
        EXPECT_EQ(g.Max_Module, s.max_module);
        EXPECT_EQ(g.Max_User_Prm_Data_Len, s.max_user_prm);
        for (const auto& f : s.facts) {
            // Guards the index before it is used, so a catalogue that is too short fails cleanly
            // instead of reading out of range.
            ASSERT_LT(static_cast<std::size_t>(f.index), g.Modules_List.size());
            const auto& m = g.Modules_List[static_cast<std::size_t>(f.index)];
            EXPECT_EQ(m.Mod_Name, f.name);
            // References are 1-based while the fact index is 0-based. For example, the fact at
            // index 3 of lego0005.gsd expects reference 4.
            EXPECT_EQ(m.Module_Reference, f.index + 1);
            EXPECT_EQ(m.Byte_In(), f.in) << f.name;
            EXPECT_EQ(m.Byte_Out(), f.out) << f.name;
            // Skipped for the two modules whose expected length is -1.
            if (f.prm_len >= 0) {
                EXPECT_EQ(m.Ext_Module_Prm_Data_Len, f.prm_len) << f.name;
            }
            EXPECT_EQ(first(m.Ext_User_Prm_Data_Const, f.prm.size()), f.prm) << f.name;
            // Right after decoding, a module's edited bytes must still equal its constant bytes
            // over the checked prefix.
            EXPECT_EQ(first(m.Ext_User_Prm_Data_Modify, f.prm.size()), f.prm) << f.name;
        }
        // Only SIEM806A.GSG uses -1 here, but its device prefix is still compared below.
        if (s.device_len >= 0) {
            EXPECT_EQ(g.Len_Ext_Prm_Data_Const, s.device_len);
        }
        EXPECT_EQ(first(g.Arr_Ext_Prm_Data_Const, s.device.size()), s.device);
        // A session built from the decoded file must start its edited device bytes with the same
        // defaults.
        EXPECT_EQ(first(network::new_session(g).Arr_Ext_Prm_Data_Modify, s.device.size()),
                  s.device);
        // Every device-level reference that survived decoding must resolve to a defined parameter
        // block.
        for (const auto& ref : g.List_TExt_User_Prm_Data_Ref)
            EXPECT_NE(g.Get_ExtUserPrmData(ref.Ref_Prm_Data), nullptr);
    }
}

TEST(GsdSamples, CapabilitiesTextsAndEncodings) {
    auto dir = test::gsd_samples_dir();
    if (dir.empty())
        GTEST_SKIP() << "../shared/gsd-samples is not present";
    // Uses EXPECT rather than ASSERT, so a failed decode still returns the object, and each later
    // check reports on its own.
    auto load = [&](const char* name) {
        TGSD_File g;
        g.NameFile_GSD = (dir / name).string();
        EXPECT_TRUE(g.Decode_File()) << name;
        return g;
    };

    auto dpv = load("DPV10008.gsd");
    EXPECT_EQ(dpv.Vendor_Name, "\"SCHTIOT\"");
    EXPECT_EQ(dpv.Min_Slave_Intervall, 6);
    EXPECT_EQ(dpv.Max_Input_Len, 3);
    EXPECT_EQ(dpv.Max_Output_Len, 1);
    EXPECT_EQ(dpv.Max_Data_Len, 4);
    EXPECT_TRUE(dpv.supp____3M);
    EXPECT_FALSE(dpv.supp____6M);
    EXPECT_TRUE(dpv.Freeze_Mode_supp && dpv.Sync_Mode_supp && dpv.Fail_Safe &&
                dpv.Set_Slave_Add_supp);
    EXPECT_FALSE(dpv.Auto_Baud_supp);
    // Looks up the text for value 1 in PrmText block 1.
    EXPECT_EQ(dpv.Get_PrmText(1, 1), "enable");
    ASSERT_EQ(dpv.ExtUserPrmData_List.size(), 6u);
    const auto* high = dpv.Get_ExtUserPrmData(5);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->Ext_User_Prm_Data_Name, "temperature high-limit");
    EXPECT_EQ(high->Data_Type_Value, kTypeUnsigned16);
    EXPECT_EQ(high->Default_Value, 0x1F40);
    EXPECT_EQ(high->Max_Value, 0xFFFF);
    // Reads the field that module 0's second reference names (definition 6) from the module's
    // edited bytes. 0xF060 matches bytes 2 and 3 of that module's expected defaults
    // {0x1F,0x40,0xF0,0x60}, and 0x1F40 above matches bytes 0 and 1.
    EXPECT_EQ(dpv.Get_Value_Prm_Modify(dpv.Modules_List[0],
                                       dpv.Modules_List[0].List_TExt_User_Prm_Data_Ref[1],
                                       *dpv.Get_ExtUserPrmData(6)),
              0xF060);

    auto janitza = load("janitza_umg96s.gsd"); // CRLF line ends, no parameters
    EXPECT_TRUE(janitza.Auto_Baud_supp);
    EXPECT_TRUE(janitza.supp___1M5);
    EXPECT_FALSE(janitza.supp____3M);
    EXPECT_EQ(janitza.Max_Input_Len, 124);
    EXPECT_EQ(janitza.Vendor_Name, "\"Janitza electronics GmbH\"");

    auto lego = load("lego0005.gsd"); // trailing blank after the quoted vendor name
    EXPECT_EQ(lego.Vendor_Name, "\"KU Leuven\"");
    EXPECT_TRUE(lego.supp_31K25);
    EXPECT_FALSE(lego.supp_187K5);
    EXPECT_EQ(lego.Min_Slave_Intervall, 10);

    auto pa = load("pa05B333.gsd");
    // Text lookups also work for PrmText values far above a byte.
    EXPECT_EQ(pa.Get_PrmText(2, 1322), "kg/s");
    EXPECT_EQ(pa.Get_PrmText(4, 1001), "Degrees Celcius");

    auto abb = load("abb_acs880_pb_slave.gsd"); // blanks inside "( 0 )"
    ASSERT_FALSE(abb.List_TExt_User_Prm_Data_Ref.empty());
    // Despite the blanks inside the parentheses, the first device reference starts at byte 0 and
    // names definition 1.
    EXPECT_EQ(abb.List_TExt_User_Prm_Data_Ref[0].Byte_Start, 0);
    EXPECT_EQ(abb.List_TExt_User_Prm_Data_Ref[0].Ref_Prm_Data, 1);

    // Windows-1252 text (0xBA) comes out as UTF-8.
    auto et200m = load("siemens_et200m_im153.gsd");
    // The single 0xBA byte becomes the two-byte UTF-8 sequence C2 BA. The literal is split because
    // a following "C" is a hex digit and would otherwise be absorbed into the \x escape.
    EXPECT_EQ(et200m.Get_PrmText(11, 160), "thermocouple comp.  0\xC2\xBA"
                                           "C Type B");
    // The byte-order mark must be skipped, or it would end up in front of the first keyword and
    // the vendor name would not be found.
    auto et200s = load("SIEM806A.GSG"); // UTF-8 with a byte-order mark
    EXPECT_EQ(et200s.Vendor_Name, "\"SIEMENS\"");
}

// Runs the command-line tool on every sample and checks that its JSON output has exactly the
// expected keys and agrees with the sample table.
TEST(GsdSamples, CliPrintsTheDecodedDescriptionAsJson) {
    auto dir = test::gsd_samples_dir();
    if (dir.empty())
        GTEST_SKIP() << "../shared/gsd-samples is not present";
    // Together with the size check below, this requires exactly these top-level keys and no
    // others.
    const char* top_keys[] = {"Vendor_Name",
                              "Model_Name",
                              "Ident_Number",
                              "Min_Slave_Intervall",
                              "Max_Module",
                              "Max_Input_Len",
                              "Max_Output_Len",
                              "Max_Data_Len",
                              "Max_User_Prm_Data_Len",
                              "supp__9600",
                              "supp_19200",
                              "supp_31K25",
                              "supp_45K45",
                              "supp_93K75",
                              "supp_187K5",
                              "supp__500K",
                              "supp___1M5",
                              "supp____3M",
                              "supp____6M",
                              "supp___12M",
                              "Freeze_Mode_supp",
                              "Sync_Mode_supp",
                              "Auto_Baud_supp",
                              "Set_Slave_Add_supp",
                              "Fail_Safe",
                              "Len_Ext_Prm_Data_Const",
                              "Arr_Ext_Prm_Data_Const",
                              "List_TExt_User_Prm_Data_Ref",
                              "Modules_List",
                              "PrmList_List",
                              "ExtUserPrmData_List"};
    // Exact key set of each module object, checked by size and by key.
    const char* module_keys[] = {"Mod_Name",
                                 "Module_Reference",
                                 "Config",
                                 "Byte_In",
                                 "Byte_Out",
                                 "Ext_Module_Prm_Data_Len",
                                 "Ext_User_Prm_Data_Const",
                                 "List_TExt_User_Prm_Data_Ref"};
    // Exact key set of each parameter definition object.
    const char* def_keys[] = {"Reference_Number", "Ext_User_Prm_Data_Name",
                              "Data_Type_Value",  "Default_Value",
                              "Min_Value",        "Max_Value",
                              "Allowed_Values",   "Prm_Text_Ref",
                              "Changeable",       "Visible",
                              "StartBit",         "StopBit"};

    for (const auto& s : samples()) {
        SCOPED_TRACE(s.file);
        std::string out, err;
        auto path = (dir / s.file).string();
        // The command goes through a shell, and single quotes keep paths with blanks in one
        // argument. The exit code is returned, and stdout and stderr are captured into the
        // strings.
        int rc = test::run_command(
            std::string("'") + CARTAVO_CLI_PATH + "' gsd '" + path + "' --json", &out, &err);
        ASSERT_EQ(rc, 0) << err;
        // parse throws on output that is not valid JSON, which fails the test with the exception.
        auto j = nlohmann::json::parse(out);
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j.size(), std::size(top_keys));
        for (const char* k : top_keys)
            EXPECT_TRUE(j.contains(k)) << k;
        EXPECT_EQ(j["Ident_Number"], s.ident);
        EXPECT_EQ(j["Model_Name"], s.model);
        for (const char* k : {"supp___12M", "Fail_Safe", "Sync_Mode_supp"})
            EXPECT_TRUE(j[k].is_boolean()) << k;
        // The printed constant array must be exactly as long as the printed length, for the device
        // here and for each module below.
        EXPECT_EQ(j["Arr_Ext_Prm_Data_Const"].size(),
                  j["Len_Ext_Prm_Data_Const"].get<std::size_t>());
        ASSERT_EQ(j["Modules_List"].size(), static_cast<std::size_t>(s.modules));
        for (const auto& m : j["Modules_List"]) {
            EXPECT_EQ(m.size(), std::size(module_keys));
            for (const char* k : module_keys)
                ASSERT_TRUE(m.contains(k)) << k;
            EXPECT_EQ(m["Ext_User_Prm_Data_Const"].size(),
                      m["Ext_Module_Prm_Data_Len"].get<std::size_t>());
        }
        for (const auto& f : s.facts) {
            // Facts are looked up by position in the printed list, the same 0-based index used in
            // the decode test.
            const auto& m = j["Modules_List"][static_cast<std::size_t>(f.index)];
            EXPECT_EQ(m["Mod_Name"], f.name);
            EXPECT_EQ(m["Byte_In"], f.in);
            EXPECT_EQ(m["Byte_Out"], f.out);
        }
        // Each text list needs its reference number and value list, and every text must be a JSON
        // string.
        for (const auto& t : j["PrmList_List"]) {
            ASSERT_TRUE(t.contains("Reference_Number") && t.contains("ListPrmTextValue"));
            for (const auto& v : t["ListPrmTextValue"])
                EXPECT_TRUE(v.contains("Prm_Data_Value") && v["Prm_Data_Text"].is_string());
        }
        for (const auto& d : j["ExtUserPrmData_List"]) {
            EXPECT_EQ(d.size(), std::size(def_keys));
            for (const char* k : def_keys)
                EXPECT_TRUE(d.contains(k)) << k;
        }
    }

    // The readable summary names the model; a missing file is an error naming it.
    std::string out, err;
    auto dpv = (dir / "DPV10008.gsd").string();
    // Without --json the tool prints a readable summary. Only stdout is captured, and it must
    // contain the model and the first module's name.
    EXPECT_EQ(test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' gsd '" + dpv + "'", &out),
              0);
    EXPECT_NE(out.find("DPV10008"), std::string::npos);
    EXPECT_NE(out.find("AI16 (temperature)"), std::string::npos);
    // A missing file must give exit code 1 and name the path on stderr. `out` is reused, but only
    // `err` is checked afterwards.
    EXPECT_EQ(test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' gsd /nonexistent/x.gsd",
                                &out, &err),
              1);
    EXPECT_NE(err.find("/nonexistent/x.gsd"), std::string::npos) << err;
}

} // namespace
} // namespace cartavo::gsd
