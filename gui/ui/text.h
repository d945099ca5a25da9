#pragma once
// Texts for the windows: entries of the current text table as QString, and the conversions
// between the core's UTF-8 std::string / std::filesystem::path and Qt's QString.
#include <filesystem>
#include <string>
#include <string_view>

#include <QString>

#include "core/text/text_table.h"

namespace cartavo::ui {

// The text table the windows show, in the language of the settings; core functions that make
// user-visible texts are handed this table.
inline cartavo::text::TextTable& current_table() {
    return cartavo::text::current_table();
}

// Entry n of the current text table (what every caption, hint and message shows).
inline QString text(int n) {
    return QString::fromStdString(cartavo::text::tr(n));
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

// The application title: the task bar name of the program and the title of its message boxes.
inline const QString kAppTitle = QStringLiteral("Firmware Cartavo");

} // namespace cartavo::ui
