// The viewer's behaviour through a fake view: every line end, the caption, a failed loading
// and Esc on its release.

#include <gtest/gtest.h>

#include "engine/file_error.h"
#include "engine/text.h"
#include "fake_views.h"

namespace talmiro::test {
namespace {

TEST(ViewerTest, LoadsEveryLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n"},
        {"LF", "a\nb", "a\nb"},
        {"lone CR", "a\rb\r", "a\nb\n"},
        // a LF after a CR is part of the same line end, a CR after a LF is not
        {"LF CR", "a\n\rb", "a\n\nb"},
        {"empty file", "", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that the caption and visibility checked below come from
        // this load and not the one before.
        FakeViewerView view;
        ViewerWindow viewer(view);
        WriteBytes(dir / "log.cbr", c.bytes);
        viewer.ShowLog(dir / "log.cbr");
        EXPECT_EQ(view.Text, c.shown);
        EXPECT_EQ(view.Caption, UpperCase(dir / "log.cbr"));
        EXPECT_TRUE(view.Visible);
    }
}

TEST(ViewerTest, FailedLoadLeavesAnEmptyTextAndTheEarlierCaption) {
    TempDir dir;
    WriteBytes(dir / "old.cbr", "earlier\r\n");
    // ShowLog empties the text before it reads the file, and sets the caption and shows the window
    // only afterwards, so a failed read loses the old text but leaves the other two as they were,
    // open or hidden.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "viewer open" : "viewer hidden");
        FakeViewerView view;
        ViewerWindow viewer(view);
        viewer.ShowLog(dir / "old.cbr");
        if (!open) view.CloseWindow();
        const std::string missing = dir / "missing.cbr";
        try {
            viewer.ShowLog(missing);
            // Reached only if nothing was thrown; it records a failure without ending the test, so
            // the state checks below still run.
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
        }
        EXPECT_EQ(view.Text, "");
        EXPECT_EQ(view.Caption, UpperCase(dir / "old.cbr"));
        EXPECT_EQ(view.Visible, open);
    }
}

TEST(ViewerTest, TextBeyondTheCapacityIsRefused) {
    TempDir dir;
    // One byte over the limit of 67108864: the total is checked before each block is appended, and
    // only a total above the limit is refused.
    WriteBytes(dir / "huge.cbr", std::string(ViewerWindow::kTextCapacity + 1, 'x'));
    FakeViewerView view;
    ViewerWindow viewer(view);
    try {
        viewer.ShowLog(dir / "huge.cbr");
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Text exceeds memo capacity");
    }
    EXPECT_EQ(view.Text, "");
    // The throw comes before ShowInFront, so a viewer not yet shown stays hidden.
    EXPECT_FALSE(view.Visible);
}

TEST(ViewerTest, EscClosesOnItsReleaseButNotOnARepeat) {
    TempDir dir;
    WriteBytes(dir / "log.cbr", "x\r\n");
    FakeViewerView view;
    ViewerWindow viewer(view);
    viewer.ShowLog(dir / "log.cbr");
    viewer.OnViewerKeyUp(27, true);  // a held Esc repeating
    EXPECT_TRUE(view.Visible);
    viewer.OnViewerKeyUp(13, false);
    EXPECT_TRUE(view.Visible);
    // The ignored repeat leaves no state behind: the key and repeat flag of this one call decide.
    viewer.OnViewerKeyUp(27, false);
    EXPECT_FALSE(view.Visible);
}

}  // namespace
}  // namespace talmiro::test
