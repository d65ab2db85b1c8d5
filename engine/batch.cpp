// The batch run over a call-sign list with a single scan of the source logs, shared among the
// processor's cores: each scans a shard of the files, finding the received call of every QSO
// line and keeping where each line that names a listed call is: in its file, mapped, so that
// holding a whole contest's lines takes little memory of the process's own. Then the check logs
// are made in two steps: writers build, sort and write every call's records into a temporary
// file side by side; syncers wait for the files' data to reach the disk while the check logs
// are put in place one after the other in list order.

#include "engine/batch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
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
#include "engine/qso_field.h"
#include "engine/qso_line_cut.h"
#include "engine/record_order.h"
#include "engine/side_by_side.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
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
        firstWords_.assign(size, 0);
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
                firstWords_[i] = FirstWord(call);
            }
            numberOfLine_.push_back(number);
        }
        ranges_ = std::clamp<std::size_t>(distinct_.size(), 1, kMostRanges);
        rangeOf_.resize(distinct_.size());
        for (std::size_t c = 0; c < distinct_.size(); ++c)
            rangeOf_[c] = static_cast<std::uint8_t>(c * ranges_ / distinct_.size());
    }

    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    /// The number of distinct calls.
    std::size_t Distinct() const { return distinct_.size(); }
    /// The call numbered number.
    std::string_view Call(std::uint32_t number) const { return distinct_[number]; }
    /// The number of the call on list line j.
    std::uint32_t NumberOfLine(std::size_t j) const { return numberOfLine_[j]; }

    /// The number of ranges of calls: runs of consecutive numbers of about the same length,
    /// whose lines the scan keeps apart.
    std::size_t Ranges() const { return ranges_; }
    /// The range of the call numbered number.
    std::size_t RangeOf(std::uint32_t number) const { return rangeOf_[number]; }

    /// The number of call, or kNone when it is not listed.
    std::uint32_t Find(std::string_view call) const {
        const std::uint64_t hash = Hash(call);
        const auto high = static_cast<std::uint32_t>(hash >> 32);
        const std::uint64_t first = FirstWord(call);
        for (std::size_t i = hash & mask_; slots_[i] != 0; i = (i + 1) & mask_) {
            if (hashes_[i] != high) continue;
            const std::string_view listed = distinct_[slots_[i] - 1];
            // Most calls fit in a word, and are told apart by it without a comparison of bytes.
            if (listed.size() == call.size() && firstWords_[i] == first &&
                (call.size() <= 8 || listed == call))
                return slots_[i] - 1;
        }
        return kNone;
    }

private:
    // The n bytes (at most eight) from p as one word, the bytes beyond them zeros. A word filled
    // byte by byte in memory would have its load wait for the bytes stored, so on a processor
    // that stores the low byte first it is made of whole loads of four or eight bytes, two of
    // them overlapping for a length between, or of the first, middle and last byte.
    static std::uint64_t Word(const char* p, std::size_t n) {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (n == 8) {
                std::memcpy(&word, p, 8);
            } else if (n >= 4) {
                std::uint32_t low = 0;
                std::uint32_t high = 0;
                std::memcpy(&low, p, 4);
                std::memcpy(&high, p + n - 4, 4);
                word = low | std::uint64_t{high} << (8 * (n - 4));
            } else if (n > 0) {
                const auto byte = [p](std::size_t k) {
                    return std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
                };
                word = byte(0) | byte(n / 2) | byte(n - 1);
            }
        } else {
            std::memcpy(&word, p, n);
        }
        return word;
    }

    static std::uint64_t FirstWord(std::string_view text) {
        return Word(text.data(), std::min<std::size_t>(8, text.size()));
    }

    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
        for (std::size_t at = 0; at < text.size(); at += 8) {
            const std::uint64_t word =
                Word(text.data() + at, std::min<std::size_t>(8, text.size() - at));
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 29;
        }
        return hash * 0xC4CEB9FE1A85EC53u ^ (hash >> 32);
    }

    std::vector<std::string_view> distinct_;
    std::vector<std::uint32_t> numberOfLine_;
    std::vector<std::uint32_t> slots_;       // 1 + the call's number, 0 for an empty slot
    std::vector<std::uint32_t> hashes_;      // the upper half of the slot's hash
    std::vector<std::uint64_t> firstWords_;  // the first eight bytes of the slot's call
    std::size_t mask_ = 0;
    // Twice as many ranges as groups of records: each group walks the lines of its ranges one
    // range after the other, each range through the whole contest, so more ranges would fetch
    // every page of the logs more often.
    static constexpr std::size_t kMostRanges = 16;
    std::size_t ranges_ = 1;
    std::vector<std::uint8_t> rangeOf_;  // by call
};

// Big blocks of memory handed out from front to back, all freed together; on Linux they ask for
// huge pages, which spares most of the page faults of holding where a whole contest's lines are.
class Arena {
public:
    /// Returns size bytes, aligned for any type, that stay where they are until the arena goes
    /// or is emptied.
    char* Allocate(std::size_t size) {
        size = (size + kGrain - 1) / kGrain * kGrain;
        if (static_cast<std::size_t>(end_ - at_) < size) NextBlock(size);
        char* const allocated = at_;
        at_ += size;
        return allocated;
    }

