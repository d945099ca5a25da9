// The one walk that finds GSD files below a folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/gsd/gsd_walker.h"
#include "tests/support/test_support.h"

namespace cartavo::gsd {
namespace {

using test::TempDir;

TEST(GsdWalker, NamesThatCount) {
    for (const char* name : {"a.gsd", "A.GSD", "b.gse", "c.GsG", "d.gsX", "e.x.gsd"})
        EXPECT_TRUE(is_gsd_file_name(name)) << name;
    for (const char* name : {"a.gs", "a.gsdml", "a.gsd~", "a.txt", "gsd", ".gsd.bak", "a.xsd"})
        EXPECT_FALSE(is_gsd_file_name(name)) << name;
}

// Nested folders, every letter case, files that do not count, and links that must not be
// followed (one of them loops back to the top).
TEST(GsdWalker, FindsRegularFilesInEveryFolderSortedWithoutFollowingLinks) {
    TempDir dir;
    for (const char* name : {"z.GSD", "a.gse", "sub/deeper/m.Gsg", "sub/b.gsd", "A/x.gsd",
                             "note.txt", "sub/schema.gsdml", "sub/deeper/old.gs"})
        test::write_text(dir / name, "#Profibus_DP\n");
    fs::create_directories(dir / "empty");
    fs::create_directory(dir / "folder.gsd"); // a folder is not a file, whatever its name
    fs::create_symlink(dir / "a.gse", dir / "link.gsd");
    fs::create_directory_symlink(dir.path(), dir / "sub" / "loop");
    ASSERT_EQ(::mkfifo((dir / "pipe.gsd").c_str(), 0600), 0); // reading it would block

    const GsdFileList found = find_gsd_files(dir.path());
    EXPECT_TRUE(found.findings.empty());
    const std::vector<fs::path> expected = {dir / "A/x.gsd", dir / "a.gse", dir / "sub/b.gsd",
                                            dir / "sub/deeper/m.Gsg", dir / "z.GSD"};
    EXPECT_EQ(found.files, expected);

    // The folder named by the caller may itself be a link.
    TempDir other;
    fs::create_directory_symlink(dir / "sub", other / "linked");
    EXPECT_EQ(find_gsd_files(other / "linked").files,
              (std::vector<fs::path>{other / "linked/b.gsd", other / "linked/deeper/m.Gsg"}));
}

TEST(GsdWalker, AFolderThatCannotBeReadIsAFindingAndTheWalkGoesOn) {
    TempDir dir;
    const GsdFileList missing = find_gsd_files(dir / "no-such-folder");
    EXPECT_TRUE(missing.files.empty());
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_EQ(missing.findings[0].file, (dir / "no-such-folder").string());
    EXPECT_EQ(missing.findings[0].code, "gsd.folder-unreadable");
    EXPECT_EQ(missing.findings[0].severity, Severity::error);

    test::write_text(dir / "open/a.gsd", "");
    test::write_text(dir / "closed/b.gsd", "");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0), 0);
    const bool refused = ::access((dir / "closed").c_str(), R_OK) != 0;
    const GsdFileList found = find_gsd_files(dir.path());
    ::chmod((dir / "closed").c_str(), 0700);
    if (!refused)
        GTEST_SKIP() << "this user reads every folder (root): no unreadable folder to test";
    EXPECT_EQ(found.files, std::vector<fs::path>{dir / "open/a.gsd"});
    ASSERT_EQ(found.findings.size(), 1u);
    EXPECT_EQ(found.findings[0].file, (dir / "closed").string());
    EXPECT_NE(found.findings[0].message.find("cannot read the folder"), std::string::npos);
}

} // namespace
} // namespace cartavo::gsd
