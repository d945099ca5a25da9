// Files replaced together: a crash at every step of a commit (and of the recovery after it)
// leaves a folder that the next use turns into all old or all new files, with nothing of ours
// left; writes stay inside their boundary folder.
#include "core/os/file_commit.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace cartavo::os {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Contents = std::map<std::string, std::string>; // file name -> contents

// Maps each entry's name to its contents. Anything that is not itself a regular file, such as a
// directory or any symbolic link, shows as "?", because symlink_status does not follow links.
Contents folder_contents(const fs::path& dir) {
    Contents out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] =
            fs::is_regular_file(fs::symlink_status(e.path())) ? test::read_text(e.path()) : "?";
    return out;
}

// The map is ordered, so the files are listed sorted by name.
std::vector<NewFile> new_files(const Contents& c) {
    std::vector<NewFile> out;
    for (const auto& [name, data] : c)
        out.push_back({name, data});
    return out;
}

void put(const fs::path& dir, const Contents& c) {
    for (const auto& [name, data] : c)
        test::write_text(dir / name, data);
}

using test::count_commit_steps;
using test::run_until_commit_step;

struct Case {
    const char* what;
    Contents old_files; // what the folder holds before (beside an unrelated file)
    Contents new_set;   // what the commit writes
};

// The set seen after the recovery: every file of the commit must be from the same side.
std::string which_set(const Contents& seen, const Case& c) {
    // Each file of the new set counts as old if it kept its earlier contents, or, when it had
    // none, is still absent; it counts as new only with the new contents. For example,
    // Profi_Opt.xml, absent before in the second case, is old only while missing. If old and new
    // contents match, both hold and "new" is returned.
    bool all_old = true, all_new = true;
    for (const auto& [name, data] : c.new_set) {
        const auto it = seen.find(name);
        const auto old = c.old_files.find(name);
        const bool is_old = old == c.old_files.end()
                                ? it == seen.end()
                                : it != seen.end() && it->second == old->second;
        const bool is_new = it != seen.end() && it->second == data;
        all_old = all_old && is_old;
        all_new = all_new && is_new;
    }
    return all_new ? "new" : all_old ? "old" : "mixed";
}

