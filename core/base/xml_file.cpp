#include "core/base/xml_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"

namespace cartavo {
namespace {

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool is_text(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The document's bytes as UTF-8 for the encodings the XML parser recognises besides UTF-8 (a
// byte-order mark or an encoding declaration names them). The byte-order mark is dropped.
std::string to_utf8(std::string_view bytes, pugi::xml_encoding encoding) {
    std::string out;
    switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be: {
        const bool big = encoding == pugi::encoding_utf16_be;
        if (bytes.size() >= 2 && bytes.substr(0, 2) == (big ? "\xFE\xFF" : "\xFF\xFE"))
            bytes.remove_prefix(2);
        return utf16_bytes_to_utf8(bytes, big);
    }
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be: {
        const bool big = encoding == pugi::encoding_utf32_be;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            char32_t cp = 0;
            for (std::size_t k = 0; k < 4; ++k)
                cp |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k]))
                      << (8 * (big ? 3 - k : k));
            if (i == 0 && cp == 0xFEFF)
                continue;
            append_utf8(out, cp);
        }
        return out;
    }
    case pugi::encoding_latin1:
        for (char c : bytes)
            append_utf8(out, static_cast<unsigned char>(c));
        return out;
    default:
        return std::string(bytes);
    }
}

// "element "Model_N"" or "a comment".
std::string holder_name(const pugi::xml_node& node) {
    if (node.type() == pugi::node_comment)
        return "a comment";
    pugi::xml_node element = is_text(node) ? node.parent() : node;
    return std::string("element \"") + element.name() + "\"";
}

std::string character_problem(char32_t cp) {
    if (cp == kNotUtf8)
        return "a character reference that is not a Unicode character";
    return "the character " + code_point_name(cp) + ", which XML 1.0 does not allow";
}

// Where an element stands among the document's elements: "NETWORK_PROFIBUS/Device[2]/Model_N".
std::string element_path(pugi::xml_node element) {
    std::string path;
    for (; element && element.type() == pugi::node_element; element = element.parent()) {
        std::string step = element.name();
        int index = 0, same = 0;
        for (pugi::xml_node s = element.parent().first_child(); s; s = s.next_sibling()) {
            if (s.type() != pugi::node_element || std::string_view(s.name()) != element.name())
                continue;
            ++same;
            if (s == element)
                index = same;
        }
        if (same > 1)
            step += "[" + std::to_string(index) + "]";
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

// True when every byte of the text is printable ASCII, a tab, a line feed or a carriage return.
bool plain_ascii(std::string_view text) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    constexpr std::uint64_t kEach = 0x0101010101010101u;
    // 0x80 in each byte of v that is zero, exactly.
    const auto zero_bytes = [](std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v) & kHigh; };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, text.data() + i, sizeof x);
        const std::uint64_t controls =
            zero_bytes(x & 0xE0E0E0E0E0E0E0E0u) &
            ~(zero_bytes(x ^ ('\t' * kEach)) | zero_bytes(x ^ ('\n' * kEach)) |
              zero_bytes(x ^ ('\r' * kEach)));
        if (((x & kHigh) | controls) != 0)
            return false;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return false;
    }
    return true;
}

Finding too_large(const std::string& name, std::uintmax_t size) {
    return file_finding(name, {}, Severity::error, "file-too-large",
                        "the file has " + std::to_string(size) +
                            " bytes; a project file may have at most 16 MiB (" +
                            std::to_string(kMaxProjectFileBytes) + " bytes) and it is not read");
}

} // namespace

Finding file_finding(const std::string& file, XmlPlace place, Severity severity, std::string code,
                     std::string message) {
    return Finding{file,        place.line,      place.column,
                   severity,    std::move(code), std::move(message),
                   std::nullopt};
}

XmlFile::XmlFile() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlFile::XmlFile(XmlFile&&) noexcept = default;
XmlFile& XmlFile::operator=(XmlFile&&) noexcept = default;
XmlFile::~XmlFile() = default;

