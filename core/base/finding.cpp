/*
 * Formats findings as text and tells whether a list holds an error.
 */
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
    // Reached only for a value outside the three enumerators, which is treated as an error.
    return "error";
}

std::string format_finding(const Finding& f) {
    std::string out = f.file;
    out += ':';
    out += std::to_string(f.line);
    // Column 0 means no position, so it is left out; the line is always written, even when it is
    // 0.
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

std::string finding_text(const Finding& f) {
    if (f.file.empty())
        return f.message;
    std::string out = f.file;
    // Unlike format_finding, a line of 0 is left out here.
    if (f.line > 0)
        out += ':' + std::to_string(f.line);
    return out + ": " + f.message;
}

bool has_errors(const Findings& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::error; });
}

} // namespace cartavo
