#include "core/network/master_options.h"

#include "core/base/numbers.h"
#include "core/text/text_table.h"

namespace cartavo::network {

std::optional<int> watchdog_time_ms(std::string_view fact1, std::string_view fact2) {
    // A factor that is no integer counts as 1000, which is outside the factor range. Blanks
    // around the number are ignored, as the compile ignores them when it reads the texts (and
    // only blanks: a control character makes the text invalid, so it never reaches the file).
    const std::int32_t f1 = parse_file_int(fact1).value_or(1000);
    const std::int32_t f2 = parse_file_int(fact2).value_or(1000);
    if (f1 < 1 || f1 > 255 || f2 < 1 || f2 > 255)
        return std::nullopt;
    const int t = f1 * f2 * 10;
    if (t < 20)
        return std::nullopt;
    return t;
}

std::string watchdog_display(std::string_view fact1, std::string_view fact2,
                             const text::TextTable& texts) {
    const auto t = watchdog_time_ms(fact1, fact2);
    if (!t)
        return texts[202];
    return std::to_string(*t) + texts[201];
}

} // namespace cartavo::network
