// A file failure carries its kind, the operation, the path and the system's number and words,
// while its text stays the one the windows show.

#include "engine/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "engine/check_log_file.h"
#include "engine/generator.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

#ifdef _WIN32
constexpr int kExists = ERROR_FILE_EXISTS;              // creating a file that is there
constexpr int kDirectoryExists = ERROR_ALREADY_EXISTS;  // creating a directory where a file is
#else
constexpr int kExists = EEXIST;
constexpr int kDirectoryExists = EEXIST;
#endif

std::optional<FileError> FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

TEST(FileError, AFailureCarriesItsKindOperationPathAndCause) {
    TempDir dir;
    const std::string sep(1, kPathSeparator);
    test::WriteBytes(dir / "plain", "x");
    test::WriteBytes(dir / "there.cbr", "x");
    const std::string nul = dir / "a" + std::string(1, '\0') + "b";
    struct Case {
        const char* what;  // the failure
        std::function<void()> action;
        FileErrorKind kind;
        FileOperation operation;
        std::string path;
        std::string text;   // what(), as the windows show it
        int number;         // the system's number; 0 where the program itself refuses
        std::string cause;  // the program's own cause; empty for the system's words
    };
    const Case cases[] = {
        {"a missing log", [&] { TextReader r(dir / "missing.log"); }, FileErrorKind::NotFound,
         FileOperation::Open, dir / "missing.log", "File not found",
#ifdef _WIN32
         ERROR_FILE_NOT_FOUND, ""},
#else
         ENOENT, ""},
#endif
        // The system says "no such file"; the missing directory makes it "Invalid filename".
        {"a log in a missing directory", [&] { TextReader r(dir / "gone" + sep + "a.log"); },
         FileErrorKind::InvalidName, FileOperation::Open, dir / "gone" + sep + "a.log",
         "Invalid filename",
#ifdef _WIN32
         ERROR_PATH_NOT_FOUND, ""},
#else
         ENOENT, ""},
#endif
        {"a new file where one is", [&] { TextWriter w(dir / "there.cbr"); }, FileErrorKind::Other,
         FileOperation::Create, dir / "there.cbr", "I/O error " + std::to_string(kExists), kExists,
         ""},
        {"a directory that is missing", [&] { ListSourceFiles(dir / "gone"); },
         FileErrorKind::InvalidName, FileOperation::List, dir / "gone", "Invalid filename", -1, ""},
        {"a name with a NUL byte", [&] { TextReader r(nul); }, FileErrorKind::InvalidName,
         FileOperation::Open, nul, "Invalid filename", 0, "the name holds a NUL character"},
        // The temporary file is the program's business: the failure is the check log's.
        {"a check log in a missing directory",
         [&] { WriteTextBeside(dir / "gone" + sep + "qx1ab.cbr", [](TextWriter&) {}); },
         FileErrorKind::InvalidName, FileOperation::Create, dir / "gone" + sep + "qx1ab.cbr",
         "Invalid filename", -1, ""},
        {"a directory for check logs where a file is",
         [&] { MakeCheckLogDirectory(dir / "plain"); }, FileErrorKind::InvalidName,
         FileOperation::MakeDirectory, dir / "plain", "Invalid filename", kDirectoryExists,
#ifdef _WIN32
         ""},
#else
         "it is a file, not a directory"},
#endif
        {"a device name", [&] { CheckCheckLogPath(dir / "con.cbr"); }, FileErrorKind::InvalidName,
         FileOperation::Create, dir / "con.cbr", "Invalid filename", 0,
         "Windows keeps the name for a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failure = FailureOf(c.action);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->Kind(), c.kind);
        EXPECT_EQ(failure->Operation(), c.operation);
        EXPECT_EQ(failure->Path(), c.path);
        EXPECT_EQ(std::string(failure->what()), c.text);
        if (c.number >= 0) {
            EXPECT_EQ(failure->SystemError(), c.number);
        }
        const std::string cause =
            c.cause.empty() ? SystemErrorText(failure->SystemError()) : c.cause;
        EXPECT_FALSE(cause.empty());
        EXPECT_EQ(failure->Cause(), cause);
        const std::string verb = c.operation == FileOperation::Open     ? "cannot open"
                                 : c.operation == FileOperation::Create ? "cannot create"
                                 : c.operation == FileOperation::List
                                     ? "cannot read the directory"
                                     : "cannot create the directory";
        EXPECT_EQ(failure->Describe(), c.path + ": " + verb + ": " + cause + " (" + c.text + ")");
    }
    EXPECT_EQ(test::EntryNames(dir.Path()), (std::vector<std::string>{"plain", "there.cbr"}));
}

