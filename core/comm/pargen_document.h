#pragma once
// Reading pargen.xml as an XML document, shared by the settings reader and the parameter-block
// compiler so that both take the same root from the same file.
#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/base/xml_text.h"

namespace cartavo::comm::detail {

enum class DocumentStatus { Loaded, NoFile, Failed };

// Parses xml into doc. The root is the document's first element (a declaration, comment or
// processing instruction before it is skipped; its name is not checked). Failed when the text
// is not well-formed XML (also: no element, more than one top-level element, text outside the
// root); *error then names source and the reason.
DocumentStatus parse_document(std::string_view xml, std::string_view source,
                              pugi::xml_document& doc, pugi::xml_node& root, std::string* error);

// Reads the file and parses it; NoFile when it does not exist.
DocumentStatus load_document(const std::filesystem::path& file, pugi::xml_document& doc,
                             pugi::xml_node& root, std::string* error);

using cartavo::element_text; // base/xml_text.h

// UTF-16 code units of a UTF-8 text (invalid sequences become U+FFFD), and back.
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

} // namespace cartavo::comm::detail
