#pragma once
// The numbered user-interface texts with English defaults, replaceable per language. A table is
// a value: core functions that make texts for the user are handed the one to use (the windows
// keep theirs in gui/ui/text.h, the command line its own). The
// numbers are the contract with the language files and never change: 0-2499 are the original
// entries, 3000-3999 the texts added since; 2500-2999 stay reserved, so that no existing
// language file can hold a different text under a new number.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cartavo::text {

constexpr int kTextCount = 4000;
constexpr int kFirstAddedText = 3000; // first number of the texts added since the original set

// True for the numbers a language file may set: 0-2499 and 3000-3999.
constexpr bool is_text_number(int n) {
    return (n >= 0 && n < 2500) || (n >= kFirstAddedText && n < kTextCount);
}

class TextTable {
public:
    TextTable(); // filled with the English defaults

    // Entry n (0 <= n < kTextCount); a single blank for any other n.
    const std::string& operator[](int n) const;
    // Entry n with "%1" ... "%9" replaced by the values given, in order (text::with_args).
    std::string with_args(int n, std::initializer_list<std::string_view> values) const;
    void set(int n, std::string value);
    void reset_to_defaults();

private:
    std::array<std::string, kTextCount> entries_;
};

// The English default of entry n (a single blank for reserved slots).
std::string_view english_default(int n);

} // namespace cartavo::text
