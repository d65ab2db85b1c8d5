#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/progress_sink.h"

namespace talmiro {

/// Progress of the command line: the path of every check log written goes to standard output,
/// a one-line bar to standard error when that is a terminal, and a word on every call sign
/// that found nothing to standard error.
class CliProgress : public ProgressSink {
public:
    CliProgress(std::FILE* out, std::FILE* err, bool drawBar)
        : out_(out), err_(err), drawBar_(drawBar) {}

    /// Clears the bar; called once all runs are over.
    void Finish();

    void ShowCallSign(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetFoundCount(int n) override;
    void FileProgressBegin(int max) override;
    void SetFileProgressMax(int max) override;
    void FileProgressPosition(int i) override;
    void FileProgressHide() override;
    void ListProgressRange(int max) override;
    void ListProgressPosition(int i) override;
    void ListProgressVisible(bool on) override;
    void RefreshSourceList() override;
    void PumpEvents() override {}
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override;
    void NothingFound(const std::string& callSign) override;

private:
    void Draw();
    void ClearBar();
    std::FILE* out_;
    std::FILE* err_;
    bool drawBar_;
    bool barShown_ = false;
    std::chrono::steady_clock::time_point lastDraw_;
    std::string call_;
    std::string status_;
    int found_ = 0;
    int fileMax_ = 0;
    int filePosition_ = 0;
    bool fileVisible_ = false;
    int listMax_ = 0;
    int listPosition_ = 0;
    bool listVisible_ = false;
};

}  // namespace talmiro
