#include "text/text_defaults.h"

namespace cartavo::text {
// Placeholder until the full table is filled in.
const char* const kEnglishDefaults[2500] = {};
} // namespace cartavo::text
