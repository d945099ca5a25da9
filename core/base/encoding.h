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

} // namespace cartavo
