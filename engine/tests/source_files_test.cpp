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

TEST(ListSourceFiles, RegularVisibleCabrilloFilesInCaseFreeOrder) {
    test::TempDir dir;
    for (const char* name : {"b.log", "A.CBR", "a.cbr", "c.Log", "_x.log", "Z.cbr", "[y.log",
                             "notes.txt", "a.log.bak", "x.cbrx", ".hidden.log", "log", "LZ3PZ .CBR"})
        test::WriteBytes(dir / name, "QSO:");
    std::filesystem::create_directory(dir / "dir.log");
    std::filesystem::create_symlink(dir / "b.log", dir / "link.log");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.log");

    // A-Z sort as a-z: "[" (91) and "_" (95) come before the letters; names equal but for
    // case by their bytes, so "A.CBR" before "a.cbr".
    EXPECT_EQ(ListSourceFiles(dir.Path()),
              (Names{"[y.log", "_x.log", "A.CBR", "a.cbr", "b.log", "c.Log", "link.log", "LZ3PZ .CBR",
                     "Z.cbr"}));
}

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

TEST(SourceNameLess, ComparesWithoutRegardToCaseThenByBytes) {
    EXPECT_TRUE(SourceNameLess("a.log", "B.log"));
    EXPECT_TRUE(SourceNameLess("B.log", "c.log"));
    EXPECT_TRUE(SourceNameLess("a.cbr", "A.log"));
    EXPECT_TRUE(SourceNameLess("LZ1.log", "lz1.log"));
    EXPECT_FALSE(SourceNameLess("lz1.log", "LZ1.log"));
    EXPECT_TRUE(SourceNameLess("a", "ab"));
    EXPECT_TRUE(SourceNameLess("z.log", "\xC4.log"));  // bytes above 127 after the letters
}

}  // namespace
}  // namespace talmiro
