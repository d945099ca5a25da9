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

// The maker's web server (an imaginary host until the real one is known). Every address below
// is built on a base passed in: the program passes this one, tests a server on 127.0.0.1.
inline constexpr std::string_view kMakerBaseUrl = "http://www.norvane.example";
inline constexpr std::string_view kVersionQueryPath = "/home/download/GetversionSW.asp";
inline constexpr std::string_view kVersionQueryKey = "nomesw";
inline constexpr std::string_view kDownloadPagePath = "/Home/download/download.asp";
inline constexpr std::string_view kDownloadPageFragment = app::kDeviceCode;
inline constexpr std::string_view kHomePagePath = "/HOME/default.asp";
inline constexpr std::string_view kHomePageKey = "frompg";
inline constexpr std::string_view kSoftwareCode = app::SW_Code;
inline constexpr std::string_view kProgramVersion = app::kProgramVersion;

// Request headers; no cookies, no proxy, the client's own time-outs.
inline constexpr std::string_view kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr std::string_view kAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The reply that means "the server knows no version for this product".
inline constexpr std::string_view kNoVersionReply = "VER. 0.000";

// base_url is "scheme://host[:port]" without a trailing slash.
// base + "/home/download/GetversionSW.asp?nomesw=" + code
std::string version_query_url(std::string_view base_url, std::string_view sw_code = kSoftwareCode);
// base + "/Home/download/download.asp#ZAD4410"
std::string download_page_url(std::string_view base_url);
// base + "/HOME/default.asp?frompg=SWK4410": the maker's home page (main window, About).
std::string home_page_url(std::string_view base_url);

// Version text d.ddd to the number without the separator ("1.114" gives 1114): the text after
// the first blank, trimmed; its characters 1, 3, 4 and 5 read as an integer. -1 when it has
// fewer than 5 characters or those four are not a number.
int Conv_Version(std::string_view Ver_str);

// The comparison of the version check over the reply body: false for an empty reply (also what
// a failed request counts as) or "VER. 0.000" (any case, trimmed); else true exactly when both
// versions convert and the local one is lower.
bool Check_Version(std::string_view reply_body, std::string_view local_version = kProgramVersion);

// What an update link label shows: when a newer version exists, text 388 "New Version
// Available. Click Here for more Details" as a link to the download page; otherwise text 389
// "No Update Available" as plain text (no link).
inline constexpr int kTextNewVersion = 388;
inline constexpr int kTextNoUpdate = 389;
struct UpdateCaption {
    bool newer = false;
    int text_number = kTextNoUpdate;
    std::string link; // the download page; empty for plain text
};
UpdateCaption update_caption(bool newer, std::string_view base_url);

} // namespace cartavo::device
