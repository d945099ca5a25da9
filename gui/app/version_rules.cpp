#include "app/version_rules.h"

// Placeholder until the version rules land in the core.
namespace cartavo::gui {
bool check_version_reply(std::string_view) { return false; }
} // namespace cartavo::gui
