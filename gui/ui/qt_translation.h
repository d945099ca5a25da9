#pragma once
// Qt's own texts (the standard buttons of message boxes, the edit fields' context menu, the
// file dialogs) in the language the engineer chose: the qtbase translation of the Qt
// installation (its translations folder, as QLibraryInfo names it), following every switch.
#include <QLocale>
#include <QString>

namespace cartavo::ui {

// The language a language file's name stands for: its English or its own name ("Italiano",
// "Italian" -> Italian; "English" -> English; "Deutsch" -> German), case ignored. C (no
// language) when Qt knows no language of that name.
QLocale::Language language_of(const QString& language_name);

// Installs Qt's translation for language_name in place of the one before. Returns true when a
// translation file was found and is in use; English, an unknown name or a missing file leave
// Qt's built-in English texts.
bool follow_language(const QString& language_name);

} // namespace cartavo::ui
