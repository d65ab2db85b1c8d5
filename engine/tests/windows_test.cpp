// What is different on Windows: drive roots, "\" paths, file attributes, the system's error
// numbers and the ANSI code page. Built for Windows only.

#include <windows.h>
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/source_files.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"

namespace talmiro {
namespace {

using Lines = std::vector<std::string>;
using test::TempDir;

const char* const kLog = "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n";

template <typename Action>
std::string ErrorOf(Action action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

void SetAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes)) << path;
}

TEST(WindowsFileError, MessagesFollowGetLastErrorNumbers) {
    struct Case {
        DWORD number;
        const char* message;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_DISK_FULL, "I/O error 112"},
        {ERROR_SHARING_VIOLATION, "I/O error 32"},
        // The numbers errno gives to ENOTDIR and EACCES are other errors here.
        {20, "I/O error 20"},
        {13, "I/O error 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(FileErrorMessage(static_cast<int>(c.number)), c.message);
    }
}

TEST(WindowsFileError, ALogHeldOpenOrABadNameGivesTheSystemsNumber) {
    TempDir dir;
    const std::string held = dir / "held.log";
    test::WriteBytes(held, kLog);
    // Another program holds the log open and shares it with nobody.
    const HANDLE other = ::CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorOf([&] { TextReader reader(held); }), "I/O error 32");
    ::CloseHandle(other);
    EXPECT_EQ(ErrorOf([&] { TextReader reader(held); }), "no error");

    // A wildcard can't be part of a file name.
    EXPECT_EQ(ErrorOf([&] { TextWriter writer(dir / "qx?ab.cbr"); }), "I/O error 123");
}

TEST(WindowsFileError, ACheckLogHeldOpenByAnotherProgramStaysAsItWas) {
    TempDir dir;
    test::WriteBytes(dir / "a.log", kLog);
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    const RunSettings settings = test::SettingsFor(dir.Path());
    ASSERT_TRUE(generator.GenerateLog("QX1AB", settings));
    const std::string before = test::ReadBytes(sink.OutputPath);

    // An editor that keeps the file open and lets others only read it.
    const HANDLE editor = ::CreateFileA(sink.OutputPath.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorOf([&] { generator.GenerateLog("QX1AB", settings); }), "I/O error 32");
    ::CloseHandle(editor);
    EXPECT_EQ(test::ReadBytes(sink.OutputPath), before);
    EXPECT_EQ(test::EntryNames(dir / "TALMIRO"), Lines{"qx1ab.cbr"});  // no temporary file left
}

