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
class QDialog;

namespace cartavo::ui {

class Window {
public:
    virtual ~Window() = default;
    virtual void Set_Lang() = 0;
    virtual bool FormShow() { return true; }
};

// FormShow (when the dialog is a Window), then modal. Returns QDialog::Accepted or Rejected;
// Rejected without showing when FormShow refused.
int show_window(QDialog& dialog);

} // namespace cartavo::ui
