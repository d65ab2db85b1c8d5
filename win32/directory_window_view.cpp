/*
 * Shows a choice of directory on the system's controls: a path field, two lists and a drive
 * selector. What the user does arrives in HandleMessage, or for Enter in the directory list's
 * hook, and goes to behaviour_, which is given this object as its view and can fill the controls
 * through the overrides. The directory list is drawn by the program, so lines_ and currentRow_
 * mirror its content and have to change together with it. The constructor makes the window and the
 * controls before it calls behaviour_.OnCreate, because the overrides send to handles that
 * CreateLayout sets.
 */
#include "win32/directory_window_view.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/wide_text.h"
#include "win32/message_loop.h"

namespace talmiro {
namespace {

// The style has no WS_VISIBLE, so the window is made hidden and appears only through ShowWindow.
const FormLook kLook{"TalmiroDirectoryWindow", DirectoryWindow::kCaption.data(),
                     WS_CAPTION | WS_SYSMENU, 0, COLOR_BTNFACE};

// The controls' identifiers count up from here, the directory list's, first in the tab order;
// none is IDOK or IDCANCEL, which the dialog keys send for Enter and Esc.
constexpr int kFirstId = 100;

// A directory line is as high as the folder picture, 16 pixels; a smaller value would let the
// pictures of neighbouring lines overlap.
constexpr int kDirectoryLineHeight = 16;
constexpr int kFileLineHeight = 13;

// A directory line: its indent per level, the folder drawn before its name, the gap between.
constexpr int kIndentPerLevel = 8;
constexpr int kFolderWidth = 16;
constexpr int kFolderGap = 4;

// The first call returns the size with the NUL, the second the length without it: for C:\Logs 8,
// then 7. A second result that isn't smaller means failure, or a directory that became longer in
// between, and gives an empty path.
std::string WorkingDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    path.resize(length < size ? length : 0);
    return Utf8Text(path);
}

// Draws a folder into the 16 by 16 pixels at left, top: open for the directories of the
// chain down to the current one, closed for the sub-directories below it.
void DrawFolder(HDC dc, int left, int top, bool open) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 96, 0));
    HBRUSH back = CreateSolidBrush(RGB(224, 176, 64));
    HBRUSH front = CreateSolidBrush(RGB(255, 224, 128));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, open ? back : front);
    auto polygon = [&](std::initializer_list<POINT> corners) {
        // Room for eight corners, with no check; the shapes below have four or six. Polygon joins
        // the last corner to the first.
        POINT points[8];
        int n = 0;
        for (const POINT& corner : corners) points[n++] = {left + corner.x, top + corner.y};
        Polygon(dc, points, n);
    };
    if (open) {
        // The darker back comes first, so that the lighter front flap covers its lower part.
        polygon({{1, 3}, {6, 3}, {7, 4}, {13, 4}, {13, 13}, {1, 13}});
        SelectObject(dc, front);
        polygon({{1, 13}, {4, 7}, {15, 7}, {12, 13}});
    } else {
        polygon({{1, 3}, {6, 3}, {7, 4}, {14, 4}, {14, 13}, {1, 13}});
    }
    // The old brush and pen go back into the device context first, since a GDI object must not be
    // deleted while it is selected there.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(front);
    DeleteObject(back);
    DeleteObject(pen);
}

// Fills a list box with texts, drawing only once at the end.
template <typename Items, typename TextOf>
void FillListBox(HWND list, const Items& items, TextOf textOf) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The texts are converted before the first is added, so that their total size is known. Each
    // counts its NUL: "abc" takes (3 + 1) * 2 = 8 bytes.
    std::vector<std::wstring> texts;
    texts.reserve(items.size());
    std::size_t bytes = 0;
    for (const auto& item : items) {
        texts.push_back(WideText(textOf(item)));
        bytes += (texts.back().size() + 1) * sizeof(wchar_t);
    }
    // Reserves the memory for all lines at once, so that a long list doesn't grow its storage line
    // by line.
    SendMessageW(list, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(bytes));
    for (const std::wstring& text : texts)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Nothing was painted while redrawing was off, so the whole box is invalidated to show the new
    // lines.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