    /// Gives back everything allocated, keeping the blocks for what is allocated next: memory
    /// used again costs less than fresh memory, whose every page the system must find and clear.
    void Empty() {
        current_ = 0;
        at_ = end_ = nullptr;
    }

private:
    // The blocks grow from 256 KiB to 32 MiB, so a short list's few lines cost little; only
    // the big ones are worth huge pages.
    static constexpr std::size_t kFirstBlock = 256u << 10;
    static constexpr std::size_t kBigBlock = 32u << 20;
    static constexpr std::align_val_t kAlignment{2u << 20};
    static constexpr std::size_t kGrain = alignof(std::max_align_t);

    struct Free {
        void operator()(char* block) const { ::operator delete[](block, kAlignment); }
    };

    struct Block {
        std::unique_ptr<char[], Free> bytes;
        std::size_t size;
    };

    // Goes on in the next kept block that has room for need bytes, or in a new one.
    void NextBlock(std::size_t need) {
        while (current_ < blocks_.size()) {
            const Block& kept = blocks_[current_++];
            if (kept.size >= need) {
                at_ = kept.bytes.get();
                end_ = at_ + kept.size;
                return;
            }
        }
        next_ = std::min(next_ == 0 ? kFirstBlock : 4 * next_, kBigBlock);
        const std::size_t size = std::max(next_, (need + next_ - 1) / next_ * next_);
        char* const block = static_cast<char*>(::operator new[](size, kAlignment));
        blocks_.push_back({std::unique_ptr<char[], Free>(block), size});
        current_ = blocks_.size();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only advice: without huge pages it works as well.
        if (size >= kBigBlock) madvise(block, size, MADV_HUGEPAGE);
#endif
        at_ = block;
        end_ = block + size;
    }

    std::size_t next_ = 0;
    std::vector<Block> blocks_;
    std::size_t current_ = 0;  // the blocks before this one are in use
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// The records of each listed call, in scan order, each followed by CR LF, in chains of blocks
// that grow from a kilobyte to a quarter of a megabyte: a call of a 100,000-line list meets a
// few lines, a big station thousands in every shard. A record never spans two blocks.
class RecordChains {
public:
    explicit RecordChains(std::size_t calls) : chainOf_(calls, 0) {}

    /// Returns room for a record of at most size bytes at the end of the chain of call; Commit
    /// tells where the record ends.
    char* Reserve(std::uint32_t call, std::size_t size) {
        std::uint32_t& slot = chainOf_[call];
        if (slot == 0) {
            chains_.emplace_back();
            met_.push_back(call);
            slot = static_cast<std::uint32_t>(chains_.size());
        }
        // Where the chain's last block is filled to is kept with the chain, not in the block:
        // the blocks of hundreds of calls are filled at once, and their heads would be fetched
        // from memory again and again.
        Chain& chain = chains_[slot - 1];
        if (static_cast<std::size_t>(chain.end - chain.at) < size) {
            Block* const last = chain.last;
            const std::size_t grown =
                last == nullptr ? 1024 : std::min<std::size_t>(4 * last->capacity, 256 * 1024);
            // Whole multiples of the block's alignment, so the next block starts aligned too.
            const std::size_t capacity =
                (std::max(grown, size) + alignof(Block) - 1) / alignof(Block) * alignof(Block);
            Block* const block = new (arena_.Allocate(sizeof(Block) + capacity)) Block;
            block->capacity = capacity;
            if (last == nullptr) {
                chain.first = block;
            } else {
                last->used = static_cast<std::size_t>(chain.at - last->Text());
                last->next = block;
            }
            chain.last = block;
            chain.at = block->Text();
            chain.end = chain.at + capacity;
        }
        return chain.at;
    }

    /// The record reserved last for call ends at end.
    void Commit(std::uint32_t call, char* end) { chains_[chainOf_[call] - 1].at = end; }

    /// Asks the processor to fetch, without waiting, the room where the next record of call
    /// goes: the records of hundreds of calls are written at once, each where the one before it
    /// in its chain ended, and a record written where the memory is not in the caches waits for
    /// it.
    void FetchEnd(std::uint32_t call) const {
#if defined(__GNUC__) || defined(__clang__)
        const std::uint32_t slot = chainOf_[call];
        if (slot == 0) return;
        const char* const at = chains_[slot - 1].at;
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + 64, 1);
#else
        (void)call;
#endif
    }

    /// Forgets every record, keeping the memory for the next ones.
    void Empty() {
        for (const std::uint32_t call : met_) chainOf_[call] = 0;
        met_.clear();
        chains_.clear();
        arena_.Empty();
    }

    /// Calls visit(record) for the records of call in scan order, without their CR LF.
    template <typename Visit>
    void ForEach(std::uint32_t call, Visit&& visit) const {
        if (chainOf_[call] == 0) return;
        const Chain& chain = chains_[chainOf_[call] - 1];
        for (const Block* block = chain.first; block != nullptr; block = block->next) {
            const char* p = block->Text();
            const char* const end = block == chain.last ? chain.at : p + block->used;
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
        std::size_t used = 0;  // once the block is full; the last block's end is its chain's
        char* Text() { return reinterpret_cast<char*>(this + 1); }
        const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
    };
    struct Chain {
        Block* first = nullptr;
        Block* last = nullptr;
        char* at = nullptr;  // where the last block's next record goes
        char* end = nullptr;
    };

    std::vector<std::uint32_t> chainOf_;  // by call: 1 + its place in chains_, 0 for none yet
    std::vector<Chain> chains_;           // the calls met, in the order first met
    std::vector<std::uint32_t> met_;      // the same calls' numbers
    Arena arena_;
};

}  // namespace

