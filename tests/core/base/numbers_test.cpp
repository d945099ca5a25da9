/*
 * Table tests for the number parsers. parse_int and parse_int64 take decimal with an optional sign
 * and hex written with 0x, x or $; parse_decimal takes decimal only; and parse_file_int allows
 * blanks around the number. The trimming helpers and hex_byte are checked as well.
 */
#include <gtest/gtest.h>

#include "core/base/numbers.h"

namespace cartavo {
namespace {

TEST(Numbers, ParseIntTable) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex is read as a 32-bit pattern, so 0xFFFFFFFF is -1 and 0x80000000 is INT32_MIN, while
    // decimal must fit the signed range. More than 32 bits, spaces, a bare prefix or stray
    // characters give nullopt, but leading zeros do not cause overflow.
    const Case cases[] = {
        {"0", 0},
        {"123", 123},
        {"+7", 7},
        {"-42", -42},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0x1F", 31},
        {"0X1f", 31},
        {"x10", 16},
        {"X10", 16},
        {"$FF", 255},
        {"0xFFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"0x100000000", std::nullopt},
        {"-0x10", -16},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"0xG", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
        {"000000000000000000012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_int(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(Numbers, ParseInt64Table) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The same rules apply at 64 bits: $ffffffffffffffff is -1, and a 17-digit hex value is
    // refused.
    const Case cases[] = {
        {"0", 0},
        {"-32768", -32768},
        {"4294967295", 4294967295LL},
        {"0xFFFFFFFF", 4294967295LL},
        {"$ffffffffffffffff", -1},
        {"-0x10", -16},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"0x10000000000000000", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {" 1", std::nullopt},
        {"1f", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_int64(c.text), c.value) << c.text;
}

TEST(Numbers, DecimalOnlyAndHelpers) {
    EXPECT_EQ(parse_decimal("21"), 21);
    EXPECT_EQ(parse_decimal("-1"), -1);
    EXPECT_EQ(parse_decimal("0x15"), std::nullopt);
    EXPECT_EQ(parse_decimal("$15"), std::nullopt);
    EXPECT_EQ(parse_int_or("junk", 9), 9);
    // trim strips control characters as well as blanks from both ends, while trim_blanks below
    // stops at \x01.
    EXPECT_EQ(trim("\t\r\n  a b \x01"), "a b");
    EXPECT_EQ(hex_byte(0x0A), "0A");
    EXPECT_EQ(hex_byte(0xFF), "FF");
}

TEST(Numbers, ProjectFileNumbersIgnoreBlanksAroundThem) {
    EXPECT_EQ(trim_blanks("\t\r\n  a b \n"), "a b");
    EXPECT_EQ(trim_blanks("\x01 a"), "\x01 a") << "only blanks";
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Space, tab, CR and LF may surround the number. A blank inside it, a control byte in front,
    // or a trailing vertical tab make the text no number.
    const Case cases[] = {
        {" 20", 20},
        {"20\n", 20},
        {"\n\t\t0x1E\n\t", 30},
        {"\r\n-3\r\n", -3},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"2 0", std::nullopt},
        {"\x01"
         "20",
         std::nullopt},
        {"20\v", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_file_int(c.text), c.value) << c.text;
}

} // namespace
} // namespace cartavo
