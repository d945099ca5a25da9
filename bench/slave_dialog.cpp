// Opening the slave dialog on the GSD sample with the most modules (../shared/gsd-samples), as
// the network window does it: decoding the slave's GSD copy, making its session, filling every
// page and showing the dialog until it is painted; and the catalogue's find text applied. Measured
// for a new slave (Add) and for a stored slave carrying all the modules the GSD allows (Modify),
// and for the network window with 126 such slaves. Prints the median and the slowest of 21 openings
// in milliseconds, as elapsed time and as the process's processor time (the steadier figure on a
// busy machine). Without a display: QT_QPA_PLATFORM=offscreen bench_slave_dialog
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "core/app/app_values.h"
#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"
#include "gui/network/network_windows.h"
#include "gui/network/profi_dev.h"
#include "gui/network/profi_network.h"
#include "gui/network/small_dialogs.h"
#include "gui/ui/prompter.h"
#include "gui/ui/recording_prompter.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

struct Figures {
    double median = 0;
    double slowest = 0;
    double cpu_median = 0;
    double cpu_slowest = 0;
};

template <class F> Figures measure(F f) {
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        const std::clock_t c0 = std::clock();
        t.start();
        f();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(static_cast<double>(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2], cpu.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-40s median %.2f ms, slowest %.2f ms (processor %.2f ms, %.2f ms)\n", what,
                f.median, f.slowest, f.cpu_median, f.cpu_slowest);
}

std::shared_ptr<const gsd::TGSD_File> decode(const fs::path& file) {
    auto g = std::make_shared<gsd::TGSD_File>();
    g->NameFile_GSD = file.string();
    return g->Decode_File() ? g : nullptr;
}

// Shows a window until it is painted, then hides it.
void show_painted(QWidget& w) {
    w.show();
    QApplication::processEvents();
    w.repaint();
    w.hide();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const fs::path samples = fs::path(CARTAVO_SHARED_DIR) / "gsd-samples";
    fs::path largest;
    std::size_t most = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(samples, ec))
        if (const auto g = decode(e.path()); g && g->Modules_List.size() > most) {
            most = g->Modules_List.size();
            largest = e.path();
        }
    if (largest.empty()) {
        std::printf("no GSD samples in %s: nothing measured\n", samples.string().c_str());
        return 0;
    }

    QTemporaryDir tmp;
    const fs::path project = fs::path(tmp.path().toStdString()) / "Bench";
    const fs::path gsd_dir = network::gsd_file_dir(project);
    fs::create_directories(gsd_dir);
    const fs::path copy = gsd_dir / largest.filename();
    fs::copy_file(largest, copy);
    app::AppValues values;
    values.Project_Dir = project;
    ui::RecordingPrompter prompter; // every modal run is cancelled
    gui::NetworkWindows w = gui::create_network_windows({prompter, values});

    // A stored slave with all the modules the GSD allows; 126 of them in the network.
    const auto g = decode(copy);
    network::SlaveSession full = network::new_session(*g);
    network::insert_all_modules(full, *g);
    network::Network net;
    for (int id = 0; id < 126; ++id) {
        network::Device d;
        d.Nome_GDS = largest.filename().string();
        full.address = id;
        network::fill_device(d, full, *g);
        net.Devices.push_back(d);
    }
    network::Salva_XML(net, project);

    const Figures add = measure([&] {
        const auto gsd = decode(copy);
        w.dev->open({network::new_session(*gsd), gsd, {}, 255});
        show_painted(*w.dev);
    });
    const Figures modify = measure([&] {
        const auto gsd = decode(copy);
        w.dev->open({network::session_from_device(net.Devices.back(), *gsd), gsd, {}, 255});
        show_painted(*w.dev);
    });
    // The catalogue's find text: a part of a name typed at once, then cleared again.
    auto* find = w.dev->findChild<QLineEdit*>(QStringLiteral("E_Filter_Ava"));
    const Figures filter = measure([&] {
        find->setText(QStringLiteral("ac230"));
        find->clear();
        QApplication::processEvents();
    });
    const Figures window = measure([&] {
        w.network->FormShow();
        show_painted(*w.network);
    });
    std::printf("slave dialog on %s (%zu catalogue modules, %zu bytes)\n",
                largest.filename().string().c_str(), most,
                static_cast<std::size_t>(fs::file_size(largest)));
    print("  new slave:", add);
    const std::string stored =
        "  stored slave with " + std::to_string(full.Selected_Modules.size()) + " modules:";
    print(stored.c_str(), modify);
    print("  find text applied and cleared:", filter);
    print("network window with 126 such slaves:", window);
    for (QWidget* x : std::initializer_list<QWidget*>{w.network, w.dev, w.master, w.add_module,
                                                      w.add_usr_prm, w.move_module})
        delete x;
    return 0;
}
