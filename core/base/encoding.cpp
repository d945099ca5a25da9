/*
 * Converts the bytes of a text file to UTF-8, and converts between UTF-8 and UTF-16.
 * decode_text_file picks a decoder from a leading byte-order mark: sanitize_utf8 re-checks UTF-8,
 * utf16_bytes_to_utf8 joins surrogate pairs, and windows1252_to_utf8 maps each byte through
 * kCp1252High or by its own value. Every code point that is built goes through append_utf8, which
 * writes U+FFFD for surrogates and for values above U+10FFFF, so decode_text_file never returns
 * malformed UTF-8. decode_utf8 and utf8_to_utf16 read UTF-8 back into code points and code units.
 */
#include "core/base/encoding.h"

namespace cartavo {
namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// control with the same number, as Windows itself does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Copies each well-formed sequence unchanged. Each byte that does not begin one becomes U+FFFD,
// and the scan moves on by a single byte so it picks up again at the next byte; e.g. "\xC3\x28"
// gives U+FFFD then "(".
std::string sanitize_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Bytes 0x80-0xC1 get length 0 because they never begin a sequence (0xC0 and 0xC1 would
        // only give overlong two-byte forms). The >= 0xE0 branch also lets 0xF5-0xFF through as 3,
        // so the next test sets those back to 0.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (c > 0xF4)
            len = 0;
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong three- and four-byte forms (E0 80 80 decodes to 0) and surrogates such
        // as ED A0 80, which is U+D800. Two-byte overlong forms are already excluded by the
        // lead-byte range.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(s.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            append_utf8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

} // namespace

// Reads two-byte units in the given byte order and joins a high surrogate with the low one that
// follows it; e.g. the units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
std::string utf16_bytes_to_utf8(std::string_view s, bool big_endian) {
    std::string out;
    out.reserve(s.size());
    auto unit = [&](std::size_t i) -> char16_t {
        auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
    };
    std::size_t i = 0;
    while (i + 1 < s.size()) {
        char16_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < s.size()) {
                char16_t l = unit(i);
                if (l >= 0xDC00 && l <= 0xDFFF) {
                    i += 2;
                    append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (l - 0xDC00));
                    continue;
                }
            }
            // A high surrogate with no low surrogate after it becomes U+FFFD. The unit that
            // follows is not consumed, so it is decoded on its own turn.
            append_utf8(out, 0xFFFD);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    if (i < s.size())
        append_utf8(out, 0xFFFD); // odd trailing byte
    return out;
}

// Requires at < s.size(). length is set to 1 before anything else, so a caller that skips past a
// failed sequence moves on by one byte.
bool decode_utf8(std::string_view s, std::size_t at, char32_t& cp, std::size_t& length) {
    length = 1;
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) {
        cp = b0;
        return true;
    }
    std::size_t need = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        need = 1, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        need = 2, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        need = 3, cp = b0 & 0x07, min = 0x10000;
    else
        return false;
    // The lead byte and need continuation bytes must all fit; with 2 bytes left and need 2, this
    // returns false.
    if (s.size() - at <= need)
        return false;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    length = need + 1;
    return true;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        std::size_t len = 1;
        // On failure len stays 1, because decode_utf8 sets it, so each bad byte gives exactly one
        // U+FFFD.
        if (!decode_utf8(utf8, i, cp, len))
            cp = 0xFFFD;
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives D83D (0xD800 + 0x3D) and DE00 (0xDC00 + 0x200).
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Only a high surrogate directly followed by a low one is joined; a lone surrogate reaches
        // append_utf8, which writes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, cp);
    }
    return out;
}

// Chooses the 1- to 4-byte form by magnitude; e.g. U+20AC is below 0x10000, so it becomes E2 82
// AC.
void append_utf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Bytes 0xA0-0xFF become the code point of the same value, as in Latin-1; only 0x80-0x9F go
// through the table. The extra eighth in the reserve leaves room for the multi-byte output of high
// bytes.
std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out.push_back(ch);
        else if (c < 0xA0)
            append_utf8(out, kCp1252High[c - 0x80]);
        else
            append_utf8(out, c);
    }
    return out;
}

// The UTF-8 mark is tested first, and the mark is dropped from the output. Text with no known
// mark, including UTF-8 without one, is decoded as Windows-1252.
DecodedText decode_text_file(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return {sanitize_utf8(bytes.substr(3)), TextEncoding::Utf8Bom};
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return {utf16_bytes_to_utf8(bytes.substr(2), false), TextEncoding::Utf16Le};
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return {utf16_bytes_to_utf8(bytes.substr(2), true), TextEncoding::Utf16Be};
    return {windows1252_to_utf8(bytes), TextEncoding::Windows1252};
}

} // namespace cartavo
