#include "win32/dialogs.h"

#include <commdlg.h>

#include "engine/wide_text.h"

namespace talmiro {

void Win32Dialogs::SetOwners(HWND mainWindow, HWND directoryWindow, HWND viewer) {
    mainWindow_ = mainWindow;
    directoryWindow_ = directoryWindow;
    viewer_ = viewer;
}

HWND Win32Dialogs::Owner(DialogOwner owner) const {
    HWND window = owner == DialogOwner::DirectoryWindow ? directoryWindow_
                  : owner == DialogOwner::Viewer        ? viewer_
                                                        : mainWindow_;
    // A window that is gone (the program is ending) leaves the dialog without owner.
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

void Win32Dialogs::ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                               MessageIcon icon) {
    MessageBoxW(Owner(owner), WideText(text).c_str(), WideText(caption).c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

std::optional<std::string> Win32Dialogs::OpenFileName(DialogOwner owner,
                                                      const std::vector<FileFilter>& filters) {
    const std::wstring filterList = WideText(FilterList(filters));
    std::wstring fileName(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Owner(owner);
    dialog.lpstrFilter = filterList.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    // No check that the file exists: a list that isn't there is reported when Start reads it.
    dialog.Flags = OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    fileName.resize(fileName.find(L'\0'));
    return Utf8Text(fileName);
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
