/*
 * Holds the server base address that every query is built on, builds the query, download-page and
 * link texts from it, and reads the reply of the version query by turning both version texts into
 * integers that compare in order.
 */
#include "core/device/version_check.h"

#include <cctype>

#include "core/base/numbers.h"
#include "core/text/text_table.h"

namespace cartavo::device {
namespace {

std::string& base_url_storage() {
    // A function-local static, so the default is in place on first use, whatever the order in
    // which statics are initialised.
    static std::string url(kMakerDefaultBaseUrl);
    return url;
}

} // namespace

const std::string& maker_base_url() {
    return base_url_storage();
}

void set_maker_base_url(std::string base_url) {
    while (!base_url.empty() && base_url.back() == '/')
        base_url.pop_back();
    base_url_storage() = std::move(base_url);
}

std::string version_query_url(std::string_view base_url, std::string_view sw_code) {
    return std::string(base_url) + std::string(kVersionQueryPath) + "?" +
           std::string(kVersionQueryKey) + "=" + std::string(sw_code);
}

std::string download_page_url(std::string_view base_url) {
    return std::string(base_url) + std::string(kDownloadPagePath) + "#" +
           std::string(kDownloadPageFragment);
}

std::string update_link_caption(std::string_view link_text, std::string_view base_url) {
    return "<a href=\"" + download_page_url(base_url) + "\">" + std::string(link_text) + "</a>";
}

int Conv_Version(std::string_view Ver_str) {
    std::size_t blank = Ver_str.find(' ');
    std::string_view s =
        trim(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    if (s.size() < 5)
        return -1;
    // Character 1 is the separator and is skipped unchecked: "Ver. 1.114" leaves "1.114", whose
    // digits "1114" give 1114.
    std::string digits{s[0], s[2], s[3], s[4]};
    auto value = parse_int(digits);
    return value ? *value : -1;
}

bool Check_Version(std::string_view reply_body, std::string_view local_version) {
    std::string_view body = trim(reply_body);
    std::string upper(body);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the check against the no-version reply uses the upper-cased text; the conversion below
    // reads the trimmed body as sent.
    if (upper.empty() || upper == kNoVersionReply)
        return false;
    int local = Conv_Version(local_version);
    // Either side failing to convert gives false, as does an equal or older remote version:
    // "1.114" against a reply of "Ver. 1.120" compares 1114 with 1120 and gives true.
    int remote = Conv_Version(body);
    return local != -1 && remote != -1 && local < remote;
}

UpdateCheckCaption update_check_caption(std::string_view reply_body, const text::TextTable& texts) {
    UpdateCheckCaption result;
    result.newer = Check_Version(reply_body);
    result.caption = result.newer ? update_link_caption(texts[388]) : texts[389];
    return result;
}

} // namespace cartavo::device
