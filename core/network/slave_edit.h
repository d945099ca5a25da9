#pragma once
// The rules of the slave dialog that do not need a window: reading the hand-entered module and
// parameter grids, the configuration-identifier check of a hand-entered module, the address and
// time-out checks of OK, and reading a value typed for a parameter. The rules that work on a
// decoded GSD file are in network/slave_modules.h.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/network/network_model.h"

namespace cartavo::network {

// True when config is exactly one PROFIBUS DP configuration identifier with its own bytes: a
// compact identifier alone (1 byte), or a special identifier followed by its length bytes (one
// for bits 7-6 = 01 or 10, two for 11, none for 00) and (first byte AND 0x0F) manufacturer bytes.
bool check_conf_module(std::span<const std::uint8_t> config);

// One grid cell read as hexadecimal digits ("0x" put in front, the common number syntax),
// giving 0..255; nullopt otherwise. The cell is trimmed first.
std::optional<std::uint8_t> read_hex_cell(std::string_view cell);

// The configuration bytes of the hand-entered module grid (2 rows x 16 cells, row by row).
// Cells are read in order; an empty cell ends the reading. Fails with text 365 when a cell is
// not a byte, no byte was read, all 32 cells are filled or more than 21 bytes were read; with
// text 366 when the bytes are not exactly one configuration identifier (the finding carries the
// text number and its English text).
Result<std::vector<std::uint8_t>> read_manual_module(std::span<const std::string> cells);

// The description typed for a hand-entered module: fine when a project file can store it, else
// refused with text 3001 (it holds a control character or another character XML 1.0 does not
// allow).
inline constexpr int kTextModuleNameCharacter = 3001;
Status check_module_name(std::string_view name);

// The count typed into the hand-entered parameter dialog: unreadable counts as 0, below 0 as 0,
// above 237 as 237 (clamped is set then, and the field must be rewritten as "237").
int manual_prm_count(std::string_view text, bool* clamped = nullptr);

// The first n cells of the hand-entered parameter grid as bytes; refused with text 358 when
// one of them is empty or not a byte.
Result<std::vector<std::uint8_t>> read_manual_prm(std::span<const std::string> cells, int n);

// A number typed by the engineer may start with blanks (the common number syntax allows
// leading blanks, not trailing ones): the text without them.
std::string_view skip_leading_blanks(std::string_view text);

// An integer typed in a field (leading blanks allowed), or nullopt.
std::optional<std::int32_t> read_typed_int(std::string_view text);

// The slave address typed in E_ID: an integer 0..126, else nullopt (text 333).
std::optional<int> read_slave_address(std::string_view text);

// The "reset data if the controller does not poll" time-out: an integer 100..8000000 ms.
bool timeout_in_range(std::string_view text);

// "0x01, 0xFF" (separator ", ") or "0x01,0xFF" (separator ",").
std::string hex_list(std::span<const std::uint8_t> bytes, std::string_view separator);

// The row offset header of a 16-byte grid row: "00", "10", ... (two hex digits, wrapping as
// the bytes do).
std::string row_offset(int row_index);

} // namespace cartavo::network
