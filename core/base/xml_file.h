#pragma once
// The project files (pargen.xml, Net_Profi.xml, Profi_Opt.xml) as XML documents: the one loader
// their readers go through and the one serialiser their writers use.
//
// Loading refuses, before anything is read from the document: a file above 16 MiB (before
// parsing), a document that is not well-formed XML (also: bytes that are not UTF-8 in a UTF-8
// document, no element, more than one top-level element, text outside the root), and a value
// holding a character XML 1.0 cannot hold (a control character other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, or a character reference to no Unicode character), which
// other XML readers refuse. Every refusal is a finding naming the file, the line and column
// and, for a value, the element. The root is the document's first element (a declaration,
// comments or processing instructions before it are skipped; its name is not checked).
//
// Writing gives UTF-8 without declaration, tab indentation and LF line ends; a carriage return
// inside a value is written as "&#13;" so that it reads back as itself (a raw one would come back
// as a line feed). A value holding a character XML 1.0 cannot hold is refused, never written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/base/finding.h"

namespace cartavo {

// The largest project file read. A real network of 126 slaves is about 1.5 MB.
inline constexpr std::uintmax_t kMaxProjectFileBytes = 16u * 1024u * 1024u;

// Where something stands in a file: line and column in characters, 1-based (0: unknown).
struct XmlPlace {
    int line = 0;
    int column = 0;
};

// A value element as read: its text (every text and CDATA piece below it, comments left out;
// blanks kept) and the place of its start tag.
struct XmlValue {
    std::string text;
    XmlPlace place;

    bool operator==(const XmlValue&) const = default;
};

// A finding about a project file at a place.
Finding file_finding(const std::string& file, XmlPlace place, Severity severity, std::string code,
                     std::string message);

// A project file that was loaded.
class XmlFile {
public:
    XmlFile(XmlFile&&) noexcept;
    XmlFile& operator=(XmlFile&&) noexcept;
    ~XmlFile();

    const std::string& name() const { return name_; } // as named in findings
    pugi::xml_node root() const { return root_; }

    // The place of an element (its "<") or a text node.
    XmlPlace place(const pugi::xml_node& node) const;
    // The element's text and place.
    XmlValue value(const pugi::xml_node& element) const;

    Finding error(XmlPlace place, std::string code, std::string message) const {
        return file_finding(name_, place, Severity::error, std::move(code), std::move(message));
    }

private:
    friend Result<XmlFile> parse_xml_file(std::string_view bytes, std::string name);
    friend Result<std::optional<XmlFile>> load_xml_file(const std::filesystem::path& path);
    XmlFile();
    // Loads the document's bytes, which the file keeps (no copy is made of them).
    static Result<XmlFile> parse(std::string bytes, std::string name);
    XmlPlace place_at(std::size_t offset) const;

    std::string name_;
    std::string text_;   // the document as UTF-8; places are counted in it
    bool ascii_ = false; // text_ is plain ASCII: a column is a byte count
    std::unique_ptr<pugi::xml_document> doc_;
    pugi::xml_node root_;
    // Places are usually asked for in document order: a cursor makes that linear. It starts
    // beyond the end, so that the first place counts from the start.
    mutable std::size_t cursor_offset_ = std::string::npos;
    mutable int cursor_line_ = 1;
    mutable int cursor_column_ = 1;
};

// Loads the bytes of a project file; name names it in findings.
Result<XmlFile> parse_xml_file(std::string_view bytes, std::string name);

// Reads and loads a project file; nullopt when it does not exist.
Result<std::optional<XmlFile>> load_xml_file(const std::filesystem::path& path);

// The first character of a UTF-8 text that XML 1.0 cannot hold, or npos. *cp receives its code
// point, or 0xFFFFFFFF when the bytes there are not UTF-8.
std::size_t find_non_xml_character(std::string_view utf8, char32_t* cp = nullptr);

// True when every character of the UTF-8 text can be stored in a project file (the check of
// texts typed in the dialogs).
inline bool xml_can_hold(std::string_view utf8) {
    return find_non_xml_character(utf8) == std::string_view::npos;
}

// "U+0008".
std::string code_point_name(char32_t cp);

// The text of a project file built as a document (see the top of this file); a finding naming
// the file and the element when a value cannot be written.
Result<std::string> project_file_text(const pugi::xml_document& doc, const std::string& file);

// The element's own text: its direct text and CDATA children, without the text of child
// elements.
std::string own_text(const pugi::xml_node& element);

} // namespace cartavo
