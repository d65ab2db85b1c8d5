// The batch run over a call-sign list with a single scan of the source logs, shared among the
// processor's cores: each scans a stretch of the files, cutting every QSO line once and keeping
// the record of each line that names a listed call; then each sorts and writes check logs,
// while the check logs are put in place one after the other in list order.

#include "engine/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

#include "engine/check_log_file.h"
#include "engine/check_log_record.h"
#include "engine/file_error.h"
#include "engine/generator.h"  // the paths of the check logs
#include "engine/qso_field.h"
#include "engine/qso_line_cut.h"
#include "engine/source_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

namespace {

// The distinct calls of a list, numbered in the order first listed, found by a received call
// in a table of open addressing: every QSO line of the contest asks it once.
class CallIndex {
public:
    explicit CallIndex(const std::vector<std::string>& calls) {
        std::size_t size = 16;
        while (size < 2 * calls.size()) size *= 2;
        slots_.assign(size, 0);
        hashes_.assign(size, 0);
        mask_ = size - 1;
        for (const auto& call : calls) {
            std::uint32_t number = Find(call);
            if (number == kNone) {
                number = static_cast<std::uint32_t>(distinct_.size());
                distinct_.push_back(call);
                const std::uint64_t hash = Hash(call);
                std::size_t i = hash & mask_;
                while (slots_[i] != 0) i = (i + 1) & mask_;
                slots_[i] = number + 1;
                hashes_[i] = static_cast<std::uint32_t>(hash >> 32);
            }
            numberOfLine_.push_back(number);
        }
    }

    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    /// The number of distinct calls.
    std::size_t Distinct() const { return distinct_.size(); }
    /// The call numbered number.
    std::string_view Call(std::uint32_t number) const { return distinct_[number]; }
    /// The number of the call on list line j.
    std::uint32_t NumberOfLine(std::size_t j) const { return numberOfLine_[j]; }

    /// The number of call, or kNone when it is not listed.
    std::uint32_t Find(std::string_view call) const {
        const std::uint64_t hash = Hash(call);
        const auto high = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_; slots_[i] != 0; i = (i + 1) & mask_)
            if (hashes_[i] == high && distinct_[slots_[i] - 1] == call) return slots_[i] - 1;
        return kNone;
    }

private:
    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
        for (std::size_t at = 0; at < text.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 29;
        }
        return hash * 0xC4CEB9FE1A85EC53u ^ (hash >> 32);
    }

    std::vector<std::string_view> distinct_;
    std::vector<std::uint32_t> numberOfLine_;
    std::vector<std::uint32_t> slots_;   // 1 + the call's number, 0 for an empty slot
    std::vector<std::uint32_t> hashes_;  // the upper half of the slot's hash
    std::size_t mask_ = 0;
};

// Big pieces of memory handed out from front to back; on Linux they ask for huge pages, which
// spares most of the page faults of holding a whole contest's records.
class Pieces {
public:
    /// Returns room for size bytes that stays where it is until the pieces go.
    char* Take(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) NewPiece(size);
        char* const taken = at_;
        at_ += size;
        return taken;
    }

private:
    // The pieces grow from 256 KiB to 32 MiB, so a short list's few records cost little; only
    // the big ones are worth huge pages.
    static constexpr std::size_t kFirstPiece = 256u << 10;
    static constexpr std::size_t kBigPiece = 32u << 20;
    static constexpr std::align_val_t kAlignment{2u << 20};

    struct Free {
        void operator()(char* piece) const { ::operator delete[](piece, kAlignment); }
    };

    void NewPiece(std::size_t need) {
        next_ = std::min(next_ == 0 ? kFirstPiece : 4 * next_, kBigPiece);
        const std::size_t size = std::max(next_, (need + next_ - 1) / next_ * next_);
        char* const piece = static_cast<char*>(::operator new[](size, kAlignment));
        pieces_.emplace_back(piece);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only advice: without huge pages it works as well.
        if (size >= kBigPiece) madvise(piece, size, MADV_HUGEPAGE);
#endif
        at_ = piece;
        end_ = piece + size;
    }

    std::size_t next_ = 0;
    std::vector<std::unique_ptr<char[], Free>> pieces_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// The records of each listed call, in scan order, each followed by CR LF, in chains of blocks
