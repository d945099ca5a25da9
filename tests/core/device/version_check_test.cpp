/*
 * Checks how version text is read and how a server's reply is judged newer than the program's own
 * version, along with the query and download addresses. Conv_Version reads the two numbers as
 * major times 1000 plus three minor digits, as in 1.114 → 1114, or gives -1. Check_Version
 * compares a reply with the program's version. set_maker_base_url changes the base of every
 * address, so the test puts the default back before it ends.
 */
#include "core/device/version_check.h"

#include <gtest/gtest.h>

#include "core/text/text_table.h"

namespace cartavo::device {
namespace {

TEST(VersionCheck, ConvVersion) {
    struct Case {
        const char* text;
        int number;
    };
    // Only three digits after the separator count, so "1.1205" gives 1120. Fewer than three, as in
    // "1.1" or "1.1x4", gives -1, and so does "a b 1.200".
    for (const Case& c :
         {Case{"1.114", 1114}, Case{"VER. 1.120", 1120}, Case{"ver. 2.000", 2000},
          Case{"VER. 1.1", -1}, Case{"VER.  1.205 ", 1205}, Case{"", -1}, Case{"VER. 1a114", 1114},
          Case{"VER. 1.1x4", -1}, Case{"VER. 1.1205", 1120}, Case{"a b 1.200", -1}})
        EXPECT_EQ(Conv_Version(c.text), c.number) << "\"" << c.text << "\"";
}

TEST(VersionCheck, RepliesAgainstTheProgramVersion) {
    struct Case {
        const char* reply;
        bool newer;
    };
    // 1.114 acts as the program's own version: replies of 1.114 or lower are not newer, and 1.115
    // and up are. A reply with no version, such as an HTML error page, is never newer.
    for (const Case& c :
         {Case{"VER. 1.114", false}, Case{"ver. 1.120", true}, Case{"VER. 2.000", true},
          Case{"VER. 1.1", false}, Case{"1.200", true}, Case{"VER. 0.000", false},
          Case{"  ver. 0.000\r\n", false}, Case{"", false}, Case{"VER. 1.113", false},
          Case{"VER. 1.115\r\n", true}, Case{"<html>404 Not Found</html>", false}})
        EXPECT_EQ(Check_Version(c.reply), c.newer) << "\"" << c.reply << "\"";
    // With an unreadable second version the reply is not judged newer.
    EXPECT_FALSE(Check_Version("VER. 1.120", "bad"));
}

TEST(VersionCheck, QueryAndLinkAddresses) {
    EXPECT_EQ(version_query_url(),
              "http://www.norvane.example/home/download/GetversionSW.asp?nomesw=SWK4410");
    set_maker_base_url("http://127.0.0.1:8123/");
    // The base is used as given, and its trailing slash is not doubled.
    EXPECT_EQ(version_query_url(),
              "http://127.0.0.1:8123/home/download/GetversionSW.asp?nomesw=SWK4410");
    EXPECT_EQ(update_link_caption("New Version Available. Click Here for more Details"),
              "<a href=\"http://127.0.0.1:8123/Home/download/download.asp#ZAD4410\">New Version "
              "Available. Click Here for more Details</a>");
    set_maker_base_url(std::string(kMakerDefaultBaseUrl));
    EXPECT_EQ(download_page_url(), "http://www.norvane.example/Home/download/download.asp#ZAD4410");
}

TEST(VersionCheck, ManualCheckCaption) {
    const text::TextTable english;
    auto newer = update_check_caption("VER. 1.120", english);
    EXPECT_TRUE(newer.newer);
    EXPECT_EQ(newer.caption.rfind("<a href=\"" + download_page_url() + "\">", 0), 0u)
        << newer.caption;
    auto same = update_check_caption("VER. 1.114", english);
    EXPECT_FALSE(same.newer);
    // A reply that is not newer gives plain text 389 of the table instead of a link.
    EXPECT_EQ(same.caption, english[389]);
}

} // namespace
} // namespace cartavo::device
