#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace talmiro {

/// The dialogs of the running program: the system's message box, file-open and folder dialogs,
/// modal
/// over the window they belong to.
class Win32Dialogs : public Dialogs {
public:
    /// Sets the windows that the dialogs belong to.
    void SetOwners(HWND mainWindow, HWND directoryWindow, HWND viewer);
    /// Sets the missing-log window, which its dialogs belong to.
    void SetMissingWindow(HWND missingWindow) { missingWindow_ = missingWindow; }

    void ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                     MessageIcon icon) override;
    std::optional<std::string> OpenFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters) override;
    Answer Ask(DialogOwner owner, std::string_view text, std::string_view caption,
               bool withCancel) override;
    std::optional<std::string> EditText(DialogOwner owner, std::string_view caption,
                                        std::string_view prompt, std::string_view text,
                                        const std::vector<std::string>& choices) override;
    std::optional<std::string> SaveFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters,
                                            std::string_view suggestedName) override;
    std::optional<std::string> ChooseFolder(DialogOwner owner, std::string_view caption,
                                            std::string_view start) override;

private:
    HWND Owner(DialogOwner owner) const;

    HWND mainWindow_ = nullptr;
    HWND directoryWindow_ = nullptr;
    HWND viewer_ = nullptr;
    HWND missingWindow_ = nullptr;
};

/// Returns the filters as the file dialog takes them: each description and pattern ended by
/// a NUL, and one more NUL at the end ("Text files\0*.txt\0\0").
std::string FilterList(const std::vector<FileFilter>& filters);

}  // namespace talmiro
