/*
 * Builds the model of the Options dialog's language page without any widgets. Create_Lang_List
 * scans the language folder for ".lng" files. Update_Lang_Page splits that sorted list into pages
 * of kLangSlotsPerPage slots and gives each slot a name and a flag picture. next_lang_page and
 * prev_lang_page keep the page number within range, and lang_at maps a clicked slot back to a
 * language name. The caller must pass the same list to Update_Lang_Page and lang_at so that slot
 * positions agree.
 */
#include "core/text/language_page.h"

#include <algorithm>
#include <system_error>

#include "core/base/files.h"
#include "core/text/compare.h"

namespace cartavo::text {
namespace {

bool has_lng_extension(std::string_view name) {
    if (name.size() <= 4) // ".lng" alone names no language
        return false;
    // The comparison ignores case, so "German.LNG" counts. The length check keeps this substr, and
    // the later ".lng" strip, in range.
    return equal_ignoring_case(name.substr(name.size() - 4), ".lng");
}

} // namespace

std::vector<std::string> Create_Lang_List(const fs::path& language_dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(language_dir, ec), end;
    // If the folder cannot be opened, the list is empty. An error while advancing ends the scan
    // and keeps the names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        // An entry whose type cannot be read is skipped without ending the scan.
        if (!it->is_regular_file(ec2))
            continue;
        std::string name = path_utf8(it->path().filename());
        if (has_lng_extension(name))
            names.push_back(std::move(name));
    }
    // Paging order ignores case: "english.lng" sorts before "French.lng".
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return less_ignoring_case(a, b); });
    return names;
}

int lang_page_count(std::size_t count) {
    // Rounds up: 13 files give (13 + 5) / 6 = 3 pages, and 0 files give 0 pages.
    return static_cast<int>((count + kLangSlotsPerPage - 1) / kLangSlotsPerPage);
}

std::string selected_language_label(std::string_view language, const TextTable& table) {
    return table[371] + std::string(language);
}

LangPage Update_Lang_Page(const std::vector<std::string>& list, int num_page,
                          std::string_view language, const fs::path& language_dir,
                          const TextTable& table) {
    LangPage page;
    page.page = num_page;
    page.pages = lang_page_count(list.size());
    page.label1 = selected_language_label(language, table);
    // With no language file there are no pages; the indicator still reads "Page1 / 1".
    page.label7 = table[372] + std::to_string(num_page) + table[373] +
                  std::to_string(std::max(page.pages, 1));
    page.prev_visible = num_page != 1;
    // With 0 pages, page 1 shows no Next button.
    page.next_visible = num_page < page.pages;

    // first is the list index of the page's first file. n is the number of files on the page and
    // may be negative past the end. For 8 files, page 2 gives first = 6 and n = min(6, 2) = 2,
    // while page 3 gives n = -4, so no slot is filled.
    long long first = static_cast<long long>(num_page - 1) * kLangSlotsPerPage;
    long long n = num_page < 1 ? 0
                               : std::min<long long>(kLangSlotsPerPage,
                                                     static_cast<long long>(list.size()) - first);
    for (int k = 1; k <= kLangSlotsPerPage; ++k) {
        LangSlot& slot = page.language_slots[static_cast<std::size_t>(k - 1)];
        // Slot 1 stays visible even when it holds no language, and then shows an empty name and no
        // picture.
        slot.visible = k == 1 || k <= n;
        if (k > n)
            continue;
        const std::string& file = list[static_cast<std::size_t>(first + k - 1)];
        slot.name = file.substr(0, file.size() - 4);
        std::error_code ec;
        fs::path own = language_dir / fs::path(slot.name + ".bmp");
        fs::path fallback = language_dir / "DefaultFlag.bmp";
        // Filesystem errors count as "no file", so a slot falls through to DefaultFlag.bmp or
        // keeps an empty picture.
        if (fs::is_regular_file(own, ec))
            slot.picture = own;
        else if (fs::is_regular_file(fallback, ec))
            slot.picture = fallback;
    }
    return page;
}

int next_lang_page(int show_page, std::size_t count) {
    // Advances only if the next page exists: with 13 files, page 3 stays 3.
    return lang_page_count(count) >= show_page + 1 ? show_page + 1 : show_page;
}

int prev_lang_page(int show_page) {
    // Never goes below page 1.
    return show_page >= 2 ? show_page - 1 : show_page;
}

std::optional<std::string> lang_at(const std::vector<std::string>& list, int show_page, int slot) {
    if (slot < 1 || slot > kLangSlotsPerPage || show_page < 1)
        return std::nullopt;
    // Uses the same indexing as Update_Lang_Page: page 2, slot 3 gives index 8.
    std::size_t index = static_cast<std::size_t>(show_page - 1) * kLangSlotsPerPage +
                        static_cast<std::size_t>(slot - 1);
    if (index >= list.size())
        return std::nullopt;
    const std::string& file = list[index];
    return file.substr(0, file.size() - 4);
}

std::string change_language_question(std::string_view from, std::string_view to,
                                     const TextTable& table) {
    return table[384] + std::string(from) + table[385] + std::string(to) + table[386];
}

} // namespace cartavo::text
