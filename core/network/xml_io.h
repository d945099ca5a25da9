#pragma once
// Small pugixml helpers shared by the network store and the image builder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace cartavo::network::xml {

// Parses a whole XML file. Empty string on success, else a message naming the file and, for a
// document that is not well-formed, the line and column and the parser's reason.
std::string load_file(const std::filesystem::path& path, pugi::xml_document& doc);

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
