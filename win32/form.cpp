/*
 * Gives derived windows their common base: it registers the window class, creates the window and
 * routes its messages to the object's virtual HandleMessage. WindowProc ties window and object
 * together at WM_NCCREATE and parts them at WM_NCDESTROY, so window_ is null while no window
 * exists. Form::HandleMessage is the fallback for what a derived class leaves: it brings the focus
 * back to the control noted in focus_, handles Enter and Esc, and colours the controls. Fonts made
 * by FontOf belong to the form.
 */
#include "win32/form.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

#include "engine/wide_text.h"
#include "win32/controls.h"
#include "win32/message_loop.h"

namespace talmiro {
namespace {

// The program's icon (resource 1), or the system's when the program carries none.
HICON ProgramIcon() {
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) return icon;
    return LoadIconA(nullptr, IDI_APPLICATION);  // an identifier, no text
}

void RegisterFormClass(const FormLook& look, WNDPROC windowProc) {
    const std::wstring className = WideText(look.ClassName);
    WNDCLASSEXW windowClass{};
    // A class that is already registered is used as it stands, so forms with the same ClassName
    // share the background of the first one.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className.c_str(), &windowClass)) return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = ProgramIcon();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);  // an identifier, no text
    // A class takes a system colour as its index plus one, so that index 0 differs from no brush:
    // COLOR_BTNFACE, 15, is stored as 16.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(look.Background + 1));
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error(std::string("Cannot register window class ") + look.ClassName);
}

// The progress bars, the hover hints, a number field's arrows and the tables are common
// controls; their classes are registered once, before the first window.
void InitialiseCommonControls() {
    // The static's initialiser runs on the first call only; later forms pass straight through.
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                           ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                                           ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

bool IsPushButton(HWND control) {
    if (!IsControlOfClass(control, "Button")) return false;
    // Check boxes, radio buttons and group boxes are of the class "Button" too; only the type bits
    // of the style tell them apart.
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

Bounds OuterBounds(const FormLook& look, int left, int top, int clientWidth, int clientHeight) {
    RECT frame{0, 0, clientWidth, clientHeight};
    // Grows the client rectangle outwards, so its left and top turn negative; only the differences
    // matter. With borders of 3, a client width of 300 runs from -3 to 303 and gives 306.
    AdjustWindowRectEx(&frame, look.Style, look.MenuBar ? TRUE : FALSE, look.ExStyle);
    return {left, top, frame.right - frame.left, frame.bottom - frame.top};
}

Bounds ScreenArea(const Bounds& frame) {
    const RECT place{frame.Left, frame.Top, frame.Left + frame.Width, frame.Top + frame.Height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The nearest monitor is taken, so a frame lying off every screen still gets an area. The work
    // area leaves out the taskbar, and its left or top may be negative on a monitor left of or
    // above the main one.
    GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// The window goes before the members do, so fonts_ outlives the controls drawn with it. A derived
// class is already gone by now, so messages sent during this reach Form::HandleMessage, not its
// override.
Form::~Form() { Destroy(); }

void Form::CentreOnOwnersScreen() {
    RECT frame;
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Without an owner the window's own frame picks the screen.
    RECT owner = frame;
    if (HWND ownerWindow = GetWindow(window_, GW_OWNER)) GetWindowRect(ownerWindow, &owner);
    const Bounds place = CentreOnScreen(
        width, height,
        ScreenArea({owner.left, owner.top, owner.right - owner.left, owner.bottom - owner.top}));
    SetWindowPos(window_, nullptr, place.Left, place.Top, place.Width, place.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Destroy() {
    // DestroyWindow sends WM_NCDESTROY before it returns, which clears window_; a second call,
    // such as the destructor's, then does nothing.
    if (window_ != nullptr) DestroyWindow(window_);
}

void Form::CreateForm(const FormLook& look, const Bounds& outer, HWND owner) {
    InitialiseCommonControls();
    RegisterFormClass(look, &Form::WindowProc);
    background_ = look.Background;
    const Bounds place = FitOnScreen(outer, ScreenArea(outer));
    // The returned handle isn't needed: WindowProc sets window_ from the last argument during this
    // call. If creation fails later on, WM_NCDESTROY clears it again, so the check below covers
    // both cases.
    CreateWindowExW(look.ExStyle, WideText(look.ClassName).c_str(), WideText(look.Caption).c_str(),
                    look.Style, place.Left, place.Top, place.Width, place.Height, owner, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (window_ == nullptr)
        throw std::runtime_error(std::string("Cannot create window ") + look.Caption);
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no object is tied to
    // the window yet.
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // The last message of a window: after it neither the handle nor those of its controls may be
    // used.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DropDialogKeys(window);
        form->window_ = nullptr;
        form->focus_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // An exception must not unwind through the system's code that called this procedure, so the
    // handler runs inside GuardedCall.
    return GuardedCall([&] { return form->HandleMessage(message, wParam, lParam); });
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // The control that had the focus gets it back when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                KeepFocus();
            } else if (focus_ != nullptr && !IsIconic(window_)) {
                SetFocus(focus_);
            }
            // Not passed on, since the default handling would put the focus on the window itself.
            return 0;
        // The system uses the low four bits of the command itself, so they are masked off: 0xF022
        // still counts as SC_MINIMIZE, 0xF020.
        case WM_SYSCOMMAND:
            // Minimising takes the focus away before the window is deactivated.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) KeepFocus();
            break;
        case WM_SHOWWINDOW:
            if (!wParam) KeepFocus();
            break;
        case WM_SETFOCUS:
            // The window has no use for the keyboard itself and hands the focus to the control
            // noted last.
            if (focus_ != nullptr) SetFocus(focus_);
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && LOWORD(wParam) == IDOK) {
                // Enter presses the push button that has the focus, as a dialog box does;
                // in the other controls (but the one that takes Enter itself) it does nothing.
                HWND focused = GetFocus();
                if (focused != nullptr && IsChild(window_, focused) && IsPushButton(focused))
                    SendMessageW(focused, BM_CLICK, 0, 0);
                return 0;
            }
            if (lParam == 0 && LOWORD(wParam) == IDCANCEL) return 0;  // Esc closes nothing
            break;
        case WM_CTLCOLORSTATIC:
            // Read-only edit fields come here too, and keep the white of an edit field.
            return ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                  IsControlOfClass(reinterpret_cast<HWND>(lParam), "Edit"));
        case WM_CTLCOLOREDIT:
            // An edit field without a colour of its own is left to the system.
            if (TextColour(reinterpret_cast<HWND>(lParam)) == CLR_INVALID) break;
            return ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                  true);
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

COLORREF Form::TextColour(HWND control) const {
    const auto colour = textColours_.find(control);
    return colour != textColours_.end() ? colour->second : CLR_INVALID;
}

HFONT Form::FontOf(const FontLook& look) {
    // Each look is made once and then shared. The fonts sit behind pointers, so handles given out
    // stay valid when fonts_ grows, until the form is gone.
    for (const auto& [made, font] : fonts_) {
        if (made == look) return font->Handle();
    }
    fonts_.emplace_back(look, std::make_unique<Font>(look));
    return fonts_.back().second->Handle();
}

LRESULT Form::ControlColours(HDC dc, HWND control, bool field) {
    const COLORREF text = TextColour(control);
    SetTextColor(dc, text != CLR_INVALID ? text : GetSysColor(COLOR_WINDOWTEXT));
    const int background = field ? COLOR_WINDOW : background_;
    // The colour behind the letters has to match the returned brush, which fills the rest of the
    // control; otherwise the text would stand in a box of another colour.
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

void Form::KeepFocus() {
    HWND focused = GetFocus();
    // When the focus has already left the window, the control noted earlier stays, so the
    // WM_ACTIVATE that follows minimising doesn't lose it.
    if (focused != nullptr && IsChild(window_, focused)) focus_ = focused;
}

void Form::FocusControl(HWND control) {
    focus_ = control;
    // SetFocus would activate an inactive window, so there the control is only noted for the next
    // WM_ACTIVATE.
    if (window_ != nullptr && GetActiveWindow() == window_) SetFocus(control);
}

}  // namespace talmiro