bool RanOutOfDescriptors(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& e) {
        return e.Kind() == FileErrorKind::TooManyOpenFiles;
    } catch (...) {
        return false;
    }
}

std::size_t UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

std::vector<std::size_t> SplitFilesByBytes(const SourceSelection& sources, std::size_t parts) {
    const auto& names = sources.FileNames;
    std::vector<std::uintmax_t> sizes(names.size());
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code error;
        const auto size =
            std::filesystem::file_size(sources.Directory + kPathSeparator + names[i], error);
        sizes[i] = error ? 0 : size;
        total += sizes[i];
    }
    const std::size_t count = std::max<std::size_t>(1, std::min(parts, names.size()));
    std::vector<std::size_t> ends;
    std::uintmax_t done = 0;
    std::size_t file = 0;
    for (std::size_t w = 0; w < count; ++w) {
        const std::uintmax_t goal = total * (w + 1) / count;
        while (file < names.size() && (w + 1 == count || done + sizes[file] / 2 < goal))
            done += sizes[file++];
        ends.push_back(file);
    }
    return ends;
}

namespace {

// ---------------------------------------------------------------------------------------------
// The scan.

// A QSO line that names a listed call, where it is kept: in its file's mapping, or in a copy.
// Sixteen bytes, since a contest has millions.
class KeptLine {
public:
    KeptLine(std::string_view line, std::uint32_t call, std::vector<std::string_view>& longLines)
        : call_(call) {
        if (line.size() < kLong) {
            text_ = line.data();
            length_ = static_cast<std::uint32_t>(line.size());
        } else {
            // Lines of 4 GiB and more are told by their place among the long ones.
            text_ = reinterpret_cast<const char*>(longLines.size());
            length_ = kLong;
            longLines.push_back(line);
        }
    }

    std::uint32_t Call() const { return call_; }
    std::string_view Text(const std::vector<std::string_view>& longLines) const {
        return length_ != kLong ? std::string_view(text_, length_)
                                : longLines[reinterpret_cast<std::size_t>(text_)];
    }

private:
    static constexpr std::uint32_t kLong = ~std::uint32_t{0};

    const char* text_;
    std::uint32_t length_;
    std::uint32_t call_;
};

// A shard of the source files, scanned by one worker: the lines of the listed calls it met, by
// range of calls (CallIndex::Ranges), each in scan order, the files that hold them, and the
// failure that stopped it, if one did; then the records of a group of calls at a time.
struct Shard {
    Shard(std::size_t calls, std::size_t ranges) : lines(ranges), records(calls) {}

    std::size_t firstFile = 0;
    std::size_t endFile = 0;
    std::vector<std::vector<KeptLine>> lines;            // by range of calls
    std::vector<std::string_view> longLines;             // see KeptLine
    std::vector<std::unique_ptr<FileMapping>> mappings;  // the files whose lines are kept
    std::vector<std::size_t> mappedFiles;                // the number of each, in the list
    std::vector<std::unique_ptr<char[]>> copies;         // the lines kept where none is mapped
    std::size_t found = 0;                               // lines kept

    std::size_t failedFile = 0;
    std::exception_ptr failure;

    std::vector<std::size_t> notText;  // the files in UTF-32, in order

    RecordChains records;  // of the group of calls built last
};

// A line of the listed calls met in the file being read: its call, where it is in the file, and
// where its copy is in the shard's pending text.
struct PendingLine {
    std::uint32_t call;
    std::uint64_t fileOffset;
    std::size_t pendingOffset;
    std::size_t length;
};

// Keeps line, which names call, as the shard's next line of the call's range.
void Keep(Shard& shard, const CallIndex& index, std::uint32_t call, std::string_view line) {
    shard.lines[index.RangeOf(call)].emplace_back(line, call, shard.longLines);
}

// Keeps the pending lines of a file that was read whole in the shard: where they are in the
// file's mapping, when the system mapped it (it maps none of a file that changed since it was
// opened, whose mapping might not hold what was read), else their copies.
void KeepLines(Shard& shard, const CallIndex& index, std::size_t file,
               std::unique_ptr<FileMapping> mapping, const std::vector<PendingLine>& lines,
               const std::string& pending) {
    if (lines.empty()) return;
    if (mapping != nullptr) {
        for (const PendingLine& line : lines)
            Keep(shard, index, line.call,
                 std::string_view(mapping->Data() + line.fileOffset, line.length));
        shard.mappings.push_back(std::move(mapping));
        shard.mappedFiles.push_back(file);
        return;
    }
    auto copy = std::make_unique_for_overwrite<char[]>(pending.size());
    std::memcpy(copy.get(), pending.data(), pending.size());
    for (const PendingLine& line : lines)
        Keep(shard, index, line.call,
             std::string_view(copy.get() + line.pendingOffset, line.length));
    shard.copies.push_back(std::move(copy));
}

// The files that the scan's workers are through, in all, told to the sink as each is done.
struct ScanCount {
    ProgressSink& sink;
    std::atomic<int> done{0};

