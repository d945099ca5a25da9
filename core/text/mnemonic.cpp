/*
 * Chooses one access key per caption. For each caption in turn, a first pass looks for a free
 * letter or digit that starts a word, and a second pass accepts any free one. The chosen character
 * is stored lower-cased in taken, which is shared by the whole row, so later captions cannot reuse
 * it. For example, {"Send", "Setup"} gives "&Send" and "S&etup".
 */
#include "core/text/mnemonic.h"

#include <set>

namespace cartavo::text {

namespace {

// Only ASCII letters and digits are candidates: they are on every keyboard.
bool usable(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool word_start(const std::string& s, std::size_t i) {
    // A word starts at position 0 or after a space, hyphen or slash.
    return i == 0 || s[i - 1] == ' ' || s[i - 1] == '-' || s[i - 1] == '/';
}

} // namespace

std::vector<std::string> with_mnemonics(const std::vector<std::string>& captions) {
    std::set<char> taken;
    std::vector<std::string> out;
    out.reserve(captions.size());
    for (const std::string& caption : captions) {
        std::size_t at = std::string::npos;
        for (const bool initials : {true, false}) {
            for (std::size_t i = 0; i < caption.size() && at == std::string::npos; ++i)
                if (usable(caption[i]) && (!initials || word_start(caption, i)) &&
                    !taken.count(folded(caption[i])))
                    at = i;
            if (at != std::string::npos)
                break;
        }
        std::string marked;
        for (std::size_t i = 0; i < caption.size(); ++i) {
            if (i == at)
                marked += '&';
            marked += caption[i];
            if (caption[i] == '&')
                marked += '&';
        }
        // A caption with no free character gets no "&" and reserves nothing.
        if (at != std::string::npos)
            taken.insert(folded(caption[at]));
        out.push_back(std::move(marked));
    }
    return out;
}

} // namespace cartavo::text
