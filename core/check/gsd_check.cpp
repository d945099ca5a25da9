/*
 * Checks the text of a GSD file and returns findings whose messages come from numbered entries of
 * the text table. check_gsd_content first refuses input that is blank, that holds a NUL after
 * decoding, or that has no line starting with #Profibus_DP, and it warns once on invalid UTF-8
 * after a byte-order mark. GsdChecker then joins the logical lines and passes each one through a
 * block state machine that collects device keys, modules, ExtUserPrmData definitions, PrmText
 * numbers and parameter references. Once every line has been seen, finish checks mandatory keys,
 * bit rates, references, defaults and module configurations, and run sorts the findings by line.
 */
#include "core/check/gsd_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/gsd/gsd_file.h"

namespace cartavo::check {
namespace {

using sv = std::string_view;
constexpr auto npos = sv::npos;

// ASCII-only upper-casing, so keys compare without regard to case and other bytes stay as they
// are.
std::string upper(sv text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string num(std::int64_t v) {
    return std::to_string(v);
}

std::string quote(sv text) {
    return "\"" + std::string(text) + "\"";
}

// One logical line: the file line it starts on, its text without the comment, trimmed, with
// continuation lines joined (as the reader joins them).
struct Logical {
    int line = 0;
    std::string text;
};

// Everything from the first semicolon on is a comment and is cut, and the rest is trimmed; a line
// without a semicolon comes back unchanged.
sv cut_comment(sv t) {
    auto p = t.find(';');
    return p == npos ? t : trim(t.substr(0, p));
}

std::vector<Logical> logical_lines(const gsd::TextLines& lines) {
    std::vector<Logical> out;
    std::size_t i = 0;
    while (i < lines.size()) {
        Logical l;
        l.line = static_cast<int>(i) + 1;
        std::string text(cut_comment(lines.trimmed(i++)));
        while (!text.empty() && text.back() == '\\' && i < lines.size()) {
            text.pop_back();
            text += cut_comment(lines.trimmed(i++));
        }
        // A backslash still at the end, because no line follows it, is removed as well.
        if (!text.empty() && text.back() == '\\')
            text.pop_back();
        l.text = std::move(text);
        if (!l.text.empty())
            out.push_back(std::move(l));
    }
    return out;
}

// A line taken apart: the key (its leading name, upper case), the text in brackets after it,
// the value after "=".
struct Parts {
    std::string key;
    bool has_paren = false;
    bool paren_closed = false;
    std::string paren;
    bool has_value = false;
    std::string value; // trimmed
    std::string after; // text after the key and its brackets (for data-type lines)
};

// '.' and '#' count as key characters, so keys such as 1.5M_Supp and #Profibus_DP stay whole.
bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '#';
}

// Example: "Ext_User_Prm_Data_Ref(3) = 5" gives key EXT_USER_PRM_DATA_REF, paren "3", after "= 5"
// and value "5". Without a closing bracket, paren takes the rest of the line and paren_closed
// stays false. The "=" is searched for only after the key and its brackets, so an "=" inside the
// brackets does not start the value.
Parts split(sv line) {
    Parts p;
    std::size_t i = 0;
    while (i < line.size() && name_char(line[i]))
        ++i;
    p.key = upper(line.substr(0, i));
    std::size_t j = i;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
        ++j;
    if (j < line.size() && line[j] == '(') {
        p.has_paren = true;
        auto close = line.find(')', j + 1);
        p.paren_closed = close != npos;
        p.paren = std::string(trim(line.substr(j + 1, close == npos ? npos : close - j - 1)));
        j = close == npos ? line.size() : close + 1;
    }
    p.after = std::string(trim(line.substr(std::min(j, line.size()))));
    auto eq = line.find('=', std::min(j, line.size()));
    if (eq != npos) {
        p.has_value = true;
        p.value = std::string(trim(line.substr(eq + 1)));
    }
    return p;
}

// The comma-separated items of a list, trimmed.
std::vector<std::string> list_items(sv text) {
    // Empty items are skipped: "1,,2," gives two items, and an empty text gives none.
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto comma = text.find(',', pos);
        sv item = trim(text.substr(pos, comma == npos ? npos : comma - pos));
        if (!item.empty())
            out.emplace_back(item);
        if (comma == npos)
            break;
        pos = comma + 1;
    }
    return out;
}

// A parameter reference: the byte offset from its brackets and the definition number after "=";
// either one is 0 when it cannot be read.
struct Ref {
    int line = 0;
    std::int64_t byte = 0;
    std::int32_t block = 0;
};

// A Module block: its first line, the name between its first pair of quotes, at most
// gsd::kConfigSize configuration bytes, the Ext_Module_Prm_Data_Len when given, and its
// references.
struct ModuleInfo {
    int line = 0;
    std::string name;
    std::vector<std::uint8_t> config;
    std::optional<std::int64_t> prm_len;
    std::vector<Ref> refs;
};

// One ExtUserPrmData block. type_line and text_ref_line place its findings. start_bit and stop_bit
// are read only for Bit and BitArea. A range (has_range, min, max) and a value list (allowed) are
// never both filled, and set_text keeps the set as written for messages.
struct Definition {
    int line = 0;
    std::int32_t number = 0;
    int type_line = 0;
    std::int32_t type = gsd::kTypeNone;
    int start_bit = 0;
    int stop_bit = 0;
    std::optional<std::int64_t> default_value;
    bool has_range = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::vector<std::int64_t> allowed;
    std::string set_text;
    int text_ref_line = 0;
    std::int32_t text_ref = 0;
};

// A device key read at the top of the file (outside the blocks): its first line and value.
struct KeySeen {
    int line = 0;
    std::string value;
};

// The device keys whose repetition with another value is reported, and which are read as
// numbers. Vendor_Name and Model_Name are texts.
constexpr sv kNumberKeys[] = {
    "GSD_REVISION",
    "IDENT_NUMBER",
    "PROTOCOL_IDENT",
    "STATION_TYPE",
    "MAX_MODULE",
    "MAX_INPUT_LEN",
    "MAX_OUTPUT_LEN",
    "MAX_DATA_LEN",
    "MIN_SLAVE_INTERVALL",
    "USER_PRM_DATA_LEN",
    "MAX_USER_PRM_DATA_LEN",
    "MODULAR_STATION",
    "FREEZE_MODE_SUPP",
    "SYNC_MODE_SUPP",
    "AUTO_BAUD_SUPP",
    "SET_SLAVE_ADD_SUPP",
    "FAIL_SAFE",
    "9.6_SUPP",
    "19.2_SUPP",
    "31.25_SUPP",
    "45.45_SUPP",
    "93.75_SUPP",
    "187.5_SUPP",
    "500_SUPP",
    "1.5M_SUPP",
    "3M_SUPP",
    "6M_SUPP",
    "12M_SUPP",
};
// finish requires at least one of these keys to read as exactly 1.
constexpr sv kRateKeys[] = {"9.6_SUPP",   "19.2_SUPP",  "31.25_SUPP", "45.45_SUPP",
                            "93.75_SUPP", "187.5_SUPP", "500_SUPP",   "1.5M_SUPP",
                            "3M_SUPP",    "6M_SUPP",    "12M_SUPP"};

bool is_number_key(sv key) {
    return std::find(std::begin(kNumberKeys), std::end(kNumberKeys), key) != std::end(kNumberKeys);
}

// The spelling of a key in messages.
std::string key_name(sv key) {
    // Keys are stored in upper case; this gives the mixed-case spelling used in messages, and any
    // key not listed is shown as stored.
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"GSD_REVISION", "GSD_Revision"},
        {"VENDOR_NAME", "Vendor_Name"},
        {"MODEL_NAME", "Model_Name"},
        {"IDENT_NUMBER", "Ident_Number"},
        {"PROTOCOL_IDENT", "Protocol_Ident"},
        {"STATION_TYPE", "Station_Type"},
        {"MAX_MODULE", "Max_Module"},
        {"MAX_INPUT_LEN", "Max_Input_Len"},
        {"MAX_OUTPUT_LEN", "Max_Output_Len"},
        {"MAX_DATA_LEN", "Max_Data_Len"},
        {"MIN_SLAVE_INTERVALL", "Min_Slave_Intervall"},
        {"USER_PRM_DATA_LEN", "User_Prm_Data_Len"},
        {"USER_PRM_DATA", "User_Prm_Data"},
        {"MAX_USER_PRM_DATA_LEN", "Max_User_Prm_Data_Len"},
        {"MODULAR_STATION", "Modular_Station"},
        {"EXT_USER_PRM_DATA_REF", "Ext_User_Prm_Data_Ref"},
        {"EXT_USER_PRM_DATA_CONST", "Ext_User_Prm_Data_Const"},
        {"EXT_MODULE_PRM_DATA_LEN", "Ext_Module_Prm_Data_Len"},
        {"PRM_TEXT_REF", "Prm_Text_Ref"},
        {"PRMTEXT", "PrmText"},
        {"EXTUSERPRMDATA", "ExtUserPrmData"},
        {"TEXT", "Text"},
        {"MODULE", "Module"},
    };
    auto it = kNames.find(key);
    return it != kNames.end() ? it->second : std::string(key);
}