// behaviour_ receives *this while there is no window yet, and before lines_ is constructed, so its
// constructor may keep the view but must not call it.
Win32DirectoryWindow::Win32DirectoryWindow(Dialogs& dialogs, const std::string& directoryField,
                                           HWND owner, DriveSystem drives)
    : behaviour_(*this, dialogs, WorkingDirectory(), std::move(drives)) {
    CreateForm(
        kLook,
        OuterBounds(kLook, 0, 0, DirectoryWindow::kClientWidth, DirectoryWindow::kClientHeight),
        owner);
    CreateLayout();
    UseDialogKeys(Handle());
    // The window is still hidden, so this only notes the list in focus_; Form gives it the focus
    // when the window is activated.
    FocusControl(directoryList);
    behaviour_.OnCreate(directoryField);
}

void Win32DirectoryWindow::CreateLayout() {
    const std::vector<LayoutControl> controls = CreateControls<DirectoryControl>(
        DirectoryWindow::kLayout, kFirstId, [](DirectoryControl) { return DWORD(0); });
    // The enumerator's value is the index, so the controls have to come in the order of
    // DirectoryControl.
    const auto control = [&](DirectoryControl id) {
        return controls[static_cast<std::size_t>(id)].Handle;
    };
    pathFieldLabel = control(DirectoryControl::PathFieldLabel);
    pathField = control(DirectoryControl::PathField);
    directoryListLabel = control(DirectoryControl::DirectoryListLabel);
    directoryList = control(DirectoryControl::DirectoryList);
    fileListLabel = control(DirectoryControl::FileListLabel);
    fileList = control(DirectoryControl::FileList);
    driveSelectorLabel = control(DirectoryControl::DriveSelectorLabel);
    driveSelector = control(DirectoryControl::DriveSelector);
    select = control(DirectoryControl::Select);
    cancel = control(DirectoryControl::Cancel);
    // The Form owns this font and deletes it; lineFont_ only borrows the handle.
    lineFont_ = FontOf(kWindowFont);
    SendMessageW(fileList, LB_SETITEMHEIGHT, 0, kFileLineHeight);

    // Enter on a line enters its directory.
    HookControl(directoryList,
                [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                    // Returning a value ends the message here; leaving the switch with break
                    // returns nothing, and the list box handles the key as usual.
                    switch (message) {
                        // Without this claim the dialog keys would turn Enter into IDOK, which
                        // Form ignores while a list has the focus.
                        case WM_GETDLGCODE:
                            return ClaimEnter(directoryList, wParam, lParam);
                        case WM_KEYDOWN:
                            if (wParam != VK_RETURN) break;
                            // With no line selected LB_GETCURSEL gives LB_ERR, -1, and that is
                            // passed on as the row.
                            behaviour_.OnDirectoryEntered(
                                static_cast<int>(SendMessageW(directoryList, LB_GETCURSEL, 0, 0)));
                            return 0;
                        case WM_CHAR:
                            if (wParam == '\r') return 0;  // no search for a line beginning with it
                            break;
                        default:
                            break;
                    }
                    return std::nullopt;
                });
}

void Win32DirectoryWindow::SetPathField(std::string_view text) {
    SetWindowTextUtf8(pathField, text);
}

void Win32DirectoryWindow::SetDrives(const std::vector<std::string>& texts) {
    // Emptying the selector also clears its selection, so SelectDrive has to come after this.
    SendMessageW(driveSelector, CB_RESETCONTENT, 0, 0);
    for (const std::string& text : texts)
        SendMessageW(driveSelector, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(WideText(text).c_str()));
}

void Win32DirectoryWindow::SelectDrive(int index) {
    // CB_SETCURSEL raises no CBN_SELCHANGE, so a selection made here doesn't come back as
    // OnDriveChosen.
    SendMessageW(driveSelector, CB_SETCURSEL, index, 0);
}

