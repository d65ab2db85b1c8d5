#include "win32/main_window_view.h"

#include <commctrl.h>

#include "engine/version.h"
#include "win32/directory_window_view.h"
#include "win32/message_loop.h"
#include "win32/viewer_window_view.h"

namespace talmiro {
namespace {

const FormLook kLook{"TForm1", "Talmiro", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                     0, COLOR_ACTIVEBORDER};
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

TForm1::TForm1(Dialogs& dialogs, const Clock& clock) : behaviour_(*this, dialogs, clock) {
    CreateForm(kLook,
               OuterBounds(kLook, kLeft, kTop, MainWindow::kClientWidth, MainWindow::kClientHeight),
               nullptr);
    CreateControls();
    CreateHints();
    UseDialogKeys(Handle());
    behaviour_.FormCreate();
}

void TForm1::CreateControls() {
    HWND window = Handle();
    const HFONT font = font_.Handle();
    int id = kFirstId;

    // Created in the tab order, which is the order the dialog keys follow.
    Edit1 = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_UPPERCASE,
                          WS_EX_CLIENTEDGE, {16, 24, 137, 28}, id++, boldFont_.Handle());
    Button4 = CreateControl(window, "BUTTON", "Browse", kTabStop | BS_PUSHBUTTON, 0,
                            {488, 24, 73, 25}, id++, font);
    Button1 = CreateControl(window, "BUTTON", "Start", kTabStop | BS_PUSHBUTTON, 0,
                            {392, 96, 73, 57}, id++, font);
    Button2 = CreateControl(window, "BUTTON", "Info", kTabStop | BS_PUSHBUTTON, 0,
                            {488, 96, 73, 25}, id++, font);
    Button3 = CreateControl(window, "BUTTON", "Exit", kTabStop | BS_PUSHBUTTON, 0,
                            {488, 128, 73, 25}, id++, font);
    // The bars start along the bottom edge; their places there are the behaviour's to give.
    const auto createProgressBar = [&] {
        return CreateControl(window, PROGRESS_CLASSA, "", WS_GROUP, 0,
                             {0, MainWindow::kClientHeight - MainWindow::kProgressBarHeight,
                              MainWindow::kClientWidth, MainWindow::kProgressBarHeight},
                             id++, font);
    };
    ProgressBar1 = createProgressBar();
    Edit2 = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_READONLY,
                          WS_EX_CLIENTEDGE, {176, 24, 289, 21}, id++, font);
    id = CreateRadioGroup(id);
    CheckBox1 = CreateControl(window, "BUTTON", "Whole record ", kTabStop | BS_AUTOCHECKBOX, 0,
                              {16, 56, 161, 17}, id++, font);
    Edit3 = CreateControl(window, "EDIT", "", kTabStop | ES_AUTOHSCROLL | ES_READONLY,
                          WS_EX_CLIENTEDGE, {176, 64, 289, 21}, id++, font);
    Button5 = CreateControl(window, "BUTTON", "Browse", kTabStop | BS_PUSHBUTTON, 0,
                            {488, 64, 75, 25}, id++, font);
    ProgressBar2 = createProgressBar();

    Label1 = CreateLabel(window, "Log for station:", 16, 8, id++, font);
    Label6 = CreateLabel(window, "Directory with source files", 176, 8, id++, font);
    Label8 = CreateLabel(window, "List for Multiple logs generation", 176, 48, id++, font);
    Label3 = CreateLabel(window, "Number of found records", 16, 112, id++, font);
    Label4 = CreateLabel(window, "0", 168, 108, id++, boldFont_.Handle());
    Label5 = CreateLabel(window, "", 16, 128, id++, font);
    Label7 = CreateLabel(window, std::string("Version ") + kVersion, 512, 8, id++,
                         versionFont_.Handle());

    // Enter in the call-sign field starts a run and adds no character.
    HookControl(Edit1,
                [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                    switch (message) {
                        case WM_GETDLGCODE:
                            return ClaimEnter(Edit1, wParam, lParam);
                        case WM_KEYDOWN:
                            if (wParam == VK_RETURN) return 0;
                            break;
                        case WM_CHAR:
                            if (behaviour_.Edit1KeyPress(static_cast<char>(wParam))) return 0;
                            break;
                        default:
                            break;
                    }
                    return std::nullopt;
                });
}

int TForm1::CreateRadioGroup(int id) {
    const Bounds group{288, 96, 97, 57};
    RadioGroup1 = CreateControl(Handle(), "BUTTON", "Order ", BS_GROUPBOX | WS_GROUP, 0, group,
                                id++, font_.Handle());
    // The items share the room below the group's caption as a radio group lays them out:
    // one column, each item as high as its share and as wide as the group less its margins.
    const int lineHeight = TextExtent(RadioGroup1, "").cy;
    const int room = group.Height - lineHeight - 5;
    const int itemHeight = room / 2;
    const int topMargin = lineHeight + 1 + (room % 2) / 2;
    const char* const items[] = {"by date/time", "by serial sent"};
    for (int item = 0; item < 2; ++item) {
        RadioGroup1Items[item] = CreateControl(
            Handle(), "BUTTON", items[item], BS_AUTORADIOBUTTON | (item == 0 ? kTabStop : 0), 0,
            {group.Left + 8, group.Top + topMargin + item * itemHeight, group.Width - 10,
             itemHeight},
            id++, font_.Handle());
    }
    return id;
}