// Checks one file in a single pass. The constructor joins the logical lines, run feeds them to
// line in order, and finish compares what was collected. Cross-checks wait for finish so that a
// reference can name a definition that appears later in the file.
class GsdChecker {
public:
    GsdChecker(std::string file, const gsd::TextLines& lines, const text::TextTable& texts)
        : file_(std::move(file)), texts_(texts) {
        lines_ = logical_lines(lines);
    }

    Findings run() {
        for (const Logical& l : lines_)
            line(l);
        if (module_)
            add(Severity::error, "gsd.module-not-closed", module_->line,
                texts_.with_args(3126, {quote(module_->name)}), 3126);
        finish();
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(findings_);
    }

private:
    enum class Block { top, module, definition, text, other };

    void add(Severity s, const char* code, int line, std::string message, int number) {
        Finding f;
        f.file = file_;
        f.line = line;
        f.severity = s;
        f.code = code;
        f.message = std::move(message);
        f.text_number = number;
        findings_.push_back(std::move(f));
    }

    // A number value: the number, or a warning (an error for the ident number) and nothing.
    std::optional<std::int64_t> number(sv text, sv key, int line, Severity s = Severity::warning) {
        // Parsed in 64 bits after trimming, so Unsigned32 values up to 4294967295 are read; the
        // message quotes the text as it was given.
        if (auto v = parse_int64(trim(text)))
            return v;
        add(s, "gsd.not-a-number", line, texts_.with_args(3121, {quote(text), key_name(key)}),
            3121);
        return std::nullopt;
    }

