// What is different on Windows: drive roots, "\" paths, file attributes, the system's error
// numbers and the ANSI code page. Built for Windows only.

#include <windows.h>
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"
#include "engine/wide_text.h"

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

TEST(WindowsPaths, LongPathsTakeTheLongFormShortOnesStayAsGiven) {
    const std::string deep(260, 'd');
    struct Case {
        const char* name;
        std::string given;
        std::wstring expected;
    };
    const Case cases[] = {
        {"short, with its slash", "C:/Logs\\a.log", L"C:/Logs\\a.log"},
        {"short, in another script", "C:\\Año\\Състезание",
         L"C:\\A\u00F1o\\\u0421\u044A\u0441\u0442\u0435\u0437\u0430\u043D\u0438\u0435"},
        {"long, on a drive", "C:\\" + deep + "\\a.log",
         L"\\\\?\\C:\\" + std::wstring(deep.begin(), deep.end()) + L"\\a.log"},
        // The long form passes "/", "." and ".." to the file system as names.
        {"long, with slashes and relative steps", "C:/" + deep + "/./x/../a.log",
         L"\\\\?\\C:\\" + std::wstring(deep.begin(), deep.end()) + L"\\a.log"},
        {"long, on a share", "\\\\server\\share\\" + deep,
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(deep.begin(), deep.end())},
        {"long, in the long form already", "\\\\?\\C:\\" + deep,
         L"\\\\?\\C:\\" + std::wstring(deep.begin(), deep.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemPath(c.given), c.expected);
    }
}

// The folders of committees that name them in their own language, in every code page: names
// are UTF-8 inside the program, whatever the ANSI code page holds.
const char* const kFolderNames[] = {
    "Състезание 2017",           // Cyrillic: "?" in the Western code page
    "Soutěž 2016",               // Czech: "ě" is in the Central European code page alone
    "Año",                       // Spanish: in the Western code page, not in the Cyrillic one
    "Διαγωνισμός 2018",          // Greek: in no code page of the others
    "Contest \xF0\x9F\x93\xBB",  // a letter beyond UTF-16's first plane (a radio)
};

// The call list of a contest, in a name of its own that the ANSI code page may lack.
const char* const kListName = "calls \xCE\xB1.txt";  // "calls α.txt"

// Writes a log and the call list into the new folder dir\name; returns the folder.
std::string MakeContest(const TempDir& dir, const std::string& name) {
    const std::string logs = dir / name;
    EXPECT_EQ(CreateDirectoryLevel(logs), 0) << logs;
    TextWriter log(logs + "\\qx2cd \xC3\xB1.log");  // "qx2cd ñ.log"
    log.WriteLine("QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007");
    log.WriteLine("QSO: 14000 CW 2006-03-12 0816 QX2CD 599 013 QX3EF 599 001");
    log.Close();
    TextWriter list(logs + "\\" + kListName);
    list.WriteLine("QX1AB");
    list.WriteLine("QX3EF");
    list.Close();
    return logs;
}

// Returns the whole file at path, read through the file layer, which takes any name.
std::string ReadThroughFileLayer(const std::string& path) {
    SystemFile file = SystemFile::OpenForReading(path);
    std::string bytes;
    char block[4096];
    while (const std::size_t n = file.Read(block, sizeof block)) bytes.append(block, n);
    return bytes;
}

// Returns the check logs that one run and one list run write for the contest in logs.
std::vector<std::string> CheckLogsOf(const std::string& logs) {
    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    const RunSettings settings = test::SettingsFor(logs);
    EXPECT_TRUE(generator.GenerateLog("QX1AB", settings));
    EXPECT_EQ(sink.OutputPath, logs + "\\TALMIRO\\qx1ab.cbr");
    std::vector<std::string> written = {ReadThroughFileLayer(sink.OutputPath)};
    RemoveFileQuietly(sink.OutputPath);
    generator.RunCallListSingleScan(logs + "\\" + kListName, settings);
    for (const char* call : {"qx1ab", "qx3ef"})
        written.push_back(ReadThroughFileLayer(logs + "\\TALMIRO\\" + call + ".cbr"));
    return written;
}

TEST(WindowsPaths, FoldersNamedInAnyScriptAreListedEnteredAndRun) {
    TempDir dir;
    const std::string plain = MakeContest(dir, "Plain");
    const std::vector<std::string> expected = CheckLogsOf(plain);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_NE(expected[0].find("CALLSIGN: QX1AB"), std::string::npos);

    Lines folders = {"Plain"};
    for (const char* name : kFolderNames) {
        SCOPED_TRACE(name);
        const std::string logs = MakeContest(dir, name);
        folders.push_back(name);
        EXPECT_TRUE(DirectoryExists(logs));
        EXPECT_EQ(ListSourceFiles(logs), Lines{"qx2cd \xC3\xB1.log"});
        EXPECT_EQ(ListFilesStartingWith(logs, "calls "), Lines{kListName});
        EXPECT_EQ(CheckLogsOf(logs), expected);
        EXPECT_EQ(ListSubdirectories(logs), Lines{"TALMIRO"});
    }
    std::sort(folders.begin(), folders.end());
    Lines listed = ListSubdirectories(dir.Path());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, folders);
}

