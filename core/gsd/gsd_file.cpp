#include "core/gsd/gsd_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/text/text_table.h"

namespace cartavo::gsd {
namespace {

using sv = std::string_view;
constexpr auto npos = sv::npos;

// 0x80 in every byte of w equal to the byte of `pattern` (all eight bytes alike), 0 elsewhere;
// exact, as no carry crosses a byte: ((x & 0x7F..) + 0x7F..) | x has the high bit of every
// byte of x that is not zero.
inline std::uint64_t equal_bytes(std::uint64_t w, std::uint64_t pattern) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = w ^ pattern;
    return ~(((x & kLows) + kLows) | x | kLows);
}

// The first byte of [p, end) equal to a or b, or end. Lines are short, so a call of memchr per
// line costs more than the search: sixteen bytes are compared at a time (eight where SSE2 is
// missing), and the last, partial block is read as the block ending at `end`, overlapping bytes
// already seen (which hold neither a nor b), so no byte outside [p, end) is read.
[[gnu::always_inline]] inline const char* find_either(const char* p, const char* end, char a,
                                                      char b) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i va = _mm_set1_epi8(a);
        const __m128i vb = _mm_set1_epi8(b);
        auto hits = [&](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        };
        for (; end - p >= 16; p += 16)
            if (const unsigned hit = hits(p); hit != 0)
                return p + std::countr_zero(hit);
        if (p == end)
            return end;
        const char* const last = end - 16;
        const unsigned hit = hits(last) >> (p - last);
        return hit != 0 ? p + std::countr_zero(hit) : end;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= 8) {
            const std::uint64_t pa = 0x0101010101010101ull * static_cast<unsigned char>(a);
            const std::uint64_t pb = 0x0101010101010101ull * static_cast<unsigned char>(b);
            auto hits = [&](const char* at) {
                std::uint64_t w = 0;
                std::memcpy(&w, at, sizeof w);
                return equal_bytes(w, pa) | equal_bytes(w, pb);
            };
            for (; end - p >= 8; p += 8)
                if (const std::uint64_t hit = hits(p); hit != 0)
                    return p + (std::countr_zero(hit) >> 3);
            if (p == end)
                return end;
            const char* const last = end - 8;
            const std::uint64_t hit = hits(last) >> (8 * (p - last));
            return hit != 0 ? p + (std::countr_zero(hit) >> 3) : end;
        }
    }
    while (p != end && *p != a && *p != b)
        ++p;
    return p;
}

constexpr std::uint64_t kAllLf = 0x0A0A0A0A0A0A0A0Aull;
constexpr std::uint64_t kAllCr = 0x0D0D0D0D0D0D0D0Dull;

// Position of the first c in text at or after `from`, or npos.
[[gnu::always_inline]] inline std::size_t find_char(sv text, char c, std::size_t from = 0) {
    if (from >= text.size())
        return npos;
    const char* end = text.data() + text.size();
    const char* p = find_either(text.data() + from, end, c, c);
    return p == end ? npos : static_cast<std::size_t>(p - text.data());
}

// Text without the characters up to U+0020 (blanks and control characters) at both ends: the
// trim of core/base/numbers.h, here where every line and every item passes through it.
[[gnu::always_inline]] inline sv trim_view(sv text) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b != e && static_cast<unsigned char>(*b) <= 0x20)
        ++b;
    while (e != b && static_cast<unsigned char>(e[-1]) <= 0x20)
        --e;
    return sv(b, static_cast<std::size_t>(e - b));
}

[[gnu::always_inline]] inline int hex_digit(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u - unsigned{'0'} < 10u)
        return static_cast<int>(u - unsigned{'0'});
    const unsigned letter = (u | 0x20u) - unsigned{'a'};
    return letter < 6u ? static_cast<int>(letter + 10u) : -1;
}

// The number syntax of parse_int / parse_int64 (core/base/numbers.h). The forms GSD files use
// almost always, plain decimal digits or "0x" and hexadecimal digits short enough not to
// overflow, are read here at once; every other text goes to the shared reader.
template <class Int, int kDecimalDigits, int kHexDigits, class Fallback>
[[gnu::always_inline]] inline std::optional<Int> read_number(sv t, Fallback fallback) {
    using Unsigned = std::make_unsigned_t<Int>;
    const std::size_t n = t.size();
    if (n >= 1 && n <= kDecimalDigits) {
        Unsigned v = 0;
        std::size_t i = 0;
        for (; i < n; ++i) {
            const unsigned d = static_cast<unsigned char>(t[i]) - unsigned{'0'};
            if (d > 9)
                break;
            v = static_cast<Unsigned>(v * 10u + d);
        }
        if (i == n)
            return static_cast<Int>(v);
    }
    if (n >= 3 && n <= 2 + kHexDigits && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        Unsigned v = 0;
        std::size_t i = 2;
        for (; i < n; ++i) {
            const int d = hex_digit(t[i]);
            if (d < 0)
                break;
            v = static_cast<Unsigned>((v << 4) | static_cast<unsigned>(d));
        }
        if (i == n)
            return static_cast<Int>(v);
    }
    return fallback(t);
}

[[gnu::always_inline]] inline std::optional<std::int32_t> read_int(sv t) {
    return read_number<std::int32_t, 9, 8>(t, [](sv x) { return parse_int(x); });
}

[[gnu::always_inline]] inline std::optional<std::int64_t> read_int64(sv t) {
    return read_number<std::int64_t, 18, 16>(t, [](sv x) { return parse_int64(x); });
}

// A key as lines are matched against it: the line begins with the key, letters in either case.
// Keys are written in upper case and have at most 24 characters. Besides its text, a key keeps
// its bytes with letters in lower case, the bit that folds a letter's case (0x20) for each letter
// and 0xFF for each byte of the key, eight bytes to a word in the order a little-endian load puts
// them, so that a line is compared eight bytes at a time: (bytes | fold) ^ folded, masked by care.
struct Key {
    static constexpr std::size_t kWords = 3;
    char text[8 * kWords]{};
    std::size_t size = 0;
    std::uint64_t folded[kWords]{};
    std::uint64_t fold[kWords]{};
    std::uint64_t care[kWords]{};

    consteval Key(const char* key) {
        for (; key[size] != 0; ++size) {
            const char k = key[size];
            const bool letter = k >= 'A' && k <= 'Z';
            const auto byte =
                static_cast<std::uint64_t>(static_cast<unsigned char>(k)) | (letter ? 0x20u : 0u);
            const auto shift = 8 * (size % 8);
            text[size] = k;
            folded[size / 8] |= byte << shift;
            fold[size / 8] |= std::uint64_t{letter ? 0x20u : 0u} << shift;
            care[size / 8] |= std::uint64_t{0xFF} << shift;
        }
    }
};