// that grow from a kilobyte to a quarter of a megabyte: a call of a 100,000-line list meets a
// few lines, a big station thousands in every stretch. A record never spans two blocks.
class RecordChains {
public:
    explicit RecordChains(std::size_t calls) : chainOf_(calls, 0) {}

    /// Returns room for a record of at most size bytes at the end of the chain of call.
    char* Room(std::uint32_t call, std::size_t size) {
        std::uint32_t& slot = chainOf_[call];
        if (slot == 0) {
            chains_.emplace_back();
            slot = static_cast<std::uint32_t>(chains_.size());
        }
        Chain& chain = chains_[slot - 1];
        Block* last = chain.last;
        if (last == nullptr || last->capacity - last->used < size) {
            const std::size_t grown = last == nullptr ? 1024 : std::min<std::size_t>(4 * last->capacity, 256 * 1024);
            // Whole multiples of the block's alignment, so the next block starts aligned too.
            const std::size_t capacity = (std::max(grown, size) + alignof(Block) - 1) / alignof(Block) * alignof(Block);
            Block* const block = new (pieces_.Take(sizeof(Block) + capacity)) Block;
            block->capacity = capacity;
            (last == nullptr ? chain.first : last->next) = block;
            chain.last = last = block;
        }
        return last->Text() + last->used;
    }

    /// The record given room by Room for call ends at end.
    void Commit(std::uint32_t call, const char* end) {
        Block* const last = chains_[chainOf_[call] - 1].last;
        last->used = static_cast<std::size_t>(end - last->Text());
    }

    /// Calls visit(record) for the records of call in scan order, without their CR LF.
    template <typename Visit>
    void ForEach(std::uint32_t call, Visit&& visit) const {
        if (chainOf_[call] == 0) return;
        for (const Block* block = chains_[chainOf_[call] - 1].first; block != nullptr; block = block->next) {
            const char* p = block->Text();
            const char* const end = p + block->used;
            while (p != end) {
                const char* const lineEnd = FindLineEnd(p, end);  // the CR of the record's CR LF
                visit(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
                p = lineEnd + 2;
            }
        }
    }

private:
    struct Block {
        Block* next = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        char* Text() { return reinterpret_cast<char*>(this + 1); }
        const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
    };
    struct Chain {
        Block* first = nullptr;
        Block* last = nullptr;
    };

    std::vector<std::uint32_t> chainOf_;  // by call: 1 + its place in chains_, 0 while it met nothing
    std::vector<Chain> chains_;           // the calls met, in the order first met
    Pieces pieces_;
};

// What one worker found in its stretch of files: the records of the listed calls it met, by
// call, and the failure that stopped it, if one did.
struct Stretch {
    explicit Stretch(std::size_t calls) : records(calls) {}

    std::size_t firstFile = 0;
    std::size_t endFile = 0;
    RecordChains records;

