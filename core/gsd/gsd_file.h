#pragma once
// One decoded GSD file: the PROFIBUS DP description of a slave (identity, limits, capabilities,
// module catalogue, parameter definitions and their default bytes). The choices made for one
// configured slave live beside it, in network::SlaveSession.
//
// Reading: set NameFile_GSD and call Decode_File (or hand the file's bytes to Decode_Content).
// The reader never writes outside its fixed arrays: configuration lists keep at most 256 bytes,
// every parameter byte offset is limited to 0..244, and every length stops at 245.
//
// Texts are held as UTF-8 (a UTF-8 or UTF-16 byte-order mark selects that encoding, else the
// file is read as Windows-1252).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::text {
class TextTable;
}

namespace cartavo::gsd {

// Size of every user-parameter byte array (device and module level).
constexpr int kPrmArraySize = 245;
// Size of a module's configuration byte array and of the number-list scratch buffer.
constexpr int kConfigSize = 256;
// Most allowed values a parameter definition stores.
constexpr int kMaxAllowedValues = 16;
// GSD files above this size are refused (no real description comes near it).
constexpr std::uintmax_t kMaxGsdFileSize = 16u * 1024u * 1024u;

// Reference of a module typed in by hand. Every reference greater than 0x0FFFFFFE is treated as
// hand-typed; catalogue modules are numbered 1, 2, 3 ... in file order.
constexpr std::int32_t Manual_Module_Ref = 0x0FFFFFFF;
constexpr bool Is_Manual_Module_Ref(std::int32_t ref) {
    return ref > 0x0FFFFFFE;
}

using PrmArray = std::array<std::uint8_t, kPrmArraySize>;
using ConfigArray = std::array<std::uint8_t, kConfigSize>;

// Data type codes of a parameter definition.
enum DataType : std::int32_t {
    kTypeNone = 0,
    kTypeBit = 1,
    kTypeBitArea = 2,
    kTypeSigned8 = 3,
    kTypeUnsigned8 = 4,
    kTypeSigned16 = 5,
    kTypeUnsigned16 = 6,
    kTypeSigned32 = 7,
    kTypeUnsigned32 = 8,
};

// Places one parameter definition into a parameter byte array.
struct TExt_User_Prm_Data_Ref {
    std::int32_t Byte_Start = 0;   // byte offset of the field in its parameter array
    std::int32_t Ref_Prm_Data = 0; // Reference_Number of an ExtUserPrmData block
    bool operator==(const TExt_User_Prm_Data_Ref&) const = default;
};

// One value text of a PrmText block.
struct TPrmText_Value {
    std::int32_t Prm_Data_Value = 0;
    std::string Prm_Data_Text;
    bool operator==(const TPrmText_Value&) const = default;
};

// One PrmText block: the texts naming the values of a parameter.
struct TPrmText {
    std::int32_t Reference_Number = 0;
    std::vector<TPrmText_Value> ListPrmTextValue; // file order
    bool operator==(const TPrmText&) const = default;
};

// One ExtUserPrmData block: a named parameter definition.
struct TExtUserPrmData {
    std::int32_t Reference_Number = 0;
    std::string Ext_User_Prm_Data_Name;
    std::int32_t Data_Type_Value = kTypeNone; // 0 when the block has no data-type line
    std::int64_t Default_Value = 0;
    std::int64_t Min_Value = 0; // both -1 when the definition lists allowed values
    std::int64_t Max_Value = 0;
    std::uint8_t Len_Allowed_Values = 0; // number of values stored in Allowed_Values (<= 16)
    std::array<std::int32_t, kMaxAllowedValues> Allowed_Values{};
    std::int32_t Prm_Text_Ref = 0; // 0: no PrmText block names the values
    bool Changeable = true;        // false only when the block says "0"
    bool Visible = true;
    std::uint8_t StartBit = 0; // Bit and BitArea only
    std::uint8_t StopBit = 0;
    bool operator==(const TExtUserPrmData&) const = default;
};

// Number with the lowest (StopBit - StartBit + 1) bits set (1 .. 255), or 0 when the definition
// has no bit field: a Bit or BitArea whose StartBit is above 7, or a BitArea whose StopBit is
// below its StartBit or more than 7 above it. Other types give 0xFF. Bits of the mask shifted
// past bit 7 by StartBit are simply not part of the field.
std::uint8_t Bit_Width_Mask(const TExtUserPrmData& def);

// False for a Bit/BitArea definition without a usable bit field (see Bit_Width_Mask) and for
// unknown type codes: reads of such a parameter give 0, writes and defaults change nothing,
// and the dialogs show it as not editable.
bool Has_Field(const TExtUserPrmData& def);

// Number of bytes the field occupies: 1 for Bit, BitArea, 8-bit types and unknown codes,
// 2 for the 16-bit types, 4 for the 32-bit types.
int Field_Size(std::int32_t data_type);

// The type with its bits, spelled as in GSD files whatever the language of the windows:
// "Bit(3)", "BitArea(4-6)", "Unsigned16" ... ; empty for unknown codes.
std::string Data_Type_Name(const TExtUserPrmData& def);
// The same with the type names the windows show: entry kDataTypeTexts + type code of texts
// ("Bit", "BitArea", "Signed8" ... in English), so a language may name them its own way.
std::string Data_Type_Name(const TExtUserPrmData& def, const text::TextTable& texts);
constexpr int kDataTypeTexts = 335;

// One module of the catalogue, or a copy of it chosen for a slave.
struct TModule {
    std::string Mod_Name;
    std::int32_t Module_Reference = -1; // 1-based file position, or Manual_Module_Ref
    std::int32_t Len_Config = 0;        // number of valid bytes in Config
    ConfigArray Config{};
    std::int32_t Ext_Module_Prm_Data_Len = 0; // 0..245
    PrmArray Ext_User_Prm_Data_Const{};       // GSD defaults
    PrmArray Ext_User_Prm_Data_Modify{};      // as edited for the slave
    std::vector<TExt_User_Prm_Data_Ref> List_TExt_User_Prm_Data_Ref;

