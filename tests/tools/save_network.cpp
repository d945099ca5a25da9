// save-network PROJECT_DIR WD_FACT1 WD_FACT2: loads the project's network, sets the two watchdog
// factors and saves Net_Profi.xml and Profi_Opt.xml as the network window's OK does. A helper
// of scripts/crash_check.sh, which kills it at every file system call of the save.
#include <iostream>

#include "core/base/files.h"
#include "core/network/network_model.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: save-network PROJECT_DIR WD_FACT1 WD_FACT2\n";
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    if (auto s = cartavo::recover_writes(dir, dir); !s) {
        std::cerr << cartavo::finding_text(s.error()) << "\n";
        return 1;
    }
    cartavo::network::Network n;
    if (auto s = cartavo::network::Carica_XML(dir, n); !s) {
        std::cerr << cartavo::format_finding(s.error()) << "\n";
        return 1;
    }
    n.WD_Fact1 = argv[2];
    n.WD_Fact2 = argv[3];
    // A different network too, so that both files change.
    if (!n.Devices.empty())
        n.Devices.pop_back();
    if (auto s = cartavo::network::Salva_XML(n, dir); !s) {
        std::cerr << cartavo::finding_text(s.error()) << "\n";
        return 1;
    }
    return 0;
}
