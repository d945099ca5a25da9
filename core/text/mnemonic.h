#pragma once
// Access keys for a row of captions shown together (the main window's steps): each caption gets
// an "&" before the letter Alt chooses it by, taken from the language's own caption when it is
// shown, so language files stay as they are. A letter is used once in the row (any letter case):
// the first free letter that begins a word, else the first free letter or digit anywhere, else
// no key. An "&" already in a caption is doubled so that it shows as itself.
#include <string>
#include <vector>

namespace cartavo::text {

std::vector<std::string> with_mnemonics(const std::vector<std::string>& captions);

} // namespace cartavo::text
