#include "core/base/escape.h"

#include <cstdint>
#include <cstring>

namespace cartavo {
namespace {

const char kHex[] = "0123456789abcdef";

void append_byte_escape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

void append_code_point_escape(std::string& out, char32_t cp) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(cp >> shift) & 0x0F];
}

// Length of the UTF-8 sequence at text[i] and its code point; 0 when it is not UTF-8.
std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + len > text.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool hidden_code_point(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// True when the eight bytes from p all stay as they are whatever stands around them: printable
// ASCII (0x20-0x7E), and line feeds when they are kept.
bool plain_word(const char* p, bool line_feeds) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    if (line_feeds) {
        // 0x80 in each byte that is a line feed, exactly; that byte becomes '*' (0x2A).
        const std::uint64_t v = x ^ 0x0A0A0A0A0A0A0A0Au;
        const std::uint64_t lf = ~(((v & kLow7) + kLow7) | v) & kHigh;
        x |= lf >> 2;
    }
    // Nonzero when some byte of v is zero.
    const auto any_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t below_blank = any_zero(x & 0xE0E0E0E0E0E0E0E0u); // 0x00-0x1F
    const std::uint64_t del = any_zero(x ^ 0x7F7F7F7F7F7F7F7Fu);
    return ((x & kHigh) | below_blank | del) == 0;
}

} // namespace

std::string escape_controls(std::string_view text, LineBreaks breaks) {
    std::string out;
    out.reserve(text.size());
    const bool keep_breaks = breaks == LineBreaks::Keep;
    // What stays as it is goes out in runs: from start to i.
    std::size_t start = 0;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (true) {
        while (i + 8 <= size && plain_word(text.data() + i, keep_breaks))
            i += 8;
        if (i >= size)
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bool keep = c >= 0x20 && c != 0x7F;
            if (c == '\t')
                keep = true;
            if (keep_breaks) {
                if (c == '\n')
                    keep = true;
                else if (c == '\r')
                    keep = (i + 1 < size && text[i + 1] == '\n') || (i > 0 && text[i - 1] == '\n');
            }
            if (!keep) {
                out.append(text, start, i - start);
                append_byte_escape(out, c);
                start = i + 1;
            }
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8_sequence(text, i, cp);
        if (len == 0) {
            out.append(text, start, i - start);
            append_byte_escape(out, c);
            start = ++i;
        } else if (hidden_code_point(cp)) {
            out.append(text, start, i - start);
            append_code_point_escape(out, cp);
            start = i += len;
        } else {
            i += len;
        }
    }
    out.append(text, start, size - start);
    return out;
}

} // namespace cartavo
