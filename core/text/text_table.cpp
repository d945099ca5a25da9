/*
 * Keeps every numbered text in a fixed array, which the constructor fills from the English
 * defaults. defaults_by_number builds a lookup by number once and puts a single blank wherever no
 * default is listed. Reads and writes outside 0..kTextCount-1 are ignored rather than indexed.
 */
#include "core/text/text_table.h"

#include "core/text/text_args.h"
#include "core/text/text_defaults.h"

#include <array>

namespace cartavo::text {

TextTable::TextTable() {
    reset_to_defaults();
}

const std::string& TextTable::operator[](int n) const {
    // An out-of-range read returns this static blank, so callers always receive a valid reference.
    static const std::string blank = " ";
    if (n < 0 || n >= kTextCount)
        return blank;
    return entries_[static_cast<std::size_t>(n)];
}

std::string TextTable::with_args(int n, std::initializer_list<std::string_view> values) const {
    return text::with_args((*this)[n], values);
}

void TextTable::set(int n, std::string value) {
    // The check covers only 0..kTextCount-1, not is_text_number, so set also accepts 2500-2999.
    if (n >= 0 && n < kTextCount)
        entries_[static_cast<std::size_t>(n)] = std::move(value);
}

void TextTable::reset_to_defaults() {
    for (int i = 0; i < kTextCount; ++i)
        entries_[static_cast<std::size_t>(i)] = std::string(english_default(i));
}

namespace {

// The defaults by number, built once from the listed entries.
const std::array<std::string_view, kTextCount>& defaults_by_number() {
    // This static local is built once, on first use.
    static const std::array<std::string_view, kTextCount> table = [] {
        std::array<std::string_view, kTextCount> t;
        t.fill(" ");
        for (std::size_t i = 0; i < kEnglishDefaultCount; ++i) {
            const TextDefault& d = kEnglishDefaults[i];
            // Listed entries whose number a language file may not set are dropped. If a number is
            // listed twice, the later text wins.
            if (is_text_number(d.number))
                t[static_cast<std::size_t>(d.number)] = d.text;
        }
        return t;
    }();
    return table;
}

} // namespace

std::string_view english_default(int n) {
    if (n < 0 || n >= kTextCount)
        return " ";
    return defaults_by_number()[static_cast<std::size_t>(n)];
}

} // namespace cartavo::text
