#pragma once
// The check for a newer configurator version: the query to the maker's web server (made by the
// window layer with its own HTTP client) and the reading of its reply. Everything about the
// query lives here, so the program and its tests agree on it; the base address can be pointed
// at a local test server.
#include <string>
#include <string_view>

#include "core/app/app_values.h"
#include "core/text/text_table.h"

namespace cartavo::device {

// The maker's web server (an imaginary host until the real one is known).
inline constexpr std::string_view kMakerDefaultBaseUrl = "http://www.norvane.example";
inline constexpr std::string_view kVersionQueryPath = "/home/download/GetversionSW.asp";
inline constexpr std::string_view kVersionQueryKey = "nomesw";
inline constexpr std::string_view kDownloadPagePath = "/Home/download/download.asp";
inline constexpr std::string_view kDownloadPageFragment = app::kDeviceCode;
inline constexpr std::string_view kSoftwareCode = app::SW_Code;
inline constexpr std::string_view kProgramVersion = app::kProgramVersion;

// Request settings: HTTP/1.0, no cookies, no proxy, these two headers, the client's own
// time-outs.
inline constexpr std::string_view kHttpVersion = "HTTP/1.0";
inline constexpr std::string_view kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr std::string_view kAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The reply that means "the server knows no version for this product".
inline constexpr std::string_view kNoVersionReply = "VER. 0.000";

// The base address in use ("scheme://host[:port]", no trailing slash): the maker's server unless
// set_maker_base_url chose another (tests point it at a server on 127.0.0.1).
const std::string& maker_base_url();
void set_maker_base_url(std::string base_url);

// base + "/home/download/GetversionSW.asp?nomesw=" + code
std::string version_query_url(std::string_view base_url = maker_base_url(),
                              std::string_view sw_code = kSoftwareCode);
// base + "/Home/download/download.asp#ZAD4410"
std::string download_page_url(std::string_view base_url = maker_base_url());
// The link caption shown when a newer version exists: an HTML anchor to the download page
// whose visible text is link_text (text 388 "New Version Available. Click Here for more
// Details").
std::string update_link_caption(std::string_view link_text,
                                std::string_view base_url = maker_base_url());

// Version text d.ddd to the number without the separator ("1.114" gives 1114): the text after
// the first blank, trimmed; its characters 1, 3, 4 and 5 read as an integer. -1 when it has
// fewer than 5 characters or those four are not a number.
int Conv_Version(std::string_view Ver_str);

// The comparison of the version check over the reply body: false for an empty reply (also what
// a failed request counts as) or "VER. 0.000" (any case, trimmed); else true exactly when both
// versions convert and the local one is lower.
bool Check_Version(std::string_view reply_body, std::string_view local_version = kProgramVersion);

// What the manual check shows in LL_Check_Update for a reply body: the link caption with text
// 388 when a newer version exists, else text 389 "No Update Available" as plain text.
struct UpdateCheckCaption {
    bool newer = false;
    std::string caption;
};
UpdateCheckCaption update_check_caption(std::string_view reply_body, const text::TextTable& texts);

} // namespace cartavo::device
