#pragma once
// Helpers shared by the window tests (QTest, offscreen platform): a workspace in a temporary
// folder, the program's windows created on it, and a recording prompter that answers message
// boxes and modal dialogs without an event loop.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/test_support.h"
#include "tests/gui/widget_lookup.h"

#include "core/app/app_values.h"
#include "gui/app/dialogs.h"
#include "gui/app/main_window.h"
#include "core/text/text_table.h"
#include "gui/ui/recording_prompter.h"
#include "gui/ui/text.h"

namespace cartavo::guitest {

namespace fs = std::filesystem;

using test::read_text;
using test::write_text;

// A workspace (the program folder) in a fresh temporary folder, with the program's windows
// created on it, handed a recording prompter and values of their own. Destroying it restores
// the English table.
class Program {
public:
    // prepare runs before the start-up, to lay out files (settings, language files, projects).
    template <class Prepare> explicit Program(Prepare prepare) {
        dir_ = fs::path(tmp_.path().toStdString());
        prepare(dir_);
        main = std::make_unique<gui::TFCartavoreFirmWare>(context(), dir_);
    }
    Program() : Program([](const fs::path&) {}) {}
    ~Program() {
        main.reset();
        ui::current_table().reset_to_defaults();
    }

    const fs::path& dir() const { return dir_; }
    fs::path projects() const { return dir_ / "PROJECTS"; }
    const gui::Dialogs& dialogs() const { return main->dialogs(); }
    ui::Context context() { return {prompter, values}; }

    ui::RecordingPrompter prompter;
    app::AppValues values;
    std::unique_ptr<gui::TFCartavoreFirmWare> main;

private:
    QTemporaryDir tmp_;
    fs::path dir_;
};

// Makes the project folder name below PROJECTS and remembers it in the settings file, so the
// program starts with it open.
inline void remember_project(const fs::path& program_dir, const std::string& name) {
    fs::create_directories(program_dir / "PROJECTS" / name / "bin");
    write_text(program_dir / "Cartavo_DAVUZe2Vud.xml",
               "<Conf_Settings><lastproj><projectname>\\" + name +
                   "</projectname></lastproj></Conf_Settings>");
}

// Shows a window and makes it the active one, so focus moves can be observed.
inline void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types text on the keyboard into window w: each key goes through the window system to
// whichever widget has the focus at that moment (as a person's typing does).
inline void type_keys(QWidget& w, const QString& keys) {
    for (QChar c : keys)
        QTest::keyClick(w.windowHandle(), c.toLatin1());
}
inline void press_key(QWidget& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.windowHandle(), key, modifiers);
}

// Mouse clicks at `at` in w (its centre by default), delivered through its window as the window
// system delivers them: two presses make a double click, a right click asks for the context menu.
inline void click(QWidget& w, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* top = w.window();
    QTest::mouseClick(top->windowHandle(), button, {},
                      w.mapTo(top, at == QPoint(-1, -1) ? w.rect().center() : at));
}
inline void double_click(QWidget& w, QPoint at) {
    QWidget* top = w.window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, w.mapTo(top, at));
}

} // namespace cartavo::guitest