// Case-insensitive "line begins with key".
[[gnu::always_inline]] inline bool starts_with_key(sv line, const Key& key) {
    if (line.size() < key.size)
        return false;
    const std::size_t words = (key.size + 7) / 8;
    if (std::endian::native == std::endian::little && line.size() >= 8 * words) {
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t v = 0;
            std::memcpy(&v, line.data() + 8 * w, sizeof v);
            if ((((v | key.fold[w]) ^ key.folded[w]) & key.care[w]) != 0)
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < key.size; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != key.text[i])
            return false;
    }
    return true;
}

[[gnu::always_inline]] inline sv cut_comment(sv text) {
    auto p = find_char(text, ';');
    return p == npos ? text : trim_view(text.substr(0, p));
}

// The value of a "Key = value" line: after the first "=", trimmed, cut at ";", trimmed.
// A line without "=" has an empty value.
[[gnu::always_inline]] inline sv value_of(sv line) {
    auto eq = find_char(line, '=');
    if (eq == npos)
        return {};
    return cut_comment(trim_view(line.substr(eq + 1)));
}

// An integer item: trimmed, read with the number syntax; 0 when it is not a number.
[[gnu::always_inline]] inline std::int32_t int_or_zero(sv text) {
    auto v = read_int(trim_view(text));
    return v ? *v : 0;
}

[[gnu::always_inline]] inline std::int64_t int64_or_zero(sv text) {
    auto v = read_int64(trim_view(text));
    return v ? *v : 0;
}

// Text between the first "(" and the following ")". `after` receives the position just past
// the ")" (or npos when the pair is missing).
[[gnu::always_inline]] inline sv paren_text(sv line, std::size_t* after) {
    auto open = find_char(line, '(');
    if (open == npos) {
        *after = npos;
        return {};
    }
    auto close = find_char(line, ')', open + 1);
    if (close == npos) {
        *after = npos;
        return line.substr(open + 1);
    }
    *after = close + 1;
    return line.substr(open + 1, close - open - 1);
}

std::int32_t clamp_len(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, kPrmArraySize));
}

// Definitions by reference number (the first one wins, as in Get_ExtUserPrmData), so that the
// default steps stay linear in the number of references. References are usually small numbers
// counted from 1: those below a bound near the number of definitions are looked up in a table,
// any others in a sorted list.
class DefIndex {
public:
    explicit DefIndex(const std::vector<TExtUserPrmData>& list) : list_(list) {
        std::int64_t top = 0;
        for (const auto& d : list)
            top = std::max<std::int64_t>(top, std::int64_t{d.Reference_Number} + 1);
        table_.assign(static_cast<std::size_t>(std::min<std::int64_t>(
                          top, 4 * static_cast<std::int64_t>(list.size()) + 256)),
                      0);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::int32_t ref = list[i].Reference_Number;
            if (ref >= 0 && static_cast<std::size_t>(ref) < table_.size()) {
                auto& slot = table_[static_cast<std::size_t>(ref)];
                if (slot == 0)
                    slot = static_cast<std::uint32_t>(i + 1);
            } else {
                others_.emplace_back(ref, static_cast<std::uint32_t>(i));
            }
        }
        // Pairs of equal reference stay in file order, so the first of each run is the first
        // definition.
        std::sort(others_.begin(), others_.end());
        others_.erase(std::unique(others_.begin(), others_.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      others_.end());
    }

    const TExtUserPrmData* find(std::int32_t ref) const {
        if (ref >= 0 && static_cast<std::size_t>(ref) < table_.size()) {
            const std::uint32_t slot = table_[static_cast<std::size_t>(ref)];
            return slot == 0 ? nullptr : &list_[slot - 1];
        }
        auto it =
            std::lower_bound(others_.begin(), others_.end(), ref,
                             [](const auto& entry, std::int32_t r) { return entry.first < r; });
        return it == others_.end() || it->first != ref ? nullptr : &list_[it->second];
    }

private:
    const std::vector<TExtUserPrmData>& list_;
    std::vector<std::uint32_t> table_; // position + 1 of the first definition, 0: none
    std::vector<std::pair<std::int32_t, std::uint32_t>> others_; // (reference, position)
};

// Upper-case first character of a line (0 for an empty line): every pass looks at it first and
// skips lines that no key of the pass can match.
inline char initial(sv line) {
    if (line.empty())
        return 0;
    char c = line[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Bit positions are stored in 8 bits; a position that does not fit becomes 255, which no field
// accepts (the field then has no bits).
std::uint8_t bit_position(sv text) {
    auto v = int_or_zero(text);
    return v < 0 || v > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(v);
}

bool field_in_array(std::int32_t start, int size) {
    return start >= 0 && static_cast<std::int64_t>(start) + size <= kPrmArraySize;
}

// Writes the bytes of a multi-byte or 8-bit field, big-endian.
void write_plain(PrmArray& a, std::int32_t s, std::int32_t type, std::uint32_t v) {
    int size = Field_Size(type);
    if (!field_in_array(s, size))
        return;
    auto at = static_cast<std::size_t>(s);
    for (int k = 0; k < size; ++k)
        a[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * (size - 1 - k)));
}

// The masked default write: the field's bits take the default, every other bit keeps its value.
void masked_default_write(PrmArray& a, const TExt_User_Prm_Data_Ref& ref,
                          const TExtUserPrmData& def) {
    switch (def.Data_Type_Value) {
    case kTypeBit:
    case kTypeBitArea: {
        if (!Has_Field(def) || !field_in_array(ref.Byte_Start, 1))
            return;
        auto b = def.StartBit;
        auto mask = static_cast<std::uint8_t>((Bit_Width_Mask(def) << b) & 0xFF);
        auto d = static_cast<std::uint8_t>(((def.Default_Value & 0xFF) << b) & 0xFF);
        auto& byte = a[static_cast<std::size_t>(ref.Byte_Start)];
        byte = static_cast<std::uint8_t>((mask & d) | (byte & ~mask));
        return;
    }
    case kTypeSigned8:
    case kTypeUnsigned8:
    case kTypeSigned16:
    case kTypeUnsigned16:
    case kTypeSigned32:
    case kTypeUnsigned32:
        write_plain(a, ref.Byte_Start, def.Data_Type_Value,
                    static_cast<std::uint32_t>(def.Default_Value));
        return;
    default:
        return;
    }
}

bool high_byte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// The first byte of [p, end) above 0x7F, or end; sixteen or eight bytes at a time.
const char* find_high(const char* p, const char* end) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(v)); high != 0)
            return p + std::countr_zero(high);
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, sizeof w);
            if (const std::uint64_t high = w & 0x8080808080808080ull; high != 0)
                return p + (std::countr_zero(high) >> 3);
            p += 8;
        }
    }
    while (p != end && !high_byte(*p))
        ++p;
    return p;
}

