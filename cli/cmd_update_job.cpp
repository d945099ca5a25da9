#include <iostream>

#include "commands.h"

namespace cartavo::cli {

int cmd_update_job(const Args&) {
    std::cerr << "cartavo-cli: this command is not available yet\n";
    return 2;
}

} // namespace cartavo::cli