    // The bytes of a list, with a warning for each item the reader skips.
    std::vector<std::uint8_t> bytes(sv text, sv key, int line) {
        // An item that is not a number, or lies outside 0..255, is skipped with a warning. Good
        // bytes beyond gsd::kConfigSize are dropped without a finding, so the result never grows
        // past that size.
        std::vector<std::uint8_t> out;
        for (const std::string& item : list_items(text)) {
            auto v = parse_int(item);
            if (!v || *v < 0 || *v > 255) {
                add(Severity::warning, "gsd.not-a-byte", line,
                    texts_.with_args(3122, {quote(item), key_name(key)}), 3122);
                continue;
            }
            if (out.size() < static_cast<std::size_t>(gsd::kConfigSize))
                out.push_back(static_cast<std::uint8_t>(*v));
        }
        return out;
    }

    // Quotes and brackets the reader cannot pair.
    void syntax(const Logical& l, const Parts& p) {
        // An odd number of quotes means one of them is unpaired; the message shows the text after
        // the last quote.
        const auto quotes = std::count(l.text.begin(), l.text.end(), '"');
        if (quotes % 2 == 1) {
            auto q = l.text.rfind('"');
            add(Severity::warning, "gsd.unclosed-quote", l.line,
                texts_.with_args(3119, {trim(sv(l.text).substr(q + 1))}), 3119);
        }
        // An unclosed bracket is reported with the number it starts, or 0 when that text is not a
        // number.
        if (p.has_paren && !p.paren_closed) {
            auto v = parse_int(p.paren);
            add(Severity::warning, "gsd.unclosed-paren", l.line,
                texts_.with_args(3120, {num(v ? *v : 0)}), 3120);
        }
    }

    // Example: "Ext_User_Prm_Data_Ref(4) = 12" gives byte 4 and block 12. The byte is read only
    // from a closed bracket; each unreadable number is warned about and becomes 0.
    Ref reference(const Logical& l, const Parts& p) {
        Ref r;
        r.line = l.line;
        if (p.paren_closed)
            r.byte = number(p.paren, p.key, l.line).value_or(0);
        r.block =
            static_cast<std::int32_t>(number(cut_comment(p.value), p.key, l.line).value_or(0));
        return r;
    }

    void line(const Logical& l) {
        const Parts p = split(l.text);
        syntax(l, p);
        // The block opened by an earlier line decides how this line is read; each block goes back
        // to top at its end key.
        switch (block_) {
        case Block::top:
            top(l, p);
            return;
        case Block::module:
            in_module(l, p);
            return;
        case Block::definition:
            in_definition(l, p);
            return;
        case Block::text:
            // Inside PrmText only the end key and the numbers of Text lines are checked.
            if (p.key == "ENDPRMTEXT")
                block_ = Block::top;
            else if (p.key == "TEXT" && p.paren_closed)
                number(p.paren, "TEXT", l.line);
            return;
        case Block::other:
            // Any key that starts with END or contains _END closes the skipped block, such as
            // ENDSLOTDEFINITION.
            if (p.key.rfind("END", 0) == 0 || p.key.find("_END") != std::string::npos)
                block_ = Block::top;
            return;
        }
    }

