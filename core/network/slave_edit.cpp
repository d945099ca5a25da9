#include "core/network/slave_edit.h"

#include "core/base/numbers.h"
#include "core/base/xml_file.h"

namespace cartavo::network {

int check_module_name(std::string_view name) {
    return xml_can_hold(name) ? 0 : kTextModuleNameCharacter;
}

bool check_conf_module(std::span<const std::uint8_t> config) {
    if (config.empty())
        return false;
    const std::uint8_t first = config[0];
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
    return config.size() == static_cast<std::size_t>(1 + length_bytes + (first & 0x0F));
}

std::optional<std::uint8_t> read_hex_cell(std::string_view cell) {
    const std::string_view t = trim(cell);
    if (t.empty())
        return std::nullopt;
    const auto v = parse_int("0x" + std::string(t));
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*v);
}

ManualModuleRead read_manual_module(std::span<const std::string> cells) {
    ManualModuleRead result;
    std::vector<std::uint8_t> bytes;
    for (const std::string& cell : cells) {
        if (trim(cell).empty())
            break;
        const auto b = read_hex_cell(cell);
        if (!b) {
            result.error_text = 365;
            return result;
        }
        bytes.push_back(*b);
    }
    // A full grid (32 cells) is always more than the 21 bytes a module may carry.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxConfBytes)) {
        result.error_text = 365;
        return result;
    }
    if (!check_conf_module(bytes)) {
        result.error_text = 366;
        return result;
    }
    result.config = std::move(bytes);
    return result;
}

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

std::optional<std::vector<std::uint8_t>> read_manual_prm(std::span<const std::string> cells,
                                                         int n) {
    if (n < 0 || static_cast<std::size_t>(n) > cells.size())
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto b = read_hex_cell(cells[static_cast<std::size_t>(k)]);
        if (!b)
            return std::nullopt;
        bytes.push_back(*b);
    }
    return bytes;
}

std::string_view skip_leading_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.substr(i);
}

std::optional<std::int32_t> read_typed_int(std::string_view text) {
    return parse_int(skip_leading_blanks(text));
}

std::optional<int> read_slave_address(std::string_view text) {
    const auto v = read_typed_int(text);
    if (!v || *v < 0 || *v > 126)
        return std::nullopt;
    return *v;
}

bool timeout_in_range(std::string_view text) {
    const auto v = read_typed_int(text);
    return v && *v >= 100 && *v <= 8000000;
}

std::string hex_list(std::span<const std::uint8_t> bytes, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += separator;
        out += "0x";
        out += hex_byte(bytes[i]);
    }
    return out;
}

std::string row_offset(int row_index) {
    return hex_byte(static_cast<std::uint8_t>((row_index * 16) & 0xFF));
}

} // namespace cartavo::network
