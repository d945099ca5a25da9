#pragma once
// Language files: <Language_Dir>/<language name>.lng, lines "STR<number> = <text>".
//
// A byte-order mark selects UTF-8 or UTF-16 (LE/BE); without one the file is Windows-1252.
// Lines end with CR LF, LF or CR and are trimmed. A trimmed line that does not begin with "STR"
// is ignored. The number is the text between "STR" and the character before the first "=" (that
// character, the blank of " = ", never belongs to it), trimmed, decimal, 0..2499 or 3000..3999. The
// value is the text after the first "=", trimmed; "/#/" starts a trailing comment; a leading "¶" is
// removed and the value ends before the next "¶", so "¶ PROFIBUS ¶" gives " PROFIBUS ".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace cartavo::text {

namespace fs = std::filesystem;

inline constexpr std::string_view kLanguageExtension = ".lng";
inline constexpr std::string_view kPilcrow = "\xC2\xB6"; // "¶" in UTF-8
inline constexpr std::string_view kCommentMark = "/#/";

struct LanguageLine {
    int number = 0;
    std::string text;
};

// One line of a language file (UTF-8, without its line end). nullopt when the line sets no
// entry (not "STR", no or bad number, number out of range, empty value, comment only).
std::optional<LanguageLine> parse_language_line(std::string_view line);

// Applies every line of a decoded language file to table, in file order.
void apply_language_text(std::string_view utf8_text, TextTable& table);

// Reads a language file (bytes, any supported encoding) and applies it. The finding names the
// file and the reason (table unchanged then).
Status apply_language_file(const fs::path& file, TextTable& table);

// The file of a language in language_dir: <name>.lng, or a file whose name differs only in
// case (language files are often copied from Windows). Empty when there is none, or when name
// is empty or holds a path separator (a language is a file of language_dir, nothing else).
fs::path language_file(const fs::path& language_dir, std::string_view name);

struct LoadLanguageResult {
    bool fell_back = false;       // the language had no file: language became "English"
    std::optional<Finding> error; // an existing file that could not be read
};

// Load_Language: table := English defaults, then the file of language applied; when that file
// is missing, language := "English" and English.lng is applied if present.
LoadLanguageResult Load_Language(const fs::path& language_dir, std::string& language,
                                 TextTable& table);

// The table as a language file that reads back to the same table: one "STRn = text" line per
// entry that is not reserved (or that differs from its default), "¶" around texts that begin
// or end with a blank or are empty. Lines end with CR LF; a UTF-8 byte-order mark starts the
// text so the file keeps its characters. header_comment, when not empty, is written first as a
// line the reader ignores. Fails (code "language.entry") when an entry holds a text no language
// file can express: a line break, "¶" or "/#/".
Result<std::string> language_template(const TextTable& table, std::string_view header_comment);

// Whether a text can be written as the value of a language line and read back unchanged.
bool representable_in_language_file(std::string_view text);

} // namespace cartavo::text
