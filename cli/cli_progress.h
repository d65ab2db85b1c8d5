#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/progress_sink.h"

namespace talmiro {

/// Progress of the command line: the path of every check log written goes to standard output,
/// a word on every call sign that found nothing and on every list line skipped to standard
/// error, and, when standard error is
/// a terminal, one line there that follows the run: where a list run is, the call, the files
/// scanned, the records found and what the run is doing.
class CliProgress : public ProgressSink {
public:
    CliProgress(std::FILE* out, std::FILE* err, bool drawLine)
        : out_(out), err_(err), drawLine_(drawLine) {}

    /// Clears the progress line; called once all runs are over.
    void Finish();

    /// Returns the system's error number of the first write of a path to standard output that
    /// failed (a full disk, a closed pipe), 0 while none did. The run goes on meanwhile: its
    /// check logs are written whatever becomes of the report of their paths.
    int OutputError() const { return outputError_; }

    void ListStarted(int entries) override;
    void ListEntryStarted(int index) override;
    void ListFinished() override;
    void ListEntrySkipped(const std::string& entry, const std::string& reason) override;
    void CallStarted(const std::string& callSign) override;
    void ScanStarted(int files) override;
    void FileReached(int index) override;
    void RecordsFound(int count) override;
    void ScanFinished(int records) override;
    void LogNotText(const std::string& path) override;
    void NothingFound(const std::string& callSign) override;
    void SortStarted(int records) override;
    void SaveStarted(const std::string& callSign, const std::string& path) override;
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override;

private:
    void Draw();
    void ClearLine();
    std::FILE* out_;
    std::FILE* err_;
    bool drawLine_;
    bool lineShown_ = false;
    int outputError_ = 0;
    std::chrono::steady_clock::time_point lastDraw_;
    int listEntries_ = 0;  // the entries of the list run in progress, 0 outside one
    int listEntry_ = 0;    // the entry worked on, from 1
    std::string call_;
    bool scanning_ = false;
    int files_ = 0;
    int filesDone_ = 0;
    int found_ = 0;
    const char* doing_ = "";  // "searching", "sorting", "saving" or nothing
};

}  // namespace talmiro
