/*
 * Checks start_up, which fills AppValues and a text table from a program folder. It makes the
 * MASTER, PROJECTS, SETTING, LANGUAGE and GSD_LIBRARY folders, reads the settings file, loads the
 * chosen language and resolves the remembered project folder. Each test builds a TempDir
 * workspace, writes a settings file with write_settings_xml where needed, calls start_up, and
 * checks the values it leaves and the StartupResult flags. The project name is kept with a leading
 * backslash. The project folder is opened only when it lies inside PROJECTS; otherwise Project_Dir
 * and the three project files fall back to the PROJECTS folder.
 */
#include <gtest/gtest.h>

#include "core/app/settings.h"
#include "core/app/startup.h"
#include "core/project/project.h"
#include "tests/support/test_support.h"

namespace cartavo::app {
namespace {

using test::TempDir;

// Writes a complete settings document with a fixed IP of 10.0.0.9. The inet and upd values go
// verbatim into ENABLE_INTERNET and ENABLE_UPDATE, so tests can pass values other than 0 and 1,
// such as "true".
void write_settings_xml(const fs::path& dir, const std::string& project,
                        const std::string& language = "English", const char* inet = "0",
                        const char* upd = "0") {
    test::write_text(settings_file(dir),
                     "<Conf_Settings><lastproj><projectname>" + project +
                         "</projectname></lastproj><Settings><IP_ADDRESS>10.0.0.9</IP_ADDRESS>"
                         "<LANGUAGE>" +
                         language + "</LANGUAGE><INTERNET><ENABLE_INTERNET>" + inet +
                         "</ENABLE_INTERNET><ENABLE_UPDATE>" + upd +
                         "</ENABLE_UPDATE></INTERNET></Settings></Conf_Settings>");
}

// With no settings file, start_up must clear leftovers from an earlier call. The stale
// Project_Name and table entry 8 are set beforehand and must come back replaced by defaults.
TEST(StartUp, NoSettingsAtAll) {
    TempDir dir;
    AppValues v;
    v.Project_Name = "left over";
    text::TextTable table;
    table.set(8, "stale");
    StartupResult r = start_up(dir.path(), v, table);

    EXPECT_EQ(v.Exe_Dir, dir.path());
    // Each of the five folders must be created under the program folder, not just named.
    for (const auto& [folder, name] : {std::pair{v.Master_Dir, "MASTER"},
                                       {v.Projects_Dir, "PROJECTS"},
                                       {v.Setting_Dir, "SETTING"},
                                       {v.Language_Dir, "LANGUAGE"},
                                       {v.Library_Dir, "GSD_LIBRARY"}}) {
        EXPECT_EQ(folder, dir / name);
        EXPECT_TRUE(fs::is_directory(folder)) << name;
    }
    EXPECT_EQ(v.Device_IP, "192.168.2.205");
    EXPECT_EQ(v.Language, "English");
    EXPECT_FALSE(v.Internet_Enabled);
    EXPECT_FALSE(v.Update_Check_Enabled);
    EXPECT_FALSE(r.update_timer_enabled);
    EXPECT_EQ(r.settings_error, "");
    EXPECT_EQ(v.Project_Name, "");
    // No project is open, so the project folder and its pargen.xml, Net_Profi.xml and
    // Profi_Opt.xml all point into PROJECTS itself.
    EXPECT_EQ(v.Project_Dir, v.Projects_Dir);
    EXPECT_EQ(v.Pargen_File, v.Projects_Dir / "pargen.xml");
    EXPECT_EQ(v.Net_Profi_File, v.Projects_Dir / "Net_Profi.xml");
    EXPECT_EQ(v.Profi_Opt_File, v.Projects_Dir / "Profi_Opt.xml");
    // configuration_lines takes line1 from table entry 8, so "None Configuration Opened " shows
    // the stale "stale" text was overwritten by the English table.
    auto lines = project::configuration_lines(v.Project_Name, table);
    EXPECT_EQ(lines.line1, "None Configuration Opened ");
    EXPECT_EQ(lines.line2, "Use Step1 to open or create new configuration");
}

// The name is written without a backslash, read back as "\Plant 4", then joined under PROJECTS.
// Save_Setting followed by read_settings keeps the backslashed form.
TEST(StartUp, RememberedProjectGetsItsBackslashAndFolder) {
    TempDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant 4");
    write_settings_xml(dir.path(), "Plant 4");
    AppValues v;
    text::TextTable table;
    start_up(dir.path() / "", v, table); // a trailing separator names the same folder
    EXPECT_EQ(v.Exe_Dir, dir.path());
    EXPECT_EQ(v.Project_Name, "\\Plant 4");
    EXPECT_EQ(v.Project_Dir, dir / "PROJECTS" / "Plant 4");
    EXPECT_EQ(v.Pargen_File, dir / "PROJECTS" / "Plant 4" / "pargen.xml");
    EXPECT_EQ(v.Device_IP, "10.0.0.9");
    auto lines = project::configuration_lines(v.Project_Name, table);
    // With a project open, line2 shows the stored name unchanged, backslash included.
    EXPECT_EQ(lines.line1, "Opened Configuration of the Converter : ");
    EXPECT_EQ(lines.line2, "\\Plant 4");

    ASSERT_EQ(test::failure_short(Save_Setting(v)), "");
    EXPECT_EQ(read_settings(dir.path()).settings.Project_Name, "\\Plant 4");
}

// Every case falls back to PROJECTS but keeps the remembered name for display, adding a leading
// backslash when it is missing, as "..\outside" shows.
TEST(StartUp, ProjectDirFallsBackToTheProjectsFolder) {
    struct Case {
        const char* remembered;
        const char* shown;
    };
    // A vanished folder, and names that would lead outside the projects folder.
    const Case cases[] = {
        {"\\Gone", "\\Gone"},
        {"\\..", "\\.."},
        {"..\\outside", "\\..\\outside"},
        {"\\a/../../outside", "\\a/../../outside"},
        {"\\", "\\"},
    };
    // Each case gets a fresh TempDir with its own outside folder and PROJECTS/a, which the ".."
    // names would reach if they were followed.
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "outside");
        fs::create_directories(dir / "PROJECTS" / "a");
        write_settings_xml(dir.path(), c.remembered);
        AppValues v;
        text::TextTable table;
        start_up(dir.path(), v, table);
        EXPECT_EQ(v.Project_Name, c.shown) << c.remembered;
        EXPECT_EQ(v.Project_Dir, v.Projects_Dir) << c.remembered;
        EXPECT_EQ(v.Pargen_File, v.Projects_Dir / "pargen.xml") << c.remembered;
    }
}

