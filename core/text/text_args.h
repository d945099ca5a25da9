#pragma once
// Texts of the table with values put in: "%1" ... "%9" in an entry stand for the values given,
// in order, so a translation may place them where its language needs them.
#include <initializer_list>
#include <string>
#include <string_view>

namespace cartavo::text {

// pattern with each "%n" (n = 1..9, at most the number of values) replaced by the n-th value.
// A "%" followed by anything else stays as it is.
std::string with_args(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace cartavo::text