    void top(const Logical& l, const Parts& p) {
        const std::string& k = p.key;
        // Module counts only with a value; a bare Module key is not a number key and is ignored
        // below.
        if (k == "MODULE" && p.has_value) {
            open_module(l);
            return;
        }
        if (k == "EXTUSERPRMDATA") {
            Definition d;
            d.line = l.line;
            // The definition number is the text after "=" up to the first quote: "ExtUserPrmData =
            // 7 \"Mode\"" gives 7, and an unreadable number records 0.
            sv rest = p.value;
            d.number = static_cast<std::int32_t>(
                number(std::string(trim(rest.substr(0, rest.find('"')))), k, l.line).value_or(0));
            definitions_.push_back(d);
            block_ = Block::definition;
            return;
        }
        if (k == "PRMTEXT") {
            // An unreadable PrmText number records 0.
            text_numbers_.insert(static_cast<std::int32_t>(number(p.value, k, l.line).value_or(0)));
            block_ = Block::text;
            return;
        }
        // The block's lines are skipped until a key marks its end.
        if (k == "SLOTDEFINITION") {
            block_ = Block::other;
            return;
        }
        if (k == "EXT_USER_PRM_DATA_REF") {
            device_refs_.push_back(reference(l, p));
            return;
        }
        if (k == "EXT_USER_PRM_DATA_CONST" || k == "USER_PRM_DATA") {
            // Only the byte syntax and the bracket number are checked; the bytes are not kept.
            bytes(p.value, k, l.line);
            if (k == "EXT_USER_PRM_DATA_CONST" && p.paren_closed)
                number(p.paren, k, l.line);
            return;
        }
        if (k == "VENDOR_NAME" || k == "MODEL_NAME") {
            // Texts are compared as written, so a repeat is a warning only when its text differs.
            remember(k, l, p.value, p.value);
            return;
        }
        if (!is_number_key(k) || !p.has_value)
            return;
        // An unreadable Ident_Number is an error; any other unreadable key gives a warning.
        const Severity s = k == "IDENT_NUMBER" ? Severity::error : Severity::warning;
        auto v = number(p.value, k, l.line, s);
        // A readable value is compared in decimal, so "0x0A" and "10" count as the same; values_
        // keeps the last readable value of each key.
        remember(k, l, p.value, v ? num(*v) : p.value);
        if (v)
            values_[k] = *v;
    }

    // First sight of a device key; a later one with another value is a warning.
    void remember(const std::string& key, const Logical& l, const std::string& shown,
                  const std::string& compared) {
        // try_emplace keeps the first line and compared text. shown_ keeps the first text as
        // written, and the message names the new text, the first line and that first text.
        auto [it, fresh] = seen_.try_emplace(key, KeySeen{l.line, compared});
        if (fresh) {
            shown_[key] = shown;
            return;
        }
        if (it->second.value != compared)
            add(Severity::warning, "gsd.repeated-key", l.line,
                texts_.with_args(3124, {key_name(key), shown, num(it->second.line), shown_[key]}),
                3124);
    }

    // The name is the text between the first two quotes, or everything after an unpaired quote;
    // bytes are read only after a closing quote. Example: Module = "2 Byte In" 0x11 gives the name
    // 2 Byte In and config {0x11}. A line without quotes opens a module with no name and no bytes.
    void open_module(const Logical& l) {
        ModuleInfo m;
        m.line = l.line;
        sv text = l.text;
        auto q1 = text.find('"');
        if (q1 != npos) {
            auto q2 = text.find('"', q1 + 1);
            m.name =
                std::string(q2 == npos ? text.substr(q1 + 1) : text.substr(q1 + 1, q2 - q1 - 1));
            if (q2 != npos)
                m.config = bytes(trim(text.substr(q2 + 1)), "MODULE", l.line);
        }
        module_ = std::move(m);
        block_ = Block::module;
    }

