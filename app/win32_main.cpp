#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/file_error.h"
#include "engine/wide_text.h"
#include "ui/command_line.h"
#include "win32/dialogs.h"
#include "win32/directory_window_view.h"
#include "win32/main_window_view.h"
#include "win32/message_loop.h"
#include "win32/missing_window_view.h"
#include "win32/viewer_window_view.h"

namespace {

// The application's title, the caption of its error box.
constexpr wchar_t kTitle[] = L"Talmiro";

// Prints text where the program was started from: the standard output it was given, or the
// console of the command prompt that started it; a box when there is neither.
void Answer(const std::string& text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out == nullptr || out == INVALID_HANDLE_VALUE ||
        !WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        MessageBoxW(nullptr, talmiro::WideText(text).c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const talmiro::DesktopOptions options =
        talmiro::ParseDesktopArguments(talmiro::CommandLineArguments());
    if (!options.Error.empty()) {
        Answer("talmiro: " + options.Error + "\n");
        return 2;
    }
    if (options.Help || options.Version) {
        Answer(options.Help ? talmiro::DesktopUsage() : talmiro::DesktopVersion());
        return 0;
    }
    try {
        talmiro::Win32Dialogs dialogs;
        talmiro::SystemClock clock;
        talmiro::Win32MainWindow mainWindow(dialogs, clock);
        talmiro::Win32DirectoryWindow directoryWindow(
            dialogs, mainWindow.Text(talmiro::MainControl::SourceDirectory), mainWindow.Handle());
        talmiro::Win32ViewerWindow viewer;
        talmiro::Win32MissingWindow missingWindow(dialogs, mainWindow.Handle());
        dialogs.SetOwners(mainWindow.Handle(), directoryWindow.Handle(), viewer.Handle());
        dialogs.SetMissingWindow(missingWindow.Handle());
        mainWindow.AttachWindows(directoryWindow, viewer);
        mainWindow.AttachMissingWindow(missingWindow);
        mainWindow.Behaviour().SetExchangeLayout(options.Exchange);
        mainWindow.Behaviour().SetOutputDirectory(options.Output);

        mainWindow.Show();
        return talmiro::RunMessageLoop();
    } catch (const std::exception& error) {
        // The handlers report file failures themselves; anything else ends the program.
        MessageBoxW(nullptr, talmiro::WideText(talmiro::WithFullStop(error.what())).c_str(), kTitle,
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}
