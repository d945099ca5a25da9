#include "text/text_table.h"

#include "text/text_defaults.h"

namespace cartavo::text {

TextTable::TextTable() {
    reset_to_defaults();
}

const std::string& TextTable::operator[](int n) const {
    static const std::string blank = " ";
    if (n < 0 || n >= kTextCount)
        return blank;
    return entries_[static_cast<std::size_t>(n)];
}

void TextTable::set(int n, std::string value) {
    if (n >= 0 && n < kTextCount)
        entries_[static_cast<std::size_t>(n)] = std::move(value);
}

void TextTable::reset_to_defaults() {
    for (int i = 0; i < kTextCount; ++i)
        entries_[static_cast<std::size_t>(i)] = std::string(english_default(i));
}

std::string_view english_default(int n) {
    if (n < 0 || n >= kTextCount)
        return " ";
    const char* s = kEnglishDefaults[n];
    return s ? std::string_view(s) : std::string_view(" ");
}

TextTable& current_table() {
    static TextTable table;
    return table;
}

} // namespace cartavo::text
