#include "engine/missing_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "engine/file_error.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"
#include "engine/text_file.h"

namespace talmiro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The rows as "CALL logs lines", so a failure shows them whole.
Lines Rows(const std::vector<MissingLog>& missing) {
    Lines rows;
    for (const auto& m : missing)
        rows.push_back(m.Call + " " + std::to_string(m.Logs) + " " + std::to_string(m.QsoLines));
    return rows;
}

// A small contest. Worked but without a log: QX8MN (three logs, one of them twice), QX3EF_P
// (logged as "QX3EF/P" and "qx3ef_p"; QX3EF itself sent a log), QX6ST (two logs, three lines)
// and QX9ZZ (once). With a log: QX2CD under another file name, QX7GH by a header in lower
// case, QX5KL by its file name alone, QX1AB (also logged as "QX1AB/QRP").
struct LogFile {
    const char* name;
    const char* bytes;
};
const LogFile kContest[] = {
    {"a.log",
     "START-OF-LOG: 3.0\r\nCALLSIGN: QX1AB\r\n"
     "QSO: 14000 CW 2006-03-12 0815 QX1AB 599 001 QX2CD 599 010\r\n"
     "QSO: 14000 CW 2006-03-12 0816 QX1AB 599 002 QX3EF/P 599 011\r\n"
     "QSO: 14000 CW 2006-03-12 0817 QX1AB 599 003 QX8MN 599 012\r\n"
     "QSO: 14000 CW 2006-03-12 0818 QX1AB 599 004 QX9ZZ 599 013\r\n"
     "QSO: 14000 CW 2006-03-12 0819 QX1AB 599 005 QX7GH 599 014\r\n"
     "QSO: 14000 CW 2006-03-12 0820 QX1AB 599 006 QX5KL 599 015\r\n"
     "END-OF-LOG:\r\n"},
    {"b.cbr",
     "START-OF-LOG: 3.0\ncallsign: qx7gh\n"
     "qso: 7000 cw 2006-03-12 0900 qx7gh 599 001 qx3ef_p 599 020\n"
     "QSO: 7000 CW 2006-03-12 0901 QX7GH 599 002 QX8MN 599 021\n"
     "QSO: 7000 CW 2006-03-12 0902 QX7GH 599 003 QX8MN 599 022\n"
     "QSO: 7000 CW 2006-03-12 0903 QX7GH 599 004 QX2CD 599 023\n"
     "QSO: 7000 CW 2006-03-12 0904 QX7GH 599 005 QX6ST 599 024\n"
     "QSO: 7000 CW 2006-03-12 0905 QX7GH 599 006 QX1AB/QRP 599 025\n"
     "END-OF-LOG:\n"},
    {"upload-17.CBR",
     "START-OF-LOG: 3.0\rCALLSIGN: QX2CD\r"
     "QSO: 3500 CW 2006-03-12 1000 QX2CD 599 001 QX8MN 599 030\r"
     "QSO: 3500 CW 2006-03-12 1001 QX2CD 599 002 QX6ST 599 031\r"
     "QSO: 3500 CW 2006-03-12 1002 QX2CD 599 003 QX6ST 599 032\r"
     "QSO: 3500 CW 2006-03-12 1003 QX2CD 599 004 QX5KL 599 033\r"
     "END-OF-LOG:\r"},
    {"qx5kl.log",
     "QSO: 3500 CW 2006-03-12 1100 QX5KL 599 001 QX1AB 599 040\r\n"
     "QSO: 3500 CW 2006-03-12 1101 QX5KL 599 002 QX7GH 599 041\r\n"},
    {"QX3EF.log",
     "CALLSIGN: QX3EF\r\n"
     "QSO: 3500 CW 2006-03-12 1200 QX3EF 599 001 QX1AB 599 050\r\n"},
};

class MissingLogsTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(logs);
        for (const auto& file : kContest)
            test::WriteBytes(logs + kPathSeparator + file.name, file.bytes);
    }

    test::TempDir dir;
    std::string logs = dir / "logs";
};

