// cartavo-cli language-template [--workspace DIR] [--language NAME]
// Prints the text table of a language as a language file, for a translator to start from.
#include <iostream>
#include <optional>
#include <string>

#include "core/app/app_values.h"
#include "core/app/settings.h"
#include "core/base/files.h"
#include "cli/commands.h"
#include "core/text/language.h"
#include "core/text/text_table.h"

namespace cartavo::cli {

// Loads the language into a table of its own, not into texts(), and prints it as a language file
// on stdout; the status is 1 if the workspace, the language, the template or the write to stdout
// fails.
int cmd_language_template(const LanguageTemplateOptions& args) {
    const std::optional<std::string>& workspace = args.workspace;
    const std::optional<std::string>& language = args.language;
    app::AppValues v;
    // A folder given is only read; the default one is set up like the configurator's.
    std::optional<fs::path> dir =
        workspace ? std::optional<fs::path>(*workspace) : open_workspace("language-template", {});
    // open_workspace has already put the reason on stderr.
    if (!dir)
        return 1;
    app::set_workspace(v, *dir);
    std::string name;
    if (language) {
        name = *language;
    } else {
        // Without --language the name comes from the settings in Exe_Dir; an error or warnings in
        // them are reported but do not stop the command, and settings.settings.Language is used as
        // it stands.
        app::SettingsRead settings = app::read_settings(v.Exe_Dir);
        if (settings.error)
            std::cerr << "cartavo-cli language-template: " << finding_text(*settings.error) << "\n";
        for (const Finding& w : settings.warnings)
            std::cerr << "cartavo-cli language-template: warning: " << finding_text(w) << "\n";
        name = settings.settings.Language;
    }
    // The fall-back message quotes this copy, taken before Load_Language gets name; the header
    // below uses name as it is after the call.
    const std::string wanted = name;
    text::TextTable table;
    text::LoadLanguageResult loaded = text::Load_Language(v.Language_Dir, name, table);
    if (loaded.error) {
        std::cerr << "cartavo-cli language-template: " << finding_text(*loaded.error) << "\n";
        return 1;
    }
    // A missing language file is no failure: the table holds English, the template is still
    // printed and only this note goes to stderr.
    if (loaded.fell_back)
        std::cerr << "cartavo-cli language-template: no language file \"" << wanted << ".lng\" in "
                  << path_utf8(v.Language_Dir) << "; English is used\n";

    auto out = text::language_template(
        table, "Language file of " + std::string(app::kApplicationTitle) + " " +
                   std::string(app::kProgramVersion) + ", language " + name +
                   ". Lines: STR<number> = <text>; \xC2\xB6 keeps blanks at "
                   "the ends; /#/ starts a comment.");
    if (!out) {
        std::cerr << "cartavo-cli language-template: " << finding_text(out.error()) << "\n";
        return 1;
    }
    std::cout << *out;
    std::cout.flush();
    // The flush makes a failed write show in the stream state, which then gives status 1.
    return std::cout ? 0 : 1;
}

} // namespace cartavo::cli
