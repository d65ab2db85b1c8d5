#include "engine/record_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/check_log_record.h"
#include "engine/tests/reading_model.h"

namespace talmiro {
namespace {

// A record as the scan builds it, from the fields of a source line.
std::string MakeRecord(const std::string& date, const std::string& time, const std::string& sent,
                       const std::string& other = "QX2CD", const std::string& mode = "CW") {
    const std::string line =
        "QSO: 14000 " + mode + " " + date + " " + time + " " + other + " 599 001 QX1AB 599 " + sent;
    return FormatRecord(line, "QX1AB", false);
}

std::vector<std::string> Sorted(std::vector<std::string> records, RecordOrder order) {
    SortRecords(records, order);
    return records;
}

TEST(SortRecords, ByDateAndTimeUsesMonthDayAndTimeOnly) {
    const std::string march12 = MakeRecord("2006-03-12", "0815", "1", "QX2AA");
    const std::string march11 = MakeRecord("2006-03-11", "2359", "2", "QX2BB");
    EXPECT_EQ(Sorted({march12, march11}, RecordOrder::ByDateTime),
              (std::vector<std::string>{march11, march12}));

    // The year takes no part: equal keys keep their scan order.
    const std::string y2005 = MakeRecord("2005-03-12", "0815", "1", "QX2AA");
    const std::string y2006 = MakeRecord("2006-03-12", "0815", "2", "QX2BB");
    EXPECT_EQ(Sorted({y2006, y2005}, RecordOrder::ByDateTime),
              (std::vector<std::string>{y2006, y2005}));
}

TEST(SortRecords, BySerialSentPadsKeysPairByPair) {
    const std::string s7 = MakeRecord("2006-03-12", "0900", "007");
    const std::string s12 = MakeRecord("2006-03-12", "0800", "12");
    const std::string s100 = MakeRecord("2006-03-12", "0700", "100");
    EXPECT_EQ(Sorted({s100, s12, s7}, RecordOrder::BySerialSent),
              (std::vector<std::string>{s7, s12, s100}));
    EXPECT_TRUE(SerialKeyLess("7", "12"));
    EXPECT_TRUE(SerialKeyLess("12", "100"));
    EXPECT_FALSE(SerialKeyLess("100", "12"));
    EXPECT_FALSE(SerialKeyLess("012", "12"));  // equal once padded
    // At most ten zeros: a key eleven shorter stays shorter and sorts by its digits.
    EXPECT_TRUE(SerialKeyLess("9", "100000000000"));  // "00000000009" < "100000000000"
    EXPECT_FALSE(SerialKeyLess("100000000000", "9"));
}

TEST(SortRecords, BySerialSentAnEmptySerialColumnMakesTheOtherCallTheKey) {
    const std::string zeros = MakeRecord("2006-03-12", "0800", "000", "QX2ZZ");
    EXPECT_EQ(SerialKey(zeros), "QX2ZZ");
    const std::string s5 = MakeRecord("2006-03-12", "0900", "5");
    EXPECT_EQ(Sorted({zeros, s5}, RecordOrder::BySerialSent),
              (std::vector<std::string>{s5, zeros}));
}

TEST(SortRecords, ASingleRecordAndNoRecordsAreLeftAlone) {
    std::vector<std::string> one{"X"};
    SortRecords(one, RecordOrder::BySerialSent);
    EXPECT_EQ(one, std::vector<std::string>{"X"});
    std::vector<std::string> none;
    SortRecords(none, RecordOrder::ByDateTime);
    EXPECT_TRUE(none.empty());
    // Records past the span are not touched.
    std::vector<std::string> tail{MakeRecord("2006-03-12", "0900", "2"),
                                  MakeRecord("2006-03-12", "0800", "1"), "ZZZ", "AAA"};
    const auto expected = std::vector<std::string>{tail[1], tail[0], "ZZZ", "AAA"};
    SortRecords(std::span(tail).first(2), RecordOrder::ByDateTime);
    EXPECT_EQ(tail, expected);
}

// Random record sets with few distinct values, so keys tie often, and with letters, blanks
// and unusual widths in the keyed columns, so that the fast order must fall back.
std::vector<std::string> RandomRecords(std::mt19937& random, int count, bool wideKeys) {
    const std::vector<std::string> dates = {"2006-03-12", "2006-03-11", "2005-03-12", "06-3-1",
                                            "2006/03/12"};
    const std::vector<std::string> times = {"0815", "2359", "0000", "815", "12345"};
    std::vector<std::string> serials = {"1", "07", "12", "100",  "000",
                                        "0", "A1", "9Z", "/QRP", "010"};
    if (wideKeys)
        serials.insert(serials.end(), {"123456789012345", "99999999999999", "QX9ABCDEFGHIJKLMNO"});
    const std::vector<std::string> modes = {"CW", "SSB", "C"};
    const std::vector<std::string> calls = {"QX2CD", "0QX", "QX2CD/P", "A"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i)
        records.push_back(
            MakeRecord(pick(dates), pick(times), pick(serials), pick(calls), pick(modes)) + "#" +
            std::to_string(i));  // tells tied records apart
    return records;
}

// Sorts records both ways and expects the same order.
void ExpectTheOrderOfThePasses(const std::vector<std::string>& records, RecordOrder order) {
    auto fast = records;
    auto reference = records;
    bool swapped = true;
    SortRecords(fast, order);
    test::SortRecordsByPasses(reference, order, swapped);
    EXPECT_FALSE(swapped);
    ASSERT_EQ(fast, reference);
}

TEST(SortRecords, GivesExactlyTheOrderOfThePassByPassProcedure) {
    std::mt19937 random(20061203);
    // Many small sets, and two of a big station's size, where the sort by numbers takes over.
    for (int round = 0; round < 402; ++round) {
        const bool wideKeys = round < 400 ? round % 3 == 0 : round == 401;
        const int count = round < 400 ? 1 + round % 60 : 1200;
        const auto records = RandomRecords(random, count, wideKeys);
        for (const auto order : {RecordOrder::ByDateTime, RecordOrder::BySerialSent}) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " order " << static_cast<int>(order));
            ExpectTheOrderOfThePasses(records, order);
            if (HasFatalFailure()) return;
        }
    }
}