    void in_module(const Logical& l, const Parts& p) {
        const std::string& k = p.key;
        if (k == "ENDMODULE") {
            // module_ is set here, because block_ becomes module only through open_module.
            modules_.push_back(std::move(*module_));
            module_.reset();
            block_ = Block::top;
        } else if (k == "MODULE" && p.has_value) {
            // A new Module before EndModule reports the open one and replaces it; the replaced
            // module never reaches modules_, so its configuration and references are not checked.
            add(Severity::error, "gsd.module-not-closed", module_->line,
                texts_.with_args(3125, {quote(module_->name), num(l.line)}), 3125);
            open_module(l); // the reader goes on looking for an EndModule
            block_ = Block::module;
        } else if (k == "EXT_MODULE_PRM_DATA_LEN" && p.has_value) {
            // An unreadable length becomes nullopt, which check_modules then takes as 0.
            module_->prm_len = number(p.value, k, l.line);
        } else if (k == "EXT_USER_PRM_DATA_REF") {
            module_->refs.push_back(reference(l, p));
        } else if (k == "EXT_USER_PRM_DATA_CONST") {
            bytes(p.value, k, l.line);
        }
    }

    void in_definition(const Logical& l, const Parts& p) {
        // definitions_ is not empty here, because block_ becomes definition only after a push.
        Definition& d = definitions_.back();
        const std::string& k = p.key;
        static const std::map<std::string, std::int32_t, std::less<>> kTypes = {
            {"BIT", gsd::kTypeBit},           {"BITAREA", gsd::kTypeBitArea},
            {"SIGNED8", gsd::kTypeSigned8},   {"UNSIGNED8", gsd::kTypeUnsigned8},
            {"SIGNED16", gsd::kTypeSigned16}, {"UNSIGNED16", gsd::kTypeUnsigned16},
            {"SIGNED32", gsd::kTypeSigned32}, {"UNSIGNED32", gsd::kTypeUnsigned32},
        };
        if (k == "ENDEXTUSERPRMDATA") {
            block_ = Block::top;
        } else if (k == "PRM_TEXT_REF" && p.has_value) {
            d.text_ref_line = l.line;
            d.text_ref = static_cast<std::int32_t>(number(p.value, k, l.line).value_or(0));
        } else if (auto it = kTypes.find(k); it != kTypes.end()) {
            d.type_line = l.line;
            d.type = it->second;
            // For Bit the stop bit is the start bit, and for BitArea without a dash as well; an
            // unreadable start reads as 0 and an unreadable stop as -1, which check_definitions
            // then reports. Example: BitArea(2-5) gives 2 and 5.
            if (d.type == gsd::kTypeBit || d.type == gsd::kTypeBitArea) {
                sv bits = p.paren;
                auto dash = bits.find('-');
                d.start_bit = static_cast<int>(parse_int(trim(bits.substr(0, dash))).value_or(0));
                d.stop_bit =
                    d.type == gsd::kTypeBit || dash == npos
                        ? d.start_bit
                        : static_cast<int>(parse_int(trim(bits.substr(dash + 1))).value_or(-1));
            }
            // The default and the value set follow the type's brackets, in p.after.
            value_set(l, p.after, d);
        }
    }

    // "default min-max" or "default v1,v2,...".
    void value_set(const Logical& l, sv tail, Definition& d) {
        tail = trim(tail);
        // The default is the first word up to a blank: "3 0-7" gives default 3 and set "0-7".
        std::size_t blank = 0;
        while (blank < tail.size() && tail[blank] != ' ' && tail[blank] != '\t')
            ++blank;
        if (blank > 0)
            d.default_value = number(std::string(tail.substr(0, blank)), "EXTUSERPRMDATA", l.line);
        sv set = trim(tail.substr(blank));
        d.set_text = std::string(set);
        if (set.empty())
            return;
        // A dash after a digit separates the range; a leading one is a sign.
        std::size_t dash = npos;
        // The scan starts at index 1; a dash after another dash, a comma or a blank belongs to a
        // negative number. Example: "-5--1" finds the dash at index 2 and reads -5 to -1.
        for (std::size_t i = 1; i < set.size(); ++i)
            if (set[i] == '-' && set[i - 1] != '-' && set[i - 1] != ',' && set[i - 1] != ' ') {
                dash = i;
                break;
            }
        // Only a set without commas can be a range.
        if (set.find(',') == npos && dash != npos) {
            auto lo = parse_int64(trim(set.substr(0, dash)));
            auto hi = parse_int64(trim(set.substr(dash + 1)));
            // When a bound cannot be read, the whole set is reported as not a number and neither a
            // range nor a list is kept.
            if (!lo || !hi) {
                number(std::string(set), "EXTUSERPRMDATA", l.line);
                return;
            }
            d.has_range = true;
            d.min = *lo;
            d.max = *hi;
            // The reader splits at the first dash, so a negative bound reads otherwise.
            auto first = set.find('-');
            auto r_lo = parse_int64(trim(set.substr(0, first))).value_or(0);
            auto r_hi = parse_int64(trim(set.substr(first + 1))).value_or(0);
            if (r_lo != d.min || r_hi != d.max)
                add(Severity::warning, "gsd.range", l.line,
                    texts_.with_args(3123, {std::string(set), num(d.number), num(r_lo), num(r_hi)}),
                    3123);
            return;
        }
        // Every readable item is allowed, even outside 0..255; each item that is unreadable or not
        // a byte gives a warning.
        for (const std::string& item : list_items(set)) {
            auto v = parse_int64(item);
            if (v)
                d.allowed.push_back(*v);
            if (!v || *v < 0 || *v > 255)
                add(Severity::warning, "gsd.not-a-byte", l.line,
                    texts_.with_args(3122, {quote(item), "ExtUserPrmData"}), 3122);
        }
    }

