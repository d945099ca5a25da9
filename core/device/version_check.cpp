#include "core/device/version_check.h"

#include <cctype>

#include "core/base/numbers.h"

namespace cartavo::device {

std::string version_query_url(std::string_view base_url, std::string_view sw_code) {
    return std::string(base_url) + std::string(kVersionQueryPath) + "?" +
           std::string(kVersionQueryKey) + "=" + std::string(sw_code);
}

std::string download_page_url(std::string_view base_url) {
    return std::string(base_url) + std::string(kDownloadPagePath) + "#" +
           std::string(kDownloadPageFragment);
}

std::string home_page_url(std::string_view base_url) {
    return std::string(base_url) + std::string(kHomePagePath) + "?" + std::string(kHomePageKey) +
           "=" + std::string(kSoftwareCode);
}

int Conv_Version(std::string_view Ver_str) {
    std::size_t blank = Ver_str.find(' ');
    std::string_view s =
        trim(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    if (s.size() < 5)
        return -1;
    std::string digits{s[0], s[2], s[3], s[4]};
    auto value = parse_int(digits);
    return value ? *value : -1;
}

bool Check_Version(std::string_view reply_body, std::string_view local_version) {
    std::string_view body = trim(reply_body);
    std::string upper(body);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.empty() || upper == kNoVersionReply)
        return false;
    int local = Conv_Version(local_version);
    int remote = Conv_Version(body);
    return local != -1 && remote != -1 && local < remote;
}

UpdateCaption update_caption(bool newer, std::string_view base_url) {
    if (!newer)
        return {};
    return {true, kTextNewVersion, download_page_url(base_url)};
}

} // namespace cartavo::device