TEST(FileCommit, ACrashAtEveryStepLeavesAllOldOrAllNewAfterTheNextUse) {
    const std::vector<Case> cases = {
        {"three bank files replacing three",
         {{"bank.bin", "old main"}, {"bank1_MK64.bin", "old mk64 1"}, {"bank2_MK64.bin", "old 2"}},
         {{"bank.bin", std::string(5000, 'M')},
          {"bank1_MK64.bin", std::string(2048, '1')},
          {"bank2_MK64.bin", std::string(2600, '2')}}},
        {"two network files, the second one new",
         {{"Net_Profi.xml", "<old/>"}},
         {{"Net_Profi.xml", "<NETWORK_PROFIBUS/>"}, {"Profi_Opt.xml", "<PROFIBUS_OPTIONS/>"}}},
        {"one file", {{"pargen.xml", "old"}}, {{"pargen.xml", "new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The commit must succeed when it runs to the end; error() is read only on failure.
        auto commit = [&](const fs::path& dir) {
            const Status s = replace_files(dir, new_files(c.new_set));
            EXPECT_TRUE(s) << (s ? "" : s.error().message);
        };
        // Counting runs in its own folder, which is removed before the real runs.
        int steps = 0;
        {
            TempDir dir;
            put(dir.path(), c.old_files);
            steps = count_commit_steps([&] { commit(dir.path()); });
        }
        // At least five steps are required, so several points inside the commit are tried.
        ASSERT_GE(steps, 5);
        // Before any commit step the folder is old.
        std::string previous = "old";
        for (int stop = 0; stop < steps; ++stop) {
            SCOPED_TRACE("stopped at step " + std::to_string(stop));
            TempDir dir;
            put(dir.path(), c.old_files);
            // An unrelated file that the commit and the recovery must leave untouched.
            test::write_text(dir / "notes.txt", "the engineer's own file");
            ASSERT_TRUE(run_until_commit_step(stop, [&] { commit(dir.path()); }));

            // The next use of the folder: a recovery of its own, or the next commit.
            const auto r = recover_folder(dir.path());
            ASSERT_TRUE(r) << r.error().message;
            Contents seen = folder_contents(dir.path());
            const std::string set = which_set(seen, c);
            EXPECT_NE(set, "mixed");
            // Old until the journal is complete, new from then on: never back again.
            EXPECT_FALSE(previous == "new" && set == "old");
            previous = set;
            EXPECT_EQ(seen["notes.txt"], "the engineer's own file");
            seen.erase("notes.txt");
            // Besides notes.txt, only names from the commit may remain, so staged and journal
            // files must be gone.
            for (const auto& [name, data] : seen)
                EXPECT_TRUE(c.new_set.count(name)) << "left over: " << name;
            // And the folder takes the next commit normally.
            commit(dir.path());
            EXPECT_EQ(which_set(folder_contents(dir.path()), c), "new");
        }
        // Stopping at the last step must already recover to the new set.
        EXPECT_EQ(previous, "new");
    }
}

TEST(FileCommit, ACrashDuringTheRecoveryIsFinishedByTheNextOne) {
    const Contents old_files = {{"a.bin", "old a"}, {"b.bin", "old b"}, {"c.bin", "old c"}};
    const Contents new_set = {{"a.bin", "new a"}, {"b.bin", "new b"}, {"c.bin", "new c"}};
    // The result is ignored because some runs are stopped partway.
    auto commit = [&](const fs::path& dir) { (void)replace_files(dir, new_files(new_set)); };
    // The step of the second rename: one file is new, the journal is complete.
    int second_rename = -1;
    {
        TempDir dir;
        put(dir.path(), old_files);
        int renames = 0;
        // The hook sees each step number and its description; it records the step of the second
        // description that begins with "rename".
        set_commit_hook([&](int step, std::string_view what) {
            if (what.rfind("rename", 0) == 0 && ++renames == 2)
                second_rename = step;
        });
        commit(dir.path());
        // An empty hook is installed again so that later runs are not counted.
        set_commit_hook({});
    }
    ASSERT_GT(second_rename, 0);
    // Stopping at that step leaves a.bin renamed and b.bin not, with the complete journal in
    // place.
    auto crashed = [&](const TempDir& dir) {
        put(dir.path(), old_files);
        ASSERT_TRUE(run_until_commit_step(second_rename, [&] { commit(dir.path()); }));
        ASSERT_EQ(test::read_text(dir / "a.bin"), "new a");
        ASSERT_EQ(test::read_text(dir / "b.bin"), "old b"); // mixed until recovered
    };
    int steps = 0;
    {
        TempDir dir;
        crashed(dir);
        // Counts the steps of the recovery itself on such a folder.
        steps = count_commit_steps([&] { (void)recover_folder(dir.path()); });
    }
    ASSERT_GT(steps, 2);
    for (int stop = 0; stop < steps; ++stop) {
        SCOPED_TRACE("recovery stopped at step " + std::to_string(stop));
        TempDir dir;
        crashed(dir);
        // Stopping the recovery at each point and then recovering fully must end with exactly the
        // new files and nothing else.
        ASSERT_TRUE(run_until_commit_step(stop, [&] { (void)recover_folder(dir.path()); }));
        const auto r = recover_folder(dir.path());
        ASSERT_TRUE(r);
        EXPECT_EQ(folder_contents(dir.path()), new_set);
    }
}

TEST(FileCommit, AJournalCutShortOrStagedFilesOfTheWrongSizeKeepTheOldFiles) {
    const Contents old_files = {{"a.xml", "old a"}, {"b.xml", "old b"}};
    // Each journal is faulty: empty, without an end line, with an end line lacking its newline,
    // with a wrong count, with a name leaving the folder, or with a size that differs from the
    // staged file's 5 bytes.
    for (const char* journal :
         {"", "cartavo-commit 1\n5 a.xml\n", "cartavo-commit 1\n5 a.xml\n5 b.xml\nend 2",
          "cartavo-commit 1\n5 a.xml\n5 b.xml\nend 3\n",
          "cartavo-commit 1\n5 ../a.xml\n5 b.xml\nend 2\n",
          "cartavo-commit 1\n9 a.xml\n5 b.xml\nend 2\n"}) {
        SCOPED_TRACE(journal);
        TempDir dir;
        put(dir.path(), old_files);
        // Staged copies with the program's suffix, which recovery must delete.
        test::write_text(dir / "a.xml.cartavo-tmp", "new a");
        test::write_text(dir / "b.xml.cartavo-tmp", "new b");
        test::write_text(dir / std::string(kJournalName), journal);
        const auto r = recover_folder(dir.path());
        ASSERT_TRUE(r);
        // undone reports that the commit was rolled back, not completed.
        EXPECT_TRUE(r->undone);
        EXPECT_EQ(folder_contents(dir.path()), old_files);
    }
    // The complete journal: all new, whichever staged files were renamed already.
    TempDir dir;
    // a.xml is already renamed; only b.xml is still staged.
    put(dir.path(), {{"a.xml", "new a"}, {"b.xml", "old b"}});
    test::write_text(dir / "b.xml.cartavo-tmp", "new b");
    test::write_text(dir / std::string(kJournalName),
                     "cartavo-commit 1\n5 a.xml\n5 b.xml\nend 2\n");
    const auto r = recover_folder(dir.path());
    ASSERT_TRUE(r);
    // finished reports that the journal was complete and the recovery completed the renames.
    EXPECT_TRUE(r->finished);
    // Exact map equality shows the journal and the staged file are gone.
    EXPECT_EQ(folder_contents(dir.path()), (Contents{{"a.xml", "new a"}, {"b.xml", "new b"}}));
}

TEST(FileCommit, OnlyTheProgramsOwnTemporaryNamesAreRemoved) {
    TempDir dir;
    // The suffix alone does not decide what is removed. The same .tmp0123abcd is removed after
    // Net_Profi.xml but kept after notes.txt, the part after .tmp must be eight lowercase hex
    // digits, .previous is kept on report, and the bare .cartavo-tmp is kept.
    const Contents ours = {{"bank.bin.cartavo-tmp", "x"},
                           {"Net_Profi.xml.tmp0123abcd", "x"},
                           {"bank2_MK64.bin.previous", "x"},
                           {"slave.gsd.tmpdeadbeef", "x"},
                           {"GSDML-V2.31-Norvane-ZAD4410-20240101.xml.tmp89abcdef", "x"}};
    const Contents theirs = {{"notes.txt.tmp0123abcd", "kept"},
                             {"a.xml.tmp0123ABCD", "kept"},
                             {"a.xml.tmp0123abc", "kept"},
                             {"report.previous", "kept"},
                             {"bank.bin", "kept"},
                             {".cartavo-tmp", "kept"}};
    put(dir.path(), ours);
    put(dir.path(), theirs);
    // A directory with the staging suffix is not removed.
    fs::create_directory(dir / "folder.cartavo-tmp");
    const auto r = recover_folder(dir.path());
    ASSERT_TRUE(r);
    // Only the entries in ours are counted as removed.
    EXPECT_EQ(r->removed, ours.size());
    Contents expected = theirs;
    expected["folder.cartavo-tmp"] = "?";
    EXPECT_EQ(folder_contents(dir.path()), expected);
    // A folder that does not exist needs nothing.
    EXPECT_TRUE(recover_folder(dir / "missing"));
}

TEST(FileCommit, WritesStayInsideTheBoundaryAndFollowNoLinks) {
    TempDir outside, project;
    test::write_text(outside / "secret", "outside");
    // project/bin is a link leading to a folder outside project.
    fs::create_directory_symlink(outside.path(), project / "bin");
    const std::vector<NewFile> files = {{"bank.bin", "new"}, {"bank1_MK64.bin", "new"}};

    // A folder that is a link out of the boundary: refused, nothing written there.
    const Status s = replace_files(project / "bin", files, project.path());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().code, "outside-folder");
    EXPECT_NE(s.error().message.find("leads outside"), std::string::npos) << s.error().message;
    // The message names the outside folder the link leads to.
    EXPECT_NE(s.error().message.find(outside.path().filename().string()), std::string::npos);
    EXPECT_EQ(folder_contents(outside.path()), (Contents{{"secret", "outside"}}));
    // Recovery refuses the same folder.
    EXPECT_FALSE(recover_folder(project / "bin", project.path()));

    // A link to a folder inside the boundary is fine.
    fs::remove(project / "bin");
    fs::create_directory(project / "real_bin");
    // A relative link target is resolved from the link's own folder.
    fs::create_directory_symlink("real_bin", project / "bin");
    EXPECT_TRUE(replace_files(project / "bin", files, project.path()));
    EXPECT_EQ(test::read_text(project / "real_bin" / "bank.bin"), "new");

    // A staged name or a target that is a link: the link is replaced, never followed.
    TempDir dir;
    // Both the staged name and one target are links to a file outside the folder.
    fs::create_symlink(outside / "secret", dir / "bank.bin.cartavo-tmp");
    fs::create_symlink(outside / "secret", dir / "bank1_MK64.bin");
    ASSERT_TRUE(replace_files(dir.path(), files, dir.path()));
    EXPECT_EQ(test::read_text(outside / "secret"), "outside");
    // The target link itself was replaced by a regular file holding the new contents.
    EXPECT_FALSE(fs::is_symlink(dir / "bank1_MK64.bin"));
    // The staged link is gone too.
    EXPECT_EQ(folder_contents(dir.path()),
              (Contents{{"bank.bin", "new"}, {"bank1_MK64.bin", "new"}}));
}

TEST(FileCommit, AFailedCommitKeepsTheOldFilesAndNamesTheReason) {
    TempDir dir;
    put(dir.path(), {{"a.bin", "old a"}});
    // A non-empty directory occupies b.bin, so that file cannot be replaced.
    fs::create_directories(dir / "b.bin" / "x");
    const Status s = replace_files(dir.path(), {{"a.bin", "new"}, {"b.bin", "new"}});
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().file.find("b.bin"), std::string::npos);
    EXPECT_NE(s.error().message.find("is a directory"), std::string::npos) << s.error().message;
    EXPECT_EQ(test::read_text(dir / "a.bin"), "old a");
    // Only a.bin and the b.bin directory remain: no staged or journal file survives the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // A missing folder fails on its first file.
    const Status missing = replace_files(dir / "gone", {{"a.bin", "x"}});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().file.find("a.bin"), std::string::npos);
    // Empty names, "..", names with a separator, a name ending in the staging suffix, and
    // .cartavo-commit are all refused.
    for (const char* bad : {"", "..", "a/b", "x.cartavo-tmp", ".cartavo-commit"})
        EXPECT_FALSE(replace_files(dir.path(), {{bad, "x"}})) << bad;
    // A name listed twice is refused.
    EXPECT_FALSE(replace_files(dir.path(), {{"a.bin", "x"}, {"a.bin", "y"}}));
    // None of the refused commits touched a.bin.
    EXPECT_EQ(test::read_text(dir / "a.bin"), "old a");
}

} // namespace
} // namespace cartavo::os
