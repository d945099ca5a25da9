// User parameters: PrmText and ExtUserPrmData blocks, the default bytes of the device and of the
// modules, and reading and writing one parameter's value.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "core/text/text_table.h"
#include "tests/support/test_support.h"

namespace cartavo::gsd {
namespace {

// Parses GSD text directly, without a file. The result of Decode_Content is ignored, so these
// tests judge only the decoded fields.
TGSD_File decode(std::string_view text) {
    TGSD_File g;
    g.Decode_Content(text);
    return g;
}

// Returns the first n bytes as a std::string so byte sequences can be compared. n must lie within
// the array.
std::string head(const PrmArray& a, int n) {
    return std::string(a.begin(), a.begin() + n);
}

// One device parameter of type `type_line` at byte `start` over the constant bytes `consts`.
std::string device_with(const std::string& type_line, int start, const std::string& consts) {
    // Puts `consts` at device byte 0, one reference at byte `start` to definition 1, and a
    // definition whose type line is `type_line`. For example, ("Bit(3) 1 0-1", 0, "0x00") yields
    // the single byte 0x08.
    return "Ext_User_Prm_Data_Const(0) = " + consts + "\nExt_User_Prm_Data_Ref(" +
           std::to_string(start) + ") = 1\nExtUserPrmData = 1 \"P\"\n" + type_line +
           "\nEndExtUserPrmData\n";
}

// A default is merged into the device constant bytes at the field's position, and the device
// length becomes the end of the constants or of the last field, whichever is larger.
TEST(GsdUserPrm, DeviceDefaultsOverTheConstantBytes) {
    struct Case {
        const char* type_line;
        int start;
        const char* consts;
        std::string bytes; // the first bytes of Arr_Ext_Prm_Data_Const afterwards
        int len;
    };
    // Traced cases: BitArea(4-6) 5 over 0xFF clears bits 4 to 6 to get 0x8F, then ORs in 5<<4 =
    // 0x50, giving 0xDF. Unsigned16 1000 at byte 4 is written high byte first as 0x03,0xE8 and
    // stretches the length to 4+2 = 6. Signed8 -5 becomes 0xFB. For the last case, the length
    // still becomes kPrmArraySize although nothing is written.
    const Case cases[] = {
        {"Bit(3) 1 0-1", 0, "0x00", std::string("\x08", 1), 1},
        {"Bit(3) 0 0-1", 0, "0xFF", std::string("\xF7", 1), 1},
        {"BitArea(4-6) 5 0-7", 2, "0xFF,0xFF,0xFF", std::string("\xFF\xFF\xDF", 3), 3},
        {"BitArea(4-6) 0 0-7", 0, "0xFF", std::string("\x8F", 1), 1},
        {"Unsigned16 1000 0-65535", 4, "0", std::string("\0\0\0\0\x03\xE8", 6), 6},
        {"Signed8 -5 -10-10", 1, "1,2,3", std::string("\x01\xFB\x03", 3), 3},
        {"Signed16 -32768 -32768-32767", 0, "0", std::string("\x80\x00", 2), 2},
        {"Unsigned32 0xFFFFFFFF 0-4294967295", 1, "7", std::string("\x07\xFF\xFF\xFF\xFF", 5), 5},
        {"Signed32 0x01020304 0-1", 0, "0", std::string("\x01\x02\x03\x04", 4), 4},
        {"Float32 1 0-1", 2, "9", std::string("\x09\x00\x00", 3), 3}, // unknown type: 1 byte
        // A default wider than its BitArea sets only the field's bits.
        {"BitArea(0-1) 7 0-3", 0, "0x00", std::string("\x03", 1), 1},
        // Bit fields that do not lie in one byte change nothing but still count a byte.
        {"BitArea(6-2) 3 0-3", 0, "0xA5", std::string("\xA5", 1), 1},
        {"BitArea(0-12) 3 0-3", 1, "0xA5", std::string("\xA5\x00", 2), 2},
        {"Bit(9) 1 0-1", 0, "0x00", std::string("\x00", 1), 1},
        // Fields that would reach past the 245 bytes are not written.
        {"Unsigned16 0x1234 0-65535", 244, "0", std::string("\0", 1), kPrmArraySize},
    };
    for (const auto& c : cases) {
        auto g = decode(device_with(c.type_line, c.start, c.consts));
        SCOPED_TRACE(c.type_line);
        EXPECT_TRUE(test::bytes_equal(
            c.bytes, head(g.Arr_Ext_Prm_Data_Const, static_cast<int>(c.bytes.size()))));
        EXPECT_EQ(g.Len_Ext_Prm_Data_Const, c.len);
        // A new session copies exactly the device constant bytes over the decoded length.
        EXPECT_EQ(head(network::new_session(g).Arr_Ext_Prm_Data_Modify, g.Len_Ext_Prm_Data_Const),
                  head(g.Arr_Ext_Prm_Data_Const, g.Len_Ext_Prm_Data_Const));
        // The last byte of the array stays zero in every case, including the field that would
        // start there.
        EXPECT_EQ(g.Arr_Ext_Prm_Data_Const[244], 0);
    }
}

// Type codes as decoded: Bit 1, BitArea 2, Signed8 3, Unsigned8 4, Signed16 5, Unsigned16 6,
// Signed32 7, Unsigned32 8. When a value list replaces the range, Min and Max are -1. A range that
// cannot be read, or one with a negative bound, leaves both at 0.
TEST(GsdUserPrm, DataTypeLinesGiveDefaultRangeOrAllowedValues) {
    struct Case {
        const char* line;
        int type;
        std::int64_t def, min, max;
        std::vector<int> allowed;
        int start_bit, stop_bit;
    };
    // Values above 255 are dropped from an allowed list, as 300 shows. Hex defaults are accepted,
    // so 0x1f40 gives 8000. Text after ';' is ignored. A decimal too big for int64 reads as 0, and
    // so does a 17-digit hex bound. A default that is not a number, like "zz", reads as 0, and
    // Bit(x) leaves both bits 0.
    const Case cases[] = {
        {"Bit(3) 1 0-1", 1, 1, 0, 1, {}, 3, 3},
        {"BITAREA(4-6) 5 0-7", 2, 5, 0, 7, {}, 4, 6},
        {"Signed8 -5 0-10", 3, -5, 0, 10, {}, 0, 0},
        {"Unsigned8 1 1,2,4,8", 4, 1, -1, -1, {1, 2, 4, 8}, 0, 0},
        {"Unsigned8 1 1,2,300,4", 4, 1, -1, -1, {1, 2, 4}, 0, 0},
        {"Unsigned8\t3\t0-10", 4, 3, 0, 10, {}, 0, 0}, // tabs separate the fields
        {"Unsigned8   3 \t 0x00-0xFF ; c", 4, 3, 0, 255, {}, 0, 0},
        {"Signed16 -32768 -32768-32767", 5, -32768, 0, 0, {}, 0, 0}, // no negative bounds
        {"Unsigned16 0x1f40  0x0000-0xffff", 6, 8000, 0, 65535, {}, 0, 0},
        {"Signed32 7 x-y", 7, 7, 0, 0, {}, 0, 0},
        {"Unsigned32 4294967295 0-4294967295", 8, 4294967295LL, 0, 4294967295LL, {}, 0, 0},
        // 64-bit values: hexadecimal ones take all 64 bits, decimal ones must fit.
        {"Unsigned32 0xFFFFFFFFFFFFFFFF 0x0-0x7FFFFFFFFFFFFFFF", 8, -1, 0, INT64_MAX, {}, 0, 0},
        {"Signed32 999999999999999999 1-9223372036854775807",
         7,
         999999999999999999LL,
         1,
         INT64_MAX,
         {},
         0,
         0},
        {"Signed32 9223372036854775808 0x10000000000000000-0X0A", 7, 0, 0, 10, {}, 0, 0},
        {"Unsigned8 2", 4, 2, -1, -1, {}, 0, 0}, // no value set: an empty list
        {"unsigned8 zz 0-3", 4, 0, 0, 3, {}, 0, 0},
        {"Bit(x) 1 0-1", 1, 1, 0, 1, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto g = decode(std::string("ExtUserPrmData = 42 \"  Name \"\n") + c.line +
                        "\nEndExtUserPrmData\n");
        SCOPED_TRACE(c.line);
        ASSERT_EQ(g.ExtUserPrmData_List.size(), 1u);
        const auto& d = g.ExtUserPrmData_List[0];
        EXPECT_EQ(d.Reference_Number, 42);
        EXPECT_EQ(d.Ext_User_Prm_Data_Name, "Name");
        EXPECT_EQ(d.Data_Type_Value, c.type);
        EXPECT_EQ(d.Default_Value, c.def);
        EXPECT_EQ(d.Min_Value, c.min);
        EXPECT_EQ(d.Max_Value, c.max);
        ASSERT_EQ(d.Len_Allowed_Values, c.allowed.size());
        for (std::size_t i = 0; i < c.allowed.size(); ++i)
            EXPECT_EQ(d.Allowed_Values[i], c.allowed[i]);
        EXPECT_EQ(d.StartBit, c.start_bit);
        EXPECT_EQ(d.StopBit, c.stop_bit);
    }

    // Twenty values are offered, but the list is capped at kMaxAllowedValues. Since entry 15 holds
    // 15, the cap is at least 16 and the earliest values are kept in order.
    std::string many = "ExtUserPrmData = 1 \"Many\"\nUnsigned8 0 ";
    for (int i = 0; i < 20; ++i)
        many += std::to_string(i) + ",";
    auto g = decode(many + "\nEndExtUserPrmData\n");
    EXPECT_EQ(g.ExtUserPrmData_List[0].Len_Allowed_Values, kMaxAllowedValues);
    EXPECT_EQ(g.ExtUserPrmData_List[0].Allowed_Values[15], 15);
}

// A block without a type line keeps type 0. Any nonzero flag, such as Visible = 2, reads as true.
// A block still open at the end of the text is dropped, so definition 3 does not exist.
TEST(GsdUserPrm, BlockLinesAndFlags) {
    auto g = decode("ExtUserPrmData = 1 \"A\"\nPrm_Text_Ref = 7 ; texts\nChangeable = 0\n"
                    "Visible = 0\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 2 \"B\"\nChangeable = 1\nVisible = 2\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 3 \"Never closed\"\nUnsigned8 0 0-1\n");
    ASSERT_EQ(g.ExtUserPrmData_List.size(), 2u);
    const auto& a = g.ExtUserPrmData_List[0];
    EXPECT_EQ(a.Prm_Text_Ref, 7);
    EXPECT_EQ(a.Data_Type_Value, 0);
    EXPECT_FALSE(a.Changeable);
    EXPECT_FALSE(a.Visible);
    const auto& b = g.ExtUserPrmData_List[1];
    EXPECT_TRUE(b.Changeable);
    EXPECT_TRUE(b.Visible);
    EXPECT_EQ(b.Prm_Text_Ref, 0);
    // Lookup returns the address of the entry in ExtUserPrmData_List itself.
    EXPECT_EQ(g.Get_ExtUserPrmData(2), &g.ExtUserPrmData_List[1]);
    EXPECT_EQ(g.Get_ExtUserPrmData(3), nullptr);
}

// Tabs and blanks around tokens and inside "Text( 1 )" are accepted, and keywords match in any
// case. A PrmText line inside an open block is ignored. A text missing its closing quote runs to
// the end of the line. The unclosed last block is dropped, so two lists remain, both with
// reference 1.
TEST(GsdUserPrm, PrmTextBlocks) {
    auto g = decode("PrmText = 1 ; first\n"
                    "\tText(0)\t=\t\"  off \"\n"
                    "Text( 1 ) = \"on\"\n"
                    "PrmText = 9\n" // ignored inside an open block
                    "Text(2) = \"two\" ; comment\n"
                    "Text(3) = \"unterminated\n"
                    "EndPrmText\n"
                    "PRMTEXT=1\nTEXT(1)=\"later on\"\nENDPRMTEXT\n"
                    "PrmText = 5\nText(1) = \"never closed\"\n");
    ASSERT_EQ(g.PrmList_List.size(), 2u);
    EXPECT_EQ(g.PrmList_List[0].ListPrmTextValue.size(), 4u);
    EXPECT_EQ(g.Get_PrmText(1, 0), "off");
    // When two lists share a reference, the later one answers, while values it lacks still come
    // from the earlier one. An unknown value or list gives an empty text.
    EXPECT_EQ(g.Get_PrmText(1, 1), "later on"); // the later block wins
    EXPECT_EQ(g.Get_PrmText(1, 2), "two");
    EXPECT_EQ(g.Get_PrmText(1, 3), "unterminated");
    EXPECT_EQ(g.Get_PrmText(1, 4), "");
    EXPECT_EQ(g.Get_PrmText(5, 1), "");
    EXPECT_EQ(g.Get_PrmText(9, 2), "");
}

// At device level, a reference to the undefined definition 99 is dropped. The remaining references
// at bytes 0 and 2 each write default 5, giving 05 00 05 and length 3. In the module, the
// reference to 99 is kept in the list but writes nothing, so only byte 1 becomes 5.
TEST(GsdUserPrm, UnresolvedReferences) {
    auto g = decode("Ext_User_Prm_Data_Ref(0) = 1\nExt_User_Prm_Data_Ref(1) = 99\n"
                    "Ext_User_Prm_Data_Ref(2) = 1\n"
                    "ExtUserPrmData = 1 \"P\"\nUnsigned8 5 0-9\nEndExtUserPrmData\n"
                    "Module = \"M\" 0x10\nExt_Module_Prm_Data_Len = 2\n"
                    "Ext_User_Prm_Data_Ref(0) = 99\nExt_User_Prm_Data_Ref(1) = 1\nEndModule\n");
    ASSERT_EQ(g.List_TExt_User_Prm_Data_Ref.size(), 2u);
    EXPECT_EQ(g.List_TExt_User_Prm_Data_Ref[1].Byte_Start, 2);
    EXPECT_EQ(head(g.Arr_Ext_Prm_Data_Const, 3), std::string("\x05\x00\x05", 3));
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 3);
    const auto& m = g.Modules_List.at(0);
    ASSERT_EQ(m.List_TExt_User_Prm_Data_Ref.size(), 2u);
    EXPECT_EQ(head(m.Ext_User_Prm_Data_Const, 2), std::string("\x00\x05", 2));
}

// Six device constants are clipped to length 4 by Max_User_Prm_Data_Len. Module bytes FF EE DD CC:
// BitArea(0-1) default 2 turns 0xFF into 0xFC|2 = 0xFE, and Unsigned16 0x0A0B at byte 2 replaces
// DD CC. With a module parameter length of 3, the edited copy takes only FE EE 0A, and its fourth
// byte stays zero.
TEST(GsdUserPrm, ModuleDefaultsAndTheEditedCopies) {
    auto g = decode("Max_User_Prm_Data_Len = 4\n"
                    "Ext_User_Prm_Data_Const(0) = 1,2,3,4,5,6\n"
                    "ExtUserPrmData = 1 \"Bits\"\nBitArea(0-1) 2 0-3\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 2 \"Word\"\nUnsigned16 0x0A0B 0-65535\nEndExtUserPrmData\n"
                    "Module = \"M\" 0x20\nExt_Module_Prm_Data_Len = 3\n"
                    "Ext_User_Prm_Data_Const(0) = 0xFF,0xEE,0xDD,0xCC\n"
                    "Ext_User_Prm_Data_Ref(0) = 1\nExt_User_Prm_Data_Ref(2) = 2\n"
                    "Ext_User_Prm_Data_Ref(244) = 2\nEndModule\n");
    EXPECT_EQ(g.Len_Ext_Prm_Data_Const, 4); // clipped to Max_User_Prm_Data_Len
    // A slave starts from the device bytes up to that length, the rest zero.
    EXPECT_EQ(head(network::new_session(g).Arr_Ext_Prm_Data_Modify, 6),
              std::string("\x01\x02\x03\x04\x00\x00", 6));
    const auto& m = g.Modules_List.at(0);
    EXPECT_TRUE(
        test::bytes_equal(std::string("\xFE\xEE\x0A\x0B", 4), head(m.Ext_User_Prm_Data_Const, 4)));
    // Only the module's parameter length is copied into the edited bytes.
    EXPECT_TRUE(
        test::bytes_equal(std::string("\xFE\xEE\x0A\x00", 4), head(m.Ext_User_Prm_Data_Modify, 4)));
}

TEST(GsdUserPrm, ReadingAndWritingValues) {
    auto g = decode("Ext_User_Prm_Data_Const(0) = 0xFF,0xFF,0xFF,0,0,0,0,0,0,0\n"
                    "ExtUserPrmData = 1 \"Area\"\nBitArea(4-6) 5 0-7\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 2 \"S8\"\nSigned8 0 -10-10\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 3 \"U16\"\nUnsigned16 0 0-65535\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 4 \"S32\"\nSigned32 0 0-1\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 5 \"Bit\"\nBit(7) 0 0-1\nEndExtUserPrmData\n"
                    "ExtUserPrmData = 6 \"Bad\"\nBitArea(5-3) 0 0-1\nEndExtUserPrmData\n"
                    "Ext_User_Prm_Data_Ref(2) = 1\n");
    // Dereferences without a null check, so only definitions 1 to 6 may be asked for.
    auto def = [&](int r) { return *g.Get_ExtUserPrmData(r); };
    // Builds a reference from a start byte and a definition number.
    auto ref = [](int start, int r) { return TExt_User_Prm_Data_Ref{start, r}; };

    // BitArea(4-6) at byte 2 over 0xFF: default 5 gives 0xDF, reads 5, writing 2 gives 0xAF.
    PrmArray bytes = g.Arr_Ext_Prm_Data_Const;
    EXPECT_EQ(bytes[2], 0xDF);
    EXPECT_EQ(Read_Field(bytes, 2, def(1)), 5);
    Write_Field(bytes, 2, def(1), 2);
    EXPECT_EQ(bytes[2], 0xAF);

    struct Case {
        int r, start;
        std::int64_t write;
        std::int64_t read;
        std::string bytes; // bytes start.. after the write
    };
    // Reads are unsigned: Signed8 -5 is stored as 0xFB and reads back as 251. Writes keep only the
    // field's low bytes, so 0x12345 becomes 0x2345 and a 64-bit value keeps its low 32 bits.
    // Bit(7) over 0xFF is cleared by the value 2 because only its bit 0 is used. A reversed
    // BitArea, or a field that does not fit inside the array, writes nothing and reads 0.
    const Case cases[] = {
        {2, 3, -5, 251, std::string("\xFB", 1)},
        {3, 4, 1000, 1000, std::string("\x03\xE8", 2)},
        {3, 4, 0x12345, 0x2345, std::string("\x23\x45", 2)},
        {4, 3, -2, 4294967294LL, std::string("\xFF\xFF\xFF\xFE", 4)},
        {4, 3, 0x1122334455667788LL, 0x55667788, std::string("\x55\x66\x77\x88", 4)},
        {5, 0, 1, 1, std::string("\xFF", 1)},
        {5, 0, 2, 0, std::string("\x7F", 1)}, // only bit 0 of the value counts
        {6, 0, 7, 0, std::string("\xFF", 1)}, // no field: nothing written, reads 0
        {3, 244, 0x1234, 0, ""},              // the second byte would lie outside
        {3, -1, 0x1234, 0, ""},
    };
    for (const auto& c : cases) {
        PrmArray a = g.Arr_Ext_Prm_Data_Const;
        SCOPED_TRACE(def(c.r).Ext_User_Prm_Data_Name + " at " + std::to_string(c.start));
        Write_Field(a, c.start, def(c.r), c.write);
        EXPECT_EQ(Read_Field(a, c.start, def(c.r)), c.read);
        if (!c.bytes.empty()) {
            EXPECT_TRUE(test::bytes_equal(
                c.bytes, std::string(a.begin() + c.start,
                                     a.begin() + c.start + static_cast<long>(c.bytes.size()))));
        }
        // Only the start 244 and the start -1 meet this condition, and both must leave every byte
        // unchanged.
        if (c.start >= 240 || c.start < 0) {
            EXPECT_EQ(a, g.Arr_Ext_Prm_Data_Const);
        }

        // The module operations follow the same rules on a module's edited bytes.
        TModule m;
        m.Ext_User_Prm_Data_Modify = g.Arr_Ext_Prm_Data_Const;
        g.Set_Value_Prm_Modify(c.write, m, ref(c.start, c.r), def(c.r));
        EXPECT_EQ(m.Ext_User_Prm_Data_Modify, a);
        EXPECT_EQ(g.Get_Value_Prm_Modify(m, ref(c.start, c.r), def(c.r)), c.read);
    }
}

// The mask is the unshifted width of the field: BitArea(4-6) gives 7, and Bit gives 1. Non-bit
// types give 255 whether or not they form a field. Type codes 0 and 9 form no field and have an
// empty name. Bit names carry the bit number, and BitArea names carry the range.
TEST(GsdUserPrm, FieldsAndTypeNames) {
    struct Case {
        int type, start, stop;
        int mask;
        bool has_field;
        const char* name;
    };
    const Case cases[] = {
        {1, 3, 3, 1, true, "Bit(3)"},
        {1, 8, 8, 0, false, "Bit(8)"},
        {2, 4, 6, 7, true, "BitArea(4-6)"},
        {2, 0, 7, 255, true, "BitArea(0-7)"},
        {2, 5, 12, 255, true, "BitArea(5-12)"}, // bits past 7 are simply not there
        {2, 9, 10, 0, false, "BitArea(9-10)"},
        {2, 6, 2, 0, false, "BitArea(6-2)"},
        {2, 0, 8, 0, false, "BitArea(0-8)"},
        {3, 0, 0, 255, true, "Signed8"},
        {8, 0, 0, 255, true, "Unsigned32"},
        {0, 0, 0, 255, false, ""},
        {9, 0, 0, 255, false, ""},
    };
    for (const auto& c : cases) {
        TExtUserPrmData d;
        d.Data_Type_Value = c.type;
        d.StartBit = static_cast<std::uint8_t>(c.start);
        d.StopBit = static_cast<std::uint8_t>(c.stop);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bit_Width_Mask(d), c.mask);
        EXPECT_EQ(Has_Field(d), c.has_field);
        EXPECT_EQ(Data_Type_Name(d), c.name);
    }
    // The windows name the types from the text table; the bits follow as above.
    text::TextTable named;
    // Type names are looked up at kDataTypeTexts plus the type code. The bit suffix is still
    // appended to the looked-up name.
    named.set(kDataTypeTexts + kTypeBit, "Bitto");
    named.set(kDataTypeTexts + kTypeUnsigned32, "Senza segno 32");
    TExtUserPrmData bit;
    bit.Data_Type_Value = kTypeBit;
    bit.StartBit = 3;
    EXPECT_EQ(Data_Type_Name(bit, named), "Bitto(3)");
    EXPECT_EQ(Data_Type_Name(bit), "Bit(3)");
    TExtUserPrmData u32;
    u32.Data_Type_Value = kTypeUnsigned32;
    EXPECT_EQ(Data_Type_Name(u32, named), "Senza segno 32");
    // An empty table falls back to the built-in English name.
    EXPECT_EQ(Data_Type_Name(u32, text::TextTable()), "Unsigned32");
    // Field sizes are in bytes, and bit types take one byte.
    EXPECT_EQ(Field_Size(kTypeUnsigned16), 2);
    EXPECT_EQ(Field_Size(kTypeSigned32), 4);
    EXPECT_EQ(Field_Size(kTypeBitArea), 1);
}

} // namespace
} // namespace cartavo::gsd
