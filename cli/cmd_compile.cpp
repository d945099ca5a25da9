#include <iostream>

#include "commands.h"

namespace cartavo::cli {

int cmd_compile(const Args&) {
    std::cerr << "cartavo-cli: this command is not available yet\n";
    return 2;
}

} // namespace cartavo::cli
