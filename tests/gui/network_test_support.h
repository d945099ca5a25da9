#pragma once
// Helpers of the PROFIBUS network window tests: a project folder in a temporary folder set as
// the current project, the six network windows created and wired, a recording prompter, and
// the GSD fixtures of tests/data/gui_network.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/test_support.h"
#include "tests/gui/widget_lookup.h"

#include "core/app/app_values.h"
#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "gui/network/network_windows.h"
#include "gui/network/profi_dev.h"
#include "gui/network/profi_network.h"
#include "gui/network/small_dialogs.h"
#include "core/text/text_table.h"
#include "gui/ui/recording_prompter.h"
#include "gui/ui/text.h"

namespace cartavo::guitest {

namespace fs = std::filesystem;

inline fs::path fixture(std::string_view name) {
    return fs::path(CARTAVO_TEST_DATA_DIR) / "gui_network" / fs::path(name);
}

using test::read_text;
using test::write_text;

// A project folder as the current project, the network windows handed a recording prompter and
// values of their own.
// Modal dialogs are answered by `dialogs`: the handler for a dialog's object name runs instead
// of its event loop and returns its result (unhandled dialogs are cancelled).
class NetworkBench {
public:
    NetworkBench() {
        project = fs::path(tmp_.path().toStdString()) / "PROJECTS" / "Line";
        fs::create_directories(project);
        values.Project_Dir = project;
        w = gui::create_network_windows(context(), nullptr);
        prompter.on_dialog = [this](QDialog& d) -> int {
            auto it = handlers.find(d.objectName().toStdString());
            if (it == handlers.end())
                return QDialog::Rejected;
            return it->second(d);
        };
    }
    ~NetworkBench() {
        for (QWidget* x : std::initializer_list<QWidget*>{w.network, w.dev, w.master, w.add_module,
                                                          w.add_usr_prm, w.move_module})
            delete x;
    }
    NetworkBench(const NetworkBench&) = delete;
    NetworkBench& operator=(const NetworkBench&) = delete;

    fs::path gsd_dir() const { return project / "GSD_File"; }
    // Copies a fixture into the project's GSD folder (as Add would have).
    fs::path install(std::string_view name) {
        fs::create_directories(gsd_dir());
        fs::copy_file(fixture(name), gsd_dir() / fs::path(name),
                      fs::copy_options::overwrite_existing);
        return gsd_dir() / fs::path(name);
    }
    // A GSD copy of the project decoded (nullptr when it cannot be read).
    static std::shared_ptr<const gsd::TGSD_File> decode(const fs::path& file) {
        auto g = std::make_shared<gsd::TGSD_File>();
        g->NameFile_GSD = file.string();
        return g->Decode_File() ? g : nullptr;
    }
    // Opens the slave dialog, without its modal run, through its input: a new slave on a GSD
    // file of the project (as Add does), or a stored one (as Modify does).
    bool open_new(std::string_view name) {
        const auto g = decode(install(name));
        if (!g)
            return false;
        w.dev->open({network::new_session(*g), g, {}, 255});
        return true;
    }
    bool open_stored(const network::Device& d, std::string_view name) {
        const auto g = decode(install(name));
        if (!g)
            return false;
        w.dev->open({network::session_from_device(d, *g), g, {}, 255});
        return true;
    }
    // Text numbers of the messages shown since the last clear, in order (-1 for a text that is
    // no table entry).
    std::vector<int> shown() const {
        std::vector<int> out;
        for (const auto& m : prompter.messages) {
            int n = -1;
            for (int t :
                 {185, 188, 327, 328, 329, 330, 331, 332, 333, 358, 365, 366, 876, 877, 1146})
                if (m.text == ui::text(t))
                    n = t;
            out.push_back(n);
        }
        return out;
    }

    ui::Context context() { return {prompter, values}; }

    ui::RecordingPrompter prompter;
    app::AppValues values;
    std::map<std::string, std::function<int(QDialog&)>> handlers;
    gui::NetworkWindows w;
    fs::path project;

private:
    QTemporaryDir tmp_;
};

// Clicks OK of a dialog run by the prompter and returns the result it left.
inline int click_ok(QDialog& d, QAbstractButton* ok) {
    d.setResult(QDialog::Rejected);
    ok->click();
    return d.result();
}

} // namespace cartavo::guitest
