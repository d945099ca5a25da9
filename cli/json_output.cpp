/*
 * Builds the finding object and its {"error": ...} wrapper, and turns any JSON into the program's
 * one text form. print_json_error puts the two together, writes a line break after the JSON and
 * flushes the stream.
 */
#include "cli/json_output.h"

#include <iostream>

namespace cartavo::cli {

nlohmann::ordered_json finding_json(const Finding& f) {
    nlohmann::ordered_json j;
    j["file"] = f.file;
    j["line"] = f.line;
    j["message"] = f.message;
    j["code"] = f.code;
    return j;
}

std::string json_text(const nlohmann::ordered_json& j) {
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void print_json_error(const Finding& f, std::ostream& out) {
    nlohmann::ordered_json j;
    j["error"] = finding_json(f);
    out << json_text(j) << "\n";
    out.flush();
}

void print_json_error(const Finding& f) {
    print_json_error(f, std::cout);
}

} // namespace cartavo::cli
