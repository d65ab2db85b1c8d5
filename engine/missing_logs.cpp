#include "engine/missing_logs.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/qso_field.h"
#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/text.h"
#include "engine/text_file.h"

namespace talmiro {

namespace {

constexpr std::string_view kCallSignTag = "CALLSIGN:";

// The header line that names the station a log belongs to, with its tag in any case; like a
// QSO line it counts only when it starts in the first column.
bool IsCallSignLine(std::string_view line) {
    if (line.size() < kCallSignTag.size()) return false;
    return std::equal(kCallSignTag.begin(), kCallSignTag.end(), line.begin(),
                      [](char tag, char c) { return UpperChar(c) == tag; });
}

// A station's call as received calls are compared: "QX1AB/P" in a header or "qx1ab_p" in a
// file name is the QX1AB_P that other logs name.
std::string StationCall(std::string_view text) { return NormaliseField(Trim(text)); }

struct Naming {
    int logs = 0;
    int qsoLines = 0;
    std::size_t lastLog = 0;  // index + 1 of the last log that named the call, 0 for none
};

}  // namespace

std::vector<MissingLog> FindMissingLogs(const SourceSelection& sources, int minLogs,
                                        const ExchangeLayout& layout) {
    ProgressSink silent;
    return FindMissingLogs(sources, minLogs, layout, silent);
}

std::vector<MissingLog> FindMissingLogs(const SourceSelection& sources, int minLogs,
                                        const ExchangeLayout& layout, ProgressSink& progress) {
    const int callField = layout.ReceivedCallField();
    const MissingField lacking = layout.MissingFields();
    std::unordered_map<std::string, Naming> named;
    std::unordered_set<std::string> stations;
    progress.ScanStarted(static_cast<int>(sources.FileNames.size()));
    for (std::size_t i = 0; i < sources.FileNames.size(); ++i) {
        progress.FileReached(static_cast<int>(i));
        const std::string& name = sources.FileNames[i];
        if (!IsReadAsSourceLog(name)) continue;
        const std::string path = PathIn(sources.Directory, name);
        TextReader file(path);
        progress.FileOpened(static_cast<int>(i));
        if (!file.IsText()) progress.LogNotText(path);
        progress.YieldPoint();
        bool hasHeader = false;
        for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
            ForEachLine(block, [&](std::string_view line) {
                if (IsQsoLine(line)) {
                    std::string call = ReceivedCall(line, callField, lacking);
                    // A field with nothing but a power suffix names no station, and no run
                    // can be asked for it; nor does a line too short to hold the call, in a
                    // layout other than "rst serial".
                    if (call.empty()) return;
                    Naming& naming = named[std::move(call)];
                    ++naming.qsoLines;
                    if (naming.lastLog != i + 1) {
                        naming.lastLog = i + 1;
                        ++naming.logs;
                    }
                } else if (IsCallSignLine(line)) {
                    std::string station = StationCall(line.substr(kCallSignTag.size()));
                    if (station.empty()) return;  // an empty header says nothing
                    stations.insert(std::move(station));
                    hasHeader = true;
                }
            });
            progress.YieldPoint();
        }
        file.Close();
        if (!hasHeader)
            stations.insert(StationCall(std::string_view(name).substr(0, name.find('.'))));
    }

    std::vector<MissingLog> missing;
    for (auto& [call, naming] : named)
        if (naming.logs >= minLogs && !stations.contains(call))
            missing.push_back(MissingLog{call, naming.logs, naming.qsoLines});
    std::sort(missing.begin(), missing.end(), [](const MissingLog& a, const MissingLog& b) {
        return a.Logs != b.Logs ? a.Logs > b.Logs : a.Call < b.Call;
    });
    return missing;
}

std::optional<std::string> SourceLogAt(const std::string& path, const SourceSelection& sources) {
    for (const auto& name : sources.FileNames) {
        std::string log = PathIn(sources.Directory, name);
        if (SameFile(path, log)) return log;
    }
    return std::nullopt;
}

void WriteCallList(const std::string& path, const std::vector<MissingLog>& missing) {
    // A device or a named pipe (/dev/stdout, /dev/null, a pipe another program reads) takes
    // the list as it is, and stays what it is.
    std::string text;
    for (const auto& station : missing) text += station.Call + "\r\n";
    if (WriteThrough(path, text)) return;
    // A link to a list (/dev/stdout sent to a file, a list kept in another folder) stays a
    // link: the file it leads to is the one replaced, beside it in its own folder.
    const std::string list = LinkedFile(path);
    CheckWritable(list);  // a list the user may not change is not replaced either
    const DirectoryLock hold(DirectoryOf(list));
    const std::string written = WriteTextBeside(list, [&](TextWriter& file) {
        for (const auto& station : missing) file.WriteLine(station.Call);
    });
    PutInPlace(written, list);
    SyncDirectory(hold.Directory());
}

}  // namespace talmiro
