// cartavo-cli diff PROJECT_A PROJECT_B [--json]: what changed from configuration A to B, by
// meaning (settings, master options, slaves, modules, parameter values, bank files). Exit status
// as diff(1): 0 the same, 1 different, 2 trouble.
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/escape.h"
#include "core/base/files.h"
#include "core/diff/project_diff.h"

#include "cli/commands.h"
#include "cli/json_output.h"

namespace cartavo::cli {
namespace {

// The exit codes follow diff(1): kExitOk (0) for the same, 1 for different, 2 when the comparison
// itself failed.
constexpr int kExitDiffer = 1;
constexpr int kExitTrouble = 2;

// Only the fields that are set are emitted: item when not none, field and parameter when
// non-empty, address and offset when at least 0, slot when above 0. For example, a slot of 0 or an
// address of -1 is left out. Module and reference appear only for the three module items, even
// when they are empty.
nlohmann::ordered_json where_json(const diff::Where& w) {
    nlohmann::ordered_json j;
    j["part"] = diff::part_name(w.part);
    if (w.item != diff::Item::none)
        j["item"] = diff::item_name(w.item);
    if (!w.field.empty())
        j["field"] = w.field;
    if (w.address >= 0)
        j["address"] = w.address;
    if (w.slot > 0)
        j["slot"] = w.slot;
    if (w.item == diff::Item::module || w.item == diff::Item::module_parameter ||
        w.item == diff::Item::module_parameter_bytes) {
        j["module"] = w.module;
        j["reference"] = w.reference;
    }
    if (!w.parameter.empty())
        j["parameter"] = w.parameter;
    if (w.offset >= 0)
        j["offset"] = w.offset;
    return j;
}

nlohmann::ordered_json diff_json(const diff::ProjectDiff& d) {
    nlohmann::ordered_json j;
    j["same"] = d.same();
    j["changes"] = nlohmann::ordered_json::array();
    for (const auto& c : d.changes) {
        nlohmann::ordered_json cj;
        cj["kind"] = diff::kind_name(c.kind);
        cj["where"] = where_json(c.where);
        cj["old"] = c.old_value;
        cj["new"] = c.new_value;
        cj["text"] = diff::change_text(c, texts());
        j["changes"].push_back(std::move(cj));
    }
    // Any bank state other than same or differ is written as "not comparable".
    const char* state = d.banks.state == diff::BankComparison::State::same     ? "same"
                        : d.banks.state == diff::BankComparison::State::differ ? "differ"
                                                                               : "not comparable";
    j["bank_files"] = {{"state", state}};
    // The reason key is added only when a reason is given.
    if (!d.banks.reason.empty())
        j["bank_files"]["reason"] = d.banks.reason;
    return j;
}

} // namespace

int cmd_diff(const DiffOptions& args) {
    const auto result = diff::compare_projects(args.project_a, args.project_b, texts());
    // A comparison that fails exits with 2. With --json, the error is also printed on stdout as
    // JSON.
    if (!result) {
        std::cerr << "cartavo-cli diff: " << escape_controls(finding_text(result.error())) << "\n";
        if (args.json)
            print_json_error(result.error());
        return kExitTrouble;
    }
    if (args.json) {
        std::cout << json_text(diff_json(*result)) << "\n";
    } else {
        for (const auto& line : diff::diff_lines(*result, texts()))
            std::cout << line << "\n";
    }
    // The exit status depends only on same() and is the same for JSON and text output.
    return result->same() ? kExitOk : kExitDiffer;
}

} // namespace cartavo::cli
