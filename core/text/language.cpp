/*
 * Reads language files into a TextTable and writes a table back in the same line format.
 * Load_Language resets the table to English defaults and finds the file with language_file: the
 * exact name first, then a case-insensitive scan of the directory. apply_language_file decodes the
 * file, and each line goes through parse_language_line to table.set, so a later line for the same
 * number wins. language_template is the inverse: it writes a byte-order mark, an optional comment
 * line and one line per entry, adding ¶ marks where reading would otherwise trim characters away.
 */
#include "core/text/language.h"

#include <algorithm>
#include <system_error>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/text/compare.h"

namespace cartavo::text {
namespace {

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool is_blank_or_control(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::optional<LanguageLine> parse_language_line(std::string_view line) {
    std::string_view t = trim(line);
    if (t.substr(0, 3) != "STR")
        return std::nullopt;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // The number stands between "STR" and the character before the first "="; that character
    // (the blank of " = ") is dropped whatever it is.
    std::size_t before = eq - 1; // eq >= 3 since t begins with "STR"
    // Steps back over continuation bytes so that all bytes of a multibyte character before "=" are
    // dropped, not just its last byte. For "STR12 = x", eq is 6 and before is 5, so the number
    // text is "12".
    while (before > 3 && is_continuation_byte(t[before]))
        --before;
    // A before of 3 means nothing stands between "STR" and the dropped character, as in "STR =x",
    // so the number text is empty.
    std::string_view number_text = before > 3 ? t.substr(3, before - 3) : std::string_view{};
    auto number = parse_decimal(trim(number_text));
    if (!number || !is_text_number(*number))
        return std::nullopt;

    std::string_view value = trim(t.substr(eq + 1));
    if (value.empty())
        return std::nullopt;
    if (auto c = value.find(kCommentMark); c != std::string_view::npos) {
        value = trim(value.substr(0, c));
        if (value.empty())
            return std::nullopt;
    }
    // Only one leading ¶ is removed, and the text ends at the next ¶: "¶ a ¶ b" gives " a ", and
    // the rest is ignored.
    if (value.substr(0, kPilcrow.size()) == kPilcrow)
        value.remove_prefix(kPilcrow.size());
    if (auto p = value.find(kPilcrow); p != std::string_view::npos)
        value = value.substr(0, p);
    return LanguageLine{*number, std::string(value)};
}

void apply_language_text(std::string_view text, TextTable& table) {
    std::size_t pos = 0;
    // With "<=", a final empty line after a trailing line break is still parsed (and ignored)
    // before the loop breaks.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (auto entry = parse_language_line(line))
            table.set(entry->number, std::move(entry->text));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
        // CR LF counts as one line end, so no empty line appears between the CR and the LF.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}

Status apply_language_file(const fs::path& file, TextTable& table) {
    auto bytes = read_file(file, 64u * 1024u * 1024u);
    if (!bytes)
        return bytes.error();
    apply_language_text(decode_text_file(*bytes).utf8, table);
    return {};
}

fs::path language_file(const fs::path& language_dir, std::string_view name) {
    // Rejecting separators and NUL keeps the name a single file name inside language_dir.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return {};
    std::string file_name = std::string(name) + std::string(kLanguageExtension);
    std::error_code ec;
    fs::path exact = language_dir / fs::path(file_name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    // A file copied from Windows may differ in case ("Deutsch.LNG").
    fs::directory_iterator it(language_dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2))
            continue;
        if (equal_ignoring_case(path_utf8(it->path().filename()), file_name))
            return it->path();
    }
    return {};
}

LoadLanguageResult Load_Language(const fs::path& language_dir, std::string& language,
                                 TextTable& table) {
    LoadLanguageResult result;
    // Resetting first lets entries the file lacks keep their English defaults rather than values
    // left from a language loaded earlier.
    table.reset_to_defaults();
    fs::path file = language_file(language_dir, language);
    if (file.empty()) {
        // Asking for "English" when no English.lng exists is not counted as a fall-back. The table
        // then keeps its defaults.
        result.fell_back = language != "English";
        language = "English";
        file = language_file(language_dir, language);
    }
    if (!file.empty()) {
        if (auto applied = apply_language_file(file, table); !applied)
            result.error = applied.error();
    }
    return result;
}

bool representable_in_language_file(std::string_view text) {
    return is_valid_utf8(text) && text.find_first_of("\r\n") == std::string_view::npos &&
           text.find(kPilcrow) == std::string_view::npos &&
           text.find(kCommentMark) == std::string_view::npos;
}

Result<std::string> language_template(const TextTable& table, std::string_view header_comment) {
    std::string out = "\xEF\xBB\xBF";
    if (!header_comment.empty()) {
        out += kCommentMark;
        out += ' ';
        out += header_comment;
        out += "\r\n";
    }
    for (int n = 0; n < kTextCount; ++n) {
        const std::string& t = table[n];
        // A slot that still holds its default single blank is skipped; any changed entry is
        // written.
        if (t == " " && english_default(n) == " ")
            continue; // reserved slot, not changed
        if (!representable_in_language_file(t))
            return Finding::error({}, "language.entry",
                                  "entry " + std::to_string(n) +
                                      " holds a line break, \"\xC2\xB6\", \"/#/\" or invalid "
                                      "UTF-8 and cannot be written as a language line");
        // An empty text, or one with a byte up to 0x20 at either end, is wrapped in ¶. The empty
        // text is written as "¶¶" and reads back as "".
        bool mark = t.empty() || is_blank_or_control(t.front()) || is_blank_or_control(t.back());
        out += "STR";
        out += std::to_string(n);
        out += " = ";
        if (mark)
            out += kPilcrow;
        out += t;
        if (mark)
            out += kPilcrow;
        out += "\r\n";
    }
    return out;
}

} // namespace cartavo::text
