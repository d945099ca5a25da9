#include "core/gsd/gsd_file.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/text/text_table.h"

namespace cartavo::gsd {
namespace {

using sv = std::string_view;
constexpr auto npos = sv::npos;

// Case-insensitive "line begins with key"; keys are written in upper case.
bool starts_with_key(sv line, sv upper_key) {
    if (line.size() < upper_key.size())
        return false;
    for (std::size_t i = 0; i < upper_key.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper_key[i])
            return false;
    }
    return true;
}

sv cut_comment(sv text) {
    auto p = text.find(';');
    return p == npos ? text : trim(text.substr(0, p));
}

// The value of a "Key = value" line: after the first "=", trimmed, cut at ";", trimmed.
// A line without "=" has an empty value.
sv value_of(sv line) {
    auto eq = line.find('=');
    if (eq == npos)
        return {};
    return cut_comment(trim(line.substr(eq + 1)));
}

// An integer item: trimmed, read with the number syntax; 0 when it is not a number.
std::int32_t int_or_zero(sv text) {
    auto v = parse_int(trim(text));
    return v ? *v : 0;
}

std::int64_t int64_or_zero(sv text) {
    auto v = parse_int64(trim(text));
    return v ? *v : 0;
}

// Text between the first "(" and the following ")". `after` receives the position just past
// the ")" (or npos when the pair is missing).
sv paren_text(sv line, std::size_t* after) {
    auto open = line.find('(');
    if (open == npos) {
        *after = npos;
        return {};
    }
    auto close = line.find(')', open + 1);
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
// default steps stay linear in the number of references.
using DefIndex = std::unordered_map<std::int32_t, const TExtUserPrmData*>;
DefIndex index_definitions(const std::vector<TExtUserPrmData>& list) {
    DefIndex index;
    index.reserve(list.size());
    for (const auto& d : list)
        index.emplace(d.Reference_Number, &d);
    return index;
}
const TExtUserPrmData* find_def(const DefIndex& index, std::int32_t ref) {
    auto it = index.find(ref);
    return it == index.end() ? nullptr : it->second;
}

// Upper-case first character of a line (0 for an empty line): every pass looks at it first and
// skips lines that no key of the pass can match.
char initial(sv line) {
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

// "Ext_User_Prm_Data_Const(n) = b0, b1, ..." into a parameter array. Returns n + count (the
// end of the written range as the file states it, before clipping).
std::int64_t store_const_bytes(sv line, PrmArray& array, ConfigArray& scratch) {
    std::size_t after = 0;
    sv offset_text = paren_text(line, &after);
    std::int64_t n = int_or_zero(offset_text);
    std::size_t from = after != npos ? after : 0;
    auto eq = line.find('=', from);
    sv value = eq == npos ? sv{} : cut_comment(trim(line.substr(eq + 1)));
    int count = TGSD_File::Decode_Bytes(value, scratch);
    for (int i = 0; i < count; ++i) {
        std::int64_t off = n + i;
        if (off >= 0 && off < kPrmArraySize)
            array[static_cast<std::size_t>(off)] = scratch[static_cast<std::size_t>(i)];
    }
    return n + count;
}

TExt_User_Prm_Data_Ref parse_reference(sv line) {
    std::size_t after = 0;
    TExt_User_Prm_Data_Ref ref;
    ref.Byte_Start = int_or_zero(paren_text(line, &after));
    std::size_t from = after != npos ? after : 0;
    auto eq = line.find('=', from);
    ref.Ref_Prm_Data = eq == npos ? 0 : int_or_zero(cut_comment(trim(line.substr(eq + 1))));
    return ref;
}

// How one pass cleans its lines.
enum class Cleanup {
    CommentAfterFirst, // pass 1: cut at a ";" after the first character
    GetString,         // pass 2: Get_String_GSD
    RemoveTabs,        // pass 3: trim, remove tabs, trim (continuations: trim only)
    TrimOnly,          // pass 4
};

// Walks the file's lines and hands out logical lines (continuations joined). Views point into
// the file's lines or into one of the reader's own buffers; they stay valid until next().
class LineReader {
public:
    LineReader(const TextLines& lines, Cleanup mode) : lines_(lines), mode_(mode) {}

    bool next(sv& out) {
        if (index_ >= lines_.size())
            return false;
        sv line = first_clean(lines_.trimmed(index_++));
        if (line.empty() || line.back() != '\\') {
            out = line;
            return true;
        }
        joined_.assign(line.data(), line.size() - 1);
        while (index_ < lines_.size()) {
            joined_.append(continuation_clean(lines_.trimmed(index_++)));
            if (joined_.empty() || joined_.back() != '\\')
                break;
            joined_.pop_back();
        }
        out = joined_;
        return true;
    }

private:
    // `t` is already trimmed.
    sv first_clean(sv t) {
        switch (mode_) {
        case Cleanup::CommentAfterFirst: {
            auto p = t.find(';');
            if (p != npos && p > 0)
                t = trim(t.substr(0, p));
            return t;
        }
        case Cleanup::GetString:
            return TGSD_File::Get_String_GSD(t);
        case Cleanup::RemoveTabs:
            if (t.find('\t') == npos)
                return t;
            untabbed_.clear();
            for (char c : t)
                if (c != '\t')
                    untabbed_.push_back(c);
            return trim(untabbed_);
        case Cleanup::TrimOnly:
            return t;
        }
        return t;
    }

    sv continuation_clean(sv t) {
        switch (mode_) {
        case Cleanup::CommentAfterFirst: {
            auto p = t.find(';');
            if (p != npos && p > 0)
                t = trim(t.substr(0, p));
            return t;
        }
        case Cleanup::GetString:
            return TGSD_File::Get_String_GSD(t);
        case Cleanup::RemoveTabs:
        case Cleanup::TrimOnly:
            return t;
        }
        return t;
    }

    const TextLines& lines_;
    Cleanup mode_;
    std::size_t index_ = 0;
    std::string joined_;
    std::string untabbed_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines

void TextLines::clear() {
    text_.clear();
    spans_.clear();
    trimmed_.clear();
}

void TextLines::assign(std::string text) {
    clear();
    text_ = std::move(text);
    const std::size_t n = text_.size();
    std::size_t count = 1;
    for (char c : text_)
        count += c == '\n' || c == '\r';
    spans_.reserve(count);
    trimmed_.reserve(count);
    auto add = [&](std::size_t start, std::size_t end) {
        spans_.emplace_back(static_cast<std::uint32_t>(start),
                            static_cast<std::uint32_t>(end - start));
        sv t = trim(sv(text_).substr(start, end - start));
        trimmed_.emplace_back(static_cast<std::uint32_t>(t.data() - text_.data()),
                              static_cast<std::uint32_t>(t.size()));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text_[i];
        if (c == '\n' || c == '\r') {
            add(start, i);
            if (c == '\r' && i + 1 < n && text_[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        add(start, n);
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

std::string Data_Type_Name(const TExtUserPrmData& def) {
    auto t = def.Data_Type_Value;
    if (t < kTypeBit || t > kTypeUnsigned32)
        return {};
    std::string name = text::tr(335 + t);
    if (t == kTypeBit)
        name += "(" + std::to_string(def.StartBit) + ")";
    else if (t == kTypeBitArea)
        name += "(" + std::to_string(def.StartBit) + "-" + std::to_string(def.StopBit) + ")";
    return name;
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
    return cut_comment(trim(str));
}

int TGSD_File::Decode_Bytes(std::string_view text, std::array<std::uint8_t, kConfigSize>& out) {
    int count = 0;
    std::size_t pos = 0;
    while (pos <= text.size() && count < kConfigSize) {
        auto comma = text.find(',', pos);
        sv item = trim(text.substr(pos, comma == npos ? npos : comma - pos));
        if (!item.empty()) {
            auto v = parse_int(item);
            if (v && *v >= 0 && *v <= 255)
                out[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(*v);
        }
        if (comma == npos)
            break;
        pos = comma + 1;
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

void TGSD_File::Get_Default_User_Prm_From_ExtUserPrmData() {
    const DefIndex defs = index_definitions(ExtUserPrmData_List);
    for (const auto& ref : List_TExt_User_Prm_Data_Ref) {
        const TExtUserPrmData* def = find_def(defs, ref.Ref_Prm_Data);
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

// ---------------------------------------------------------------------------------------------
// Reading

void TGSD_File::reset_decoded() {
    std::string name = std::move(NameFile_GSD);
    *this = TGSD_File{};
    NameFile_GSD = std::move(name);
}

bool TGSD_File::Decode_File(std::string* error) {
    reset_decoded();
    std::string reason;
    auto bytes = read_file(fs::path(NameFile_GSD), &reason, kMaxGsdFileSize);
    if (!bytes) {
        if (error)
            *error = "GSD file " + reason;
        return false;
    }
    Decode_Content(*bytes);
    return true;
}

void TGSD_File::Decode_Content(std::string_view file_bytes) {
    reset_decoded();
    if (file_bytes.size() > kMaxGsdFileSize)
        file_bytes = file_bytes.substr(0, kMaxGsdFileSize);
    // Plain ASCII (the usual case) is its own UTF-8; anything else goes through the decoder.
    bool ascii = true;
    for (char c : file_bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    File_GSD.assign(ascii ? std::string(file_bytes) : decode_text_file(file_bytes).utf8);
    sv line;

    // Pass 1: device keys.
    {
        LineReader reader(File_GSD, Cleanup::CommentAfterFirst);
        bool inside_module = false;
        struct Flag {
            sv key;
            bool TGSD_File::*field;
        };
        static constexpr Flag kFlags[] = {
            {"9.6_SUPP", &TGSD_File::supp__9600},
            {"19.2_SUPP", &TGSD_File::supp_19200},
            {"31.25_SUPP", &TGSD_File::supp_31K25},
            {"45.45_SUPP", &TGSD_File::supp_45K45},
            {"93.75_SUPP", &TGSD_File::supp_93K75},
            {"187.5_SUPP", &TGSD_File::supp_187K5},
            {"500_SUPP", &TGSD_File::supp__500K},
            {"1.5M_SUPP", &TGSD_File::supp___1M5},
            {"3M_SUPP", &TGSD_File::supp____3M},
            {"6M_SUPP", &TGSD_File::supp____6M},
            {"12M_SUPP", &TGSD_File::supp___12M},
            {"FREEZE_MODE_SUPP", &TGSD_File::Freeze_Mode_supp},
            {"SYNC_MODE_SUPP", &TGSD_File::Sync_Mode_supp},
            {"AUTO_BAUD_SUPP", &TGSD_File::Auto_Baud_supp},
            {"SET_SLAVE_ADD_SUPP", &TGSD_File::Set_Slave_Add_supp},
            {"FAIL_SAFE", &TGSD_File::Fail_Safe},
        };
        while (reader.next(line)) {
            switch (initial(line)) {
            case 'V':
            case 'M':
            case 'I':
            case 'E':
            case 'U':
            case 'F':
            case 'S':
            case 'A':
            case '1':
            case '3':
            case '4':
            case '5':
            case '6':
            case '9':
                break;
            default:
                continue; // empty lines, comments and keys this pass does not read
            }
            if (starts_with_key(line, "VENDOR_NAME")) {
                Vendor_Name = value_of(line);
            } else if (starts_with_key(line, "MODEL_NAME")) {
                Model_Name = value_of(line);
            } else if (starts_with_key(line, "IDENT_NUMBER")) {
                Ident_Number = static_cast<std::uint16_t>(int_or_zero(value_of(line)));
            } else if (starts_with_key(line, "MIN_SLAVE_INTERVALL")) {
                Min_Slave_Intervall = static_cast<std::uint16_t>(int_or_zero(value_of(line)));
            } else if (starts_with_key(line, "MAX_MODULE")) {
                Max_Module = static_cast<std::uint8_t>(int_or_zero(value_of(line)));
            } else if (starts_with_key(line, "MAX_INPUT_LEN")) {
                Max_Input_Len = int_or_zero(value_of(line));
            } else if (starts_with_key(line, "MAX_OUTPUT_LEN")) {
                Max_Output_Len = int_or_zero(value_of(line));
            } else if (starts_with_key(line, "MAX_USER_PRM_DATA_LEN")) {
                Max_User_Prm_Data_Len = static_cast<std::uint8_t>(int_or_zero(value_of(line)));
            } else if (starts_with_key(line, "MAX_DATA_LEN")) {
                Max_Data_Len = int_or_zero(value_of(line));
            } else if (starts_with_key(line, "EXT_USER_PRM_DATA_CONST")) {
                if (!inside_module) {
                    auto end = store_const_bytes(line, Arr_Ext_Prm_Data_Const, app_Decode_Bytes);
                    Len_Ext_Prm_Data_Const =
                        clamp_len(std::max<std::int64_t>(Len_Ext_Prm_Data_Const, end));
                }
            } else if (starts_with_key(line, "USER_PRM_DATA") &&
                       !starts_with_key(line, "USER_PRM_DATA_LEN")) {
                if (!inside_module) {
                    int count = Decode_Bytes(value_of(line), app_Decode_Bytes);
                    int stored = std::min(count, kPrmArraySize);
                    std::copy_n(app_Decode_Bytes.begin(), stored, Arr_Ext_Prm_Data_Const.begin());
                    Len_Ext_Prm_Data_Const = std::max(Len_Ext_Prm_Data_Const, stored);
                }
            } else if (starts_with_key(line, "MODULE")) {
                inside_module = true;
            } else if (starts_with_key(line, "ENDMODULE")) {
                inside_module = false;
            } else {
                bool matched = false;
                for (const auto& f : kFlags) {
                    if (starts_with_key(line, f.key)) {
                        auto v = parse_int(value_of(line));
                        this->*(f.field) = v && *v == 1;
                        matched = true;
                        break;
                    }
                }
                if (!matched && starts_with_key(line, "EXT_USER_PRM_DATA_REF") && !inside_module)
                    List_TExt_User_Prm_Data_Ref.push_back(parse_reference(line));
            }
        }
    }

    // Pass 2: modules. Catalogue modules are numbered by their order in the file.
    {
        LineReader reader(File_GSD, Cleanup::GetString);
        bool inside = false;
        std::int32_t counter = 1;
        TModule current;
        while (reader.next(line)) {
            if (initial(line) != (inside ? 'E' : 'M'))
                continue;
            if (!inside) {
                if (!starts_with_key(line, "MODULE") || line.find('=') == npos)
                    continue;
                current = TModule{};
                auto q1 = line.find('"');
                if (q1 != npos) {
                    auto q2 = line.find('"', q1 + 1);
                    if (q2 == npos) {
                        current.Mod_Name = line.substr(q1 + 1);
                    } else {
                        current.Mod_Name = line.substr(q1 + 1, q2 - q1 - 1);
                        current.Len_Config =
                            Decode_Bytes(Get_String_GSD(line.substr(q2 + 1)), current.Config);
                    }
                }
                current.Module_Reference = counter;
                if (counter < std::numeric_limits<std::int32_t>::max())
                    ++counter;
                inside = true;
            } else if (starts_with_key(line, "EXT_MODULE_PRM_DATA_LEN")) {
                current.Ext_Module_Prm_Data_Len = clamp_len(int_or_zero(value_of(line)));
            } else if (starts_with_key(line, "EXT_USER_PRM_DATA_CONST")) {
                store_const_bytes(line, current.Ext_User_Prm_Data_Const, app_Decode_Bytes);
            } else if (starts_with_key(line, "EXT_USER_PRM_DATA_REF")) {
                current.List_TExt_User_Prm_Data_Ref.push_back(parse_reference(line));
            } else if (starts_with_key(line, "ENDMODULE")) {
                Modules_List.push_back(std::move(current));
                current = TModule{};
                inside = false;
            }
        }
    }

    // Pass 3: PrmText blocks.
    {
        LineReader reader(File_GSD, Cleanup::RemoveTabs);
        bool inside = false;
        TPrmText current;
        while (reader.next(line)) {
            char c0 = initial(line);
            if (inside ? (c0 != 'T' && c0 != 'E') : c0 != 'P')
                continue;
            if (!inside) {
                if (starts_with_key(line, "PRMTEXT")) {
                    current = TPrmText{};
                    current.Reference_Number = int_or_zero(value_of(line));
                    inside = true;
                }
            } else if (starts_with_key(line, "TEXT")) {
                TPrmText_Value v;
                std::size_t after = 0;
                v.Prm_Data_Value = int_or_zero(paren_text(line, &after));
                auto q1 = line.find('"', after != npos ? after : 0);
                if (q1 != npos) {
                    auto q2 = line.find('"', q1 + 1);
                    v.Prm_Data_Text =
                        trim(q2 == npos ? line.substr(q1 + 1) : line.substr(q1 + 1, q2 - q1 - 1));
                }
                current.ListPrmTextValue.push_back(std::move(v));
            } else if (starts_with_key(line, "ENDPRMTEXT")) {
                PrmList_List.push_back(std::move(current));
                current = TPrmText{};
                inside = false;
            }
        }
    }

    // Pass 4: ExtUserPrmData blocks.
    {
        LineReader reader(File_GSD, Cleanup::TrimOnly);
        bool inside = false;
        TExtUserPrmData current;
        // The default and the value set of a data-type line; blanks and tabs separate them.
        auto read_tail = [&](sv tail) {
            tail = trim(tail);
            std::size_t blank = 0;
            while (blank < tail.size() && !is_blank(tail[blank]))
                ++blank;
            current.Default_Value = int64_or_zero(tail.substr(0, blank));
            sv set = blank < tail.size() ? cut_comment(trim(tail.substr(blank))) : sv{};
            auto dash = set.find('-');
            if (dash == npos) {
                int count = Decode_Bytes(set, app_Decode_Bytes);
                int stored = std::min(count, kMaxAllowedValues);
                current.Allowed_Values.fill(0);
                for (int i = 0; i < stored; ++i)
                    current.Allowed_Values[static_cast<std::size_t>(i)] =
                        app_Decode_Bytes[static_cast<std::size_t>(i)];
                current.Len_Allowed_Values = static_cast<std::uint8_t>(stored);
                current.Min_Value = -1;
                current.Max_Value = -1;
            } else {
                current.Min_Value = int64_or_zero(set.substr(0, dash));
                current.Max_Value = int64_or_zero(set.substr(dash + 1));
                current.Len_Allowed_Values = 0;
                current.Allowed_Values.fill(0);
            }
        };
        struct TypeKey {
            sv key;
            DataType type;
        };
        static constexpr TypeKey kTypes[] = {
            {"SIGNED8", kTypeSigned8},   {"UNSIGNED8", kTypeUnsigned8},
            {"SIGNED16", kTypeSigned16}, {"UNSIGNED16", kTypeUnsigned16},
            {"SIGNED32", kTypeSigned32}, {"UNSIGNED32", kTypeUnsigned32},
        };
        while (reader.next(line)) {
            char c0 = initial(line);
            if (!inside && c0 != 'E')
                continue;
            if (inside && c0 != 'B' && c0 != 'S' && c0 != 'U' && c0 != 'P' && c0 != 'C' &&
                c0 != 'V' && c0 != 'E')
                continue;
            if (!inside) {
                if (!starts_with_key(line, "EXTUSERPRMDATA"))
                    continue;
                current = TExtUserPrmData{};
                auto eq = line.find('=');
                sv rest = eq == npos ? sv{} : line.substr(eq + 1);
                auto q1 = rest.find('"');
                current.Reference_Number = int_or_zero(rest.substr(0, q1));
                if (q1 != npos) {
                    auto q2 = rest.find('"', q1 + 1);
                    current.Ext_User_Prm_Data_Name =
                        trim(q2 == npos ? rest.substr(q1 + 1) : rest.substr(q1 + 1, q2 - q1 - 1));
                }
                inside = true;
                continue;
            }
            if (starts_with_key(line, "BITAREA")) {
                current.Data_Type_Value = kTypeBitArea;
                std::size_t after = 0;
                sv bits = paren_text(line, &after);
                auto dash = bits.find('-');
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
            } else if (auto it = std::find_if(
                           std::begin(kTypes), std::end(kTypes),
                           [&](const TypeKey& t) { return starts_with_key(line, t.key); });
                       it != std::end(kTypes)) {
                current.Data_Type_Value = it->type;
                std::size_t blank = 0;
                while (blank < line.size() && !is_blank(line[blank]))
                    ++blank;
                read_tail(blank < line.size() ? line.substr(blank + 1) : sv{});
            } else if (starts_with_key(line, "PRM_TEXT_REF")) {
                current.Prm_Text_Ref = int_or_zero(value_of(line));
            } else if (starts_with_key(line, "CHANGEABLE")) {
                current.Changeable = value_of(line) != "0";
            } else if (starts_with_key(line, "VISIBLE")) {
                current.Visible = value_of(line) != "0";
            } else if (starts_with_key(line, "ENDEXTUSERPRMDATA")) {
                ExtUserPrmData_List.push_back(std::move(current));
                current = TExtUserPrmData{};
                inside = false;
            }
        }
    }

    // The passes are done; now the defaults. First the device's: the referenced definitions'
    // defaults go into Arr_Ext_Prm_Data_Const, which grows to cover every referenced field.
    Get_Default_User_Prm_From_ExtUserPrmData();

    // The device's parameter length never exceeds the maximum the GSD file gives for it.
    if (Max_User_Prm_Data_Len != 0 && Max_User_Prm_Data_Len < Len_Ext_Prm_Data_Const)
        Len_Ext_Prm_Data_Const = Max_User_Prm_Data_Len;

    // Each module's defaults, then its edited bytes start as those defaults.
    const DefIndex defs = index_definitions(ExtUserPrmData_List);
    for (auto& m : Modules_List) {
        for (const auto& ref : m.List_TExt_User_Prm_Data_Ref)
            if (const auto* def = find_def(defs, ref.Ref_Prm_Data))
                masked_default_write(m.Ext_User_Prm_Data_Const, ref, *def);
        std::copy_n(m.Ext_User_Prm_Data_Const.begin(), clamp_len(m.Ext_Module_Prm_Data_Len),
                    m.Ext_User_Prm_Data_Modify.begin());
    }

    // Device references without a definition are dropped, and the device defaults are written
    // again with the masked write, so each field's bits hold exactly its default.
    std::erase_if(List_TExt_User_Prm_Data_Ref, [&](const TExt_User_Prm_Data_Ref& ref) {
        return find_def(defs, ref.Ref_Prm_Data) == nullptr;
    });
    for (const auto& ref : List_TExt_User_Prm_Data_Ref)
        masked_default_write(Arr_Ext_Prm_Data_Const, ref, *find_def(defs, ref.Ref_Prm_Data));
    // The device bytes a slave starts from (the first Len_Ext_Prm_Data_Const bytes of
    // Arr_Ext_Prm_Data_Const) are copied by network::new_session.
}

} // namespace cartavo::gsd
