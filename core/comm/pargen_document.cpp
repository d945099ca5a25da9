#include "core/comm/pargen_document.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"

namespace cartavo::comm::detail {
namespace {

void set_error(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// "line 3, column 7" for UTF-8 text, else the offset in the decoded text.
std::string position(std::string_view xml, std::ptrdiff_t offset, pugi::xml_encoding encoding) {
    if (encoding != pugi::encoding_utf8 || offset < 0)
        return "offset " + std::to_string(offset);
    std::size_t end = std::min(static_cast<std::size_t>(offset), xml.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (xml[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(xml[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Offset of the first byte that does not start a UTF-8 sequence (a stray or missing
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF), or npos.
std::size_t first_invalid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t need = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            need = 1, cp = b0 & 0x1F, min = 0x80;
        else if (b0 >= 0xE0 && b0 <= 0xEF)
            need = 2, cp = b0 & 0x0F, min = 0x800;
        else if (b0 >= 0xF0 && b0 <= 0xF4)
            need = 3, cp = b0 & 0x07, min = 0x10000;
        else
            return i;
        if (s.size() - i <= need)
            return i;
        for (std::size_t k = 1; k <= need; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += need + 1;
    }
    return std::string_view::npos;
}

// The element holding the first text or attribute value that is not UTF-8 once character
// references are resolved (a reference to a surrogate or beyond U+10FFFF), or an empty node.
pugi::xml_node bad_reference(const pugi::xml_node& root) {
    for (pugi::xml_node n = root; n; n = next_in_subtree(n, root)) {
        if (n.type() == pugi::node_pcdata &&
            first_invalid_utf8(n.value()) != std::string_view::npos)
            return n.parent();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (first_invalid_utf8(a.value()) != std::string_view::npos)
                return n;
    }
    return {};
}

} // namespace

DocumentStatus parse_document(std::string_view xml, std::string_view source,
                              pugi::xml_document& doc, pugi::xml_node& root, std::string* error) {
    root = pugi::xml_node();
    // A value that is a single blank stays a blank: whitespace-only text is kept when it is the
    // only content of its element. Parsed as a fragment so that text outside the root is seen
    // (and refused below) instead of silently dropped.
    const unsigned flags =
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_auto);
    const std::string where(source);
    if (!result) {
        set_error(error, where + ": not well-formed XML at " +
                             position(xml, result.offset, result.encoding) + ": " +
                             result.description());
        return DocumentStatus::Failed;
    }
    // The XML parser does not check the bytes of a UTF-8 document; a file in another
    // encoding without a declaration naming it is not well-formed and is refused rather than
    // read as replacement characters.
    if (result.encoding == pugi::encoding_utf8) {
        if (const std::size_t bad = first_invalid_utf8(xml); bad != std::string_view::npos) {
            set_error(error,
                      where + ": not well-formed XML at " +
                          position(xml, static_cast<std::ptrdiff_t>(bad), pugi::encoding_utf8) +
                          ": byte 0x" + hex_byte(static_cast<std::uint8_t>(xml[bad])) +
                          " is not UTF-8");
            return DocumentStatus::Failed;
        }
    }
    int elements = 0;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            if (!root)
                root = node;
            ++elements;
        } else if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) &&
                   !trim(node.value()).empty()) {
            set_error(error, where + ": not well-formed XML: text outside the root element");
            return DocumentStatus::Failed;
        }
    }
    if (elements == 0) {
        set_error(error, where + ": not well-formed XML: no root element");
        return DocumentStatus::Failed;
    }
    if (elements > 1) {
        set_error(error, where + ": not well-formed XML: more than one top-level element");
        return DocumentStatus::Failed;
    }
    if (pugi::xml_node bad = bad_reference(root)) {
        set_error(error, where + ": not well-formed XML: element \"" + bad.name() +
                             "\" holds a character reference that is not a Unicode character");
        return DocumentStatus::Failed;
    }
    return DocumentStatus::Loaded;
}

DocumentStatus load_document(const std::filesystem::path& file, pugi::xml_document& doc,
                             pugi::xml_node& root, std::string* error) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (ec) {
        set_error(error, path_utf8(file) + ": cannot be examined: " + ec.message());
        return DocumentStatus::Failed;
    }
    if (!exists)
        return DocumentStatus::NoFile;
    std::string read_error;
    std::optional<std::string> bytes = read_file(file, &read_error, 16u * 1024u * 1024u);
    if (!bytes) {
        set_error(error, read_error.empty() ? path_utf8(file) + ": cannot be read" : read_error);
        return DocumentStatus::Failed;
    }
    return parse_document(*bytes, path_utf8(file), doc, root, error);
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        std::size_t need = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1, cp = b0 & 0x1F, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2, cp = b0 & 0x0F, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            cp = 0xFFFD;
        }
        if (need > 0) {
            std::size_t k = 1;
            for (; k <= need && i + k < utf8.size(); ++k) {
                const auto b = static_cast<unsigned char>(utf8[i + k]);
                if ((b & 0xC0) != 0x80)
                    break;
                cp = (cp << 6) | (b & 0x3F);
            }
            if (k <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                len = k; // skip the lead byte and the continuation bytes seen
            } else {
                len = need + 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, cp);
    }
    return out;
}

} // namespace cartavo::comm::detail
