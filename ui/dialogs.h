#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// The icon of a message box.
enum class MessageIcon { Information, Error };

/// The button that closed a question box.
enum class Answer { Yes, No, Cancel };

/// The window a dialog belongs to: it stays modal over that window.
enum class DialogOwner { MainWindow, DirectoryWindow, Viewer, MissingWindow };

/// One entry of a file dialog's filter list: "Text files" for "*.txt".
struct FileFilter {
    std::string Description;
    std::string Pattern;
};

/// Returns the filters of a call-sign list's file dialogs: "Text files" (*.txt), then "All files"
/// (every name, with a dot or without).
std::vector<FileFilter> CallListFilters();

/// The modal dialogs that the windows open. Each front end shows its toolkit's own; tests
/// answer them without blocking. Texts are bytes as the program keeps names: UTF-8 on Windows
/// (the dialogs turn them into the system's UTF-16), the system's 8-bit encoding elsewhere.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows a modal box with text (lines separated by line feeds), caption, icon and one
    /// "OK" button over owner; returns when it is closed.
    virtual void ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                             MessageIcon icon) = 0;

    /// Runs the file-open dialog over owner with the filters, the first one selected; returns
    /// the full path chosen (which need not exist), or nothing when the user cancelled.
    virtual std::optional<std::string> OpenFileName(DialogOwner owner,
                                                    const std::vector<FileFilter>& filters) = 0;

    /// Runs the folder dialog over owner with caption, opening on start (when it is given and
    /// exists); returns the full path of the folder chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFolder(DialogOwner owner, std::string_view caption,
                                                    std::string_view start) = 0;

    /// Shows a modal box with text, caption, a question mark and the buttons "Yes", "No" and,
    /// when withCancel, "Cancel" over owner; returns the button pressed. Esc and the close box
    /// are Cancel, or No in a box without it.
    virtual Answer Ask(DialogOwner owner, std::string_view text, std::string_view caption,
                       bool withCancel) = 0;

    /// Shows a modal box with caption over owner: prompt above a one-line field that holds
    /// text, which the user may edit or replace by one of choices from a list that drops down
    /// from it, and "OK" and "Cancel". Returns the field's text on OK, nothing on Cancel.
    virtual std::optional<std::string> EditText(DialogOwner owner, std::string_view caption,
                                                std::string_view prompt, std::string_view text,
                                                const std::vector<std::string>& choices) = 0;

    /// Runs the file-save dialog over owner with the filters, the first one selected, and
    /// suggestedName in its name field; asks before an existing file is chosen. Returns the full
    /// path chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> SaveFileName(DialogOwner owner,
                                                    const std::vector<FileFilter>& filters,
                                                    std::string_view suggestedName) = 0;
};

/// Runs a window handler; a file failure inside it abandons the handler and is shown in the
/// program's error box ("Talmiro", error icon) over owner: the message with its full stop, then
/// a line with the path, what could not be done and why (FileError::Explain) and a line with
/// what it cost (FileError::Note) where they are known; and then the program goes on. The only
/// place where a FileError becomes a message box.
void RunHandler(Dialogs& dialogs, DialogOwner owner, const std::function<void()>& handler);

}  // namespace talmiro
