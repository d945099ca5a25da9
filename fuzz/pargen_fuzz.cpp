// libFuzzer target: reads arbitrary bytes as pargen.xml the way the dialog and the compile do,
// then checks what must always hold: the name-of-station fields end with a zero byte, the
// checksum is the byte sum, and a loaded file saved again reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cartavo::comm;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);

    PargenSettings previous;
    previous.Profi_Sync = true;
    PargenLoad load = parse_pargen(xml, previous, "pargen.xml");
    if (load.status == PargenStatus::Failed && load.error.empty())
        __builtin_trap();
    if (load.status == PargenStatus::Loaded) {
        (void)Controllo_Dati(load.settings);
        (void)station_name_input(load.settings.Profinet_Name_Of_Station);
        (void)baud_list_index(load.settings.Profi_Baud);
        PargenLoad again = parse_pargen(pargen_xml(load.settings), {}, "saved");
        // A carriage return reaches a text only through a character reference; the saved file
        // holds it as a line end, which every XML reader returns as a line feed.
        const bool has_cr = xml.find("&#13;") != std::string_view::npos ||
                            xml.find("&#xD;") != std::string_view::npos ||
                            xml.find("&#xd;") != std::string_view::npos;
        if (again.status != PargenStatus::Loaded || (!has_cr && !(again.settings == load.settings)))
            __builtin_trap();
    }

    std::string error;
    auto blocks = compile_par_gen_blocks_text(xml, "pargen.xml", &error);
    if (!blocks) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (blocks->Par_Gen_Block[0x3EF] != 0 || blocks->Par_Gen_Block_MK64[0x413] != 0)
        __builtin_trap();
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
