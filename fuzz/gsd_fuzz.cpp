// libFuzzer target: decodes arbitrary bytes as a GSD file and exercises the module and value
// operations on the result, and checks the same bytes. Any crash, sanitizer report or
// out-of-array access is a finding; so is a check finding without a message or code, or with a
// line the file does not have, and a "not a GSD" error that is not alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/check/gsd_check.h"
#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cartavo::gsd;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TGSD_File g;
    g.Decode_Content(bytes);

    static const cartavo::text::TextTable texts;
    const cartavo::Findings found = cartavo::check::check_gsd_content(bytes, "fuzz.gsd", texts);
    for (const auto& f : found) {
        if (f.message.empty() || f.code.empty() || f.file != "fuzz.gsd" || f.line < 0 ||
            static_cast<std::size_t>(f.line) > g.File_GSD.size() + 1)
            __builtin_trap();
        if (f.code == "gsd.not-gsd" && found.size() != 1)
            __builtin_trap();
    }
    cartavo::network::SlaveSession s = cartavo::network::new_session(g);

    int in = 0;
    for (std::size_t i = 0; i < g.Modules_List.size(); ++i) {
        auto copy = g.Copy_Module(static_cast<int>(i));
        if (!copy)
            __builtin_trap();
        in += copy->Byte_In() + copy->Byte_Out();
        if (g.Get_Index_from_RefNum(copy->Module_Reference) < 0)
            __builtin_trap();
        for (const auto& ref : copy->List_TExt_User_Prm_Data_Ref) {
            if (const auto* def = g.Get_ExtUserPrmData(ref.Ref_Prm_Data)) {
                auto v = g.Get_Value_Prm_Modify(*copy, ref, *def);
                g.Set_Value_Prm_Modify(v + 1, *copy, ref, *def);
                (void)g.Get_PrmText(def->Prm_Text_Ref, static_cast<std::int32_t>(v));
            }
        }
        s.Selected_Modules.push_back(std::move(*copy));
        if (s.Selected_Modules.size() >= 8)
            break;
    }
    if (!s.Selected_Modules.empty())
        s.Move_Module(0, static_cast<int>(s.Selected_Modules.size()) - 1);
    in += s.Byte_In_Used() + s.Byte_Out_Used() + s.GetNumBytesModulePrmUsed();
    for (const auto& ref : g.List_TExt_User_Prm_Data_Ref) {
        const auto* def = g.Get_ExtUserPrmData(ref.Ref_Prm_Data);
        if (def == nullptr)
            __builtin_trap(); // unresolved device references are dropped by the reader
        auto v = s.Get_Value_User_Prm_Modify(ref, *def);
        s.Set_Value_User_Prm_Modify(-v, ref, *def);
        (void)Data_Type_Name(*def);
    }
    if (g.Len_Ext_Prm_Data_Const < 0 || g.Len_Ext_Prm_Data_Const > kPrmArraySize)
        __builtin_trap();
    for (const auto& m : g.Modules_List)
        if (m.Len_Config < 0 || m.Len_Config > kConfigSize || m.Ext_Module_Prm_Data_Len < 0 ||
            m.Ext_Module_Prm_Data_Len > kPrmArraySize)
            __builtin_trap();
    return in == -1 ? 1 : 0;
}
