#pragma once

#include <string>

namespace talmiro {

/// What a run reports as it goes, event by event with its data, on the thread that started
/// the run (FilesScanned excepted). A front end turns the events into its own display: the main
/// window into its bars, its count and its status line, the command line into a line on standard
/// error. Every event does nothing unless a front end overrides it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // A list run: one check log after the other for the entries of a call-sign list.

    /// A list run over this many entries begins: the lines of the list (empty ones too) when
    /// each call is run in turn, the listed calls when one scan serves them all.
    virtual void ListStarted(int entries) { (void)entries; }
    /// The list run comes to entry index (from 0); a non-empty one is run next.
    virtual void ListEntryStarted(int index) { (void)index; }
    /// The list run has worked through every entry.
    virtual void ListFinished() {}
    /// The list's entry names no call that a check log can be named after on every system
    /// (CON, a name with "<"), for the reason given: it is passed over, and the run goes on.
    virtual void ListEntrySkipped(const std::string& entry, const std::string& reason) {
        (void)entry, (void)reason;
    }

    // The check log of one call.

    /// The check log of callSign is made next.
    virtual void CallStarted(const std::string& callSign) { (void)callSign; }
    /// The scan over the source selection's files, this many of them, begins.
    virtual void ScanStarted(int files) { (void)files; }
    /// The scan comes to file index (from 0) of the selection; a name that is not read as a
    /// source log is passed over after this.
    virtual void FileReached(int index) { (void)index; }
    /// A scan shared among threads (SingleScanBatch) is through this many files of the
    /// selection, read or passed over. Unlike every other event it comes from the scan's
    /// threads, several at once, and a lower count may come after a higher one: an override
    /// must be safe to call so, must not throw, and touches nothing of the front end's display.
    virtual void FilesScanned(int done) { (void)done; }
    /// File index is open as a source log; its lines are searched next.
    virtual void FileOpened(int index) { (void)index; }
    /// The scan found another record: count of them in this run so far.
    virtual void RecordsFound(int count) { (void)count; }
    /// The scan is over, having found this many records.
    virtual void ScanFinished(int records) { (void)records; }
    /// The log at path is in UTF-32, which is no text the logs are read as: no QSO line is taken
    /// from it.
    virtual void LogNotText(const std::string& path) { (void)path; }
    /// No QSO line names callSign: nothing is written for it.
    virtual void NothingFound(const std::string& callSign) { (void)callSign; }
    /// This many records are put in order.
    virtual void SortStarted(int records) { (void)records; }
    /// The check log of callSign is saved next, at path.
    virtual void SaveStarted(const std::string& callSign, const std::string& path) {
        (void)callSign, (void)path;
    }
    /// Record index (from 0) of the check log being saved is written.
    virtual void RecordWritten(int index) { (void)index; }
    /// The check log of callSign, with this many records, is in place at path, its data and
    /// its name on the disk.
    virtual void CheckLogWritten(const std::string& callSign, const std::string& path,
                                 int records) {
        (void)callSign, (void)path, (void)records;
    }

    /// The run is at a point where the front end may handle its pending events (painting,
    /// input); it goes on once this returns.
    virtual void YieldPoint() {}
};

}  // namespace talmiro
