#include "engine/exchange_detection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/file_error.h"
#include "engine/qso_field.h"
#include "engine/source_files.h"
#include "engine/text_file.h"

namespace talmiro {

namespace {

// The numbers of fields that give a layout: 6 + 2N and 7 + 2N for N from 1 to the most.
constexpr int kFewestFields = 8;
constexpr int kMostFields = 7 + 2 * ExchangeLayout::kMaxFields;
constexpr std::size_t kCounts = kMostFields - kFewestFields + 1;

// The sent exchange field k of a line is field 5 + k after the tag.
constexpr int kFirstSentField = 5;

// A log needs this many lines of the most common shape to say which field counts up.
constexpr int kFewestLinesOfALog = 3;

int ExchangeFieldsOf(int fieldCount) { return (fieldCount - 6) / 2; }

// A serial as a number: a field of digits only, short enough to add one to.
std::optional<std::uint64_t> SerialNumber(std::string_view field) {
    if (field.empty() || field.size() > 18) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

// The fields of a QSO line as the scan reads it, as many as a layout can use, and how many
// there are in all.
struct LineFields {
    int count = 0;
    std::array<std::string, kMostFields> fields;
};

void ReadFields(std::string_view rawLine, LineFields& line) {
    detail::FieldWalk<true> walk(rawLine);
    line.count = 0;
    if (walk.AtLast() && walk.Field().empty()) return;
    for (;; walk.Next()) {
        if (line.count < kMostFields)
            line.fields[static_cast<std::size_t>(line.count)] = NormaliseField(walk.Field());
        ++line.count;
        if (walk.AtLast()) return;
    }
}

// The number of fields of a QSO line after its tag.
int FieldCountOf(std::string_view rawLine) {
    detail::FieldWalk<true> walk(rawLine);
    if (walk.AtLast() && walk.Field().empty()) return 0;
    int count = 1;
    for (; !walk.AtLast(); walk.Next()) ++count;
    return count;
}

// The band of a QSO line's frequency field: the band's name for a frequency in kHz of a band
// (14025 is "14"), else the field as it is, which is how a log writes a band as such ("14",
// "50", "1.2G").
std::string_view BandOf(std::string_view frequency) {
    struct Band {
        std::uint64_t lowKhz, highKhz;
        std::string_view name;
    };
    static constexpr Band kBands[] = {
        {1800, 2000, "1.8"},        {3500, 4000, "3.5"},         {7000, 7300, "7"},
        {10100, 10150, "10"},       {14000, 14350, "14"},        {18068, 18168, "18"},
        {21000, 21450, "21"},       {24890, 24990, "24"},        {28000, 29700, "28"},
        {50000, 54000, "50"},       {70000, 71000, "70"},        {144000, 148000, "144"},
        {222000, 225000, "222"},    {420000, 450000, "432"},     {902000, 928000, "902"},
        {1240000, 1300000, "1.2G"}, {2300000, 2450000, "2.3G"},  {3300000, 3500000, "3.4G"},
        {5650000, 5925000, "5.7G"}, {10000000, 10500000, "10G"}, {24000000, 24250000, "24G"},
    };
    // Whole kHz, with or without a fraction after a point.
    const std::string_view whole = frequency.substr(0, frequency.find('.'));
    const auto khz = SerialNumber(whole);
    if (!khz ||
        (whole.size() < frequency.size() && !SerialNumber(frequency.substr(whole.size() + 1))))
        return frequency;
    for (const Band& band : kBands)
        if (*khz >= band.lowKhz && *khz <= band.highKhz) return band.name;
    return frequency;
}

// All logs' QSO lines of one number of fields.
struct Shape {
    int logsCounted = 0;
    std::array<int, ExchangeLayout::kMaxFields> logsCountingUp{};
    // Of those, by view: the logs in which the field counted up first seen that way.
    std::array<std::array<int, ExchangeLayout::kMaxFields>, kSerialViews> logsByView{};
    std::array<int, ExchangeLayout::kMaxFields> reportLines{};
};

// One view of one log's lines: its lines in file order, each group's apart (the whole log is
// one group), and the steps at which a sent field went up by one from the group's line before.
struct ViewOfLog {
    using Previous = std::array<std::optional<std::uint64_t>, ExchangeLayout::kMaxFields>;
    std::map<std::string, Previous, std::less<>> groups;
    std::array<int, ExchangeLayout::kMaxFields> ups{};

    void Count(std::string_view group, const LineFields& line) {
        auto at = groups.find(group);
        if (at == groups.end()) at = groups.emplace(std::string(group), Previous{}).first;
        Previous& previous = at->second;
        for (int k = 0; k < ExchangeFieldsOf(line.count); ++k) {
            const auto place = static_cast<std::size_t>(k);
            const auto number =
                SerialNumber(line.fields[static_cast<std::size_t>(kFirstSentField + k)]);
            if (number && previous[place] && *number == *previous[place] + 1) ++ups[place];
            previous[place] = number;
        }
    }

    // Returns true when sent field k went up by one in at least 80% of the steps within the
    // groups of a log of this many lines. A view that splits the log needs three lines a group
    // on average, so that a plain field does not count up by chance in groups of a line or two.
    bool CountsUp(std::size_t k, int lines) const {
        const int groupCount = static_cast<int>(groups.size());
        if (groupCount > 1 && 3 * groupCount > lines) return false;
        const int steps = lines - groupCount;
        return steps > 0 && 5 * ups[k] >= 4 * steps;
    }
};

// One log's QSO lines of one number of fields.
struct LogShape {
    int lines = 0;
    std::array<ViewOfLog, kSerialViews> views;

    // Counts a line of this log, in file order: where each sent field went up by one from the
    // line before in each view, and into the shape of all logs, where it looks like a report.
    void Count(const LineFields& line, Shape& shape) {
        ++lines;
        views[static_cast<std::size_t>(SerialView::WholeLog)].Count("", line);
        views[static_cast<std::size_t>(SerialView::Band)].Count(BandOf(line.fields[0]), line);
        // Lines of 7 + 2N fields end in the transmitter field.
        const std::string_view transmitter =
            line.count % 2 == 1
                ? std::string_view(line.fields[static_cast<std::size_t>(line.count - 1)])
                : std::string_view();
        views[static_cast<std::size_t>(SerialView::Transmitter)].Count(transmitter, line);
        for (int k = 0; k < ExchangeFieldsOf(line.count); ++k)
            if (LooksLikeReport(line.fields[static_cast<std::size_t>(kFirstSentField + k)]))
                ++shape.reportLines[static_cast<std::size_t>(k)];
    }

    // Adds the log to the shape of all logs when it has lines enough: each sent field that went
    // up by one in at least 80% of its steps counts up in this log, seen across the whole log
    // first, then within each band, then within each transmitter.
    void AddTo(Shape& shape) const {
        if (lines < kFewestLinesOfALog) return;
        ++shape.logsCounted;
        for (std::size_t k = 0; k < ExchangeLayout::kMaxFields; ++k) {
            for (std::size_t view = 0; view < kSerialViews; ++view) {
                if (!views[view].CountsUp(k, lines)) continue;
                ++shape.logsCountingUp[k];
                ++shape.logsByView[view][k];
                break;
            }
        }
    }
};

// By number of fields, from kFewestFields on.
using Shapes = std::array<Shape, kCounts>;

// Reads every source log once and counts its QSO lines by their number of fields into
// detection (with the logs and lines read); returns, for each number of fields that gives a
// layout, in how many logs each sent field counts up and in how many lines it looks like a
// report.
Shapes CountLineShapes(const SourceSelection& sources, ExchangeDetection& detection) {
    Shapes shapes{};
    std::array<LogShape, kCounts> log{};
    LineFields line;
    for (const std::string& name : sources.FileNames) {
        if (!IsReadAsSourceLog(name)) continue;
        const std::string path = PathIn(sources.Directory, name);
        TextReader file(path);
        if (!file.IsText()) detection.NotText.push_back(path);
        log.fill(LogShape{});
        for (auto block = file.ReadBlock(); !block.empty(); block = file.ReadBlock()) {
            ForEachLine(block, [&](std::string_view rawLine) {
                if (!IsQsoLine(rawLine)) return;
                ++detection.QsoLines;
                ReadFields(rawLine, line);
                ++detection.LinesByFieldCount[line.count];
                if (line.count < kFewestFields || line.count > kMostFields) return;
                const auto at = static_cast<std::size_t>(line.count - kFewestFields);
                log[at].Count(line, shapes[at]);
            });
        }
        file.Close();
        ++detection.Logs;
        for (std::size_t at = 0; at < kCounts; ++at) log[at].AddTo(shapes[at]);
    }
    return shapes;
}

// Returns the number of fields that the most QSO lines have, the smallest on a tie; 0 for no
// lines.
int ChooseFieldCount(const std::map<int, int>& linesByFieldCount) {
    int chosen = 0;
    int most = 0;
    // The map goes from the smallest count, which keeps a tie.
    for (const auto& [count, lines] : linesByFieldCount) {
        if (lines > most) {
            most = lines;
            chosen = count;
        }
    }
    return chosen;
}

// Returns the layout that the figures of the chosen number of fields give: the serial is the
// field that counts up in more than half of the logs (the most, then the first), the report the
// first other field that looks like one in 90% of the lines, every other field plain.
ExchangeLayout AssignRoles(const ExchangeDetection& detection) {
    const int fields = detection.Fields;
    const auto logsCountingUp = [&](int k) {
        return detection.LogsCountingUp[static_cast<std::size_t>(k)];
    };
    int serial = -1;
    for (int k = 0; k < fields; ++k) {
        const int logs = logsCountingUp(k);
        if (2 * logs > detection.LogsCounted && (serial < 0 || logs > logsCountingUp(serial)))
            serial = k;
    }
    const int lines = detection.LinesByFieldCount.at(detection.FieldCount);
    int report = -1;
    for (int k = 0; k < fields && report < 0; ++k)
        if (k != serial && 10 * detection.ReportLines[static_cast<std::size_t>(k)] >= 9 * lines)
            report = k;

    std::string words;
    for (int k = 0; k < fields; ++k) {
        if (k > 0) words += ' ';
        words += k == serial ? "serial" : k == report ? "rst" : "-";
    }
    return ExchangeLayout::Parse(words);
}

// "1 log", "2 logs".
std::string Counted(int n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Percent(int part, int whole) {
    return std::to_string(whole == 0 ? 0 : static_cast<long long>(part) * 100 / whole) + "%";
}

}  // namespace

bool LooksLikeReport(std::string_view field) {
    // Readability 1-5, strength 1-9, and on CW a tone 1-9 or "N".
    if (field.size() != 2 && field.size() != 3) return false;
    if (field[0] < '1' || field[0] > '5' || field[1] < '1' || field[1] > '9') return false;
    return field.size() == 2 || (field[2] >= '1' && field[2] <= '9') || field[2] == 'N';
}

ExchangeDetection DetectExchangeLayout(const SourceSelection& sources) {
    ExchangeDetection detection;
    const Shapes shapes = CountLineShapes(sources, detection);
    detection.FieldCount = ChooseFieldCount(detection.LinesByFieldCount);
    if (detection.FieldCount < kFewestFields || detection.FieldCount > kMostFields)
        return detection;

    // The figures of the lines of that many fields, which the roles go by.
    const Shape& shape = shapes[static_cast<std::size_t>(detection.FieldCount - kFewestFields)];
    const int fields = ExchangeFieldsOf(detection.FieldCount);
    detection.Fields = fields;
    detection.Transmitter = detection.FieldCount % 2 == 1;
    detection.LogsCounted = shape.logsCounted;
    detection.LogsCountingUp.assign(shape.logsCountingUp.begin(),
                                    shape.logsCountingUp.begin() + fields);
    for (std::size_t view = 0; view < kSerialViews; ++view)
        detection.LogsCountingUpByView[view].assign(shape.logsByView[view].begin(),
                                                    shape.logsByView[view].begin() + fields);
    detection.ReportLines.assign(shape.reportLines.begin(), shape.reportLines.begin() + fields);
    detection.Layout = AssignRoles(detection);
    return detection;
}

LayoutFit CheckLayoutFit(const SourceSelection& sources, const ExchangeLayout& layout) {
    std::vector<const std::string*> logs;
    for (const std::string& name : sources.FileNames)
        if (IsReadAsSourceLog(name)) logs.push_back(&name);
    const std::size_t sampled = std::min<std::size_t>(logs.size(), kLayoutSampleLogs);
    LayoutFit fit;
    for (std::size_t i = 0; i < sampled; ++i) {
        const std::string& name = *logs[i * logs.size() / sampled];
        try {
            TextReader file(sources.Directory + kPathSeparator + name);
            int lines = 0;
            for (auto block = file.ReadBlock(); !block.empty() && lines < kLayoutSampleLines;
                 block = file.ReadBlock()) {
                ForEachLine(block, [&](std::string_view rawLine) {
                    if (lines == kLayoutSampleLines || !IsQsoLine(rawLine)) return;
                    ++lines;
                    ++fit.LinesByFieldCount[FieldCountOf(rawLine)];
                });
            }
            file.Close();
        } catch (const FileError&) {
            // Not for the check to say: the run reads the log again and tells of it.
        }
    }
    for (const auto& [count, lines] : fit.LinesByFieldCount) {
        fit.LinesSampled += lines;
        if (count == layout.RecordFields() || count == layout.RecordFields() + 1)
            fit.LinesThatFit += lines;
    }
    fit.FieldCount = ChooseFieldCount(fit.LinesByFieldCount);
    return fit;
}

std::optional<ExchangeDetection> DetectMisreadLayout(const SourceSelection& sources,
                                                     const ExchangeLayout& layout) {
    if (CheckLayoutFit(sources, layout).Fits()) return std::nullopt;
    ExchangeDetection detection = DetectExchangeLayout(sources);
    const int reads = layout.RecordFields();
    if (detection.FieldCount == reads || detection.FieldCount == reads + 1) return std::nullopt;
    return detection;
}

std::string MisreadLayoutSentence(const ExchangeLayout& layout,
                                  const ExchangeDetection& detection) {
    return "Most QSO lines of these logs have " + std::to_string(detection.FieldCount) +
           " fields after \"QSO:\", but the exchange layout \"" + layout.Words() +
           "\" reads lines of " + std::to_string(layout.RecordFields()) + " (" +
           std::to_string(layout.RecordFields() + 1) + " with a transmitter field)";
}

std::string DescribeDetection(const ExchangeDetection& detection) {
    std::string text =
        Counted(detection.QsoLines, "QSO line") + " in " + Counted(detection.Logs, "log");
    if (detection.QsoLines == 0) return text + ": no layout to tell.\n";
    text += ". Fields after \"QSO:\":";
    bool first = true;
    for (const auto& [count, lines] : detection.LinesByFieldCount) {
        text += first ? " " : ", ";
        text += std::to_string(count) + " in " + Counted(lines, "line");
        first = false;
    }
    text += ".\n";

    const int count = detection.FieldCount;
    if (!detection.Layout) {
        text += "The most have " + std::to_string(count) + " fields: ";
        text += count < kFewestFields
                    ? "too few for an exchange (a layout of N fields has 6 + 2N, or 7 + 2N with a "
                      "transmitter field).\n"
                    : "more than an exchange layout of " +
                          std::to_string(ExchangeLayout::kMaxFields) + " fields has.\n";
        return text;
    }
    const int fields = detection.Fields;
    text += "The most have " + std::to_string(count) + " fields, " +
            (detection.Transmitter ? "7" : "6") + " + 2 x " + std::to_string(fields) + ": " +
            Counted(fields, "exchange field") + " on each side" +
            (detection.Transmitter ? " and a transmitter field" : "") + ".\n";
    int shortLines = 0;
    for (const auto& [fewer, lines] : detection.LinesByFieldCount)
        if (fewer < count) shortLines += lines;
    if (shortLines > 0)
        text += Counted(shortLines, "line") + (shortLines == 1 ? " has" : " have") +
                " fewer than " + std::to_string(count) + " fields: " +
                (shortLines == 1 ? "it is read as a short line" : "they are read as short lines") +
                ".\n";
    const int lines = detection.LinesByFieldCount.at(count);
    text += Counted(detection.LogsCounted, "log") + " with 3 or more lines of " +
            std::to_string(count) +
            " fields. Field by field of the sent exchange: in how many of\n"
            "those logs it goes up by one from line to line (in 80% of the steps or more), and in\n"
            "how many of the " +
            std::to_string(lines) + " lines it looks like a report (such as 59 or 599):\n";
    const auto byView = [&](SerialView view, int k) {
        return detection
            .LogsCountingUpByView[static_cast<std::size_t>(view)][static_cast<std::size_t>(k)];
    };
    int serial = -1;
    int report = -1;
    int best = 0;
    for (int k = 0; k < fields; ++k) {
        const auto place = static_cast<std::size_t>(k);
        const ExchangeRole role = detection.Layout->Role(k);
        if (role == ExchangeRole::Serial) serial = k;
        if (role == ExchangeRole::Rst) report = k;
        const int up = detection.LogsCountingUp[place];
        if (up > detection.LogsCountingUp[static_cast<std::size_t>(best)]) best = k;
        text += "  sent field " + std::to_string(k + 1) + ": up by one in " + Counted(up, "log") +
                " (" + Percent(up, detection.LogsCounted) + "), a report in " +
                Percent(detection.ReportLines[place], lines) + " of the lines: " +
                (role == ExchangeRole::Serial ? "serial"
                 : role == ExchangeRole::Rst  ? "rst"
                                              : "plain") +
                "\n";
        // Where some logs count up only band by band or transmitter by transmitter, how many
        // each way.
        const int band = byView(SerialView::Band, k);
        const int transmitter = byView(SerialView::Transmitter, k);
        if (band + transmitter > 0)
            text += "    of those, across the whole log in " +
                    std::to_string(byView(SerialView::WholeLog, k)) + ", within each band in " +
                    std::to_string(band) + ", within each transmitter in " +
                    std::to_string(transmitter) + "\n";
    }

    const int most = detection.LogsCountingUp[static_cast<std::size_t>(best)];
    if (serial >= 0)
        text +=
            "The serial goes up by one in more than half of the logs (the most, then the "
            "first);\n";
    else if (detection.LogsCounted == 0)
        text += "No field counts up: no log has 3 or more lines of " + std::to_string(count) +
                " fields;\n";
    else if (most == 0)
        text +=
            std::string("No field counts up: none goes up by one in ") +
            (detection.LogsCounted == 1 ? "the log"
                                        : "any of the " + Counted(detection.LogsCounted, "log")) +
            ";\n";
    else
        text += "No field counts up in more than half of the logs: the most is sent field " +
                std::to_string(best + 1) + "'s, in " + Counted(most, "log") + " of " +
                std::to_string(detection.LogsCounted) + " (" +
                Percent(most, detection.LogsCounted) + ");\n";
    const std::string other = serial >= 0 ? "other " : "";
    text += report >= 0 ? "the report is the first " + other +
                              "field that looks like one in 90% of the lines.\n"
                        : "no " + other + "field looks like a report in 90% of the lines.\n";
    return text;
}

}  // namespace talmiro
