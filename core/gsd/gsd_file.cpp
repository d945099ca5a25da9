#include "gsd/gsd_file.h"

// Placeholder bodies; the reader follows.
namespace cartavo::gsd {

std::uint8_t Bit_Width_Mask(const TExtUserPrmData&) { return 0; }
bool Has_Field(const TExtUserPrmData&) { return false; }
int Field_Size(std::int32_t) { return 1; }
std::string Data_Type_Name(const TExtUserPrmData&) { return {}; }
int TModule::Byte_In() const { return 0; }
int TModule::Byte_Out() const { return 0; }
IoBytes Count_Io_Bytes(const std::uint8_t*, int, int) { return {}; }
bool TGSD_File::Decode_File(std::string*) { return false; }
void TGSD_File::Decode_Content(std::string_view) {}
std::string_view TGSD_File::Get_String_GSD(std::string_view s) { return s; }
int TGSD_File::Decode_Bytes(std::string_view, std::array<std::uint8_t, kConfigSize>&) { return 0; }
std::optional<TModule> TGSD_File::Copy_Module(int) const { return std::nullopt; }
int TGSD_File::Get_Index_from_RefNum(std::int32_t) const { return -1; }
void TGSD_File::Move_Module(int, int) {}
int TGSD_File::GetNumBytesModulePrmUsed() const { return 0; }
int TGSD_File::Byte_In_Used() const { return 0; }
int TGSD_File::Byte_Out_Used() const { return 0; }
const TExtUserPrmData* TGSD_File::Get_ExtUserPrmData(std::int32_t) const { return nullptr; }
std::string TGSD_File::Get_PrmText(std::int32_t, std::int32_t) const { return {}; }
std::int64_t TGSD_File::Get_Value_Prm_Modify(const TModule&, const TExt_User_Prm_Data_Ref&,
                                             const TExtUserPrmData&) const { return 0; }
void TGSD_File::Set_Value_Prm_Modify(std::int64_t, TModule&, const TExt_User_Prm_Data_Ref&,
                                     const TExtUserPrmData&) const {}
std::int64_t TGSD_File::Get_Value_User_Prm_Modify(const TExt_User_Prm_Data_Ref&,
                                                  const TExtUserPrmData&) const { return 0; }
void TGSD_File::Set_Value_User_Prm_Modify(std::int64_t, const TExt_User_Prm_Data_Ref&,
                                          const TExtUserPrmData&) {}
void TGSD_File::Get_Default_User_Prm_From_ExtUserPrmData() {}
void TGSD_File::reset_decoded() {}
std::int64_t Read_Field(const PrmArray&, std::int32_t, const TExtUserPrmData&) { return 0; }
void Write_Field(PrmArray&, std::int32_t, const TExtUserPrmData&, std::int64_t) {}
std::optional<std::int64_t> Parse_Int64(std::string_view) { return std::nullopt; }

} // namespace cartavo::gsd