void Win32DirectoryWindow::SetDirectoryLines(const std::vector<DirectoryLine>& lines,
                                             int selected) {
    // Both are set before the list box is filled, because drawing looks up lines_ by row number;
    // this also needs the box to keep the lines in the order they are added.
    lines_ = lines;
    currentRow_ = selected;
    FillListBox(directoryList, lines_,
                [](const DirectoryLine& line) -> const std::string& { return line.Text; });
    SendMessageW(directoryList, LB_SETCURSEL, selected, 0);
}

void Win32DirectoryWindow::SetFileNames(const std::vector<std::string>& names) {
    FillListBox(fileList, names,
                [](const std::string& name) -> const std::string& { return name; });
}

void Win32DirectoryWindow::ShowWindow(bool centred) {
    if (centred) CentreOnOwnersScreen();
    ::ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void Win32DirectoryWindow::HideWindow() { ::ShowWindow(Handle(), SW_HIDE); }

LRESULT Win32DirectoryWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            // Asked while the directory list is being made, before its handle is known.
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The identifier stands in for the handle, which works because the directory list is
            // the first control of the layout.
            if (item->CtlType != ODT_LISTBOX || item->CtlID != kFirstId) break;
            item->itemHeight = kDirectoryLineHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem != directoryList) break;
            DrawDirectoryLine(*item);
            return TRUE;
        }
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            // A command without a control comes from the dialog keys; Form deals with Enter and
            // Esc.
            if (control == nullptr) break;
            if (control == directoryList && code == LBN_DBLCLK) {
                behaviour_.OnDirectoryEntered(
                    static_cast<int>(SendMessageW(directoryList, LB_GETCURSEL, 0, 0)));
            } else if (control == driveSelector && code == CBN_SELCHANGE) {
                behaviour_.OnDriveChosen(
                    static_cast<int>(SendMessageW(driveSelector, CB_GETCURSEL, 0, 0)));
            } else if (control == select && code == BN_CLICKED) {
                behaviour_.OnSelect();
            } else if (control == cancel && code == BN_CLICKED) {
                behaviour_.OnCancel();
            } else {
                break;
            }
            return 0;
        }
        case WM_CLOSE:
            // The message stops here, since the system's default would destroy the window instead
            // of leaving the decision to behaviour_.
            behaviour_.OnClose();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

void Win32DirectoryWindow::DrawDirectoryLine(const DRAWITEMSTRUCT& item) const {
    RECT area = item.rcItem;
    // DrawFocusRect inverts pixels, so drawing it a second time removes it; a mere change of focus
    // needs no more than that. An empty list asks with itemID -1, which as an unsigned number is
    // beyond every row.
    if (item.itemAction == ODA_FOCUS || item.itemID >= lines_.size()) {
        DrawFocusRect(item.hDC, &area);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Covers what the row showed before, including an old focus rectangle. The system owns the
    // brush, so it isn't deleted.
    FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const DirectoryLine& line = lines_[item.itemID];
    // With area.left 0, a line of level 2 has its folder at 0 + 2 + 2 * 8 = 18 and its text at 18
    // + 16 + 4 = 38.
    const int left = area.left + 2 + line.Level * kIndentPerLevel;
    // Rows down to the current directory are its chain: with currentRow_ 2, rows 0 to 2 get an
    // open folder and row 3 a closed one.
    DrawFolder(item.hDC, left, area.top, static_cast<int>(item.itemID) <= currentRow_);

    const HGDIOBJ oldFont = SelectObject(item.hDC, lineFont_);
    // The font's height centres the text in the row: 14 pixels in a row of 16 start (16 - 14) / 2
    // = 1 pixel down.
    TEXTMETRICW metrics;
    GetTextMetricsW(item.hDC, &metrics);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring text = WideText(line.Text);
    TextOutW(item.hDC, left + kFolderWidth + kFolderGap,
             area.top + (area.bottom - area.top - metrics.tmHeight) / 2, text.data(),
             static_cast<int>(text.size()));
    SelectObject(item.hDC, oldFont);
    // Drawn last, since the fill above has wiped any earlier rectangle and the inversion has to
    // act on the finished line.
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &area);
}

}  // namespace talmiro
