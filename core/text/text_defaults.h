#pragma once
// The English defaults of the text table, listed by entry number in text_defaults.cpp (the
// texts' source). Numbers not listed are reserved slots, shown as a single blank.
#include <cstddef>
#include <iterator>
#include <string_view>

namespace cartavo::text {

struct TextDefault {
    int number;
    std::string_view text;
};

extern const TextDefault kEnglishDefaults[];
extern const std::size_t kEnglishDefaultCount;

} // namespace cartavo::text
