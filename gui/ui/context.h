#pragma once
// What the main window hands to every window it makes: the prompter through which the window
// talks to the user (message boxes, file dialogs, modal runs, the browser) and the values of
// this run (workspace folders, the open configuration, the device address, the language).
// Both belong to whoever made the main window (the program entry, a test); a window keeps the
// references for its life.
namespace cartavo::app {
struct AppValues;
}

namespace cartavo::ui {

class Prompter;

struct Context {
    Prompter& prompter;
    app::AppValues& values;
};

} // namespace cartavo::ui
