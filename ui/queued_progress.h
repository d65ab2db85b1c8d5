#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/progress_sink.h"

namespace talmiro {

/// The progress of a run on a thread of its own, kept for the window's thread: the run's
/// events wait here, in order, until the window's thread replays them onto its own sink. No
/// widget is touched by the run's threads. Files scanned side by side that come one after
/// the other wait as one event, the latest count, so a scan of thousands of files waits as
/// a few events.
class QueuedProgress : public ProgressSink {
public:
    /// Replays onto sink, in order, every event that came since the last replay; returns
    /// false when there was none.
    bool ReplayOnto(ProgressSink& sink);

    void ListStarted(int entries) override;
    void ListEntryStarted(int index) override;
    void ListFinished() override;
    void ListEntrySkipped(const std::string& entry, const std::string& reason) override;
    void CallStarted(const std::string& callSign) override;
    void ScanStarted(int files) override;
    void FileReached(int index) override;
    void FilesScanned(int done) override;
    void FileOpened(int index) override;
    void RecordsFound(int count) override;
    void ScanFinished(int records) override;
    void LogNotText(const std::string& path) override;
    void NothingFound(const std::string& callSign) override;
    void SortStarted(int records) override;
    void SaveStarted(const std::string& callSign, const std::string& path) override;
    void RecordWritten(int index) override;
    void CheckLogWritten(const std::string& callSign, const std::string& path,
                         int records) override;

private:
    enum class Kind {
        ListStarted,
        ListEntryStarted,
        ListFinished,
        ListEntrySkipped,
        CallStarted,
        ScanStarted,
        FileReached,
        FilesScanned,
        FileOpened,
        RecordsFound,
        ScanFinished,
        LogNotText,
        NothingFound,
        SortStarted,
        SaveStarted,
        RecordWritten,
        CheckLogWritten,
    };
    struct Event {
        Kind kind;
        int number = 0;
        std::string callSign;
        std::string path;
    };

    void Add(Kind kind, int number = 0, std::string callSign = {}, std::string path = {});
    static void Replay(const Event& event, ProgressSink& sink);

    std::mutex mutex_;
    std::vector<Event> events_;  // under mutex_, in the order they came
};

/// Runs work on a thread of its own with a QueuedProgress as its sink, while this thread, at
/// least once and until work is over, replays what came onto sink and then calls answer (which
/// shows what is due and lets the window handle its events); then replays the last events.
/// When the system gives no thread, work runs on this thread, and answer is called once after
/// it. Returns what work threw, or nothing.
std::exception_ptr RunBesideWindow(const std::function<void(ProgressSink&)>& work,
                                   ProgressSink& sink, const std::function<void()>& answer);

/// Runs work as the other RunBesideWindow does, for work that reports to progress, a queue
/// that outlives it (the sink of a generator kept from one run to the next); what an earlier
/// run left in it unreplayed is dropped first. Returns what work threw, or nothing.
std::exception_ptr RunBesideWindow(QueuedProgress& progress, const std::function<void()>& work,
                                   ProgressSink& sink, const std::function<void()>& answer);

}  // namespace talmiro
