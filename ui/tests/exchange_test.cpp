// The exchange layout in the main window: typed or chosen, detected from the logs, shown in
// the settings line, and the question asked at Start when the logs' lines have another number
// of fields than the layout reads.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/system_files.h"
#include "fake_views.h"

namespace talmiro::test {
namespace {

// A contest of a serial alone on each side: 8 fields after the tag, the received call in
// field 6, where "rst serial" would take the serial received for it.
std::string SerialOnlyLog(const std::string& sender) {
    std::string log;
    for (int i = 1; i <= 3; ++i)
        log += "QSO: 3532 CW 2017-06-03 120" + std::to_string(i) + " " + sender + " 00" +
               std::to_string(i) + " QX" + std::to_string(i) + "AB 00" + std::to_string(i + 3) +
               "\r\n";
    return log;
}

// Lines that no layout reads: the calls and one field between them.
const char kShapeless[] =
    "QSO: 3532 CW 2017-06-03 1201 QX2CD 007 QX1AB\r\n"
    "QSO: 3532 CW 2017-06-03 1202 QX2CD 008 QX1AB\r\n";

std::string SettingsLine(const std::string& words) {
    return "Exchange layout: " + words + "     Check logs: TALMIRO in the source directory";
}

class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() {
        std::filesystem::create_directory(Logs());
        WriteBytes(Join(Logs(), "qx2cd.log"), SerialOnlyLog("QX2CD"));
        WriteBytes(Join(Logs(), "qx3ef.log"), SerialOnlyLog("QX3EF"));
    }

    std::string Logs() const { return dir_ / "logs"; }
    std::string CheckLog(const std::string& name) const {
        return Join(Join(Logs(), "TALMIRO"), name);
    }
    std::string Layout() const { return program_.Main.Exchange().Words(); }
    FakeDialogs& Dialogs() { return program_.Dialogs; }
    void Start(const std::string& callSign) {
        program_.Browse();
        program_.MainView.Type(callSign);
        program_.Main.OnStart();
    }

