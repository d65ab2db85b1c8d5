/*
 * Turns the notices of a run into command-line output. The handlers store what they are told, and
 * Draw builds the progress line anew from that state. Results and messages erase the line first
 * and have it drawn again afterwards, so they don't mix with it on a terminal.
 */
#include "cli/cli_progress.h"

#include <cerrno>
#include <chrono>

namespace talmiro {

void CliProgress::Finish() { ClearLine(); }

void CliProgress::ListStarted(int entries) {
    listEntries_ = entries;
    listEntry_ = 0;
    Draw();
}

void CliProgress::ListEntryStarted(int index) {
    // Counted from 1 for display: index 0 of 5 entries shows as "list 1/5".
    listEntry_ = index + 1;
    Draw();
}

// Zero makes Draw leave out the "list" part from the next redraw on.
void CliProgress::ListFinished() { listEntries_ = 0; }

void CliProgress::CallStarted(const std::string& callSign) {
    call_ = callSign;
    found_ = 0;
    doing_ = "";
    Draw();
}

void CliProgress::ScanStarted(int files) {
    scanning_ = true;
    files_ = files;
    filesDone_ = 0;
    doing_ = "searching";
    Draw();
}

void CliProgress::FileReached(int index) {
    filesDone_ = index;
    Draw();
}

void CliProgress::RecordsFound(int count) {
    found_ = count;
    Draw();
}

void CliProgress::ScanFinished(int records) {
    scanning_ = false;
    found_ = records;
    doing_ = "";
    Draw();
}

void CliProgress::LogNotText(const std::string& path) {
    ClearLine();
    std::fprintf(err_, "%s is in UTF-32, which is not read as text: no QSO line taken from it.\n",
                 path.c_str());
    Draw();
}

void CliProgress::NothingFound(const std::string& callSign) {
    ClearLine();
    std::fprintf(err_, "No QSO line names %s: no check log written.\n", callSign.c_str());
    Draw();
}

void CliProgress::ListEntrySkipped(const std::string& entry, const std::string& reason) {
    ClearLine();
    std::fprintf(err_, "List line %s skipped: %s, so no check log can bear it.\n", entry.c_str(),
                 reason.c_str());
    Draw();
}

void CliProgress::SortStarted(int) {
    doing_ = "sorting";
    Draw();
}

void CliProgress::SaveStarted(const std::string&, const std::string&) {
    doing_ = "saving";
    Draw();
}

void CliProgress::CheckLogWritten(const std::string&, const std::string& path, int records) {
    // The path of every check log written is the command's result.
    ClearLine();
    // Output may be buffered, so a full disk can show only at the flush. The first error is kept,
    // and EIO stands in for an errno of 0, which would read as success.
    if ((std::fprintf(out_, "%s\n", path.c_str()) < 0 || std::fflush(out_) != 0) &&
        outputError_ == 0)
        outputError_ = errno != 0 ? errno : EIO;
    found_ = records;
    doing_ = "";
    Draw();
}

void CliProgress::ClearLine() {
    // Without a progress line lineShown_ stays false, so no escape sequence reaches a redirected
    // stream.
    if (!lineShown_) return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    lineShown_ = false;
}

void CliProgress::Draw() {
    if (!drawLine_) return;
    // A terminal can't show thousands of redraws a second; a few are enough to follow a run.
    const auto now = std::chrono::steady_clock::now();
    // A line just cleared is redrawn at once; a skipped redraw loses nothing, as the next one
    // shows the stored state.
    if (lineShown_ && now - lastDraw_ < std::chrono::milliseconds(50)) return;
    lastDraw_ = now;
    constexpr int kWidth = 24;
    std::string line = "\r\033[K";
    if (listEntries_ > 0)
        line += "list " + std::to_string(listEntry_) + "/" + std::to_string(listEntries_) + "  ";
    line += call_;
    if (scanning_ && files_ > 0) {
        // With 50 of 200 files done, 50 * 24 / 200 gives 6 marks and 18 dots. The product is taken
        // in long long so that it can't overflow, and filesDone_ must stay within 0 to files_.
        const int filled = static_cast<int>(static_cast<long long>(filesDone_) * kWidth / files_);
        line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " +
                std::to_string(filesDone_) + "/" + std::to_string(files_) + " files";
    }
    line += "  " + std::to_string(found_) + " found";
    if (*doing_ != '\0') line += std::string("  ") + doing_;
    std::fputs(line.c_str(), err_);
    std::fflush(err_);
    lineShown_ = true;
}

}  // namespace talmiro