TEST_F(MissingLogsTest, ListsTheWorkedStationsWithoutALogMostNamedFirstThenByCall) {
    const auto sources = test::SettingsFor(logs).Sources;
    // QX3EF_P comes before QX6ST, which has more lines: lines don't order the rows.
    EXPECT_EQ(Rows(FindMissingLogs(sources)), (Lines{"QX8MN 3 4", "QX3EF_P 2 2", "QX6ST 2 3"}));
}

TEST_F(MissingLogsTest, TheThresholdCountsLogsNotLines) {
    const auto sources = test::SettingsFor(logs).Sources;
    const struct {
        int minLogs;
        Lines expected;
    } cases[] = {
        {1, {"QX8MN 3 4", "QX3EF_P 2 2", "QX6ST 2 3", "QX9ZZ 1 1"}},
        {2, {"QX8MN 3 4", "QX3EF_P 2 2", "QX6ST 2 3"}},
        {3, {"QX8MN 3 4"}},  // four lines, but three logs
        {4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minLogs);
        EXPECT_EQ(Rows(FindMissingLogs(sources, c.minLogs)), c.expected);
    }
}

// The reading reports itself as a run's scan does, so a window's file bar can follow it: every
// name of the selection is reached, only the logs among them are opened, and the window may
// handle its events after each opening and each block. What it finds is what it finds silently.
TEST_F(MissingLogsTest, ReportsTheFilesAsItReadsThem) {
    SourceSelection sources = test::SettingsFor(logs).Sources;
    test::WriteBytes(logs + kPathSeparator + "notes.txt", "QSO: not a log\r\n");
    sources.FileNames.insert(sources.FileNames.begin() + 1, "notes.txt");
    test::RecordingSink progress;
    const auto missing = FindMissingLogs(sources, 2, ExchangeLayout(), progress);

    EXPECT_EQ(Rows(missing), Rows(FindMissingLogs(sources)));
    Lines expected = {"ScanStarted(" + std::to_string(sources.FileNames.size()) + ")"};
    for (std::size_t i = 0; i < sources.FileNames.size(); ++i) {
        const std::string index = std::to_string(i);
        expected.push_back("FileReached(" + index + ")");
        if (sources.FileNames[i] == "notes.txt") continue;
        // Each of these small logs is one block.
        expected.insert(expected.end(),
                        {"FileOpened(" + index + ")", "YieldPoint()", "YieldPoint()"});
    }
    EXPECT_EQ(progress.Calls, expected);
}

