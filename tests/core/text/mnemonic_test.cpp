/*
 * Checks with_mnemonics, which marks one access key per caption with "&" so that no two captions
 * share a letter, ignoring letter case.
 */
#include <gtest/gtest.h>

#include "core/text/mnemonic.h"

namespace cartavo::text {
namespace {

// In the first case N, O, P and C go to earlier captions. "PROFINET XML" therefore takes X, the
// start of its next word, and "configure" takes f, its first free letter.
TEST(Mnemonics, EachCaptionGetsALetterOfItsOwn) {
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::vector<std::string> marked;
    } const cases[] = {
        {"word starts first, then any free letter, any letter case",
         {"New Configuration", "Open Configuration", "PROFIBUS Network", "PROFINET XML",
          "Compare...", "configure"},
         {"&New Configuration", "&Open Configuration", "&PROFIBUS Network", "PROFINET &XML",
          "&Compare...", "con&figure"}},
        {"an & of the caption is doubled; accented letters are skipped",
         {"R&D", "\xC3\x89tat", "Etat"},
         {"&R&&D", "\xC3\x89&tat", "&Etat"}},
        {"no free letter: no key", {"ab", "ba", "a-b"}, {"&ab", "&ba", "a-b"}},
        {"digits count, empty captions stay empty", {"", "3 Mbit", "3D"}, {"", "&3 Mbit", "3&D"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with_mnemonics(c.captions), c.marked) << c.what;
}

} // namespace
} // namespace cartavo::text
