// libFuzzer target: reads arbitrary bytes as pargen.xml the way the dialog and the compile do,
// then checks what must always hold:
//  - a file that loads is written again as a file that every XML reader accepts (no character
//    XML 1.0 cannot hold, a carriage return as "&#13;"), and that file reads back to exactly the
//    same settings, carriage returns included;
//  - the name-of-station fields hold the low bytes of the name's first 32 UTF-16 units and zero
//    after them, with a warning exactly when the name is longer than 32;
//  - the checksum is the byte sum, and a refused file always says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/encoding.h"
#include "core/base/xml_file.h"
#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_file.h"

namespace {

using namespace cartavo;
using namespace cartavo::comm;

void check_name_field(const ParGenBlock& block, std::size_t at, const std::u16string& name) {
    for (std::size_t i = 0; i < 32; ++i) {
        const auto expected = i < name.size() ? static_cast<std::uint8_t>(name[i] & 0xFF) : 0;
        if (block[at + i] != expected)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);

    PargenSettings previous;
    previous.Profi_Sync = true;
    PargenLoad load = parse_pargen(xml, previous, "pargen.xml");
    if ((load.status == PargenStatus::Failed) != load.error.has_value())
        __builtin_trap();
    if (load.status == PargenStatus::Loaded) {
        (void)Controllo_Dati(load.settings);
        (void)station_name_input(load.settings.Profinet_Name_Of_Station);
        (void)baud_list_index(load.settings.Profi_Baud);
        const auto saved = pargen_xml(load.settings);
        if (!saved || saved->find('\r') != std::string::npos ||
            find_non_xml_character(*saved) != std::string::npos)
            __builtin_trap();
        PargenLoad again = parse_pargen(*saved, {}, "saved");
        if (again.status != PargenStatus::Loaded || !(again.settings == load.settings))
            __builtin_trap();
    }

    auto file = parse_pargen_file(xml, "pargen.xml");
    auto blocks = compile_par_gen_blocks_text(xml, "pargen.xml");
    if (!blocks) {
        if (blocks.error().message.empty())
            __builtin_trap();
        return 0;
    }
    if (file) {
        const auto& name = (*file)[PargenElement::Profinet_Name_Of_Station];
        const std::u16string units = utf8_to_utf16(name ? name->text : "DeviceName1");
        check_name_field(blocks->Par_Gen_Block, 0x3D0, units);
        if (blocks->warnings.size() != (units.size() > 32 ? 1u : 0u))
            __builtin_trap();
    }
    std::vector<std::uint8_t> out;
    if (Append_Par_Gen_Block(blocks->Par_Gen_Block, out, 0) != kParGenBlockSize)
        __builtin_trap();
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kBlockChecksumOffset; ++i)
        sum += out[i];
    if (out[0x7FC] != static_cast<std::uint8_t>(sum) ||
        out[0x7FD] != static_cast<std::uint8_t>(sum >> 8))
        __builtin_trap();
    return 0;
}
