#include "core/base/finding.h"

#include <algorithm>

namespace cartavo {

std::string_view severity_name(Severity s) {
    switch (s) {
    case Severity::note:
        return "note";
    case Severity::warning:
        return "warning";
    case Severity::error:
        return "error";
    }
    return "error";
}

std::string format_finding(const Finding& f) {
    std::string out = f.file;
    out += ':';
    out += std::to_string(f.line);
    if (f.column > 0) {
        out += ':';
        out += std::to_string(f.column);
    }
    out += ": ";
    out += severity_name(f.severity);
    out += ": ";
    out += f.message;
    if (!f.code.empty()) {
        out += " [";
        out += f.code;
        out += ']';
    }
    return out;
}

bool has_errors(const Findings& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::error; });
}

} // namespace cartavo
