/*
 * Tests the language selection page: listing .lng files in a folder, splitting them six to a page,
 * and filling each page's slots with names and flag pictures. It also tests moving between pages,
 * picking the language at a page and slot, and building the confirmation question and
 * selected-language label from the text table.
 */
#include <gtest/gtest.h>

#include "core/text/language_page.h"
#include "tests/support/test_support.h"

namespace cartavo::text {
namespace {

using test::TempDir;

// Create_Lang_List keeps regular files with a .lng extension in any case and a name before it,
// sorted without regard to case. The Folder.lng folder, the bare ".lng" and "x.lng.bak" are left
// out, and a missing folder gives an empty list.
TEST(LanguagePage, ListIsSortedWithoutRegardToCaseAndHoldsOnlyLanguageFiles) {
    TempDir dir;
    for (const char* f : {"italiano.lng", "Deutsch.lng", "English.LNG", "espanol.lng", "readme.txt",
                          ".lng", "x.lng.bak"})
        test::write_text(dir / f, "STR1 = x\n");
    std::filesystem::create_directory(dir / "Folder.lng");
    EXPECT_EQ(
        Create_Lang_List(dir.path()),
        (std::vector<std::string>{"Deutsch.lng", "English.LNG", "espanol.lng", "italiano.lng"}));
    EXPECT_TRUE(Create_Lang_List(dir / "missing").empty());
}

TEST(LanguagePage, SevenLanguagesMakeTwoPages) {
    TempDir dir;
    std::vector<std::string> list;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
        list.push_back(std::string(name) + ".lng");
    test::write_text(dir / "B.bmp", "BM");
    TextTable table;

    // Seven languages at six per page make two pages; page 1 shows A to F with the previous button
    // hidden.
    LangPage p1 = Update_Lang_Page(list, 1, "English", dir.path(), table);
    EXPECT_EQ(p1.pages, 2);
    EXPECT_FALSE(p1.prev_visible);
    EXPECT_TRUE(p1.next_visible);
    EXPECT_EQ(p1.label1, "Selected Language : English");
    EXPECT_EQ(p1.label7, "Page1 / 2");
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(p1.language_slots[k].visible) << k;
        EXPECT_EQ(p1.language_slots[k].name, list[k].substr(0, 1));
    }
    // A slot shows its own name plus .bmp when that file exists, else DefaultFlag.bmp, else no
    // picture.
    EXPECT_EQ(p1.language_slots[1].picture, dir / "B.bmp");
    EXPECT_TRUE(p1.language_slots[0].picture.empty()); // no own picture and no DefaultFlag.bmp

    // next_lang_page stops at the last page and prev_lang_page at page 1.
    int page = next_lang_page(1, list.size());
    EXPECT_EQ(page, 2);
    EXPECT_EQ(next_lang_page(page, list.size()), 2); // already on the last page
    test::write_text(dir / "DefaultFlag.bmp", "BM");
    LangPage p2 = Update_Lang_Page(list, page, "English", dir.path(), table);
    EXPECT_TRUE(p2.prev_visible);
    EXPECT_FALSE(p2.next_visible);
    EXPECT_EQ(p2.label7, "Page2 / 2");
    EXPECT_TRUE(p2.language_slots[0].visible);
    EXPECT_EQ(p2.language_slots[0].name, "G");
    EXPECT_EQ(p2.language_slots[0].picture, dir / "DefaultFlag.bmp");
    for (std::size_t k = 1; k < 6; ++k)
        EXPECT_FALSE(p2.language_slots[k].visible) << k;
    EXPECT_EQ(prev_lang_page(2), 1);
    EXPECT_EQ(prev_lang_page(1), 1);

    // lang_at counts slots from 1 within a page, so page 2 slot 1 is list index 6, G. Slot 0, or a
    // slot past the end of the list, gives nothing.
    EXPECT_EQ(lang_at(list, 2, 1), "G");
    EXPECT_EQ(lang_at(list, 1, 6), "F");
    EXPECT_EQ(lang_at(list, 2, 2), std::nullopt);
    EXPECT_EQ(lang_at(list, 1, 0), std::nullopt);
}

TEST(LanguagePage, PageCountsAndTheEmptyList) {
    // The page count is the list size divided by six and rounded up: 13 gives 3.
    EXPECT_EQ(lang_page_count(0), 0);
    EXPECT_EQ(lang_page_count(1), 1);
    EXPECT_EQ(lang_page_count(6), 1);
    EXPECT_EQ(lang_page_count(12), 2);
    EXPECT_EQ(lang_page_count(13), 3);

    TempDir dir;
    TextTable table;
    // An empty list reports 0 pages but still labels the page as 1 of 1.
    LangPage p = Update_Lang_Page({}, 1, "English", dir.path(), table);
    EXPECT_EQ(p.pages, 0);
    EXPECT_TRUE(p.language_slots[0].visible); // slot 1 stays, with no language behind it
    EXPECT_TRUE(p.language_slots[0].name.empty());
    EXPECT_FALSE(p.language_slots[1].visible);
    EXPECT_FALSE(p.prev_visible);
    EXPECT_FALSE(p.next_visible);
    EXPECT_EQ(p.label7, "Page1 / 1");
    EXPECT_EQ(lang_at({}, 1, 1), std::nullopt);
    EXPECT_EQ(next_lang_page(1, 0), 1);

    // A page number below 1 shows no language instead of reading before the list.
    LangPage p0 = Update_Lang_Page({"A.lng", "B.lng"}, 0, "English", dir.path(), table);
    EXPECT_TRUE(p0.language_slots[0].name.empty());
    EXPECT_FALSE(p0.language_slots[1].visible);
}

TEST(LanguagePage, ConfirmationQuestionAndLabelFollowTheTable) {
    TextTable table;
    EXPECT_EQ(change_language_question("English", "Deutsch", table),
              "Do you want to change the Language from English to Deutsch?");
    // Setting text 371 changes the label's prefix, so the label is built from the table handed in.
    table.set(371, "Sprache: ");
    EXPECT_EQ(selected_language_label("Deutsch", table), "Sprache: Deutsch");
}

} // namespace
} // namespace cartavo::text
