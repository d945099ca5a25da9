/*
 * Maps a language file's name to a Qt language and keeps at most one qtbase translator installed
 * for it. follow_language removes and deletes the translator it installed last before it looks up
 * the next one, so switching languages never stacks translators, and a failed switch leaves Qt's
 * English texts.
 */
#include "gui/ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace cartavo::ui {

QLocale::Language language_of(const QString& language_name) {
    const QString name = language_name.trimmed();
    if (name.isEmpty())
        return QLocale::C;
    // Tries every language Qt knows after C, against both its English name and its own name; a
    // name that matches none gives C.
    for (int i = QLocale::C + 1; i <= QLocale::LastLanguage; ++i) {
        const auto lang = static_cast<QLocale::Language>(i);
        const QLocale loc(lang);
        if (loc.language() != lang)
            continue; // Qt has no locale data for it
        if (name.compare(QLocale::languageToString(lang), Qt::CaseInsensitive) == 0 ||
            name.compare(loc.nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return lang;
    }
    return QLocale::C;
}

bool follow_language(const QString& language_name) {
    // Owned here across calls; null while no translator of this function is installed.
    static QTranslator* current = nullptr;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    const QLocale::Language lang = language_of(language_name);
    // English needs no file, because Qt's built-in texts are English; the old translator is
    // already gone at this point.
    if (lang == QLocale::C || lang == QLocale::English)
        return false;
    auto* t = new QTranslator;
    if (!t->load(QLocale(lang), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    current = t;
    return true;
}

} // namespace cartavo::ui
