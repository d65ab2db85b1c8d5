#include "engine/generator.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <new>
#include <utility>

#include "engine/batch.h"
#include "engine/call_search.h"
#include "engine/check_log_file.h"
#include "engine/check_log_record.h"
#include "engine/file_error.h"
#include "engine/qso_field.h"
#include "engine/side_by_side.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

Generator::Generator(ProgressSink& sink, const Clock& clock) : sink_(sink), clock_(clock) {}

Generator::~Generator() = default;

namespace {

// Returns why a listed call can name no check log, or nothing when it can. A "/" or "\" in it
// stands for the "_" that the QSO lines' calls are compared with, not for a folder.
std::optional<std::string> FindListedCallFault(std::string_view call) {
    std::string asCompared(call.size(), ' ');
    std::transform(call.begin(), call.end(), asCompared.begin(), CallChar);
    return FindFileNameFault(asCompared);
}

}  // namespace

Generator::RunScope::RunScope(Generator& generator, const RunSettings* settings)
    : generator_(generator) {
    if (generator_.runDepth_++ > 0 || settings == nullptr) return;
    // A check-log directory that this run comes to make is taken away again at its end when it
    // is still empty: a run that wrote nothing leaves nothing behind.
    const std::string outputDir = CheckLogDirectory(*settings);
    if (!DirectoryExists(outputDir)) generator_.outputDirToTidy_ = outputDir;
}

Generator::RunScope::~RunScope() {
    if (--generator_.runDepth_ > 0) return;
    generator_.outputLock_.reset();  // its lock file goes first
    if (!generator_.outputDirToTidy_.empty())
        RemoveEmptyDirectoryQuietly(std::exchange(generator_.outputDirToTidy_, std::string()));
}

void Generator::HoldOutputDirectory(const std::string& directory) {
    if (outputLock_ && outputLock_->Directory() == directory) return;
    outputLock_.reset();
    outputLock_ = std::make_unique<DirectoryLock>(directory);
}

namespace {

// The search of the source logs for the QSO lines that name one call, and the room its lines
// and records are built in.
class TargetScan {
public:
    TargetScan(const std::string& target, bool wholeRecord, const ExchangeLayout& layout,
               std::string& recordScratch)
        : target_(target),
          search_(target),
          callField_(layout.ReceivedCallField()),
          lacking_(layout.MissingFields()),
          wholeRecord_(wholeRecord),
          layout_(layout),
          recordScratch_(recordScratch) {}

    /// Appends to records a check-log record for every QSO line of file whose received call is
    /// the target, calling found() after each.
    template <typename Found>
    void Read(TextReader& file, std::vector<std::string>& records, const Found& found) {
        // Only the lines that may name the target are cut into fields; the scan looks at the
        // rest no more than a text search does. The search finds the call as any field, so it
        // serves every layout.
        for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
            search_.ForEachCandidateLine(block, [&](std::string_view candidate) {
                if (!IsQsoLine(candidate)) return;
                line_ = QsoLineText(candidate);
                call_ = QsoField(line_, callField_, lacking_);
                if (call_ != target_) return;
                records.push_back(
                    FormatRecord(line_, call_, wholeRecord_, layout_, recordScratch_));
                found();
            });
        }
    }

    /// Gives back the room of the line looked at.
    void Free() { std::string().swap(line_); }

private:
    const std::string& target_;
    const CallSearch search_;
    const int callField_;
    const MissingField lacking_;
    const bool wholeRecord_;
    const ExchangeLayout& layout_;
    std::string& recordScratch_;
    std::string line_;  // the QSO line looked at, in upper case
    std::string call_;  // its received call
};

// A run of the source files searched by one thread: the records it found, in scan order, the
// logs in UTF-32 it met, and the failure that stopped it, with the records held then.
struct ScanPart {
    std::size_t firstFile = 0;
    std::size_t endFile = 0;
    std::vector<std::string> records;
    std::vector<std::size_t> notText;
    std::size_t failedFile = 0;
    std::exception_ptr failure;
};

}  // namespace

