// The batch run over a call-sign list with a single scan of the source logs, shared among the
// processor's cores: each scans a stretch of the files, then each writes check logs, while the
// check logs are put in place one after the other in list order.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/check_log_file.h"
#include "engine/check_log_record.h"
#include "engine/file_error.h"
#include "engine/generator.h"
#include "engine/qso_field.h"
#include "engine/source_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

namespace {

// The non-empty lines of a call-sign list, in upper case, as the batch takes them.
std::vector<std::string> ReadCallList(const std::string& listPath) {
    std::vector<std::string> calls;
    TextReader list(listPath);
    do {
        std::string call = UpperCase(list.ReadLine());
        if (!call.empty()) calls.push_back(std::move(call));
    } while (!list.AtEnd());
    list.Close();
    return calls;
}

// The records of one call from one stretch of files, kept together in one text so that
// sorting and writing them reads memory in order; millions of records cost a few allocations.
class CallRecords {
public:
    std::string& Text() { return text_; }
    void EndRecord() { ends_.push_back(text_.size()); }

    /// Adds the records in scan order to views.
    void AddViews(std::vector<std::string_view>& views) const {
        std::size_t begin = 0;
        for (std::size_t end : ends_) {
            views.emplace_back(text_.data() + begin, end - begin);
            begin = end;
        }
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// What one worker found in its stretch of files: the records of the listed calls it met, by
// their place in the list (only those: a list of 100,000 calls mostly finds nothing), and
// the failure that stopped it, if one did.
struct Stretch {
    std::size_t firstFile = 0;
    std::size_t endFile = 0;
    std::vector<std::uint32_t> slotOf;  // by the call's place: 1 + its place in found, 0 if not met
    std::vector<CallRecords> found;     // the calls met, in the order first met

    const CallRecords* Find(std::size_t index) const {
        return slotOf[index] == 0 ? nullptr : &found[slotOf[index] - 1];
    }
    std::size_t failedFile = 0;
    std::exception_ptr failure;
};

void ScanStretch(Stretch& stretch, const SourceSelection& sources,
                 const std::unordered_map<std::string, std::size_t>& callIndex, bool wholeRecord) {
    for (std::size_t i = stretch.firstFile; i < stretch.endFile; ++i) {
        const std::string& name = sources.FileNames[i];
        if (!IsReadAsSourceLog(name)) continue;
        try {
            TextReader file(sources.Directory + kPathSeparator + name);
            for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
                ForEachLine(block, [&](std::string_view line) {
                    if (!IsQsoLine(line)) return;
                    const auto match = callIndex.find(ReceivedCall(line));
                    if (match == callIndex.end()) return;
                    std::uint32_t& slot = stretch.slotOf[match->second];
                    if (slot == 0) {
                        stretch.found.emplace_back();
                        slot = static_cast<std::uint32_t>(stretch.found.size());
                    }
                    CallRecords& records = stretch.found[slot - 1];
                    AppendRecordFromLog(records.Text(), line, match->first, wholeRecord);
                    records.EndRecord();
                });
            }
            file.Close();
        } catch (...) {
            stretch.failedFile = i;
            stretch.failure = std::current_exception();
            return;
        }
    }
}

// Splits the files into one stretch per worker of about the same number of bytes, in list
// order, so that joining the stretches' records in turn gives the scan order.
std::vector<Stretch> MakeStretches(const SourceSelection& sources, std::size_t workers) {
    const auto& names = sources.FileNames;
    std::vector<std::uintmax_t> sizes(names.size());
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code error;
        const auto size = std::filesystem::file_size(sources.Directory + kPathSeparator + names[i], error);
        sizes[i] = error ? 0 : size;
        total += sizes[i];
    }
    std::vector<Stretch> stretches(std::max<std::size_t>(1, std::min(workers, names.size())));
    std::uintmax_t done = 0;
    std::size_t file = 0;
    for (std::size_t w = 0; w < stretches.size(); ++w) {
        stretches[w].firstFile = file;
        const std::uintmax_t goal = total * (w + 1) / stretches.size();
        while (file < names.size() && (w + 1 == stretches.size() || done + sizes[file] / 2 < goal))
            done += sizes[file++];
        stretches[w].endFile = file;
    }
    return stretches;
}

// The cores this process may run on: fewer than the machine has when it was confined.
std::size_t UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

// A check log made ready by a worker: the finished temporary file, or the failure.
struct Prepared {
    bool done = false;
    bool empty = false;  // the call has no records: nothing to write
    bool alone = false;  // made while no other worker held files open
    std::string temporary;
    std::exception_ptr failure;
};

// True for the failure to open a file because the process has no descriptor left. Workers
// side by side hold several files open where one call after the other holds one, so such a
// failure is tried again alone before it ends the batch.
bool IsTooManyOpenFiles(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& e) {
        return std::string_view(e.what()) == "Too many open files";
    } catch (...) {
        return false;
    }
}

}  // namespace

