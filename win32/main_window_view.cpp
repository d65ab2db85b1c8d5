/*
 * Puts the main window on the system's controls and joins it to its behaviour. The constructor
 * builds the window, its controls, hints and menu in that order; afterwards HandleMessage turns
 * clicks, edits and menu commands into calls on the behaviour, which reads and changes the
 * controls through the view methods. Controls are found by their MainControl value and menu
 * commands by their index in kMainMenu. The other windows are only borrowed: they are attached
 * later, and EndProgram destroys their system windows along with this one.
 */
#include "win32/main_window_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "engine/wide_text.h"
#include "win32/directory_window_view.h"
#include "win32/message_loop.h"
#include "win32/missing_window_view.h"
#include "win32/viewer_window_view.h"

namespace talmiro {
namespace {

// MenuBar is set although the menu is attached only after the window exists: the outer bounds are
// worked out first and must leave room for the bar.
const FormLook kLook{"TalmiroMainWindow",
                     MainWindow::kCaption.data(),
                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                     0,
                     COLOR_ACTIVEBORDER,
                     true};

// The controls' identifiers count up from here; none is IDOK or IDCANCEL, which the dialog
// keys send for Enter and Esc.
constexpr int kFirstId = 100;

// The menu commands' identifiers, in the order of kMainMenu, past those of the controls.
constexpr int kFirstMenuId = 1000;
constexpr int kMenuCommands = static_cast<int>(std::size(kMainMenu));

// The accelerator that sends command id for shortcut.
ACCEL MenuKey(const KeyShortcut& shortcut, int id) {
    ACCEL key{};
    key.fVirt = FVIRTKEY;
    if (shortcut.Control) key.fVirt |= FCONTROL;
    if (shortcut.Shift) key.fVirt |= FSHIFT;
    // Function key 5 gives VK_F1 + 4, which is VK_F5; 0 stands for no function key, and then Key
    // must be a virtual-key code, which for a letter is its capital.
    key.key = shortcut.FunctionKey != 0 ? static_cast<WORD>(VK_F1 + shortcut.FunctionKey - 1)
                                        : static_cast<WORD>(shortcut.Key);
    key.cmd = static_cast<WORD>(id);
    return key;
}

// The hover hint of a field of window, showing text. Its size is the one that every version
// of the common controls takes.
TTTOOLINFOW HintOf(HWND window, HWND field, const wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Window and field together identify a hint, so adding and updating must fill both alike. The
    // text is only pointed to and must outlive the message that uses the result.
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

}  // namespace

// The behaviour receives this view before any window or control exists; OnCreate therefore comes
// last, when the view methods have controls to work on.
Win32MainWindow::Win32MainWindow(Dialogs& dialogs, const Clock& clock)
    : behaviour_(*this, dialogs, clock) {
    CreateForm(kLook,
               OuterBounds(kLook, MainWindow::kLeft, MainWindow::kTop, MainWindow::kClientWidth,
                           MainWindow::kClientHeight),
               nullptr);
    CreateLayout();
    CreateHints();
    CreateMenuBar();
    UseDialogKeys(Handle());
    behaviour_.OnCreate();
}

// The window goes while this object is still whole, because messages sent during its destruction
// still reach HandleMessage here. An accelerator table is not freed with a window, unlike the menu
// bar, so it is freed here, after the window that used it.
Win32MainWindow::~Win32MainWindow() {
    Destroy();
    if (menuKeys_ != nullptr) DestroyAcceleratorTable(menuKeys_);
}

void Win32MainWindow::CreateMenuBar() {
    menuBar = CreateMenu();
    std::vector<HMENU> menus;
    for (std::string_view title : kMainMenuTitles) {
        menus.push_back(CreatePopupMenu());
        AppendMenuW(menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(menus.back()),
                    WideText(title).c_str());
    }
    std::vector<ACCEL> keys;
    // The identifier carries the table index: 1002 stands for kMainMenu[2], and HandleMessage
    // subtracts kFirstMenuId again to find the handler.
    for (int id = kFirstMenuId; id < kFirstMenuId + kMenuCommands; ++id) {
        const MainMenuCommand& command = kMainMenu[id - kFirstMenuId];
        HMENU menu = menus[static_cast<std::size_t>(command.Menu)];
        if (command.LineBefore) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        std::string caption(command.Caption);
        // A shortcut that does not parse gives neither a key nor text in the menu. The tab sets
        // the text in the menu's shortcut column.
        if (const std::optional<KeyShortcut> shortcut = ParseShortcut(command.Shortcut)) {
            caption += "\t" + std::string(command.Shortcut);
            keys.push_back(MenuKey(*shortcut, id));
        }
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), WideText(caption).c_str());
    }
    SetMenu(Handle(), menuBar);
    menuKeys_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    UseMenuKeys(Handle(), menuKeys_);
}

