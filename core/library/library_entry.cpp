/*
 * Reads the catalogue keys of a GSD file with a line scanner of its own, and turns an entry's
 * family, problem and ident number into text. read_catalogue_keys joins continued lines, drops
 * comments, skips Module blocks and takes only the first line of each key. The text functions look
 * their words up in the text table by fixed numbers.
 */
#include "core/library/library_entry.h"

#include <cctype>

#include "core/base/encoding.h"
#include "core/base/numbers.h"
#include "core/gsd/gsd_file.h"

namespace cartavo::library {

namespace {

// Text numbers of the families 0..12, then the unnamed number and the missing family.
constexpr int kFamilyTexts = 3600;
constexpr int kUnnamedFamilyText = 3613;
constexpr int kNoFamilyText = 3614;
constexpr int kUnreadableText = 3615;
constexpr int kForeignText = 3616;
constexpr int kNoIdentText = 3617;
constexpr int kDuplicateText = 3618;

// Compares two keys ignoring ASCII letter case, so "vendor_name" matches "Vendor_Name"; keys of
// different length never match.
bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The line up to a ";" that stands outside double quotes, trimmed.
std::string_view cut_comment(std::string_view line) {
    // A ";" inside quotes belongs to the value: in `Info_Text = "a;b" ; note` the cut falls at the
    // second ";".
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted)
            return trim(line.substr(0, i));
    }
    return trim(line);
}

// A value without its quotes: the text between the first quote and the next one (or the end).
std::string unquote(std::string_view value) {
    // Without an opening quote the trimmed value is returned as it stands; without a closing
    // quote, find gives npos and substr keeps everything after the opening quote.
    value = trim(value);
    if (value.empty() || value.front() != '"')
        return std::string(value);
    value.remove_prefix(1);
    const std::size_t close = value.find('"');
    return std::string(trim(value.substr(0, close)));
}

// The key fields of the catalogue and where each goes.
struct TextKey {
    std::string_view name;
    // The LibraryEntry member that the key's value fills, so one loop serves every key; entries 0
    // and 1 (Vendor_Name, Model_Name) are also checked by position when the problem is decided.
    std::string LibraryEntry::*field;
};
constexpr TextKey kTextKeys[] = {
    {"Vendor_Name", &LibraryEntry::maker},
    {"Model_Name", &LibraryEntry::model},
    {"OrderNumber", &LibraryEntry::order_number},
    {"Revision", &LibraryEntry::revision},
    {"Hardware_Release", &LibraryEntry::hardware_release},
    {"Software_Release", &LibraryEntry::software_release},
    {"Info_Text", &LibraryEntry::info_text},
    {"Bitmap_Device", &LibraryEntry::bitmap_name},
};

// Splits the value at every "@": `3@ET200M` gives family 3 and sub_families {"ET200M"}. The loop
// pushes at least one part, so parts.front() exists even for an empty value. A main part that is
// not a non-negative number leaves family as it was, but the sub-families are still taken.
void read_family(std::string_view value, LibraryEntry& entry) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = value.find('@', start);
        parts.push_back(
            unquote(value.substr(start, at == std::string_view::npos ? at : at - start)));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    if (const auto main = parse_int(parts.front()); main && *main >= 0)
        entry.family = *main;
    entry.sub_families.assign(parts.begin() + 1, parts.end());
}

} // namespace

void read_catalogue_keys(std::string_view bytes, LibraryEntry& entry) {
    gsd::TextLines lines;
    lines.assign(decode_text_file(bytes).utf8);

    bool seen[std::size(kTextKeys)] = {};
    bool seen_ident = false, seen_family = false, ident_ok = false;
    bool in_module = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // One logical line: a "\" at the end continues it on the next file line.
        std::string line(cut_comment(lines.trimmed(i)));
        while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) {
            line.pop_back();
            line += cut_comment(lines.trimmed(++i));
        }
        if (line.empty())
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            if (same_key(line, "EndModule"))
                in_module = false;
            continue;
        }
        const std::string_view key = trim(std::string_view(line).substr(0, eq));
        const std::string_view value = trim(std::string_view(line).substr(eq + 1));
        if (same_key(key, "Module")) {
            in_module = true;
            continue;
        }
        // Keys between Module and EndModule are skipped, so a module's Info_Text never replaces
        // the device's.
        if (in_module)
            continue;
        if (same_key(key, "Ident_Number")) {
            // Only the first Ident_Number counts, and ident_ok reflects that one alone: a value
            // above 0xFFFF or not a number is not stored and leads to no_ident.
            if (!seen_ident) {
                seen_ident = true;
                const auto n = parse_int(unquote(value));
                ident_ok = n && *n >= 0 && *n <= 0xFFFF;
                if (ident_ok)
                    entry.ident = static_cast<std::uint16_t>(*n);
            }
            continue;
        }
        if (same_key(key, "Slave_Family")) {
            if (!seen_family)
                read_family(value, entry);
            seen_family = true;
            continue;
        }
        for (std::size_t k = 0; k < std::size(kTextKeys); ++k) {
            if (!seen[k] && same_key(key, kTextKeys[k].name)) {
                seen[k] = true;
                entry.*kTextKeys[k].field = unquote(value);
            }
        }
    }
    // The order of the tests matters: a file with none of Vendor_Name, Model_Name or Ident_Number
    // is foreign before it can be no_ident.
    if (!seen[0] && !seen[1] && !seen_ident)
        entry.problem = Problem::foreign;
    else if (!ident_ok)
        entry.problem = Problem::no_ident;
    else
        entry.problem = Problem::none;
}

// Families 0 to kLastFamily map to consecutive texts, so family 3 reads text kFamilyTexts + 3; any
// other number, negative ones included, is passed to the unnamed-family text as its argument.
std::string family_name(const std::optional<int>& family, const text::TextTable& texts) {
    if (!family)
        return texts[kNoFamilyText];
    if (*family >= 0 && *family <= kLastFamily)
        return texts[kFamilyTexts + *family];
    return texts.with_args(kUnnamedFamilyText, {std::to_string(*family)});
}

std::string family_text(const LibraryEntry& entry, const text::TextTable& texts) {
    std::string out = family_name(entry.family, texts);
    for (const auto& sub : entry.sub_families)
        out += "@" + sub;
    return out;
}

std::string problem_text(const LibraryEntry& entry, const text::TextTable& texts) {
    // Only unreadable and duplicate bring problem_detail into the text; the return after the
    // switch covers a value outside the enumerators.
    switch (entry.problem) {
    case Problem::none:
        return {};
    case Problem::unreadable:
        return texts.with_args(kUnreadableText, {entry.problem_detail});
    case Problem::foreign:
        return texts[kForeignText];
    case Problem::no_ident:
        return texts[kNoIdentText];
    case Problem::duplicate:
        return texts.with_args(kDuplicateText, {entry.problem_detail});
    }
    return {};
}

std::string_view problem_code(Problem p) {
    switch (p) {
    case Problem::none:
        return {};
    case Problem::unreadable:
        return "unreadable";
    case Problem::foreign:
        return "foreign";
    case Problem::no_ident:
        return "no-ident";
    case Problem::duplicate:
        return "duplicate";
    }
    return {};
}

std::string ident_text(std::uint16_t ident) {
    return hex_text(ident, 4);
}

} // namespace cartavo::library