    TempDir dir_;
    FakeProgram program_{Logs()};
};

TEST_F(ExchangeTest, ALayoutTypedOrChosenIsTheNextRunsAndIsShown) {
    struct Case {
        const char* name;
        std::optional<std::string> accepted;  // what the user leaves in the field; nothing: Cancel
        const char* layout;                   // the layout afterwards, from "rst serial"
        const char* error;                    // the error box, if any
    };
    const Case cases[] = {
        {"typed", "serial -", "serial -", nullptr},
        {"typed in capitals with blanks", "  RST  zone  ", "rst -", nullptr},
        {"chosen", "rst - -  (CQ-WW-RTTY: report, zone, state or DX)", "rst - -", nullptr},
        {"cancelled", std::nullopt, "rst serial", nullptr},
        {"two serials", "serial serial", "rst serial",
         "an exchange layout has one serial field at most; \"serial serial\" has more"},
        {"empty", "", "rst serial",
         "the exchange layout is empty: give the words of its fields, such as \"rst serial\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program_.Main.SetExchangeLayout(ExchangeLayout());
        Dialogs().Messages.clear();
        Dialogs().NextTexts = {c.accepted};
        program_.Main.OnChooseExchange();
        EXPECT_EQ(Dialogs().LastText, "rst serial");  // the box opens on the layout in use
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(program_.MainView.Text(MainControl::SettingsLine), SettingsLine(c.layout));
        if (c.error == nullptr) {
            EXPECT_TRUE(Dialogs().Messages.empty());
        } else {
            ASSERT_EQ(Dialogs().Messages.size(), 1u);
            EXPECT_EQ(Dialogs().Messages[0].Text, c.error);
            EXPECT_EQ(Dialogs().Messages[0].Caption, "Error");
        }
    }
}

// Each common contest's choice gives its layout when chosen as it stands.
TEST_F(ExchangeTest, EveryCommonContestChoiceIsALayout) {
    const std::vector<std::string> choices = MainWindow::CommonLayoutChoices();
    ASSERT_GE(choices.size(), 4u);
    for (const std::string& choice : choices) {
        SCOPED_TRACE(choice);
        program_.Main.SetExchangeLayout(ExchangeLayout::Parse("- - - - - - - -"));
        Dialogs().NextTexts = {choice};
        program_.Main.OnChooseExchange();
        EXPECT_TRUE(Dialogs().Messages.empty());
        EXPECT_EQ(choice.substr(0, Layout().size() + 3), Layout() + "  (");
    }
}

TEST_F(ExchangeTest, DetectionOffersTheLayoutOfTheLogsWithItsAccount) {
    // Without a directory there is nothing to read.
    program_.Main.OnDetectExchange();
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_EQ(Dialogs().Messages[0].Text, "Directory are not set!");
    EXPECT_TRUE(Dialogs().Questions.empty());

    program_.Browse();
    Dialogs().NextAnswers = {Answer::No, Answer::Yes};
    program_.Main.OnDetectExchange();
    ASSERT_EQ(Dialogs().Questions.size(), 1u);
    const std::string& asked = Dialogs().Questions[0].Text;
    EXPECT_EQ(asked.rfind("6 QSO lines in 2 logs. Fields after \"QSO:\": 8 in 6 lines.\n", 0), 0u)
        << asked;
    EXPECT_TRUE(asked.ends_with("\nUse the exchange layout \"serial\" for the next runs?"))
        << asked;
    EXPECT_EQ(Layout(), "rst serial");  // "No" keeps the layout

    program_.Main.OnDetectExchange();
    EXPECT_EQ(Layout(), "serial");
    EXPECT_EQ(program_.MainView.Text(MainControl::SettingsLine), SettingsLine("serial"));

    // Logs that no layout reads are said to be so, and the layout stays.
    WriteBytes(Join(Logs(), "qx2cd.log"), kShapeless);
    WriteBytes(Join(Logs(), "qx3ef.log"), kShapeless);
    program_.Main.OnDetectExchange();
    EXPECT_EQ(Dialogs().Questions.size(), 2u);
    ASSERT_EQ(Dialogs().Messages.size(), 2u);
    EXPECT_TRUE(Dialogs().Messages[1].Text.ends_with("\nNo exchange layout fits these logs."));
    EXPECT_EQ(Layout(), "serial");
}

// The three answers to the question at Start, and the runs they give: QX1AB is the received
// call of the serial-only lines, which "rst serial" reads as the serials 004.
TEST_F(ExchangeTest, StartAsksWhenTheLogsHaveAnotherFieldCountThanTheLayoutReads) {
    struct Case {
        const char* name;
        Answer answer;
        const char* layoutAfter;
        const char* message;  // the closing message; nothing when the user went back
    };
    const Case cases[] = {
        {"run with the layout that fits", Answer::Yes, "serial", "checklog"},
        {"run with the chosen one", Answer::No, "rst serial", "No records for callsign QX1AB."},
        {"go back", Answer::Cancel, "rst serial", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Join(Logs(), "TALMIRO"));
        program_.Main.SetExchangeLayout(ExchangeLayout());
        program_.MainView.Texts[MainControl::CallSign].clear();
        Dialogs().Messages.clear();
        Dialogs().Questions.clear();
        Dialogs().NextAnswers = {c.answer};
        Start("qx1ab");
        ASSERT_EQ(Dialogs().Questions.size(), 1u);
        const std::string& asked = Dialogs().Questions[0].Text;
        EXPECT_EQ(Dialogs().Questions[0].Caption, "Exchange layout");
        EXPECT_EQ(asked.rfind("Most QSO lines of these logs have 8 fields after \"QSO:\", but the "
                              "exchange layout \"rst serial\" reads lines of 10 (11 with a "
                              "transmitter field): it would take another field for the received "
                              "call.\n\n6 QSO lines in 2 logs.",
                              0),
                  0u)
            << asked;
        EXPECT_TRUE(
            asked.ends_with("\nYes: run with the layout \"serial\", which fits these "
                            "logs.\nNo: run with \"rst serial\" all the same.\nCancel: "
                            "go back."))
            << asked;
        EXPECT_EQ(Layout(), c.layoutAfter);
        if (c.message == nullptr) {
            EXPECT_TRUE(Dialogs().Messages.empty());
            EXPECT_FALSE(PathExists(Join(Logs(), "TALMIRO")));
        } else if (std::string(c.message) == "checklog") {
            ASSERT_EQ(Dialogs().Messages.size(), 1u);
            EXPECT_EQ(
                Dialogs().Messages[0].Text,
                "End of log generation!\nData were saved in file:\n\n" + CheckLog("qx1ab.cbr"));
            EXPECT_EQ(program_.MainView.Text(MainControl::FoundCount), "2");
        } else {
            ASSERT_EQ(Dialogs().Messages.size(), 1u);
            EXPECT_EQ(Dialogs().Messages[0].Text, c.message);
        }
    }

    // Once the layout fits, Start asks nothing.
    Dialogs().Questions.clear();
    program_.Main.SetExchangeLayout(ExchangeLayout::Parse("-"));
    program_.Main.OnStart();
    EXPECT_TRUE(Dialogs().Questions.empty());
    EXPECT_EQ(Dialogs().Messages.back().Text,
              "End of log generation!\nData were saved in file:\n\n" + CheckLog("qx1ab.cbr"));
}

TEST_F(ExchangeTest, WhenNoLayoutFitsStartAsksWhetherToRunAllTheSame) {
    WriteBytes(Join(Logs(), "qx2cd.log"), kShapeless);
    WriteBytes(Join(Logs(), "qx3ef.log"), kShapeless);
    Dialogs().NextAnswers = {Answer::No, Answer::Yes};
    Start("qx1ab");
    ASSERT_EQ(Dialogs().Questions.size(), 1u);
    EXPECT_TRUE(Dialogs().Questions[0].Text.ends_with(
        "No exchange layout fits these logs.\n\nYes: run with \"rst serial\" all the same.\nNo: "
        "go back."));
    EXPECT_TRUE(Dialogs().Messages.empty());  // went back

    // Run all the same: "rst serial" reads a short line's last field for what it lacks.
    program_.Main.OnStart();
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_EQ(Dialogs().Messages[0].Text,
              "End of log generation!\nData were saved in file:\n\n" + CheckLog("qx1ab.cbr"));
}

// By serial sent needs a serial in the layout the run takes, the one chosen at the question
// included.
TEST_F(ExchangeTest, ByTheSerialSentIsRefusedForTheLayoutTakenWithoutOne) {
    WriteBytes(Join(Logs(), "qx2cd.log"),
               "QSO: 3532 CW 2017-06-03 1201 QX2CD MA QX1AB NY\r\n"
               "QSO: 3532 CW 2017-06-03 1202 QX2CD MA QX5AB CT\r\n"
               "QSO: 3532 CW 2017-06-03 1203 QX2CD MA QX6AB VT\r\n");
    std::filesystem::remove(Join(Logs(), "qx3ef.log"));
    program_.MainView.OrderItem = 1;
    Dialogs().NextAnswers = {Answer::Yes};
    Start("qx1ab");
    ASSERT_EQ(Dialogs().Questions.size(), 1u);
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_EQ(Dialogs().Messages[0].Text, NoSerialMessage(ExchangeLayout::Parse("-")));
    EXPECT_EQ(Dialogs().Messages[0].Caption, "Error");
    EXPECT_FALSE(PathExists(Join(Logs(), "TALMIRO")));
}

// A log in UTF-32 gives the detection no line; its box names it, before the question or the
// word that no layout fits, whichever it ends with.
TEST_F(ExchangeTest, DetectionNamesALogInUtf32) {
    WriteBytes(Join(Logs(), "qx4gh.log"), Wide(SerialOnlyLog("QX4GH"), 4));
    const std::string named = "No QSO line was taken from " + Join(Logs(), "qx4gh.log") +
                              ": it is in UTF-32, which is not read as text.\n";
    program_.Browse();
    Dialogs().NextAnswers = {Answer::No};
    program_.Main.OnDetectExchange();
    ASSERT_EQ(Dialogs().Questions.size(), 1u);
    const std::string& asked = Dialogs().Questions[0].Text;
    EXPECT_EQ(asked.rfind("6 QSO lines in 3 logs.", 0), 0u) << asked;
    EXPECT_TRUE(asked.ends_with(named + "\nUse the exchange layout \"serial\" for the next runs?"))
        << asked;

    WriteBytes(Join(Logs(), "qx2cd.log"), kShapeless);
    WriteBytes(Join(Logs(), "qx3ef.log"), kShapeless);
    program_.Main.OnDetectExchange();
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_TRUE(
        Dialogs().Messages[0].Text.ends_with(named + "\nNo exchange layout fits these logs."))
        << Dialogs().Messages[0].Text;
}

}  // namespace
}  // namespace talmiro::test