// `text` with each run of bytes above 0x7F replaced by convert(run); the ASCII between the runs
// is copied as it is. Both encodings read here decode such a run on its own exactly as within
// the whole text: every byte of a UTF-8 sequence is above 0x7F, and Windows-1252 maps bytes one
// by one.
template <class Convert> std::string convert_high_runs(sv text, Convert convert) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const char* from = text.data();
    const char* const end = from + text.size();
    while (from != end) {
        const char* run = find_high(from, end);
        out.append(from, run);
        const char* ascii = std::find_if_not(run, end, high_byte);
        if (run != ascii)
            out += convert(sv(run, static_cast<std::size_t>(ascii - run)));
        from = ascii;
    }
    return out;
}

// The file's bytes as UTF-8. Plain ASCII (the usual case) is its own UTF-8; a byte-order mark
// selects UTF-8 or UTF-16; anything else is Windows-1252. Only the runs of bytes above 0x7F of a
// UTF-8 or Windows-1252 file go through the decoder.
std::string gsd_text_to_utf8(std::string bytes) {
    if (find_high(bytes.data(), bytes.data() + bytes.size()) == bytes.data() + bytes.size())
        return bytes;
    static constexpr sv kUtf8Bom = "\xEF\xBB\xBF";
    const sv all(bytes);
    if (all.starts_with(kUtf8Bom))
        return convert_high_runs(all.substr(kUtf8Bom.size()), [](sv run) {
            return decode_text_file(std::string(kUtf8Bom) + std::string(run)).utf8;
        });
    if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF"))
        return decode_text_file(all).utf8;
    return convert_high_runs(all, [](sv run) { return windows1252_to_utf8(run); });
}

// Decode_Bytes scratch of one pass, with how far its calls wrote (each writes a prefix).
struct Scratch {
    ConfigArray bytes{};
    int written = 0;
    int decode(sv text) {
        int count = TGSD_File::Decode_Bytes(text, bytes);
        written = std::max(written, count);
        return count;
    }
};

// "Ext_User_Prm_Data_Const(n) = b0, b1, ..." into a parameter array. Returns n + count (the
// end of the written range as the file states it, before clipping).
std::int64_t store_const_bytes(sv line, PrmArray& array, Scratch& scratch) {
    std::size_t after = 0;
    sv offset_text = paren_text(line, &after);
    std::int64_t n = int_or_zero(offset_text);
    std::size_t from = after != npos ? after : 0;
    auto eq = find_char(line, '=', from);
    sv value = eq == npos ? sv{} : cut_comment(trim_view(line.substr(eq + 1)));
    int count = scratch.decode(value);
    for (int i = 0; i < count; ++i) {
        std::int64_t off = n + i;
        if (off >= 0 && off < kPrmArraySize)
            array[static_cast<std::size_t>(off)] = scratch.bytes[static_cast<std::size_t>(i)];
    }
    return n + count;
}

TExt_User_Prm_Data_Ref parse_reference(sv line) {
    std::size_t after = 0;
    TExt_User_Prm_Data_Ref ref;
    ref.Byte_Start = int_or_zero(paren_text(line, &after));
    std::size_t from = after != npos ? after : 0;
    auto eq = find_char(line, '=', from);
    ref.Ref_Prm_Data = eq == npos ? 0 : int_or_zero(cut_comment(trim_view(line.substr(eq + 1))));
    return ref;
}

// The four passes read the file's lines each in their own way: how a pass cleans a line decides
// where its logical lines (a line ending in "\" continues on the next) begin and end.
//   pass 1, device keys:  cut at a ";" after the first character, trimmed;
//   pass 2, modules:      cut at the first ";", trimmed (Get_String_GSD);
//   pass 3, PrmText:      tabs removed from the first line of a logical line, trimmed;
//   pass 4, definitions:  trimmed only.
// The passes share no state, so one walk over the lines feeds all four, each with its own
// logical lines, and each pass sees exactly the lines it would see walking the file alone.
class Decoder {
    // First letters of the keys inside an ExtUserPrmData block.
    static bool definition_initial(char c) {
        switch (c) {
        case 'B':
        case 'S':
        case 'U':
        case 'P':
        case 'C':
        case 'V':
        case 'E':
            return true;
        default:
            return false;
        }
    }

    // No key of any pass is shorter ("BIT").
    static constexpr std::size_t kShortestKey = 3;

public:
    explicit Decoder(TGSD_File& g) : g_(g) {}

    void run() {
        g_.File_GSD.for_each([this](const sv raw) {
            // Outside a continued line, a line too short for any key is read by no pass, unless
            // a "\" in it begins a continued line.
            if (joining_ == 0 && raw.size() < kShortestKey &&
                (raw.empty() || (raw.front() != '\\' && raw.back() != '\\')))
                return;
            line(raw);
        });
        // A file ending inside a continued line: the pass reads what was joined.
        for (int k = 0; k < 4; ++k)
            if (join_[static_cast<std::size_t>(k)].active)
                emit(k, joined_text(k), true);
        if (in_module_) // no EndModule: the open module is not part of the catalogue
            g_.Modules_List.pop_back();
        finish_scratch();
    }

private:
    // One line of the file, not empty unless it ends a continued line.
    void line(const sv raw) {
        const sv t = trim_view(raw);
        if (t.empty() && joining_ == 0)
            return;
        // One scan finds the first ";" and tells whether the line holds a tab.
        const char* const t_end = t.data() + t.size();
        const char* const stop = find_either(t.data(), t_end, ';', '\t');
        const bool tabs = stop != t_end && *stop == '\t';
        const auto semi = stop == t_end ? npos
                          : tabs ? find_char(t, ';', static_cast<std::size_t>(stop - t.data()))
                                 : static_cast<std::size_t>(stop - t.data());
        if (semi == npos && joining_ == 0 && t.back() != '\\') {
            // The usual line: no comment, no continuation; every pass reads it as it is.
            if (t.size() < kShortestKey)
                return;
            const char c0 = initial(t);
            device_line(t);
            if (c0 == 'M' || c0 == 'E')
                module_line(t);
            if (c0 == 'P' || c0 == 'T' || c0 == 'E')
                prm_text_line(t, false, tabs);
            if (c0 == 'E' || (in_definition_ && definition_initial(c0)))
                definition_line(t);
            return;
        }
        if (semi == npos && !tabs && shared_join(t))
            return;
        // Pass 1 keeps a ";" in the first column; pass 2 cuts there too.
        const sv cut1 = semi != npos && semi > 0 ? trim_view(t.substr(0, semi)) : t;
        const sv cut2 = semi != npos ? trim_view(t.substr(0, semi)) : t;
        feed(0, cut1, cut1);
        feed(1, cut2, cut2);
        feed(2, t, t);
        feed(3, t, t);
    }

    struct Join {
        bool active = false;
        std::string text;
    };