    void FileDone() { sink.FilesScanned(done.fetch_add(1, std::memory_order_relaxed) + 1); }
};

// The room for the copies of a log's lines that is kept from one log to the next.
constexpr std::size_t kPendingKept = 4u << 20;

void ScanShard(Shard& shard, const SourceSelection& sources, const CallIndex& index,
               const ExchangeLayout& layout, ScanCount& count) {
    RecordBuilder walker(layout);  // for the lines that the cut does not take
    QsoLineCut callCut(layout.MissingFields());
    const int callField = layout.ReceivedCallField();
    // The lines of the file being read that name a listed call (and their copies, where the
    // file is not to be mapped), until the file is read whole and it is known where they are
    // kept.
    std::vector<PendingLine> lines;
    std::string pending;
    std::size_t met = 0;
    for (std::size_t i = shard.firstFile; i < shard.endFile; ++i) {
        const std::string& name = sources.FileNames[i];
        if (!IsReadAsSourceLog(name)) {
            count.FileDone();
            continue;
        }
        lines.clear();
        try {
            const std::string path = sources.Directory + kPathSeparator + name;
            // Kept from writers while it is read where the system can (Windows), so that a
            // mapping of it made before it is closed holds what was read.
            TextReader file(path, Writers::KeptOut);
            // A shard read again from a file on, after a lack of descriptors, tells it once.
            if (!file.IsText() && (shard.notText.empty() || shard.notText.back() < i))
                shard.notText.push_back(i);
            // A log that the system maps is read without copies of its lines; when it changed
            // while it was read, its mapping might not hold what was read, and it is read again
            // from the start with copies.
            bool copying = !file.MayMap();
            std::unique_ptr<FileMapping> mapping;
            for (;;) {
                lines.clear();
                pending.clear();
                for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
                    const std::uint64_t blockOffset = file.BlockOffset();
                    ForEachLine(block, [&](std::string_view line) {
                        if (!IsQsoLine(line)) return;
                        std::uint32_t number;
                        if (const auto received = callCut.FindReceivedCall(line, callField)) {
                            number = index.Find(*received);
                        } else {
                            walker.Load(line);
                            number = index.Find(walker.ReceivedCall());
                        }
                        if (number == CallIndex::kNone) return;
                        lines.push_back(
                            {number,
                             blockOffset + static_cast<std::uint64_t>(line.data() - block.data()),
                             pending.size(), line.size()});
                        if (copying) pending.append(line);
                    });
                }
                if (copying || lines.empty()) break;
                mapping = file.MapRead();
                if (mapping != nullptr) break;
                if (!file.Restart()) ThrowFileError(EIO, path, FileOperation::Read);
                copying = true;
            }
            file.Close();
            KeepLines(shard, index, i, std::move(mapping), lines, pending);
            met += lines.size();
            count.FileDone();
            // A big log's copies are not held while the next logs are read.
            if (pending.capacity() > kPendingKept) std::string().swap(pending);
        } catch (...) {
            shard.failedFile = i;
            shard.failure = std::current_exception();
            // The lines of the failed log met so far count as held, as they were read.
            shard.found += met + lines.size();
            return;
        }
    }
    shard.found += met;
}

// Splits the files into one shard per worker of about the same number of bytes, in list order,
// so that joining the shards' lines in turn gives the scan order.
std::vector<Shard> MakeShards(const SourceSelection& sources, std::size_t workers,
                              const CallIndex& index) {
    const std::vector<std::size_t> ends = SplitFilesByBytes(sources, workers);
    std::vector<Shard> shards;
    std::size_t file = 0;
    for (const std::size_t end : ends) {
        shards.emplace_back(index.Distinct(), index.Ranges());
        shards.back().firstFile = file;
        shards.back().endFile = file = end;
    }
    return shards;
}