TEST(WindowsPaths, AContest300CharactersDeepIsRun) {
    TempDir dir;
    std::string deep = dir.Path();
    for (int level = 1; deep.size() < 300; ++level) {
        deep += "\\Contest folder " + std::to_string(level);
        ASSERT_EQ(CreateDirectoryLevel(deep), 0) << deep.size() << " characters";
    }
    const std::string logs = MakeContest(dir, deep.substr(dir.Path().size() + 1) + "\\Año");
    ASSERT_GT(logs.size(), 300u);
    EXPECT_EQ(ListSourceFiles(logs), Lines{"qx2cd \xC3\xB1.log"});
    const std::vector<std::string> written = CheckLogsOf(logs);
    EXPECT_EQ(written, CheckLogsOf(MakeContest(dir, "Plain")));
    // The same path with "/" and "." and ".." steps, which the long form takes none of.
    std::string roundabout = deep + "\\.\\..\\" + deep.substr(deep.rfind('\\') + 1) + "\\Año";
    std::replace(roundabout.begin(), roundabout.end(), '\\', '/');
    EXPECT_EQ(ListSourceFiles(roundabout), Lines{"qx2cd \xC3\xB1.log"});
    EXPECT_TRUE(PathExists(roundabout + "/TALMIRO/qx1ab.cbr"));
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

// What another program tries on a log while the single scan has it: to open it for writing
// once the scan read from it, and to cut it to nothing once the scan closed it, before the
// check logs are written. Keeps the system's error of each try, 0 when it worked.
class LogMeddler : public detail::FileCallObserver {
public:
    explicit LogMeddler(std::string path) : path_(std::move(path)) {
        detail::ObserveFileCalls(this);
    }
    ~LogMeddler() override { detail::ObserveFileCalls(nullptr); }
    LogMeddler(const LogMeddler&) = delete;
    LogMeddler& operator=(const LogMeddler&) = delete;

    void Done(detail::FileCall call, const std::string& path, const std::string&) override {
        if (path != path_) return;
        if (call == detail::FileCall::Read && !opened_.exchange(true))
            openError_ = TryWriting(path, false);
        if (call == detail::FileCall::Close && !cut_.exchange(true))
            cutError_ = TryWriting(path, true);
    }

    /// Opens path for writing, sharing it with everybody, and cuts it when cut says so.
    static DWORD TryWriting(const std::string& path, bool cut) {
        const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return ::GetLastError();
        const DWORD error = !cut || ::SetEndOfFile(file) ? 0 : ::GetLastError();
        ::CloseHandle(file);
        return error;
    }

    std::string Tries() const {
        return "open for writing while read: " + Outcome(opened_, openError_) +
               ", cut once closed: " + Outcome(cut_, cutError_);
    }

private:
    static std::string Outcome(bool tried, DWORD error) {
        return !tried ? "not tried" : error == 0 ? "done" : "error " + std::to_string(error);
    }

    const std::string path_;
    std::atomic<bool> opened_{false};
    std::atomic<bool> cut_{false};
    DWORD openError_ = 0;
    DWORD cutError_ = 0;
};

// The single scan maps a log only while nobody may write it: it keeps writers out while it
// reads the log, and maps it before letting go, so that the log can't be cut under its lines.
// A log that a logging program holds open for writing is read as before, its lines copied, so
// that cutting it once read changes nothing. Either way the check logs are the same.
TEST(WindowsSingleScan, ALogIsMappedOnlyWhileWritersAreKeptOut) {
    TempDir dir;
    const std::string log = dir / "a.log";
    std::string bytes;
    for (int serial = 1; serial <= 300; ++serial)
        bytes += "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 " + std::to_string(serial) +
                 (serial % 3 == 0 ? " QX3EF" : " QX1AB") + " 599 007\r\n";
    const std::string list = dir / "calls.txt";
    test::WriteBytes(list, "QX1AB\r\nQX3EF\r\n");
    const std::string root = dir.Path().substr(0, 3);
    if (::GetDriveTypeA(root.c_str()) != DRIVE_FIXED)
        GTEST_SKIP() << root << " is no local fixed disk, where logs are never mapped";

    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    test::WriteBytes(log, bytes);
    const RunSettings settings = test::SettingsFor(dir.Path());
    const auto checkLogs = [&] {
        return Lines{test::ReadBytes(dir / "TALMIRO\\qx1ab.cbr"),
                     test::ReadBytes(dir / "TALMIRO\\qx3ef.cbr")};
    };
    generator.RunCallListSingleScan(list, settings);
    const Lines expected = checkLogs();
    const auto records = [](const std::string& checkLog) {
        std::size_t count = 0;
        for (auto at = checkLog.find("\nQSO:"); at != std::string::npos;
             at = checkLog.find("\nQSO:", at + 1))
            ++count;
        return count;
    };
    ASSERT_EQ(records(expected[0]), 200u);
    ASSERT_EQ(records(expected[1]), 100u);

    struct Case {
        const char* name;
        bool heldForWriting;  // by another program, which lets others read and write it
        const char* tries;
    };
    const Case cases[] = {
        // A log opened as every file is, or mapped after it was closed, lets writers in.
        {"nobody else has the log open", false,
         "open for writing while read: error 32, cut once closed: error 1224"},
        // A log mapped although others may write it would lose the pages that were cut.
        {"a logging program holds it open for writing", true,
         "open for writing while read: done, cut once closed: done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(log, bytes);
        const HANDLE logger =
            c.heldForWriting ? ::CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                             : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.heldForWriting, logger != INVALID_HANDLE_VALUE);
        {
            LogMeddler meddler(log);
            generator.RunCallListSingleScan(list, settings);
            EXPECT_EQ(meddler.Tries(), c.tries);
        }
        if (logger != INVALID_HANDLE_VALUE) ::CloseHandle(logger);
        EXPECT_EQ(checkLogs(), expected);
        // The run let go of its mapping: the log can be cut now.
        EXPECT_EQ(LogMeddler::TryWriting(log, true), 0u);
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
