/*
 * Checks and converts what is typed into the slave dialogs: module names, hand-entered
 * configuration and parameter bytes given as hex cells, the slave address and the timeout. It also
 * formats bytes back as hex text. A refusal is an error finding carrying a text number, so the
 * dialog can show the matching text. The two byte readers share read_hex_cell, and
 * read_manual_module also checks the byte sequence with check_conf_module.
 */
#include "core/network/slave_edit.h"

#include "core/base/numbers.h"
#include "core/base/xml_file.h"
#include "core/text/text_table.h"

namespace cartavo::network {

namespace {

// A refusal of the hand-entered module dialog: the text number and its English text.
Finding refused(int text_number) {
    Finding f =
        Finding::error({}, "manual-module", std::string(text::english_default(text_number)));
    f.text_number = text_number;
    return f;
}

} // namespace

Status check_module_name(std::string_view name) {
    if (!xml_can_hold(name))
        return refused(kTextModuleNameCharacter);
    return {};
}

bool check_conf_module(std::span<const std::uint8_t> config) {
    if (config.empty())
        return false;
    const std::uint8_t first = config[0];
    // If bit 4 or bit 5 is set, the sequence must be that one byte alone: 0x13 is valid only as a
    // single byte.
    if ((first & 0x30) != 0)
        return config.size() == 1; // compact identifier
    const int length_bytes = [&] {
        switch (first >> 6) {
        case 0:
            return 0;
        case 3:
            return 2;
        default:
            return 1;
        }
    }();
    // Otherwise the top two bits give 0, 1, 1 or 2 further length bytes, and the low four bits add
    // more. For example, 0x42 has top bits 1 and low bits 2, so exactly 1+1+2 = 4 bytes are
    // accepted.
    return config.size() == static_cast<std::size_t>(1 + length_bytes + (first & 0x0F));
}

// The trimmed cell is read as hex without a prefix: "1F" gives 31, while "100" (256) and a blank
// cell give nullopt.
std::optional<std::uint8_t> read_hex_cell(std::string_view cell) {
    const std::string_view t = trim(cell);
    if (t.empty())
        return std::nullopt;
    const auto v = parse_int("0x" + std::string(t));
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*v);
}

// Reading stops at the first blank cell, so filled cells after it are ignored: "01", "", "FF" give
// one byte. A bad cell, no bytes or too many bytes are refused with 365; a sequence that fails
// check_conf_module is refused with 366.
Result<std::vector<std::uint8_t>> read_manual_module(std::span<const std::string> cells) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& cell : cells) {
        if (trim(cell).empty())
            break;
        const auto b = read_hex_cell(cell);
        if (!b)
            return refused(365);
        bytes.push_back(*b);
    }
    // A full grid (32 cells) is always more than the 21 bytes a module may carry.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxConfBytes))
        return refused(365);
    if (!check_conf_module(bytes))
        return refused(366);
    return bytes;
}

// A non-number gives 0 and a negative number 0; anything above 237 becomes 237 and sets *clamped.
// The clamped pointer may be null.
int manual_prm_count(std::string_view text, bool* clamped) {
    int n = parse_int_or(text, 0);
    if (clamped)
        *clamped = false;
    if (n < 0)
        n = 0;
    if (n > kMaxManualPrmBytes) {
        n = kMaxManualPrmBytes;
        if (clamped)
            *clamped = true;
    }
    return n;
}

Result<std::vector<std::uint8_t>> read_manual_prm(std::span<const std::string> cells, int n) {
    // Only the first n cells are read. Because read_hex_cell rejects a blank, an empty cell within
    // those n is refused with 358.
    if (n < 0 || static_cast<std::size_t>(n) > cells.size())
        return refused(358);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto b = read_hex_cell(cells[static_cast<std::size_t>(k)]);
        if (!b)
            return refused(358);
        bytes.push_back(*b);
    }
    return bytes;
}

std::string_view skip_leading_blanks(std::string_view text) {
    std::size_t i = 0;
    // Only leading spaces and tabs are skipped; whatever follows is left to parse_int.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.substr(i);
}

std::optional<std::int32_t> read_typed_int(std::string_view text) {
    return parse_int(skip_leading_blanks(text));
}

std::optional<int> read_slave_address(std::string_view text) {
    const auto v = read_typed_int(text);
    // The accepted addresses are 0..126 inclusive.
    if (!v || *v < 0 || *v > 126)
        return std::nullopt;
    return *v;
}

bool timeout_in_range(std::string_view text) {
    const auto v = read_typed_int(text);
    // The accepted timeouts are 100..8000000 inclusive; a non-number fails.
    return v && *v >= 100 && *v <= 8000000;
}

std::string hex_list(std::span<const std::uint8_t> bytes, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes only between items, so one byte gives "0x" plus its hex_byte text,
        // and an empty span gives an empty string.
        if (i)
            out += separator;
        out += "0x";
        out += hex_byte(bytes[i]);
    }
    return out;
}

std::string row_offset(int row_index) {
    // Each row covers 16 bytes, wrapped modulo 256: row 3 gives hex_byte(0x30), and row 16 gives
    // hex_byte(0) again.
    return hex_byte(static_cast<std::uint8_t>((row_index * 16) & 0xFF));
}

} // namespace cartavo::network
