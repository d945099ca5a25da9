/*
 * Builds pargen.xml text for the tests. It starts from the file the dialog writes with its
 * defaults, then replaces or drops chosen elements. The root name can be changed, and the version
 * comment is always appended after the root.
 */
#pragma once
// pargen.xml texts for the tests: the file the dialog writes with its defaults, with chosen
// elements replaced or left out.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cartavo::test {

using ElementChange = std::pair<std::string, std::optional<std::string>>; // nullopt: leave out

// Each change names an element and either a new text or nullopt to drop it. A change naming no
// listed element has no effect. Example: {{"Eth_PORT", nullopt}} yields the default file without
// Eth_PORT.
inline std::string pargen_text(const std::vector<ElementChange>& changes = {},
                               const std::string& root = "Par_Gen") {
    std::vector<std::pair<std::string, std::string>> elements = {
        {"Profi_ID", "20"},
        {"Profi_Baud", "10"},
        {"Profi_Sync", "0"},
        {"Profi_Freeze", "0"},
        {"Eth_IP1", "192"},
        {"Eth_IP2", "168"},
        {"Eth_IP3", "0"},
        {"Eth_IP4", "5"},
        {"Eth_SM1", "255"},
        {"Eth_SM2", "255"},
        {"Eth_SM3", "255"},
        {"Eth_SM4", "0"},
        {"Eth_EN_GAT", "0"},
        {"Eth_GAT1", "192"},
        {"Eth_GAT2", "168"},
        {"Eth_GAT3", "0"},
        {"Eth_GAT4", "1"},
        {"Eth_PORT", "34964"},
        {"Profinet_Name_Of_Station", "devicename1"},
        {"PROFINET_ENABLE_DIAGNOSTIC", "0"},
        {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", "0"}};
    // The root is written before the elements, and the text carries no declaration or line breaks.
    std::string xml = "<" + root + ">";
    for (const auto& [name, value] : elements) {
        std::optional<std::string> v = value;
        // All changes are scanned, so when a name appears twice the last change wins.
        for (const auto& [changed, new_value] : changes)
            if (changed == name)
                v = new_value;
        // A value changed to an empty string is still written, as an empty element; only nullopt
        // leaves the element out.
        if (v)
            xml += "<" + name + ">" + *v + "</" + name + ">";
    }
    // The comment follows the root element, so it is a top-level sibling of the root rather than a
    // child.
    xml += "</" + root + "><!--SW_VERSION = 1.114-->";
    return xml;
}

} // namespace cartavo::test