void TForm1::CreateHints() {
    hints_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    for (HWND field : {Edit2, Edit3}) {
        TTTOOLINFOA tool = HintOf(Handle(), field, "");
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        SendMessageA(hints_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TForm1::AttachWindows(TForm2& form2, TForm3& form3) {
    form2_ = &form2;
    form3_ = &form3;
    behaviour_.AttachWindows(form2.Behaviour(), form3.Behaviour());
}

void TForm1::Show() {
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

HWND TForm1::Control(MainControl control) const {
    switch (control) {
        case MainControl::Edit1:
            return Edit1;
        case MainControl::Edit2:
            return Edit2;
        case MainControl::Edit3:
            return Edit3;
        case MainControl::CheckBox1:
            return CheckBox1;
        case MainControl::RadioGroup1:
            return RadioGroup1Items[ItemIndex() == 1 ? 1 : 0];
        case MainControl::Label4:
            return Label4;
        case MainControl::Label5:
            return Label5;
        case MainControl::ProgressBar1:
            return ProgressBar1;
        case MainControl::ProgressBar2:
            return ProgressBar2;
    }
    return nullptr;
}

std::string TForm1::Text(MainControl control) const { return WindowText(Control(control)); }

void TForm1::SetText(MainControl control, std::string_view text) {
    HWND target = Control(control);
    switch (control) {
        case MainControl::Label4:
        case MainControl::Label5:
            SetLabelText(target, text);
            break;
        case MainControl::Edit1:
        case MainControl::Edit2:
        case MainControl::Edit3:
            // The same text again is no change; another one is, and Edit1 reports it
            // (EN_CHANGE) as it reports typing.
            if (WindowText(target) != text) SetWindowTextBytes(target, text);
            break;
        default:
            break;
    }
}

void TForm1::SetHint(MainControl control, std::string_view text) {
    const std::string hint(text);
    TTTOOLINFOA tool = HintOf(Handle(), Control(control), hint.c_str());
    SendMessageA(hints_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool TForm1::Checked() const { return SendMessageA(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TForm1::SetChecked(bool on) {
    SendMessageA(CheckBox1, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int TForm1::ItemIndex() const {
    for (int item = 0; item < 2; ++item) {
        if (SendMessageA(RadioGroup1Items[item], BM_GETCHECK, 0, 0) == BST_CHECKED) return item;
    }
    return -1;
}

void TForm1::SetItemIndex(int item) {
    for (int i = 0; i < 2; ++i)
        SendMessageA(RadioGroup1Items[i], BM_SETCHECK, i == item ? BST_CHECKED : BST_UNCHECKED, 0);
    KeepRadioTabStop();
}

void TForm1::KeepRadioTabStop() {
    // Tab enters the group at its selected item, as it enters a radio group.
    const int selected = ItemIndex() == 1 ? 1 : 0;
    for (int item = 0; item < 2; ++item) {
        HWND radio = RadioGroup1Items[item];
        LONG_PTR style = GetWindowLongPtrA(radio, GWL_STYLE);
        style = item == selected ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP);
        SetWindowLongPtrA(radio, GWL_STYLE, style);
    }
}

void TForm1::Focus(MainControl control) { FocusControl(Control(control)); }

void TForm1::ShowProgress(MainControl bar, const ProgressState& state) {
    HWND control = Control(bar);
    SendMessageA(control, PBM_SETRANGE32, static_cast<WPARAM>(state.Min),
                 static_cast<LPARAM>(state.Max));
    SendMessageA(control, PBM_SETPOS, static_cast<WPARAM>(state.Position), 0);
    const bool visible = (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != state.Visible) ShowWindow(control, state.Visible ? SW_SHOWNA : SW_HIDE);
}

void TForm1::Place(MainControl control, const Bounds& bounds) {
    // A bar that moves down into the room of the file bar just hidden is drawn afresh there:
    // bits copied from its old place would leave it blank under the window's background.
    SetWindowPos(Control(control), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TForm1::PumpEvents() { PumpMessages(); }

void TForm1::EndProgram() {
    if (form3_ != nullptr) form3_->Destroy();
    if (form2_ != nullptr) form2_->Destroy();
    Destroy();
    PostQuitMessage(0);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            const int code = HIWORD(wParam);
            if (control == Edit1 && code == EN_CHANGE) {
                behaviour_.Edit1Change();
                return 0;
            }
            if (control == nullptr || code != BN_CLICKED) break;
            if (control == Button1) {
                behaviour_.Button1Click();
            } else if (control == Button4) {
                behaviour_.Button4Click();
            } else if (control == Button5) {
                behaviour_.Button5Click();
            } else if (control == Button2) {
                behaviour_.Button2Click();
            } else if (control == Button3) {
                behaviour_.Button3Click();
            } else if (control == RadioGroup1Items[0] || control == RadioGroup1Items[1]) {
                KeepRadioTabStop();
            } else {
                break;
            }
            return 0;
        }
        case WM_CLOSE:
            // The close box ends the program like "Exit", and like it lets a run finish.
            behaviour_.Button3Click();
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

COLORREF TForm1::TextColour(HWND control) const {
    if (control == Edit1 || control == Label7) return kNavy;
    if (control == Label4) return kMaroon;
    return CLR_INVALID;
}

}  // namespace talmiro
