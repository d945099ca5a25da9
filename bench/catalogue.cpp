// Opening the GSD catalogue as Add Slave does: the index through its cache (nothing changed
// since the last opening), the tree by family and maker filled and the window painted. The
// library is CARTAVO_BENCH_LIBRARY when set, otherwise 330 copies of the twelve samples of
// ../shared/gsd-samples (each with a comment line of its own). Prints the median and the slowest
// of 21 openings in milliseconds, elapsed and processor time. Without a display:
// QT_QPA_PLATFORM=offscreen bench_catalogue
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/gsd/gsd_walker.h"
#include "gui/library/gsd_catalogue.h"
#include "gui/ui/recording_prompter.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const fs::path scratch = fs::path(tmp.path().toStdString());
    fs::path library = scratch / "GSD_LIBRARY";
    if (const char* given = std::getenv("CARTAVO_BENCH_LIBRARY"); given && *given) {
        library = given;
    } else {
        const auto samples =
            gsd::find_gsd_files(fs::path(CARTAVO_SHARED_DIR) / "gsd-samples").files;
        if (samples.empty()) {
            std::printf("no CARTAVO_BENCH_LIBRARY and no GSD samples: nothing measured\n");
            return 0;
        }
        for (int i = 0; i < 330; ++i) {
            const fs::path& s = samples[static_cast<std::size_t>(i) % samples.size()];
            const fs::path dir = library / ("maker" + std::to_string(i % 19));
            fs::create_directories(dir);
            write_file_atomic(dir / (std::to_string(i) + "_" + s.filename().string()),
                              *read_file(s) + "\r\n; copy " + std::to_string(i) + "\r\n");
        }
    }

    ui::RecordingPrompter prompter;
    app::AppValues values;
    gui::TFGsdCatalogue catalogue({prompter, values});
    catalogue.set_library(library, scratch / "gsd_library.json");
    catalogue.FormShow(); // builds the cache
    std::vector<double> ms, cpu;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        const std::clock_t c0 = std::clock();
        t.start();
        catalogue.FormShow();
        catalogue.show();
        QApplication::processEvents();
        catalogue.repaint();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(static_cast<double>(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
        catalogue.hide();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("catalogue opening, %zu files: median %.2f ms, slowest %.2f ms (processor %.2f ms, "
                "%.2f ms)\n",
                catalogue.index().entries.size(), ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2],
                cpu.back());
    return 0;
}
