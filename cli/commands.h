#pragma once
// The sub-commands of cartavo-cli. main.cpp parses the command line into one of the option sets
// below (usage errors never reach a command); each command lives in its own cmd_<name>.cpp,
// writes its output to stdout and its errors to stderr (with --json also as JSON on stdout) and
// returns the exit status.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/text/text_table.h"

namespace cartavo::cli {

// Exit status of every command: 0 success; 1 the job failed, a finding with an error, or
// differences; 2 a usage error. ping keeps its own meaning of 1 and 2 (see cmd_ping.cpp).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct LanguageTemplateOptions {
    std::optional<std::string> workspace;
    std::optional<std::string> language;
};

struct GsdOptions {
    std::vector<std::string> paths; // files and folders, at least one
    bool json = false;
};

struct CompileOptions {
    std::string project;
    bool json = false;
};

struct GsdmlOptions {
    std::string project;
    std::string out;
    std::string user;
    std::optional<std::string> date;
};

struct UpdateJobOptions {
    std::string project;
    std::string ip;
    std::string workspace; // empty: the program's folder
    bool firmware = true;
    bool project_files = true;
    bool read_firmware = true;
    bool read_project = true;
    bool run = false;
};

struct ReportOptions {
    std::string project;
    std::string format = "text"; // text, html or json
    std::optional<std::string> out;
    std::optional<std::string> date;
    std::optional<std::string> workspace;
    std::optional<std::string> language;
};

struct CheckOptions {
    std::vector<std::string> paths; // GSD files, folders of GSD files, project folders
    bool json = false;
};

struct PingOptions {
    std::string host;
};

struct DiffOptions {
    std::string project_a; // the old side
    std::string project_b; // the new side
    bool json = false;
};

struct LibraryOptions {
    std::optional<std::filesystem::path> workspace;
    std::string search; // empty: every file
    bool json = false;
};

struct LibraryImportOptions {
    std::optional<std::filesystem::path> workspace;
    std::vector<std::string> paths; // files, folders and zip archives, at least one
};

// The texts of the messages and captions the commands print: English, unless a command loads
// the language asked for (report --language).
text::TextTable& texts();

// The workspace: the folder given, else CARTAVO_WORKSPACE, the program's folder (portable
// layout) or $XDG_DATA_HOME/cartavo, made from the installed template the first time (said on
// stderr). nullopt when none can be set up (the reason is on stderr).
std::optional<std::filesystem::path>
open_workspace(const char* command, const std::optional<std::filesystem::path>& given);

int cmd_language_template(const LanguageTemplateOptions& args);
int cmd_gsd(const GsdOptions& args);
int cmd_compile(const CompileOptions& args);
int cmd_gsdml(const GsdmlOptions& args);
int cmd_update_job(const UpdateJobOptions& args);
int cmd_ping(const PingOptions& args);
int cmd_report(const ReportOptions& args);
// diff keeps the meaning of diff(1): 0 the same, 1 different, 2 trouble (see cmd_diff.cpp).
int cmd_diff(const DiffOptions& args);
int cmd_check(const CheckOptions& args);
int cmd_library(const LibraryOptions& args);
int cmd_library_import(const LibraryImportOptions& args);

} // namespace cartavo::cli
