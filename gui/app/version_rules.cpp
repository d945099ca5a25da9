/*
 * Passes the reply body to the core version rule unchanged.
 */
#include "gui/app/version_rules.h"

#include "core/device/version_check.h"

namespace cartavo::gui {
bool check_version_reply(std::string_view reply_body) {
    return device::Check_Version(reply_body);
}
} // namespace cartavo::gui