    // The first definition of a number, as the reader takes it.
    const Definition* definition(std::int32_t number) {
        // The index is built on the first call, which comes only from finish, after definitions_
        // has stopped growing, so the pointers stay valid. try_emplace keeps the first definition
        // of a repeated number.
        if (index_.empty())
            for (const Definition& d : definitions_)
                index_.try_emplace(d.number, &d);
        auto it = index_.find(number);
        return it == index_.end() ? nullptr : it->second;
    }

    std::optional<std::int64_t> value(sv key) const {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    }

    // The references of the device (length_key names its declared length) or of a module.
    // `length` cuts the bytes sent (an error past it); `declared` is a length the file states
    // that the program does not use (a warning past it).
    void check_refs(const std::vector<Ref>& refs, std::optional<std::int64_t> length,
                    const std::string& length_key,
                    std::optional<std::int64_t> declared = std::nullopt) {
        // Checks run in order: an unknown block is an error and skips the rest. Otherwise the
        // field's end, byte plus gsd::Field_Size of its type, must lie within gsd::kPrmArraySize,
        // then within length, then within declared, and only the first limit exceeded is reported.
        // Example: byte 10, a field of size 2 and length 11 give end 12 > 11, an error.
        for (const Ref& r : refs) {
            const Definition* d = definition(r.block);
            if (d == nullptr) {
                add(Severity::error, "gsd.undefined-block", r.line,
                    texts_.with_args(3106, {"Ext_User_Prm_Data_Ref", num(r.block)}), 3106);
                continue;
            }
            const int size = gsd::Field_Size(d->type);
            const std::int64_t end = r.byte + size;
            if (r.byte < 0 || end > gsd::kPrmArraySize)
                add(Severity::error, "gsd.past-244", r.line,
                    texts_.with_args(3109, {num(r.byte), num(r.block), num(size)}), 3109);
            else if (length && end > *length)
                add(Severity::error, "gsd.past-length", r.line,
                    texts_.with_args(
                        3108, {num(r.byte), num(r.block), num(size), num(*length), length_key}),
                    3108);
            else if (declared && end > *declared)
                add(Severity::warning, "gsd.past-declared-length", r.line,
                    texts_.with_args(3127, {num(r.byte), num(r.block), num(size), num(*declared)}),
                    3127);
        }
    }

    void check_definitions() {
        for (const Definition& d : definitions_) {
            // A text reference of 0 is taken as none and is not checked.
            if (d.text_ref != 0 && !text_numbers_.count(d.text_ref))
                add(Severity::warning, "gsd.undefined-text", d.text_ref_line,
                    texts_.with_args(3107, {num(d.text_ref)}), 3107);
            if (d.type == gsd::kTypeBit || d.type == gsd::kTypeBitArea) {
                // A bit field must lie in one byte: start in 0..7 and stop from start up to 7.
                const bool fits = d.start_bit >= 0 && d.start_bit <= 7 &&
                                  d.stop_bit >= d.start_bit && d.stop_bit <= 7;
                if (!fits) {
                    std::string bits = d.type == gsd::kTypeBit
                                           ? num(d.start_bit)
                                           : num(d.start_bit) + "-" + num(d.stop_bit);
                    add(Severity::error, "gsd.bits", d.type_line,
                        texts_.with_args(3112, {bits, num(d.number)}), 3112);
                }
            }
            if (!d.default_value)
                continue;
            const std::int64_t v = *d.default_value;
            // The bounds are compared in either order, so a range written high-low still holds its
            // default.
            if (d.has_range && (v < std::min(d.min, d.max) || v > std::max(d.min, d.max)))
                add(Severity::warning, "gsd.default-range", d.type_line,
                    texts_.with_args(3110, {num(v), num(d.number), num(d.min), num(d.max)}), 3110);
            else if (!d.has_range && !d.allowed.empty() &&
                     std::find(d.allowed.begin(), d.allowed.end(), v) == d.allowed.end())
                add(Severity::warning, "gsd.default-values", d.type_line,
                    texts_.with_args(3111, {num(v), num(d.number), d.set_text}), 3111);
        }
    }

