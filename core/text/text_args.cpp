/*
 * Substitutes values in one left-to-right pass. A "%n" with a value is replaced and both of its
 * characters are consumed. For example, ("%1 of %2", {"3", "7"}) gives "3 of 7".
 */
#include "core/text/text_args.h"

#include <vector>

namespace cartavo::text {

std::string with_args(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> v(values);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A "%n" beyond the values given, such as "%5" with two values, is copied unchanged.
            if (n < v.size()) {
                out += v[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace cartavo::text
