#include "win32/controls.h"

#include <stdexcept>
#include <vector>

#include "win32/message_loop.h"

namespace talmiro {
namespace {

constexpr char kHookProperty[] = "Talmiro.ControlHook";

// A control's own window procedure and the hook in front of it. The hook may end the
// control's life (a run that ends the program destroys every window), so the record goes
// only once no call of the hook is under way.
struct HookedControl {
    WNDPROC Original = nullptr;
    ControlHook Hook;
    int Calls = 0;
    bool Gone = false;
};

LRESULT CALLBACK HookedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hooked = static_cast<HookedControl*>(GetPropA(control, kHookProperty));
    if (hooked == nullptr) return DefWindowProcA(control, message, wParam, lParam);
    const WNDPROC original = hooked->Original;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(control, kHookProperty);
        if (hooked->Calls == 0)
            delete hooked;
        else
            hooked->Gone = true;
        return CallWindowProcA(original, control, message, wParam, lParam);
    }

    ++hooked->Calls;
    std::optional<LRESULT> result;
    try {
        result = hooked->Hook(message, wParam, lParam);
    } catch (...) {
        KeepEscapedException(std::current_exception());
        result = 0;
    }
    --hooked->Calls;
    if (hooked->Gone) {
        if (hooked->Calls == 0) delete hooked;
        return result.value_or(0);
    }
    if (result) return *result;
    return CallWindowProcA(original, control, message, wParam, lParam);
}

HFONT ControlFont(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

}  // namespace

Font::Font(const char* face, int pixelHeight, bool bold)
    : handle_(CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                          EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {
    if (handle_ == nullptr) throw std::runtime_error(std::string("Cannot create font ") + face);
}

Font::~Font() { DeleteObject(handle_); }

HWND CreateControl(HWND parent, const char* className, std::string_view text, DWORD style,
                   DWORD exStyle, const Bounds& bounds, int id, HFONT font) {
    const std::string caption(text);
    HWND control = CreateWindowExA(
        exStyle, className, caption.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.Left, bounds.Top,
        bounds.Width, bounds.Height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleA(nullptr), nullptr);
    if (control == nullptr)
        throw std::runtime_error(std::string("Cannot create a control of class ") + className);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND CreateLabel(HWND parent, std::string_view text, int left, int top, int id, HFONT font) {
    // No accelerator prefix: a status line names files, whose names may hold "&".
    HWND label = CreateControl(parent, "STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
                               {left, top, 0, 0}, id, font);
    SetLabelText(label, text);
    return label;
}

SIZE TextExtent(HWND control, std::string_view text) {
    SIZE size{0, 0};
    HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, ControlFont(control));
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    if (text.empty()) {
        // An empty label keeps the height of a line.
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size;
}

void SetLabelText(HWND label, std::string_view text) {
    SetWindowTextBytes(label, text);
    const SIZE size = TextExtent(label, text);
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void SetWindowTextBytes(HWND window, std::string_view text) {
    const std::string copy(text);
    SetWindowTextA(window, copy.c_str());
}

bool IsControlOfClass(HWND window, const char* className) {
    char name[32];
    return GetClassNameA(window, name, sizeof name) > 0 && lstrcmpiA(name, className) == 0;
}

void HookControl(HWND control, ControlHook hook) {
    auto* hooked = new HookedControl;
    hooked->Hook = std::move(hook);
    SetPropA(control, kHookProperty, hooked);
    hooked->Original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedControlProc)));
}

LRESULT CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hooked = static_cast<HookedControl*>(GetPropA(control, kHookProperty));
    if (hooked == nullptr) return SendMessageA(control, message, wParam, lParam);
    return CallWindowProcA(hooked->Original, control, message, wParam, lParam);
}

std::optional<LRESULT> ClaimEnter(HWND control, WPARAM wParam, LPARAM lParam) {
    // Without it the dialog keys take Enter for the default button, which there is none of.
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key == nullptr || key->message != WM_KEYDOWN || key->wParam != VK_RETURN)
        return std::nullopt;
    return CallControl(control, WM_GETDLGCODE, wParam, lParam) | DLGC_WANTALLKEYS;
}

}  // namespace talmiro
