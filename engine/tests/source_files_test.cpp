/*
 * Checks which entries the two listing functions return and in what order, and tests the name
 * comparison directly on pairs. The listing tests fill a fresh temporary directory with names that
 * belong and names that nearly do, then compare the whole result, so an extra, lacking or
 * misplaced name fails. A directory that does not exist must raise FileError.
 */
#include "engine/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

using Names = std::vector<std::string>;

TEST(ListSourceFiles, RegularCabrilloFilesInCaseFreeOrder) {
    test::TempDir dir;
    // "a.log.bak" and "x.cbrx" hold a wanted extension only in part or too early, and "log" has no
    // dot, so all three must be left out.
    for (const char* name : {"b.log", "A.CBR", "c.Log", "_x.log", "Z.cbr", "[y.log", "notes.txt",
                             "a.log.bak", "x.cbrx", "log", "LZ3PZ .CBR", "lz3pz.cbr"})
        test::WriteBytes(dir / name, "QSO:");
    // The extension alone is not enough: a directory that carries it must not be listed.
    std::filesystem::create_directory(dir / "dir.log");

    // A-Z sort as a-z: "[" (91) and "_" (95) come before the letters, " " before ".".
    EXPECT_EQ(ListSourceFiles(dir.Path()), (Names{"[y.log", "_x.log", "A.CBR", "b.log", "c.Log",
                                                  "LZ3PZ .CBR", "lz3pz.cbr", "Z.cbr"}));
}

#ifndef _WIN32
// Names equal but for case, links and dot names exist only on POSIX file systems.
TEST(ListSourceFiles, CaseTwinsByBytesFollowsLinksAndHidesDotNames) {
    test::TempDir dir;
    for (const char* name : {"b.log", "a.cbr", "A.CBR"}) test::WriteBytes(dir / name, "QSO:");
    test::WriteBytes(dir / ".hidden.log", "QSO:");
    std::filesystem::create_symlink(dir / "b.log", dir / "link.log");
    // This link has no target, so it is no regular file and stays out, while link.log is listed
    // under its own name.
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.log");
    EXPECT_EQ(ListSourceFiles(dir.Path()), (Names{"A.CBR", "a.cbr", "b.log", "link.log"}));
}
#endif

TEST(ListSourceFiles, EmptyAndMissingDirectories) {
    test::TempDir dir;
    EXPECT_TRUE(ListSourceFiles(dir.Path()).empty());
    try {
        ListSourceFiles(dir / "gone");
        FAIL() << "a missing directory was listed";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid filename");
    }
}

TEST(ListSubdirectories, VisibleDirectoriesInListingOrder) {
    test::TempDir dir;
    for (const char* name : {"b", "A", "c", "Logs 2006", "_x"})
        std::filesystem::create_directory(dir / name);
#ifndef _WIN32
    std::filesystem::create_directory(dir / ".hidden");  // hidden by its name here
#endif
    test::WriteBytes(dir / "file.log", "QSO:");
    // Upper case folds to lower here too: "_" (95) comes before "a" (97), though by plain bytes
    // "A" (65) would lead.
    EXPECT_EQ(ListSubdirectories(dir.Path()), (Names{"_x", "A", "b", "c", "Logs 2006"}));
    try {
        ListSubdirectories(dir / "gone");
        FAIL() << "a missing directory was listed";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid filename");
    }
}

TEST(SourceNameLess, ComparesWithoutRegardToCaseThenByBytes) {
    EXPECT_TRUE(SourceNameLess("a.log", "B.log"));
    EXPECT_TRUE(SourceNameLess("B.log", "c.log"));
    // The folded names first differ at "c" against "l", so the bytes, which would put "A" first,
    // are not consulted.
    EXPECT_TRUE(SourceNameLess("a.cbr", "A.log"));
    EXPECT_TRUE(SourceNameLess("LZ1.log", "lz1.log"));
    EXPECT_FALSE(SourceNameLess("lz1.log", "LZ1.log"));
    EXPECT_TRUE(SourceNameLess("a", "ab"));
    // Bytes must compare as unsigned: 0xC4 is 196, above "z" (122), but negative where char is
    // signed.
    EXPECT_TRUE(SourceNameLess("z.log", "\xC4.log"));  // bytes above 127 after the letters
}

}  // namespace
}  // namespace talmiro