TEST(WindowsPaths, ListingAndOutputPathUseBackslashes) {
    TempDir dir;
    const std::string logs = dir.Path() + "\\Field Day";
    ASSERT_TRUE(::CreateDirectoryA(logs.c_str(), nullptr));
    for (const char* name : {"a.log", "hidden.log", "system.cbr", "read-only.cbr"})
        test::WriteBytes(logs + "\\" + name, kLog);
    SetAttributes(logs + "\\hidden.log", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(logs + "\\system.cbr", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(logs + "\\read-only.cbr", FILE_ATTRIBUTE_READONLY);

    // Hidden and system files are left out, as Windows' own lists leave them out.
    const Lines expected = {"a.log", "read-only.cbr"};
    EXPECT_EQ(ListSourceFiles(logs), expected);
    std::string slashed = logs;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    EXPECT_EQ(ListSourceFiles(slashed), expected);
    EXPECT_EQ(ListSourceFiles(logs + "\\"), expected);

    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    ASSERT_TRUE(generator.GenerateLog("QX1AB", test::SettingsFor(logs)));
    EXPECT_EQ(sink.OutputPath, logs + "\\TALMIRO\\qx1ab.cbr");
    EXPECT_EQ(test::SplitCrLf(test::ReadBytes(sink.OutputPath)).size(), 14u);  // two records
    SetAttributes(logs + "\\read-only.cbr", FILE_ATTRIBUTE_NORMAL);  // so that it can be removed
}

TEST(WindowsPaths, NamesArePassedAsAnsiBytes) {
    if (::GetACP() == CP_UTF8) GTEST_SKIP() << "the ANSI code page is UTF-8 here";
    TempDir dir;
    // "Ä" and "ä" in the Western code pages; a letter in every other single-byte one.
    const std::string logs = dir.Path() + "\\Logs \xC4";
    ASSERT_TRUE(::CreateDirectoryA(logs.c_str(), nullptr));
    {
        TextWriter log(logs + "\\\xE4.log");
        log.WriteLine("QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007");
        log.Close();
    }
    EXPECT_EQ(ListSourceFiles(logs), Lines{"\xE4.log"});
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    const RunSettings settings = test::SettingsFor(logs);
    ASSERT_TRUE(generator.GenerateLog("QX1AB", settings));
    EXPECT_EQ(sink.OutputPath, logs + "\\TALMIRO\\qx1ab.cbr");
    EXPECT_NE(::GetFileAttributesA(sink.OutputPath.c_str()), INVALID_FILE_ATTRIBUTES);

    // The batch that scans once, from a list in such a directory too.
    test::WriteBytes(logs + "\\calls \xE4.txt", "QX1AB\r\n");
    RemoveFileQuietly(sink.OutputPath);
    generator.RunCallListSingleScan(logs + "\\calls \xE4.txt", settings);
    EXPECT_NE(::GetFileAttributesA(sink.OutputPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsText, Utf16LogsReadInTheAnsiCodePage) {
    if (::GetACP() != 1252) GTEST_SKIP() << "the expected bytes are those of code page 1252";
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {"a Latin letter", std::string("\xFF\xFE\xE4\0", 4), "\xE4"},
        {"the euro sign, not at its Unicode number", std::string("\xFF\xFE\xAC\x20", 4), "\x80"},
        {"big-endian", std::string("\xFE\xFF\0Q\0\xE4", 6), "Q\xE4"},
        {"a letter the code page lacks",
         std::string("\xFF\xFE"
                     "A\0\x16\x04",
                     6),
         "A?"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "wide.log";
        test::WriteBytes(path, c.bytes);
        TextReader reader(path);
        EXPECT_EQ(reader.ReadLine(), c.line);
        EXPECT_TRUE(reader.AtEnd());
    }
}

// A drive letter whose root is an empty scratch directory. scripts/test-windows maps one under
// Wine and names it in TALMIRO_TEST_DRIVE ("T:"); without it a free letter is mapped the way
// "subst" does it, where the system allows.
class ScratchDrive {
public:
    ScratchDrive() {
        if (const char* given = std::getenv("TALMIRO_TEST_DRIVE"); given && *given) {
            letter_ = given;
        } else {
            for (char letter = 'Z'; letter >= 'H' && letter_.empty(); --letter) {
                if ((::GetLogicalDrives() & (1u << (letter - 'A'))) != 0) continue;
                const std::string drive = {letter, ':'};
                if (::DefineDosDeviceA(0, drive.c_str(), target_.Path().c_str())) {
                    mapped_ = true;
                    letter_ = drive;
                }
            }
        }
        if (!letter_.empty() && (!DirectoryExists(Root()) || !test::EntryNames(Root()).empty()))
            unusable_ = true;
    }
    ~ScratchDrive() {
        if (mapped_)
            ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, letter_.c_str(),
                               target_.Path().c_str());
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    /// "T:", or empty when no drive could be had.
    std::string Letter() const { return letter_.empty() || unusable_ ? std::string() : letter_; }
    /// "T:\".
    std::string Root() const { return letter_ + "\\"; }

private:
    TempDir target_;
    std::string letter_;
    bool mapped_ = false;
    bool unusable_ = false;
};

TEST(WindowsDriveRoot, ACheckLogOfADriveRootGoesIntoItsTalmiroFolder) {
    ScratchDrive drive;
    if (drive.Letter().empty())
        GTEST_SKIP() << "no empty scratch drive (TALMIRO_TEST_DRIVE names one)";
    const std::string root = drive.Root();
    test::WriteBytes(root + "a.log", kLog);
    test::WriteBytes(root + "b.CBR",
                     "QSO: 7000 CW 2006-03-12 0700 QX4GH 599 001 QX1AB 599 001\r\n");

    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    const RunSettings settings = test::SettingsFor(root);
    EXPECT_EQ(settings.Sources.FileNames, (Lines{"a.log", "b.CBR"}));
    const std::string error = ErrorOf([&] { generator.GenerateLog("QX1AB", settings); });

    // The root's "\" and then the one that begins "\TALMIRO\", as the main window shows it.
    EXPECT_EQ(sink.OutputPath, drive.Letter() + "\\\\TALMIRO\\qx1ab.cbr");
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(test::EntryNames(root), (Lines{"TALMIRO", "a.log", "b.CBR"}));
    EXPECT_EQ(test::EntryNames(root + "TALMIRO"), Lines{"qx1ab.cbr"});
    EXPECT_EQ(test::SplitCrLf(test::ReadBytes(root + "TALMIRO\\qx1ab.cbr")).size(), 14u);
    EXPECT_EQ(ListSourceFiles(root), (Lines{"a.log", "b.CBR"}));

    // The drive is left as empty as it was found.
    RemoveFileQuietly(root + "TALMIRO\\qx1ab.cbr");
    ::RemoveDirectoryA((root + "TALMIRO").c_str());
    RemoveFileQuietly(root + "a.log");
    RemoveFileQuietly(root + "b.CBR");
    EXPECT_EQ(test::EntryNames(root), Lines{});
}

}  // namespace
}  // namespace talmiro
