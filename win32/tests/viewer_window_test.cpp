#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win32/viewer_window_view.h"

namespace talmiro {
namespace {

// A check log of the given number of QSO lines, each well within the viewer's width.
std::string CheckLogOf(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "QSO: 14000 CW 2006-03-12 0815 QX1AB         599      7 QX2CD         599    012\n";
    return text;
}

bool HasVerticalScrollBar(HWND control) {
    return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VSCROLL) != 0;
}

TEST(Win32ViewerTest, ShowsTheCheckLogInAFixedPitchFont) {
    Win32ViewerWindow viewer;
    HDC dc = GetDC(viewer.logText);
    HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(viewer.logText, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    SIZE narrow{}, wide{};
    GetTextExtentPoint32W(dc, L"iiiii", 5, &narrow);
    GetTextExtentPoint32W(dc, L"MMMMM", 5, &wide);
    SelectObject(dc, before);
    ReleaseDC(viewer.logText, dc);
    // The bit set means a variable pitch, whatever its name says.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(narrow.cx, wide.cx);
}

TEST(Win32ViewerTest, HasAVerticalScrollBarOnlyWhileTheTextIsLongerThanTheWindow) {
    Win32ViewerWindow viewer;
    viewer.SetText(CheckLogOf(5));
    EXPECT_FALSE(HasVerticalScrollBar(viewer.logText)) << "a short check log";
    viewer.SetText(CheckLogOf(300));
    EXPECT_TRUE(HasVerticalScrollBar(viewer.logText)) << "a long check log";
    EXPECT_FALSE((GetWindowLongPtrW(viewer.logText, GWL_STYLE) & WS_HSCROLL) != 0);
    viewer.SetText(CheckLogOf(5));
    EXPECT_FALSE(HasVerticalScrollBar(viewer.logText)) << "a short one after a long one";
    // The scroll bar follows the window's size: 20 lines fit the viewer, not a window a
    // hundred pixels high.
    viewer.SetText(CheckLogOf(20));
    EXPECT_FALSE(HasVerticalScrollBar(viewer.logText)) << "20 lines in the full window";
    SetWindowPos(viewer.Handle(), nullptr, 0, 0, 400, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(HasVerticalScrollBar(viewer.logText)) << "20 lines in a low window";
    SetWindowPos(viewer.Handle(), nullptr, 0, 0, 870, 640, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(HasVerticalScrollBar(viewer.logText)) << "20 lines in the window made tall again";
}

}  // namespace
}  // namespace talmiro
