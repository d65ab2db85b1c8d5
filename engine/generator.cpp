#include "engine/generator.h"

#include <algorithm>

#include "engine/batch.h"
#include "engine/call_search.h"
#include "engine/check_log_file.h"
#include "engine/check_log_record.h"
#include "engine/qso_field.h"
#include "engine/source_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

Generator::Generator(ProgressSink& sink, const Clock& clock) : sink_(sink), clock_(clock) {}

Generator::~Generator() = default;

Generator::RunScope::RunScope(Generator& generator) : generator_(generator) {
    ++generator_.runDepth_;
}

Generator::RunScope::~RunScope() {
    if (--generator_.runDepth_ == 0) generator_.outputLock_.reset();
}

void Generator::HoldOutputDirectory(const std::string& directory) {
    if (outputLock_ && outputLock_->Directory() == directory) return;
    outputLock_.reset();
    outputLock_ = std::make_unique<DirectoryLock>(directory);
}

int Generator::ScanSources(const std::string& target, const SourceSelection& sources,
                           bool wholeRecord, const ExchangeLayout& layout) {
    const int fileCount = static_cast<int>(sources.FileNames.size());
    const CallSearch search(target);
    sink_.FileProgressBegin(fileCount);
    int lastIndex = -1;
    int n = 0;
    for (int i = 0; i < fileCount; ++i) {
        sink_.FileProgressPosition(i);
        SourceDir = sources.Directory;
        const std::string& name = sources.FileNames[static_cast<std::size_t>(i)];
        if (!IsReadAsSourceLog(name)) continue;

        TextReader file(SourceDir + kPathSeparator + name);
        sink_.SetStatus("Searching in files.. ");
        sink_.PumpEvents();
        // Only the lines that may name the target are cut into fields; the scan looks at the
        // rest no more than a text search does. The search finds the call as any field, so it
        // serves every layout.
        for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
            search.ForEachCandidateLine(block, [&](std::string_view line) {
                if (!IsQsoLine(line)) return;
                CurrentLine = QsoLineText(line);
                CurrentCall = QsoField(CurrentLine, layout.ReceivedCallField());
                if (CurrentCall != target) return;
                if (n == 0) Records.clear();
                Records.push_back(
                    FormatRecord(CurrentLine, CurrentCall, wholeRecord, layout, recordScratch_));
                sink_.SetFoundCount(n + 1);
                sink_.PumpEvents();
                lastIndex = n;
                ++n;
            });
        }
        file.Close();
    }
    sink_.SetStatus("");
    return lastIndex;
}

void Generator::SortRecords(RecordOrder order, int lastIndex, const ExchangeLayout& layout) {
    talmiro::SortRecords(Records, lastIndex, order, layout, orderScratch_);
}

void Generator::WriteCheckLog(const std::string& callSign, RecordOrder order, int lastIndex) {
    const RunScope run(*this);
    const std::vector<std::string_view> records(Records.begin(), Records.begin() + (lastIndex + 1));
    WriteCheckLogFile(callSign, order, records);
}

void Generator::WriteCheckLogFile(const std::string& callSign, RecordOrder order,
                                  const std::vector<std::string_view>& records) {
    const std::string outputDir = DirectoryOf(OutputPath);
    HoldOutputDirectory(outputDir);
    // Checked first, so a check log that may not be replaced fails before anything is written.
    CheckCheckLogPath(OutputPath);
    const std::string temporary =
        WriteCheckLogBeside(OutputPath, callSign, order, clock_.ShortDate(), records,
                            [this](int k) { sink_.FileProgressPosition(k); });
    PutCheckLogInPlace(temporary, OutputPath);
    SyncDirectory(outputDir);
}

void Generator::PrepareOutput(const std::string& callSign, const RunSettings& settings) {
    const std::string outputDir = CheckLogDirectory(settings);
    OutputPath = CheckLogPathIn(outputDir, callSign);
    MakeCheckLogDirectory(outputDir);
}

bool Generator::GenerateLog(const std::string& callSign, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const RunScope run(*this);
    sink_.ShowCallSign(callSign);
    const int lastIndex =
        ScanSources(callSign, settings.Sources, settings.WholeRecord, settings.Exchange);
    if (lastIndex == -1) {
        sink_.FileProgressPosition(0);
        sink_.FileProgressHide();
        sink_.NothingFound(callSign);
        return false;
    }
    sink_.FileProgressPosition(0);
    sink_.SetFileProgressMax(lastIndex);
    sink_.FileProgressHide();
    sink_.SetStatus("Sorting of data...");
    sink_.PumpEvents();

    SortRecords(settings.Order, lastIndex, settings.Exchange);

    sink_.FileProgressPosition(0);
    sink_.SetStatus("Saving log of callsign " + callSign);
    PrepareOutput(callSign, settings);
    WriteCheckLog(callSign, settings.Order, lastIndex);
    sink_.CheckLogWritten(callSign, OutputPath, lastIndex + 1);

    sink_.RefreshSourceList();
    sink_.FileProgressPosition(0);
    sink_.FileProgressHide();
    sink_.SetStatus("");
    return true;
}

void Generator::RunCallList(const std::string& listPath, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const RunScope run(*this);  // the output directory stays held from one call to the next
    int lineCount = 0;
    {
        TextReader list(listPath);
        sink_.ListProgressRange(0);
        do {
            list.ReadLine();
            sink_.ListProgressRange(++lineCount);
        } while (!list.AtEnd());
        list.Close();
    }
    sink_.ListProgressVisible(true);

    TextReader list(listPath);
    sink_.ListProgressPosition(1);
    int j = 0;
    do {
        CurrentCall = list.ReadLine();
        ++j;
        sink_.ListProgressPosition(std::min(j + 1, lineCount));
        CurrentCall = UpperCase(CurrentCall);
        if (!CurrentCall.empty()) {
            const std::string callSign = CurrentCall;  // the scan reuses CurrentCall
            GenerateLog(callSign, settings);
        }
    } while (!list.AtEnd());
    list.Close();
    sink_.ListProgressVisible(false);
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

void Generator::RunCallListSingleScan(const std::string& listPath, const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    RunCallsSingleScan(ReadCallList(listPath), settings);
}

void Generator::RunCallsSingleScan(const std::vector<std::string>& calls,
                                   const RunSettings& settings) {
    CheckOrderable(settings.Order, settings.Exchange);
    const RunScope run(*this);
    SingleScanBatch batch(
        sink_, clock_, [this](const std::string& directory) { HoldOutputDirectory(directory); },
        SourceDir, OutputPath);
    batch.Run(calls, settings);
}

}  // namespace talmiro