    void check_modules() {
        const auto max_module = value("MAX_MODULE");
        // Max_Module 0 together with any module is an error, placed at the first line where
        // Max_Module was seen.
        if (max_module && *max_module == 0 && !modules_.empty())
            add(Severity::error, "gsd.max-module", seen_["MAX_MODULE"].line,
                texts_.with_args(3115, {num(static_cast<std::int64_t>(modules_.size()))}), 3115);
        const auto max_in = value("MAX_INPUT_LEN");
        const auto max_out = value("MAX_OUTPUT_LEN");
        const auto max_data = value("MAX_DATA_LEN");
        for (const ModuleInfo& m : modules_) {
            const std::string name = quote(m.name);
            const int count = static_cast<int>(m.config.size());
            if (count == 0) {
                add(Severity::warning, "gsd.no-config", m.line, texts_.with_args(3113, {name}),
                    3113);
            } else {
                // Walks the identifier bytes, each of which announces how many bytes follow it.
                // High nibble 0: the low nibble gives the count. Bits 4 and 5 clear: one or two
                // extra bytes (two when the top bits are 3) plus the low nibble. Otherwise the
                // byte stands alone. Example: {0x42, 0x10} needs 4 bytes, so the error names 42 at
                // position 1 with 2 bytes missing.
                int i = 0;
                int last = 0;
                while (i < count) {
                    last = i;
                    const unsigned x = m.config[static_cast<std::size_t>(i)];
                    if ((x & 0xF0) == 0)
                        i += 1 + static_cast<int>(x & 0x0F);
                    else if ((x & 0x30) == 0)
                        i += 1 + ((x >> 6) == 3 ? 2 : 1) + static_cast<int>(x & 0x0F);
                    else
                        i += 1;
                }
                if (i > count)
                    add(Severity::error, "gsd.config-length", m.line,
                        texts_.with_args(3114,
                                         {name, hex_byte(m.config[static_cast<std::size_t>(last)]),
                                          num(last + 1), num(i - count)}),
                        3114);
            }
            // The input, output and total lengths are each compared with their Max_ key, but only
            // when that key was read as a number.
            const auto io = gsd::Count_Io_Bytes(m.config.data(), count, count);
            if (max_in && io.in > *max_in)
                add(Severity::error, "gsd.module-too-big", m.line,
                    texts_.with_args(3116, {name, num(io.in), num(*max_in)}), 3116);
            if (max_out && io.out > *max_out)
                add(Severity::error, "gsd.module-too-big", m.line,
                    texts_.with_args(3117, {name, num(io.out), num(*max_out)}), 3117);
            if (max_data && io.in + io.out > *max_data)
                add(Severity::error, "gsd.module-too-big", m.line,
                    texts_.with_args(3118, {name, num(io.in + io.out), num(*max_data)}), 3118);
            // A module without Ext_Module_Prm_Data_Len is checked against length 0, so each of its
            // references to a field with a nonzero size is reported.
            check_refs(m.refs, m.prm_len.value_or(0), "Ext_Module_Prm_Data_Len");
        }
    }

    void finish() {
        // Mandatory keys: what the reader takes in their place.
        struct Mandatory {
            sv key;
            Severity severity;
            const char* taken;
        };
        const Mandatory mandatory[] = {
            {"GSD_REVISION", Severity::warning, "0"},   {"VENDOR_NAME", Severity::warning, "\"\""},
            {"MODEL_NAME", Severity::warning, "\"\""},  {"IDENT_NUMBER", Severity::error, "0x0000"},
            {"PROTOCOL_IDENT", Severity::warning, "0"}, {"STATION_TYPE", Severity::warning, "0"},
        };
        for (const Mandatory& m : mandatory)
            if (!seen_.count(std::string(m.key)))
                add(m.severity, "gsd.missing-key", 0,
                    texts_.with_args(3104, {key_name(m.key), m.taken}), 3104);
        // value(k) == 1 compares an optional, so a rate key counts only when it was read as
        // exactly 1.
        const bool rate = std::any_of(std::begin(kRateKeys), std::end(kRateKeys),
                                      [&](sv k) { return value(k) == 1; });
        if (!rate)
            add(Severity::error, "gsd.no-bit-rate", 0, texts_[3105], 3105);

        // The reader cuts the device's parameter bytes at Max_User_Prm_Data_Len; it does not use
        // User_Prm_Data_Len.
        std::optional<std::int64_t> max_len = value("MAX_USER_PRM_DATA_LEN");
        // A stated 0 sets no limit; User_Prm_Data_Len only raises warnings.
        if (max_len && *max_len == 0)
            max_len.reset();
        check_refs(device_refs_, max_len, "Max_User_Prm_Data_Len", value("USER_PRM_DATA_LEN"));
        check_definitions();
        check_modules();
    }

