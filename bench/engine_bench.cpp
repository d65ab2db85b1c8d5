// Timings of the engine's hot pieces: reading lines, cutting fields, building records and
// ordering them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/call_search.h"
#include "engine/check_log_record.h"
#include "engine/exchange_layout.h"
#include "engine/qso_field.h"
#include "engine/qso_line_cut.h"
#include "engine/record_order.h"
#include "engine/tests/reading_model.h"
#include "engine/text_file.h"

namespace {

using namespace talmiro;

// The plain line that fills the log files and feeds the cutting benchmarks; its received call is
// LZ0DY, which the record benchmarks pass as the call.
const std::string kLine =
    "QSO:  3532 CW 2017-08-19 0702 LZ0AA         002 005       LZ0DY         006 004      ";
// The same line with a cross-check annotation behind it, so the cutting and record benchmarks also
// meet text after the last field.
const std::string kAnnotated = kLine + " ### NIL";

// A log file of the given number of QSO lines, written once into the temporary directory.
std::string LogFile(int lines, bool crlf) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("talmiro-bench-" + std::to_string(lines) + (crlf ? "-crlf.log" : "-lf.log"));
    // A file left by an earlier run is taken as it is, so a change to kLine takes effect only once
    // that file is deleted.
    if (!std::filesystem::exists(path)) {
        // Binary mode keeps Windows from writing "\n" as CR LF, which would make the two kinds of
        // file alike.
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < lines; ++i) out << kLine << (crlf ? "\r\n" : "\n");
    }
    return path.string();
}

void ReadLines(benchmark::State& state) {
    const std::string path = LogFile(100000, state.range(0) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        TextReader reader(path);
        // The end is asked for after a read, which suits a file known to hold lines.
        do {
            const auto line = reader.ReadLine();
            bytes += line.size() + 2;
            benchmark::DoNotOptimize(line.data());
        } while (!reader.AtEnd());
    }
    // The library wants the total of all iterations here, so bytes is set up outside the loop and
    // not reset.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(ReadLines)->Arg(1)->Arg(0)->ArgName("crlf");

void SearchBlocks(benchmark::State& state) {
    const std::string path = LogFile(100000, true);
    // The file's lines name LZ0AA and LZ0DY, so this times the search of a log that lacks the
    // wanted call.
    const CallSearch search("QX1AB");
    std::size_t bytes = 0;
    for (auto _ : state) {
        TextReader reader(path);
        // An empty block marks the end of the file.
        for (auto block = reader.ReadBlock(); !block.empty(); block = reader.ReadBlock()) {
            bytes += block.size();
            search.ForEachCandidateLine(
                block, [](std::string_view line) { benchmark::DoNotOptimize(line.data()); });
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(SearchBlocks);

void CutReceivedCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReceivedCall(kLine));
}
BENCHMARK(CutReceivedCall);

// The line cut in 16-byte steps (wide:0) or in 32-byte ones (wide:1, where the processor has
// them; 16-byte ones elsewhere).
QsoLineCut MakeCut(const benchmark::State& state) {
    return QsoLineCut(MissingField::RepeatLast,
                      state.range(0) ? StepWidth::k32Bytes : StepWidth::k16Bytes);
}

void CutLineAtOnce(benchmark::State& state) {
    // Built once outside the timing, so the loop measures cutting and not the setup of the cut.
    QsoLineCut cut = MakeCut(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cut.Cut(kAnnotated));
        // Field reads from the line cut just before, so it has to follow Cut.
        benchmark::DoNotOptimize(cut.Field(kCallReceived).data());
    }
}
BENCHMARK(CutLineAtOnce)->Arg(0)->Arg(1)->ArgName("wide");

void FindReceivedCallAtOnce(benchmark::State& state) {
    QsoLineCut cut = MakeCut(state);
    for (auto _ : state) benchmark::DoNotOptimize(cut.FindReceivedCall(kLine));
}
BENCHMARK(FindReceivedCallAtOnce)->Arg(0)->Arg(1)->ArgName("wide");

void BuildRecordFromLog(benchmark::State& state) {
    RecordBuilder builder;
    // Write gets a bare pointer and no length, so the buffer must be large enough for the whole
    // record beforehand.
    std::string out(1024, ' ');
    for (auto _ : state) {
        // Loaded anew in every iteration, so the figure covers taking the line apart as well as
        // writing the record.
        builder.Load(kAnnotated);
        benchmark::DoNotOptimize(builder.Write(out.data(), "LZ0DY", true));
    }
}
BENCHMARK(BuildRecordFromLog);

// The same for a contest of three exchange fields a side and a transmitter field (CQ-WW-RTTY).
void BuildRecordOfLayout(benchmark::State& state) {
    const std::string line =
        "QSO: 14080 RY 2024-09-28 1212 QX2CD         599 05 MA  QX1AB         599 14 DX  0 ### NIL";
    // Three words for the three exchange fields of a side: "599 05 MA" is a report and two other
    // fields, and so is "599 14 DX". The 0 behind them is the transmitter field.
    RecordBuilder builder(ExchangeLayout::Parse("rst - -"));
    std::string out(1024, ' ');
    for (auto _ : state) {
        builder.Load(line);
        benchmark::DoNotOptimize(builder.Write(out.data(), "QX1AB", true));
    }
}
BENCHMARK(BuildRecordOfLayout);

void CutField(benchmark::State& state) {
    // Fields 0, 7 and 9 lie at different places in the line, so a cost that grows with the
    // position shows between the three figures.
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(QsoField(kLine, n));
}
BENCHMARK(CutField)->Arg(0)->Arg(7)->Arg(9);

void BuildRecord(benchmark::State& state) {
    // The argument changes two things at once: whole:0 takes the plain line and passes false,
    // whole:1 takes the annotated line and passes true.
    const std::string& line = state.range(0) ? kAnnotated : kLine;
    std::string scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FormatRecord(line, "LZ0DY", state.range(0) != 0, ExchangeLayout(), scratch));
}
BENCHMARK(BuildRecord)->Arg(0)->Arg(1)->ArgName("whole");

