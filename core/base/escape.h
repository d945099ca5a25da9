#pragma once
// Outside text (paths, file contents, names typed by someone else) shown to the user: control
// characters never reach a terminal or a message box raw, so a name holding an escape sequence
// or a line break cannot recolour the terminal or forge a line of output.
#include <string>
#include <string_view>

namespace cartavo {

enum class LineBreaks {
    Escape, // one line: "\n" and "\r" are escaped too
    Keep,   // a message of several lines: "\n" stays, and "\r" next to it ("\r\n", "\n\r")
};

// The text with every control character written as \xNN (C0 controls and DEL, e.g. ESC as
// \x1b), the C1 controls and the characters that reorder or break lines (U+0080-U+009F,
// U+2028, U+2029, U+202A-U+202E, U+2066-U+2069) as \uNNNN, and bytes that are not UTF-8 as
// \xNN. A tab stays, and so does a backslash (Windows paths are shown as they are).
std::string escape_controls(std::string_view text, LineBreaks breaks = LineBreaks::Escape);

} // namespace cartavo
