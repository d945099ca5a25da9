#pragma once
// JSON shared by the commands that print JSON: a failure is never an empty standard output but
// {"error": {"file", "line", "message", "code"}}, made from the one finding type.
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/base/finding.h"

namespace cartavo::cli {

// {"file", "line", "message", "code"} of the finding ("file" empty and "line" 0 when it names
// none).
nlohmann::ordered_json finding_json(const Finding& f);

// Prints {"error": finding_json(f)} to out (stdout unless told), indented like every other JSON
// output of the program.
void print_json_error(const Finding& f, std::ostream& out);
void print_json_error(const Finding& f);

// The program's JSON text: two-blank indent; invalid UTF-8 in texts taken from files is replaced
// rather than ending the program.
std::string json_text(const nlohmann::ordered_json& j);

} // namespace cartavo::cli