    // A line without ";" and tab reads the same for the four passes. When it begins a continued
    // line for all of them, or continues one they began together, the passes share one joined
    // text until a line reads differently for some pass. Returns false when the line is not
    // taken that way.
    bool shared_join(sv t) {
        if (shared_) {
            shared_text_.append(t);
            if (!shared_text_.empty() && shared_text_.back() == '\\') {
                shared_text_.pop_back();
                return true;
            }
            shared_ = false;
            joining_ = 0;
            for (int k = 0; k < 4; ++k) {
                join_[static_cast<std::size_t>(k)].active = false;
                emit(k, shared_text_, true);
            }
            return true;
        }
        if (joining_ != 0 || t.empty() || t.back() != '\\')
            return false;
        shared_text_.assign(t.data(), t.size() - 1);
        shared_ = true;
        joining_ = 4;
        for (auto& j : join_)
            j.active = true;
        return true;
    }

    // The text pass k joined so far.
    const std::string& joined_text(int k) const {
        return shared_ ? shared_text_ : join_[static_cast<std::size_t>(k)].text;
    }

    // One physical line for pass k: `first` is the line cleaned as the start of a logical line,
    // `more` as a continuation.
    void feed(int k, sv first, sv more) {
        if (shared_) { // the line reads differently for some pass: each takes its own copy
            shared_ = false;
            for (auto& j : join_)
                j.text = shared_text_;
        }
        Join& j = join_[static_cast<std::size_t>(k)];
        if (j.active) {
            j.text.append(more);
            if (!j.text.empty() && j.text.back() == '\\') {
                j.text.pop_back();
                return;
            }
            j.active = false;
            --joining_;
            emit(k, j.text, true);
            return;
        }
        if (first.empty() || first.back() != '\\') {
            emit(k, first, false);
            return;
        }
        // Pass 3 starts its logical line from the line without tabs.
        sv start = k == 2 ? untab(first) : first;
        j.text.assign(start.data(), start.size() - 1);
        j.active = true;
        ++joining_;
    }

    // A logical line for pass k; `joined` when it was made of several lines.
    void emit(int k, sv line, bool joined) {
        switch (k) {
        case 0:
            device_line(line);
            break;
        case 1:
            module_line(line);
            break;
        case 2:
            prm_text_line(line, joined);
            break;
        default:
            definition_line(line);
            break;
        }
    }

    // Pass 3's first lines: tabs removed, trimmed (the view stays valid until the next call).
    sv untab(sv t) {
        if (find_char(t, '\t') == npos)
            return t;
        untabbed_.clear();
        for (char c : t)
            if (c != '\t')
                untabbed_.push_back(c);
        return trim_view(untabbed_);
    }

    // The scratch as the four passes one after the other would have left it.
    void finish_scratch() {
        auto& out = g_.app_Decode_Bytes;
        out.fill(0);
        for (const Scratch* s : {&scratch1_, &scratch2_, &scratch4_})
            std::copy_n(s->bytes.begin(), s->written, out.begin());
    }

    // --- pass 1: device keys -----------------------------------------------------------------
    void device_line(sv line) {
        struct Flag {
            Key key;
            bool TGSD_File::*field;
        };
        static constexpr Flag kDigitFlags[] = {
            {"9.6_SUPP", &TGSD_File::supp__9600},   {"19.2_SUPP", &TGSD_File::supp_19200},
            {"31.25_SUPP", &TGSD_File::supp_31K25}, {"45.45_SUPP", &TGSD_File::supp_45K45},
            {"93.75_SUPP", &TGSD_File::supp_93K75}, {"187.5_SUPP", &TGSD_File::supp_187K5},
            {"500_SUPP", &TGSD_File::supp__500K},   {"1.5M_SUPP", &TGSD_File::supp___1M5},
            {"3M_SUPP", &TGSD_File::supp____3M},    {"6M_SUPP", &TGSD_File::supp____6M},
            {"12M_SUPP", &TGSD_File::supp___12M},
        };
        static constexpr Flag kFFlags[] = {
            {"FREEZE_MODE_SUPP", &TGSD_File::Freeze_Mode_supp},
            {"FAIL_SAFE", &TGSD_File::Fail_Safe},
        };
        static constexpr Flag kSFlags[] = {
            {"SYNC_MODE_SUPP", &TGSD_File::Sync_Mode_supp},
            {"SET_SLAVE_ADD_SUPP", &TGSD_File::Set_Slave_Add_supp},
        };
        static constexpr Flag kAFlags[] = {{"AUTO_BAUD_SUPP", &TGSD_File::Auto_Baud_supp}};
        // The first flag of the list whose key begins the line takes the value 1 or not.
        auto flags = [&](const auto& list) {
            for (const Flag& f : list) {
                if (starts_with_key(line, f.key)) {
                    auto v = read_int(value_of(line));
                    g_.*f.field = v && *v == 1;
                    return;
                }
            }
        };
        // Keys by their first letter, each letter's keys in the order they are tried.
        switch (initial(line)) {
        case 'V':
            if (starts_with_key(line, "VENDOR_NAME"))
                g_.Vendor_Name = value_of(line);
            return;
        case 'I':
            if (starts_with_key(line, "IDENT_NUMBER"))
                g_.Ident_Number = static_cast<std::uint16_t>(int_or_zero(value_of(line)));
            return;
        case 'M':
            if (starts_with_key(line, "MODEL_NAME"))
                g_.Model_Name = value_of(line);
            else if (starts_with_key(line, "MIN_SLAVE_INTERVALL"))
                g_.Min_Slave_Intervall = static_cast<std::uint16_t>(int_or_zero(value_of(line)));
            else if (starts_with_key(line, "MAX_MODULE"))
                g_.Max_Module = static_cast<std::uint8_t>(int_or_zero(value_of(line)));
            else if (starts_with_key(line, "MAX_INPUT_LEN"))
                g_.Max_Input_Len = int_or_zero(value_of(line));
            else if (starts_with_key(line, "MAX_OUTPUT_LEN"))
                g_.Max_Output_Len = int_or_zero(value_of(line));
            else if (starts_with_key(line, "MAX_USER_PRM_DATA_LEN"))
                g_.Max_User_Prm_Data_Len = static_cast<std::uint8_t>(int_or_zero(value_of(line)));
            else if (starts_with_key(line, "MAX_DATA_LEN"))
                g_.Max_Data_Len = int_or_zero(value_of(line));
            else if (starts_with_key(line, "MODULE"))
                inside_module_ = true;
            return;
        case 'E':
            // Inside a module only its end matters here.
            if (inside_module_) {
                if (starts_with_key(line, "ENDMODULE"))
                    inside_module_ = false;
            } else if (starts_with_key(line, "EXT_USER_PRM_DATA_CONST")) {
                auto end = store_const_bytes(line, g_.Arr_Ext_Prm_Data_Const, scratch1_);
                g_.Len_Ext_Prm_Data_Const =
                    clamp_len(std::max<std::int64_t>(g_.Len_Ext_Prm_Data_Const, end));
            } else if (starts_with_key(line, "EXT_USER_PRM_DATA_REF")) {
                g_.List_TExt_User_Prm_Data_Ref.push_back(parse_reference(line));
            }
            return;
        case 'U':
            if (starts_with_key(line, "USER_PRM_DATA") &&
                !starts_with_key(line, "USER_PRM_DATA_LEN") && !inside_module_) {
                int count = scratch1_.decode(value_of(line));
                int stored = std::min(count, kPrmArraySize);
                std::copy_n(scratch1_.bytes.begin(), stored, g_.Arr_Ext_Prm_Data_Const.begin());
                g_.Len_Ext_Prm_Data_Const = std::max(g_.Len_Ext_Prm_Data_Const, stored);
            }
            return;
        case 'F':
            flags(kFFlags);
            return;
        case 'S':
            flags(kSFlags);
            return;
        case 'A':
            flags(kAFlags);
            return;
        case '1':
        case '3':
        case '4':
        case '5':
        case '6':
        case '9':
            flags(kDigitFlags);
            return;
        default:
            return; // empty lines, comments and keys this pass does not read
        }
    }

