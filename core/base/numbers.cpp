/*
 * Parses signed integers written in decimal or hexadecimal, trims text, and formats values as
 * hexadecimal. parse_number handles the shared syntax and builds a 64-bit magnitude with an
 * overflow check. parse_int and parse_int64 then apply the range rules of their width.
 * parse_decimal, parse_int_or and parse_file_int all end in parse_int.
 */
#include "core/base/numbers.h"

#include <cstdio>
#include <limits>

namespace cartavo {
namespace {

int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // Digits at or above base are rejected, so 'a' fails in decimal.
    return v < base ? v : -1;
}

} // namespace

namespace {

// The syntax shared by both widths: sign, base and magnitude (up to 64 bits).
struct ParsedNumber {
    bool negative = false;
    bool hex = false;
    std::uint64_t magnitude = 0;
};

std::optional<ParsedNumber> parse_number(std::string_view text) {
    ParsedNumber n;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        ++i;
    }
    // The hex prefixes 0x, 0X, x, X and $ come after the sign, so "-0x10" is minus sixteen. A sign
    // or prefix with no digits after it is rejected.
    if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        n.hex = true;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X' || text[i] == '$')) {
        n.hex = true;
        i += 1;
    }
    if (i >= text.size())
        return std::nullopt;
    const unsigned base = n.hex ? 16 : 10;
    for (; i < text.size(); ++i) {
        int d = digit_value(text[i], static_cast<int>(base));
        if (d < 0)
            return std::nullopt;
        // Checks before multiplying: magnitude * base + d fits in 64 bits only when magnitude <=
        // (max - d) / base.
        if (n.magnitude >
            (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(d)) / base)
            return std::nullopt;
        n.magnitude = n.magnitude * base + static_cast<unsigned>(d);
    }
    return n;
}

} // namespace

std::optional<std::int32_t> parse_int(std::string_view text) {
    auto n = parse_number(text);
    if (!n)
        return std::nullopt;
    // Hex values are bit patterns of up to 32 bits, read as signed, so 0xFFFFFFFF gives -1. A
    // minus sign takes the two's complement, so -0x1 also gives -1.
    if (n->hex) {
        if (n->magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        auto bits = static_cast<std::uint32_t>(n->magnitude);
        if (n->negative)
            bits = ~bits + 1u;
        return static_cast<std::int32_t>(bits);
    }
    if (n->negative) {
        // A negative decimal may reach 0x80000000, because -2147483648 is in range.
        if (n->magnitude > 0x80000000ull)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(n->magnitude));
    }
    if (n->magnitude > 0x7FFFFFFFull)
        return std::nullopt;
    return static_cast<std::int32_t>(n->magnitude);
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
    auto n = parse_number(text);
    if (!n)
        return std::nullopt;
    // Any 64-bit hex magnitude is accepted and read as a bit pattern in the same way.
    if (n->hex) {
        std::uint64_t bits = n->magnitude;
        if (n->negative)
            bits = ~bits + 1u;
        return static_cast<std::int64_t>(bits);
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63; // magnitude of INT64_MIN
    if (n->negative) {
        if (n->magnitude > kMinMagnitude)
            return std::nullopt;
        // INT64_MIN is returned directly, because its magnitude cannot be negated as an int64.
        return n->magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(n->magnitude);
    }
    if (n->magnitude > kMinMagnitude - 1)
        return std::nullopt;
    return static_cast<std::int64_t>(n->magnitude);
}

// Only a sign and decimal digits pass, so hex forms are refused before parse_int sees them.
std::optional<std::int32_t> parse_decimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
    return parse_int(text);
}

std::int32_t parse_int_or(std::string_view text, std::int32_t fallback) {
    auto v = parse_int(text);
    return v ? *v : fallback;
}

std::string_view trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    // trim drops every byte up to 0x20 (space and all C0 controls), while trim_blanks drops only
    // space, tab, CR and LF.
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.substr(b, e - b);
}

std::string_view trim_blanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::optional<std::int32_t> parse_file_int(std::string_view text) {
    return parse_int(trim_blanks(text));
}

std::string hex_byte(std::uint8_t value) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{digits[value >> 4], digits[value & 0xF]};
}

std::string hex_text(std::uint32_t value, int digits) {
    char buf[16];
    // digits is the minimum width, padded with zeros: hex_text(255, 4) gives "0x00FF".
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
    return buf;
}

} // namespace cartavo
