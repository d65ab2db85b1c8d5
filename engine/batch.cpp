// The batch run over a call-sign list with a single scan of the source logs.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/generator.h"
#include "engine/qso_field.h"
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

bool IsSourceName(const std::string& name) {
    const std::string lower = LowerCase(name);
    return lower.find(".cbr") != std::string::npos || lower.find(".log") != std::string::npos;
}

// The records of one call, kept together in one text so that sorting and writing them reads
// memory in order; a batch holds millions of records at a few allocations per call.
class CallRecords {
public:
    std::string& Text() { return text_; }
    void EndRecord() { ends_.push_back(text_.size()); }
    bool Empty() const { return ends_.empty(); }

    /// The records in scan order.
    std::vector<std::string_view> Views() const {
        std::vector<std::string_view> views;
        views.reserve(ends_.size());
        std::size_t begin = 0;
        for (std::size_t end : ends_) {
            views.emplace_back(text_.data() + begin, end - begin);
            begin = end;
        }
        return views;
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// The end of the line that starts at begin: the next carriage return or line feed.
const char* LineEnd(const char* begin, const char* end) {
    while (begin != end && *begin != '\r' && *begin != '\n') ++begin;
    return begin;
}

}  // namespace

void Generator::RunCallListSingleScan(const std::string& listPath, const RunSettings& settings) {
    const std::vector<std::string> calls = ReadCallList(listPath);
    const int count = static_cast<int>(calls.size());
    sink_.ListProgressRange(count);
    sink_.ListProgressVisible(true);

    // Every distinct listed call gets the records that GenerateLog would collect for it, in
    // scan order.
    std::unordered_map<std::string, std::size_t> callIndex;
    callIndex.reserve(calls.size());
    for (const auto& call : calls) callIndex.try_emplace(call, callIndex.size());
    std::vector<CallRecords> found(callIndex.size());

    const auto& names = settings.Sources.FileNames;
    sink_.FileProgressBegin(static_cast<int>(names.size()));
    sink_.SetStatus("Searching in files.. ");
    SourceDir = settings.Sources.Directory;
    for (std::size_t i = 0; i < names.size(); ++i) {
        sink_.FileProgressPosition(static_cast<int>(i));
        if (!IsSourceName(names[i])) continue;
        TextReader file(SourceDir + kPathSeparator + names[i]);
        sink_.PumpEvents();
        for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
            const char* const end = block.data() + block.size();
            for (const char* p = block.data(); p < end;) {
                const char* const stop = LineEnd(p, end);
                const std::string_view line(p, static_cast<std::size_t>(stop - p));
                p = stop + 1;
                if (!IsQsoLine(line)) continue;
                const auto match = callIndex.find(ReceivedCall(line));
                if (match == callIndex.end()) continue;
                CallRecords& records = found[match->second];
                AppendRecordFromLog(records.Text(), line, match->first, settings.WholeRecord);
                records.EndRecord();
            }
        }
        file.Close();
    }
    sink_.FileProgressHide();
    sink_.SetStatus("");

    for (int j = 0; j < count; ++j) {
        const std::string& call = calls[static_cast<std::size_t>(j)];
        sink_.ListProgressPosition(j + 1);
        sink_.ShowCallSign(call);
        const CallRecords& stored = found[callIndex.at(call)];
        if (stored.Empty()) continue;
        const std::vector<std::string_view> records = stored.Views();
        std::vector<std::string_view> sorted;
        sorted.reserve(records.size());
        for (std::size_t k : SortedOrder(records, settings.Order)) sorted.push_back(records[k]);
        sink_.SetStatus("Saving log of callsign " + call);
        PrepareOutput(call);
        WriteCheckLogFile(call, settings.Order, sorted);
        sink_.RefreshSourceList();
        sink_.SetStatus("");
    }
    sink_.ListProgressVisible(false);
}

}  // namespace talmiro
