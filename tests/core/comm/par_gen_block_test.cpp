/*
 * Checks that compile_par_gen_blocks turns a pargen.xml into two records of kParGenBlockSize bytes
 * each, the main record and the MK64 record, with the right bytes at each known offset. It also
 * checks that Append_Par_Gen_Block copies a record into a buffer together with its checksum. Each
 * test writes a pargen file, either from PargenSettings or from pargen_text with single elements
 * changed or removed, then compiles it and compares bytes. The Compiled helper also appends both
 * records so that whole records, checksums included, can be compared. Multi-byte fields are
 * little-endian. Strict numeric elements stop the compile with a message, while the lenient ones
 * fall back to defaults that differ between the two records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/files.h"
#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_file.h"
#include "pargen_fixture.h"
#include "tests/support/test_support.h"

namespace cartavo::comm {
namespace {

using test::bytes_equal;
using test::pargen_text;
using test::TempDir;

// Little-endian writers and readers, the byte order that every multi-byte field of the records
// uses.
void set_u16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void set_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void set_bytes(std::vector<std::uint8_t>& b, std::size_t at, std::vector<std::uint8_t> v) {
    std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

std::uint32_t u32_at(const ParGenBlock& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16_at(const ParGenBlock& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The main record built with the dialog's defaults, field by field from the record's table.
std::vector<std::uint8_t> expected_default_main() {
    // Fields not set here stay zero. 0x10FCD at 0x7FC is this record's stored checksum, which the
    // appended bank must match.
    std::vector<std::uint8_t> b(kParGenBlockSize, 0);
    set_u32(b, 0x000, 0);
    set_u32(b, 0x004, 125000);
    set_u32(b, 0x008, 1200);
    set_bytes(b, 0x028, {0xC0, 0xA8, 0x00, 0x05});
    set_bytes(b, 0x02C, {0xFF, 0xFF, 0xFF, 0x00});
    set_bytes(b, 0x030, {0xFF, 0xFF, 0xFF, 0xFF});
    set_u16(b, 0x034, 10000);
    set_u16(b, 0x036, 10001);
    set_u16(b, 0x038, 10001);
    // 0x14 is 20, the master address that the default test expects from this byte.
    b[0x03A] = 0x14;
    b[0x03B] = 0xC0;
    set_bytes(b, 0x03C, {0x00, 0xC2, 0x01, 0x00}); // 115200
    set_u32(b, 0x040, 2);
    // The 256 bytes from 0x054 to 0x153 are 0xFF by default.
    for (std::size_t i = 0x054; i <= 0x153; ++i)
        b[i] = 0xFF;
    const char name[] = "devicename1";
    std::memcpy(b.data() + 0x3D0, name, 11);
    set_u32(b, 0x7FC, 0x10FCD);
    return b;
}

// The MK64 record for the dialog's defaults after both loads and the bank fields.
std::vector<std::uint8_t> expected_default_mk64() {
    std::vector<std::uint8_t> b(kParGenBlockSize, 0);
    set_u32(b, 0x000, 125000);
    set_u32(b, 0x004, 125000);
    set_u32(b, 0x00C, 9600);
    set_bytes(b, 0x028, {0xC0, 0xA8, 0x00, 0x05});
    set_bytes(b, 0x02C, {0xFF, 0xFF, 0xFF, 0x00});
    set_bytes(b, 0x030, {0xFF, 0xFF, 0xFF, 0xFF});
    set_u16(b, 0x034, 10000);
    set_u16(b, 0x036, 10001);
    set_u16(b, 0x038, 10001);
    b[0x081] = 0x14;
    set_u32(b, 0x19C, 115200);
    b[0x1AB] = 2;
    const char name[] = "devicename1";
    std::memcpy(b.data() + 0x3F4, name, 11);
    set_u32(b, 0x63C, 0x80000);
    // Unlike the main record, the checksum is computed here as Block_Checksum does it: the sum of
    // bytes 0 to 0x7FB, stored little-endian at 0x7FC.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 0x7FC; ++i)
        sum += b[i];
    set_u32(b, 0x7FC, sum);
    return b;
}

// The two records as the compile makes them, appended with their checksums.
struct Compiled {
    // Master stays empty when the compile fails; the tests assert on it to stop early.
    ParGenBlock main{}, mk64{};
    std::optional<std::uint8_t> master;
    bool has_pargen = false;
    std::string error;
    std::vector<std::uint8_t> bank, bank1;

    explicit Compiled(const fs::path& pargen) {
        auto blocks = compile_par_gen_blocks(pargen);
        error = test::failure(blocks);
        // On failure the record fields keep their zero bytes and error holds the reason.
        if (!blocks)
            return;
        master = blocks->Master_Address;
        has_pargen = blocks->has_pargen;
        // master_address_mk64 must read byte 0x081 of the MK64 record, where that record keeps the
        // master address.
        EXPECT_EQ(blocks->master_address_mk64(), blocks->Par_Gen_Block_MK64[0x081]);
        main = blocks->Par_Gen_Block;
        mk64 = blocks->Par_Gen_Block_MK64;
        // Appending at offset 0 into an empty vector returns the end offset, which is the record
        // size.
        EXPECT_EQ(Append_Par_Gen_Block(main, bank, 0), kParGenBlockSize);
        EXPECT_EQ(Append_Par_Gen_Block(mk64, bank1, 0), kParGenBlockSize);
    }
};

TEST(ParGenBlock, DefaultSettingsGiveTheKnownRecords) {
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    ASSERT_EQ(test::failure_short(save_pargen(pargen, PargenSettings{})), "");

    Compiled c(pargen);
    ASSERT_EQ(c.master, std::uint8_t{20}) << c.error;
    EXPECT_TRUE(c.has_pargen);
    EXPECT_TRUE(bytes_equal(expected_default_main(), c.bank));
    // Append_Par_Gen_Block also wrote the checksum into c.main itself.
    EXPECT_EQ(u32_at(c.main, 0x7FC), 0x10FCDu);
    EXPECT_TRUE(bytes_equal(expected_default_mk64(), c.bank1));
}

TEST(ParGenBlock, NoPargenKeepsTheResetRecords) {
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    // There is no file at the path, yet the compile succeeds with the reset records and
    // kNoPargenMasterAddress.
    Compiled c(pargen);
    ASSERT_EQ(c.master, kNoPargenMasterAddress) << c.error;
    EXPECT_FALSE(c.has_pargen);

    std::vector<std::uint8_t> main(kParGenBlockSize, 0);
    set_u32(main, 0x000, 125000);
    set_u32(main, 0x004, 125000);
    set_u32(main, 0x008, 9600);
    // 0x307 traced: 125000 is 48 E8 01 00, and twice that sums to 0x262. 9600 is 80 25, which sums
    // to 0xA5, giving 0x307 in all.
    set_u32(main, 0x7FC, 0x307);
    EXPECT_TRUE(bytes_equal(main, c.bank));

    std::vector<std::uint8_t> mk64(kParGenBlockSize, 0);
    set_u32(mk64, 0x000, 125000);
    set_u32(mk64, 0x004, 125000);
    set_u32(mk64, 0x00C, 9600);
    set_bytes(mk64, 0x028, {192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255});
    set_u16(mk64, 0x034, 10000);
    set_u32(mk64, 0x63C, 0x80000);
    set_u32(mk64, 0x7FC, 0xC76);
    EXPECT_TRUE(bytes_equal(mk64, c.bank1));
}

// One settings change, and the bytes it must give in each record.
struct FieldCase {
    const char* what;
    std::vector<test::ElementChange> changes;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> main;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> mk64;
};

TEST(ParGenBlock, FieldOffsetsAndValues) {
    // The 32 zero bytes that an empty name leaves in either record.
    const std::vector<std::uint8_t> zero32(32, 0);
    // Worked numbers: Eth_IP4 269 keeps its low byte 13, and "$c" is hex for 12. Profi_ID 300
    // gives 44 and 0x7D gives 125. Baud indexes 7, 11 and 255 give 1500000, index 0 gives 9600,
    // and 266 gives 115200 in main from its low byte 10 but 1500000 in MK64. Sync "true" is not 1,
    // so only the freeze bit 2 is set. Name bytes are low bytes of UTF-16 units, so U+0141 gives
    // 0x41.
    const FieldCase cases[] = {
        {"gateway enabled",
         {{"Eth_EN_GAT", "1"}},
         {{0x030, {0xC0, 0xA8, 0x00, 0x01}}},
         {{0x030, {0xC0, 0xA8, 0x00, 0x01}}}},
        {"gateway enable 2: main takes it as on, the second processor only knows \"1\"",
         {{"Eth_EN_GAT", "2"}},
         {{0x030, {0xC0, 0xA8, 0x00, 0x01}}},
         {{0x030, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"gateway enable 256: low 8 bits are 0",
         {{"Eth_EN_GAT", "256"}},
         {{0x030, {0xFF, 0xFF, 0xFF, 0xFF}}},
         {{0x030, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"addresses",
         {{"Eth_IP1", "10"},
          {"Eth_IP2", "0x0B"},
          {"Eth_IP3", "$c"},
          {"Eth_IP4", "269"},
          {"Eth_SM1", "255"},
          {"Eth_SM2", "255"},
          {"Eth_SM3", "0"},
          {"Eth_SM4", "0"}},
         {{0x028, {10, 11, 12, 13, 255, 255, 0, 0}}},
         {{0x028, {10, 11, 12, 13, 255, 255, 0, 0}}}},
        {"sync and freeze",
         {{"Profi_Sync", "1"}, {"Profi_Freeze", "1"}},
         {{0x050, {0x00, 0x03, 0x00, 0x00}}},
         {{0x634, {0x00, 0x03, 0x00, 0x00}}}},
        {"freeze only",
         {{"Profi_Freeze", "1"}, {"Profi_Sync", "true"}},
         {{0x050, {0x00, 0x02, 0x00, 0x00}}},
         {{0x634, {0x00, 0x02, 0x00, 0x00}}}},
        {"both diagnostics",
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", "1"}},
         {{0x178, {0x03, 0, 0, 0}}},
         {{0x180, {0x03, 0, 0, 0}}}},
        {"extended diagnostic only",
         {{"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", "1"}},
         {{0x178, {0x02, 0, 0, 0}}},
         {{0x180, {0x02, 0, 0, 0}}}},
        {"baud index 7",
         {{"Profi_Baud", "7"}},
         {{0x03C, {0x60, 0xE3, 0x16, 0x00}}},
         {{0x19C, {0x60, 0xE3, 0x16, 0x00}}}},
        {"baud index 0",
         {{"Profi_Baud", "0"}},
         {{0x03C, {0x80, 0x25, 0, 0}}},
         {{0x19C, {0x80, 0x25, 0, 0}}}},
        {"baud index 11",
         {{"Profi_Baud", "11"}},
         {{0x03C, {0x60, 0xE3, 0x16, 0x00}}},
         {{0x19C, {0x60, 0xE3, 0x16, 0x00}}}},
        {"baud index 255",
         {{"Profi_Baud", "255"}},
         {{0x03C, {0x60, 0xE3, 0x16, 0x00}}},
         {{0x19C, {0x60, 0xE3, 0x16, 0x00}}}},
        {"baud index 266: main uses the low 8 bits (10), the second processor the whole value",
         {{"Profi_Baud", "266"}},
         {{0x03C, {0x00, 0xC2, 0x01, 0x00}}},
         {{0x19C, {0x60, 0xE3, 0x16, 0x00}}}},
        {"station address, hexadecimal",
         {{"Profi_ID", "0x7D"}},
         {{0x03A, {125}}},
         {{0x081, {125}}}},
        {"station address 300 keeps its low 8 bits",
         {{"Profi_ID", "300"}},
         {{0x03A, {44}}},
         {{0x081, {44}}}},
        {"empty name of station",
         {{"Profinet_Name_Of_Station", ""}},
         {{0x3D0, zero32}},
         {{0x3F4, zero32}}},
        {"name of station missing: each record has its own default",
         {{"Profinet_Name_Of_Station", std::nullopt}},
         {{0x3D0, {'D', 'e', 'v', 'i', 'c', 'e', 'N', 'a', 'm', 'e', '1', 0}}},
         {{0x3F4, {'d', 'e', 'v', 'i', 'c', 'e', 'N', 'a', 'm', 'e', '1', 0}}}},
        {"name characters as the low 8 bits of their UTF-16 units",
         {{"Profinet_Name_Of_Station", "\xC3\xA9-\xC5\x81"}}, // "é-Ł" (U+00E9, U+0141)
         {{0x3D0, {0xE9, '-', 0x41, 0}}},
         {{0x3F4, {0xE9, '-', 0x41, 0}}}},
        {"a name of 32 characters fills the 32-byte field",
         {{"Profinet_Name_Of_Station", std::string(32, 'n')}},
         {{0x3D0, std::vector<std::uint8_t>(32, 'n')}, {0x3F0, {0, 0}}},
         {{0x3F4, std::vector<std::uint8_t>(32, 'n')}, {0x414, {0}}}},
        {"a hand-edited name of 40 characters is cut to 32",
         {{"Profinet_Name_Of_Station", std::string(8, 'y') + std::string(32, 'x')}},
         {{0x3D0, std::vector<std::uint8_t>(8, 'y')},
          {0x3D8, std::vector<std::uint8_t>(24, 'x')},
          {0x3F0, {0, 0}}},
         {{0x3F4, std::vector<std::uint8_t>(8, 'y')},
          {0x3FC, std::vector<std::uint8_t>(24, 'x')},
          {0x414, {0}}}},
        {"blanks around numbers are ignored",
         {{"Profi_ID", " 20"},
          {"Profi_Baud", "\n\t7\n"},
          {"Eth_IP1", "10 "},
          {"Eth_EN_GAT", " 1 "},
          {"Eth_GAT4", "\r\n0x09\r\n"}},
         {{0x03A, {20}},
          {0x03C, {0x60, 0xE3, 0x16, 0x00}},
          {0x028, {10}},
          {0x030, {192, 168, 0, 9}}},
         {{0x081, {20}}, {0x19C, {0x60, 0xE3, 0x16, 0x00}}, {0x028, {10}}, {0x030, {0xFF}}}},
        {"other elements' texts are irrelevant to the constants",
         {{"Eth_PORT", "1"}},
         {{0x034, {0x10, 0x27, 0x11, 0x27, 0x11, 0x27}}, {0x000, {0, 0, 0, 0}}},
         {{0x034, {0x10, 0x27, 0x11, 0x27, 0x11, 0x27}}, {0x1AB, {2}}}},
    };
    // For the gateway, main writes the Eth_GAT bytes at 0x030 when Eth_EN_GAT's low byte is
    // nonzero, and MK64 does so here only for 1. Otherwise the field is FF FF FF FF, and 256 has
    // low byte 0.
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same pargen.xml is rewritten for each case, so each compile sees only that case's
        // change on top of pargen_text's defaults.
        test::write_text(pargen, pargen_text(c.changes));
        std::string error;
        auto blocks = compile_par_gen_blocks(pargen);
        error = test::failure(blocks);
        ASSERT_TRUE(blocks) << error;
        // In every case Master_Address equals the main record's byte 0x03A.
        EXPECT_EQ(blocks->Master_Address, blocks->Par_Gen_Block[0x03A]);
        for (const auto& [offset, bytes] : c.main) {
            // Takes bytes.size() bytes from the offset, so a case checks only the bytes it lists.
            std::vector<std::uint8_t> got(blocks->Par_Gen_Block.begin() + offset,
                                          blocks->Par_Gen_Block.begin() + offset + bytes.size());
            EXPECT_TRUE(bytes_equal(bytes, got)) << "main record at 0x" << std::hex << offset;
        }
        for (const auto& [offset, bytes] : c.mk64) {
            std::vector<std::uint8_t> got(blocks->Par_Gen_Block_MK64.begin() + offset,
                                          blocks->Par_Gen_Block_MK64.begin() + offset +
                                              bytes.size());
            EXPECT_TRUE(bytes_equal(bytes, got)) << "MK64 record at 0x" << std::hex << offset;
        }
    }
}

TEST(ParGenBlock, NameOfStationLongerThanTheFieldIsCutWithAWarning) {
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    // Counted in UTF-16 units, as the field takes them: "é" is one character.
    const std::string e_acute = "\xC3\xA9";
    // Names of 31 and 32 units fit; 33 and 40 are cut.
    for (std::size_t length : {31u, 32u, 33u, 40u}) {
        SCOPED_TRACE(length);
        // é plus length-1 'a' characters is length UTF-16 units but length+1 UTF-8 bytes, so
        // counting bytes would cut one character too early.
        std::string name = e_acute;
        name += std::string(length - 1, 'a');
        test::write_text(pargen, pargen_text({{"Profinet_Name_Of_Station", name}}));
        std::string error;
        auto blocks = compile_par_gen_blocks(pargen);
        error = test::failure(blocks);
        ASSERT_TRUE(blocks) << error;
        // é is stored as 0xE9. Byte 0x3EF in main and 0x413 in MK64, the last byte of each 32-byte
        // field, hold 'a' only when the name reaches 32 units.
        EXPECT_EQ(blocks->Par_Gen_Block[0x3D0], 0xE9);
        EXPECT_EQ(blocks->Par_Gen_Block[0x3EF], length >= 32 ? 'a' : 0);
        EXPECT_EQ(blocks->Par_Gen_Block_MK64[0x413], length >= 32 ? 'a' : 0);
        if (length <= 32) {
            EXPECT_TRUE(blocks->warnings.empty());
            continue;
        }
        // A cut name gives exactly one warning. It names pargen.xml, a real line, the length in
        // units and that the first 32 are kept.
        ASSERT_EQ(blocks->warnings.size(), 1u);
        const Finding& w = blocks->warnings[0];
        EXPECT_EQ(w.severity, Severity::warning);
        EXPECT_EQ(w.file, path_utf8(pargen));
        EXPECT_GT(w.line, 0);
        EXPECT_NE(w.message.find("\"Profinet_Name_Of_Station\" has " + std::to_string(length) +
                                 " characters"),
                  std::string::npos)
            << w.message;
        EXPECT_NE(w.message.find("first 32"), std::string::npos) << w.message;
    }
}

TEST(ParGenBlock, StrictElementsStopTheCompile) {
    const char* const strict[] = {"Profi_ID", "Profi_Baud", "Eth_IP1",  "Eth_IP2",  "Eth_IP3",
                                  "Eth_IP4",  "Eth_SM1",    "Eth_SM2",  "Eth_SM3",  "Eth_SM4",
                                  "Eth_GAT1", "Eth_GAT2",   "Eth_GAT3", "Eth_GAT4", "Eth_EN_GAT"};
    // Missing, non-numeric, empty, blank, two numbers, a fraction and a bare "0x" prefix.
    const std::optional<std::string> bad[] = {std::nullopt, "abc", "", " ", "1 1", "1.5", "0x"};
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    for (const char* element : strict)
        for (const auto& text : bad) {
            SCOPED_TRACE(std::string(element) + (text ? " = '" + *text + "'" : " missing"));
            test::write_text(pargen, pargen_text({{element, text}}));
            std::string error;
            error = test::failure(compile_par_gen_blocks(pargen));
            EXPECT_NE(error, "");
            EXPECT_NE(error.find(path_utf8(pargen)), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("\"") + element + "\""), std::string::npos) << error;
            // A missing element is reported as "missing"; present but bad text is reported as "not
            // an integer".
            EXPECT_NE(error.find(text ? "not an integer" : "missing"), std::string::npos) << error;
        }
    // The first failing element in reading order is named.
    test::write_text(pargen, pargen_text({{"Eth_GAT1", "x"}, {"Eth_IP4", std::nullopt}}));
    std::string error;
    error = test::failure(compile_par_gen_blocks(pargen));
    EXPECT_NE(error, "");
    // Eth_GAT1 is bad too, but Eth_IP4 is read first, so its error is the one reported.
    EXPECT_NE(error.find("\"Eth_IP4\" is missing"), std::string::npos) << error;

    // The other elements are not strict.
    test::write_text(pargen, pargen_text({{"Profi_Sync", std::nullopt},
                                          {"Profi_Freeze", "x"},
                                          {"Eth_PORT", std::nullopt},
                                          {"PROFINET_ENABLE_DIAGNOSTIC", std::nullopt},
                                          {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", "yes"}}));
    error = test::failure(compile_par_gen_blocks(pargen));
    // Lenient elements that are missing or not integers take defaults instead of failing.
    EXPECT_EQ(error, "");
}

TEST(ParGenBlock, SecondProcessorFallbacksForTheLenientElements) {
    // Sync, Freeze, the port, the name of station and the diagnostics missing: the second
    // processor's own values.
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    test::write_text(pargen, pargen_text({{"Profi_Sync", std::nullopt},
                                          {"Profi_Freeze", std::nullopt},
                                          {"Eth_PORT", std::nullopt},
                                          {"Profinet_Name_Of_Station", std::nullopt},
                                          {"PROFINET_ENABLE_DIAGNOSTIC", std::nullopt},
                                          {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", std::nullopt}}));
    Compiled c(pargen);
    ASSERT_TRUE(c.master) << c.error;
    // The fallbacks: 10001 at 0x036 and 0x038, "deviceName1", and zero at 0x180 and 0x634.
    EXPECT_EQ(u16_at(c.mk64, 0x036), 10001);
    EXPECT_EQ(u16_at(c.mk64, 0x038), 10001);
    // The name is read up to its terminating zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.mk64.data() + 0x3F4)), "deviceName1");
    EXPECT_EQ(u32_at(c.mk64, 0x180), 0u);
    EXPECT_EQ(u32_at(c.mk64, 0x634), 0u);
}

TEST(ParGenBlock, NotWellFormedFileStopsTheCompile) {
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    // The root never closes, so the file is not well-formed and the error names its path.
    test::write_text(pargen, "<Par_Gen><Profi_ID>20</Profi_ID>");
    std::string error;
    error = test::failure(compile_par_gen_blocks(pargen));
    EXPECT_NE(error, "");
    EXPECT_NE(error.find(path_utf8(pargen)), std::string::npos) << error;
    EXPECT_NE(error.find("not well-formed"), std::string::npos) << error;

    // A name of station in Windows-1252 bytes is not UTF-8: refused, not compiled into
    // replacement characters.
    test::write_text(pargen, pargen_text({{"Profinet_Name_Of_Station", "linea-\xE8"}}));
    error.clear();
    // The whole error path runs again; the earlier text is cleared so only this compile's error is
    // checked.
    error = test::failure(compile_par_gen_blocks(pargen));
    EXPECT_NE(error, "");
    EXPECT_NE(error.find("is not UTF-8"), std::string::npos) << error;
}

TEST(ParGenBlock, DeeplyNestedValueIsReadWithoutExhaustingTheStack) {
    // A hand-edited file whose Profi_ID holds its digit 200000 elements deep: the value is the
    // text inside the element, as for any element.
    const std::size_t depth = 200000;
    std::string nested;
    // Seven bytes per level ("<a>" plus "</a>") and one for the digit.
    nested.reserve(depth * 7 + 1);
    for (std::size_t i = 0; i < depth; ++i)
        nested += "<a>";
    nested += "9";
    for (std::size_t i = 0; i < depth; ++i)
        nested += "</a>";
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    test::write_text(pargen, pargen_text({{"Profi_ID", nested}}));
    std::string error;
    auto blocks = compile_par_gen_blocks(pargen);
    error = test::failure(blocks);
    ASSERT_TRUE(blocks) << error;
    EXPECT_EQ(blocks->Master_Address, 9);
    // load_pargen reads the same value, the text "9".
    EXPECT_EQ(load_pargen(pargen, {}).settings.Profi_ID, "9");
}

TEST(ParGenBlock, RootIsTheFirstElementForBothLoads) {
    TempDir dir;
    const auto pargen = dir / "pargen.xml";
    // An XML declaration and a comment come before a root named Settings instead of Par_Gen. Both
    // the compile and the MK64 read still find Profi_ID 77.
    test::write_text(pargen, "<?xml version=\"1.0\"?><!-- x -->" +
                                 pargen_text({{"Profi_ID", "77"}}, "Settings"));
    auto blocks = compile_par_gen_blocks(pargen);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->Master_Address, 77);
    EXPECT_EQ(blocks->master_address_mk64(), 77);
}

TEST(ParGenBlock, ChecksumAndAppend) {
    ParGenBlock b{};
    b[0] = 0x48;
    b[1] = 0xE8;
    b[2] = 0x01;
    // 0x48 + 0xE8 + 0x01 = 0x131.
    EXPECT_EQ(Block_Checksum(b), 0x131u);
    // The checksum bytes are never part of the sum; appending twice gives the same bytes.
    b.fill(0xFF);
    // The sum is 0x7FC bytes of 0xFF, so the four bytes at 0x7FC are left out of it.
    EXPECT_EQ(Block_Checksum(b), 0x7FCu * 0xFFu);
    std::vector<std::uint8_t> out(10, 0xEE);
    // Append returns the end offset and grows out from 10 bytes. out[9], just before the offset,
    // keeps its byte.
    EXPECT_EQ(Append_Par_Gen_Block(b, out, 10), 10 + kParGenBlockSize);
    ASSERT_EQ(out.size(), 10 + kParGenBlockSize);
    EXPECT_EQ(out[9], 0xEE);
    const std::vector<std::uint8_t> first(out.begin() + 10, out.end());
    // The block itself now holds its checksum at 0x7FC, and since those bytes are not summed, a
    // second append gives the same record.
    EXPECT_EQ(u32_at(b, 0x7FC), 0x7FCu * 0xFFu);
    std::vector<std::uint8_t> again;
    Append_Par_Gen_Block(b, again, 0);
    EXPECT_TRUE(bytes_equal(first, again));
    // Appending into a larger buffer leaves the bytes after the record alone.
    std::vector<std::uint8_t> big(3 * kParGenBlockSize, 0x11);
    // big is already long enough: its size stays the same and the 0x11 bytes on either side of the
    // record remain.
    EXPECT_EQ(Append_Par_Gen_Block(b, big, kParGenBlockSize), 2 * kParGenBlockSize);
    EXPECT_EQ(big.size(), 3 * kParGenBlockSize);
    EXPECT_EQ(big[kParGenBlockSize - 1], 0x11);
    EXPECT_EQ(big[2 * kParGenBlockSize], 0x11);
}

} // namespace
} // namespace cartavo::comm
