/*
 * Tests creating, listing and opening configurations against a scratch workspace. Each test builds
 * a fresh `Workspace`, calls `new_configuration`, `list_configurations` or `open_configuration` on
 * its values, then compares the returned `Status`, the changed `AppValues` and the files left on
 * disk. A refusal is compared by the text number it carries. `project_folder` is checked on its
 * own with fixed paths that never touch the disk.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "core/project/project.h"
#include "tests/support/test_support.h"

namespace cartavo::project {
namespace {

using test::TempDir;

// A workspace with its projects folder; values as after a start without a remembered project.
struct Workspace {
    // Owns the scratch folder, which is removed with the fixture, so each test starts from an
    // empty workspace.
    TempDir dir;
    app::AppValues v;
    Workspace() {
        app::set_workspace(v, dir.path());
        fs::create_directories(v.Projects_Dir);
        // With `Project_Dir` equal to the projects folder no configuration is current, which is
        // what `list_configurations` reads as nothing to preselect.
        v.Project_Dir = v.Projects_Dir;
        set_files(v);
    }
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> out;
        // Recursive, so anything created below a subfolder also appears, as a path such as "a/b".
        for (auto& e : fs::recursive_directory_iterator(folder))
            out.push_back(fs::relative(e.path(), folder).generic_string());
        // Relative generic paths, sorted, so the comparison depends on neither iteration order nor
        // the platform's separator.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The text number a refusal carries; 0 when the call succeeded.
int refusal_text(const Status& s) {
    // A refusal without a text number gives -1, so it can never pass for success (0) or for a real
    // number.
    return s ? 0 : s.error().text_number.value_or(-1);
}

TEST(NewConfiguration, RefusedNamesCreateNothing) {
    // Covers empty and dot names, path separators and climbs, leading or trailing spaces, a
    // trailing dot, reserved punctuation, control characters, Windows device names in any case or
    // with an extension, and bytes above 0x7F.
    const char* names[] = {"",     ".",    "..",   "a/../../x", "\\x",  "../x",        " x",
                           "x ",   "x.",   "a:b",  "a*b",       "a?b",  "a|b",         "a\"b",
                           "a<b",  "a>b",  "a\tb", "a/b",       "CON",  "con",         "Nul.txt",
                           "COM1", "lpt9", "AUX",  "PRN",       "\xFF", "COM\xC2\xB9", "x\n"};
    for (const char* name : names) {
        // A fresh workspace per name, so a folder wrongly created for one name cannot hide behind
        // the next.
        Workspace ws;
        app::AppValues before = ws.v;
        // Every refused name gives text 28.
        EXPECT_EQ(refusal_text(new_configuration(ws.v, name)), 28) << "'" << name << "'";
        EXPECT_EQ(ws.v.Project_Name, before.Project_Name);
        EXPECT_EQ(ws.v.Project_Dir, before.Project_Dir);
        // Nothing below the workspace but the empty projects folder.
        EXPECT_EQ(ws.entries(ws.dir.path()), std::vector<std::string>{"PROJECTS"})
            << "'" << name << "'";
    }
}

TEST(NewConfiguration, AcceptedNamesGetTheirFolderAndBin) {
    // "COM10" and "CONSOLE" pass although "COM1" and "CON" are refused, so only exact device names
    // are refused; dots and brackets inside a name are kept.
    for (const char* name : {"Line 3 Gateway",
                             "\xC3\x9C"
                             "bung",
                             "a.b", "COM10", "CONSOLE", "x-1_(2)"}) {
        Workspace ws;
        const Status r = new_configuration(ws.v, name);
        ASSERT_TRUE(r) << name << ": " << format_finding(r.error());
        fs::path folder = ws.v.Projects_Dir / name;
        // Unlike `open_configuration`, which stores the name with a leading backslash.
        EXPECT_EQ(ws.v.Project_Name, name); // bare, as typed
        EXPECT_EQ(ws.v.Project_Dir, folder);
        EXPECT_EQ(ws.v.Pargen_File, folder / "pargen.xml");
        EXPECT_EQ(ws.v.Net_Profi_File, folder / "Net_Profi.xml");
        EXPECT_EQ(ws.v.Profi_Opt_File, folder / "Profi_Opt.xml");
        // The new folder holds only an empty "bin"; no project files are written yet.
        EXPECT_EQ(ws.entries(folder), std::vector<std::string>{"bin"});
    }
}

TEST(NewConfiguration, ExistingFolderIsRefusedWithText29) {
    Workspace ws;
    fs::create_directories(ws.v.Projects_Dir / "Demo" / "GSD_File");
    // The existing folder is found whatever the case of the name, and refused with 29 rather than
    // 28.
    for (const char* name : {"Demo", "DEMO", "demo"}) {
        EXPECT_EQ(refusal_text(new_configuration(ws.v, name)), 29) << name;
    }
    // Refusals leave the current configuration as it was.
    EXPECT_EQ(ws.v.Project_Dir, ws.v.Projects_Dir);
    // A plain file of that name is not a configuration: the folder cannot be made.
    test::write_text(ws.v.Projects_Dir / "notes", "x");
    // A plain file of the name gives 28, not 29, so only a folder counts as an existing
    // configuration.
    EXPECT_EQ(refusal_text(new_configuration(ws.v, "notes")), 28);
    // Without the projects folder nothing can be created (and it is not created either).
    fs::remove_all(ws.v.Projects_Dir);
    const Status r = new_configuration(ws.v, "Demo");
    EXPECT_EQ(refusal_text(r), 28);
    EXPECT_NE(r.error().file, ""); // the folder that could not be made, with the reason
    // The projects folder's parent is not created either.
    EXPECT_FALSE(fs::exists(ws.v.Projects_Dir));
}

TEST(OpenConfiguration, ListAndPreselection) {
    Workspace ws;
    for (const char* name : {"beta", "Alpha", "gamma"})
        fs::create_directories(ws.v.Projects_Dir / name);
    test::write_text(ws.v.Projects_Dir / "pargen.xml", "<Par_Gen/>"); // files are no configurations
    fs::create_directories(ws.v.Projects_Dir / "trailing ");          // a name Open cannot use

    // Files and names that `new_configuration` would refuse are left out of the list.
    OpenList first = list_configurations(ws.v.Projects_Dir, ws.v.Project_Dir);
    EXPECT_EQ(first.names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // 0 when the current folder is the projects folder itself.
    EXPECT_EQ(first.selected, 0); // no current configuration: the first entry

    OpenList again = list_configurations(ws.v.Projects_Dir, ws.v.Projects_Dir / "BETA");
    EXPECT_EQ(again.selected, 1); // found without regard to case
    OpenList missing = list_configurations(ws.v.Projects_Dir, ws.v.Projects_Dir / "delta");
    EXPECT_EQ(missing.selected, 0);

    ASSERT_TRUE(open_configuration(ws.v, again.names[static_cast<std::size_t>(again.selected)]));
    // Opening stores the name with a leading backslash, the form `project_folder` accepts back.
    EXPECT_EQ(ws.v.Project_Name, "\\beta");
    EXPECT_EQ(ws.v.Project_Dir, ws.v.Projects_Dir / "beta");
    EXPECT_EQ(ws.v.Profi_Opt_File, ws.v.Projects_Dir / "beta" / "Profi_Opt.xml");
    // The folder just opened is preselected on the next listing.
    EXPECT_EQ(list_configurations(ws.v.Projects_Dir, ws.v.Project_Dir).selected, 1);
}

TEST(OpenConfiguration, NothingToOpenOpensNothing) {
    Workspace ws;
    ws.v.Project_Name = "\\Old";
    OpenList list = list_configurations(ws.v.Projects_Dir, ws.v.Project_Dir);
    EXPECT_TRUE(list.names.empty());
    // -1 only when the list is empty; a non-empty list always preselects something.
    EXPECT_EQ(list.selected, -1);
    app::AppValues before = ws.v;
    for (const char* name : {"", "..", "a/b"}) {
        // Empty, climbing or nested names fail and change nothing.
        EXPECT_FALSE(open_configuration(ws.v, name)) << name;
        EXPECT_EQ(ws.v.Project_Name, before.Project_Name);
        EXPECT_EQ(ws.v.Project_Dir, before.Project_Dir);
    }
    // A missing projects folder gives an empty list, not a failure.
    EXPECT_TRUE(list_configurations(ws.v.Projects_Dir / "missing", ws.v.Project_Dir).names.empty());
}

TEST(ProjectFolder, RememberedNames) {
    fs::path p = "/w/PROJECTS";
    // One leading backslash is optional and removed.
    EXPECT_EQ(project_folder(p, "\\Demo"), p / "Demo");
    EXPECT_EQ(project_folder(p, "Demo"), p / "Demo");
    // An empty path marks a name that cannot be a configuration: empty, a bare or doubled
    // backslash, a climb, nested parts with either separator, or a leading space.
    for (const char* bad : {"", "\\", "\\\\Demo", "\\..", "\\a\\b", "\\a/b", "\\ x"})
        EXPECT_EQ(project_folder(p, bad), fs::path()) << bad;
}

} // namespace
} // namespace cartavo::project
