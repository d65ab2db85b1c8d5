// What talmiro-cli writes as a run reports its events: the paths of the check logs on standard
// output, the calls that found nothing on standard error, and the progress line there only when
// it is a terminal.

#include "cli/cli_progress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace talmiro {
namespace {

// A stream in a temporary file, read back whole.
class Captured {
public:
    Captured() : file_(std::tmpfile()) {}
    ~Captured() { std::fclose(file_); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::FILE* File() const { return file_; }
    std::string Text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
};

// A list of three calls: the first written, the second found nowhere, the third written.
void ReportAListRun(CliProgress& progress) {
    progress.ListStarted(3);
    progress.ScanStarted(4);
    progress.ScanFinished(5);
    progress.ListEntryStarted(0);
    progress.CallStarted("QX1AB");
    progress.SaveStarted("QX1AB", "out/qx1ab.cbr");
    progress.CheckLogWritten("QX1AB", "out/qx1ab.cbr", 3);
    progress.ListEntryStarted(1);
    progress.CallStarted("QX9ZZ");
    progress.NothingFound("QX9ZZ");
    progress.ListEntryStarted(2);
    progress.CallStarted("QX3EF");
    progress.SaveStarted("QX3EF", "out/qx3ef.cbr");
    progress.CheckLogWritten("QX3EF", "out/qx3ef.cbr", 2);
    progress.ListFinished();
    progress.Finish();
}

TEST(CliProgressTest, WritesThePathsAndTheCallsThatFoundNothingAndNoLineBesideAFile) {
    Captured out;
    Captured err;
    CliProgress progress(out.File(), err.File(), false);
    ReportAListRun(progress);
    EXPECT_EQ(out.Text(), "out/qx1ab.cbr\nout/qx3ef.cbr\n");
    EXPECT_EQ(err.Text(), "No QSO line names QX9ZZ: no check log written.\n");
}

#ifndef _WIN32
// The paths that could not be reported: the first failure's cause is kept, the run goes on.
TEST(CliProgressTest, AFailedWriteOfAPathIsKeptWithItsCause) {
    std::FILE* const full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    Captured err;
    CliProgress progress(full, err.File(), false);
    EXPECT_EQ(progress.OutputError(), 0);
    ReportAListRun(progress);
    EXPECT_EQ(progress.OutputError(), ENOSPC);
    EXPECT_EQ(err.Text(), "No QSO line names QX9ZZ: no check log written.\n");
    std::fclose(full);
}
#endif

TEST(CliProgressTest, OnATerminalTheLineMakesWayForEveryMessageAndIsClearedAtTheEnd) {
    Captured out;
    Captured err;
    CliProgress progress(out.File(), err.File(), true);
    ReportAListRun(progress);
    EXPECT_EQ(out.Text(), "out/qx1ab.cbr\nout/qx3ef.cbr\n");
    const std::string text = err.Text();
    // Each message is written on a cleared line and the line drawn again after it, so these
    // draws come whatever the pace of the run; a line in between may be left out.
    const std::string clear = "\r\033[K";
    const std::string nothing = clear + "No QSO line names QX9ZZ: no check log written.\n" + clear +
                                "list 2/3  QX9ZZ  0 found";
    EXPECT_NE(text.find(nothing), std::string::npos) << text;
    const std::string last = clear + "list 3/3  QX3EF  2 found" + clear;
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
}

}  // namespace
}  // namespace talmiro
