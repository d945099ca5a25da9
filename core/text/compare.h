#pragma once
// Comparing names the way the Windows file system does for the letters A-Z, and checking UTF-8.
#include <string_view>

namespace cartavo::text {

// Equal when they differ at most in the case of the letters A-Z.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Alphabetical order without regard to the case of A-Z; names that differ only in case are
// ordered by their bytes so that the order is always the same.
bool less_ignoring_case(std::string_view a, std::string_view b);

// Well-formed UTF-8 (no stray continuation bytes, no cut sequences).
bool is_valid_utf8(std::string_view s);

} // namespace cartavo::text
