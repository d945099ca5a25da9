#include "network/slave_edit.h"

#include "base/numbers.h"

namespace cartavo::network {

bool check_conf_module(std::span<const std::uint8_t> config) {
    if (config.empty())
        return false;
    const std::uint8_t first = config[0];
    if ((first & 0x30) != 0)
        return config.size() == 1; // compact identifier
    const int length_bytes = [&] {
        switch (first >> 6) {
        case 0: return 0;
        case 3: return 2;
        default: return 1;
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

std::optional<std::vector<std::uint8_t>> read_manual_prm(std::span<const std::string> cells, int n) {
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

std::optional<int> read_slave_address(std::string_view text) {
    const auto v = parse_int(text);
    if (!v || *v < 0 || *v > 126)
        return std::nullopt;
    return *v;
}

bool timeout_in_range(std::string_view text) {
    const auto v = parse_int(text);
    return v && *v >= 100 && *v <= 8000000;
}

std::optional<std::int64_t> read_parameter_value(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X' || text[i] == '$')) {
        base = 16;
        i += 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Hexadecimal takes at most 32 bits; decimal anything a signed 64-bit number holds (the
    // ranges of the parameter types all lie far inside).
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<unsigned>(base))
            return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    const auto signed_value = static_cast<std::int64_t>(value);
    return negative ? -signed_value : signed_value;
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