    std::string file_;
    const text::TextTable& texts_;
    std::vector<Logical> lines_;
    Findings findings_;
    Block block_ = Block::top;
    std::optional<ModuleInfo> module_;
    std::vector<ModuleInfo> modules_;
    std::vector<Definition> definitions_;
    std::unordered_map<std::int32_t, const Definition*> index_; // made after the last line
    std::set<std::int32_t> text_numbers_;
    std::vector<Ref> device_refs_;
    // The first line and compared text of each device key seen; finish also tests it for missing
    // mandatory keys.
    std::map<std::string, KeySeen> seen_;
    std::map<std::string, std::string> shown_;
    // The last readable value of each number key.
    std::map<std::string, std::int64_t> values_;
};

Finding not_gsd(const std::string& file, int line, int number, std::string message) {
    Finding f = Finding::error(file, "gsd.not-gsd", std::move(message), line);
    f.text_number = number;
    return f;
}

// The line of byte `at` of the raw bytes (LF, CR LF and a lone CR end a line).
int line_at(sv bytes, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < bytes.size(); ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

} // namespace

Findings check_gsd_content(std::string_view bytes, const std::string& file,
                           const text::TextTable& texts) {
    // Bytes beyond gsd::kMaxGsdFileSize are ignored rather than refused.
    if (bytes.size() > gsd::kMaxGsdFileSize)
        bytes = bytes.substr(0, gsd::kMaxGsdFileSize);
    Findings out;
    // A blank file is not a GSD; trim also treats control characters as blanks.
    if (trim(bytes).empty())
        return {not_gsd(file, 0, 3100, texts[3100])};
    const DecodedText decoded = decode_text_file(bytes);
    // A NUL after decoding ends the check with a single finding that names its line.
    if (auto zero = decoded.utf8.find('\0'); zero != std::string::npos) {
        const int line = line_at(decoded.utf8, zero);
        return {not_gsd(file, line, 3101, texts.with_args(3101, {num(line)}))};
    }
    gsd::TextLines lines;
    lines.assign(decoded.utf8);
    bool dp = false;
    // Any line whose first twelve characters read #PROFIBUS_DP in any case marks the file, not
    // only the first line.
    for (std::size_t i = 0; i < lines.size() && !dp; ++i)
        dp = upper(lines.trimmed(i).substr(0, 12)) == "#PROFIBUS_DP";
    if (!dp)
        return {not_gsd(file, 0, 3102, texts[3102])};

    // Only a file with a UTF-8 byte-order mark is checked byte by byte, from offset 3; the first
    // invalid sequence gives one warning, with its line counted in the raw bytes.
    if (decoded.encoding == TextEncoding::Utf8Bom) {
        for (std::size_t i = 3; i < bytes.size();) {
            char32_t cp = 0;
            std::size_t length = 1;
            if (!decode_utf8(bytes, i, cp, length)) {
                Finding f = Finding::warning(file, "gsd.utf8", texts[3103], line_at(bytes, i));
                f.text_number = 3103;
                out.push_back(std::move(f));
                break;
            }
            i += length;
        }
    }
    // The content findings follow the encoding warning; the sort in run orders only them.
    Findings rest = GsdChecker(file, lines, texts).run();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Findings check_gsd_file(const fs::path& path, const text::TextTable& texts) {
    const std::string name = path_utf8(path);
    auto bytes = read_file(path, gsd::kMaxGsdFileSize);
    if (!bytes)
        return {Finding::error(name, "gsd.unreadable", "GSD file " + finding_text(bytes.error()))};
    return check_gsd_content(*bytes, name, texts);
}

// The first error in list order, or nullptr; the pointer points into findings and stays valid only
// while that list is unchanged.
const Finding* first_error(const Findings& findings) {
    for (const Finding& f : findings)
        if (f.severity == Severity::error)
            return &f;
    return nullptr;
}

} // namespace cartavo::check
