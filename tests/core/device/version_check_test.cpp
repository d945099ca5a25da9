#include "core/device/version_check.h"

#include <gtest/gtest.h>

namespace cartavo::device {
namespace {

TEST(VersionCheck, ConvVersion) {
    struct Case {
        const char* text;
        int number;
    };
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
    for (const Case& c :
         {Case{"VER. 1.114", false}, Case{"ver. 1.120", true}, Case{"VER. 2.000", true},
          Case{"VER. 1.1", false}, Case{"1.200", true}, Case{"VER. 0.000", false},
          Case{"  ver. 0.000\r\n", false}, Case{"", false}, Case{"VER. 1.113", false},
          Case{"VER. 1.115\r\n", true}, Case{"<html>404 Not Found</html>", false}})
        EXPECT_EQ(Check_Version(c.reply), c.newer) << "\"" << c.reply << "\"";
    EXPECT_FALSE(Check_Version("VER. 1.120", "bad"));
}

TEST(VersionCheck, AddressesOnTheBaseGiven) {
    struct Case {
        std::string_view base;
        const char* query;
        const char* download;
        const char* home;
    };
    for (const Case& c :
         {Case{kMakerBaseUrl,
               "http://www.norvane.example/home/download/GetversionSW.asp?nomesw=SWK4410",
               "http://www.norvane.example/Home/download/download.asp#ZAD4410",
               "http://www.norvane.example/HOME/default.asp?frompg=SWK4410"},
          Case{"http://127.0.0.1:8123",
               "http://127.0.0.1:8123/home/download/GetversionSW.asp?nomesw=SWK4410",
               "http://127.0.0.1:8123/Home/download/download.asp#ZAD4410",
               "http://127.0.0.1:8123/HOME/default.asp?frompg=SWK4410"}}) {
        EXPECT_EQ(version_query_url(c.base), c.query);
        EXPECT_EQ(download_page_url(c.base), c.download);
        EXPECT_EQ(home_page_url(c.base), c.home);
    }
}

TEST(VersionCheck, UpdateCaption) {
    const UpdateCaption newer = update_caption(true, "http://127.0.0.1:8123");
    EXPECT_TRUE(newer.newer);
    EXPECT_EQ(newer.text_number, 388);
    EXPECT_EQ(newer.link, "http://127.0.0.1:8123/Home/download/download.asp#ZAD4410");
    const UpdateCaption none = update_caption(false, "http://127.0.0.1:8123");
    EXPECT_FALSE(none.newer);
    EXPECT_EQ(none.text_number, 389);
    EXPECT_EQ(none.link, "");
}

} // namespace
} // namespace cartavo::device