// Scans every shard side by side. A shard that ran out of descriptors is read again from its
// failing file on, alone, once every other worker is done. Returns the shard whose failure a
// scan file by file would have met first, the one in the earliest file, or nullptr when the
// scan got through.
const Shard* ScanShards(std::vector<Shard>& shards, const SourceSelection& sources,
                        const CallIndex& index, const ExchangeLayout& layout, ProgressSink& sink) {
    ScanCount count{sink};
    SideBySide(shards.size(),
               [&](std::size_t w) { ScanShard(shards[w], sources, index, layout, count); });
    for (auto& shard : shards) {
        if (RanOutOfDescriptors(shard.failure)) {
            shard.firstFile = shard.failedFile;
            shard.failure = nullptr;
            ScanShard(shard, sources, index, layout, count);
        }
        if (shard.failure) return &shard;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The check logs.

// The threads that wait for the check logs' data to reach the disk, after the writers: they
// wait on the disk, not on the processor, and the more files the disk is asked for at once,
// the fewer times it has to flush them.
constexpr std::size_t kSyncers = 8;

// How many lines ahead of the one whose record is built the next are fetched from memory.
constexpr std::size_t kFetchAhead = 8;

// Asks the processor to fetch a QSO line into its caches without waiting for it: its first two
// cache lines, which hold all of most lines.
inline void FetchSoon(std::string_view line) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(line.data());
    __builtin_prefetch(line.data() + 64);
#else
    (void)line;
#endif
}

// The records of the listed calls, built from the lines the scan kept a group of calls at a time:
// each shard walks the lines of the group's ranges of calls, each range's in scan order, through
// its files one after the other, and keeps the records of the group's calls. Building the
// records of one call after the other instead would fetch every line from somewhere else in the
// contest (a miss of every cache, and of the table of pages), and keeping all records at once
// takes more memory than the logs themselves. The groups are runs of whole ranges, that is of
// the calls in the order first listed, of about the same number of lines.
class GroupedRecords {
public:
    GroupedRecords(std::vector<Shard>& shards, const CallIndex& index, const RunSettings& settings)
        : shards_(shards),
          index_(index),
          settings_(settings),
          lineCount_(index.Distinct(), 0),
          groupOf_(index.Distinct(), 0) {
        std::vector<std::size_t> rangeLines(index.Ranges(), 0);
        std::size_t total = 0;
        for (const auto& shard : shards)
            for (std::size_t r = 0; r < index.Ranges(); ++r) {
                for (const KeptLine& kept : shard.lines[r]) ++lineCount_[kept.Call()];
                rangeLines[r] += shard.lines[r].size();
                total += shard.lines[r].size();
            }
        const std::size_t perGroup = std::max(kLeastGroupLines, (total + kGroups - 1) / kGroups);
        std::size_t inGroup = 0;
        firstRange_.push_back(0);
        for (std::size_t r = 0; r < index.Ranges(); ++r) {
            if (inGroup > 0 && inGroup + rangeLines[r] > perGroup) {
                firstRange_.push_back(r);
                inGroup = 0;
            }
            inGroup += rangeLines[r];
        }
        firstRange_.push_back(index.Ranges());
        groups_ = firstRange_.size() - 1;
        std::vector<std::uint32_t> groupOfRange(index.Ranges());
        for (std::size_t group = 0; group < groups_; ++group)
            for (std::size_t r = firstRange_[group]; r < firstRange_[group + 1]; ++r)
                groupOfRange[r] = static_cast<std::uint32_t>(group);
        for (std::uint32_t c = 0; c < index.Distinct(); ++c)
            groupOf_[c] = groupOfRange[index.RangeOf(c)];
    }

    /// The number of groups.
    std::size_t Groups() const { return groups_; }
    /// The group of call.
    std::size_t GroupOf(std::uint32_t call) const { return groupOf_[call]; }
    /// Returns true when the scan kept lines of call.
    bool Has(std::uint32_t call) const { return lineCount_[call] != 0; }

    /// Builds the records of the calls of group, side by side on one thread per shard or on
    /// this thread alone, unless they are built already; the records of the group built before
    /// are gone then. Nothing else may look at the records meanwhile.
    void Build(std::size_t group, bool sideBySide) {
        if (built_ == group) return;
        built_ = kNone;
        const auto build = [&](std::size_t w) { BuildInShard(shards_[w], group); };
        if (sideBySide) {
            SideBySide(shards_.size(), build);
        } else {
            for (std::size_t w = 0; w < shards_.size(); ++w) build(w);
        }
        ThrowForLostLines();
        built_ = group;
        // A single group is never built again: its lines and their files can go.
        if (groups_ == 1)
            for (auto& shard : shards_) {
                std::vector<std::vector<KeptLine>>().swap(shard.lines);
                shard.longLines.clear();
                shard.mappings.clear();
                shard.mappedFiles.clear();
                shard.copies.clear();
            }
    }

    /// Calls visit(record) for the records of call, of the group built last, in scan order.
    template <typename Visit>
    void ForEach(std::uint32_t call, Visit&& visit) const {
        for (const auto& shard : shards_) shard.records.ForEach(call, visit);
    }

private:
    // A group holds about an eighth of the lines, and at least enough that a list of a few
    // hundred calls is one group.
    static constexpr std::size_t kGroups = 8;
    static constexpr std::size_t kLeastGroupLines = 1u << 18;
    static constexpr std::size_t kNone = ~std::size_t{0};

    // A log cut by another program while its lines were mapped lost them: the records just
    // built hold zeros where they were, and the log fails, the earliest in the list first, as
    // one that changed while it was read.
    void ThrowForLostLines() const {
        for (const auto& shard : shards_)
            for (std::size_t m = 0; m < shard.mappings.size(); ++m)
                if (shard.mappings[m]->Damaged()) {
                    const SourceSelection& sources = settings_.Sources;
                    ThrowFileError(
                        EIO, PathIn(sources.Directory, sources.FileNames[shard.mappedFiles[m]]),
                        FileOperation::Read);
                }
    }

    // Builds the records of group's calls from the shard's lines.
    void BuildInShard(Shard& shard, std::size_t group) const {
        shard.records.Empty();
        RecordBuilder builder(settings_.Exchange);
        for (std::size_t r = firstRange_[group]; r < firstRange_[group + 1]; ++r)
            BuildRange(shard, shard.lines[r], builder);
    }

    // Builds the records of the lines of one range of calls in the shard, members.
    void BuildRange(Shard& shard, const std::vector<KeptLine>& members,
                    RecordBuilder& builder) const {
        // The lines come from memory, in the order of the files but with gaps: the next ones are
        // asked for while one is built.
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (k + kFetchAhead < members.size())
                FetchSoon(members[k + kFetchAhead].Text(shard.longLines));
            // The room for a record is asked for later than its line: it is found sooner.
            if (k + kFetchAhead / 2 < members.size())
                shard.records.FetchEnd(members[k + kFetchAhead / 2].Call());
            const std::uint32_t call = members[k].Call();
            builder.Load(members[k].Text(shard.longLines));
            // The record is written with the listed call, which equals the received one.
            const std::string_view listed = index_.Call(call);
            char* const room = shard.records.Reserve(call, builder.MaxSize(listed) + 2);
            char* const end = builder.Write(room, listed, settings_.WholeRecord);
            end[0] = '\r';
            end[1] = '\n';
            shard.records.Commit(call, end + 2);
        }
    }

    std::vector<Shard>& shards_;
    const CallIndex& index_;
    const RunSettings& settings_;
    std::vector<std::uint32_t> lineCount_;  // by call, in all shards
    std::vector<std::uint32_t> groupOf_;    // by call
    std::vector<std::size_t> firstRange_;   // by group, and the number of ranges after the last
    std::size_t groups_ = 1;
    std::size_t built_ = kNone;  // the group whose records are there
};

