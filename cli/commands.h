#pragma once
// The sub-commands of cartavo-cli. Each one lives in its own cmd_<name>.cpp, takes the
// arguments after its name, writes its output to stdout / errors to stderr and returns the exit
// status.
#include <string>
#include <vector>

namespace cartavo::cli {

using Args = std::vector<std::string>;

int cmd_language_template(const Args& args);
int cmd_gsd(const Args& args);
int cmd_compile(const Args& args);
int cmd_gsdml(const Args& args);
int cmd_update_job(const Args& args);
int cmd_ping(const Args& args);

} // namespace cartavo::cli
