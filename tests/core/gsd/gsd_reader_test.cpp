// The GSD reader: device keys, number syntax, line clean-up, modules and their identifier bytes,
// the module-list operations, encodings and the file-level errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/numbers.h"
#include "core/gsd/gsd_file.h"
#include "tests/support/test_support.h"

namespace cartavo::gsd {
namespace {

// Decodes text held in memory into a fresh reader, so no state from an earlier case carries over.
TGSD_File decode(std::string_view text) {
    TGSD_File g;
    g.Decode_Content(text);
    return g;
}

// Decode_Bytes fills a fixed array of kConfigSize bytes and returns how many it wrote. Only that
// many bytes are returned.
std::vector<int> bytes_of(std::string_view list) {
    std::array<std::uint8_t, kConfigSize> out{};
    int n = TGSD_File::Decode_Bytes(list, out);
    return {out.begin(), out.begin() + n};
}

// Items are split at commas and trimmed of blanks. Hex may be written with $, x, X, 0x or 0X.
// Empty items are skipped, and any item that is not a number in 0..255 is dropped without ending
// the list.
TEST(GsdNumberList, ItemsAreReadWithTheNumberSyntaxAndFilteredToBytes) {
    struct Case {
        const char* text;
        std::vector<int> bytes;
    };
    // A plain "1F" is not a number without a hex prefix. "1 2" fails because of the inner blank,
    // and "0x1G" fails on its bad digit.
    const Case cases[] = {
        {"", {}},
        {"1,2,", {1, 2}},
        {" 0x00 , 0x10 ", {0x00, 0x10}},
        {"$1F,x1F,X1f,0X1F,0x1f", {31, 31, 31, 31, 31}},
        {"256,-1,0x,$,x,12", {12}},
        {"+5,1F,0x1G,1 2,255", {5, 255}},
        {",,7,,", {7}},
        {"0xFFFFFFFF,0x100", {}}, // -1 and 256
        {"999999999,000000255,0000000000255,0x000000FF,0x0000000FF,0X1f,0xfF",
         {255, 255, 255, 255, 31, 255}},
        {"4294967295,0x100000000,99999999999", {}}, // do not fit 32 bits
        {"0x,0xG1,0x1 ,x1,-0x1,+0x1", {1, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes_of(c.text), c.bytes) << "list \"" << c.text << "\"";

    // 300 valid items, each in 0..199. The list must stop at 256 bytes rather than write past the
    // array.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += std::to_string(i % 200) + ",";
    EXPECT_EQ(bytes_of(many).size(), 256u);
}

// Key names are matched without regard to case. Ident_Number keeps its low 16 bits: 70000 & 0xFFFF
// is 4464, and -1 becomes 0xFFFF.
TEST(GsdDeviceKeys, IntegerKeysTakeTheirLowBitsAndReadUnreadableValuesAsZero) {
    struct Case {
        const char* line;
        int ident;
    };
    const Case cases[] = {
        {"Ident_Number = 0x1A2B", 0x1A2B},
        {"IDENT_NUMBER=$1a2b", 0x1A2B},
        {"ident_number = X10 ; hex with a bare prefix", 16},
        {"Ident_Number = 70000", 70000 & 0xFFFF},
        {"Ident_Number = -1", 0xFFFF},
        {"Ident_Number = 99999999999", 0},
        {"Ident_Number = 12abc", 0},
        {"Ident_Number =", 0},
        {"Ident_Number", 0},
        {";Ident_Number = 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.line).Ident_Number, c.ident) << c.line;

    // The masks differ by key. Max_Module keeps 8 bits, so 300 becomes 44. Min_Slave_Intervall
    // keeps 16 bits, so 0x10006 becomes 6. Max_User_Prm_Data_Len keeps 8 bits, so 0x1F4 becomes
    // 0xF4. Max_Input_Len stays unmasked, so -5 is kept.
    auto g = decode("Max_Module = 300\nMin_Slave_Intervall = 0x10006\nMax_Input_Len = -5\n"
                    "Max_Output_Len = $20\nMax_Data_Len = 0\nMax_User_Prm_Data_Len = 0x1F4\n");
    EXPECT_EQ(g.Max_Module, 300 & 0xFF);
    EXPECT_EQ(g.Min_Slave_Intervall, 6);
    EXPECT_EQ(g.Max_Input_Len, -5);
    EXPECT_EQ(g.Max_Output_Len, 32);
    EXPECT_EQ(g.Max_Data_Len, 0);
    EXPECT_EQ(g.Max_User_Prm_Data_Len, 0xF4);
}

TEST(GsdDeviceKeys, AbsentKeysKeepTheInitialDescription) {
    // Empty text, lines that are only comments, and bare line ends must all leave the starting
    // values untouched.
    for (const char* text : {"", "#Profibus_DP\n; nothing else\n", "\n\n\r\n"}) {
        auto g = decode(text);
        EXPECT_EQ(g.Max_Module, 1);
        // -1 is the starting value of the three length limits. Max_Module starts at 1.
        EXPECT_EQ(g.Max_Input_Len, -1);
        EXPECT_EQ(g.Max_Output_Len, -1);
        EXPECT_EQ(g.Max_Data_Len, -1);
        EXPECT_EQ(g.Max_User_Prm_Data_Len, 0);
        EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 0);
        EXPECT_TRUE(g.Modules_List.empty());
        EXPECT_FALSE(g.supp___12M || g.Sync_Mode_supp || g.Fail_Safe);
    }
}

TEST(GsdDeviceKeys, TextValuesKeepTheirQuotesAndLoseTheirComment) {
    auto g = decode("vendor_name = \"Acme Controls\" ; the maker\n"
                    "MODEL_NAME=\t\"IO;Block\"\n");
    // Quotes are kept, and the text after ";" is cut along with the blanks before it.
    EXPECT_EQ(g.Vendor_Name, "\"Acme Controls\"");
    EXPECT_EQ(g.Model_Name, "\"IO"); // a ";" starts a comment even inside quotes
}

TEST(GsdDeviceKeys, BaudAndCapabilityFlagsAreTrueOnlyForTheValueOne) {
    struct Flag {
        const char* key;
        // A pointer to member, so one loop can set and read each flag by its key.
        bool TGSD_File::*field;
    };
    const Flag flags[] = {
        {"9.6_supp", &TGSD_File::supp__9600},
        {"19.2_supp", &TGSD_File::supp_19200},
        {"31.25_supp", &TGSD_File::supp_31K25},
        {"45.45_supp", &TGSD_File::supp_45K45},
        {"93.75_supp", &TGSD_File::supp_93K75},
        {"187.5_supp", &TGSD_File::supp_187K5},
        {"500_supp", &TGSD_File::supp__500K},
        {"1.5M_supp", &TGSD_File::supp___1M5},
        {"3M_supp", &TGSD_File::supp____3M},
        {"6M_supp", &TGSD_File::supp____6M},
        {"12M_supp", &TGSD_File::supp___12M},
        {"Freeze_Mode_supp", &TGSD_File::Freeze_Mode_supp},
        {"Sync_Mode_supp", &TGSD_File::Sync_Mode_supp},
        {"Auto_Baud_supp", &TGSD_File::Auto_Baud_supp},
        {"Set_Slave_Add_supp", &TGSD_File::Set_Slave_Add_supp},
        {"Fail_Safe", &TGSD_File::Fail_Safe},
    };
    // "0x1" counts as one by the number syntax, and a trailing comment is ignored. 2 and words are
    // false.
    const std::pair<const char*, bool> values[] = {{"1", true},  {"0x1", true}, {"1 ; yes", true},
                                                   {"0", false}, {"2", false},  {"yes", false}};
    for (const auto& f : flags) {
        for (const auto& [value, expected] : values) {
            std::string text = std::string(f.key) + " = " + value + "\n";
            auto g = decode(text);
            EXPECT_EQ(g.*(f.field), expected) << text;
            // No other flag moves.
            int set = 0;
            for (const auto& other : flags)
                set += (g.*(other.field)) ? 1 : 0;
            EXPECT_EQ(set, expected ? 1 : 0) << text;
        }
    }
}

TEST(GsdDeviceKeys, ConstantParameterBytes) {
    // The length key alone writes no bytes, so the constant length stays 0.
    auto g = decode("User_Prm_Data_Len = 7\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 0);

    g = decode("User_Prm_Data = 0x00,0x10\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 2);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[1], 0x10);

    // Each offset form writes its bytes from that offset. The length is the furthest end reached:
    // 3 + 2 = 5. The bytes between 1 and 3 stay 0.
    g = decode("Ext_User_Prm_Data_Const(0) = 9\nExt_User_Prm_Data_Const(3) = 1,2\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 5);
    EXPECT_TRUE(test::bytes_equal(
        std::string("\x09\x00\x00\x01\x02", 5),
        std::string(g.Arr_Ext_Prm_Data_Const.begin(), g.Arr_Ext_Prm_Data_Const.begin() + 5)));

    // Later lines overwrite; blanks inside the parentheses are allowed.
    g = decode("Ext_User_Prm_Data_Const(0) = 1,2,3\nExt_User_Prm_Data_Const( 1 ) = 7\n");
    // The length is the largest end seen, max(3, 1 + 1) = 3. The later line overwrote only byte 1,
    // so byte 2 is still 3.
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 3);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[1], 7);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[2], 3);

    // Constant bytes inside a module are not device bytes.
    g = decode("Module = \"M\" 0x10\nExt_User_Prm_Data_Const(0) = 5\nUser_Prm_Data = 1,2\n"
               "EndModule\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 0);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[0], 0);
}

TEST(GsdDeviceKeys, ParameterOffsetsStayInsideTheArrays) {
    // Offset 243 with five bytes: only offsets 243 and 244 fit. The rest are dropped and the
    // length stops at kPrmArraySize.
    auto g = decode("Ext_User_Prm_Data_Const(243) = 1,2,3,4,5\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, kPrmArraySize);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[243], 1);
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[244], 2);

    // Bytes that would land before offset 0 are dropped. At -2 the third byte falls on offset 0,
    // giving length 1.
    g = decode("Ext_User_Prm_Data_Const(-2) = 1,2,3\n");
    EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[0], 3);
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 1);

    // Offsets far past the end write nothing, yet the length is still clamped to kPrmArraySize.
    g = decode("Ext_User_Prm_Data_Const(100000) = 1\nExt_User_Prm_Data_Const(0x7FFFFFFF) = 1\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, kPrmArraySize);

    // 256 bytes from offset 0 are cut at the array size as well.
    std::string long_list = "User_Prm_Data = ";
    for (int i = 0; i < 256; ++i)
        long_list += "1,";
    g = decode(long_list);
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, kPrmArraySize);
}

TEST(GsdLines, TextLinesSplitAtEveryKindOfLineEnd) {
    // Line ends fall on both sides of the steps of the search (8, 16 and 64 bytes), a CR LF
    // across one.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // LF, CR and CR LF each end a line, and a final line end adds no empty line. "\r\r\n\n\r" is
    // four line ends, so it gives four empty lines.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"\r\r\n\n\r", {"", "", "", ""}},
        {"0123456\r\n89abcdef\n\r", {"0123456", "89abcdef", ""}},
        {"01234567\r\n\t x \t\n", {"01234567", "\t x \t"}},
    };
    for (const auto& c : cases) {
        TextLines lines;
        lines.assign(c.text);
        ASSERT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(c.text);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << testing::PrintToString(c.text) << " line " << i;
    }
    TextLines lines;
    // trimmed() strips blanks, tabs and the CR from both ends of a line.
    lines.assign("  Key = 1 \t\r\n");
    EXPECT_EQ(lines.trimmed(0), "Key = 1");

    // Every kind of line end at every place of the first blocks of the search.
    for (std::size_t at = 0; at < 80; ++at) {
        for (const char* end : {"\n", "\r", "\r\n", "\n\r", "\r\r\n"}) {
            std::string text(at, 'x');
            text += end;
            text += std::string(40, 'y');
            std::vector<std::string> want{std::string(at, 'x')};
            // "\n\r" and "\r\r\n" each hold two line ends, so an empty line comes between the x's
            // and the y's.
            if (std::string_view(end) == "\n\r" || std::string_view(end) == "\r\r\n")
                want.emplace_back();
            want.emplace_back(40, 'y');
            lines.assign(text);
            ASSERT_EQ(lines.size(), want.size()) << testing::PrintToString(text);
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(lines[i], want[i]) << testing::PrintToString(text) << " line " << i;
        }
    }

    // A file above 1 MiB gets room for all its lines at once; the lines are the same.
    std::string big;
    // Each 6-byte unit "x\r\n\ny\r" gives three lines: "x", "" and "y". Whole units are appended,
    // so size / 6 * 3 is exact.
    while (big.size() < (1u << 20) + 100)
        big += "x\r\n\ny\r";
    lines.assign(big);
    ASSERT_EQ(lines.size(), big.size() / 6 * 3);
    EXPECT_EQ(lines[lines.size() - 3], "x");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 1], "y");
}

TEST(GsdLines, CommentsContinuationsAndLineEnds) {
    // A continued key line, a "\" on the last line, and the three kinds of line end.
    auto g = decode("Model_Name = \"Long \\\n   Name\" ; c\r\nIdent_Number = 0x12\rMax_Module = 4\n"
                    "Max_Input_Len = 1\\");
    // A trailing "\" joins the next line, and the continued line's leading blanks are dropped, so
    // "Long " + "Name" reads as "Long Name".
    EXPECT_EQ(g.Model_Name, "\"Long Name\"");
    EXPECT_EQ(g.Ident_Number, 0x12);
    EXPECT_EQ(g.Max_Module, 4);
    // A "\" on the last line has nothing to join, and the value is still read.
    EXPECT_EQ(g.Max_Input_Len, 1);
    // File_GSD keeps the five raw lines as split, not the four joined ones.
    EXPECT_EQ(g.File_GSD.size(), 5u);

    // Cuts at the first ";", then trims blanks, tabs and the CR on both sides.
    EXPECT_EQ(TGSD_File::Get_String_GSD("  \tModule = \"A\" 0x10 ; x ; y \r"),
              "Module = \"A\" 0x10");
    EXPECT_EQ(TGSD_File::Get_String_GSD("; only a comment"), "");
}

TEST(GsdLines, CommentsAndTabsAnywhereInTheLine) {
    // The ";" and the tab fall before, on and after every step of the search for them.
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string value(n, 'v');
        auto g = decode("Model_Name = " + value + " ;c\nVendor_Name = " + value + "\n");
        EXPECT_EQ(g.Model_Name, value) << n;
        EXPECT_EQ(g.Vendor_Name, value) << n;
        g = decode("PrmText = 1\nText(1) = \"" + value + "\tw\"\nText(2) = \"" + value +
                   "\"\nEndPrmText\n");
        // Inside a PrmText block the tab is removed from the text, so the two parts meet as value
        // + "w".
        EXPECT_EQ(g.Get_PrmText(1, 1), value + "w") << n;
        EXPECT_EQ(g.Get_PrmText(1, 2), value) << n;
    }
}

