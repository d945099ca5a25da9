#pragma once
// What every window of the configurator has in common.
//
// Each dialog is a QDialog that also implements Window:
//   - its constructor is the one-time creation step (fixed values, then Set_Lang());
//   - Set_Lang() fills the title, captions and hints from the text table; the main window's
//     Change_Language calls it on every window;
//   - FormShow() runs before each showing (load the dialog's file, fill the controls); it
//     returns false when the window must not be shown (it has reported why itself).
// show_window() is the one way to open a dialog modally: FormShow, then the prompter's modal
// run (so tests can drive the dialog without an event loop).
#include "gui/ui/context.h"

class QDialog;

namespace cartavo::ui {

class Window {
public:
    virtual ~Window() = default;
    virtual void Set_Lang() = 0;
    virtual bool FormShow() { return true; }
};

// Resizable windows (an object name, a size that can change) open where they were when they
// last closed, in any run: show_window takes the place from SETTING/windows.xml of the workspace
// (core/app/window_geometry.h; the SETTING folder of the context's values) before the window shows
// and writes it back when it closes. A place off every screen there is now is brought back onto
// the first one.
bool remembers_place(const QDialog& dialog);
void restore_place(const Context& context, QDialog& dialog);
void remember_place(const Context& context, const QDialog& dialog);

// FormShow (when the dialog is a Window), place restored, then modal through the context's
// prompter; the place is kept when it closes. Returns QDialog::Accepted or Rejected;
// Rejected without showing when FormShow refused.
int show_window(const Context& context, QDialog& dialog);

} // namespace cartavo::ui
