#pragma once
// Reading element texts of project and settings files with pugixml.
#include <string>

#include <pugixml.hpp>

namespace cartavo {

// The node after node in document order within the subtree of top, or an empty node at the
// end. Iterative, so that a deeply nested hand-edited file cannot exhaust the stack.
pugi::xml_node next_in_subtree(pugi::xml_node node, const pugi::xml_node& top);

// The document as UTF-8 text with pugixml's format flags and indent string.
std::string xml_to_string(const pugi::xml_document& doc, unsigned int flags,
                          const char* indent = "\t");

// The element's text as a DOM gives it: every text and CDATA piece below it, in order
// (comments and processing instructions left out).
std::string element_text(const pugi::xml_node& element);

} // namespace cartavo
