// libFuzzer target: reads arbitrary bytes as Net_Profi.xml for the GSDML export, builds the
// document of the slave table it gives, and checks the document: it parses again, has one
// module per slave (plus the diagnostic module) and CR LF after every line. Any crash,
// sanitizer report or failed check is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/gsdml/gsdml_export.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cartavo::gsdml;
    ExportInput input;
    const cartavo::Status r = read_slave_table_data(
        std::string_view(reinterpret_cast<const char*>(data), size), "Net_Profi.xml", input);
    if (!r) {
        if (!input.slaves.empty() || r.error().file != "Net_Profi.xml")
            __builtin_trap();
        return 0;
    }
    if (input.slaves.size() > kMaxSlaves)
        __builtin_trap();
    input.diagnostic = size % 2 == 1;
    input.extended_diagnostic = size % 3 == 1;
    sort_slaves(input.slaves);
    for (std::size_t i = 1; i < input.slaves.size(); ++i)
        if (input.slaves[i - 1].address > input.slaves[i].address)
            __builtin_trap();

    std::string bytes = render_document(input);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            __builtin_trap();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size()))
        __builtin_trap();
    std::size_t modules = 0;
    for (auto m : doc.child("ISO15745Profile")
                      .child("ProfileBody")
                      .child("ApplicationProcess")
                      .child("ModuleList")
                      .children("ModuleItem")) {
        (void)m;
        ++modules;
    }
    if (modules != input.slaves.size() + (input.diagnostic ? 1 : 0))
        __builtin_trap();
    return 0;
}
