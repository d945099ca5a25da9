#pragma once
// Small pugixml helpers shared by the network store and the image builder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace cartavo::network::xml {

// A project file as the readers see it: its path (named in messages) and its bytes, nullopt
// when the file does not exist.
struct ProjectFile {
    std::filesystem::path path;
    std::optional<std::string_view> text;
};

// Reads a project file: nullopt in *text when it does not exist; an error message naming the
// file when it exists but cannot be read. The bytes are kept in *storage.
std::string read_project_file(const std::filesystem::path& path, std::string& storage,
                              ProjectFile& file);

// Parses the bytes of an XML file. Empty string on success, else a message naming the file
// and, for a document that is not well-formed, the line and column and the parser's reason.
// An element holding only blanks keeps them as its text; blanks between elements are ignored.
std::string parse(std::string_view text, const std::filesystem::path& path,
                  pugi::xml_document& doc);

// The document as the project files are written: UTF-8, no declaration, tab indentation.
std::string to_string(const pugi::xml_document& doc);

// The text directly inside an element (its first text child), never the text of its children.
inline std::string_view own_text(pugi::xml_node node) {
    return node.child_value();
}

// The integer of an element's text (surrounding blanks ignored), nullopt when it is none.
std::optional<std::int32_t> int_of(pugi::xml_node node);

// Number of child elements with that name (text and comment nodes are not counted).
std::size_t count_children(pugi::xml_node node, const char* name);

// Quoted for messages: "abc", shortened when long.
std::string quoted(std::string_view text);

} // namespace cartavo::network::xml