// The memory that making a check log takes, kept by its thread from one check log to the next:
// a batch makes thousands of them one after the other.
struct Scratch {
    std::vector<std::string_view> records;  // the call's records in scan order
    std::vector<std::string_view> sorted;   // the same in the check log's order
    std::string text;                       // the file's text on its way out
    OrderScratch order;
};

// What was made of one list line's check log: the finished temporary file, nothing for a call
// without records, or the failure.
struct CheckLog {
    bool made = false;    // a writer, or the main thread alone, made it
    bool alone = false;   // made while no other thread held files open
    bool synced = false;  // the temporary file's data are on the disk
    int records = 0;
    std::string temporary;  // empty when there is none
    std::exception_ptr failure;

    // Made, the call has no records: there is nothing to write.
    bool NothingFound() const { return records == 0 && !failure; }
    // The temporary file's data were only started on their way to the disk.
    bool NeedsSync() const { return !temporary.empty() && !synced; }
    // Failed for want of a descriptor while other threads held files open: alone, it may not.
    bool LackedDescriptors() const { return !alone && RanOutOfDescriptors(failure); }
};

// The check logs of a batch, one per list line, made side by side and handed out in list order.
// First the writers write every temporary file, its data only started on their way to the
// disk, and stop at the first failure. Then the syncers wait for the disk, several files at a
// time in list order, while the main thread takes each check log as soon as its data are
// synced and puts it in place. Syncing files while others are still being made has the two
// wait for each other in the file system (new files and synced ones share the blocks of its
// table of files), which made the batch three times slower. Whenever the threads side by side
// ran out of descriptors, the check log is made again alone, and every later one after it; a
// single core makes each alone from the start, its data synced at once.
//
// Its states, which only this thread changes:
// - Alone, from construction: Ready(j) makes check log j on this thread when asked for it,
//   synced at once, and takes what the writers and the syncers left of it where they left
//   something. Start leaves the batch alone on a single core, when no listed call has records,
//   and when the output directory can't be taken (the first call with records then holds
//   that failure).
// - Side by side, from Start otherwise: the writers are done, the syncers at work. Ready(j)
//   waits until the syncers are done with check log j and hands it out as they left it.
// - From side by side to alone, once, never back (GoAlone, which stops the syncers): when
//   Ready(j) meets a check log that no writer made (they stopped at a failure before it) or
//   one that failed for want of descriptors, and when PutInPlace(j) runs out of descriptors
//   itself. Check log j is then made again alone, as is every later one that needs it.
// - Discard ends the batch in either state (the destructor calls it too): it stops the
//   syncers and removes every temporary file that was not put in place.
class CheckLogs {
public:
    CheckLogs(const std::vector<std::string>& calls, const CallIndex& index,
              GroupedRecords& records, const RunSettings& settings, std::string date,
              std::string outputDir,
              const std::function<void(const std::string&)>& holdOutputDirectory,
              std::size_t workers)
        : calls_(calls),
          index_(index),
          records_(records),
          settings_(settings),
          date_(std::move(date)),
          outputDir_(std::move(outputDir)),
          holdOutputDirectory_(holdOutputDirectory),
          scratch_(workers),
          logs_(calls.size()) {}

    ~CheckLogs() { Discard(); }
    CheckLogs(const CheckLogs&) = delete;
    CheckLogs& operator=(const CheckLogs&) = delete;

    /// Writes the temporary files side by side and sets the syncers to work, unless a single
    /// core makes each check log alone when it is asked for.
    void Start() {
        if (scratch_.size() == 1) return;
        std::size_t first = 0;
        while (first < logs_.size() && !HasRecords(first)) ++first;
        if (first == logs_.size()) return;  // nothing to write
        // The output directory is taken before any temporary file of this run is there. When
        // that fails, the first call with records fails so, as one run per call fails there.
        try {
            TakeOutputDirectory();
        } catch (...) {
            CheckLog& failed = logs_[first].log;
            failed.made = failed.alone = true;
            failed.failure = std::current_exception();
            return;
        }
        alone_ = false;
        WriteSideBySide();
        for (std::size_t s = 0; s < kSyncers; ++s)
            if (!StartsThread([this] { syncers_.emplace_back([this] { SyncInListOrder(); }); }))
                break;
        // Without a syncer, for want of threads, this thread waits for each file's data itself.
        if (syncers_.empty()) alone_ = true;
    }

    /// Returns the check log of list line j once it is ready to be put in place, or failed.
    const CheckLog& Ready(std::size_t j) {
        Slot& slot = logs_[j];
        if (!alone_) {
            {
                std::unique_lock lock(readyMutex_);
                readyChanged_.wait(lock, [&] { return slot.ready; });
            }
            if (slot.log.made && !slot.log.LackedDescriptors()) return slot.log;
            GoAlone();
        }
        // Alone: what the writers and the syncers left is used as they would have left it.
        CheckLog& log = slot.log;
        if (log.NeedsSync()) Sync(log);
        if (!log.made || log.LackedDescriptors()) log = Make(j, scratch_[0], true);
        return log;
    }