    // --- pass 2: modules; catalogue modules are numbered by their order in the file ----------
    void module_line(sv line) {
        if (initial(line) != (in_module_ ? 'E' : 'M'))
            return;
        if (!in_module_) {
            if (!starts_with_key(line, "MODULE") || find_char(line, '=') == npos)
                return;
            // The module is built where it ends up; a file that ends before its EndModule
            // takes it out again.
            TModule& current = g_.Modules_List.emplace_back();
            module_refs_.clear();
            auto q1 = find_char(line, '"');
            if (q1 != npos) {
                auto q2 = find_char(line, '"', q1 + 1);
                if (q2 == npos) {
                    current.Mod_Name = line.substr(q1 + 1);
                } else {
                    current.Mod_Name = line.substr(q1 + 1, q2 - q1 - 1);
                    current.Len_Config = TGSD_File::Decode_Bytes(
                        TGSD_File::Get_String_GSD(line.substr(q2 + 1)), current.Config);
                }
            }
            current.Module_Reference = module_counter_;
            if (module_counter_ < std::numeric_limits<std::int32_t>::max())
                ++module_counter_;
            in_module_ = true;
            return;
        }
        TModule& current = g_.Modules_List.back();
        if (starts_with_key(line, "EXT_MODULE_PRM_DATA_LEN")) {
            current.Ext_Module_Prm_Data_Len = clamp_len(int_or_zero(value_of(line)));
        } else if (starts_with_key(line, "EXT_USER_PRM_DATA_CONST")) {
            store_const_bytes(line, current.Ext_User_Prm_Data_Const, scratch2_);
        } else if (starts_with_key(line, "EXT_USER_PRM_DATA_REF")) {
            module_refs_.push_back(parse_reference(line));
        } else if (starts_with_key(line, "ENDMODULE")) {
            current.List_TExt_User_Prm_Data_Ref.assign(module_refs_.begin(), module_refs_.end());
            in_module_ = false;
        }
    }

    // --- pass 3: PrmText blocks ----------------------------------------------------------------
    // `tabs`: false when the line is known to hold no tab.
    void prm_text_line(sv line, bool joined, bool tabs = true) {
        char c0 = initial(line);
        if (in_text_ ? (c0 != 'T' && c0 != 'E') : c0 != 'P')
            return;
        if (!joined && tabs) // a joined line was made from the first line without tabs
            line = untab(line);
        if (!in_text_) {
            if (starts_with_key(line, "PRMTEXT")) {
                text_ref_ = int_or_zero(value_of(line));
                text_values_.clear();
                in_text_ = true;
            }
        } else if (starts_with_key(line, "TEXT")) {
            TPrmText_Value& v = text_values_.emplace_back();
            std::size_t after = 0;
            v.Prm_Data_Value = int_or_zero(paren_text(line, &after));
            auto q1 = find_char(line, '"', after != npos ? after : 0);
            if (q1 != npos) {
                auto q2 = find_char(line, '"', q1 + 1);
                v.Prm_Data_Text =
                    trim_view(q2 == npos ? line.substr(q1 + 1) : line.substr(q1 + 1, q2 - q1 - 1));
            }
        } else if (starts_with_key(line, "ENDPRMTEXT")) {
            TPrmText& block = g_.PrmList_List.emplace_back();
            block.Reference_Number = text_ref_;
            block.ListPrmTextValue.assign(std::make_move_iterator(text_values_.begin()),
                                          std::make_move_iterator(text_values_.end()));
            in_text_ = false;
        }
    }

    // --- pass 4: ExtUserPrmData blocks ---------------------------------------------------------
    // The default and the value set of a data-type line; blanks and tabs separate them.
    void read_tail(sv tail) {
        TExtUserPrmData& current = definition_;
        tail = trim_view(tail);
        std::size_t blank = 0;
        while (blank < tail.size() && !is_blank(tail[blank]))
            ++blank;
        current.Default_Value = int64_or_zero(tail.substr(0, blank));
        sv set = blank < tail.size() ? cut_comment(trim_view(tail.substr(blank))) : sv{};
        auto dash = find_char(set, '-');
        if (dash == npos) {
            int count = scratch4_.decode(set);
            int stored = std::min(count, kMaxAllowedValues);
            current.Allowed_Values.fill(0);
            for (int i = 0; i < stored; ++i)
                current.Allowed_Values[static_cast<std::size_t>(i)] =
                    scratch4_.bytes[static_cast<std::size_t>(i)];
            current.Len_Allowed_Values = static_cast<std::uint8_t>(stored);
            current.Min_Value = -1;
            current.Max_Value = -1;
        } else {
            current.Min_Value = int64_or_zero(set.substr(0, dash));
            current.Max_Value = int64_or_zero(set.substr(dash + 1));
            current.Len_Allowed_Values = 0;
            current.Allowed_Values.fill(0);
        }
    }