TEST(FileError, DescribesWhatIsKnown) {
    EXPECT_EQ(FileError("Cannot open file x").Describe(), "Cannot open file x");
    EXPECT_EQ(FileError("Cannot open file x").Kind(), FileErrorKind::Other);
    EXPECT_EQ(
        FileError(FileErrorKind::AccessDenied, FileOperation::Unknown, "", "refused").Describe(),
        "refused (File access denied)");
    const FileError moved =
        FileError(FileErrorKind::Other, FileOperation::Write, "a.tmp", 28).At("a.cbr");
    EXPECT_EQ(moved.Path(), "a.cbr");
    EXPECT_EQ(moved.SystemError(), 28);
    EXPECT_EQ(std::string(moved.what()), "I/O error 28");
}

TEST(FileError, SaysWhatCouldNotBeDone) {
    // talmiro-cli tells a failure so: the path, what could not be done, the cause, the text the
    // windows show.
    const struct Case {
        FileOperation operation;
        const char* described;
    } cases[] = {
        {FileOperation::Unknown, "a.cbr: the cause (File access denied)"},
        {FileOperation::Open, "a.cbr: cannot open: the cause (File access denied)"},
        {FileOperation::Create, "a.cbr: cannot create: the cause (File access denied)"},
        {FileOperation::Read, "a.cbr: cannot read: the cause (File access denied)"},
        {FileOperation::Write, "a.cbr: cannot write: the cause (File access denied)"},
        {FileOperation::Close, "a.cbr: cannot close: the cause (File access denied)"},
        {FileOperation::Replace, "a.cbr: cannot replace: the cause (File access denied)"},
        {FileOperation::List, "a.cbr: cannot read the directory: the cause (File access denied)"},
        {FileOperation::MakeDirectory,
         "a.cbr: cannot create the directory: the cause (File access denied)"},
        {FileOperation::Sync, "a.cbr: cannot write to the disk: the cause (File access denied)"},
        {FileOperation::Lock, "a.cbr: cannot lock: the cause (File access denied)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            FileError(FileErrorKind::AccessDenied, c.operation, "a.cbr", "the cause").Describe(),
            c.described);
}

TEST(FileError, ExplainsThePathWhatCouldNotBeDoneAndWhyInPlainWords) {
    // The line the error box shows below the windows' text.
    TempDir dir;
    const std::string gone = dir / "gone" + kPathSeparator + "a.log";
    const std::string missing = dir / "a.log";
    const std::string device = dir / "con.cbr";
    const struct Case {
        const char* what;
        std::function<void()> action;
        std::string explained;
    } cases[] = {
        {"a missing folder", [&] { TextReader r(gone); },
         gone + ": cannot open it: it or a folder on its way is missing."},
        {"a missing file", [&] { TextReader r(missing); },
         missing + ": cannot open it: there is no such file."},
        {"a device name", [&] { CheckCheckLogPath(device); },
         device + ": cannot create it: Windows keeps the name for a device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failure = FailureOf(c.action);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Explain(), c.explained);
    }
    // A failure without a path says nothing more than its text.
    EXPECT_EQ(FileError("Another run is writing check logs into x").Explain(), "");

    // The common causes of the system in words of their own, the others in the system's.
    const struct Number {
        FileErrorKind kind;
        FileOperation operation;
        int systemError;
        std::string explained;
    } numbers[] = {
#ifdef _WIN32
        {FileErrorKind::Other, FileOperation::Replace, ERROR_SHARING_VIOLATION,
         "C:\\TALMIRO\\a.cbr: cannot replace it: another program has the file open."},
        {FileErrorKind::Other, FileOperation::Open, ERROR_LOCK_VIOLATION,
         "C:\\TALMIRO\\a.cbr: cannot open it: another program has the file open."},
        {FileErrorKind::Other, FileOperation::Create, ERROR_FILENAME_EXCED_RANGE,
         "C:\\TALMIRO\\a.cbr: cannot create it: the path is too long."},
        {FileErrorKind::AccessDenied, FileOperation::Replace, ERROR_ACCESS_DENIED,
         "C:\\TALMIRO\\a.cbr: cannot replace it: it is read-only, or you have no right to it."},
        {FileErrorKind::Other, FileOperation::MakeDirectory, ERROR_WRITE_PROTECT,
         "C:\\TALMIRO\\a.cbr: cannot create the folder: the disk is read-only."},
        {FileErrorKind::InvalidName, FileOperation::List, ERROR_PATH_NOT_FOUND,
         "C:\\TALMIRO\\a.cbr: cannot read the folder: it or a folder on its way is missing."},
        {FileErrorKind::Other, FileOperation::Create, ERROR_INVALID_NAME,
         "C:\\TALMIRO\\a.cbr: cannot create it: the name is not one that Windows takes."},
        {FileErrorKind::Other, FileOperation::Write, ERROR_DISK_FULL,
         "C:\\TALMIRO\\a.cbr: cannot write it: the disk is full."},
        {FileErrorKind::Other, FileOperation::Sync, ERROR_NOT_SAME_DEVICE,
         "C:\\TALMIRO\\a.cbr: cannot write it to the disk: " +
             SystemErrorText(ERROR_NOT_SAME_DEVICE) + "."},
#else
        {FileErrorKind::AccessDenied, FileOperation::Replace, EACCES,
         "/c/TALMIRO/a.cbr: cannot replace it: it is read-only, or you have no right to it."},
        {FileErrorKind::Other, FileOperation::MakeDirectory, EROFS,
         "/c/TALMIRO/a.cbr: cannot create the folder: the disk is read-only."},
        {FileErrorKind::Other, FileOperation::Create, ENAMETOOLONG,
         "/c/TALMIRO/a.cbr: cannot create it: the path is too long."},
        {FileErrorKind::Other, FileOperation::Write, ENOSPC,
         "/c/TALMIRO/a.cbr: cannot write it: the disk is full."},
        {FileErrorKind::TooManyOpenFiles, FileOperation::Open, EMFILE,
         "/c/TALMIRO/a.cbr: cannot open it: the program has too many files open."},
        {FileErrorKind::Other, FileOperation::Read, EIO,
         "/c/TALMIRO/a.cbr: cannot read it: Input/output error."},
#endif
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.systemError);
#ifdef _WIN32
        const std::string path = "C:\\TALMIRO\\a.cbr";
#else
        const std::string path = "/c/TALMIRO/a.cbr";
#endif
        EXPECT_EQ(FileError(n.kind, n.operation, path, n.systemError).Explain(), n.explained);
    }
}

#ifndef _WIN32
TEST(FileError, TheSystemsWordsForItsNumbers) {
    EXPECT_EQ(SystemErrorText(EROFS), "Read-only file system");
    EXPECT_EQ(SystemErrorText(ENOSPC), "No space left on device");
    EXPECT_EQ(FileErrorKindOf(EMFILE), FileErrorKind::TooManyOpenFiles);
    EXPECT_EQ(FileErrorKindOf(ENFILE), FileErrorKind::TooManyOpenFiles);
    EXPECT_EQ(FileErrorKindOf(EPERM), FileErrorKind::AccessDenied);
    EXPECT_EQ(FileErrorKindOf(EROFS), FileErrorKind::Other);
}

// Logs on a read-only medium: the windows say what they always said, the failure says why.
TEST(FileError, ARunOnAReadOnlyMediumSaysSo) {
    test::SmallDisk disk;
    if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    const std::string logs = disk.Path() + "/logs";
    fs::create_directories(logs + "/kept/TALMIRO");
    const std::string log = "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n";
    test::WriteBytes(logs + "/a.log", log);
    test::WriteBytes(logs + "/kept/a.log", log);
    test::WriteBytes(disk.Path() + "/calls.txt", "QX1AB\r\n");
    if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot mount the small file system read-only";

    struct Case {
        std::string directory;
        FileOperation operation;
        std::string path;
        std::string describe;
    };
    const Case cases[] = {
        {logs, FileOperation::MakeDirectory, logs + "/TALMIRO",
         logs + "/TALMIRO: cannot create the directory: Read-only file system (Invalid filename)"},
        {logs + "/kept", FileOperation::Create, logs + "/kept/TALMIRO/qx1ab.cbr",
         logs + "/kept/TALMIRO/qx1ab.cbr: cannot create: Read-only file system (I/O error 30)"},
    };
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    for (const auto& c : cases) {
        const RunSettings settings = test::SettingsFor(c.directory);
        const std::function<void()> runs[] = {
            [&] { generator.GenerateLog("QX1AB", settings); },
            [&] { generator.RunCallListSingleScan(disk.Path() + "/calls.txt", settings); },
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(c.path);
            const auto failure = FailureOf(run);
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->SystemError(), EROFS);
            EXPECT_EQ(failure->Operation(), c.operation);
            EXPECT_EQ(failure->Path(), c.path);
            EXPECT_EQ(failure->Describe(), c.describe);
        }
    }
}
#endif

}  // namespace
}  // namespace talmiro
