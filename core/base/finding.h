#pragma once
// One shape for everything the core reports about its input: a file that cannot be read, a
// value out of range, a check's warning. A finding names the file, the line and column (in
// characters, 1-based; 0 when the finding has no position), how serious it is, a stable code
// for scripts, the message in English and, where the windows show it, the text number whose
// entry says the same in the user's language.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cartavo {

enum class Severity { note, warning, error };

// "note", "warning", "error".
std::string_view severity_name(Severity s);

struct Finding {
    std::string file;
    int line = 0;
    int column = 0;
    Severity severity = Severity::error;
    std::string code;
    std::string message;
    std::optional<int> text_number;

    static Finding error(std::string file_name, std::string code_name, std::string text,
                         int at_line = 0) {
        return Finding{std::move(file_name), at_line,         0,           Severity::error,
                       std::move(code_name), std::move(text), std::nullopt};
    }
    static Finding warning(std::string file_name, std::string code_name, std::string text,
                           int at_line = 0) {
        return Finding{std::move(file_name), at_line,         0,           Severity::warning,
                       std::move(code_name), std::move(text), std::nullopt};
    }
};

using Findings = std::vector<Finding>;

// The compiler's form, one line: "FILE:LINE: error: message [code]" (LINE 0 without a line;
// ":COLUMN" after the line when the column is known; no "[code]" when the code is empty).
std::string format_finding(const Finding& f);

// The short form for messages that stand alone: "FILE: message", "FILE:LINE: message" with a
// line, the message alone without a file.
std::string finding_text(const Finding& f);

bool has_errors(const Findings& findings);

// A value, or the finding that says why there is none. Result<void> is a plain success or a
// finding.
template <class T> class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Finding failure) : v_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Finding& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Finding> v_;
};

template <> class Result<void> {
public:
    Result() = default;
    Result(Finding failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Finding& error() const { return *failure_; }

private:
    std::optional<Finding> failure_;
};

using Status = Result<void>;

} // namespace cartavo
