// Telling a contest's exchange layout from its logs: the rules on contests of every shape,
// on their edges, and on the real example contests.

#include "engine/exchange_detection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/tests/test_support.h"

namespace talmiro {
namespace {

TEST(ExchangeDetection, WhatLooksLikeAReport) {
    struct Case {
        const char* field;
        bool report;
    } const cases[] = {
        {"59", true},   {"599", true},  {"11", true},    {"579", true},
        {"55N", true},  {"519", true},  {"60", false},  // readability goes to 5
        {"50", false},                                  // strength from 1
        {"5N", false},  {"5NN", false},                 // only the tone may be "N"
        {"590", false}, {"5", false},   {"5999", false}, {"", false},
        {"05", false},  {"014", false}, {"DX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksLikeReport(c.field), c.report) << c.field;
}

// A contest made up: logs of lines, each line's sent exchange given by a function of the log
// and the line; the received exchange has as many fields. Lines may end in a transmitter field.
struct Shape {
    const char* name;
    std::string expected;  // the layout's words; empty when none fits
    int logs;
    int lines;
    std::function<std::string(int log, int line)> sent;
    bool transmitter = false;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::string Number(int n, int width = 3) {
    std::string text = std::to_string(n);
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

// The same number of fields as an exchange, each "5".
std::string LikeIn(const std::string& exchange) {
    std::string fields = "5";
    for (char c : exchange)
        if (c == ' ') fields += " 5";
    return fields;
}

// The serial of log j at line i goes up by one only in the logs below counting; the others
// jump about.
std::string SerialIn(int j, int i, int counting) {
    return j < counting ? Number(i + 1) : Number((i * 7 + 3) % 10);
}

const Shape kShapes[] = {
    {"ReportAndSerial", "rst serial", 5, 6, [](int, int i) { return "599 " + Number(i + 1); }},
    {"ReportAndZone", "rst -", 5, 6, [](int j, int) { return "599 " + Number(j + 3, 2); }},
    {"ReportZoneAndState", "rst - -", 5, 6,
     [](int j, int i) {
         return std::string(i % 2 ? "579" : "599") + " 14 " + (j % 2 ? "DX" : "MA");
     },
     true},
    {"Sweepstakes", "serial - - -", 5, 6,
     [](int j, int i) { return std::to_string(i + 1) + " A " + Number(j + 60, 2) + " CT"; }},
    {"ReportSerialAndLocator", "rst serial -", 5, 6,
     [](int, int i) { return "59 " + Number(i + 1) + " JN58TD"; }},
    {"SerialAndLastReceived", "serial -", 5, 6,
     [](int, int i) { return Number(i + 1) + " " + Number(i * 3); }, true},
    {"SerialAlone", "serial", 5, 6, [](int, int i) { return std::to_string(i + 1); }},
    {"ReportAlone", "rst", 5, 6, [](int, int) { return std::string("599"); }},
    {"ClassAndSection", "- -", 5, 6, [](int j, int) { return std::to_string(j + 1) + "A CT"; }},
    {"SerialWithTransmitter", "rst serial", 5, 6, [](int, int i) { return "599 " + Number(i + 1); },
     true},
    // Both count up; the one that does in more logs is the serial.
    {"TheSerialOfMoreLogs", "- serial", 5, 6,
     [](int j, int i) { return SerialIn(j, i, 3) + " " + Number(i + 1); }},
    // Both count up in every log: the earlier is the serial.
    {"TheEarlierSerial", "serial -", 5, 6,
     [](int, int i) { return Number(i + 1) + " " + Number(i + 1); }},
    // Counting up in half of the logs is not enough, in more than half it is.
    {"SerialInHalfTheLogs", "rst -", 4, 6, [](int j, int i) { return "599 " + SerialIn(j, i, 2); }},
    {"SerialInMoreThanHalf", "rst serial", 5, 6,
     [](int j, int i) { return "599 " + SerialIn(j, i, 3); }},
    // Six lines, five steps: four steps up by one are 80%, three are not.
    {"FourStepsInFive", "serial", 5, 6,
     [](int, int i) { return std::to_string(i == 5 ? 9 : i + 1); }},
    {"ThreeStepsInFive", "-", 5, 6, [](int, int i) { return std::to_string(i >= 4 ? 9 : i + 1); }},
    // Logs of fewer than three lines are not counted: the two logs that count make the serial.
    {"ShortLogsAreNotCounted", "serial", 2, 6, [](int, int i) { return std::to_string(i + 1); }},
    // A report in nine lines of ten is enough, in eight it is not.
    {"ReportInNineOfTen", "rst -", 1, 10,
     [](int, int i) { return std::string(i == 0 ? "5" : "59") + " 05"; }},
    {"ReportInEightOfTen", "- -", 1, 10,
     [](int, int i) { return std::string(i < 2 ? "5" : "59") + " 05"; }},
    // A report that counts up would be the serial: the report is one of the remaining fields.
    {"TheSerialComesFirst", "serial rst", 5, 6,
     [](int, int i) { return std::to_string(51 + i) + " 599"; }},
};

class DetectionTest : public testing::TestWithParam<Shape> {};

TEST_P(DetectionTest, NamesTheLayoutOfTheContest) {
    const Shape& shape = GetParam();
    test::TempDir dir;
    for (int j = 0; j < shape.logs; ++j) {
        std::string log = "START-OF-LOG: 3.0\r\nCALLSIGN: QX" + std::to_string(j) + "AA\r\n";
        for (int i = 0; i < shape.lines; ++i) {
            const std::string sent = shape.sent(j, i);
            log += "QSO: 14000 CW 2024-05-01 " + Number(1000 + i, 4) + " QX" + std::to_string(j) +
                   "AA " + sent + " QX9Z" + std::to_string(i) + " " + LikeIn(sent) +
                   (shape.transmitter ? " 1" : "") + "\r\n";
        }
        test::WriteBytes(dir / ("qx" + std::to_string(j) + "aa.log"), log + "END-OF-LOG:\r\n");
    }
    if (std::string(shape.name) == "ShortLogsAreNotCounted") {
        // Three logs of two lines whose serials jump about.
        for (int j = 5; j < 8; ++j)
            test::WriteBytes(dir / ("qx" + std::to_string(j) + "aa.log"),
                             "QSO: 7000 CW 2024-05-01 1000 QX" + std::to_string(j) +
                                 "AA 9 QX1AB 1\r\n"
                                 "QSO: 7000 CW 2024-05-01 1001 QX" +
                                 std::to_string(j) + "AA 3 QX2AB 1\r\n");
    }
    const ExchangeDetection detection = DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources);
    ASSERT_TRUE(detection.Layout) << DescribeDetection(detection);
    EXPECT_EQ(detection.Layout->Words(), shape.expected) << DescribeDetection(detection);
    EXPECT_EQ(detection.Transmitter, shape.transmitter);
    EXPECT_EQ(detection.Fields, detection.Layout->Count());
}

INSTANTIATE_TEST_SUITE_P(Shapes, DetectionTest, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExchangeDetection, TheSmallerFieldCountWinsATie) {
    test::TempDir dir;
    // Two lines of 8 fields (one field each side) and two of 10, and one of 9: the 8 win.
    test::WriteBytes(dir / "a.log",
                     "QSO: 14000 CW 2024-05-01 1000 QX1AA 001 QX2BB 005\r\n"
                     "QSO: 14000 CW 2024-05-01 1001 QX1AA 002 QX3CC 007\r\n"
                     "QSO: 14000 CW 2024-05-01 1002 QX1AA 599 003 QX4DD 599 001\r\n"
                     "QSO: 14000 CW 2024-05-01 1003 QX1AA 599 004 QX5EE 599 009\r\n"
                     "QSO: 14000 CW 2024-05-01 1004 QX1AA 005 QX6FF 001 0\r\n");
    const ExchangeDetection detection = DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources);
    EXPECT_EQ(detection.FieldCount, 8);
    EXPECT_EQ(detection.Fields, 1);
    EXPECT_EQ(detection.QsoLines, 5);
    EXPECT_EQ(detection.LinesByFieldCount, (std::map<int, int>{{8, 2}, {9, 1}, {10, 2}}));
    ASSERT_TRUE(detection.Layout);
    EXPECT_EQ(detection.Layout->Words(), "-");  // no log has three lines of 8 fields
}

TEST(ExchangeDetection, TabsSeparateFieldsAndOtherLinesDoNotCount) {
    test::TempDir dir;
    std::string log = "START-OF-LOG: 3.0\nCALLSIGN: QX1AA\nSOAPBOX: 1 2 3 4 5 6 7 8 9 10 11 12\n";
    for (int i = 1; i <= 4; ++i)
        log += "qso:\t14000\tcw 2024-05-01 100" + std::to_string(i) + " QX1AA\t" +
               std::to_string(i) + "\tQX2BB  7\n";
    log += " QSO: 14000 CW 2024-05-01 1000 QX1AA 599 001 QX2BB 599 001\n";  // indented: no QSO line
    test::WriteBytes(dir / "qx1aa.log", log);
    test::WriteBytes(dir / "notes.txt",
                     "QSO: 14000 CW 2024-05-01 1000 QX1AA 599 001 QX2BB 599 001\n");
    const ExchangeDetection detection = DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources);
    EXPECT_EQ(detection.Logs, 1);
    EXPECT_EQ(detection.QsoLines, 4);
    ASSERT_TRUE(detection.Layout);
    EXPECT_EQ(detection.Layout->Words(), "serial");
}

TEST(ExchangeDetection, NoLayoutFitsTooFewOrTooManyFieldsOrNoLines) {
    struct Case {
        const char* name;
        std::string line;  // repeated in one log
        int fieldCount;
        const char* said;  // what the description ends with
    } const cases[] = {
        {"calls only", "QSO: 14000 CW 2024-05-01 1000 QX1AA QX2BB", 6, "transmitter field).\n"},
        {"one field on one side", "QSO: 14000 CW 2024-05-01 1000 QX1AA 599 QX2BB", 7,
         "transmitter field).\n"},
        {"nine fields each side",
         "QSO: 14000 CW 2024-05-01 1000 QX1AA 1 2 3 4 5 6 7 8 9 QX2BB 1 2 3 4 5 6 7 8 9", 24,
         "more than an exchange layout of 8 fields has.\n"},
        {"no QSO lines", "START-OF-LOG: 3.0", 0, "no layout to tell.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteBytes(dir / "a.log", c.line + "\r\n" + c.line + "\r\n" + c.line + "\r\n");
        const ExchangeDetection detection =
            DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources);
        EXPECT_FALSE(detection.Layout);
        EXPECT_EQ(detection.FieldCount, c.fieldCount);
        const std::string said = DescribeDetection(detection);
        EXPECT_TRUE(said.ends_with(c.said)) << said;
    }
}

TEST(ExchangeDetection, SaysHowTheLayoutCameAbout) {
    test::TempDir dir;
    std::string log;
    for (int i = 1; i <= 4; ++i)
        log += "QSO: 14000 CW 2024-05-01 100" + std::to_string(i) + " QX1AA 599 00" +
               std::to_string(i) + " QX2BB 599 007\r\n";
    log += "QSO: 14000 CW 2024-05-01 1009 QX1AA 599 005 QX2BB 599 007 1\r\n";
    test::WriteBytes(dir / "qx1aa.log", log);
    EXPECT_EQ(
        DescribeDetection(DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources)),
        "5 QSO lines in 1 log. Fields after \"QSO:\": 10 in 4 lines, 11 in 1 line.\n"
        "The most have 10 fields, 6 + 2 x 2: 2 exchange fields on each side.\n"
        "1 log with 3 or more lines of 10 fields. Field by field of the sent exchange: in how many "
        "of\n"
        "those logs it goes up by one from line to line (in 80% of the steps or more), and in\n"
        "how many of the 4 lines it looks like a report (such as 59 or 599):\n"
        "  sent field 1: up by one in 0 logs (0%), a report in 100% of the lines: rst\n"
        "  sent field 2: up by one in 1 log (100%), a report in 0% of the lines: serial\n"
        "The serial goes up by one in more than half of the logs (the most, then the first);\n"
        "the report is the first other field that looks like one in 90% of the lines.\n");
}

// Logs of QX0AA, QX1AA, ... each of the given number of lines; line(j, i) gives what line i of
// log j holds after the time: the calls and the exchange, and a transmitter field where given.
ExchangeDetection DetectIn(int logs, int lines,
                           const std::function<std::string(int log, int line)>& frequency,
                           const std::function<std::string(int log, int line)>& exchange) {
    test::TempDir dir;
    for (int j = 0; j < logs; ++j) {
        std::string log = "START-OF-LOG: 3.0\r\nCALLSIGN: QX" + std::to_string(j) + "AA\r\n";
        for (int i = 0; i < lines; ++i)
            log += "QSO: " + frequency(j, i) + " CW 2024-05-01 " + Number(1000 + i, 4) + " QX" +
                   std::to_string(j) + "AA " + exchange(j, i) + "\r\n";
        test::WriteBytes(dir / ("qx" + std::to_string(j) + "aa.log"), log + "END-OF-LOG:\r\n");
    }
    return DetectExchangeLayout(test::SettingsFor(dir.Path()).Sources);
}

// Line i of a log that keeps one serial a band: the band of the line, and the line's serial,
// 1 up on each band.
struct BandLines {
    std::vector<int> band;
    std::vector<int> serial;
};

BandLines SerialsPerBand(int lines, int bands) {
    BandLines out;
    std::vector<int> next(static_cast<std::size_t>(bands), 1);
    for (int i = 0; i < lines; ++i) {
        const int b = (i * 7 / 3) % bands;  // the bands change in no fixed order
        out.band.push_back(b);
        out.serial.push_back(next[static_cast<std::size_t>(b)]++);
    }
    return out;
}

// Multi-operator stations keep one serial a transmitter (M/2) or a band (M/M): across the
// whole log it goes up by one in few steps, within each transmitter or band in all of them.
// A single operator's one serial across the bands is found across the whole log, as ever.
TEST(ExchangeDetection, SerialsKeptPerBandOrPerTransmitter) {
    constexpr int kLines = 24;
    const auto view = [](const ExchangeDetection& d, SerialView v) {
        return d.LogsCountingUpByView[static_cast<std::size_t>(v)].at(1);
    };
    const std::vector<std::string> kHz = {"14025", "7012", "21190", "3530", "28400", "1830"};
    const std::vector<std::string> written = {"14", "7", "50", "144", "432", "1.2G"};
    const auto received = [](int i) { return " QX9Z" + std::to_string(i) + " 599 001"; };
    const BandLines mm = SerialsPerBand(kLines, 6);

    // M/2: the transmitters take turns, three lines and two; each numbers its own QSOs.
    const ExchangeDetection m2 = DetectIn(
        3, kLines, [](int, int) { return std::string("14025"); },
        [&](int, int i) {
            const int tx = i % 5 < 3 ? 0 : 1;
            const int serial = tx == 0 ? i / 5 * 3 + i % 5 + 1 : i / 5 * 2 + i % 5 - 2;
            return "599 " + Number(serial) + received(i) + " " + std::to_string(tx);
        });
    // M/M on bands in kHz, the frequency moving within each band.
    const ExchangeDetection mmKhz = DetectIn(
        3, kLines,
        [&](int, int i) {
            const std::string& f =
                kHz[static_cast<std::size_t>(mm.band[static_cast<std::size_t>(i)])];
            return f.substr(0, f.size() - 1) + std::to_string(i % 10);
        },
        [&](int, int i) {
            return "599 " + Number(mm.serial[static_cast<std::size_t>(i)]) + received(i);
        });
    // M/M on bands written as such, 14 MHz once as a frequency in kHz: the same band.
    const ExchangeDetection mmWritten = DetectIn(
        3, kLines,
        [&](int, int i) {
            const int b = mm.band[static_cast<std::size_t>(i)];
            return b == 0 && i % 2 ? std::string("14250") : written[static_cast<std::size_t>(b)];
        },
        [&](int, int i) {
            return "599 " + Number(mm.serial[static_cast<std::size_t>(i)]) + received(i) + " 0";
        });
    // A single operator changes band at almost every QSO, with one serial across the bands.
    const ExchangeDetection single = DetectIn(
        3, kLines, [&](int, int i) { return kHz[static_cast<std::size_t>(i % 4)]; },
        [&](int, int i) { return "599 " + Number(i + 1) + received(i); });

    const struct {
        const char* name;
        const ExchangeDetection& detection;
        SerialView found;
    } cases[] = {
        {"M/2", m2, SerialView::Transmitter},
        {"M/M, kHz", mmKhz, SerialView::Band},
        {"M/M, bands", mmWritten, SerialView::Band},
        {"single operator", single, SerialView::WholeLog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExchangeDetection& d = c.detection;
        ASSERT_TRUE(d.Layout) << DescribeDetection(d);
        EXPECT_EQ(d.Layout->Words(), "rst serial") << DescribeDetection(d);
        EXPECT_EQ(d.LogsCountingUp.at(1), 3);
        EXPECT_EQ(view(d, c.found), 3) << DescribeDetection(d);
        const bool other = c.found != SerialView::WholeLog;
        EXPECT_EQ(DescribeDetection(d).find("    of those, ") != std::string::npos, other);
    }
    EXPECT_NE(DescribeDetection(m2).find("  sent field 2: up by one in 3 logs (100%), a report in "
                                         "0% of the lines: serial\n"
                                         "    of those, across the whole log in 0, within each "
                                         "band in 0, within each transmitter in 3\n"),
              std::string::npos)
        << DescribeDetection(m2);
    EXPECT_NE(DescribeDetection(mmKhz).find("    of those, across the whole log in 0, within each "
                                            "band in 3, within each transmitter in 0\n"),
              std::string::npos)
        << DescribeDetection(mmKhz);
}

// A plain field that goes 1, 2 on each band of a log of a line or two a band does not count
// up: a view that splits a log needs three lines a band on average.
TEST(ExchangeDetection, APlainFieldRepeatedPerBandIsNoSerial) {
    const std::vector<std::string> bands = {"14025", "7012", "21050", "28400"};
    for (const int lines : {8, 11}) {
        SCOPED_TRACE(lines);
        const ExchangeDetection d = DetectIn(
            5, lines, [&](int, int i) { return bands[static_cast<std::size_t>(i / 2 % 4)]; },
            [](int, int i) {
                return "599 " + std::to_string(i % 2 + 1) + " QX9Z" + std::to_string(i) + " 599 1";
            });
        ASSERT_TRUE(d.Layout) << DescribeDetection(d);
        EXPECT_EQ(d.Layout->Words(), "rst -") << DescribeDetection(d);
        EXPECT_EQ(d.LogsCountingUp.at(1), 0) << DescribeDetection(d);
    }
}

// Every sentence of the explanation is true of the logs at hand: where no field counts up it
// says so and why, where no field looks like a report it says so, and lines of fewer fields
// than the most are counted as short lines.
TEST(ExchangeDetection, TheExplanationTellsWhatTheLogsShow) {
    const auto at14 = [](int, int) { return std::string("14025"); };
    const auto received = [](int i) { return " QX9Z" + std::to_string(i) + " 599 001"; };
    const std::string header =
        " fields. Field by field of the sent exchange: in how many of\n"
        "those logs it goes up by one from line to line (in 80% of the steps or more), and in\n"
        "how many of the ";
    const struct {
        const char* name;
        int logs;
        int lines;
        std::function<std::string(int, int)> exchange;
        std::string said;  // from the line after "The most have ..." on
    } cases[] = {
        {"a serial in half of the logs", 4, 6,
         [&](int j, int i) { return "599 " + SerialIn(j, i, 2) + received(i); },
         "4 logs with 3 or more lines of 10" + header +
             "24 lines it looks like a report (such as 59 or 599):\n"
             "  sent field 1: up by one in 0 logs (0%), a report in 100% of the lines: rst\n"
             "  sent field 2: up by one in 2 logs (50%), a report in 0% of the lines: plain\n"
             "No field counts up in more than half of the logs: the most is sent field 2's, in 2 "
             "logs of 4 (50%);\n"
             "the report is the first field that looks like one in 90% of the lines.\n"},
        {"no field goes up", 3, 6,
         [&](int j, int i) { return "599 " + SerialIn(j, i, 0) + received(i); },
         "3 logs with 3 or more lines of 10" + header +
             "18 lines it looks like a report (such as 59 or 599):\n"
             "  sent field 1: up by one in 0 logs (0%), a report in 100% of the lines: rst\n"
             "  sent field 2: up by one in 0 logs (0%), a report in 0% of the lines: plain\n"
             "No field counts up: none goes up by one in any of the 3 logs;\n"
             "the report is the first field that looks like one in 90% of the lines.\n"},
        {"logs too short", 3, 2, [&](int, int i) { return "599 " + Number(i + 1) + received(i); },
         "0 logs with 3 or more lines of 10" + header +
             "6 lines it looks like a report (such as 59 or 599):\n"
             "  sent field 1: up by one in 0 logs (0%), a report in 100% of the lines: rst\n"
             "  sent field 2: up by one in 0 logs (0%), a report in 0% of the lines: plain\n"
             "No field counts up: no log has 3 or more lines of 10 fields;\n"
             "the report is the first field that looks like one in 90% of the lines.\n"},
        {"a serial and no report", 1, 4,
         [&](int, int i) { return Number(i + 1) + " MA" + received(i); },
         "1 log with 3 or more lines of 10" + header +
             "4 lines it looks like a report (such as 59 or 599):\n"
             "  sent field 1: up by one in 1 log (100%), a report in 0% of the lines: serial\n"
             "  sent field 2: up by one in 0 logs (0%), a report in 0% of the lines: plain\n"
             "The serial goes up by one in more than half of the logs (the most, then the first);\n"
             "no other field looks like a report in 90% of the lines.\n"},
        {"neither", 1, 4, [&](int, int i) { return "MA 7" + received(i); },
         "1 log with 3 or more lines of 10" + header +
             "4 lines it looks like a report (such as 59 or 599):\n"
             "  sent field 1: up by one in 0 logs (0%), a report in 0% of the lines: plain\n"
             "  sent field 2: up by one in 0 logs (0%), a report in 0% of the lines: plain\n"
             "No field counts up: none goes up by one in the log;\n"
             "no field looks like a report in 90% of the lines.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = DescribeDetection(DetectIn(c.logs, c.lines, at14, c.exchange));
        const std::string start = "2 exchange fields on each side.\n";
        ASSERT_NE(said.find(start), std::string::npos) << said;
        EXPECT_EQ(said.substr(said.find(start) + start.size()), c.said);
    }

    // Lines of fewer fields than the most are short lines, one or several.
    for (const int shortLines : {1, 3}) {
        SCOPED_TRACE(shortLines);
        const ExchangeDetection d = DetectIn(1, 5 + shortLines, at14, [&](int, int i) {
            return "599 " + Number(i + 1) + (i < shortLines ? " QX9Z 599" : received(i));
        });
        const std::string said = DescribeDetection(d);
        const std::string told =
            shortLines == 1 ? "1 line has fewer than 10 fields: it is read as a short line.\n"
                            : "3 lines have fewer than 10 fields: they are read as short lines.\n";
        EXPECT_NE(said.find("2 exchange fields on each side.\n" + told +
                            "1 log with 3 or more lines of 10"),
                  std::string::npos)
            << said;
    }
    EXPECT_EQ(
        DescribeDetection(
            DetectIn(1, 5, at14, [&](int, int i) { return "599 " + Number(i + 1) + received(i); }))
            .find("short line"),
        std::string::npos);
}

TEST(ExchangeDetection, TheExampleContestsSendTheSerialAndTheLastSerialReceived) {
    const std::string corpus = test::CorpusDir();
    ASSERT_FALSE(corpus.empty()) << "the real contests of testdata/contests are missing";
    for (const char* contest : {"lz-ep-xmas-2016", "lz-fieldday-2017"}) {
        SCOPED_TRACE(contest);
        SourceSelection sources;
        sources.Directory = corpus + kPathSeparator + contest;
        sources.FileNames = ListSourceFiles(sources.Directory);
        const ExchangeDetection detection = DetectExchangeLayout(sources);
        ASSERT_TRUE(detection.Layout) << DescribeDetection(detection);
        EXPECT_EQ(detection.Layout->Words(), "serial -") << DescribeDetection(detection);
        EXPECT_EQ(detection.FieldCount, 10);
        EXPECT_FALSE(detection.Transmitter);
        EXPECT_EQ(detection.Logs, static_cast<int>(sources.FileNames.size()));
    }
}

// Lines of one side's exchange of n fields ("599 001" for 2), with a transmitter field when
// transmitter.
std::string LinesOf(int n, int lines, bool transmitter = false) {
    std::string log;
    for (int i = 1; i <= lines; ++i) {
        std::string exchange;
        for (int k = 0; k < n; ++k) exchange += " " + std::to_string(k == 0 ? 599 : i);
        log += "QSO: 14000 CW 2024-05-01 1000 QX1AA" + exchange + " QX2BB" + exchange +
               (transmitter ? " 1" : "") + "\r\n";
    }
    return log;
}

TEST(LayoutFit, MostLinesOfAnotherFieldCountThanTheLayoutReadsDoNotFit) {
    struct Case {
        const char* name;
        std::vector<std::string> logs;
        const char* layout;
        bool fits;
        int fieldCount;
    };
    const Case cases[] = {
        {"report and serial", {LinesOf(2, 5), LinesOf(2, 3)}, "rst serial", true, 10},
        {"same count, other roles", {LinesOf(2, 5)}, "serial -", true, 10},
        {"with a transmitter field", {LinesOf(2, 5, true)}, "rst serial", true, 11},
        {"one field a side for two", {LinesOf(1, 5)}, "rst serial", false, 8},
        {"two fields a side for one", {LinesOf(2, 5)}, "serial", false, 10},
        {"three with a transmitter, for two", {LinesOf(3, 4, true)}, "rst serial", false, 13},
        // Half the lines fit: the run is not stopped for a contest of mixed logs.
        {"half and half", {LinesOf(2, 4), LinesOf(1, 4)}, "rst serial", true, 8},
        {"a few short lines", {LinesOf(2, 6) + LinesOf(1, 2)}, "rst serial", true, 10},
        {"no QSO lines", {"START-OF-LOG: 3.0\r\n"}, "rst serial", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (std::size_t i = 0; i < c.logs.size(); ++i)
            test::WriteBytes(dir / ("log" + std::to_string(i) + ".log"), c.logs[i]);
        const LayoutFit fit =
            CheckLayoutFit(test::SettingsFor(dir.Path()).Sources, ExchangeLayout::Parse(c.layout));
        EXPECT_EQ(fit.Fits(), c.fits);
        EXPECT_EQ(fit.FieldCount, c.fieldCount);
    }
}

// The sample is spread over the logs and stops early in each: a contest whose first logs
// are of another shape than most, or whose first log is long, is judged by most of its logs.
TEST(LayoutFit, TheSampleIsSpreadOverTheLogsAndBoundedInEach) {
    test::TempDir dir;
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "log%03d.log", i);
        test::WriteBytes(dir / name, i < 40 ? LinesOf(1, 3) : LinesOf(2, 3));
    }
    const LayoutFit spread =
        CheckLayoutFit(test::SettingsFor(dir.Path()).Sources, ExchangeLayout());
    EXPECT_TRUE(spread.Fits());
    EXPECT_EQ(spread.FieldCount, 10);
    EXPECT_GT(spread.LinesByFieldCount.at(8), 0);  // the first logs are in the sample too

    test::WriteBytes(dir / "aaa.log", LinesOf(1, 5000));
    const LayoutFit bounded =
        CheckLayoutFit(test::SettingsFor(dir.Path()).Sources, ExchangeLayout());
    EXPECT_LE(bounded.LinesSampled, kLayoutSampleLogs * kLayoutSampleLines);
    EXPECT_LT(bounded.LinesByFieldCount.at(8), kLayoutSampleLines + 3 * kLayoutSampleLogs);
}

// A log that can't be read is the run's to tell of, with the run's message.
TEST(LayoutFit, ALogThatCannotBeReadIsPassedBy) {
    test::TempDir dir;
    test::WriteBytes(dir / "a.log", LinesOf(1, 5));
    SourceSelection sources = test::SettingsFor(dir.Path()).Sources;
    sources.FileNames.insert(sources.FileNames.begin(), "gone.log");
    const LayoutFit fit = CheckLayoutFit(sources, ExchangeLayout());
    EXPECT_FALSE(fit.Fits());
    EXPECT_EQ(fit.LinesSampled, 5);
}

}  // namespace
}  // namespace talmiro