void Win32MainWindow::CreateLayout() {
    // The call-sign field takes capitals only: call signs are compared in upper case.
    controls_ = CreateControls<MainControl>(MainWindow::kLayout, kFirstId, [](MainControl control) {
        return control == MainControl::CallSign ? DWORD(ES_UPPERCASE) : DWORD(0);
    });
    const auto control = [&](MainControl id) {
        return controls_[static_cast<std::size_t>(id)].Handle;
    };
    callSignLabel = control(MainControl::CallSignLabel);
    callSign = control(MainControl::CallSign);
    wholeRecord = control(MainControl::WholeRecord);
    sourceDirectoryLabel = control(MainControl::SourceDirectoryLabel);
    sourceDirectory = control(MainControl::SourceDirectory);
    browseDirectory = control(MainControl::BrowseDirectory);
    callListLabel = control(MainControl::CallListLabel);
    callList = control(MainControl::CallList);
    browseList = control(MainControl::BrowseList);
    foundCountLabel = control(MainControl::FoundCountLabel);
    foundCount = control(MainControl::FoundCount);
    status = control(MainControl::Status);
    order = control(MainControl::Order);
    const std::vector<HWND>& items = controls_[static_cast<std::size_t>(MainControl::Order)].Items;
    // orderItems has room for two, so the layout must give the order box no more than two items.
    std::copy(items.begin(), items.end(), std::begin(orderItems));
    start = control(MainControl::Start);
    info = control(MainControl::Info);
    exit = control(MainControl::Exit);
    version = control(MainControl::Version);
    listProgress = control(MainControl::ListProgress);
    fileProgress = control(MainControl::FileProgress);
    settingsLine = control(MainControl::SettingsLine);

    // Enter in the call-sign field starts a run and adds no character.
    HookControl(
        callSign, [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            switch (message) {
                // Claiming Enter keeps IsDialogMessageW from turning it into an IDOK command. The
                // key-down is then swallowed, and the behaviour gets Enter from the WM_CHAR that
                // follows.
                case WM_GETDLGCODE:
                    return ClaimEnter(callSign, wParam, lParam);
                case WM_KEYDOWN:
                    if (wParam == VK_RETURN) return 0;
                    break;
                case WM_CHAR:
                    // A character of another script is no key of the window's own.
                    if (wParam < 0x80 && behaviour_.OnCallSignKey(static_cast<char>(wParam)))
                        return 0;
                    break;
                default:
                    break;
            }
            return std::nullopt;
        });
}