TEST(MissingLogsOwnerTest, ALogBelongsToItsHeaderOrElseToItsFileName) {
    // Two logs name the call as received; the third file decides whether it has a log.
    const struct {
        const char* what;
        const char* ownerName;
        std::string ownerBytes;
        const char* logged;  // the received call as the two others wrote it
        Lines expected;
    } cases[] = {
        {"header with /", "x.log", "CALLSIGN: QX1AB/P\r\n", "qx1ab_p", {}},
        {"header in lower case, blanks and tab", "x.log", "callsign: \tqx1ab \r\n", "QX1AB", {}},
        {"header with power suffix", "x.log", "CALLSIGN: QX1AB/QRP\r\n", "QX1AB", {}},
        {"header over the file name", "qx1ab.log", "CALLSIGN: QX2CD\r\n", "QX1AB", {"QX1AB 2 2"}},
        {"file name with _", "qx1ab_p.log", "", "QX1AB/P", {}},
        {"file name up to its first dot", "qx1ab.2006.cbr", "", "QX1AB", {}},
        {"file name with a blank before the dot", "QX1AB .CBR", "", "QX1AB", {}},
        {"empty header: the file name counts", "qx1ab.log", "CALLSIGN:   \r\n", "QX1AB", {}},
        {"indented header is no header", "x.log", " CALLSIGN: QX1AB\r\n", "QX1AB", {"QX1AB 2 2"}},
        {"two headers in one file", "x.log", "CALLSIGN: QX2CD\nCALLSIGN: QX1AB\n", "QX1AB", {}},
        {"header of a log saved as UTF-16",
         "x.log",
         std::string("\xFF\xFE"
                     "C\0A\0L\0L\0S\0I\0G\0N\0:\0 \0Q\0X\0001\0A\0B\0\r\0\n\0",
                     36),
         "QX1AB",
         {}},
        {"header after a Ctrl-Z is not read",
         "x.log",
         "\x1A"
         "CALLSIGN: QX1AB\r\n",
         "QX1AB",
         {"QX1AB 2 2"}},
        {"a file that a run does not read counts for nobody",
         "qx1ab.txt",
         "CALLSIGN: QX1AB\r\n",
         "QX1AB",
         {"QX1AB 2 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::WriteBytes(dir / c.ownerName, c.ownerBytes);
        for (const char* worker : {"w1.log", "w2.log"})
            test::WriteBytes(dir / worker,
                             std::string("QSO: 14000 CW 2006-03-12 0815 QX7W 599 001 ") + c.logged +
                                 " 599 010\r\n");
        SourceSelection sources{dir.Path(), {c.ownerName, "w1.log", "w2.log"}};
        EXPECT_EQ(Rows(FindMissingLogs(sources)), c.expected);
    }
}

TEST(MissingLogsOwnerTest, AFieldWithNothingButAPowerSuffixNamesNoStation) {
    test::TempDir dir;
    for (const char* name : {"w1.log", "w2.log"})
        test::WriteBytes(dir / name,
                         "QSO: 14000 CW 2006-03-12 0815 QX7W 599 001 /QRP 599 010\r\nQSO:\r\n");
    EXPECT_EQ(Rows(FindMissingLogs(SourceSelection{dir.Path(), {"w1.log", "w2.log"}})), Lines{});
}

TEST_F(MissingLogsTest, ALogThatCanNotBeReadEndsTheSearchWithItsFileError) {
    const struct {
        SourceSelection sources;
        std::string message;
    } cases[] = {
        {{logs, {"a.log", "gone.log"}}, "File not found"},
        {{logs + kPathSeparator + "nowhere", {"a.log"}}, "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            FindMissingLogs(c.sources);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(MissingLogsTest, TheWrittenListIsTheOneABatchRunTakes) {
    const std::string listPath = dir / "calls.txt";
    test::WriteBytes(listPath, "an earlier list, longer than the new one\r\nQX0OLD\r\n");
    const auto settings = test::SettingsFor(logs);
    WriteCallList(listPath, FindMissingLogs(settings.Sources));
    EXPECT_EQ(test::ReadBytes(listPath), "QX8MN\r\nQX3EF_P\r\nQX6ST\r\n");
    EXPECT_EQ(test::EntryNames(dir.Path()),
              (Lines{"calls.txt", "logs"}));  // no temporary file left

    test::RecordingSink sink;
    test::FixedClock clock;
    Generator generator(sink, clock);
    generator.RunCallList(listPath, settings);
    const std::string talmiro = logs + kPathSeparator + "TALMIRO";
    EXPECT_EQ(test::EntryNames(talmiro), (Lines{"qx3ef_p.cbr", "qx6st.cbr", "qx8mn.cbr"}));
    // Header, the four QSO lines that name QX8MN, end line.
    EXPECT_EQ(test::SplitCrLf(test::ReadBytes(talmiro + kPathSeparator + "qx8mn.cbr")).size(),
              11u + 4 + 1);
}

TEST_F(MissingLogsTest, NoMissingStationWritesAnEmptyList) {
    const std::string listPath = dir / "calls.txt";
    test::WriteBytes(listPath, "QX0OLD\r\n");
    WriteCallList(listPath, FindMissingLogs(test::SettingsFor(logs).Sources, 10));
    EXPECT_EQ(test::ReadBytes(listPath), "");
}

TEST_F(MissingLogsTest, AListInAMissingDirectoryIsAnInvalidFilename) {
    try {
        WriteCallList(dir / "nowhere" + kPathSeparator + "calls.txt", {MissingLog{"QX8MN", 3, 4}});
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid filename");
    }
}

TEST_F(MissingLogsTest, AReadOnlyListIsLeftAsItWas) {
#ifndef _WIN32
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the super-user";
#endif
    const std::string listPath = dir / "calls.txt";
    test::WriteBytes(listPath, "QX0OLD\r\n");
    fs::permissions(listPath, fs::perms::owner_read, fs::perm_options::replace);
    try {
        WriteCallList(listPath, {MissingLog{"QX8MN", 3, 4}});
        ADD_FAILURE() << "a read-only list was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File access denied");
    }
    EXPECT_EQ(test::ReadBytes(listPath), "QX0OLD\r\n");
    EXPECT_EQ(test::EntryNames(dir.Path()), (Lines{"calls.txt", "logs"}));
}

#ifndef _WIN32
// A device or a named pipe where the list goes (/dev/stdout, /dev/null, a pipe that another
// program reads) takes the list as written and stays what it is; a socket or a directory there
// is refused, and so is a named pipe that no program reads, at once.
TEST_F(MissingLogsTest, AListIntoADeviceOrAPipeGoesThroughAndNothingIsReplaced) {
    const std::vector<MissingLog> missing = {MissingLog{"QX8MN", 3, 4}, MissingLog{"QX6ST", 2, 2}};
    const std::string pipe = dir / "pipe";
    const std::string socketPath = dir / "socket";
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    fs::create_directory(folder);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        const char* name;
        std::string path;
        bool read;            // a reader holds the pipe open
        const char* failure;  // what the failure describes; nullptr for none
    };
    const Case cases[] = {
        {"the null device", "/dev/null", false, nullptr},
        {"a named pipe that a program reads", pipe, true, nullptr},
        {"a full device", "/dev/full", false,
         "/dev/full: cannot write: No space left on device (I/O error 28)"},
        {"a named pipe that no program reads", pipe, false,
         ": cannot open: no program reads from the named pipe (File access denied)"},
        {"a socket", socketPath, false,
         ": cannot replace: it is a socket, not a file (File access denied)"},
        {"a directory", folder, false, ": cannot replace: Is a directory (File access denied)"},
    };
    const Lines before = test::EntryNames(dir.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat was {};
        ASSERT_EQ(::stat(c.path.c_str(), &was), 0);
        const int reader = c.read ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::string failure;
        try {
            WriteCallList(c.path, missing);
        } catch (const FileError& e) {
            failure = e.Describe();
        }
        if (c.failure == nullptr)
            EXPECT_EQ(failure, "");
        else
            EXPECT_TRUE(!failure.empty() && failure.ends_with(c.failure)) << failure;
        if (reader >= 0) {
            char got[64] = {};
            EXPECT_EQ(::read(reader, got, sizeof got), 14);
            EXPECT_EQ(std::string(got), "QX8MN\r\nQX6ST\r\n");
            ::close(reader);
        }
        struct stat now {};
        ASSERT_EQ(::stat(c.path.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_rdev, was.st_rdev);
        EXPECT_EQ(test::EntryNames(dir.Path()), before) << "a file made or lost on the way";
    }
    ::close(socketFd);
}
#endif

#ifndef _WIN32
// A link where the list goes (a list kept in another folder, /dev/stdout sent to a file) stays
// the link it is: the file it leads to takes the list, made beside it in its own folder and
// under that folder's hold, and nothing is made beside the link.
TEST_F(MissingLogsTest, AListThroughALinkReplacesTheFileItLeadsTo) {
    const std::string kept = dir / "kept";
    const std::string here = dir / "here";
    fs::create_directory(kept);
    fs::create_directory(here);
    const std::string list = kept + "/calls.txt";
    struct Case {
        const char* name;
        std::string link;        // made in here
        std::string leadsTo;     // what the link holds
        std::string secondLink;  // a link on the way, made in here when not empty
    };
    const Case cases[] = {
        {"a link by the whole path", here + "/calls.txt", list, ""},
        {"a link by a relative path", here + "/calls.txt", "../kept/calls.txt", ""},
        {"a link to a link", here + "/calls.txt", here + "/between.txt", list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(here);
        fs::create_directory(here);
        test::WriteBytes(list, "QX0OLD\r\n");
        if (!c.secondLink.empty()) fs::create_symlink(c.secondLink, here + "/between.txt");
        fs::create_symlink(c.leadsTo, c.link);
        const Lines beside = test::EntryNames(here);

        EXPECT_NO_THROW(WriteCallList(c.link, {MissingLog{"QX8MN", 3, 4}}));
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link).string(), c.leadsTo);
        EXPECT_EQ(test::ReadBytes(list), "QX8MN\r\n");
        EXPECT_EQ(test::EntryNames(here), beside) << "a file made or replaced beside the link";
        EXPECT_EQ(test::EntryNames(kept), Lines{"calls.txt"});

        // The folder held is the list's own.
        const DirectoryLock held(kept);
        try {
            WriteCallList(c.link, {MissingLog{"QX6ST", 2, 2}});
            ADD_FAILURE() << "a list was written into a held folder";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Another run is writing check logs into " + kept);
        }
        EXPECT_EQ(test::ReadBytes(list), "QX8MN\r\n");
    }

    // A link that leads to nothing is not followed, which would make a file wherever it points:
    // the list takes its place.
    fs::remove_all(here);
    fs::create_directory(here);
    fs::create_symlink(kept + "/gone.txt", here + "/calls.txt");
    EXPECT_NO_THROW(WriteCallList(here + "/calls.txt", {MissingLog{"QX8MN", 3, 4}}));
    EXPECT_EQ(test::ReadBytes(here + "/calls.txt"), "QX8MN\r\n");
    EXPECT_FALSE(fs::exists(kept + "/gone.txt"));
}
#endif

#ifdef _WIN32
// The device that takes what a script throws away: written through, never replaced.
TEST_F(MissingLogsTest, AListIntoTheNullDeviceGoesThroughIt) {
    // Written as a file, the list would go beside it, in the working directory.
    const std::string here = fs::current_path().string();
    const Lines before = test::EntryNames(here);
    EXPECT_NO_THROW(WriteCallList("NUL", {MissingLog{"QX8MN", 3, 4}}));
    EXPECT_EQ(test::EntryNames(here), before);
}
#endif

#ifndef _WIN32
TEST(MissingLogsFullDiskTest, AFullDiskLeavesTheEarlierListIntact) {
    test::SmallDisk disk;
    if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    const std::string listPath = disk.Path() + "/calls.txt";
    test::WriteBytes(listPath, "QX0OLD\r\n");
    std::vector<MissingLog> many;
    for (int i = 0; i < 4000; ++i)
        many.push_back(MissingLog{"QX" + std::to_string(i) + "ABC", 2, 2});
    disk.FillLeaving(8 * 1024);  // room for about a thousand of the calls
    try {
        WriteCallList(listPath, many);
        FAIL() << "the list was written to a full disk";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "I/O error 28");
    }
    EXPECT_EQ(test::ReadBytes(listPath), "QX0OLD\r\n");
    EXPECT_EQ(test::EntryNames(disk.Path()), (Lines{"calls.txt", "filler"}));
}
#endif

// Stations of real contests, checked by hand against the logs.
TEST(MissingLogsCorpusTest, RealContests) {
    const std::string corpus = test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
    const struct {
        const char* contest;
        int minLogs;
        Lines expected;
    } cases[] = {
        // LZ1FM is worked by LZ1EV and LZ3OB and sent no log; LZ5O/P ("LZ5O_p.CBR") and LZ3PZ
        // ("LZ3PZ .CBR") did.
        {"lz-ep-xmas-2016", 2, {"LZ1FM 2 2"}},
        {"lz-ep-xmas-2016",
         1,
         {"LZ1FM 2 2", "LZ1 1 1", "LZ1KTZ 1 1", "LZ1KZ 1 4", "LZ2RM 1 1", "LZ2ZZ 1 1",
          "LZ3SG 1 1"}},
        // Every station sent a log (LZ0DV's header is in lower case).
        {"lz-fieldday-2017", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contest) + " from " + std::to_string(c.minLogs));
        test::TempDir dir;
        const std::string logs = dir / "logs";
        test::CopyTree(corpus + kPathSeparator + c.contest, logs);
        EXPECT_EQ(Rows(FindMissingLogs(test::SettingsFor(logs).Sources, c.minLogs)), c.expected);
    }
}

}  // namespace
}  // namespace talmiro
