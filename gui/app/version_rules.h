#pragma once
// Adapter to the version rules of the update check (Conv_Version, Check_Version on a reply
// body). Kept apart so the windows hold no rule of their own.
#include <string>
#include <string_view>

namespace cartavo::gui {

// True when the reply body names a version newer than the program's own.
bool check_version_reply(std::string_view reply_body);

} // namespace cartavo::gui