    void definition_line(sv line) {
        char c0 = initial(line);
        if (!in_definition_ && c0 != 'E')
            return;
        if (in_definition_ && !definition_initial(c0))
            return;
        TExtUserPrmData& current = definition_;
        if (!in_definition_) {
            if (!starts_with_key(line, "EXTUSERPRMDATA"))
                return;
            current = TExtUserPrmData{};
            auto eq = find_char(line, '=');
            sv rest = eq == npos ? sv{} : line.substr(eq + 1);
            auto q1 = find_char(rest, '"');
            current.Reference_Number = int_or_zero(rest.substr(0, q1));
            if (q1 != npos) {
                auto q2 = find_char(rest, '"', q1 + 1);
                current.Ext_User_Prm_Data_Name =
                    trim_view(q2 == npos ? rest.substr(q1 + 1) : rest.substr(q1 + 1, q2 - q1 - 1));
            }
            in_definition_ = true;
            return;
        }
        struct TypeKey {
            Key key;
            DataType type;
        };
        static constexpr TypeKey kTypes[] = {
            {"SIGNED8", kTypeSigned8},   {"UNSIGNED8", kTypeUnsigned8},
            {"SIGNED16", kTypeSigned16}, {"UNSIGNED16", kTypeUnsigned16},
            {"SIGNED32", kTypeSigned32}, {"UNSIGNED32", kTypeUnsigned32},
        };
        // Keys by their first letter (one of those definition_initial accepts).
        switch (c0) {
        case 'B':
            if (starts_with_key(line, "BITAREA")) {
                current.Data_Type_Value = kTypeBitArea;
                std::size_t after = 0;
                sv bits = paren_text(line, &after);
                auto dash = find_char(bits, '-');
                current.StartBit = bit_position(bits.substr(0, dash));
                current.StopBit =
                    dash == npos ? bit_position({}) : bit_position(bits.substr(dash + 1));
                read_tail(after != npos ? line.substr(after) : sv{});
            } else if (starts_with_key(line, "BIT")) {
                current.Data_Type_Value = kTypeBit;
                std::size_t after = 0;
                current.StartBit = bit_position(paren_text(line, &after));
                current.StopBit = current.StartBit;
                read_tail(after != npos ? line.substr(after) : sv{});
            }
            return;
        case 'S':
        case 'U':
            for (const TypeKey& type : kTypes) {
                if (starts_with_key(line, type.key)) {
                    current.Data_Type_Value = type.type;
                    std::size_t blank = 0;
                    while (blank < line.size() && !is_blank(line[blank]))
                        ++blank;
                    read_tail(blank < line.size() ? line.substr(blank + 1) : sv{});
                    return;
                }
            }
            return;
        case 'P':
            if (starts_with_key(line, "PRM_TEXT_REF"))
                current.Prm_Text_Ref = int_or_zero(value_of(line));
            return;
        case 'C':
            if (starts_with_key(line, "CHANGEABLE"))
                current.Changeable = value_of(line) != "0";
            return;
        case 'V':
            if (starts_with_key(line, "VISIBLE"))
                current.Visible = value_of(line) != "0";
            return;
        default:
            if (starts_with_key(line, "ENDEXTUSERPRMDATA")) {
                g_.ExtUserPrmData_List.push_back(std::move(current));
                current = TExtUserPrmData{};
                in_definition_ = false;
            }
            return;
        }
    }

    TGSD_File& g_;
    std::array<Join, 4> join_;
    int joining_ = 0;     // passes inside a continued line
    bool shared_ = false; // the four passes join the same text, held in shared_text_
    std::string shared_text_;
    std::string untabbed_;
    Scratch scratch1_, scratch2_, scratch4_;

    bool inside_module_ = false; // pass 1
    bool in_module_ = false;     // pass 2
    std::int32_t module_counter_ = 1;
    std::vector<TExt_User_Prm_Data_Ref> module_refs_; // of the open module
    bool in_text_ = false;                            // pass 3
    std::int32_t text_ref_ = 0;                       // of the open block
    std::vector<TPrmText_Value> text_values_;
    bool in_definition_ = false; // pass 4
    TExtUserPrmData definition_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines

void TextLines::clear() {
    text_.clear();
    starts_.clear();
}

namespace {

// Calls push(p) with the position just past every line end of base[0, n), in order. A line ends
// at every LF and at every CR that no LF follows (the CR of a CR LF is part of the line end
// that the LF closes).
template <class Push>
void find_line_starts(const char* const base, const std::size_t n, Push push) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: one bit per LF and per CR; in blocks of 64 bytes first, which
    // hold a couple of lines, so the loop over the line ends of a block runs longer.
    const __m128i all_lf = _mm_set1_epi8('\n');
    const __m128i all_cr = _mm_set1_epi8('\r');
    auto bits = [&](std::size_t at, __m128i pattern) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, pattern))));
    };
    for (; i + 64 <= n; i += 64) {
        const std::uint64_t lf = bits(i, all_lf) | bits(i + 16, all_lf) << 16 |
                                 bits(i + 32, all_lf) << 32 | bits(i + 48, all_lf) << 48;
        std::uint64_t cr = bits(i, all_cr) | bits(i + 16, all_cr) << 16 |
                           bits(i + 32, all_cr) << 32 | bits(i + 48, all_cr) << 48;
        if (cr != 0) {
            cr &= ~(lf >> 1);
            if ((cr >> 63) != 0 && i + 64 < n && base[i + 64] == '\n')
                cr &= ~(std::uint64_t{1} << 63);
        }
        for (std::uint64_t ends = lf | cr; ends != 0; ends &= ends - 1)
            push(static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(ends)) +
                                            1));
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, all_lf)));
        auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, all_cr)));
        if (cr != 0) {
            cr &= ~(lf >> 1); // a CR before an LF of these bytes
            if ((cr & 0x8000u) != 0 && i + 16 < n && base[i + 16] == '\n')
                cr &= ~0x8000u; // a CR before the next byte, an LF
        }
        for (unsigned ends = lf | cr; ends != 0; ends &= ends - 1)
            push(static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(ends)) +
                                            1));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kTopByte = 0x80ull << 56;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, base + i, sizeof w);
            const std::uint64_t lf = equal_bytes(w, kAllLf);
            std::uint64_t cr = equal_bytes(w, kAllCr);
            if (cr != 0) {
                cr &= ~(lf >> 8); // a CR before an LF of this word
                if ((cr & kTopByte) != 0 && i + 8 < n && base[i + 8] == '\n')
                    cr &= ~kTopByte; // a CR before the next word's first byte, an LF
            }
            for (std::uint64_t ends = lf | cr; ends != 0; ends &= ends - 1)
                push(static_cast<std::uint32_t>(
                    i + static_cast<std::size_t>(std::countr_zero(ends) >> 3) + 1));
        }
    }
    for (; i < n; ++i)
        if (base[i] == '\n' || (base[i] == '\r' && (i + 1 == n || base[i + 1] != '\n')))
            push(static_cast<std::uint32_t>(i + 1));
}

} // namespace

void TextLines::assign(std::string text) {
    clear();
    text_ = std::move(text);
    const std::size_t n = text_.size();
    if (n == 0) {
        starts_.push_back(0);
        return;
    }
    const auto size = static_cast<std::uint32_t>(n);
    // Real files have lines of some 30 bytes. A large file may be nothing but line ends: it gets
    // room for the most lines it can hold, so the list is never copied while it grows; the pages
    // of that room which no line start reaches are never touched.
    constexpr std::size_t kLarge = 1u << 20;
    starts_.reserve(n > kLarge ? n + 2 : n / 24 + 2);
    starts_.push_back(0);
    find_line_starts(text_.data(), n, [this](std::uint32_t at) { starts_.push_back(at); });
    if (starts_.back() == size) // a line end as the text's last byte starts no line
        starts_.pop_back();
    starts_.push_back(size);
}

