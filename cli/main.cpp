// cartavo-cli: the configurator's core without windows, for scripts and CI pipelines.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "core/app/version.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const cartavo::cli::Args&);
    const char* usage;
    const char* summary;
};

const Command kCommands[] = {
    {"compile", cartavo::cli::cmd_compile, "compile PROJECT_DIR [--json]",
     "compile the project into bin/bank.bin, bin/bank1_MK64.bin, bin/bank2_MK64.bin"},
    {"gsd", cartavo::cli::cmd_gsd, "gsd FILE [--json]", "decode a GSD file and print it"},
    {"gsdml", cartavo::cli::cmd_gsdml,
     "gsdml PROJECT_DIR --out FOLDER [--user PART] [--date YYYYMMDD]",
     "export the PROFINET device description (GSDML) of the project"},
    {"update-job", cartavo::cli::cmd_update_job,
     "update-job PROJECT_DIR --ip A.B.C.D [--workspace DIR] [--no-firmware] [--no-project]\n"
     "             [--no-read-firmware] [--no-read-project] [--run]",
     "write Ethernet_Update.xml (and with --run start the update tool)"},
    {"ping", cartavo::cli::cmd_ping, "ping HOST", "send one ICMP echo request to the device"},
    {"language-template", cartavo::cli::cmd_language_template,
     "language-template [--workspace DIR] [--language NAME]",
     "print the current text table as a language file"},
};

void print_help() {
    std::cout << "cartavo-cli " << cartavo::app::kProgramVersion
              << " - headless tool of the PROFINET / PROFIBUS Master configurator\n\n"
                 "usage: cartavo-cli COMMAND [ARGS]\n       cartavo-cli --help | --version\n\n"
                 "commands:\n";
    for (const auto& c : kCommands)
        std::cout << "  " << c.usage << "\n      " << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_help();
        return 2;
    }
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        print_help();
        return 0;
    }
    if (cmd == "--version") {
        std::cout << cartavo::app::kProgramVersion << "\n";
        return 0;
    }
    cartavo::cli::Args args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (cmd == c.name) {
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                std::cerr << "cartavo-cli " << cmd << ": " << e.what() << "\n";
                return 2;
            }
        }
    }
    std::cerr << "cartavo-cli: unknown command '" << cmd << "' (see cartavo-cli --help)\n";
    return 2;
}
