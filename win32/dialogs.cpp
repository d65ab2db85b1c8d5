#include "win32/dialogs.h"

#include <commdlg.h>
#include <objbase.h>
#include <shobjidl.h>

#include <vector>

#include "engine/wide_text.h"

namespace talmiro {
namespace {

// A dialog box's template, made in memory as the system reads it: the box, then each control,
// each part on a 4-byte boundary, texts in UTF-16 with their NUL.
class DialogTemplate {
public:
    // Starts the box with caption, its size in dialog units, in the dialog font.
    DialogTemplate(const std::wstring& caption, short width, short height, int controls) {
        Long(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        Long(0);
        words_.push_back(static_cast<WORD>(controls));
        for (short value : {short(0), short(0), width, height}) words_.push_back(WORD(value));
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the system's dialog class
        Text(caption);
        words_.push_back(8);  // points
        Text(L"MS Shell Dlg");
    }

    // Adds a control of the system class atom (0x80 button, 0x82 label, 0x85 drop-down).
    void Control(WORD classAtom, DWORD style, short left, short top, short width, short height,
                 WORD id, const std::wstring& text) {
        if (words_.size() % 2 != 0) words_.push_back(0);
        Long(style | WS_CHILD | WS_VISIBLE);
        Long(0);
        for (short value : {left, top, width, height}) words_.push_back(WORD(value));
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        Text(text);
        words_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Long(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

constexpr WORD kButton = 0x80;
constexpr WORD kLabel = 0x82;
constexpr WORD kDropDown = 0x85;
constexpr WORD kFieldId = 100;

// What the text box is given and gives back.
struct TextBoxState {
    std::wstring Text;
    std::vector<std::wstring> Choices;
    std::wstring Result;
};

INT_PTR CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* state = reinterpret_cast<TextBoxState*>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        HWND field = GetDlgItem(box, kFieldId);
        for (const std::wstring& choice : state->Choices)
            SendMessageW(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
        SetWindowTextW(field, state->Text.c_str());
        return TRUE;  // the focus goes to the field
    }
    if (message != WM_COMMAND) return FALSE;
    const WORD id = LOWORD(wParam);
    if (id == IDOK) {
        auto* state = reinterpret_cast<TextBoxState*>(GetWindowLongPtrW(box, DWLP_USER));
        HWND field = GetDlgItem(box, kFieldId);
        state->Result.assign(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
        GetWindowTextW(field, state->Result.data(), static_cast<int>(state->Result.size()));
        state->Result.resize(state->Result.size() - 1);
        EndDialog(box, IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void Win32Dialogs::SetOwners(HWND mainWindow, HWND directoryWindow, HWND viewer) {
    mainWindow_ = mainWindow;
    directoryWindow_ = directoryWindow;
    viewer_ = viewer;
}

HWND Win32Dialogs::Owner(DialogOwner owner) const {
    HWND window = owner == DialogOwner::DirectoryWindow ? directoryWindow_
                  : owner == DialogOwner::Viewer        ? viewer_
                  : owner == DialogOwner::MissingWindow ? missingWindow_
                                                        : mainWindow_;
    // A window that is gone (the program is ending) leaves the dialog without owner.
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

void Win32Dialogs::ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                               MessageIcon icon) {
    MessageBoxW(Owner(owner), WideText(text).c_str(), WideText(caption).c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

namespace {

// Runs the system's file dialog (run opens or saves) over owner with the filters, the first
// one selected, and suggestedName in its name field; returns the full path chosen, or nothing
// when the user cancelled.
template <typename Run>
std::optional<std::string> RunFileDialog(Run run, HWND owner,
                                         const std::vector<FileFilter>& filters,
                                         std::string_view suggestedName, DWORD flags) {
    const std::wstring filterList = WideText(FilterList(filters));
    std::wstring fileName(32768, L'\0');
    const std::wstring suggested = WideText(suggestedName);
    fileName.replace(0, suggested.size(), suggested);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filterList.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.Flags = OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER | flags;
    if (!run(&dialog)) return std::nullopt;
    fileName.resize(fileName.find(L'\0'));
    return Utf8Text(fileName);
}

}  // namespace

std::optional<std::string> Win32Dialogs::OpenFileName(DialogOwner owner,
                                                      const std::vector<FileFilter>& filters) {
    // No check that the file exists: a list that isn't there is reported when Start reads it.
    return RunFileDialog(GetOpenFileNameW, Owner(owner), filters, {}, 0);
}

std::optional<std::string> Win32Dialogs::SaveFileName(DialogOwner owner,
                                                      const std::vector<FileFilter>& filters,
                                                      std::string_view suggestedName) {
    // The working directory stays the logs' directory, whatever folder the list goes to.
    return RunFileDialog(GetSaveFileNameW, Owner(owner), filters, suggestedName,
                         OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
}

std::optional<std::string> Win32Dialogs::ChooseFolder(DialogOwner owner, std::string_view caption,
                                                      std::string_view start) {
    // The system's file dialog choosing folders, a COM object of the calling thread; COM is
    // started here for as long as the dialog is open, unless the thread has it already.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<std::string> chosen;
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
        dialog->SetTitle(WideText(caption).c_str());
        IShellItem* folder = nullptr;
        if (!start.empty() && SUCCEEDED(SHCreateItemFromParsingName(
                                  WideText(start).c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
        IShellItem* result = nullptr;
        if (SUCCEEDED(dialog->Show(Owner(owner))) && SUCCEEDED(dialog->GetResult(&result))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                chosen = Utf8Text(path);
                CoTaskMemFree(path);
            }
            result->Release();
        }
        dialog->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return chosen;
}

Answer Win32Dialogs::Ask(DialogOwner owner, std::string_view text, std::string_view caption,
                         bool withCancel) {
    const int pressed = MessageBoxW(Owner(owner), WideText(text).c_str(), WideText(caption).c_str(),
                                    (withCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (pressed == IDYES) return Answer::Yes;
    if (pressed == IDNO || !withCancel) return Answer::No;
    return Answer::Cancel;
}

std::optional<std::string> Win32Dialogs::EditText(DialogOwner owner, std::string_view caption,
                                                  std::string_view prompt, std::string_view text,
                                                  const std::vector<std::string>& choices) {
    DialogTemplate box(WideText(caption), 260, 66, 4);
    box.Control(kLabel, SS_LEFT, 7, 7, 246, 18, 0xFFFF, WideText(prompt));
    box.Control(kDropDown, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 28, 246,
                100, kFieldId, L"");
    box.Control(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 149, 46, 50, 14, IDOK, L"OK");
    box.Control(kButton, BS_PUSHBUTTON | WS_TABSTOP, 203, 46, 50, 14, IDCANCEL, L"Cancel");
    TextBoxState state;
    state.Text = WideText(text);
    for (const std::string& choice : choices) state.Choices.push_back(WideText(choice));
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.Data(), Owner(owner), TextBoxProc,
                                reinterpret_cast<LPARAM>(&state)) != IDOK)
        return std::nullopt;
    return Utf8Text(state.Result);
}

std::string FilterList(const std::vector<FileFilter>& filters) {
    std::string list;
    for (const FileFilter& filter : filters) {
        list += filter.Description;
        list += '\0';
        list += filter.Pattern;
        list += '\0';
    }
    list += '\0';
    return list;
}

}  // namespace talmiro
