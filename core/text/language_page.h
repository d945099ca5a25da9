#pragma once
// The language page of the Options dialog without its widgets: the list of language files,
// the pages of six slots, what each slot shows, and the labels.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_table.h"

namespace cartavo::text {

namespace fs = std::filesystem;

inline constexpr int kLangSlotsPerPage = 6;

// Create_Lang_List: the names (with extension) of the "*.lng" files of language_dir (files
// only, hidden ones included), sorted alphabetically without regard to case.
std::vector<std::string> Create_Lang_List(const fs::path& language_dir);

// (count + 5) div 6.
int lang_page_count(std::size_t count);

struct LangSlot {
    bool visible = false;
    std::string name; // language name (file name without ".lng"); empty when no language
    fs::path picture; // <name>.bmp, else DefaultFlag.bmp, else empty (picture hidden)
};

struct LangPage {
    int page = 1;       // 1-based page shown
    int pages = 0;      // (count + 5) div 6
    std::string label1; // text 371 + Language
    std::string label7; // text 372 + page + text 373 + pages
    bool prev_visible = false;
    bool next_visible = false;
    std::array<LangSlot, kLangSlotsPerPage> language_slots;
};

// Update_Lang_Page for page num_page of list (the names of Create_Lang_List).
LangPage Update_Lang_Page(const std::vector<std::string>& list, int num_page,
                          std::string_view language, const fs::path& language_dir,
                          const TextTable& table);

// Btn_NextClick: the page after the Next or the Prev button.
int next_lang_page(int show_page, std::size_t count);
int prev_lang_page(int show_page);

// I_L1Click: the language of slot (1..6) on page show_page, nullopt when there is none.
std::optional<std::string> lang_at(const std::vector<std::string>& list, int show_page, int slot);

// The confirmation question: text 384 + from + text 385 + to + text 386.
std::string change_language_question(std::string_view from, std::string_view to,
                                     const TextTable& table);

// Label1 of the language page: text 371 followed by the language.
std::string selected_language_label(std::string_view language, const TextTable& table);

} // namespace cartavo::text
