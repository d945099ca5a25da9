#pragma once
// The one integer reader of the configurator. Every number typed by the user or read from a
// project file, a GSD file or a language file goes through here.
//
// Syntax: optional sign ("+" or "-"), then decimal digits, or hexadecimal digits after one of
// the prefixes "0x", "0X", "x", "X", "$". The whole text must be consumed: no blanks, no
// trailing characters. Decimal values must fit a signed 32-bit integer; hexadecimal values may
// use all 32 bits and are taken as two's complement ("0xFFFFFFFF" reads as -1).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cartavo {

// Strict form: nullopt when the text is not a number of the syntax above or does not fit.
std::optional<std::int32_t> parse_int(std::string_view text);

// The same syntax in 64 bits: decimal values fit a signed 64-bit integer, hexadecimal ones may
// use all 64 bits (two's complement). For GSD parameter defaults and ranges, which reach
// 4294967295 for Unsigned32 parameters.
std::optional<std::int64_t> parse_int64(std::string_view text);

// Decimal digits only (with optional sign), signed 32-bit range.
std::optional<std::int32_t> parse_decimal(std::string_view text);

// Lenient form: the fallback when the text is not a number.
std::int32_t parse_int_or(std::string_view text, std::int32_t fallback);

// Trims every character up to U+0020 (blanks and control characters) at both ends.
std::string_view trim(std::string_view text);

// Trims the blanks XML allows around a value at both ends: space, tab, carriage return and line
// feed (no other character).
std::string_view trim_blanks(std::string_view text);

// A number held by a project file (pargen.xml, Net_Profi.xml, Profi_Opt.xml): the strict syntax
// above with blanks around it ignored, so that "<ID> 3\n</ID>" reads as 3. Every reader of those
// files reads its numbers through here; the dialogs still show and write the texts as they are.
std::optional<std::int32_t> parse_file_int(std::string_view text);

// "0A", "FF": a byte as two upper-case hexadecimal digits.
std::string hex_byte(std::uint8_t value);

// "0x806A", "0x000110D4": "0x" and the value in upper-case hexadecimal, at least `digits` digits.
std::string hex_text(std::uint32_t value, int digits);

} // namespace cartavo