    std::size_t failedFile = 0;
    std::exception_ptr failure;
};

void ScanStretch(Stretch& stretch, const SourceSelection& sources, const CallIndex& index, bool wholeRecord,
                 const ExchangeLayout& layout) {
    RecordBuilder builder(layout);
    QsoLineCut callCut;
    const int callField = layout.ReceivedCallField();
    // A list of a few hundred calls builds records of few lines: there a line's received call is
    // found alone first. Where most lines name a listed call, each line is cut whole at once.
    std::size_t looked = 0;
    std::size_t met = 0;
    for (std::size_t i = stretch.firstFile; i < stretch.endFile; ++i) {
        const std::string& name = sources.FileNames[i];
        if (!IsReadAsSourceLog(name)) continue;
        try {
            TextReader file(sources.Directory + kPathSeparator + name);
            for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
                ForEachLine(block, [&](std::string_view line) {
                    if (!IsQsoLine(line)) return;
                    ++looked;
                    std::optional<std::string_view> received;
                    std::uint32_t number;
                    if (2 * met < looked && (received = callCut.FindReceivedCall(line, callField))) {
                        number = index.Find(*received);
                        if (number == CallIndex::kNone) return;
                        builder.Load(line);
                    } else {
                        builder.Load(line);
                        number = index.Find(builder.ReceivedCall());
                        if (number == CallIndex::kNone) return;
                    }
                    ++met;
                    // The record is written with the listed call, which equals the received one.
                    const std::string_view call = index.Call(number);
                    char* const room = stretch.records.Room(number, builder.MaxSize(call) + 2);
                    char* const end = builder.Write(room, call, wholeRecord);
                    end[0] = '\r';
                    end[1] = '\n';
                    stretch.records.Commit(number, end + 2);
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
std::vector<Stretch> MakeStretches(const SourceSelection& sources, std::size_t workers, std::size_t calls) {
    const auto& names = sources.FileNames;
    std::vector<std::uintmax_t> sizes(names.size());
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code error;
        const auto size = std::filesystem::file_size(sources.Directory + kPathSeparator + names[i], error);
        sizes[i] = error ? 0 : size;
        total += sizes[i];
    }
    std::vector<Stretch> stretches;
    const std::size_t count = std::max<std::size_t>(1, std::min(workers, names.size()));
    for (std::size_t w = 0; w < count; ++w) stretches.emplace_back(calls);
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
    bool synced = false;  // the temporary file's data are on the disk, or there is none
    bool empty = false;   // the call has no records: nothing to write
    bool alone = false;   // made while no other worker held files open
    int records = 0;
    std::string temporary;
    std::exception_ptr failure;
};

// The threads that wait for the check logs' data to reach the disk, after the writers: they
// wait on the disk, not on the processor, and the more files the disk is asked for at once,
// the fewer times it has to flush them.
constexpr std::size_t kSyncers = 8;

// True for the failure to open a file because the process has no descriptor left. Workers
// side by side hold several files open where one call after the other holds one, so such a
// failure is tried again alone before it ends the batch.
bool IsTooManyOpenFiles(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& e) {
        return e.Kind() == FileErrorKind::TooManyOpenFiles;
    } catch (...) {
        return false;
    }
}

}  // namespace

SingleScanBatch::SingleScanBatch(ProgressSink& sink, const Clock& clock,
                                 std::function<void(const std::string&)> holdOutputDirectory,
                                 std::string& sourceDir, std::string& outputPath)
    : sink_(sink),
      clock_(clock),
      holdOutputDirectory_(std::move(holdOutputDirectory)),
      sourceDir_(sourceDir),
      outputPath_(outputPath) {}

void SingleScanBatch::Run(const std::vector<std::string>& calls, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const std::size_t count = calls.size();
    sink_.ListProgressRange(static_cast<int>(count));
    sink_.ListProgressVisible(true);

    const CallIndex index(calls);

    const std::size_t workers = std::clamp<std::size_t>(UsableCores(), 1, 8);
    const auto& sources = settings.Sources;
    sink_.FileProgressBegin(static_cast<int>(sources.FileNames.size()));
    sink_.SetStatus("Searching in files.. ");
    sink_.PumpEvents();
    sourceDir_ = sources.Directory;

    // The scan: every worker its stretch. The failure that a scan file by file would have met
    // first, the one in the earliest file, ends the batch.
    std::vector<Stretch> stretches = MakeStretches(sources, workers, index.Distinct());
    {
        std::vector<std::thread> threads;
        for (std::size_t w = 1; w < stretches.size(); ++w)
            threads.emplace_back(ScanStretch, std::ref(stretches[w]), std::cref(sources), std::cref(index),
                                 settings.WholeRecord, std::cref(settings.Exchange));
        ScanStretch(stretches[0], sources, index, settings.WholeRecord, settings.Exchange);
        for (auto& thread : threads) thread.join();
    }
    for (auto& stretch : stretches) {
        if (stretch.failure && IsTooManyOpenFiles(stretch.failure)) {
            // Every other worker is done: the rest of this stretch is read alone.
            stretch.firstFile = stretch.failedFile;
            stretch.failure = nullptr;
            ScanStretch(stretch, sources, index, settings.WholeRecord, settings.Exchange);
        }
        if (stretch.failure) {
            sink_.FileProgressPosition(static_cast<int>(stretch.failedFile));
            std::rethrow_exception(stretch.failure);
        }
    }
    sink_.FileProgressPosition(static_cast<int>(sources.FileNames.size()));
    sink_.FileProgressHide();
    sink_.SetStatus("");

    // The check logs: workers sort and write each listed call's records into a temporary file,
    // and syncers wait for its data to reach the disk; here they are put in place in list
    // order, so a failure stops the batch exactly where one call after the other would have
    // stopped, and the later ones are thrown away. The writers only start their files on the
    // way to the disk; the syncers wait for the disk, several files at a time, once every
    // file is written: syncing files while others are still being made has the two wait for
    // each other in the file system (new files and synced ones share the blocks of its table
    // of files), which made the batch three times slower.
    const std::string date = clock_.ShortDate();
    const std::string outputDir = CheckLogDirectory(settings);
    std::vector<Prepared> prepared(count);
    std::mutex mutex;                  // guards prepared, toSync, awaited, writing and stop
    std::condition_variable ready;     // the check log awaited here is ready
    std::condition_variable syncable;  // the temporary files wait for the syncers
    std::deque<std::size_t> toSync;    // the list lines whose temporary files wait for them
    std::size_t awaited = 0;           // the list line that this thread waits for
    std::atomic<std::size_t> next{0};
    std::size_t writing = workers > 1 ? workers : 0;  // writers still at work
    bool stop = false;
    bool outputDirChecked = false;
    std::mutex dirMutex;

    // Sorts and writes the check log of list line j into a temporary file; alone, it waits
    // for the file's data to reach the disk as well.
    const auto prepare = [&](std::size_t j, bool alone) {
        // Each writer keeps its room from one check log to the next.
        thread_local std::vector<std::string_view> records;
        thread_local std::vector<std::string_view> sorted;
        thread_local std::string buffer;
        Prepared result;
        result.alone = alone;
        try {
            const std::uint32_t number = index.NumberOfLine(j);
            records.clear();
            for (const auto& stretch : stretches)
                stretch.records.ForEach(number, [&](std::string_view record) { records.push_back(record); });
            result.records = static_cast<int>(records.size());
            if (records.empty()) {
                result.empty = true;
            } else {
                {
                    // The first check log to be written takes the output directory, before any
                    // temporary file of this run is there.
                    std::lock_guard lock(dirMutex);
                    if (!outputDirChecked) MakeCheckLogDirectory(outputDir);
                    outputDirChecked = true;
                    holdOutputDirectory_(outputDir);
                }
                sorted.clear();
                for (std::size_t k : SortedOrder(records, settings.Order, settings.Exchange))
                    sorted.push_back(records[k]);
                result.temporary = WriteCheckLogBeside(
                    CheckLogPathIn(outputDir, calls[j]), calls[j], settings.Order, date, sorted, {},
                    &buffer, alone ? Durability::Synced : Durability::Started);
            }
        } catch (...) {
            result.failure = std::current_exception();
        }
        result.synced = alone || result.temporary.empty();
        result.done = true;
        return result;
    };
    // Waits for the data of a prepared temporary file to reach the disk; a failure takes the
    // file's place.
    const auto sync = [](Prepared& result) {
        try {
            SyncFile(result.temporary);
        } catch (...) {
            RemoveFileQuietly(result.temporary);
            result.temporary.clear();
            result.failure = std::current_exception();
        }
        result.synced = true;
    };
    std::vector<std::thread> writers;
    std::vector<std::thread> syncers;
    // Stores what was made of list line j, under mutex, and tells whoever waits for it.
    const auto store = [&](std::size_t j, Prepared&& result) {
        const bool unsynced = !result.synced;
        prepared[j] = std::move(result);
        if (unsynced) {
            toSync.push_back(j);
            syncable.notify_one();
        } else if (j == awaited) {
            ready.notify_one();
        }
    };
    const auto work = [&] {
        for (std::size_t j = next++; j < count; j = next++) {
            Prepared result = prepare(j, false);
            std::lock_guard lock(mutex);
            store(j, std::move(result));
            if (stop) break;
        }
        std::lock_guard lock(mutex);
        if (--writing == 0) syncable.notify_all();
    };
    const auto syncWork = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            syncable.wait(lock, [&] { return (!toSync.empty() && writing == 0) || stop; });
            if (stop) return;
            const std::size_t j = toSync.front();
            toSync.pop_front();
            Prepared result{prepared[j]};
            lock.unlock();
            sync(result);
            lock.lock();
            store(j, std::move(result));
        }
    };
    const auto stopWriters = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
            syncable.notify_all();
        }
        for (auto* threads : {&writers, &syncers}) {
            for (auto& thread : *threads) thread.join();
            threads->clear();
        }
    };
    const auto finish = [&] {
        stopWriters();
        for (auto& p : prepared)
            if (!p.temporary.empty()) RemoveFileQuietly(p.temporary);
    };
    // The names of the check logs put in place are synced once for all of them, at the end.
    bool placed = false;
    if (workers > 1) {
        for (std::size_t w = 0; w < workers; ++w) writers.emplace_back(work);
        for (std::size_t w = 0; w < kSyncers; ++w) syncers.emplace_back(syncWork);
    }

    try {
        for (std::size_t j = 0; j < count; ++j) {
            Prepared result;
            if (writers.empty()) {
                // Alone from the start, or the writers were stopped: what they left is used.
                if (prepared[j].done) {
                    result = std::move(prepared[j]);
                    prepared[j].temporary.clear();
                    if (!result.synced) sync(result);
                } else {
                    result = prepare(j, true);
                }
            } else {
                std::unique_lock lock(mutex);
                awaited = j;
                ready.wait(lock, [&] { return prepared[j].synced; });
                result = std::move(prepared[j]);
                prepared[j].temporary.clear();
            }
            if (result.failure && !result.alone && IsTooManyOpenFiles(result.failure)) {
                // The other writers held the descriptors: the rest of the list is written
                // here, one call after the other.
                stopWriters();
                result = prepare(j, true);
            }
            sink_.ListProgressPosition(static_cast<int>(j + 1));
            sink_.ShowCallSign(calls[j]);
            if (result.empty) {
                sink_.NothingFound(calls[j]);
                continue;
            }
            sink_.SetStatus("Saving log of callsign " + calls[j]);
            outputPath_ = CheckLogPathIn(outputDir, calls[j]);
            if (result.failure) std::rethrow_exception(result.failure);
            // Only this thread touches the check logs themselves, one after the other: a worker
            // that looked at one while it is replaced would make the replacing fail on Windows.
            try {
                PutCheckLogInPlace(result.temporary, outputPath_);
            } catch (...) {
                if (writers.empty() || !IsTooManyOpenFiles(std::current_exception())) throw;
                // The writers held the descriptors that the check here needs: this check log
                // is written again alone, and the rest of the list after it.
                stopWriters();
                result = prepare(j, true);
                if (result.failure) std::rethrow_exception(result.failure);
                PutCheckLogInPlace(result.temporary, outputPath_);
            }
            placed = true;
            sink_.CheckLogWritten(calls[j], outputPath_, result.records);
            sink_.RefreshSourceList();
            sink_.SetStatus("");
        }
        if (std::exchange(placed, false)) SyncDirectory(outputDir);
    } catch (...) {
        finish();
        if (placed) {
            // The check logs written before the failure are kept as well; the failure is what
            // the user is told.
            try {
                SyncDirectory(outputDir);
            } catch (const FileError&) {
            }
        }
        throw;
    }
    finish();
    sink_.ListProgressVisible(false);
}

}  // namespace talmiro
