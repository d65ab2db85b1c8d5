#include "ui/missing_window.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "engine/file_error.h"
#include "ui/queued_progress.h"

namespace talmiro {

// The views make the controls from the table and find each by its place in it.
static_assert(IsWellFormed<MissingControl>(MissingWindow::kLayout),
              "a row for each control, in order; each tab position once");
static_assert(std::size(MissingWindow::kLayout) ==
                  static_cast<std::size_t>(MissingControl::FileProgress) + 1,
              "a row for the last control too");

MissingWindow::MissingWindow(MissingWindowView& view, Dialogs& dialogs)
    : view_(view), dialogs_(dialogs) {}

std::string MissingWindow::CountText(std::size_t count, int minLogs) {
    // The command line's words when nobody is missing.
    if (count == 0)
        return "Every call that " + std::to_string(minLogs) + " or more logs name sent a log.";
    return std::to_string(count) + (count == 1 ? " station" : " stations") + " sent no log.";
}

void MissingWindow::OnCreate() {
    view_.SetMinLogs(kDefaultMinLogs);
    view_.SetText(MissingControl::Exchange, "");
    view_.SetText(MissingControl::Status, "");
    view_.SetRows({});
    view_.Enable(MissingControl::SaveList, false);
    view_.Enable(MissingControl::UseList, false);
    view_.ShowProgress(fileBar_);
    view_.Focus(MissingControl::MinLogs);
}

void MissingWindow::ShowAndRead(const SourceSelection& sources, const ExchangeLayout& layout) {
    if (reading_) {
        view_.ShowWindow();
        return;
    }
    sources_ = sources;
    layout_ = layout;
    view_.SetText(MissingControl::Exchange, "Exchange: " + layout.Words());
    view_.ShowWindow();
    reading_ = true;
    try {
        RunHandler(dialogs_, DialogOwner::MissingWindow, [this] { Read(); });
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    // Told only now, after any error box of the reading: an Exit that waited for the reading
    // may end the program from here.
    if (ReadingFinished) ReadingFinished();
}

void MissingWindow::Read() {
    named_.clear();
    listed_.clear();
    savedPath_.clear();
    notText_.clear();
    view_.SetRows({});
    view_.Enable(MissingControl::SaveList, false);
    view_.Enable(MissingControl::UseList, false);
    view_.SetText(MissingControl::Status, "Reading the logs...");
    try {
        // Every station that one log names or more: a change of the minimum then takes the
        // rows from these, in the same order, without reading the logs again.
        named_ = FindWhileAnswering();
    } catch (const FileError&) {
        HideBar();
        view_.SetText(MissingControl::Status, "");
        throw;
    }
    HideBar();
    ShowListed();
    // A log that gave no line is named, as talmiro-cli --missing names it.
    if (!notText_.empty())
        dialogs_.ShowMessage(DialogOwner::MissingWindow, MainWindow::NotTextSentence(notText_),
                             std::string(kCaption), MessageIcon::Information);
}

std::vector<MissingLog> MissingWindow::FindWhileAnswering() {
    // The finder reads on a thread of its own; its events wait until this thread, between the
    // window's events, takes them into the file bar, shown at most once a wait.
    std::vector<MissingLog> found;
    const std::exception_ptr failure = RunBesideWindow(
        [&](ProgressSink& progress) { found = FindMissingLogs(sources_, 1, layout_, progress); },
        *this,
        [this] {
            ShowBar();
            view_.WaitForEvents(static_cast<int>(MainWindow::kProgressInterval.count()));
        });
    if (failure) std::rethrow_exception(failure);
    return found;
}

void MissingWindow::ShowListed() {
    const int minLogs = std::max(1, view_.MinLogs());
    listed_.clear();
    std::copy_if(named_.begin(), named_.end(), std::back_inserter(listed_),
                 [&](const MissingLog& station) { return station.Logs >= minLogs; });
    std::vector<StationRow> rows;
    rows.reserve(listed_.size());
    for (const MissingLog& station : listed_)
        rows.push_back(
            {station.Call, std::to_string(station.Logs), std::to_string(station.QsoLines)});
    view_.SetRows(rows);
    view_.SetText(MissingControl::Status, CountText(listed_.size(), minLogs));
    view_.Enable(MissingControl::SaveList, !listed_.empty());
    view_.Enable(MissingControl::UseList, !listed_.empty());
}

void MissingWindow::OnMinLogsChanged() {
    // During a reading the rows come once it is over, for the minimum it then finds.
    if (reading_) return;
    savedPath_.clear();
    ShowListed();
}

void MissingWindow::OnSaveList() {
    RunHandler(dialogs_, DialogOwner::MissingWindow, [this] { SaveList(); });
}

bool MissingWindow::SaveList() {
    if (reading_ || listed_.empty()) return false;
    const std::optional<std::string> chosen =
        dialogs_.SaveFileName(DialogOwner::MissingWindow, CallListFilters(), "missing.txt");
    if (!chosen) return false;
    // A list in place of a log would lose the log and be read as one by the next run.
    if (const std::optional<std::string> log = SourceLogAt(*chosen, sources_)) {
        dialogs_.ShowMessage(DialogOwner::MissingWindow,
                             "The list must not be one of the logs: it would replace " + *log + ".",
                             "Error", MessageIcon::Error);
        return false;
    }
    WriteCallList(*chosen, listed_);
    savedPath_ = *chosen;
    view_.SetText(MissingControl::Status, "Saved as " + savedPath_);
    return true;
}

void MissingWindow::OnUseList() {
    RunHandler(dialogs_, DialogOwner::MissingWindow, [this] {
        if (reading_ || listed_.empty()) return;
        if (savedPath_.empty() && !SaveList()) return;
        if (ListChosen) ListChosen(savedPath_);
        view_.HideWindow();
    });
}

void MissingWindow::OnClose() { view_.HideWindow(); }

void MissingWindow::ScanStarted(int files) { SetBar(files, 0, true); }

void MissingWindow::LogNotText(const std::string& path) { notText_.push_back(path); }

void MissingWindow::FileReached(int index) { SetBar(fileBar_.Max, index, true); }

void MissingWindow::SetBar(int max, int position, bool visible) {
    fileBar_.Min = 0;
    fileBar_.Max = std::max(0, max);
    fileBar_.Position = std::clamp(position, 0, fileBar_.Max);
    fileBar_.Visible = visible;
    barWaiting_ = true;
}

void MissingWindow::HideBar() {
    SetBar(fileBar_.Max, 0, false);
    ShowBar();
}

void MissingWindow::ShowBar() {
    if (!std::exchange(barWaiting_, false)) return;
    view_.ShowProgress(fileBar_);
}

}  // namespace talmiro
