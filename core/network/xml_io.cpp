/*
 * Wraps pugixml for the project files. read_project_file loads a file's bytes into storage the
 * caller owns and points ProjectFile.text at them. parse turns those bytes into a document, or
 * into a message with a line and column, and to_string writes a document back out. int_of,
 * count_children and quoted read values and shape the text of messages.
 */
#include "core/network/xml_io.h"

#include <algorithm>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"

namespace cartavo::network::xml {

std::string read_project_file(const std::filesystem::path& path, std::string& storage,
                              ProjectFile& file) {
    file.path = path;
    // Reset first, so a missing file leaves text empty even when this ProjectFile held text
    // before; a failed existence check also counts as missing and returns no error.
    file.text.reset();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {};
    std::string error;
    auto data = read_file(path, &error);
    if (!data)
        return error;
    storage = std::move(*data);
    // The view points into storage, so storage must outlive file and must stay unchanged while the
    // view is used.
    file.text = storage;
    return {};
}

std::string parse(std::string_view text, const std::filesystem::path& path,
                  pugi::xml_document& doc) {
    const auto result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (result)
        return {};
    // Line and column of the fault, counted in the file's bytes.
    const auto offset = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return path_utf8(path) + ": not a well-formed XML document (line " + std::to_string(line) +
           ", column " + std::to_string(column) + "): " + result.description();
}

std::string to_string(const pugi::xml_document& doc) {
    return xml_to_string(doc, pugi::format_indent | pugi::format_no_declaration);
}

std::optional<std::int32_t> int_of(pugi::xml_node node) {
    if (!node)
        return std::nullopt;
    return parse_int(trim(node.child_value()));
}

std::size_t count_children(pugi::xml_node node, const char* name) {
    std::size_t n = 0;
    for (auto child = node.child(name); child; child = child.next_sibling(name))
        ++n;
    return n;
}

std::string quoted(std::string_view text) {
    // A 50-character text gives a quote, its first 40 characters, "..." and a closing quote; an
    // already quoted text longer than 40 characters is quoted again and cut.
    constexpr std::size_t kMax = 40;
    // GSD texts keep their quotes ("Model"): they are not quoted twice.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' && text.size() <= kMax)
        return std::string(text);
    std::string out(1, '"');
    out.append(text.substr(0, kMax));
    if (text.size() > kMax)
        out.append("...");
    out.push_back('"');
    return out;
}

} // namespace cartavo::network::xml