void Generator::RunCallListSingleScan(const std::string& listPath, const RunSettings& settings) {
    const std::vector<std::string> calls = ReadCallList(listPath);
    const std::size_t count = calls.size();
    sink_.ListProgressRange(static_cast<int>(count));
    sink_.ListProgressVisible(true);

    std::unordered_map<std::string, std::size_t> callIndex;
    callIndex.reserve(count);
    for (const auto& call : calls) callIndex.try_emplace(call, callIndex.size());

    const std::size_t workers = std::clamp<std::size_t>(UsableCores(), 1, 8);
    const auto& sources = settings.Sources;
    sink_.FileProgressBegin(static_cast<int>(sources.FileNames.size()));
    sink_.SetStatus("Searching in files.. ");
    sink_.PumpEvents();
    SourceDir = sources.Directory;

    // The scan: every worker its stretch. The failure that a scan file by file would have met
    // first, the one in the earliest file, ends the batch.
    std::vector<Stretch> stretches = MakeStretches(sources, workers);
    for (auto& stretch : stretches) stretch.slotOf.resize(callIndex.size());
    {
        std::vector<std::thread> threads;
        for (std::size_t w = 1; w < stretches.size(); ++w)
            threads.emplace_back(ScanStretch, std::ref(stretches[w]), std::cref(sources), std::cref(callIndex),
                                 settings.WholeRecord);
        ScanStretch(stretches[0], sources, callIndex, settings.WholeRecord);
        for (auto& thread : threads) thread.join();
    }
    for (auto& stretch : stretches) {
        if (stretch.failure && IsTooManyOpenFiles(stretch.failure)) {
            // Every other worker is done: the rest of this stretch is read alone.
            stretch.firstFile = stretch.failedFile;
            stretch.failure = nullptr;
            ScanStretch(stretch, sources, callIndex, settings.WholeRecord);
        }
        if (stretch.failure) {
            sink_.FileProgressPosition(static_cast<int>(stretch.failedFile));
            std::rethrow_exception(stretch.failure);
        }
    }
    sink_.FileProgressPosition(static_cast<int>(sources.FileNames.size()));
    sink_.FileProgressHide();
    sink_.SetStatus("");

    // The check logs: workers sort and write each listed call's records into a temporary file;
    // here they are put in place in list order, so a failure stops the batch exactly where
    // one call after the other would have stopped, and the later ones are thrown away.
    const std::string date = clock_.ShortDate();
    const std::string outputDir = SourceDir + kPathSeparator + "TALMIRO";
    std::vector<Prepared> prepared(count);
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    bool outputDirChecked = false;
    std::mutex dirMutex;

    // Sorts and writes the check log of list line j into a temporary file.
    const auto prepare = [&](std::size_t j) {
        Prepared result;
        try {
            std::vector<std::string_view> records;
            const std::size_t index = callIndex.at(calls[j]);
            for (const auto& stretch : stretches)
                if (const CallRecords* met = stretch.Find(index)) met->AddViews(records);
            if (records.empty()) {
                result.empty = true;
            } else {
                {
                    std::lock_guard lock(dirMutex);
                    if (!outputDirChecked && !DirectoryExists(outputDir))
                        CreateDirectoryLevel(outputDir);
                    outputDirChecked = true;
                }
                std::vector<std::string_view> sorted;
                sorted.reserve(records.size());
                for (std::size_t k : SortedOrder(records, settings.Order))
                    sorted.push_back(records[k]);
                result.temporary = WriteCheckLogBeside(CheckLogPath(SourceDir, calls[j]), calls[j],
                                                       settings.Order, date, sorted);
            }
        } catch (...) {
            result.failure = std::current_exception();
        }
        result.done = true;
        return result;
    };
    std::vector<std::thread> writers;
    const auto work = [&](bool alone) {
        for (std::size_t j = next++; j < count && !stop; j = next++) {
            Prepared result = prepare(j);
            result.alone = alone;
            std::lock_guard lock(mutex);
            prepared[j] = std::move(result);
            ready.notify_all();
        }
    };
    const auto stopWriters = [&] {
        stop = true;
        for (auto& thread : writers) thread.join();
        writers.clear();
    };
    const auto finish = [&] {
        stopWriters();
        for (auto& p : prepared)
            if (!p.temporary.empty()) RemoveFileQuietly(p.temporary);
    };
    if (workers > 1)
        for (std::size_t w = 0; w < workers; ++w) writers.emplace_back(work, false);

    try {
        if (writers.empty()) work(true);
        for (std::size_t j = 0; j < count; ++j) {
            Prepared result;
            if (writers.empty() && !prepared[j].done) {
                result = prepare(j);  // the writers were stopped before they came to it
                result.alone = true;
            } else {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return prepared[j].done; });
                result = std::move(prepared[j]);
                prepared[j].temporary.clear();
            }
            if (result.failure && !result.alone && IsTooManyOpenFiles(result.failure)) {
                // The other writers held the descriptors: the rest of the list is written
                // here, one call after the other.
                stopWriters();
                result = prepare(j);
                result.alone = true;
            }
            sink_.ListProgressPosition(static_cast<int>(j + 1));
            sink_.ShowCallSign(calls[j]);
            if (result.empty) continue;
            sink_.SetStatus("Saving log of callsign " + calls[j]);
            OutputPath = CheckLogPath(SourceDir, calls[j]);
            if (result.failure) std::rethrow_exception(result.failure);
            // Only this thread touches the check logs themselves, one after the other: a worker
            // that looked at one while it is replaced would make the replacing fail on Windows.
            try {
                PutCheckLogInPlace(result.temporary, OutputPath);
            } catch (...) {
                if (writers.empty() || !IsTooManyOpenFiles(std::current_exception())) throw;
                // The writers held the descriptors that the check here needs: this check log
                // is written again alone, and the rest of the list after it.
                stopWriters();
                result = prepare(j);
                if (result.failure) std::rethrow_exception(result.failure);
                PutCheckLogInPlace(result.temporary, OutputPath);
            }
            sink_.RefreshSourceList();
            sink_.SetStatus("");
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    sink_.ListProgressVisible(false);
}

}  // namespace talmiro
