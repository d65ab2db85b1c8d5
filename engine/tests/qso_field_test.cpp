#include "engine/qso_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/tests/reading_model.h"

namespace talmiro {
namespace {

constexpr const char* kExample = "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB/QRP 599 007";

struct FieldCase {
    const char* line;
    int n;
    const char* expected;
};

TEST(QsoField, CutsAndNormalisesFields) {
    const FieldCase cases[] = {
        {kExample, 0, "14000"},
        {kExample, 4, "QX2CD"},
        {kExample, 7, "QX1AB"},  // the power suffix goes with its separator
        {kExample, 9, "007"},
        {kExample, 12, "007"},  // past the last field: the last field
        {kExample, 255, "007"},
        // Runs of blanks count as one separator.
        {"QSO:  14000   CW 2006-03-12  0815 QX2CD 599 012   QX1AB 599 007", 7, "QX1AB"},
        {"QSO:  14000   CW 2006-03-12  0815 QX2CD 599 012   QX1AB 599 007", 1, "CW"},
        // The first four characters are dropped whatever they are.
        {"XXXX14000 CW", 0, "14000"},
        {"QSO", 0, ""},
        {"QSO:", 3, ""},
        {"", 7, ""},
        {"QSO:    ", 0, ""},
        // Normalisation: upper case, "/" and "\" to "_", the first "_QRP" removed.
        {"QSO: 1 CW 2006/03/12", 2, "2006_03_12"},
        {"QSO: qx1ab/qrp", 0, "QX1AB"},
        {"QSO: QX1AB/P", 0, "QX1AB_P"},
        {"QSO: QX1AB/QRP/P", 0, "QX1AB_P"},
        {"QSO: QX1AB\\P", 0, "QX1AB_P"},
        {"QSO: A/QRP/QRP", 0, "A_QRP"},
        {"QSO: 1 /QRP 2", 1, ""},  // a bare power suffix is an empty field
        {"QSO: 1 \\qrp 2", 1, ""},
        {"QSO: 1 _Qrp 2", 1, ""},
        // Tabs are no separators, but trimming takes them off the ends of what remains.
        {"QSO: A\tB C", 0, "A\tB"},
        {"QSO: A\t B", 0, "A\t"},  // a control character before a blank stays in the field
        {"QSO: A \tB C", 1, "B"},  // and after a blank it is trimmed away
        {"QSO:\t\tA B\t", 1, "B"},
        // Bytes above 127 are neither trimmed nor case-mapped.
        {"QSO: \xC4\xE4 x", 0, "\xC4\xE4"},
        {"QSO: \xA0"
         "A B",
         0,
         "\xA0"
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << "\" field " << c.n);
        EXPECT_EQ(QsoField(c.line, c.n), c.expected);
    }
}

// The two steps that every reader of calls takes, on their own: a byte at a time, then the
// suffix dropped in place, ending where the returned end says.
TEST(CallRule, MakesCallBytesAndDropsTheFirstPowerSuffix) {
    const struct {
        const char* raw;
        const char* call;
    } cases[] = {
        {"LZ1/QRP", "LZ1"},      // the suffix goes with its separator
        {"lz1\\p", "LZ1_P"},     // a backslash separates as a slash does
        {"A_QRP_QRP", "A_QRP"},  // only the first suffix goes
        {"QRP", "QRP"},          // without its separator it is no suffix
        {"/qrp", ""},            // a suffix alone leaves nothing
        {"", ""},                // nor does nothing
        {"LZ1/QR", "LZ1_QR"},    // a suffix cut short stays
        {"LZ1/QRPP", "LZ1P"},    // the four bytes go wherever they stand
        {"\xE4/a_", "\xE4_A_"},  // bytes above 127 and "_" stay as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.raw << '"');
        std::string bytes = c.raw;
        for (char& ch : bytes) ch = CallChar(ch);
        char* const end = DropPowerSuffix(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(std::string(bytes.data(), end), c.call);
        EXPECT_EQ(NormaliseField(c.raw), c.call);
    }
}

TEST(QsoField, RecognisesQsoLinesOnlyAtTheStart) {
    EXPECT_TRUE(IsQsoLine("QSO: 1"));
    EXPECT_TRUE(IsQsoLine("qso:"));
    EXPECT_TRUE(IsQsoLine("QsO:x"));
    EXPECT_FALSE(IsQsoLine(" QSO: 1"));
    EXPECT_FALSE(IsQsoLine("QSO"));
    EXPECT_FALSE(IsQsoLine("QSO;"));
    EXPECT_FALSE(IsQsoLine("X-QSO: 1"));
}

TEST(QsoField, ScanReadsTabsAsBlanks) {
    const std::string line =
        QsoLineText("qso:\t3500\tCW\t2017-08-19\t0705\tLZ0FD\t007\t002\tlz0aa\t008\t005");
    EXPECT_EQ(line, "QSO: 3500 CW 2017-08-19 0705 LZ0FD 007 002 LZ0AA 008 005");
    EXPECT_EQ(QsoField(line, kCallReceived), "LZ0AA");
}

// Random QSO-like lines of blanks, tabs, control characters, slashes and power suffixes.
std::string RandomLine(std::mt19937& random) {
    static const char* const pieces[] = {" ", "  ",   "\t",  "\x01",  "/",    "\\",
                                         "_", "QRP",  "qrp", "QX1AB", "599",  "007",
                                         "a", "\xE4", "###", " ### ", "QSO:", "qso:"};
    std::string line = random() % 2 ? "QSO:" : "qso:";
    const int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
    return line;
}

TEST(QsoField, FastPathsAgreeWithFieldByField) {
    std::mt19937 random(42);
    for (int round = 0; round < 5000; ++round) {
        const std::string raw = RandomLine(random);
        SCOPED_TRACE(testing::Message() << '"' << raw << '"');
        const std::string line = QsoLineText(raw);
        const auto fields = test::QsoFields(line);
        for (int n = 0; n < static_cast<int>(kFieldCount); ++n)
            ASSERT_EQ(fields[n], QsoField(line, n));
        ASSERT_EQ(ReceivedCall(raw), QsoField(line, kCallReceived));
    }
}

}  // namespace
}  // namespace talmiro