TEST(GsdLines, ContinuedLinesReadByEveryPass) {
    // A continued line that reads the same for every pass until one of its lines holds a ";" or
    // a tab, which each pass then cleans its own way.
    struct Case {
        const char* text;
        std::vector<int> device; // User_Prm_Data bytes
        std::vector<int> config; // of the one module, if any
    };
    const Case cases[] = {
        {"User_Prm_Data = 1,\\\n 2,\\\n 3\n", {1, 2, 3}, {}},
        {"User_Prm_Data = 1,\\\n 2 ;c,\\\n 3\n", {1, 2}, {}},
        {"User_Prm_Data = 1,\\\n 2,\t3,\\\n 4\n", {1, 2, 3, 4}, {}},
        {"User_Prm_Data = 1,\\\n\n2\n", {1}, {}},
        {"User_Prm_Data = 1,\\\n 2,\\", {1, 2}, {}},
        {"Module = \"M\" 0x10,\\\n 0x20 ;c,\\\n 0x30\nEndModule\n", {}, {0x10, 0x20}},
        {"Module = \"M\" 0x10,\\\n 0x20,\\\n 0x30\nEndModule\n", {}, {0x10, 0x20, 0x30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto g = decode(c.text);
        EXPECT_EQ(std::vector<int>(g.Arr_Ext_Prm_Data_Const.begin(),
                                   g.Arr_Ext_Prm_Data_Const.begin() + g.Len_Ext_Prm_Data_Const),
                  c.device);
        if (c.config.empty())
            continue;
        ASSERT_EQ(g.Modules_List.size(), 1u);
        const auto& m = g.Modules_List[0];
        EXPECT_EQ(std::vector<int>(m.Config.begin(), m.Config.begin() + m.Len_Config), c.config);
    }
}

TEST(GsdLines, EachPassCleansItsLinesItsOwnWay) {
    // Device keys: a line that begins with ";" stays whole, so its "\" takes the next line
    // with it; the module pass empties such a line and reads the module that follows.
    auto g = decode("; note \\\nIdent_Number = 5\n; note \\\nModule = \"A\" 0x10\nEndModule\n"
                    "Max_Module = 2 ; two \\\n ; gone\n");
    // The comment line's "\" joined "Ident_Number = 5" to the comment, so the key stays 0. The
    // module pass empties such a line and still reads module A.
    EXPECT_EQ(g.Ident_Number, 0);
    ASSERT_EQ(g.Modules_List.size(), 1u);
    EXPECT_EQ(g.Modules_List[0].Mod_Name, "A");
    EXPECT_EQ(g.Max_Module, 2); // the comment cut comes before the "\" test

    // PrmText lines lose their tabs, the lines that continue them keep theirs.
    g = decode("PrmText = 1\nText(1) = \"a\tb\"\nText(2) = \\\n\"c\td\"\nEndPrmText\n");
    // The tab in a PrmText line is removed, but the continued line "c\td" keeps its tab.
    EXPECT_EQ(g.Get_PrmText(1, 1), "ab");
    EXPECT_EQ(g.Get_PrmText(1, 2), "c\td");
}

TEST(GsdModules, ModuleLinesGiveNameConfigurationAndReference) {
    auto g = decode("Module = \"Out byte\" 0x20 ; one output byte\n7\nEndModule\n"
                    "Module = \"Two lines\" 0x10, \\\n  0x20,0x31 ; end\n99\nEndModule\n"
                    "module=\"Third\"\t0x51\n1234\nEndModule\n");
    ASSERT_EQ(g.Modules_List.size(), 3u);
    const auto& a = g.Modules_List[0];
    EXPECT_EQ(a.Mod_Name, "Out byte");
    EXPECT_EQ(a.Len_Config, 1);
    // 0x20 is an output of one byte, and 0x10, 0x20, 0x31 give 1+2 = 3 bytes in and 1+2 = 3 bytes
    // out.
    EXPECT_EQ(a.Byte_Out(), 1);
    EXPECT_EQ(a.Byte_In(), 0);
    EXPECT_EQ(a.Module_Reference, 1);
    const auto& b = g.Modules_List[1];
    EXPECT_EQ(b.Len_Config, 3);
    EXPECT_EQ(b.Byte_In(), 3);
    EXPECT_EQ(b.Byte_Out(), 3);
    EXPECT_EQ(g.Modules_List[2].Module_Reference, 3);
    // Get_Index_from_RefNum maps a reference to its zero-based index in Modules_List. Unknown
    // references give -1, and so does the manual reference.
    EXPECT_EQ(g.Get_Index_from_RefNum(3), 2);
    EXPECT_EQ(g.Get_Index_from_RefNum(1234), -1);
    EXPECT_EQ(g.Get_Index_from_RefNum(Manual_Module_Ref), -1);
}

TEST(GsdModules, BrokenModuleBlocks) {
    // A Module line inside an open module is ignored (and not counted); the next EndModule
    // closes the open one. A module still open at the end of the file is never added.
    auto g = decode("Module = \"First\" 0x10\nModule = \"Ignored\" 0x20\nEndModule\n"
                    "Module = \"Kept\" 0x30\nEndModule\nModule = \"Open at the end\" 0x10\n");
    ASSERT_EQ(g.Modules_List.size(), 2u);
    EXPECT_EQ(g.Modules_List[0].Mod_Name, "First");
    EXPECT_EQ(g.Modules_List[0].Len_Config, 1);
    EXPECT_EQ(g.Modules_List[1].Mod_Name, "Kept");
    // The ignored Module line is not counted, so "Kept" has reference 2.
    EXPECT_EQ(g.Modules_List[1].Module_Reference, 2);

    // Too few quotes or no "=" never crash: the name is the text after the first quote.
    g = decode("Module \"no equals\" 0x10\nEndModule\nModule = \"one quote 0x10\nEndModule\n"
               "Module = no quotes\nEndModule\n");
    // The block without "=" adds no module. The other two give a name that runs to the end of the
    // line, or an empty name.
    ASSERT_EQ(g.Modules_List.size(), 2u);
    EXPECT_EQ(g.Modules_List[0].Mod_Name, "one quote 0x10");
    EXPECT_EQ(g.Modules_List[0].Len_Config, 0);
    EXPECT_EQ(g.Modules_List[1].Mod_Name, "");

    // Parameter length within 0..245.
    g = decode("Module=\"A\" 0x10\nExt_Module_Prm_Data_Len = 300\nEndModule\n"
               "Module=\"B\" 0x10\nExt_Module_Prm_Data_Len = -3\nEndModule\n");
    // Ext_Module_Prm_Data_Len is clamped to 0..kPrmArraySize: 300 becomes the array size and -3
    // becomes 0.
    EXPECT_EQ(g.Modules_List[0].Ext_Module_Prm_Data_Len, kPrmArraySize);
    EXPECT_EQ(g.Modules_List[1].Ext_Module_Prm_Data_Len, 0);
}

TEST(GsdModules, IdentifierBytesGiveInputAndOutputCounts) {
    struct Case {
        std::vector<std::uint8_t> config;
        int in, out;
    };
    // General format: bits 0-3 hold the length minus 1, bits 4-5 the direction, and bit 6 selects
    // words. So 0x51 is an input of 2 words, 4 bytes.
    const Case cases[] = {
        {{0x10}, 1, 0},
        {{0x23}, 0, 4},
        {{0x31}, 2, 2},
        {{0x51}, 4, 0},
        {{0xD0}, 2, 0},                                // consistency bit does not count
        {{0x40, 0x81}, 2, 0},                          // special format, one length byte, input
        {{0x80, 0x43}, 0, 8},                          // special format, output, words
        {{0xC0, 0x41, 0x03}, 4, 4},                    // two length bytes: output first, then input
        {{0xC3, 0xC1, 0xC5, 0xFD, 0x00, 0x51}, 12, 4}, // three manufacturer bytes skipped
        {{0x02, 0xAA, 0xBB, 0x10}, 1, 0},              // special format without length bytes
        {{0x00}, 0, 0},
        {{0x40}, 1, 0}, // the length byte lies beyond the configuration (holds 0)
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        TModule m;
        std::copy(c.config.begin(), c.config.end(), m.Config.begin());
        m.Len_Config = static_cast<std::int32_t>(c.config.size());
        std::string label;
        for (auto b : c.config)
            label += cartavo::hex_byte(b) + " ";
        EXPECT_EQ(m.Byte_In(), c.in) << label;
        EXPECT_EQ(m.Byte_Out(), c.out) << label;
    }

    // Lengths set by hand beyond the array, and special identifiers at its very end, stay inside.
    TModule m;
    // 255 input bytes of 0x10 give 255. The length is clamped to the array, so the 0xC0 at the end
    // finds both of its length bytes outside, and each counts as 0, one byte.
    m.Config.fill(0x10);
    m.Config[255] = 0xC0;
    m.Len_Config = 100000;
    EXPECT_EQ(m.Byte_In(), 255 + 1);
    EXPECT_EQ(m.Byte_Out(), 1);
    // A negative length counts nothing.
    m.Len_Config = -4;
    EXPECT_EQ(m.Byte_In(), 0);
}

TEST(GsdModules, ModuleListOperations) {
    auto g = decode("Module=\"A\" 0x10\nExt_Module_Prm_Data_Len=2\nExt_User_Prm_Data_Ref(0)=5\n"
                    "EndModule\nModule=\"B\" 0x21\nEndModule\nModule=\"C\" 0x31\n"
                    "Ext_Module_Prm_Data_Len=3\nEndModule\n");
    ASSERT_EQ(g.Modules_List.size(), 3u);
    // Copy_Module returns an empty result for an index outside the list. A copy compares equal to
    // the original, including its list of parameter references.
    EXPECT_FALSE(g.Copy_Module(-1));
    EXPECT_FALSE(g.Copy_Module(3));
    auto copy = g.Copy_Module(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, g.Modules_List[0]);
    EXPECT_EQ(copy->List_TExt_User_Prm_Data_Ref.size(), 1u);

    // The test expects Manual_Module_Ref and 0x7FFFFFFF to count as manual, and 0x0FFFFFFE not to.
    EXPECT_TRUE(Is_Manual_Module_Ref(Manual_Module_Ref));
    EXPECT_TRUE(Is_Manual_Module_Ref(0x7FFFFFFF));
    EXPECT_FALSE(Is_Manual_Module_Ref(0x0FFFFFFE));
}

// UTF-16 bytes with a byte-order mark.
std::string utf16(std::u16string_view text, bool big_endian) {
    // A byte-order mark for the chosen order comes first. Then each code unit is split into its
    // high and low byte in that order.
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(GsdEncoding, ByteOrderMarkSelectsTheEncodingElseWindows1252) {
    struct Case {
        std::string bytes;
        const char* vendor;
    };
    // A UTF-8 mark is dropped, and UTF-16 of either order becomes UTF-8. Without a mark the bytes
    // are read as Windows-1252, so 0xFC becomes ü and 0x80 becomes €.
    const Case cases[] = {
        {"\xEF\xBB\xBFVendor_Name = \"Caf\xC3\xA9\"\n", "\"Caf\xC3\xA9\""},
        {utf16(u"Vendor_Name = \"\u00E9\u2020\"\r\n", false), "\"\xC3\xA9\xE2\x80\xA0\""},
        {utf16(u"Vendor_Name=\"\u00E9\"", true), "\"\xC3\xA9\""},
        {"Vendor_Name = \"M\xFCller \x80\"\n", "\"M\xC3\xBCller \xE2\x82\xAC\""},
    };
    for (const auto& c : cases) {
        auto g = decode(c.bytes);
        EXPECT_EQ(g.Vendor_Name, c.vendor);
    }
}

TEST(GsdFile, DecodeFileReportsFilesItCannotRead) {
    test::TempDir dir;
    TGSD_File g;
    g.NameFile_GSD = (dir / "missing.gsd").string();
    std::string error;
    // A file that cannot be opened gives an error that names it, and the starting values stay in
    // place.
    error = test::failure_short(g.Decode_File());
    EXPECT_NE(error, "");
    EXPECT_NE(error.find("missing.gsd"), std::string::npos) << error;
    EXPECT_EQ(g.Max_User_Prm_Data_Len, 0);
    EXPECT_EQ(g.Max_Module, 1);

    auto big = dir / "big.gsd";
    test::write_text(big, "Ident_Number = 5\n");
    // resize_file pads the file with zero bytes to one byte over the limit. It is refused as too
    // large, and its valid first line is never read.
    std::filesystem::resize_file(big, kMaxGsdFileSize + 1);
    g.NameFile_GSD = big.string();
    error.clear();
    error = test::failure_short(g.Decode_File());
    EXPECT_NE(error, "");
    EXPECT_NE(error.find("big.gsd"), std::string::npos) << error;
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(g.Ident_Number, 0);

    auto good = dir / "good.gsd";
    test::write_text(good, "Ident_Number = 5\nModule = \"M\" 0x10\nEndModule\n");
    g.NameFile_GSD = good.string();
    EXPECT_EQ(test::failure_short(g.Decode_File()), "");
    EXPECT_EQ(g.Ident_Number, 5);
    EXPECT_EQ(g.Modules_List.size(), 1u);
    // Decoding again starts afresh.
    EXPECT_TRUE(g.Decode_File());
    EXPECT_EQ(g.Modules_List.size(), 1u);
    EXPECT_EQ(g.NameFile_GSD, good.string());
}

} // namespace
} // namespace cartavo::gsd
