#pragma once
// The numbered user-interface texts: 2500 entries with English defaults, replaceable per
// language. The numbers are the contract with the language files and never change.
#include <array>
#include <string>
#include <string_view>

namespace cartavo::text {

constexpr int kTextCount = 2500;

class TextTable {
public:
    TextTable(); // filled with the English defaults

    // Entry n (0 <= n < kTextCount); a single blank for any other n.
    const std::string& operator[](int n) const;
    void set(int n, std::string value);
    void reset_to_defaults();

private:
    std::array<std::string, kTextCount> entries_;
};

// The table's name in the windows' descriptions.
using Text_Table = TextTable;

// The English default of entry n (a single blank for reserved slots).
std::string_view english_default(int n);

// The table the program currently shows. One per process, like the other application-wide
// values; the GUI and the core's messages read it through tr().
TextTable& current_table();
inline const std::string& tr(int n) {
    return current_table()[n];
}

} // namespace cartavo::text
