#pragma once
// Texts for the windows: the text table they show and its entries as QString, and the
// conversions between the core's UTF-8 std::string / std::filesystem::path and Qt's QString.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <QString>

#include "core/app/app_values.h"
#include "core/text/text_table.h"

namespace cartavo::ui {

// The text table the windows show: one for the program, loaded in the language of the settings
// at start and on a language switch. Core functions that make texts for the user are handed it.
inline cartavo::text::TextTable& current_table() {
    static cartavo::text::TextTable table;
    return table;
}

// Entry n of that table, and the entry with "%1" ... "%9" filled in.
inline const std::string& tr(int n) {
    return current_table()[n];
}
inline std::string tr_args(int n, std::initializer_list<std::string_view> values) {
    return current_table().with_args(n, values);
}

// Entry n as QString (what every caption, hint and message shows).
inline QString text(int n) {
    return QString::fromStdString(tr(n));
}

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string utf8(const QString& s) {
    return s.toStdString();
}

inline QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}
inline std::filesystem::path fspath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}

// The application title (app::kApplicationTitle): the task bar name of the program and the
// title of its message boxes.
inline const QString kAppTitle = qs(app::kApplicationTitle);

} // namespace cartavo::ui