    // Input / output byte counts of the configuration (identifier) bytes.
    int Byte_In() const;
    int Byte_Out() const;

    bool operator==(const TModule&) const = default;
};

// Input and output byte counts of a list of PROFIBUS DP configuration identifier bytes
// (compact and special formats, word units). Length bytes that lie beyond `len` are read from
// `config` when present there (0 beyond the array).
struct IoBytes {
    int in = 0;
    int out = 0;
};
IoBytes Count_Io_Bytes(const std::uint8_t* config, int len, int capacity);

// The lines of a text file, split once: one buffer and where every line starts in it.
// Line ends are LF, CR LF or a lone CR; the line texts exclude them.
class TextLines {
public:
    void assign(std::string text);
    void clear();
    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        // A line runs to the next line's start; its end is LF, CR LF or CR (a line holds neither).
        std::size_t begin = starts_[i], end = starts_[i + 1];
        if (end > begin && text_[end - 1] == '\n')
            --end;
        if (end > begin && text_[end - 1] == '\r')
            --end;
        return std::string_view(text_).substr(begin, end - begin);
    }
    // Line i without blanks and control characters at both ends.
    std::string_view trimmed(std::size_t i) const;
    // Calls f(line) for every line in order, each as operator[] gives it.
    template <class F> void for_each(F&& f) const {
        const char* const text = text_.data();
        const std::uint32_t* const starts = starts_.data();
        const std::size_t n = size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t begin = starts[i], end = starts[i + 1];
            if (end > begin && text[end - 1] == '\n')
                --end;
            if (end > begin && text[end - 1] == '\r')
                --end;
            f(std::string_view(text + begin, end - begin));
        }
    }
    bool operator==(const TextLines& other) const { return text_ == other.text_; }

private:
    std::string text_;
    std::vector<std::uint32_t> starts_; // every line's first byte, then the text's size
};

class TGSD_File {
public:
    // --- what Decode_File fills -------------------------------------------------------------
    TextLines File_GSD;                                       // the file's lines, as loaded (UTF-8)
    std::array<std::uint8_t, kConfigSize> app_Decode_Bytes{}; // scratch of Decode_Bytes
    std::vector<TModule> Modules_List;                        // catalogue, file order
    std::vector<TPrmText> PrmList_List;
    std::vector<TExtUserPrmData> ExtUserPrmData_List;

    std::string NameFile_GSD; // full path; set by the caller before Decode_File

    std::string Vendor_Name; // value texts as written (quotes kept)
    std::string Model_Name;
    std::uint16_t Ident_Number = 0;
    std::uint16_t Min_Slave_Intervall = 0;
    std::uint8_t Max_Module = 1;
    std::int32_t Max_Input_Len = -1; // -1: no limit
    std::int32_t Max_Output_Len = -1;
    std::int32_t Max_Data_Len = -1;
    std::uint8_t Max_User_Prm_Data_Len = 0;

