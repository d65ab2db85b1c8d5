// talmiro-cli as a user's machine meets it: list runs killed at any moment (SIGKILL, as a
// crash or a closed terminal ends them), and two list runs into one directory at once.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/test_support.h"
#include "engine/text_file.h"

namespace {

namespace fs = std::filesystem;
using talmiro::test::EntryNames;
using talmiro::test::ReadBytes;
using talmiro::test::TempDir;
using talmiro::test::WriteBytes;
using Lines = std::vector<std::string>;
using CheckLogs = std::map<std::string, std::string>;  // file name -> bytes

// A contest of stations that work each other at random, in dir/logs, and the list of all its
// stations in dir/calls.txt: a list run of 100 check logs, most of its time spent writing them.
class Contest {
public:
    explicit Contest(const TempDir& dir, int stations = 100, int qsos = 200)
        : logs(dir / "logs"), out(logs + "/TALMIRO"), list(dir / "calls.txt") {
        fs::create_directory(logs);
        std::mt19937 random(7);
        std::vector<std::string> calls;
        for (int s = 0; s < stations; ++s) calls.push_back("QX" + std::to_string(s) + "AB");
        std::string listed;
        for (int s = 0; s < stations; ++s) {
            std::string log = "START-OF-LOG: 3.0\r\nCALLSIGN: " + calls[s] + "\r\n";
            for (int q = 0; q < qsos; ++q) {
                const auto& other = calls[random() % calls.size()];
                char line[120];
                std::snprintf(line, sizeof line,
                              "QSO: 14000 CW 2006-03-%02d %02d%02d %s 599 %d %s 599 %d\r\n",
                              11 + q % 2, q / 60 % 24, q % 60, calls[s].c_str(), q + 1,
                              other.c_str(), static_cast<int>(random() % 2000) + 1);
                log += line;
            }
            WriteBytes(logs + "/" + calls[s] + ".log", log + "END-OF-LOG:\r\n");
            listed += calls[s] + "\r\n";
        }
        WriteBytes(list, listed);
    }

    // The check logs in TALMIRO, by name; and whatever else is there.
    CheckLogs Written(Lines* others = nullptr) const {
        CheckLogs written;
        for (const auto& name : EntryNames(out)) {
            if (name.ends_with(".cbr"))
                written[name] = ReadBytes(out + "/" + name);
            else if (others != nullptr)
                others->push_back(name);
        }
        return written;
    }

