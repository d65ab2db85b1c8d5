#include "cli/cli_progress.h"

#include <chrono>

namespace talmiro {

void CliProgress::Finish() { ClearBar(); }

void CliProgress::CheckLogWritten(const std::string&, const std::string& path, int) {
    // The path of every check log written is the command's result.
    ClearBar();
    std::fprintf(out_, "%s\n", path.c_str());
    std::fflush(out_);
    Draw();
}

void CliProgress::NothingFound(const std::string& callSign) {
    ClearBar();
    std::fprintf(err_, "No QSO line names %s: no check log written.\n", callSign.c_str());
    Draw();
}

void CliProgress::ShowCallSign(const std::string& text) {
    call_ = text;
    found_ = 0;
    status_.clear();
    Draw();
}

void CliProgress::SetStatus(const std::string& text) {
    status_ = text;
    Draw();
}

void CliProgress::SetFoundCount(int n) {
    found_ = n;
    Draw();
}

void CliProgress::FileProgressBegin(int max) {
    fileMax_ = max;
    filePosition_ = 0;
    fileVisible_ = true;
    Draw();
}

void CliProgress::SetFileProgressMax(int max) { fileMax_ = max; }

void CliProgress::FileProgressPosition(int i) {
    filePosition_ = i;
    if (fileVisible_) Draw();
}

void CliProgress::FileProgressHide() {
    fileVisible_ = false;
    Draw();
}

void CliProgress::ListProgressRange(int max) { listMax_ = max; }

void CliProgress::ListProgressPosition(int i) {
    listPosition_ = i;
    Draw();
}

void CliProgress::ListProgressVisible(bool on) {
    listVisible_ = on;
    Draw();
}

void CliProgress::RefreshSourceList() {}

void CliProgress::ClearBar() {
    if (!barShown_) return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    barShown_ = false;
}

void CliProgress::Draw() {
    if (!drawBar_) return;
    // A terminal can't show thousands of redraws a second; a few are enough to follow a run.
    const auto now = std::chrono::steady_clock::now();
    if (barShown_ && now - lastDraw_ < std::chrono::milliseconds(50)) return;
    lastDraw_ = now;
    constexpr int kWidth = 24;
    std::string line = "\r\033[K";
    if (listVisible_ && listMax_ > 0)
        line += "list " + std::to_string(listPosition_) + "/" + std::to_string(listMax_) + "  ";
    line += call_;
    if (fileVisible_ && fileMax_ > 0) {
        const int filled =
            static_cast<int>(static_cast<long long>(filePosition_) * kWidth / fileMax_);
        line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " +
                std::to_string(filePosition_) + "/" + std::to_string(fileMax_) + " files";
    }
    line += "  " + std::to_string(found_) + " found";
    if (!status_.empty()) line += "  " + status_;
    std::fputs(line.c_str(), err_);
    std::fflush(err_);
    barShown_ = true;
}

}  // namespace talmiro
