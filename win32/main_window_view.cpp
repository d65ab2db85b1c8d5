#include "win32/main_window_view.h"

#include <commctrl.h>

#include "engine/version.h"
#include "win32/directory_window_view.h"
#include "win32/message_loop.h"
#include "win32/viewer_window_view.h"

namespace talmiro {
namespace {

const FormLook kLook{"TalmiroMainWindow", "Talmiro",
                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
                     COLOR_ACTIVEBORDER};
constexpr int kLeft = 218;
constexpr int kTop = 180;

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kMaroon = RGB(128, 0, 0);

// Every control begins a group of its own (only the order's two items share one), so that
// the arrow keys move only between those items.
constexpr DWORD kTabStop = WS_TABSTOP | WS_GROUP;

// The controls' identifiers count up from here; none is IDOK or IDCANCEL, which the dialog
// keys send for Enter and Esc.
constexpr int kFirstId = 100;

// The hover hint of a field of window, showing text. Its size is the one that every version
// of the common controls takes.
TTTOOLINFOA HintOf(HWND window, HWND field, const char* text) {
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = const_cast<char*>(text);
    return tool;
}

}  // namespace

Win32MainWindow::Win32MainWindow(Dialogs& dialogs, const Clock& clock)
    : behaviour_(*this, dialogs, clock) {
    CreateForm(kLook,
               OuterBounds(kLook, kLeft, kTop, MainWindow::kClientWidth, MainWindow::kClientHeight),
               nullptr);
    CreateControls();
    CreateHints();
    UseDialogKeys(Handle());
    behaviour_.OnCreate();
}

void Win32MainWindow::CreateControls() {
    HWND window = Handle();
    const HFONT font = font_.Handle();
    int id = kFirstId;

    // Created in the tab order, which is the order the dialog keys follow.
    callSign = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_UPPERCASE,
                             WS_EX_CLIENTEDGE, {16, 24, 137, 28}, id++, boldFont_.Handle());
    browseDirectory = CreateControl(window, "BUTTON", "Browse", kTabStop | BS_PUSHBUTTON, 0,
                                    {488, 24, 73, 25}, id++, font);
    start = CreateControl(window, "BUTTON", "Start", kTabStop | BS_PUSHBUTTON, 0, {392, 96, 73, 57},
                          id++, font);
    info = CreateControl(window, "BUTTON", "Info", kTabStop | BS_PUSHBUTTON, 0, {488, 96, 73, 25},
                         id++, font);
    exit = CreateControl(window, "BUTTON", "Exit", kTabStop | BS_PUSHBUTTON, 0, {488, 128, 73, 25},
                         id++, font);
    // The bars start along the bottom edge; their places there are the behaviour's to give.
    const auto createProgressBar = [&] {
        return CreateControl(window, PROGRESS_CLASSA, "", WS_GROUP, 0,
                             {0, MainWindow::kClientHeight - MainWindow::kProgressBarHeight,
                              MainWindow::kClientWidth, MainWindow::kProgressBarHeight},
                             id++, font);
    };
    fileProgress = createProgressBar();
    sourceDirectory = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_READONLY,
                                    WS_EX_CLIENTEDGE, {176, 24, 289, 21}, id++, font);
    id = CreateOrderGroup(id);
    wholeRecord = CreateControl(window, "BUTTON", "Whole record ", kTabStop | BS_AUTOCHECKBOX, 0,
                                {16, 56, 161, 17}, id++, font);
    callList = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_READONLY,
                             WS_EX_CLIENTEDGE, {176, 64, 289, 21}, id++, font);
    browseList = CreateControl(window, "BUTTON", "Browse", kTabStop | BS_PUSHBUTTON, 0,
                               {488, 64, 75, 25}, id++, font);
    listProgress = createProgressBar();

    callSignLabel = CreateLabel(window, "Log for station:", 16, 8, id++, font);
    sourceDirectoryLabel = CreateLabel(window, "Directory with source files", 176, 8, id++, font);
    callListLabel = CreateLabel(window, "List for Multiple logs generation", 176, 48, id++, font);
    foundCountLabel = CreateLabel(window, "Number of found records", 16, 112, id++, font);
    foundCount = CreateLabel(window, "0", 168, 108, id++, boldFont_.Handle());
    status = CreateLabel(window, "", 16, 128, id++, font);
    version = CreateLabel(window, std::string("Version ") + kVersion, 512, 8, id++,
                          versionFont_.Handle());

    // Enter in the call-sign field starts a run and adds no character.
    HookControl(callSign,
                [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                    switch (message) {
                        case WM_GETDLGCODE:
                            return ClaimEnter(callSign, wParam, lParam);
                        case WM_KEYDOWN:
                            if (wParam == VK_RETURN) return 0;
                            break;
                        case WM_CHAR:
                            if (behaviour_.OnCallSignKey(static_cast<char>(wParam))) return 0;
                            break;
                        default:
                            break;
                    }
                    return std::nullopt;
                });
}

int Win32MainWindow::CreateOrderGroup(int id) {
    const Bounds group{288, 96, 97, 57};
    order = CreateControl(Handle(), "BUTTON", "Order ", BS_GROUPBOX | WS_GROUP, 0, group, id++,
                          font_.Handle());
    // The items share the room below the group's caption as a radio group lays them out:
    // one column, each item as high as its share and as wide as the group less its margins.
    const int lineHeight = TextExtent(order, "").cy;
    const int room = group.Height - lineHeight - 5;
    const int itemHeight = room / 2;
    const int topMargin = lineHeight + 1 + (room % 2) / 2;
    const char* const items[] = {"by date/time", "by serial sent"};
    for (int item = 0; item < 2; ++item) {
        orderItems[item] = CreateControl(Handle(), "BUTTON", items[item],
                                         BS_AUTORADIOBUTTON | (item == 0 ? kTabStop : 0), 0,
                                         {group.Left + 8, group.Top + topMargin + item * itemHeight,
                                          group.Width - 10, itemHeight},
                                         id++, font_.Handle());
    }
    return id;
}

