/*
 * Keeps the created windows as a list of name and pointer pairs in the order they were added,
 * without owning them; every lookup scans that list.
 */
#include "gui/app/window_registry.h"

#include <QDialog>
#include <QWidget>

namespace cartavo::gui {

// Null windows are skipped, so find never returns an entry that was added without a window.
void WindowRegistry::add(std::string_view name, QWidget* window) {
    if (window)
        entries_.push_back({std::string(name), window});
}

QWidget* WindowRegistry::find(std::string_view name) const {
    // With duplicate names the entry added first wins.
    for (const Entry& e : entries_)
        if (e.name == name)
            return e.window;
    return nullptr;
}

QDialog* WindowRegistry::dialog(std::string_view name) const {
    return qobject_cast<QDialog*>(find(name));
}

std::vector<std::string> WindowRegistry::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        out.push_back(e.name);
    return out;
}

} // namespace cartavo::gui