std::vector<std::string> Generator::ScanSources(const std::string& target,
                                                const SourceSelection& sources, bool wholeRecord,
                                                const ExchangeLayout& layout) {
    const int fileCount = static_cast<int>(sources.FileNames.size());
    sink_.ScanStarted(fileCount);
    if (scanThreads_ > 1 && fileCount > 1)
        return ScanSourcesSideBySide(target, sources, wholeRecord, layout);
    TargetScan scan(target, wholeRecord, layout, recordScratch_);
    std::vector<std::string> records;
    for (int i = 0; i < fileCount; ++i) {
        sink_.FileReached(i);
        const std::string& name = sources.FileNames[static_cast<std::size_t>(i)];
        if (!IsReadAsSourceLog(name)) continue;

        const std::string path = sources.Directory + kPathSeparator + name;
        try {
            TextReader file(path);
            sink_.FileOpened(i);
            if (!file.IsText()) sink_.LogNotText(PathIn(sources.Directory, name));
            sink_.YieldPoint();
            scan.Read(file, records, [&] {
                sink_.RecordsFound(static_cast<int>(records.size()));
                sink_.YieldPoint();
            });
            file.Close();
        } catch (const std::bad_alloc&) {
            // What was held goes first, so that the sentence has the memory it needs.
            const std::size_t held = records.size();
            std::vector<std::string>().swap(records);
            scan.Free();
            throw OutOfMemoryReading(path, held);
        }
    }
    return records;
}

std::vector<std::string> Generator::ScanSourcesSideBySide(const std::string& target,
                                                          const SourceSelection& sources,
                                                          bool wholeRecord,
                                                          const ExchangeLayout& layout) {
    const std::vector<std::size_t> ends = SplitFilesByBytes(sources, scanThreads_);
    std::vector<ScanPart> parts(ends.size());
    std::vector<std::string> scratch(parts.size());  // each thread's room for a record
    for (std::size_t p = 0; p < parts.size(); ++p) {
        parts[p].firstFile = p == 0 ? 0 : ends[p - 1];
        parts[p].endFile = ends[p];
    }
    // The progress is told by this thread alone, the files and records of all threads summed.
    std::atomic<int> filesDone{0};
    std::atomic<int> found{0};
    const auto searchPart = [&](std::size_t p, bool telling) {
        ScanPart& part = parts[p];
        TargetScan scan(target, wholeRecord, layout, scratch[p]);
        for (std::size_t i = part.firstFile; i < part.endFile; ++i) {
            const std::string& name = sources.FileNames[i];
            try {
                if (IsReadAsSourceLog(name)) {
                    TextReader file(sources.Directory + kPathSeparator + name);
                    // A part searched again from a file on, after a lack of descriptors,
                    // tells it once.
                    if (!file.IsText() && (part.notText.empty() || part.notText.back() < i))
                        part.notText.push_back(i);
                    scan.Read(file, part.records, [&] {
                        const int all = found.fetch_add(1, std::memory_order_relaxed) + 1;
                        if (telling) sink_.RecordsFound(all);
                    });
                    file.Close();
                }
            } catch (...) {
                part.failedFile = i;
                part.failure = std::current_exception();
                return;
            }
            const int all = filesDone.fetch_add(1, std::memory_order_relaxed) + 1;
            if (telling) sink_.FileReached(all);
        }
    };
    SideBySide(parts.size(), [&](std::size_t p) { searchPart(p, p == 0); });

    // The notices and the failure come as one thread searching file after file meets them: the
    // failure of the earliest file, after the notices of the logs before it.
    std::size_t held = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        ScanPart& part = parts[p];
        if (RanOutOfDescriptors(part.failure)) {
            part.firstFile = part.failedFile;
            part.failure = nullptr;
            searchPart(p, true);
        }
        for (const std::size_t file : part.notText)
            sink_.LogNotText(PathIn(sources.Directory, sources.FileNames[file]));
        held += part.records.size();
        if (!part.failure) continue;
        // The count goes back to the records one thread holds when it meets the failure.
        sink_.RecordsFound(static_cast<int>(held));
        sink_.FileReached(static_cast<int>(part.failedFile));
        try {
            std::rethrow_exception(part.failure);
        } catch (const std::bad_alloc&) {
            const std::string path = PathIn(sources.Directory, sources.FileNames[part.failedFile]);
            std::vector<ScanPart>().swap(parts);  // what was held goes first
            throw OutOfMemoryReading(path, held);
        }
    }
    std::vector<std::string> records = std::move(parts[0].records);
    for (std::size_t p = 1; p < parts.size(); ++p)
        std::move(parts[p].records.begin(), parts[p].records.end(), std::back_inserter(records));
    return records;
}

void Generator::WriteCheckLog(const std::string& path, const std::string& callSign,
                              RecordOrder order, std::span<const std::string> records) {
    const RunScope run(*this);
    const std::string outputDir = DirectoryOf(path);
    HoldOutputDirectory(outputDir);
    // Checked first, so a check log that may not be replaced fails before anything is written.
    CheckCheckLogPath(path);
    const std::vector<std::string_view> lines(records.begin(), records.end());
    const std::string temporary =
        WriteCheckLogBeside(path, callSign, order, clock_.ShortDate(), lines,
                            [this](int k) { sink_.RecordWritten(k); });
    PutCheckLogInPlace(temporary, path);
    SyncDirectory(outputDir);
}

