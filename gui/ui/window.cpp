/*
 * Keeps the place of each resizable dialog across runs and wraps the modal showing of every
 * dialog. show_window runs FormShow, names the icon buttons, restores the stored place, runs the
 * dialog through the context's prompter and stores the place again, in that order. A refused
 * FormShow therefore shows nothing and touches no file. The places file lives in the settings
 * folder of the context's values; without that folder nothing is read or written.
 */
#include "gui/ui/window.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include "core/app/app_values.h"
#include "core/app/window_geometry.h"
#include "gui/ui/context.h"
#include "gui/ui/prompter.h"
#include "gui/ui/widgets.h"

namespace cartavo::ui {

namespace {

namespace fs = std::filesystem;

app::PlaceRect place_rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

fs::path places_file(const Context& context) {
    const fs::path& dir = context.values.Setting_Dir;
    // An empty path stands for "no settings folder" and makes both restore_place and
    // remember_place return at once.
    return dir.empty() ? fs::path{} : app::windows_file(dir);
}

} // namespace

bool remembers_place(const QDialog& dialog) {
    // An unnamed dialog has no key in the file. A fixed-size dialog, with equal minimum and
    // maximum or a fixed-size layout, has no place worth keeping.
    if (dialog.objectName().isEmpty() || dialog.minimumSize() == dialog.maximumSize())
        return false;
    const QLayout* layout = dialog.layout();
    return !layout || layout->sizeConstraint() != QLayout::SetFixedSize;
}

void restore_place(const Context& context, QDialog& dialog) {
    const fs::path file = places_file(context);
    if (file.empty() || !remembers_place(dialog))
        return;
    const app::WindowPlaces places = app::read_window_places(file).places;
    const auto it = places.find(dialog.objectName().toStdString());
    if (it == places.end())
        return;
    std::vector<app::PlaceRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back(place_rect(s->availableGeometry()));
    // The stored rectangle is fitted onto the available areas of the screens present now, so a
    // place saved on a screen that is gone comes back onto one.
    const app::PlaceRect r = app::placed_on_screen(it->second.rect, screens);
    // Leaving the maximized state first makes setGeometry set the normal geometry. Maximizing
    // afterwards keeps that geometry as the place to return to.
    dialog.setWindowState(dialog.windowState() & ~Qt::WindowMaximized);
    dialog.setGeometry(r.x, r.y, r.width, r.height);
    if (it->second.maximized)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
}

void remember_place(const Context& context, const QDialog& dialog) {
    const fs::path file = places_file(context);
    if (file.empty() || !remembers_place(dialog))
        return;
    const bool maximized = dialog.isMaximized();
    // A maximized window keeps the place it returns to when it is made normal again.
    const QRect r = maximized ? dialog.normalGeometry() : dialog.geometry();
    // A geometry that was never given to the dialog is invalid and is not stored.
    if (!r.isValid())
        return;
    std::error_code ec;
    // Creating the folder may fail; that error is dropped, like the write's.
    fs::create_directories(file.parent_path(), ec);
    // Losing a window's place is no reason to bother the engineer: the error is not shown.
    (void)app::remember_window_place(file, dialog.objectName().toStdString(),
                                     {place_rect(r), maximized});
}

int show_window(const Context& context, QDialog& dialog) {
    if (auto* w = dynamic_cast<Window*>(&dialog); w && !w->FormShow())
        return QDialog::Rejected;
    name_icon_buttons(dialog);
    restore_place(context, dialog);
    const int result = context.prompter.run_modal(dialog);
    remember_place(context, dialog);
    return result;
}

} // namespace cartavo::ui
