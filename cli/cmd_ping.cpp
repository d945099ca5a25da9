// cartavo-cli ping HOST: the connection test of step 2 without its window. Prints
// "Device Found!" (exit status 0), "Device Not Found!" (1) or the error (2).
#include <iostream>
#include <string>

#include "core/device/ping.h"

#include "cli/commands.h"

namespace cartavo::cli {

int cmd_ping(const PingOptions& args) {
    device::PingResult r = device::ping_device(args.host);
    switch (r.outcome) {
    case device::PingOutcome::Found:
        std::cout << "Device Found!\n";
        return 0;
    case device::PingOutcome::NotFound:
        std::cout << "Device Not Found!\n";
        if (!r.detail.empty())
            std::cerr << "cartavo-cli ping: " << r.detail << "\n";
        return 1;
    case device::PingOutcome::Error:
        break;
    }
    std::cout << "Error!!! " << r.detail << "\n";
    return 2;
}

} // namespace cartavo::cli