void AppendRecords(benchmark::State& state) {
    RecordBuilder builder;
    std::string out;
    for (auto _ : state) {
        // Emptied once it passes 1 MiB (1 << 20 bytes), so memory stays bounded however many
        // iterations run, while the string keeps its capacity and later appends seldom allocate.
        if (out.size() > (1 << 20)) out.clear();
        test::AppendRecordFromLog(builder, out, kAnnotated, "LZ0DY", true);
    }
    benchmark::DoNotOptimize(out.data());
}
BENCHMARK(AppendRecords);

// Records as a big station's check log has them: times over two days, serials up to the count,
// a few serials of zeros.
std::vector<std::string> MakeRecords(int count) {
    // Seeded with the count, so equal counts give equal records and the different ways of ordering
    // are timed on the same input.
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    char line[160];
    for (int i = 0; i < count; ++i) {
        const int minute = static_cast<int>(random() % 2880);
        // About one serial in fifty is 0; the others run from 1 to count and may repeat, which
        // gives the ordering equal keys to deal with.
        const int serial = random() % 50 == 0 ? 0 : static_cast<int>(random() % count) + 1;
        // Minute 1505, for example, gives day 19 + 1 = 20 and, from the remaining 65 minutes, the
        // time 0105. The first serial, i + 1, is unique and rises with the scan order.
        std::snprintf(line, sizeof line,
                      "QSO: 14000 CW 2026-08-%02d %02d%02d QX2CD 599 %03d QX1AB 599 %03d",
                      19 + minute / 1440, minute % 1440 / 60, minute % 60, i + 1, serial);
        records.push_back(FormatRecord(line, "QX1AB", false));
    }
    return records;
}

void Sort(benchmark::State& state, RecordOrder order) {
    const auto records = MakeRecords(static_cast<int>(state.range(0)));
    std::vector<std::string> copy;
    OrderScratch scratch;  // kept from one ordering to the next, as the generator keeps it
    for (auto _ : state) {
        // Ordering changes copy in place, so every iteration needs the unordered records back;
        // otherwise all but the first would time records already in order.
        state.PauseTiming();
        // The records in scan order again, outside the timing, and freshly allocated one after
        // the other as the scan allocates them.
        std::vector<std::string>().swap(copy);
        copy = records;
        state.ResumeTiming();
        SortRecords(copy, order, ExchangeLayout(), scratch);
        benchmark::DoNotOptimize(copy.data());
    }
    // Gives the library the n for the N log N curve that Complexity fits at the registration
    // below.
    state.SetComplexityN(state.range(0));
}

// The order alone, of records given as views, as the batch takes it before writing them.
void Order(benchmark::State& state, RecordOrder order) {
    const auto records = MakeRecords(static_cast<int>(state.range(0)));
    // The views point into the strings of records, which must therefore stay unchanged while the
    // views are in use. The order is returned apart from them, so no fresh copy and no pause is
    // needed between iterations.
    const std::vector<std::string_view> views(records.begin(), records.end());
    OrderScratch scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(SortedOrder(views, order, ExchangeLayout(), scratch).data());
}

void SortByPasses(benchmark::State& state, RecordOrder order) {
    const auto records = MakeRecords(static_cast<int>(state.range(0)));
    std::vector<std::string> copy;
    for (auto _ : state) {
        state.PauseTiming();
        // Assigned over the old strings, whose memory may be reused, unlike in Sort, where copy is
        // released first.
        copy = records;
        state.ResumeTiming();
        bool swapped = false;
        test::SortRecordsByPasses(copy, order, swapped);
        benchmark::DoNotOptimize(copy.data());
    }
}

// The captured order is passed as the second argument of Sort, and ByDateTime becomes part of the
// benchmark's name.
BENCHMARK_CAPTURE(Sort, ByDateTime, RecordOrder::ByDateTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(Sort, BySerialSent, RecordOrder::BySerialSent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
// No Complexity here, since Order doesn't report its n with SetComplexityN.
BENCHMARK_CAPTURE(Order, ByDateTime, RecordOrder::ByDateTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Order, BySerialSent, RecordOrder::BySerialSent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
// Of the two sizes, 1000 is the one that Sort and Order are timed with too, so the figures can be
// compared directly there.
BENCHMARK_CAPTURE(SortByPasses, ByDateTime, RecordOrder::ByDateTime)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortByPasses, BySerialSent, RecordOrder::BySerialSent)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the namespace.
BENCHMARK_MAIN();
