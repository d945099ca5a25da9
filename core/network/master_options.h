#pragma once
// The master's PROFIBUS watchdog: two factors kept as typed, and the time they give
// (10 ms x factor 1 x factor 2, as the PROFIBUS DP standard defines it).
#include <optional>
#include <string>
#include <string_view>

#include "core/text/text_table.h"

namespace cartavo::network {

// The watchdog time in milliseconds, or nullopt when it is invalid: a factor that is no integer
// (it counts as 1000), a factor outside 1..255, or a time below 20 ms.
std::optional<int> watchdog_time_ms(std::string_view fact1, std::string_view fact2);

// What the master option dialog shows for the two factors: the time followed by text 201
// (" msec"), or text 202 ("Invalid").
std::string watchdog_display(std::string_view fact1, std::string_view fact2,
                             const text::TextTable& texts);

} // namespace cartavo::network