    /// Puts the check log of list line j, once Ready, in place at path. Throws its failure, or
    /// the failure to put it in place.
    void PutInPlace(std::size_t j, const std::string& path) {
        CheckLog& log = logs_[j].log;
        if (log.failure) std::rethrow_exception(log.failure);
        try {
            PutCheckLogInPlace(std::exchange(log.temporary, {}), path);
        } catch (const FileError& e) {
            if (alone_ || e.Kind() != FileErrorKind::TooManyOpenFiles) throw;
            // The syncers held the descriptors that the check here needs: this check log is
            // made again alone, and the rest of the list after it.
            GoAlone();
            log = Make(j, scratch_[0], true);
            PutInPlace(j, path);
        }
    }

    /// Stops the syncers and removes every temporary file that was not put in place.
    void Discard() {
        StopSyncers();
        for (auto& slot : logs_) {
            if (slot.log.temporary.empty()) continue;
            RemoveFileQuietly(slot.log.temporary);
            slot.log.temporary.clear();
        }
    }

private:
    // A check log, and whether the syncers are done with it (under readyMutex_).
    struct Slot {
        CheckLog log;
        bool ready = false;
    };

    bool HasRecords(std::size_t j) const { return records_.Has(index_.NumberOfLine(j)); }

    // Makes the output directory when it is missing and holds it, once for the batch.
    void TakeOutputDirectory() {
        if (outputDirectoryTaken_) return;
        MakeCheckLogDirectory(outputDir_);
        holdOutputDirectory_(outputDir_);
        outputDirectoryTaken_ = true;
    }

    // Sorts and writes the check log of list line j into a temporary file; alone, it waits for
    // the file's data to reach the disk as well (and may take the output directory).
    CheckLog Make(std::size_t j, Scratch& scratch, bool alone) {
        CheckLog log;
        log.made = true;
        log.alone = alone;
        try {
            const std::uint32_t number = index_.NumberOfLine(j);
            // Side by side, the writers are given the check logs of the group built.
            if (alone && records_.Has(number)) records_.Build(records_.GroupOf(number), false);
            scratch.records.clear();
            records_.ForEach(number,
                             [&](std::string_view record) { scratch.records.push_back(record); });
            log.records = static_cast<int>(scratch.records.size());
            if (!scratch.records.empty()) {
                if (alone) TakeOutputDirectory();
                scratch.sorted.clear();
                for (std::size_t k : SortedOrder(scratch.records, settings_.Order,
                                                 settings_.Exchange, scratch.order))
                    scratch.sorted.push_back(scratch.records[k]);
                log.temporary =
                    WriteCheckLogBeside(CheckLogPathIn(outputDir_, calls_[j]), calls_[j],
                                        settings_.Order, date_, scratch.sorted, {}, &scratch.text,
                                        alone ? Durability::Synced : Durability::Started);
            }
        } catch (...) {
            log.failure = std::current_exception();
        }
        log.synced = alone;
        return log;
    }

    // A group of calls after the other, the records of the group are built and the writers take
    // its list lines in turn, each into its own slot, until the first failure: most lines
    // before a failed one are then made, and few after it; Ready makes the others alone.
    void WriteSideBySide() {
        std::vector<std::vector<std::size_t>> linesOf(records_.Groups());
        for (std::size_t j = 0; j < logs_.size(); ++j)
            linesOf[records_.GroupOf(index_.NumberOfLine(j))].push_back(j);
        std::atomic<bool> failed{false};
        for (std::size_t group = 0; group < linesOf.size() && !failed; ++group) {
            const std::vector<std::size_t>& lines = linesOf[group];
            if (std::any_of(lines.begin(), lines.end(),
                            [&](std::size_t j) { return HasRecords(j); }))
                records_.Build(group, true);
            std::atomic<std::size_t> next{0};
            SideBySide(scratch_.size(), [&](std::size_t w) {
                while (!failed.load(std::memory_order_relaxed)) {
                    const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
                    if (k >= lines.size()) return;
                    const std::size_t j = lines[k];
                    logs_[j].log = Make(j, scratch_[w], false);
                    if (logs_[j].log.failure) failed.store(true, std::memory_order_relaxed);
                }
            });
        }
    }

    // Waits for the data of a written temporary file to reach the disk; a failure takes the
    // file's place.
    static void Sync(CheckLog& log) {
        try {
            SyncFile(log.temporary);
        } catch (...) {
            RemoveFileQuietly(log.temporary);
            log.temporary.clear();
            log.failure = std::current_exception();
        }
        log.synced = true;
    }

    // A syncer's work: the slots in turn, in list order, until every one is ready or the
    // syncers are stopped.
    void SyncInListOrder() {
        while (!stopSyncing_.load(std::memory_order_relaxed)) {
            const std::size_t j = nextToSync_.fetch_add(1, std::memory_order_relaxed);
            if (j >= logs_.size()) return;
            Slot& slot = logs_[j];
            if (slot.log.NeedsSync()) Sync(slot.log);
            {
                std::lock_guard lock(readyMutex_);
                slot.ready = true;
            }
            readyChanged_.notify_all();
        }
    }