// A symlink inside PROJECTS that points elsewhere is refused with a project_error containing
// "leads outside", even though its target exists.
TEST(StartUp, AProjectFolderLinkedOutOfTheWorkspaceIsNotOpened) {
    TempDir dir, elsewhere;
    fs::create_directories(dir / "PROJECTS");
    fs::create_directory_symlink(elsewhere.path(), dir / "PROJECTS" / "Linked");
    write_settings_xml(dir.path(), "Linked");
    AppValues v;
    text::TextTable table;
    StartupResult r = start_up(dir.path(), v, table);
    EXPECT_EQ(v.Project_Dir, v.Projects_Dir);
    EXPECT_NE(r.project_error.find("leads outside"), std::string::npos) << r.project_error;

    // A PROJECTS folder that is itself a link, with a real project inside: opened.
    TempDir other;
    // When the projects folder given to check_inside_projects is itself a link, a real folder
    // under it passes. Only a link below the projects folder is refused, not the projects folder
    // being a link.
    fs::create_directories(other / "PROJECTS" / "Real");
    fs::create_directory_symlink(other / "PROJECTS", dir / "LinkedProjects");
    EXPECT_EQ(test::failure_short(project::check_inside_projects(dir / "LinkedProjects",
                                                                 dir / "LinkedProjects" / "Real")),
              "");
}

