#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/directory_window.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace talmiro {

/// The directory selection window on the system's own controls, over its behaviour.
class Win32DirectoryWindow : public Form, public DirectoryWindowView {
public:
    /// Creates the window hidden, owned by owner (the main window, which it stays in front
    /// of); directoryField is the main window's directory field, which the path field starts
    /// with. The lists start at the working directory current now.
    Win32DirectoryWindow(Dialogs& dialogs, const std::string& directoryField, HWND owner,
                         DriveSystem drives = {});

    /// Returns what the window does.
    DirectoryWindow& Behaviour() { return behaviour_; }

    // DirectoryWindowView, on the controls below.
    void SetPathField(std::string_view text) override;
    void SetDrives(const std::vector<std::string>& texts) override;
    void SelectDrive(int index) override;
    void SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) override;
    void SetFileNames(const std::vector<std::string>& names) override;
    void ShowWindow(bool centred) override;
    void HideWindow() override;

    HWND pathFieldLabel = nullptr;
    HWND pathField = nullptr;
    HWND directoryListLabel = nullptr;
    HWND directoryList = nullptr;
    HWND fileListLabel = nullptr;
    HWND fileList = nullptr;
    HWND driveSelectorLabel = nullptr;
    HWND driveSelector = nullptr;
    HWND select = nullptr;
    HWND cancel = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateLayout();
    void DrawDirectoryLine(const DRAWITEMSTRUCT& item) const;

    DirectoryWindow behaviour_;
    std::vector<DirectoryLine> lines_;  // what the directory list shows, for drawing
    int currentRow_ = -1;               // the current directory's line
    HFONT lineFont_ = nullptr;          // the font of the directory list's lines
};

}  // namespace talmiro
