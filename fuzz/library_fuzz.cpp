// GSD files of a library come from anywhere: any bytes must give catalogue keys without a
// fault, a file with a problem is foreign or lacks its ident (never a good file without one), and
// the index cache must give back exactly the entry it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/library/library_entry.h"
#include "core/library/library_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cartavo::library;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LibraryEntry e;
    e.file = "fuzz.gsd";
    e.size = size;
    e.sha256 = sha256_hex(bytes);
    read_catalogue_keys(bytes, e);
    if (e.problem == Problem::none && !e.ident)
        std::abort();
    if (e.problem != Problem::none && e.problem != Problem::foreign &&
        e.problem != Problem::no_ident)
        std::abort();
    const auto back = parse_cache(cache_text({e}));
    if (!back || back->size() != 1 || back->front() != e)
        std::abort();
    return 0;
}