std::string_view TextLines::trimmed(std::size_t i) const {
    return trim_view((*this)[i]);
}

// ---------------------------------------------------------------------------------------------
// Parameter fields

int Field_Size(std::int32_t data_type) {
    switch (data_type) {
    case kTypeSigned16:
    case kTypeUnsigned16:
        return 2;
    case kTypeSigned32:
    case kTypeUnsigned32:
        return 4;
    default:
        return 1;
    }
}

std::uint8_t Bit_Width_Mask(const TExtUserPrmData& def) {
    switch (def.Data_Type_Value) {
    case kTypeBit:
        return def.StartBit <= 7 ? 1 : 0;
    case kTypeBitArea: {
        if (def.StartBit > 7 || def.StopBit < def.StartBit || def.StopBit - def.StartBit > 7)
            return 0;
        int width = def.StopBit - def.StartBit + 1;
        return static_cast<std::uint8_t>((1u << width) - 1u);
    }
    default:
        return 0xFF;
    }
}

bool Has_Field(const TExtUserPrmData& def) {
    switch (def.Data_Type_Value) {
    case kTypeBit:
    case kTypeBitArea:
        return Bit_Width_Mask(def) != 0;
    case kTypeSigned8:
    case kTypeUnsigned8:
    case kTypeSigned16:
    case kTypeUnsigned16:
    case kTypeSigned32:
    case kTypeUnsigned32:
        return true;
    default:
        return false;
    }
}

namespace {

// name followed by the bits of a bit or bit-area parameter.
std::string with_bits(std::string name, const TExtUserPrmData& def) {
    if (def.Data_Type_Value == kTypeBit)
        name += "(" + std::to_string(def.StartBit) + ")";
    else if (def.Data_Type_Value == kTypeBitArea)
        name += "(" + std::to_string(def.StartBit) + "-" + std::to_string(def.StopBit) + ")";
    return name;
}

bool known_type(std::int32_t t) {
    return t >= kTypeBit && t <= kTypeUnsigned32;
}

} // namespace

std::string Data_Type_Name(const TExtUserPrmData& def) {
    // The data type keywords as GSD files spell them; part of the decoded description, so the
    // same in every language of the windows.
    static constexpr std::string_view kNames[] = {"Bit",       "BitArea",   "Signed8",
                                                  "Unsigned8", "Signed16",  "Unsigned16",
                                                  "Signed32",  "Unsigned32"};
    const auto t = def.Data_Type_Value;
    if (!known_type(t))
        return {};
    return with_bits(std::string(kNames[static_cast<std::size_t>(t - kTypeBit)]), def);
}

std::string Data_Type_Name(const TExtUserPrmData& def, const text::TextTable& texts) {
    const auto t = def.Data_Type_Value;
    if (!known_type(t))
        return {};
    return with_bits(texts[kDataTypeTexts + t], def);
}

std::int64_t Read_Field(const PrmArray& a, std::int32_t s, const TExtUserPrmData& def) {
    if (!Has_Field(def) || !field_in_array(s, Field_Size(def.Data_Type_Value)))
        return 0;
    auto at = static_cast<std::size_t>(s);
    switch (def.Data_Type_Value) {
    case kTypeBit:
    case kTypeBitArea:
        return (a[at] >> def.StartBit) & Bit_Width_Mask(def);
    case kTypeSigned8:
    case kTypeUnsigned8:
        return a[at];
    case kTypeSigned16:
    case kTypeUnsigned16:
        return std::int64_t{a[at]} * 256 + a[at + 1];
    case kTypeSigned32:
    case kTypeUnsigned32:
        return ((std::int64_t{a[at]} * 256 + a[at + 1]) * 256 + a[at + 2]) * 256 + a[at + 3];
    default:
        return 0;
    }
}