void Win32MainWindow::CreateHints() {
    hints_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    for (HWND field : {sourceDirectory, callList}) {
        TTTOOLINFOA tool = HintOf(Handle(), field, "");
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        SendMessageA(hints_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32MainWindow::AttachWindows(Win32DirectoryWindow& directoryWindow,
                                    Win32ViewerWindow& viewer) {
    directoryWindow_ = &directoryWindow;
    viewer_ = &viewer;
    behaviour_.AttachWindows(directoryWindow.Behaviour(), viewer.Behaviour());
}

void Win32MainWindow::Show() {
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

HWND Win32MainWindow::Control(MainControl control) const {
    switch (control) {
        case MainControl::CallSign:
            return callSign;
        case MainControl::SourceDirectory:
            return sourceDirectory;
        case MainControl::CallList:
            return callList;
        case MainControl::WholeRecord:
            return wholeRecord;
        case MainControl::Order:
            return orderItems[Order() == 1 ? 1 : 0];
        case MainControl::FoundCount:
            return foundCount;
        case MainControl::Status:
            return status;
        case MainControl::FileProgress:
            return fileProgress;
        case MainControl::ListProgress:
            return listProgress;
    }
    return nullptr;
}

std::string Win32MainWindow::Text(MainControl control) const {
    return WindowText(Control(control));
}

void Win32MainWindow::SetText(MainControl control, std::string_view text) {
    HWND target = Control(control);
    switch (control) {
        case MainControl::FoundCount:
        case MainControl::Status:
            SetLabelText(target, text);
            break;
        case MainControl::CallSign:
        case MainControl::SourceDirectory:
        case MainControl::CallList:
            // The same text again is no change; another one is, and the call-sign field reports it
            // (EN_CHANGE) as it reports typing.
            if (WindowText(target) != text) SetWindowTextBytes(target, text);
            break;
        default:
            break;
    }
}

void Win32MainWindow::SetHint(MainControl control, std::string_view text) {
    const std::string hint(text);
    TTTOOLINFOA tool = HintOf(Handle(), Control(control), hint.c_str());
    SendMessageA(hints_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool Win32MainWindow::KeepAnnotation() const {
    return SendMessageA(wholeRecord, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainWindow::SetKeepAnnotation(bool on) {
    SendMessageA(wholeRecord, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32MainWindow::Order() const {
    for (int item = 0; item < 2; ++item) {
        if (SendMessageA(orderItems[item], BM_GETCHECK, 0, 0) == BST_CHECKED) return item;
    }
    return -1;
}

void Win32MainWindow::SetOrder(int item) {
    for (int i = 0; i < 2; ++i)
        SendMessageA(orderItems[i], BM_SETCHECK, i == item ? BST_CHECKED : BST_UNCHECKED, 0);
    KeepRadioTabStop();
}

void Win32MainWindow::KeepRadioTabStop() {
    // Tab enters the group at its selected item, as it enters a radio group.
    const int selected = Order() == 1 ? 1 : 0;
    for (int item = 0; item < 2; ++item) {
        HWND radio = orderItems[item];
        LONG_PTR style = GetWindowLongPtrA(radio, GWL_STYLE);
        style = item == selected ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP);
        SetWindowLongPtrA(radio, GWL_STYLE, style);
    }
}

void Win32MainWindow::Focus(MainControl control) { FocusControl(Control(control)); }

void Win32MainWindow::ShowProgress(MainControl bar, const ProgressState& state) {
    HWND control = Control(bar);
    SendMessageA(control, PBM_SETRANGE32, static_cast<WPARAM>(state.Min),
                 static_cast<LPARAM>(state.Max));
    SendMessageA(control, PBM_SETPOS, static_cast<WPARAM>(state.Position), 0);
    const bool visible = (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.Visible) ShowWindow(control, state.Visible ? SW_SHOWNA : SW_HIDE);
}

void Win32MainWindow::Place(MainControl control, const Bounds& bounds) {
    // A bar that moves down into the room of the file bar just hidden is drawn afresh there:
    // bits copied from its old place would leave it blank under the window's background.
    SetWindowPos(Control(control), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Win32MainWindow::PumpEvents() { PumpMessages(); }

void Win32MainWindow::EndProgram() {
    if (viewer_ != nullptr) viewer_->Destroy();
    if (directoryWindow_ != nullptr) directoryWindow_->Destroy();
    Destroy();
    PostQuitMessage(0);
}

LRESULT Win32MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            if (control == callSign && code == EN_CHANGE) {
                behaviour_.OnCallSignChanged();
                return 0;
            }
            if (control == nullptr || code != BN_CLICKED) break;
            if (control == start) {
                behaviour_.OnStart();
            } else if (control == browseDirectory) {
                behaviour_.OnBrowseDirectory();
            } else if (control == browseList) {
                behaviour_.OnBrowseList();
            } else if (control == info) {
                behaviour_.OnInfo();
            } else if (control == exit) {
                behaviour_.OnExit();
            } else if (control == orderItems[0] || control == orderItems[1]) {
                KeepRadioTabStop();
            } else {
                break;
            }
            return 0;
        }
        case WM_CLOSE:
            // The close box ends the program like "Exit", and like it lets a run finish.
            behaviour_.OnExit();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

COLORREF Win32MainWindow::TextColour(HWND control) const {
    if (control == callSign || control == version) return kNavy;
    if (control == foundCount) return kMaroon;
    return CLR_INVALID;
}

}  // namespace talmiro
