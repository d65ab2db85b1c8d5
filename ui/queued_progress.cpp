/*
 * Carries a run's progress from the thread that does the work to the window's thread. The sink
 * methods pack their arguments into an Event for the queue, and ReplayOnto empties the queue and
 * makes the same calls, in order, on another sink. RunBesideWindow starts the work on a worker,
 * alternates replay and answer until an atomic flag says the work is over, then joins the worker
 * and replays the rest. The mutex guards only the queue.
 */
#include "ui/queued_progress.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>

#include "engine/side_by_side.h"

namespace talmiro {

bool QueuedProgress::ReplayOnto(ProgressSink& sink) {
    std::vector<Event> events;
    {
        const std::lock_guard lock(mutex_);
        // Swapped out so that the sink runs without the lock: a handler that takes its time does
        // not hold up Add on the run's threads. Events that arrive meanwhile wait for the next
        // replay. If a handler throws, the rest of this batch goes with the local vector.
        events.swap(events_);
    }
    for (const Event& event : events) Replay(event, sink);
    return !events.empty();
}

void QueuedProgress::Add(Kind kind, int number, std::string callSign, std::string path) {
    Event event{kind, number, std::move(callSign), std::move(path)};
    const std::lock_guard lock(mutex_);
    // The scan's threads count the files they are through in no fixed order: the highest
    // count stands for all that came since the last other event.
    if (event.kind == Kind::FilesScanned && !events_.empty() &&
        events_.back().kind == Kind::FilesScanned) {
        // Counts 3, 5, 4 in a row wait as one event with 5. A RecordsFound after them ends the
        // merging, so a later 6 becomes an event of its own and keeps its place in the order.
        events_.back().number = std::max(events_.back().number, event.number);
        return;
    }
    events_.push_back(std::move(event));
}

// A new Kind needs a case here; without one its events would be dropped in silence.
void QueuedProgress::Replay(const Event& event, ProgressSink& sink) {
    switch (event.kind) {
        case Kind::ListStarted:
            return sink.ListStarted(event.number);
        case Kind::ListEntryStarted:
            return sink.ListEntryStarted(event.number);
        case Kind::ListFinished:
            return sink.ListFinished();
        case Kind::CallStarted:
            return sink.CallStarted(event.callSign);
        case Kind::ScanStarted:
            return sink.ScanStarted(event.number);
        case Kind::FileReached:
            return sink.FileReached(event.number);
        case Kind::FilesScanned:
            return sink.FilesScanned(event.number);
        case Kind::FileOpened:
            return sink.FileOpened(event.number);
        case Kind::RecordsFound:
            return sink.RecordsFound(event.number);
        case Kind::ScanFinished:
            return sink.ScanFinished(event.number);
        case Kind::LogNotText:
            return sink.LogNotText(event.path);
        case Kind::NothingFound:
            return sink.NothingFound(event.callSign);
        case Kind::ListEntrySkipped:
            return sink.ListEntrySkipped(event.callSign, event.path);
        case Kind::SortStarted:
            return sink.SortStarted(event.number);
        case Kind::SaveStarted:
            return sink.SaveStarted(event.callSign, event.path);
        case Kind::RecordWritten:
            return sink.RecordWritten(event.number);
        case Kind::CheckLogWritten:
            return sink.CheckLogWritten(event.callSign, event.path, event.number);
    }
}

void QueuedProgress::ListStarted(int entries) { Add(Kind::ListStarted, entries); }
void QueuedProgress::ListEntryStarted(int index) { Add(Kind::ListEntryStarted, index); }
void QueuedProgress::ListFinished() { Add(Kind::ListFinished); }
// Add takes its strings by value, so the event holds copies and the caller's strings need not last
// until the replay.
void QueuedProgress::CallStarted(const std::string& callSign) {
    Add(Kind::CallStarted, 0, callSign);
}
void QueuedProgress::ScanStarted(int files) { Add(Kind::ScanStarted, files); }
void QueuedProgress::FileReached(int index) { Add(Kind::FileReached, index); }
void QueuedProgress::FilesScanned(int done) { Add(Kind::FilesScanned, done); }
void QueuedProgress::FileOpened(int index) { Add(Kind::FileOpened, index); }
void QueuedProgress::RecordsFound(int count) { Add(Kind::RecordsFound, count); }
void QueuedProgress::ScanFinished(int records) { Add(Kind::ScanFinished, records); }
void QueuedProgress::ListEntrySkipped(const std::string& entry, const std::string& reason) {
    Add(Kind::ListEntrySkipped, 0, entry, reason);  // the reason where a path goes
}
void QueuedProgress::LogNotText(const std::string& path) { Add(Kind::LogNotText, 0, {}, path); }
void QueuedProgress::NothingFound(const std::string& callSign) {
    Add(Kind::NothingFound, 0, callSign);
}
void QueuedProgress::SortStarted(int records) { Add(Kind::SortStarted, records); }
void QueuedProgress::SaveStarted(const std::string& callSign, const std::string& path) {
    Add(Kind::SaveStarted, 0, callSign, path);
}
void QueuedProgress::RecordWritten(int index) { Add(Kind::RecordWritten, index); }
void QueuedProgress::CheckLogWritten(const std::string& callSign, const std::string& path,
                                     int records) {
    Add(Kind::CheckLogWritten, records, callSign, path);
}

std::exception_ptr RunBesideWindow(const std::function<void(ProgressSink&)>& work,
                                   ProgressSink& sink, const std::function<void()>& answer) {
    // Outlives the worker, which the other overload joins before it returns or lets an exception
    // out.
    QueuedProgress progress;
    return RunBesideWindow(
        progress, [&] { work(progress); }, sink, answer);
}

std::exception_ptr RunBesideWindow(QueuedProgress& progress, const std::function<void()>& work,
                                   ProgressSink& sink, const std::function<void()>& answer) {
    // An earlier run that its window left early (an error box in the middle of the replay)
    // may have left events of its own behind.
    ProgressSink nobody;
    progress.ReplayOnto(nobody);
    std::exception_ptr failure;
    std::atomic<bool> over{false};
    const auto run = [&] {
        try {
            work();
        } catch (...) {
            // An exception that left the thread's function would end the program through
            // std::terminate, so it is kept for the caller.
            failure = std::current_exception();
        }
        // Comes last, and after a failure too, or the loop below would never end. The release
        // pairs with the loop's acquire.
        over.store(true, std::memory_order_release);
    };
    // Declared after failure and over, so it is destroyed before them: when sink or answer throws,
    // the jthread's destructor waits for the work to end while both still exist.
    std::optional<std::jthread> worker;
    if (StartsThread([&] { worker.emplace(run); })) {
        // The window answers at least once, however soon the work is done.
        do {
            progress.ReplayOnto(sink);
            answer();
        } while (!over.load(std::memory_order_acquire));
        worker.reset();
    } else {
        // The system gave no thread: the work runs here, and the window answers after it.
        run();
        progress.ReplayOnto(sink);
        answer();
    }
    // Picks up what was queued after the loop's last replay, for example while answer ran and the
    // work ended.
    progress.ReplayOnto(sink);
    return failure;
}

}  // namespace talmiro
