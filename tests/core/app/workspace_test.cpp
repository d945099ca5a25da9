/*
 * Checks how the workspace folder is chosen and prepared. choose_workspace takes an option, an
 * environment variable, the program folder, an XDG data home and a home folder, and picks the
 * first that applies. prepare_workspace then makes the chosen folder, copying the template only
 * into a user-data folder that does not exist yet. start_up then runs on that folder as on any
 * program folder.
 */
#include <gtest/gtest.h>

#include "core/app/settings.h"
#include "core/app/startup.h"
#include "core/app/workspace.h"
#include "core/os/program_path.h"
#include "tests/support/test_support.h"

namespace cartavo::app {
namespace {

using test::TempDir;

// The four places in order of precedence, over program folders of each kind.
TEST(Workspace, PrecedenceOfOptionVariableProgramFolderAndUserData) {
    TempDir root;
    const fs::path portable = root / "portable";      // has LANGUAGE
    const fs::path settings_only = root / "settings"; // has the settings file
    const fs::path installed = root / "usr" / "bin";  // neither
    const fs::path read_only = root / "ro";           // has LANGUAGE, cannot be written
    fs::create_directories(portable / "LANGUAGE");
    fs::create_directories(settings_only);
    test::write_text(settings_file(settings_only), "<Conf_Settings/>");
    fs::create_directories(installed);
    fs::create_directories(read_only / "LANGUAGE");
    // Removing every write bit makes the folder unwritable for ordinary users. The case using it
    // is skipped below when is_writable_dir still reports it writable.
    fs::permissions(read_only,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const bool read_only_holds = !os::is_writable_dir(read_only); // not so for root

    using S = WorkspaceSource;
    using O = std::optional<std::string>;
    struct Case {
        const char* name;
        std::optional<fs::path> option;
        O variable;
        fs::path program;
        O xdg;
        O home;
        fs::path dir;
        S source;
    };
    // The precedence shown by the cases is: option first, then a non-empty variable, then the
    // program folder if it holds LANGUAGE or the settings file and is writable. After that comes
    // the XDG data home plus cartavo when absolute, else home plus .local/share/cartavo.
    const Case cases[] = {
        {"option wins", root / "opt", O("/v"), portable, O("/x"), O("/h"), root / "opt", S::Option},
        {"variable next", std::nullopt, O("/v"), portable, O("/x"), O("/h"), "/v", S::Environment},
        {"empty variable unset", std::nullopt, O(""), portable, O("/x"), O("/h"), portable,
         S::BesideProgram},
        {"LANGUAGE beside", std::nullopt, std::nullopt, portable, O("/x"), O("/h"), portable,
         S::BesideProgram},
        {"settings beside", std::nullopt, std::nullopt, settings_only, O("/x"), O("/h"),
         settings_only, S::BesideProgram},
        {"installed: XDG", std::nullopt, std::nullopt, installed, O("/x"), O("/h"), "/x/cartavo",
         S::UserData},
        {"installed: HOME", std::nullopt, std::nullopt, installed, std::nullopt, O("/h"),
         "/h/.local/share/cartavo", S::UserData},
        {"relative XDG ignored", std::nullopt, std::nullopt, installed, O("rel"), O("/h"),
         "/h/.local/share/cartavo", S::UserData},
        {"read-only beside", std::nullopt, std::nullopt, read_only, O("/x"), O("/h"), "/x/cartavo",
         S::UserData},
    };
    for (const Case& c : cases) {
        if (c.program == read_only && !read_only_holds)
            continue;
        const auto chosen = choose_workspace({c.option, c.variable, c.program, c.xdg, c.home});
        ASSERT_TRUE(chosen.ok()) << c.name;
        EXPECT_EQ(chosen->dir, c.dir) << c.name;
        EXPECT_EQ(chosen->source, c.source) << c.name;
    }
    // With no XDG data home and an empty home, no folder can be chosen, and the error code is
    // workspace.nohome.
    const auto none =
        choose_workspace({std::nullopt, std::nullopt, installed, std::nullopt, O("")});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, "workspace.nohome");
    // Owner write is given back to the read-only folder so the TempDir tree can be removed.
    fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::add);
}

TEST(Workspace, TemplateIsBesideTheProgramsShareFolder) {
    // The template is the share/cartavo folder beside the program's bin folder. A trailing
    // separator on the program folder gives the same result.
    EXPECT_EQ(workspace_template_dir("/usr/bin"), fs::path("/usr/share/cartavo"));
    EXPECT_EQ(workspace_template_dir("/opt/x/bin/"), fs::path("/opt/x/share/cartavo"));
}

// The first start copies the template (read-only files included) and opens the remembered demo;
// the second start leaves the user's folder alone; the template is never written.
TEST(Workspace, FirstStartCopiesTheTemplateOnce) {
    TempDir root;
    const fs::path templ = root / "share" / "cartavo";
    fs::create_directories(templ / "PROJECTS" / "Demo");
    test::write_text(templ / "LANGUAGE" / "Italiano.lng", "STR8 = Nessuna\r\n");
    test::write_text(templ / "PROJECTS" / "Demo" / "pargen.xml", "<x/>");
    test::write_text(settings_file(templ), settings_xml(Settings{"\\Demo"}));
    // Every template entry is made read-only, to show that the copy is writable anyway and the
    // template is never changed.
    for (const auto& entry : fs::recursive_directory_iterator(templ))
        fs::permissions(entry.path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    const WorkspaceChoice choice{root / "data" / "cartavo", WorkspaceSource::UserData};

    // The first prepare on a missing user-data folder copies the template and reports created
    // along with the template it used.
    auto first = prepare_workspace(choice, templ);
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_TRUE(first->created);
    EXPECT_EQ(first->template_dir, templ);
    EXPECT_EQ(test::read_text(choice.dir / "LANGUAGE" / "Italiano.lng"), "STR8 = Nessuna\r\n");

    AppValues v;
    text::TextTable table;
    start_up(choice.dir, v, table);
    EXPECT_EQ(v.Project_Dir, choice.dir / "PROJECTS" / "Demo");
    EXPECT_TRUE(test::failure_short(Save_Setting(v)).empty()); // the copy can be written

    test::write_text(choice.dir / "LANGUAGE" / "Italiano.lng", "edited");
    // The folder now exists, so prepare copies nothing: the edited file stays and created is
    // false.
    auto second = prepare_workspace(choice, templ);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->created);
    EXPECT_EQ(test::read_text(choice.dir / "LANGUAGE" / "Italiano.lng"), "edited");
    EXPECT_EQ(test::read_text(templ / "LANGUAGE" / "Italiano.lng"), "STR8 = Nessuna\r\n");

    // A folder named by option or variable is made when missing, never filled.
    const WorkspaceChoice given{root / "given", WorkspaceSource::Option};
    auto made = prepare_workspace(given, templ);
    ASSERT_TRUE(made.ok());
    EXPECT_FALSE(made->created);
    EXPECT_TRUE(fs::is_directory(given.dir));
    EXPECT_TRUE(fs::is_empty(given.dir));

    // Owner write is restored on everything under root so the TempDir can clean it up.
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
}

} // namespace
} // namespace cartavo::app
