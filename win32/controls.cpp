#include "win32/controls.h"

#include <commctrl.h>

#include <stdexcept>
#include <vector>

#include "engine/wide_text.h"
#include "win32/message_loop.h"

namespace talmiro {
namespace {

constexpr wchar_t kHookProperty[] = L"Talmiro.ControlHook";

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
    auto* hooked = static_cast<HookedControl*>(GetPropW(control, kHookProperty));
    if (hooked == nullptr) return DefWindowProcW(control, message, wParam, lParam);
    const WNDPROC original = hooked->Original;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(control, kHookProperty);
        if (hooked->Calls == 0)
            delete hooked;
        else
            hooked->Gone = true;
        return CallWindowProcW(original, control, message, wParam, lParam);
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
    return CallWindowProcW(original, control, message, wParam, lParam);
}

HFONT ControlFont(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// A radio group: the box with its caption, then its buttons, which share the room below the
// caption as a radio group lays them out: one column, each button as high as its share and
// as wide as the box less its margins. Tab enters at the first button.
LayoutControl CreateRadioGroup(HWND parent, const Bounds& place, std::string_view caption,
                               std::span<const std::string_view> items, DWORD tab, int id,
                               HFONT font) {
    LayoutControl group;
    group.Handle =
        CreateControl(parent, "BUTTON", caption, BS_GROUPBOX | WS_GROUP, 0, place, id++, font);
    if (items.empty()) return group;
    const int count = static_cast<int>(items.size());
    const int lineHeight = TextExtent(group.Handle, "").cy;
    const int room = place.Height - lineHeight - 5;
    const int itemHeight = room / count;
    const int topMargin = lineHeight + 1 + (room % count) / 2;
    for (int item = 0; item < count; ++item) {
        group.Items.push_back(
            CreateControl(parent, "BUTTON", items[static_cast<std::size_t>(item)],
                          BS_AUTORADIOBUTTON | (item == 0 ? tab : 0), 0,
                          {place.Left + 8, place.Top + topMargin + item * itemHeight,
                           place.Width - 10, itemHeight},
                          id++, font));
    }
    return group;
}

// A drop-down list whose closed field is as high as its place, its open list below it.
HWND CreateDropDownList(HWND parent, const Bounds& place, DWORD style, int id, HFONT font) {
    constexpr int kOpenListHeight = 8 * 16;
    HWND list = CreateControl(parent, "COMBOBOX", "", style | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
                              {place.Left, place.Top, place.Width, place.Height + kOpenListHeight},
                              id, font);
    // The closed field gives way to its place. How the field's height counts its border
    // differs between systems, so a second step corrects what the first one missed.
    LRESULT fieldHeight = SendMessageW(list, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    for (int step = 0; step < 2 && fieldHeight != CB_ERR; ++step) {
        RECT shown;
        GetWindowRect(list, &shown);
        const LRESULT excess = (shown.bottom - shown.top) - place.Height;
        if (excess == 0) break;
        fieldHeight -= excess;
        SendMessageW(list, CB_SETITEMHEIGHT, WPARAM(-1), fieldHeight);
    }
    return list;
}

// The most a number field takes: more logs than any contest has.
constexpr int kNumberFieldMax = 99999;

// An edit field for digits with the arrows beside it inside its place; the arrows step the
// number from 1 up, and so do the Up and Down keys in the field.
LayoutControl CreateNumberField(HWND parent, const Bounds& place, DWORD style, int id, HFONT font) {
    LayoutControl field;
    field.Handle = CreateControl(parent, "EDIT", "", style | ES_NUMBER | ES_AUTOHSCROLL,
                                 WS_EX_CLIENTEDGE, place, id, font);
    HWND arrows = CreateControl(parent, UPDOWN_CLASSA, "",
                                UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                0, {0, 0, 0, 0}, id + 1, font);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field.Handle), 0);
    SendMessageW(arrows, UDM_SETRANGE32, 1, kNumberFieldMax);
    field.Items.push_back(arrows);
    return field;
}

// A report view: rows selected whole under column titles that sort nothing. The first column
// takes the room the others leave; the others, for counts, stand right.
HWND CreateTable(HWND parent, const Bounds& place, std::span<const std::string_view> columns,
                 DWORD style, int id, HFONT font) {
    HWND table =
        CreateControl(parent, WC_LISTVIEWA, "",
                      style | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      WS_EX_CLIENTEDGE, place, id, font);
    SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    constexpr int kCountWidth = 72;
    const int rest = place.Width - GetSystemMetrics(SM_CXVSCROLL) - 4;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int others = static_cast<int>(columns.size() - 1) * kCountWidth;
        std::wstring title = WideText(columns[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = i == 0 ? rest - others : kCountWidth;
        column.pszText = title.data();
        SendMessageW(table, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    return table;
}

}  // namespace

Font::Font(const FontLook& look)
    : handle_(CreateFontW(-look.PixelHeight, 0, 0, 0, look.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                          FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          WideText(look.Face).c_str())) {
    if (handle_ == nullptr)
        throw std::runtime_error("Cannot create font " + std::string(look.Face));
}

Font::~Font() { DeleteObject(handle_); }

HWND CreateControl(HWND parent, const char* className, std::string_view text, DWORD style,
                   DWORD exStyle, const Bounds& bounds, int id, HFONT font) {
    HWND control = CreateWindowExW(
        exStyle, WideText(className).c_str(), WideText(text).c_str(), WS_CHILD | WS_VISIBLE | style,
        bounds.Left, bounds.Top, bounds.Width, bounds.Height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr)
        throw std::runtime_error(std::string("Cannot create a control of class ") + className);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

LayoutControl CreateLayoutControl(HWND parent, ControlKind kind, const Bounds& place,
                                  std::string_view caption, std::span<const std::string_view> items,
                                  bool tabStop, int id, HFONT font, DWORD extraStyle) {
    // A tab stop begins a group of its own as well (only a radio group's buttons share one),
    // so that the arrow keys move only between those buttons.
    const DWORD tab = tabStop ? WS_TABSTOP | WS_GROUP : 0;
    const auto create = [&](const char* className, DWORD style, DWORD exStyle) {
        return LayoutControl{CreateControl(parent, className, caption, tab | style | extraStyle,
                                           exStyle, place, id, font),
                             {}};
    };
    switch (kind) {
        case ControlKind::Label:
            return {CreateLabel(parent, caption, place.Left, place.Top, id, font), {}};
        case ControlKind::Field:
            return create("EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
        case ControlKind::ReadOnlyField:
            return create("EDIT", ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE);
        case ControlKind::CheckBox:
            return create("BUTTON", BS_AUTOCHECKBOX, 0);
        case ControlKind::PushButton:
            return create("BUTTON", BS_PUSHBUTTON, 0);
        case ControlKind::RadioGroup:
            return CreateRadioGroup(parent, place, caption, items, tab, id, font);
        case ControlKind::ProgressBar:
            return create(PROGRESS_CLASSA, WS_GROUP, 0);
        case ControlKind::DirectoryList:
            return create("LISTBOX",
                          WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                              LBS_NOINTEGRALHEIGHT,
                          WS_EX_CLIENTEDGE);
        case ControlKind::FileList:
            // Display only: disabled, so its names are grey and it takes no focus.
            return create("LISTBOX", WS_DISABLED | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                          WS_EX_CLIENTEDGE);
        case ControlKind::DriveSelector:
            return {CreateDropDownList(parent, place, tab | extraStyle, id, font), {}};
        case ControlKind::NumberField:
            return CreateNumberField(parent, place, tab | extraStyle, id, font);
        case ControlKind::Table:
            return {CreateTable(parent, place, items, tab | extraStyle, id, font), {}};
    }
    throw std::runtime_error("Cannot create a control of an unknown kind");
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
    const std::wstring wide = WideText(text);
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    if (text.empty()) {
        // An empty label keeps the height of a line.
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size;
}

void SetLabelText(HWND label, std::string_view text) {
    SetWindowTextUtf8(label, text);
    const SIZE size = TextExtent(label, text);
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return Utf8Text(
        std::wstring_view(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0)));
}

void SetWindowTextUtf8(HWND window, std::string_view text) {
    SetWindowTextW(window, WideText(text).c_str());
}

bool IsControlOfClass(HWND window, const char* className) {
    wchar_t name[32];
    return GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, WideText(className).c_str()) == 0;
}

void HookControl(HWND control, ControlHook hook) {
    auto* hooked = new HookedControl;
    hooked->Hook = std::move(hook);
    SetPropW(control, kHookProperty, hooked);
    hooked->Original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedControlProc)));
}

LRESULT CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hooked = static_cast<HookedControl*>(GetPropW(control, kHookProperty));
    if (hooked == nullptr) return SendMessageW(control, message, wParam, lParam);
    return CallWindowProcW(hooked->Original, control, message, wParam, lParam);
}

std::optional<LRESULT> ClaimEnter(HWND control, WPARAM wParam, LPARAM lParam) {
    // Without it the dialog keys take Enter for the default button, which there is none of.
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key == nullptr || key->message != WM_KEYDOWN || key->wParam != VK_RETURN)
        return std::nullopt;
    return CallControl(control, WM_GETDLGCODE, wParam, lParam) | DLGC_WANTALLKEYS;
}

}  // namespace talmiro