std::optional<WrittenLog> Generator::GenerateLog(const std::string& callSign,
                                                 const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const RunScope run(*this, &settings);
    sink_.CallStarted(callSign);
    std::vector<std::string> records =
        ScanSources(callSign, settings.Sources, settings.WholeRecord, settings.Exchange);
    const int count = static_cast<int>(records.size());
    sink_.ScanFinished(count);
    if (records.empty()) {
        sink_.NothingFound(callSign);
        return std::nullopt;
    }
    sink_.SortStarted(count);
    sink_.YieldPoint();
    const std::string outputDir = CheckLogDirectory(settings);
    WrittenLog written{CheckLogPathIn(outputDir, callSign), count};
    try {
        SortRecords(records, settings.Order, settings.Exchange, orderScratch_);
        sink_.SaveStarted(callSign, written.Path);
        MakeCheckLogDirectory(outputDir);
        WriteCheckLog(written.Path, callSign, settings.Order, records);
    } catch (const std::bad_alloc&) {
        // The temporary file is gone already; the earlier check log stays.
        std::vector<std::string>().swap(records);
        throw OutOfMemoryWriting(callSign, static_cast<std::size_t>(count));
    }
    sink_.CheckLogWritten(callSign, written.Path, written.Records);
    return written;
}

void Generator::RunCallList(const std::string& listPath, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    // The output directory stays held from one call to the next.
    const RunScope run(*this, &settings);
    int lineCount = 0;
    std::size_t listed = 0;  // the calls that are run
    {
        TextReader list(listPath);
        do {
            const std::string callSign = UpperCase(list.ReadLine());
            if (!callSign.empty() && !FindListedCallFault(callSign)) ++listed;
            ++lineCount;
        } while (!list.AtEnd());
        list.Close();
    }
    sink_.ListStarted(lineCount);

    TextReader list(listPath);
    int index = 0;
    std::size_t written = 0;
    do {
        const std::string callSign = UpperCase(list.ReadLine());
        sink_.ListEntryStarted(index++);
        if (callSign.empty()) continue;
        if (auto fault = FindListedCallFault(callSign)) {
            sink_.ListEntrySkipped(callSign, *fault);
            continue;
        }
        try {
            if (GenerateLog(callSign, settings)) ++written;
        } catch (const FileError& e) {
            throw e.WithNote(ListStopNote(callSign, listed - written));
        }
    } while (!list.AtEnd());
    list.Close();
    sink_.ListFinished();
}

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

std::vector<std::string> ReadListedCalls(
    const std::string& listPath, const std::function<void(const std::string& sentence)>& nulLine) {
    std::vector<std::string> calls;
    TextReader list(listPath);
    int number = 0;
    do {
        const std::string_view line = list.ReadLine();
        ++number;
        if (line.find('\0') != std::string_view::npos) {
            if (!nulLine) continue;
            std::string shown;
            for (const char c : line) shown += c == '\0' ? std::string("<NUL>") : std::string(1, c);
            nulLine(listPath + ", line " + std::to_string(number) +
                    " holds a NUL byte, read as no call: " + shown);
        } else if (std::string call = CallAsReceived(UpperCase(line)); !call.empty()) {
            calls.push_back(std::move(call));
        }
    } while (!list.AtEnd());
    list.Close();
    return calls;
}

void Generator::RunCallListSingleScan(const std::string& listPath, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    RunCallsSingleScan(ReadCallList(listPath), settings);
}

void Generator::RunCallsSingleScan(const std::vector<std::string>& calls,
                                   const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const RunScope run(*this, &settings);
    // The calls that can name a check log; a copy of the list is made only when some cannot, so a
    // long list of good calls is held once.
    std::vector<std::string> named;
    bool skipped = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        auto fault = FindListedCallFault(calls[i]);
        if (fault) {
            if (!skipped)
                named.assign(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(i));
            skipped = true;
            sink_.ListEntrySkipped(calls[i], *fault);
        } else if (skipped) {
            named.push_back(calls[i]);
        }
    }
    SingleScanBatch batch(sink_, clock_,
                          [this](const std::string& directory) { HoldOutputDirectory(directory); });
    try {
        batch.Run(skipped ? named : calls, settings);
    } catch (const std::bad_alloc&) {
        // Met while the check logs were made (the scan says which log it was reading itself).
        throw FileError(
            "Not enough memory to write the check logs of the list: those reported written are "
            "in place; no other check log was replaced");
    }
}

}  // namespace talmiro
