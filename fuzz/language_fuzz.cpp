// Language files are written by hand by translators: any bytes must read without a fault, and
// whatever table they produce must be written back by the template and read to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/encoding.h"
#include "core/text/language.h"
#include "core/text/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cartavo;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    text::TextTable table;
    text::apply_language_text(decode_text_file(bytes).utf8, table);

    auto tpl = text::language_template(table, "fuzz");
    if (!tpl)
        std::abort(); // a table read from a language file must always be expressible
    text::TextTable back;
    text::apply_language_text(decode_text_file(*tpl).utf8, back);
    for (int n = 0; n < text::kTextCount; ++n)
        if (back[n] != table[n])
            std::abort();
    return 0;
}
