/*
 * Walks pugixml trees without recursion. next_in_subtree steps through a subtree in document order
 * and stops at its top node; element_text uses it to collect every text and CDATA piece below an
 * element.
 */
#include "core/base/xml_text.h"

#include <sstream>

namespace cartavo {

pugi::xml_node next_in_subtree(pugi::xml_node node, const pugi::xml_node& top) {
    if (node.first_child())
        return node.first_child();
    // Climbs until an ancestor has a next sibling; stopping at top keeps the walk inside the
    // subtree.
    while (node != top && !node.next_sibling())
        node = node.parent();
    return node == top ? pugi::xml_node() : node.next_sibling();
}

std::string xml_to_string(const pugi::xml_document& doc, unsigned int flags, const char* indent) {
    std::ostringstream out;
    doc.save(out, indent, flags, pugi::encoding_utf8);
    return out.str();
}

std::string element_text(const pugi::xml_node& element) {
    // The usual value: nothing, or one text below the element.
    const pugi::xml_node first = element.first_child();
    if (!first)
        return {};
    // A lone text or CDATA child is returned directly, without walking the subtree.
    if (!first.next_sibling() &&
        (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    std::string out;
    for (pugi::xml_node n = next_in_subtree(element, element); n; n = next_in_subtree(n, element))
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
    return out;
}

} // namespace cartavo