XmlPlace XmlFile::place(const pugi::xml_node& node) const {
    std::ptrdiff_t at = node.offset_debug();
    if (at < 0)
        return {};
    if (node.type() == pugi::node_element && at > 0)
        --at; // the "<" before the name
    return place_at(static_cast<std::size_t>(at));
}

XmlPlace XmlFile::place_at(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    if (offset < cursor_offset_) {
        // The byte-order mark is no character.
        cursor_offset_ = text_.starts_with(kBom) ? kBom.size() : 0;
        cursor_line_ = 1;
        cursor_column_ = 1;
    }
    if (offset > cursor_offset_) {
        // The line feeds on the way, then the characters after the last of them: in plain
        // ASCII every byte, else the bytes that do not continue a UTF-8 sequence.
        const char* const from = text_.data() + cursor_offset_;
        const char* const to = text_.data() + offset;
        const char* line_start = from;
        for (const char* p = from; p < to;) {
            const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(to - p));
            if (!feed)
                break;
            ++cursor_line_;
            cursor_column_ = 1;
            p = static_cast<const char*>(feed) + 1;
            line_start = p;
        }
        if (ascii_)
            cursor_column_ += static_cast<int>(to - line_start);
        else
            cursor_column_ += static_cast<int>(std::count_if(line_start, to, [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
        cursor_offset_ = offset;
    }
    return {cursor_line_, cursor_column_};
}

XmlValue XmlFile::value(const pugi::xml_node& element) const {
    return {element_text(element), place(element)};
}

Result<XmlFile> parse_xml_file(std::string_view bytes, std::string name) {
    if (bytes.size() > kMaxProjectFileBytes)
        return too_large(name, bytes.size());
    return XmlFile::parse(std::string(bytes), std::move(name));
}

Result<XmlFile> XmlFile::parse(std::string bytes, std::string name) {
    XmlFile file;
    file.name_ = std::move(name);
    file.text_ = std::move(bytes);
    // A value that is a single blank stays a blank: whitespace-only text is kept when it is the
    // only content of its element. Parsed as a fragment so that text outside the root is seen
    // (and refused below) instead of dropped.
    const unsigned flags =
        pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    pugi::xml_parse_result result =
        file.doc_->load_buffer(file.text_.data(), file.text_.size(), flags, pugi::encoding_auto);
    if (result.encoding != pugi::encoding_utf8) {
        // Another encoding: read the document as UTF-8 so that places count its characters.
        file.text_ = to_utf8(file.text_, result.encoding);
        result = file.doc_->load_buffer(file.text_.data(), file.text_.size(), flags,
                                        pugi::encoding_utf8);
    }
    file.ascii_ = plain_ascii(file.text_);
    auto error_at = [&file](std::size_t offset, std::string message) {
        return file.error(file.place_at(offset), "xml-syntax",
                          "not well-formed XML: " + std::move(message));
    };
    if (!result)
        return error_at(static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)),
                        result.description());
    // The usual document is ASCII without control characters (but tabs and line breaks) and
    // without character references: then its bytes are UTF-8 and no value or other part of it
    // can hold a character XML 1.0 cannot hold, so those checks below have nothing to find.
    const bool plain = file.ascii_ && file.text_.find("&#") == std::string::npos;
    // The XML parser does not check the bytes of a UTF-8 document: a file in another encoding
    // without a declaration naming it is refused rather than read as replacement characters.
    for (std::size_t i = 0; !plain && i < file.text_.size();) {
        if (static_cast<unsigned char>(file.text_[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t len = 1;
        if (!decode_utf8(file.text_, i, cp, len))
            return error_at(i, "byte 0x" + hex_byte(static_cast<std::uint8_t>(file.text_[i])) +
                                   " is not UTF-8");
        i += len;
    }
    int elements = 0;
    for (pugi::xml_node node = file.doc_->first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            if (!file.root_)
                file.root_ = node;
            ++elements;
        } else if (is_text(node) && !trim_blanks(node.value()).empty()) {
            const std::string_view text = node.value();
            const std::size_t blanks = text.find_first_not_of(" \t\r\n");
            return error_at(
                static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)) + blanks,
                "text outside the root element");
        }
    }
    if (elements == 0)
        return file.error({}, "xml-syntax", "not well-formed XML: no root element");
    if (elements > 1) {
        pugi::xml_node second = file.root_.next_sibling();
        while (second.type() != pugi::node_element)
            second = second.next_sibling();
        return file.error(file.place(second), "xml-syntax",
                          "not well-formed XML: more than one top-level element");
    }
    if (plain)
        return file;
    // Values (and attribute values) holding what XML 1.0 cannot hold: raw control characters,
    // which the XML parser lets through, and character references to them or to no character.
    const pugi::xml_node top = file.doc_->root();
    for (pugi::xml_node n = top.first_child(); n; n = next_in_subtree(n, top)) {
        char32_t cp = 0;
        if (is_text(n) && find_non_xml_character(n.value(), &cp) != std::string_view::npos)
            return file.error(file.place(n), "xml-character",
                              holder_name(n) + " holds " + character_problem(cp));
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (find_non_xml_character(a.value(), &cp) != std::string_view::npos)
                return file.error(file.place(n), "xml-character",
                                  std::string("attribute \"") + a.name() + "\" of " +
                                      holder_name(n) + " holds " + character_problem(cp));
    }
    // Raw control characters elsewhere (in a comment, between elements).
    for (std::size_t i = 0; i < file.text_.size(); ++i) {
        const auto c = static_cast<unsigned char>(file.text_[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return error_at(i,
                            "the character " + code_point_name(c) + " is not allowed in XML 1.0");
    }
    return file;
}

Result<std::optional<XmlFile>> load_xml_file(const std::filesystem::path& path) {
    const std::string name = path_utf8(path);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (ec)
        return file_finding(name, {}, Severity::error, "file-unreadable",
                            "the file cannot be examined: " + ec.message());
    if (!exists)
        return std::optional<XmlFile>();
    // The size is checked before the file is read.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxProjectFileBytes)
        return too_large(name, size);
    auto bytes = read_file(path, kMaxProjectFileBytes);
    if (!bytes) {
        const std::string& reason = bytes.error().message;
        return file_finding(name, {}, Severity::error, "file-unreadable",
                            reason.empty() ? "the file cannot be read" : reason);
    }
    auto file = XmlFile::parse(std::move(bytes).value(), name);
    if (!file)
        return file.error();
    return std::optional<XmlFile>(std::move(file).value());
}

std::size_t find_non_xml_character(std::string_view utf8, char32_t* cp) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t len = 1;
        const bool ok = decode_utf8(utf8, i, c, len);
        if (!ok || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE ||
            c == 0xFFFF) {
            if (cp)
                *cp = ok ? c : kNotUtf8;
            return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

std::string code_point_name(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

Result<std::string> project_file_text(const pugi::xml_document& doc, const std::string& file) {
    const pugi::xml_node top = doc.root();
    for (pugi::xml_node n = top.first_child(); n; n = next_in_subtree(n, top)) {
        char32_t cp = 0;
        if ((is_text(n) || n.type() == pugi::node_comment) &&
            find_non_xml_character(n.value(), &cp) != std::string_view::npos) {
            std::string where = holder_name(n);
            if (n.type() != pugi::node_comment)
                where += " (" + element_path(n.parent()) + ")";
            return file_finding(file, {}, Severity::error, "xml-character",
                                where + " holds " + character_problem(cp) +
                                    "; the file was not written");
        }
    }
    const std::string text =
        xml_to_string(doc, pugi::format_indent | pugi::format_no_declaration, "\t");
    // The serialiser writes line ends as LF, so every carriage return comes from a value.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out += "&#13;";
        else
            out.push_back(c);
    }
    return out;
}

std::string own_text(const pugi::xml_node& element) {
    std::string out;
    for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling())
        if (is_text(n))
            out += n.value();
    return out;
}

} // namespace cartavo