void Write_Field(PrmArray& a, std::int32_t s, const TExtUserPrmData& def, std::int64_t value) {
    if (!Has_Field(def) || !field_in_array(s, Field_Size(def.Data_Type_Value)))
        return;
    auto v = static_cast<std::uint32_t>(value);
    switch (def.Data_Type_Value) {
    case kTypeBit:
    case kTypeBitArea: {
        auto b = def.StartBit;
        auto mask = static_cast<std::uint8_t>((Bit_Width_Mask(def) << b) & 0xFF);
        auto& byte = a[static_cast<std::size_t>(s)];
        byte = static_cast<std::uint8_t>((byte & ~mask) | ((v << b) & mask));
        return;
    }
    default:
        write_plain(a, s, def.Data_Type_Value, v);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers

std::string_view TGSD_File::Get_String_GSD(std::string_view str) {
    return cut_comment(trim_view(str));
}

int TGSD_File::Decode_Bytes(std::string_view text, std::array<std::uint8_t, kConfigSize>& out) {
    int count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (count < kConfigSize) {
        const char* comma = p;
        while (comma != end && *comma != ',')
            ++comma;
        sv item = trim_view(sv(p, static_cast<std::size_t>(comma - p)));
        if (!item.empty()) {
            auto v = read_int(item);
            if (v && *v >= 0 && *v <= 255)
                out[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(*v);
        }
        if (comma == end)
            break;
        p = comma + 1;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Modules

IoBytes Count_Io_Bytes(const std::uint8_t* config, int len, int capacity) {
    IoBytes r;
    if (config == nullptr || capacity <= 0)
        return r;
    const std::int64_t end = std::min(len, capacity);
    auto at = [&](std::int64_t p) -> unsigned { return p >= 0 && p < capacity ? config[p] : 0u; };
    auto unit_len = [](unsigned l) {
        return static_cast<int>((l & 0x3F) + 1) * ((l & 0x40) ? 2 : 1);
    };
    std::int64_t i = 0;
    while (i < end) {
        unsigned x = config[i];
        if ((x & 0xF0) == 0) {
            i += 1 + (x & 0x0F);
        } else if ((x & 0x30) == 0) {
            unsigned k = x >> 6;
            const std::int64_t length_bytes = k == 3 ? 2 : 1;
            for (std::int64_t j = 0; j < length_bytes; ++j) {
                int l = unit_len(at(i + 1 + j));
                if (k == 1 || (k == 3 && j == 1))
                    r.in += l;
                else
                    r.out += l;
            }
            i += 1 + length_bytes + (x & 0x0F);
        } else {
            int l = static_cast<int>((x & 0x0F) + 1) * ((x & 0x40) ? 2 : 1);
            if (x & 0x10)
                r.in += l;
            if (x & 0x20)
                r.out += l;
            i += 1;
        }
    }
    return r;
}

int TModule::Byte_In() const {
    return Count_Io_Bytes(Config.data(), Len_Config, kConfigSize).in;
}
int TModule::Byte_Out() const {
    return Count_Io_Bytes(Config.data(), Len_Config, kConfigSize).out;
}

std::optional<TModule> TGSD_File::Copy_Module(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Modules_List.size())
        return std::nullopt;
    return Modules_List[static_cast<std::size_t>(index)];
}

int TGSD_File::Get_Index_from_RefNum(std::int32_t RefNum) const {
    for (std::size_t i = 0; i < Modules_List.size(); ++i)
        if (Modules_List[i].Module_Reference == RefNum)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// User parameters

const TExtUserPrmData* TGSD_File::Get_ExtUserPrmData(std::int32_t Ref_Num) const {
    for (const auto& d : ExtUserPrmData_List)
        if (d.Reference_Number == Ref_Num)
            return &d;
    return nullptr;
}

std::string TGSD_File::Get_PrmText(std::int32_t Ref_Num, std::int32_t Value) const {
    const std::string* found = nullptr;
    for (const auto& block : PrmList_List) {
        if (block.Reference_Number != Ref_Num)
            continue;
        for (const auto& v : block.ListPrmTextValue)
            if (v.Prm_Data_Value == Value)
                found = &v.Prm_Data_Text;
    }
    return found ? *found : std::string{};
}

std::int64_t TGSD_File::Get_Value_Prm_Modify(const TModule& Module,
                                             const TExt_User_Prm_Data_Ref& EUPDR,
                                             const TExtUserPrmData& EUPD) const {
    return Read_Field(Module.Ext_User_Prm_Data_Modify, EUPDR.Byte_Start, EUPD);
}

void TGSD_File::Set_Value_Prm_Modify(std::int64_t New_Val, TModule& Module,
                                     const TExt_User_Prm_Data_Ref& EUPDR,
                                     const TExtUserPrmData& EUPD) const {
    Write_Field(Module.Ext_User_Prm_Data_Modify, EUPDR.Byte_Start, EUPD, New_Val);
}

namespace {

// Get_Default_User_Prm_From_ExtUserPrmData with the definitions' index made by the caller.
void device_defaults(TGSD_File& g, const DefIndex& defs) {
    auto& Arr_Ext_Prm_Data_Const = g.Arr_Ext_Prm_Data_Const;
    auto& Len_Ext_Prm_Data_Const = g.Len_Ext_Prm_Data_Const;
    for (const auto& ref : g.List_TExt_User_Prm_Data_Ref) {
        const TExtUserPrmData* def = defs.find(ref.Ref_Prm_Data);
        if (def == nullptr)
            continue;
        const std::int32_t s = ref.Byte_Start;
        const std::int64_t d = def->Default_Value;
        const int size = Field_Size(def->Data_Type_Value);
        switch (def->Data_Type_Value) {
        case kTypeBit:
        case kTypeBitArea:
            // Only the field's own bits are set: a default wider than its field does not
            // spill into the neighbouring bits.
            if (Has_Field(*def) && field_in_array(s, 1) &&
                (def->Data_Type_Value == kTypeBit ? d == 1 : d != 0)) {
                auto mask = static_cast<unsigned>(Bit_Width_Mask(*def)) << def->StartBit;
                auto bits = static_cast<unsigned>(d & 0xFF) << def->StartBit;
                Arr_Ext_Prm_Data_Const[static_cast<std::size_t>(s)] |=
                    static_cast<std::uint8_t>(bits & mask & 0xFF);
            }
            break;
        case kTypeSigned8:
        case kTypeUnsigned8:
        case kTypeSigned16:
        case kTypeUnsigned16:
        case kTypeSigned32:
        case kTypeUnsigned32:
            write_plain(Arr_Ext_Prm_Data_Const, s, def->Data_Type_Value,
                        static_cast<std::uint32_t>(d));
            break;
        default:
            break;
        }
        Len_Ext_Prm_Data_Const =
            clamp_len(std::max<std::int64_t>(Len_Ext_Prm_Data_Const, std::int64_t{s} + size));
    }
}

} // namespace

void TGSD_File::Get_Default_User_Prm_From_ExtUserPrmData() {
    device_defaults(*this, DefIndex(ExtUserPrmData_List));
}

// ---------------------------------------------------------------------------------------------
// Reading

void TGSD_File::reset_decoded() {
    std::string name = std::move(NameFile_GSD);
    *this = TGSD_File{};
    NameFile_GSD = std::move(name);
}

Status TGSD_File::Decode_File() {
    reset_decoded();
    auto bytes = read_file(fs::path(NameFile_GSD), kMaxGsdFileSize);
    if (!bytes) {
        Finding f = bytes.error();
        f.code = "gsd.unreadable";
        return f;
    }
    decode_text(std::move(*bytes));
    return {};
}

void TGSD_File::Decode_Content(std::string_view file_bytes) {
    reset_decoded();
    if (file_bytes.size() > kMaxGsdFileSize)
        file_bytes = file_bytes.substr(0, kMaxGsdFileSize);
    decode_text(std::string(file_bytes));
}

void TGSD_File::decode_text(std::string bytes) {
    if (bytes.size() > kMaxGsdFileSize)
        bytes.resize(kMaxGsdFileSize);
    File_GSD.assign(gsd_text_to_utf8(std::move(bytes)));
    Decoder(*this).run();

    // The passes are done; now the defaults. First the device's: the referenced definitions'
    // defaults go into Arr_Ext_Prm_Data_Const, which grows to cover every referenced field.
    const DefIndex defs(ExtUserPrmData_List);
    device_defaults(*this, defs);

    // The device's parameter length never exceeds the maximum the GSD file gives for it.
    if (Max_User_Prm_Data_Len != 0 && Max_User_Prm_Data_Len < Len_Ext_Prm_Data_Const)
        Len_Ext_Prm_Data_Const = Max_User_Prm_Data_Len;

    // Each module's defaults, then its edited bytes start as those defaults.
    for (auto& m : Modules_List) {
        for (const auto& ref : m.List_TExt_User_Prm_Data_Ref)
            if (const auto* def = defs.find(ref.Ref_Prm_Data))
                masked_default_write(m.Ext_User_Prm_Data_Const, ref, *def);
        std::copy_n(m.Ext_User_Prm_Data_Const.begin(), clamp_len(m.Ext_Module_Prm_Data_Len),
                    m.Ext_User_Prm_Data_Modify.begin());
    }

    // Device references without a definition are dropped, and the device defaults are written
    // again with the masked write, so each field's bits hold exactly its default.
    std::erase_if(List_TExt_User_Prm_Data_Ref, [&](const TExt_User_Prm_Data_Ref& ref) {
        return defs.find(ref.Ref_Prm_Data) == nullptr;
    });
    for (const auto& ref : List_TExt_User_Prm_Data_Ref)
        if (const auto* def = defs.find(ref.Ref_Prm_Data))
            masked_default_write(Arr_Ext_Prm_Data_Const, ref, *def);
    // The device bytes a slave starts from (the first Len_Ext_Prm_Data_Const bytes of
    // Arr_Ext_Prm_Data_Const) are copied by network::new_session.
}

} // namespace cartavo::gsd