    std::string logs;
    std::string out;
    std::string list;
};

// A talmiro-cli started in the background with its output in files.
struct Child {
    pid_t pid = -1;
    std::string out;
    std::string err;
};

Child Start(const std::vector<std::string>& args, const std::string& outputBase) {
    Child child{-1, outputBase + ".out", outputBase + ".err"};
    std::vector<char*> argv;
    std::string program = TALMIRO_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    child.pid = ::fork();
    if (child.pid == 0) {
        const int out = ::open(child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for the child; returns its exit status, or -1 when a signal ended it.
int Wait(const Child& child) {
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunToTheEnd(const std::vector<std::string>& args, const std::string& outputBase) {
    return Wait(Start(args, outputBase));
}

std::vector<std::string> ListRun(const Contest& contest, const char* order) {
    return {"--dir", contest.logs, "--list", contest.list, "--order", order};
}

// Every listed call has its check log in both versions, and the two differ throughout.
void ExpectTwoVersions(const CheckLogs& byDate, const CheckLogs& bySerial) {
    ASSERT_EQ(byDate.size(), 100u);
    ASSERT_EQ(bySerial.size(), byDate.size());
    for (const auto& [name, bytes] : byDate) ASSERT_NE(bytes, bySerial.at(name)) << name;
}

TEST(CrashTest, ListRunsKilledAtAnyMomentLeaveWholeCheckLogsAndTheNextRunNoTemporary) {
    TempDir dir;
    const Contest contest(dir);
    const std::string output = dir / "run";
    // The two versions of every check log: by date and time, by serial number.
    ASSERT_EQ(RunToTheEnd(ListRun(contest, "date"), output), 0);
    const CheckLogs byDate = contest.Written();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunToTheEnd(ListRun(contest, "serial"), output), 0);
    const auto runTime = std::chrono::steady_clock::now() - start;
    const CheckLogs bySerial = contest.Written();
    ExpectTwoVersions(byDate, bySerial);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    std::mt19937 random(seed);
    // Up to one and a half times a whole run: from before the start to after the end. A whole
    // run is timed again after every kill, so that the moments follow the machine's load (a
    // run under a busy test suite takes several times as long as one alone).
    auto lastRun = std::chrono::duration_cast<std::chrono::microseconds>(runTime);
    const CheckLogs* now = &bySerial;  // what TALMIRO holds
    int killedWhileWriting = 0;
    int temporariesLeft = 0;
    // 25 kills, and more, up to 200, until one has come while check logs were written.
    constexpr int kKills = 25;
    constexpr int kMostKills = 200;
    int kill = 0;
    for (; kill < kKills || (killedWhileWriting == 0 && kill < kMostKills); ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        const bool toDate = now == &bySerial;
        std::uniform_int_distribution<long> delayUs(0, lastRun.count() * 3 / 2);
        const Child child = Start(ListRun(contest, toDate ? "date" : "serial"), output);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child.pid, SIGKILL);
        Wait(child);

        // Each check log is one version or the other, never a mixture or a part.
        Lines others;
        const CheckLogs written = contest.Written(&others);
        ASSERT_EQ(written.size(), byDate.size());
        int changed = 0;
        for (const auto& [name, bytes] : written) {
            ASSERT_TRUE(bytes == byDate.at(name) || bytes == bySerial.at(name))
                << name << " is torn";
            if (bytes != now->at(name)) ++changed;
        }
        for (const auto& name : others) {
            const bool temporary = name.starts_with(".talmiro-") && name.ends_with(".tmp");
            ASSERT_TRUE(temporary || name == ".talmiro.lock") << name;
            temporariesLeft += temporary ? 1 : 0;
        }
        // The lock file stays behind from the first check log on, unless the run came to its end.
        if (!others.empty() || (changed > 0 && changed < static_cast<int>(written.size())))
            ++killedWhileWriting;

        // The next complete run takes the directory the killed one held, and leaves nothing
        // but check logs.
        now = toDate ? &byDate : &bySerial;
        const auto runStart = std::chrono::steady_clock::now();
        ASSERT_EQ(RunToTheEnd(ListRun(contest, toDate ? "date" : "serial"), output), 0)
            << ReadBytes(output + ".err");
        lastRun = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - runStart);
        others.clear();
        EXPECT_EQ(contest.Written(&others), *now);
        EXPECT_EQ(others, Lines{}) << "left behind after a complete run";
    }
    // The moments spread over the whole run, the writing included.
    EXPECT_GT(killedWhileWriting, 0);
    std::printf(
        "%d kills, %d while check logs were written, %d temporary files left by them, "
        "none after the next run\n",
        kill, killedWhileWriting, temporariesLeft);
}

TEST(ConcurrentRunsTest, TwoListRunsIntoOneDirectoryNeverInterleave) {
    TempDir dir;
    const Contest contest(dir);
    ASSERT_EQ(RunToTheEnd(ListRun(contest, "date"), dir / "run"), 0);
    const CheckLogs byDate = contest.Written();
    ASSERT_EQ(RunToTheEnd(ListRun(contest, "serial"), dir / "run"), 0);
    const CheckLogs bySerial = contest.Written();
    ExpectTwoVersions(byDate, bySerial);

    const std::string refused =
        "talmiro-cli: Another run is writing check logs into " + contest.out + "\n";
    // A list run refused at its first check log says that none of its calls got one.
    const std::string refusedList =
        refused + "The list run stopped at QX0AB: 100 listed calls got no check log this time.\n";
    int refusals = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Child first = Start(ListRun(contest, "date"), dir / "first");
        const Child second = Start(ListRun(contest, "serial"), dir / "second");
        const int firstStatus = Wait(first);
        const int secondStatus = Wait(second);
        for (const auto& [child, status] :
             {std::pair{&first, firstStatus}, {&second, secondStatus}}) {
            if (status == 0) continue;
            // Refused at its first check log: it wrote nothing and says why.
            EXPECT_EQ(status, 1);
            EXPECT_EQ(ReadBytes(child->err), refusedList);
            EXPECT_EQ(ReadBytes(child->out), "");
            ++refusals;
        }
        EXPECT_LT(firstStatus + secondStatus, 2) << "both runs were refused";
        // One run's check logs, whole: the other wrote none between them, nor after them.
        Lines others;
        const CheckLogs written = contest.Written(&others);
        EXPECT_TRUE(written == byDate || written == bySerial)
            << "the two runs' check logs are mixed";
        EXPECT_EQ(others, Lines{});
    }
    // Started together, they meet at least once.
    EXPECT_GT(refusals, 0);
    std::printf("%d of 10 second runs refused\n", refusals);

    // While a run holds the directory, a run into it ends at once; one into another goes on.
    TempDir otherDir;
    const Contest other(otherDir, 5, 20);
    const talmiro::DirectoryLock held(contest.out);
    EXPECT_EQ(RunToTheEnd(ListRun(contest, "date"), dir / "held"), 1);
    EXPECT_EQ(ReadBytes(dir / "held.err"), refusedList);
    // The list of the missing stations is written under the same hold of its directory.
    EXPECT_EQ(RunToTheEnd({"--dir", contest.logs, "--missing", "--min", "1", "--write-list",
                           contest.out + "/missing.txt"},
                          dir / "held"),
              1);
    EXPECT_EQ(ReadBytes(dir / "held.err"), refused);
    EXPECT_FALSE(fs::exists(contest.out + "/missing.txt"));
    EXPECT_EQ(RunToTheEnd(ListRun(other, "date"), dir / "other"), 0)
        << ReadBytes(dir / "other.err");
}

}  // namespace
