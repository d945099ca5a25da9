/*
 * Keeps the last position and size of each named window in an XML file and fits them onto the
 * current screens. read_window_places reads the whole file: a file that cannot be read or parsed,
 * or whose root element is wrong, yields a warning and no entries, while a single bad entry is
 * just skipped. write_window_places writes the entries atomically after keeping a copy of a
 * damaged file. remember_window_place reads, changes one entry and writes back. placed_on_screen
 * moves a window whose title strip is on no screen.
 */
#include "core/app/window_geometry.h"

#include <algorithm>
#include <system_error>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/kept_copy.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"

namespace cartavo::app {

namespace {

constexpr int kMaxExtent = 100000; // no screen is larger; anything beyond is a broken value
constexpr int kTitleRow = 30;      // the height of the strip a window is dragged by

// Parses the attribute as a decimal number that must lie within [low, kMaxExtent]. A missing
// attribute, non-numeric text or a value out of range gives nullopt; a width of "0", for example,
// is rejected because low is 1.
std::optional<int> coordinate(const pugi::xml_node& e, const char* name, int low) {
    const pugi::xml_attribute a = e.attribute(name);
    if (!a)
        return std::nullopt;
    const auto v = parse_decimal(a.value());
    if (!v || *v < low || *v > kMaxExtent)
        return std::nullopt;
    return *v;
}

std::optional<WindowPlace> read_entry(const pugi::xml_node& e) {
    const auto x = coordinate(e, "x", -kMaxExtent);
    const auto y = coordinate(e, "y", -kMaxExtent);
    const auto w = coordinate(e, "width", 1);
    const auto h = coordinate(e, "height", 1);
    // One bad coordinate drops the whole entry.
    if (!x || !y || !w || !h)
        return std::nullopt;
    WindowPlace p{{*x, *y, *w, *h}, false};
    // A missing attribute reads as "" and means not maximized; any text other than "", "0" or "1"
    // drops the entry.
    const std::string_view maximized = e.attribute("maximized").value();
    if (maximized == "1")
        p.maximized = true;
    else if (!maximized.empty() && maximized != "0")
        return std::nullopt;
    return p;
}

// Treats rectangles as half-open, so touching edges do not overlap: a at x 0 with width 100 and b
// at x 100 fail the test b.x < a.x + a.width.
bool overlaps(const PlaceRect& a, const PlaceRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

} // namespace

fs::path windows_file(const fs::path& setting_dir) {
    return setting_dir / kWindowsFileName;
}

WindowPlacesRead read_window_places(const fs::path& file) {
    WindowPlacesRead out;
    std::error_code ec;
    // A failed existence check also reads as a missing file, with no warning.
    if (!fs::exists(file, ec))
        return out;
    const auto bytes = read_file(file, 1024u * 1024u);
    pugi::xml_document doc;
    // A read failure becomes the problem too, so unreadable and malformed files are both reported
    // as damaged.
    std::string problem = bytes ? std::string() : finding_text(bytes.error());
    if (bytes) {
        const pugi::xml_parse_result r = doc.load_buffer(bytes->data(), bytes->size());
        if (!r)
            problem = path_utf8(file) + ": " + r.description();
        else if (std::string_view(doc.document_element().name()) != "WINDOWS")
            problem = path_utf8(file) + ": the root element is not WINDOWS";
    }
    if (!problem.empty()) {
        out.damaged = Finding::warning(path_utf8(file), "windows-file", problem);
        return out;
    }
    // Entries without a name are skipped; when a name appears twice, the later valid entry wins.
    for (const pugi::xml_node& e : doc.document_element().children("Window")) {
        const std::string name = e.attribute("name").value();
        if (name.empty())
            continue;
        if (const auto place = read_entry(e))
            out.places[name] = *place;
    }
    return out;
}

Status write_window_places(const fs::path& file, const WindowPlaces& places) {
    // The file is read again to decide whether it is damaged. If keeping the copy fails, the error
    // is returned and the damaged file is not replaced.
    if (read_window_places(file).damaged) {
        if (const Result<fs::path> kept = keep_copy(file); !kept)
            return kept.error();
    }
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("WINDOWS");
    // std::map iterates in key order, so entries are written sorted by name.
    for (const auto& [name, p] : places) {
        pugi::xml_node e = root.append_child("Window");
        e.append_attribute("name") = name.c_str();
        e.append_attribute("x") = p.rect.x;
        e.append_attribute("y") = p.rect.y;
        e.append_attribute("width") = p.rect.width;
        e.append_attribute("height") = p.rect.height;
        e.append_attribute("maximized") = p.maximized ? "1" : "0";
    }
    return write_file_atomic(file, xml_to_string(doc, pugi::format_default, "  "));
}

Status remember_window_place(const fs::path& file, const std::string& name,
                             const WindowPlace& place) {
    WindowPlaces places = read_window_places(file).places;
    places[name] = place;
    return write_window_places(file, places);
}

PlaceRect placed_on_screen(const PlaceRect& window, const std::vector<PlaceRect>& screens) {
    if (screens.empty())
        return window;
    // The title strip is the window's top kTitleRow pixels, or the whole window when it is
    // shorter.
    const PlaceRect title{window.x, window.y, window.width, std::min(kTitleRow, window.height)};
    for (const PlaceRect& s : screens)
        if (overlaps(title, s))
            return window;
    const PlaceRect& s = screens.front();
    PlaceRect r = window;
    r.width = std::min(r.width, s.width);
    r.height = std::min(r.height, s.height);
    // Width and height were already cut to the screen, so the clamp bounds are in order. Example:
    // screen 0,0,1920,1080 and window 3000,50,800,600 give x = clamp(3000, 0, 1120) = 1120 and y =
    // clamp(50, 0, 480) = 50.
    r.x = std::clamp(r.x, s.x, s.x + s.width - r.width);
    r.y = std::clamp(r.y, s.y, s.y + s.height - r.height);
    return r;
}

} // namespace cartavo::app