void Win32MainWindow::CreateHints() {
    hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    for (HWND field : {sourceDirectory, callList}) {
        TTTOOLINFOW tool = HintOf(Handle(), field, L"");
        // With TTF_IDISHWND uId is read as a window handle, and TTF_SUBCLASS lets the hint control
        // watch the field's mouse messages itself, so the message loop has nothing to relay.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32MainWindow::AttachWindows(Win32DirectoryWindow& directoryWindow,
                                    Win32ViewerWindow& viewer) {
    directoryWindow_ = &directoryWindow;
    viewer_ = &viewer;
    behaviour_.AttachWindows(directoryWindow.Behaviour(), viewer.Behaviour());
}

void Win32MainWindow::AttachMissingWindow(Win32MissingWindow& missingWindow) {
    missingWindow_ = &missingWindow;
    behaviour_.AttachMissingWindow(missingWindow.Behaviour());
}

void Win32MainWindow::Show() {
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

// With no item checked Order() is -1 and the first item is taken, the same choice as in
// KeepRadioTabStop, so focus and tab stop agree.
HWND Win32MainWindow::Control(MainControl control) const {
    // The order is reached through its selected item, where the focus goes.
    if (control == MainControl::Order) return orderItems[Order() == 1 ? 1 : 0];
    return controls_[static_cast<std::size_t>(control)].Handle;
}

std::string Win32MainWindow::Text(MainControl control) const {
    return WindowText(Control(control));
}

// Works for the three labels and three fields listed; for another control it does nothing. Setting
// the call-sign field can run OnCallSignChanged before this returns, since the edit control sends
// EN_CHANGE at once.
void Win32MainWindow::SetText(MainControl control, std::string_view text) {
    HWND target = Control(control);
    switch (control) {
        case MainControl::FoundCount:
        case MainControl::Status:
        case MainControl::SettingsLine:
            SetLabelText(target, text);
            break;
        case MainControl::CallSign:
        case MainControl::SourceDirectory:
        case MainControl::CallList:
            // The same text again is no change; another one is, and the call-sign field reports it
            // (EN_CHANGE) as it reports typing.
            if (WindowText(target) != text) SetWindowTextUtf8(target, text);
            break;
        default:
            break;
    }
}

void Win32MainWindow::SetHint(MainControl control, std::string_view text) {
    const std::wstring hint = WideText(text);
    // The message is answered before SendMessageW returns, so the local string lives long enough.
    // Only the two fields added in CreateHints have a hint to update.
    TTTOOLINFOW tool = HintOf(Handle(), Control(control), hint.c_str());
    SendMessageW(hints_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool Win32MainWindow::KeepAnnotation() const {
    return SendMessageW(wholeRecord, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainWindow::SetKeepAnnotation(bool on) {
    SendMessageW(wholeRecord, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32MainWindow::Order() const {
    for (int item = 0; item < 2; ++item) {
        if (SendMessageW(orderItems[item], BM_GETCHECK, 0, 0) == BST_CHECKED) return item;
    }
    return -1;
}

// Setting a check by message causes no click and does not clear the other item, so both are
// written and the tab stop is moved explicitly. A value other than 0 or 1, such as -1, leaves both
// unchecked.
void Win32MainWindow::SetOrder(int item) {
    for (int i = 0; i < 2; ++i)
        SendMessageW(orderItems[i], BM_SETCHECK, i == item ? BST_CHECKED : BST_UNCHECKED, 0);
    KeepRadioTabStop();
}

void Win32MainWindow::KeepRadioTabStop() {
    // Tab enters the group at its selected item, as it enters a radio group.
    const int selected = Order() == 1 ? 1 : 0;
    // With item 1 selected, item 0 loses WS_TABSTOP and item 1 gets it; with none selected item 0
    // has it, so that Tab still reaches the group.
    for (int item = 0; item < 2; ++item) {
        HWND radio = orderItems[item];
        LONG_PTR style = GetWindowLongPtrW(radio, GWL_STYLE);
        style = item == selected ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP);
        SetWindowLongPtrW(radio, GWL_STYLE, style);
    }
}

void Win32MainWindow::Focus(MainControl control) { FocusControl(Control(control)); }

void Win32MainWindow::ShowProgress(MainControl bar, const ProgressState& state) {
    HWND control = Control(bar);
    // The range goes first because the bar clamps a position to the range it has at that moment.
    SendMessageW(control, PBM_SETRANGE32, static_cast<WPARAM>(state.Min),
                 static_cast<LPARAM>(state.Max));
    SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(state.Position), 0);
    // The bar's own style bit is read, not IsWindowVisible, which would also say no while the main
    // window is hidden.
    const bool visible = (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.Visible) ShowWindow(control, state.Visible ? SW_SHOWNA : SW_HIDE);
}

void Win32MainWindow::Place(MainControl control, const Bounds& bounds) {
    // A bar that moves down into the room of the file bar just hidden is drawn afresh there:
    // bits copied from its old place would leave it blank under the window's background.
    SetWindowPos(Control(control), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Messages handled here can call the behaviour again while its own call is still under way. An
// exception kept from one of them comes out of this call.
void Win32MainWindow::PumpEvents() { PumpMessages(); }

void Win32MainWindow::WaitForEvents(int milliseconds) { WaitForMessages(milliseconds); }

// Destroys windows, not objects: the destructor's later Destroy finds nothing left to do. The 0
// becomes the result of RunMessageLoop.
void Win32MainWindow::EndProgram() {
    if (viewer_ != nullptr) viewer_->Destroy();
    if (missingWindow_ != nullptr) missingWindow_->Destroy();
    if (directoryWindow_ != nullptr) directoryWindow_->Destroy();
    Destroy();
    PostQuitMessage(0);
}

LRESULT Win32MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            // Menu and shortcut commands carry no control handle, which tells them from the
            // controls' notifications; the range test leaves IDOK and IDCANCEL from the dialog
            // keys to Form.
            if (const int id = LOWORD(wParam);
                control == nullptr && id >= kFirstMenuId && id < kFirstMenuId + kMenuCommands) {
                // Chosen in the menu (code 0) or by its key (code 1).
                (behaviour_.*kMainMenu[id - kFirstMenuId].Handler)();
                return 0;
            }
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
        // The system's default would destroy the window at once; answering 0 leaves it standing
        // until EndProgram.
        case WM_CLOSE:
            // The close box ends the program like "Exit", and like it lets a run finish.
            behaviour_.OnExit();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace talmiro
