#pragma once
// Text files written by hand on Windows (language files, GSD files): a byte-order mark selects
// UTF-8 or UTF-16 (little or big endian); without a mark the bytes are Windows-1252. Texts are
// held as UTF-8 inside the program.
#include <string>
#include <string_view>

namespace cartavo {

enum class TextEncoding { Utf8Bom, Utf16Le, Utf16Be, Windows1252 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Windows1252;
};

// Never fails: invalid UTF-8 / UTF-16 sequences become U+FFFD.
DecodedText decode_text_file(std::string_view bytes);

std::string windows1252_to_utf8(std::string_view bytes);

// Appends the UTF-8 form of one code point (U+FFFD for values that are not scalar values).
void append_utf8(std::string& out, char32_t cp);

// The UTF-8 sequence that begins at s[at]: its code point and byte count. False (length 1) for a
// byte that does not begin a well-formed sequence: a stray or missing continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF.
bool decode_utf8(std::string_view s, std::size_t at, char32_t& cp, std::size_t& length);

// UTF-16 code units of a UTF-8 text (a byte that is not UTF-8 becomes U+FFFD), and back.
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

// The bytes of a UTF-16 text (no byte-order mark) as UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_bytes_to_utf8(std::string_view bytes, bool big_endian);

} // namespace cartavo