// The records of a big station: count QSOs at random minutes of the days given, with serials
// sent between 1 and most; the keys of such a set differ in few of their bits.
std::vector<std::string> BigStationRecords(std::mt19937& random, int count,
                                           const std::vector<std::string>& days, int minutes,
                                           int most) {
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) {
        const auto day = std::uniform_int_distribution<std::size_t>(0, days.size() - 1)(random);
        const int minute = std::uniform_int_distribution<int>(0, minutes - 1)(random);
        const int serial = std::uniform_int_distribution<int>(1, most)(random);
        const auto twoDigits = [](int n) {
            return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        };
        const std::string time = twoDigits(minute / 60 % 24) + twoDigits(minute % 60);
        records.push_back(MakeRecord(days[day], time, std::to_string(serial)) + "#" +
                          std::to_string(i));
    }
    return records;
}

TEST(SortRecords, BigStationsGetTheOrderOfThePassByPassProcedure) {
    struct Case {
        const char* what;
        std::vector<std::string> days;
        int minutes;
        int most;
    };
    const Case cases[] = {
        // Two days of a contest: keys that differ in about twenty bits.
        {"two days", {"2026-08-19", "2026-08-20"}, 1440, 1500},
        // Every key alike: no bit tells the records apart, so scan order stays.
        {"one minute", {"2026-08-19"}, 1, 1},
        // Only the last digit of the minute differs: a single narrow run of bits.
        {"ten minutes", {"2026-08-19"}, 10, 9},
        // Days of months apart and serials of one to five digits: runs in many bytes.
        {"a season", {"2026-01-09", "2026-12-31", "2026-06-15"}, 1440, 99999},
    };
    std::mt19937 random(20261221);
    for (const Case& c : cases) {
        const auto records = BigStationRecords(random, 1100, c.days, c.minutes, c.most);
        for (const auto order : {RecordOrder::ByDateTime, RecordOrder::BySerialSent}) {
            SCOPED_TRACE(testing::Message() << c.what << " order " << static_cast<int>(order));
            ExpectTheOrderOfThePasses(records, order);
        }
    }
}

TEST(SortRecords, SerialsTooLongToPackGiveTheOrderOfThePassByPassProcedure) {
    // Serials of 12 to 15 digits: padded to one length they compare as a total order, but are
    // too long to be packed into numbers, so the padded keys themselves are sorted.
    const std::vector<std::string> serials = {"100000000000",   "999999999999", "123456789012345",
                                              "12345678901234", "500000000000", "1234567890123"};
    std::mt19937 random(20061204);
    std::vector<std::string> records;
    for (int i = 0; i < 200; ++i) {
        const auto k = std::uniform_int_distribution<std::size_t>(0, serials.size() - 1)(random);
        records.push_back(MakeRecord("2006-03-12", "0800", serials[k]) + "#" + std::to_string(i));
    }
    ExpectTheOrderOfThePasses(records, RecordOrder::BySerialSent);
}

}  // namespace
}  // namespace talmiro
