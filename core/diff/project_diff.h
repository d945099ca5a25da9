#pragma once
// Two configurations compared by meaning: what an engineer asks after a service visit ("what
// changed since last time?"), answered in slaves, modules and parameter values rather than in
// XML elements. Both projects are read through the project files' own readers (pargen.xml,
// Net_Profi.xml, Profi_Opt.xml) and the slaves' GSD copies, so formatting, element order and
// number spelling ("0x1E" or "30") never count as a difference. The bank files of both are
// compiled in memory and compared as well; nothing is written into either project (apart from
// finishing an interrupted save, as every use of a project does first).
//
// Project A is the old side, project B the new one: a slave only in B is "added".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/text/text_table.h"

namespace cartavo::diff {

namespace fs = std::filesystem;

enum class Kind { added, removed, changed, moved };
// "added", "removed", "changed", "moved" (the words of the JSON output).
std::string_view kind_name(Kind k);

// The part of the configuration a change belongs to.
enum class Part { settings, master, slave, bank_files };
// "settings", "master", "slave", "bank files".
std::string_view part_name(Part p);

// What a slave change is about (Part::slave).
enum class Item {
    none,             // settings, master options and bank files name their element or file
    slave,            // the whole slave (added or removed)
    field,            // one stored value of the slave: `field` names its element
    module,           // one module: `slot`, `module`
    parameter,        // a device parameter: `parameter`
    module_parameter, // a parameter of the module at `slot`
    parameter_bytes,  // device parameter bytes no named parameter explains
    module_parameter_bytes,
};
// "", "slave", "field", "module", "parameter", "module parameter", "parameter bytes",
// "module parameter bytes".
std::string_view item_name(Item i);

struct Where {
    Part part = Part::settings;
    Item item = Item::none;
    std::string field;          // element name (Profi_Baud, WD_Fact1, Enable_Sync ...) or bank file
    int address = -1;           // slave address (Part::slave)
    int slot = 0;               // module slot, 1-based (0: none)
    std::string module;         // module name (empty when its GSD file has no such module)
    std::int32_t reference = 0; // module reference (Manual_Module_Ref and above: hand-entered)
    std::string parameter;      // parameter name from the GSD file
    long offset = -1;           // bank files: the first byte that differs (-1: none)

    bool operator==(const Where&) const = default;
};

struct Change {
    Kind kind = Kind::changed;
    Where where;
    // The values of both sides: settings and fields as shown, a module's name (added, removed),
    // a moved module's slot numbers, parameters with their value texts; empty for the side that
    // has nothing.
    std::string old_value;
    std::string new_value;

    bool operator==(const Change&) const = default;
};

// How the bank files compiled from both projects compare.
struct BankComparison {
    enum class State { same, differ, not_comparable };
    State state = State::same;
    std::string reason; // not_comparable: which project cannot be compiled and why
};

struct ProjectDiff {
    // In this order: communication settings, master options, slaves by address (within a slave:
    // identity, options, modules, parameters), bank files.
    std::vector<Change> changes;
    BankComparison banks;
    // The models of the slaves, by address (B's when the slave is in B), for group titles.
    std::vector<std::pair<int, std::string>> slave_models;

    bool same() const { return changes.empty(); }
};

// Compares project folder a (old) with b (new). A finding when a project cannot be read: no such
// folder, a project file that is not well-formed or lacks what its reader needs, an interrupted
// save that cannot be put in order (the messages the compile gives). A project that reads but
// does not compile is no error: its bank files are "not comparable", with the reason. Values
// shown as words (a flag's on and off, a parameter's value text, a bank file's size) are entries
// of `texts`.
Result<ProjectDiff> compare_projects(const fs::path& a, const fs::path& b,
                                     const text::TextTable& texts);

// --- how a difference reads (in the language of the table given) -------------------------

// "added", "removed", "changed", "moved" in the language of the table.
std::string kind_text(Kind k, const text::TextTable& texts);

// The parts of that line, for a table: where ("Profi_Baud", "slot 2", "module \"8 DI\"",
// "parameter \"Stop mode\""), and the two sides' values ("none" for a side that has nothing,
// "slot n" for the places of a moved module).
std::string where_text(const Change& c, const text::TextTable& texts);
std::string old_text(const Change& c, const text::TextTable& texts);
std::string new_text(const Change& c, const text::TextTable& texts);

// One line without the kind: "Profi_Baud: 1.5M → 115.2K", "slot 2 \"8 DI\": ...",
// "parameter \"Stop mode\": Quick stop (2) → Ramp to stop (1)".
std::string change_text(const Change& c, const text::TextTable& texts);

// The changes grouped for reading: settings, master options, one group per slave (by address),
// bank files. Each group has its title and the indexes of its changes in diff.changes.
struct ChangeGroup {
    Part part = Part::settings;
    int address = -1;
    std::string title;
    std::vector<std::size_t> changes;
};
std::vector<ChangeGroup> group_changes(const ProjectDiff& diff, const text::TextTable& texts);

// The line about the bank files: the same, they differ, or not comparable and why.
std::string bank_text(const BankComparison& banks, const text::TextTable& texts);

// The whole comparison as lines of text: each group's title, its changes indented with their
// kind, then the bank line and the count ("No difference." when the same).
std::vector<std::string> diff_lines(const ProjectDiff& diff, const text::TextTable& texts);

// The comparison as one printable HTML page in the report's style: a title naming both sides,
// one table per group (change, where, the old side's value, the new side's), the bank files'
// line and the count.
std::string render_html(const ProjectDiff& diff, std::string_view old_name,
                        std::string_view new_name, const text::TextTable& texts);

} // namespace cartavo::diff