// Opening a project completes a save recorded in its .cartavo-commit journal, which lists both
// network files. The staged Profi_Opt.xml.cartavo-tmp replaces the old file, and the journal and
// staged file are removed.
TEST(StartUp, OpeningTheProjectPutsInterruptedWritesInOrder) {
    TempDir dir;
    const fs::path project = dir / "PROJECTS" / "Plant";
    fs::create_directories(project / "bin");
    // A save of the two network files cut short after its journal: finished on opening.
    test::write_text(project / "Net_Profi.xml", "new net");
    test::write_text(project / "Profi_Opt.xml", "old opt");
    test::write_text(project / "Profi_Opt.xml.cartavo-tmp", "new opt");
    test::write_text(project / ".cartavo-commit",
                     "cartavo-commit 1\n7 Net_Profi.xml\n7 Profi_Opt.xml\nend 2\n");
    // A compile cut short before it: its staged file goes.
    test::write_text(project / "bin" / "bank.bin", "old bank");
    // This staged compile file has no journal, so opening removes it and bank.bin keeps "old
    // bank".
    test::write_text(project / "bin" / "bank.bin.cartavo-tmp", "half");
    write_settings_xml(dir.path(), "Plant");
    AppValues v;
    text::TextTable table;
    StartupResult r = start_up(dir.path(), v, table);
    EXPECT_EQ(r.project_error, "");
    EXPECT_EQ(v.Project_Dir, project);
    EXPECT_EQ(test::read_text(project / "Profi_Opt.xml"), "new opt");
    EXPECT_EQ(test::read_text(project / "bin" / "bank.bin"), "old bank");
    EXPECT_FALSE(fs::exists(project / ".cartavo-commit"));
    EXPECT_FALSE(fs::exists(project / "Profi_Opt.xml.cartavo-tmp"));
    EXPECT_FALSE(fs::exists(project / "bin" / "bank.bin.cartavo-tmp"));
}

// Checks that STR8 in the language file becomes table entry 8 without its CR LF ending, and that
// the update timer follows the two internet flags.
TEST(StartUp, LanguageFlagsAndTimer) {
    TempDir dir;
    test::write_text(dir / "LANGUAGE" / "Deutsch.lng", "STR8 = Keine Konfiguration\r\n");
    write_settings_xml(dir.path(), "", "Deutsch", "1", "1");
    AppValues v;
    text::TextTable table;
    StartupResult r = start_up(dir.path(), v, table);
    EXPECT_TRUE(r.update_timer_enabled);
    EXPECT_FALSE(r.language_fell_back);
    EXPECT_EQ(v.Language, "Deutsch");
    EXPECT_EQ(table[8], "Keine Konfiguration");

    // Francais has no .lng file, so start_up reports language_fell_back and loads English into the
    // same table, replacing the German entry 8. ENABLE_UPDATE "true" is not taken as on, so the
    // timer stays off.
    write_settings_xml(dir.path(), "", "Francais", "1", "true");
    r = start_up(dir.path(), v, table);
    EXPECT_FALSE(r.update_timer_enabled);
    EXPECT_TRUE(v.Internet_Enabled);
    EXPECT_FALSE(v.Update_Check_Enabled);
    EXPECT_TRUE(r.language_fell_back);
    EXPECT_EQ(v.Language, "English");
    EXPECT_EQ(table[8], "None Configuration Opened ");
}

// A truncated settings file gives a settings_error that names the settings file. start_up still
// applies the defaults and fills the English table, checked here through entry 9.
TEST(StartUp, MalformedSettingsStillStart) {
    TempDir dir;
    test::write_text(settings_file(dir.path()), "<Conf_Settings><lastproj>");
    AppValues v;
    text::TextTable table;
    StartupResult r = start_up(dir.path(), v, table);
    EXPECT_NE(r.settings_error.find("Cartavo_DAVUZe2Vud.xml"), std::string::npos);
    EXPECT_EQ(v.Device_IP, "192.168.2.205");
    EXPECT_EQ(v.Project_Dir, v.Projects_Dir);
    EXPECT_EQ(table[9], "Use Step1 to open or create new configuration");
}

} // namespace
} // namespace cartavo::app