    bool supp__9600 = false;
    bool supp_19200 = false;
    bool supp_31K25 = false;
    bool supp_45K45 = false;
    bool supp_93K75 = false;
    bool supp_187K5 = false;
    bool supp__500K = false;
    bool supp___1M5 = false;
    bool supp____3M = false;
    bool supp____6M = false;
    bool supp___12M = false;

    bool Freeze_Mode_supp = false;
    bool Sync_Mode_supp = false;
    bool Auto_Baud_supp = false;
    bool Set_Slave_Add_supp = false;
    bool Fail_Safe = false;

    std::int32_t Len_Ext_Prm_Data_Const = 0; // 0..245
    PrmArray Arr_Ext_Prm_Data_Const{};       // device user parameter bytes, GSD defaults
    std::vector<TExt_User_Prm_Data_Ref> List_TExt_User_Prm_Data_Ref; // device level

    // --- operations -------------------------------------------------------------------------
    TGSD_File() = default; // nothing decoded yet

    // Reads the file named by NameFile_GSD and decodes it. Fails, with a finding naming the
    // file (code "gsd.unreadable"), when the file does not exist, cannot be read or is larger
    // than 16 MiB; the description then keeps its initial state
    // (Max_User_Prm_Data_Len 0). Whatever the file holds, a file that can be read decodes
    // without error.
    Status Decode_File();

    // Decodes the raw bytes of a GSD file (byte-order mark detection included) with all
    // passes and default steps. Only the first 16 MiB are read. Resets every decoded field first;
    // NameFile_GSD is kept.
    void Decode_Content(std::string_view file_bytes);

    // Text trimmed of blanks and control characters, cut before its first ";", trimmed again.
    static std::string_view Get_String_GSD(std::string_view str);

    // Comma-separated number list into `out`: items that do not read as a number or lie
    // outside 0..255 are skipped; at most 256 bytes are stored. Returns the count.
    static int Decode_Bytes(std::string_view text, std::array<std::uint8_t, kConfigSize>& out);

    // Copy of catalogue entry `index` (0-based); nullopt when out of range.
    std::optional<TModule> Copy_Module(int index) const;
    // 0-based index of the first catalogue module with this reference, or -1.
    int Get_Index_from_RefNum(std::int32_t RefNum) const;

    // --- user parameters --------------------------------------------------------------------
    // First definition with this reference number, or nullptr. The pointer stays valid until
    // ExtUserPrmData_List changes.
    const TExtUserPrmData* Get_ExtUserPrmData(std::int32_t Ref_Num) const;
    // Text of `Value` in the PrmText blocks with this reference (the last one found wins);
    // empty when none.
    std::string Get_PrmText(std::int32_t Ref_Num, std::int32_t Value) const;

    // Module parameter in Module.Ext_User_Prm_Data_Modify (unsigned reading).
    std::int64_t Get_Value_Prm_Modify(const TModule& Module, const TExt_User_Prm_Data_Ref& EUPDR,
                                      const TExtUserPrmData& EUPD) const;
    // Writes the low 32 bits of New_Val; no range check.
    void Set_Value_Prm_Modify(std::int64_t New_Val, TModule& Module,
                              const TExt_User_Prm_Data_Ref& EUPDR,
                              const TExtUserPrmData& EUPD) const;

    // The first default pass of decoding: device defaults into Arr_Ext_Prm_Data_Const,
    // growing Len_Ext_Prm_Data_Const over every referenced field. Bit and BitArea defaults are
    // ORed in, limited to the field's own bits.
    void Get_Default_User_Prm_From_ExtUserPrmData();

private:
    void reset_decoded();
    // The file's bytes (cut to 16 MiB) into File_GSD and the decoded fields.
    void decode_text(std::string bytes);
};

// Value of one field in a parameter byte array (the reading rules of the value operations):
// unsigned; 0 when the field lies outside the array or has no bit field.
std::int64_t Read_Field(const PrmArray& array, std::int32_t byte_start, const TExtUserPrmData& def);
// Writes the low 32 bits of value into the field; nothing when it lies outside the array.
void Write_Field(PrmArray& array, std::int32_t byte_start, const TExtUserPrmData& def,
                 std::int64_t value);

} // namespace cartavo::gsd
