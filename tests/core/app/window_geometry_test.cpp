/*
 * Checks the window places file and on-screen placement. remember_window_place merges one named
 * entry into the file from windows_file, and read_window_places reads the entries back, skipping
 * bad ones and flagging a damaged file. placed_on_screen moves a rectangle of x, y, width and
 * height back onto a list of screens; each place also carries a maximized flag.
 */
#include <gtest/gtest.h>

#include "core/app/window_geometry.h"
#include "tests/support/test_support.h"

namespace cartavo::app {
namespace {

using test::TempDir;

TEST(WindowPlaces, WrittenAndReadBackMergingEntries) {
    TempDir dir;
    const fs::path file = windows_file(dir.path());
    EXPECT_TRUE(read_window_places(file).places.empty()); // no file yet
    EXPECT_EQ(test::failure_short(
                  remember_window_place(file, "TFPROFI_Network", {{-40, 20, 900, 640}, false})),
              "");
    EXPECT_EQ(
        test::failure_short(remember_window_place(file, "FCompare", {{0, 0, 700, 500}, true})), "");
    // Writing TFPROFI_Network again replaces its entry rather than adding one, so the read shows
    // only the later rectangle beside FCompare.
    EXPECT_EQ(test::failure_short(
                  remember_window_place(file, "TFPROFI_Network", {{10, 20, 800, 600}, false})),
              "");
    const WindowPlacesRead r = read_window_places(file);
    EXPECT_FALSE(r.damaged);
    const WindowPlaces expected{{"FCompare", {{0, 0, 700, 500}, true}},
                                {"TFPROFI_Network", {{10, 20, 800, 600}, false}}};
    EXPECT_EQ(r.places, expected);
}

TEST(WindowPlaces, BadEntriesAreSkippedAloneAndADamagedFileIsKept) {
    TempDir dir;
    const fs::path file = windows_file(dir.path());
    // Five entries are dropped: zero width, non-numeric x, width 9999999, maximized="yes", and a
    // missing name. Only "good" remains, and dropping entries does not mark the file damaged.
    test::write_text(file, "<WINDOWS>"
                           "<Window name=\"good\" x=\"1\" y=\"2\" width=\"300\" height=\"200\"/>"
                           "<Window name=\"zero\" x=\"1\" y=\"2\" width=\"0\" height=\"200\"/>"
                           "<Window name=\"text\" x=\"a\" y=\"2\" width=\"10\" height=\"200\"/>"
                           "<Window name=\"huge\" x=\"1\" y=\"2\" width=\"9999999\" height=\"2\"/>"
                           "<Window name=\"max\" x=\"1\" y=\"2\" width=\"1\" height=\"2\" "
                           "maximized=\"yes\"/>"
                           "<Window x=\"1\" y=\"2\" width=\"10\" height=\"20\"/>"
                           "</WINDOWS>");
    const WindowPlacesRead some = read_window_places(file);
    EXPECT_FALSE(some.damaged);
    EXPECT_EQ(some.places, (WindowPlaces{{"good", {{1, 2, 300, 200}, false}}}));

    // Unfinished XML, a wrong root element and an empty file each count as damaged. The damaged
    // record names the file, and no places come back.
    for (const char* damaged : {"<WINDOWS><Window", "<Conf_Settings/>", ""}) {
        TempDir d;
        const fs::path f = windows_file(d.path());
        test::write_text(f, damaged);
        const WindowPlacesRead r = read_window_places(f);
        ASSERT_TRUE(r.damaged) << damaged;
        EXPECT_EQ(r.damaged->file, f.string());
        EXPECT_TRUE(r.places.empty());
        // The next write keeps the damaged file beside the new one.
        EXPECT_EQ(test::failure_short(remember_window_place(f, "w", {{0, 0, 10, 10}, false})), "");
        EXPECT_EQ(test::read_text(d / "windows.xml.bad"), damaged);
        EXPECT_EQ(read_window_places(f).places.size(), 1u);
    }
}

// A window whose title row touches a screen stays where it is; otherwise it is shifted onto a
// screen and shrunk to it when larger. For example, x 3400 becomes 1120 (1920 minus width 800),
// and y 1085, below the first screen, becomes 780 (1080 minus height 300).
TEST(WindowPlaces, AWindowOffEveryScreenIsBroughtBack) {
    const std::vector<PlaceRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        PlaceRect window;
        PlaceRect placed;
    } const cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},    // on the first screen
        {{2000, 50, 800, 600}, {2000, 50, 800, 600}},    // on the second
        {{-700, 10, 800, 600}, {-700, 10, 800, 600}},    // title row partly on screen
        {{3400, 100, 800, 600}, {1120, 100, 800, 600}},  // right of both screens
        {{100, -900, 800, 600}, {100, 0, 800, 600}},     // above them
        {{5000, 5000, 2500, 1500}, {0, 0, 1920, 1080}},  // far away and too large
        {{1000, 1085, 400, 300}, {1000, 780, 400, 300}}, // title row below the first screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(placed_on_screen(c.window, screens), c.placed) << c.window.x << "," << c.window.y;
    // With no screens, the rectangle is returned unchanged.
    EXPECT_EQ(placed_on_screen({9000, 9000, 10, 10}, {}), (PlaceRect{9000, 9000, 10, 10}));
}

} // namespace
} // namespace cartavo::app
