#include <windows.h>

#include <exception>

#include "engine/clock.h"
#include "engine/file_error.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"
#include "win32/dialogs.h"
#include "win32/message_loop.h"

namespace {

// The application's title, the caption of its error box.
constexpr char kTitle[] = "Talmiro";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        talmiro::Win32Dialogs dialogs;
        talmiro::SystemClock clock;
        talmiro::TForm1 Form1(dialogs, clock);
        talmiro::TForm2 Form2(dialogs, Form1.Text(talmiro::MainControl::Edit2), Form1.Handle());
        talmiro::TForm3 Form3;
        dialogs.SetOwners(Form1.Handle(), Form2.Handle(), Form3.Handle());
        Form1.AttachWindows(Form2, Form3);

        Form1.Show();
        return talmiro::RunMessageLoop();
    } catch (const std::exception& error) {
        // The handlers report file failures themselves; anything else ends the program.
        MessageBoxA(nullptr, talmiro::WithFullStop(error.what()).c_str(), kTitle,
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}
