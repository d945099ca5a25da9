#pragma once
// The SHA-256 of a file's bytes, as the report and the GSD library show it (nettle computes it).
#include <string>
#include <string_view>

namespace cartavo {

// The SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

} // namespace cartavo
