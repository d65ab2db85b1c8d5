#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exchange_layout.h"
#include "engine/run_settings.h"

namespace talmiro {

/// How a log's lines are followed when a field is seen to go up by one from line to line: all
/// of them in file order, or those of each band apart, or those of each transmitter apart (as
/// multi-operator stations number their QSOs).
enum class SerialView : std::uint8_t { WholeLog, Band, Transmitter };
inline constexpr std::size_t kSerialViews = 3;

/// What the QSO lines of a contest's logs tell about the layout of their exchange, with the
/// figures that the rules went by:
/// - the number of fields after "QSO:" that the most QSO lines have (the smaller on a tie) is
///   6 + 2N, or 7 + 2N with a transmitter field: N fields on each side;
/// - the serial is the sent field that, in a log's lines of that many fields in file order,
///   goes up by exactly one from one line to the next in at least 80% of the steps, in more
///   than half of the logs that have at least three such lines; of several, the one that does
///   so in the most logs, then the earliest. A log's lines are followed across the whole log,
///   or else within each band (the band of the frequency field) or within each transmitter
///   (the transmitter field), each band or transmitter on its own, when the log has three
///   lines a band or transmitter on average;
/// - the report is the first other sent field that looks like one (two or three characters:
///   1-5, 1-9, and 1-9 or "N") in at least 90% of those lines;
/// - every other field is plain.
struct ExchangeDetection {
    int Logs = 0;                          ///< source logs read
    int QsoLines = 0;                      ///< QSO lines read
    std::vector<std::string> NotText;      ///< the logs in UTF-32, read as no line, in order
    std::map<int, int> LinesByFieldCount;  ///< QSO lines by their number of fields
    int FieldCount = 0;        ///< the number of fields that the most QSO lines have; 0 for none
    int Fields = 0;            ///< N, the exchange fields of one side; 0 when no layout fits
    bool Transmitter = false;  ///< FieldCount is 7 + 2N: the lines end in a transmitter field
    int LogsCounted = 0;       ///< logs with at least three QSO lines of FieldCount fields
    /// By sent field: the counted logs in which it goes up by one in at least 80% of the steps.
    std::vector<int> LogsCountingUp;
    /// By view (SerialView), by sent field: of the logs of LogsCountingUp, those in which the
    /// field went up by one seen that way (across the whole log first, then within each band,
    /// then within each transmitter).
    std::array<std::vector<int>, kSerialViews> LogsCountingUpByView;
    /// By sent field: the QSO lines of FieldCount fields in which it looks like a report.
    std::vector<int> ReportLines;
    /// The layout the rules give; nothing when the most QSO lines have fewer than 8 fields or
    /// more than an exchange layout can have.
    std::optional<ExchangeLayout> Layout;
};

/// Returns true when a field, normalised as QsoField gives it, looks like a signal report: two
/// or three characters, 1-5, 1-9, and 1-9 or "N" ("59", "599", "57N").
bool LooksLikeReport(std::string_view field);

/// Reads every source log of the selection once, as a run reads them, and returns the layout
/// that their QSO lines show, with its figures. Throws FileError when a log can't be read.
ExchangeDetection DetectExchangeLayout(const SourceSelection& sources);

/// What a sample of a contest's QSO lines says of the layout a run is to use.
struct LayoutFit {
    std::map<int, int> LinesByFieldCount;  ///< the sampled QSO lines by their number of fields
    int LinesSampled = 0;
    int LinesThatFit = 0;  ///< of 6 + 2N fields, or 7 + 2N with a transmitter field
    int FieldCount = 0;    ///< the number of fields that the most sampled lines have; 0 for none
    /// Returns true unless the greater part of the sampled lines has another number of fields
    /// than the layout reads, so that a run would take another field for the received call.
    bool Fits() const { return 2 * LinesThatFit >= LinesSampled; }
};

/// The most logs and the most QSO lines of each that CheckLayoutFit reads.
inline constexpr int kLayoutSampleLogs = 32;
inline constexpr int kLayoutSampleLines = 64;

/// Reads the first QSO lines (up to kLayoutSampleLines) of a few logs of the selection (up to
/// kLayoutSampleLogs, spread evenly over it) and counts how many have the number of fields that
/// layout reads. A log that can't be read is passed by: the run tells of it. Never fails.
LayoutFit CheckLayoutFit(const SourceSelection& sources, const ExchangeLayout& layout);

/// Returns what the logs show when most of their QSO lines have another number of fields than
/// layout reads: CheckLayoutFit's sample first, and only when it says no, the detection over
/// every log, which has the last word. Nothing when the layout fits. Throws FileError when a log
/// can't be read for the detection.
std::optional<ExchangeDetection> DetectMisreadLayout(const SourceSelection& sources,
                                                     const ExchangeLayout& layout);

/// Returns the sentence that says how layout misreads the logs of detection: "Most QSO lines of
/// these logs have 8 fields after "QSO:", but the exchange layout "rst serial" reads lines of
/// 10 (11 with a transmitter field)", without a full stop.
std::string MisreadLayoutSentence(const ExchangeLayout& layout, const ExchangeDetection& detection);

/// Returns a few lines of text for people that say how the layout came about: how many QSO
/// lines have how many fields, and for each sent field in how many logs it counts up and in
/// how many lines it looks like a report.
std::string DescribeDetection(const ExchangeDetection& detection);

}  // namespace talmiro