    void StopSyncers() {
        stopSyncing_.store(true, std::memory_order_relaxed);
        for (auto& syncer : syncers_) syncer.join();
        syncers_.clear();
    }

    // From here on, this thread makes every check log alone.
    void GoAlone() {
        StopSyncers();
        alone_ = true;
    }

    const std::vector<std::string>& calls_;
    const CallIndex& index_;
    GroupedRecords& records_;
    const RunSettings& settings_;
    const std::string date_;
    const std::string outputDir_;
    const std::function<void(const std::string&)>& holdOutputDirectory_;
    bool outputDirectoryTaken_ = false;
    bool alone_ = true;             // no other thread makes check logs or holds files
    std::vector<Scratch> scratch_;  // one per writer; the first is this thread's
    std::vector<Slot> logs_;        // by list line
    std::vector<std::thread> syncers_;
    std::atomic<std::size_t> nextToSync_{0};
    std::atomic<bool> stopSyncing_{false};
    // The syncers tell this thread that a check log is ready through a mutex and a condition
    // variable, not by an atomic flag waited on: that wait misses a wake-up now and then with
    // MinGW's libstdc++, which has no futex to wait with, and the batch then waits forever.
    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
};

}  // namespace

std::string ListStopNote(const std::string& call, std::size_t withoutCheckLog) {
    return "The list run stopped at " + call + ": " + std::to_string(withoutCheckLog) +
           (withoutCheckLog == 1 ? " listed call" : " listed calls") +
           " got no check log this time.";
}

SingleScanBatch::SingleScanBatch(ProgressSink& sink, const Clock& clock,
                                 std::function<void(const std::string&)> holdOutputDirectory)
    : sink_(sink), clock_(clock), holdOutputDirectory_(std::move(holdOutputDirectory)) {}

void SingleScanBatch::Run(const std::vector<std::string>& calls, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const std::size_t count = calls.size();
    sink_.ListStarted(static_cast<int>(count));

    const CallIndex index(calls);

    const std::size_t workers = std::clamp<std::size_t>(UsableCores(), 1, 8);
    const auto& sources = settings.Sources;
    sink_.ScanStarted(static_cast<int>(sources.FileNames.size()));
    sink_.YieldPoint();

    std::vector<Shard> shards = MakeShards(sources, workers, index);
    if (const Shard* failed = ScanShards(shards, sources, index, settings.Exchange, sink_)) {
        sink_.FileReached(static_cast<int>(failed->failedFile));
        // One run per call would have failed in the scan for the first call.
        try {
            std::rethrow_exception(failed->failure);
        } catch (const std::bad_alloc&) {
            std::size_t held = 0;
            for (const auto& shard : shards) held += shard.found;
            const std::string path =
                PathIn(sources.Directory, sources.FileNames[failed->failedFile]);
            std::vector<Shard>().swap(shards);  // what was held goes before the sentence is made
            throw OutOfMemoryReading(path, held);
        } catch (const FileError& e) {
            if (count == 0) throw;
            throw e.WithNote(ListStopNote(calls.front(), count));
        }
    }
    std::size_t found = 0;
    for (const auto& shard : shards) {
        found += shard.found;
        for (const std::size_t file : shard.notText)
            sink_.LogNotText(PathIn(sources.Directory, sources.FileNames[file]));
    }
    sink_.ScanFinished(static_cast<int>(found));

    // The check logs are put in place in list order, so a failure stops the batch exactly where
    // one call after the other would have stopped, and the later ones are thrown away.
    const std::string outputDir = CheckLogDirectory(settings);
    GroupedRecords records(shards, index, settings);
    CheckLogs checkLogs(calls, index, records, settings, clock_.ShortDate(), outputDir,
                        holdOutputDirectory_, workers);
    bool placed = false;      // the names of those in place are synced once for all, at the end
    std::size_t reached = 0;  // the call the batch is at
    std::size_t written = 0;
    try {
        checkLogs.Start();
        for (std::size_t j = 0; j < count; ++j) {
            reached = j;
            const CheckLog& log = checkLogs.Ready(j);
            sink_.ListEntryStarted(static_cast<int>(j));
            sink_.CallStarted(calls[j]);
            if (log.NothingFound()) {
                sink_.NothingFound(calls[j]);
                continue;
            }
            const std::string path = CheckLogPathIn(outputDir, calls[j]);
            sink_.SaveStarted(calls[j], path);
            // Only this thread touches the check logs themselves, one after the other: a thread
            // that looked at one while it is replaced would make the replacing fail on Windows.
            checkLogs.PutInPlace(j, path);
            placed = true;
            ++written;
            sink_.CheckLogWritten(calls[j], path, log.records);
        }
        reached = count;
        if (std::exchange(placed, false)) SyncDirectory(outputDir);
    } catch (...) {
        checkLogs.Discard();
        if (placed) {
            // The check logs written before the failure are kept as well; the failure is what
            // the user is told.
            try {
                SyncDirectory(outputDir);
            } catch (const FileError&) {
            }
        }
        // A failure of the last sync, with every check log in place, stopped nothing.
        if (reached == count) throw;
        try {
            throw;
        } catch (const FileError& e) {
            throw e.WithNote(ListStopNote(calls[reached], count - written));
        }
    }
    checkLogs.Discard();
    sink_.ListFinished();
}

}  // namespace talmiro
