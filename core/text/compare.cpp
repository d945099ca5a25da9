/*
 * Compares names case-insensitively by folding only the ASCII letters A-Z, and checks UTF-8 by its
 * byte structure. Every other byte, including each byte of a multibyte character, compares by its
 * unsigned value.
 */
#include "core/text/compare.h"

#include <algorithm>

namespace cartavo::text {
namespace {

unsigned char fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

} // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

bool less_ignoring_case(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]);
    // When one name is the start of the other, up to case, the shorter one sorts first, so "ab"
    // comes before "ABC".
    if (a.size() != b.size())
        return a.size() < b.size();
    // Same length and equal up to case: the raw bytes decide, so "ABC" sorts before "abc" because
    // 'A' (0x41) is less than 'a' (0x61).
    return a < b;
}

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A continuation byte (10xxxxxx) or
        // 0xF8-0xFF as a lead gives 0.
        std::size_t len = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
        if (len == 0 || i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

} // namespace cartavo::text
