#pragma once

#include <windows.h>

#include <string>

#include "engine/clock.h"
#include "ui/main_window.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace talmiro {

class TForm2;
class TForm3;

/// The main window on the system's own controls, over its behaviour.
class TForm1 : public Form, public MainWindowView {
public:
    /// Creates the window hidden, at its place; check logs carry clock's date.
    TForm1(Dialogs& dialogs, const Clock& clock);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(TForm2& form2, TForm3& form3);

    /// Shows the window, with the input focus in the control that has it (at first Edit1).
    void Show();

    /// Returns what the window does.
    MainWindow& Behaviour() { return behaviour_; }

    // MainWindowView, on the controls below.
    std::string Text(MainControl control) const override;
    void SetText(MainControl control, std::string_view text) override;
    void SetHint(MainControl control, std::string_view text) override;
    bool Checked() const override;
    void SetChecked(bool on) override;
    int ItemIndex() const override;
    void SetItemIndex(int item) override;
    void Focus(MainControl control) override;
    void ShowProgress(MainControl bar, const ProgressState& state) override;
    void Place(MainControl control, const Bounds& bounds) override;
    void PumpEvents() override;
    void EndProgram() override;

    HWND Label1 = nullptr;
    HWND Edit1 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Label6 = nullptr;
    HWND Edit2 = nullptr;
    HWND Button4 = nullptr;
    HWND Label8 = nullptr;
    HWND Edit3 = nullptr;
    HWND Button5 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND Label5 = nullptr;
    HWND RadioGroup1 = nullptr;     ///< the group box around the two items
    HWND RadioGroup1Items[2] = {};  ///< "by date/time", "by serial sent"
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    HWND Button3 = nullptr;
    HWND Label7 = nullptr;
    HWND ProgressBar2 = nullptr;
    HWND ProgressBar1 = nullptr;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    COLORREF TextColour(HWND control) const override;

private:
    HWND Control(MainControl control) const;
    void CreateControls();
    int CreateRadioGroup(int id);
    void CreateHints();
    void KeepRadioTabStop();

    Font font_{kWindowFontFace, kWindowFontHeight};
    Font boldFont_{kWindowFontFace, 16, true};
    Font versionFont_{"Arial", 8, true};
    MainWindow behaviour_;
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    HWND hints_ = nullptr;  // the hover hints of Edit2 and Edit3
};

}  // namespace talmiro
