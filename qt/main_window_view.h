#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <string>

#include "engine/clock.h"
#include "qt/progress_bar.h"
#include "ui/main_window.h"

namespace talmiro {

class TForm2;
class TForm3;

/// The main window on Qt Widgets: the controls of the main window, over its behaviour.
class TForm1 : public QWidget, public MainWindowView {
    Q_OBJECT

public:
    /// Creates the window hidden; check logs carry clock's date.
    TForm1(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(TForm2& form2, TForm3& form3);

    /// Returns what the window does.
    MainWindow& Behaviour() { return behaviour_; }

    /// Returns true while a run (single or batch) is in progress.
    bool Running() const { return behaviour_.Running(); }

    /// Returns the generator's working state, which the runs leave behind.
    const Generator& LogGenerator() const { return behaviour_.LogGenerator(); }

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

    QLabel* Label1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QLabel* Label6;
    QLineEdit* Edit2;
    QPushButton* Button4;
    QLabel* Label8;
    QLineEdit* Edit3;
    QPushButton* Button5;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QLabel* Label7;
    ProgressBar* ProgressBar2;
    ProgressBar* ProgressBar1;

signals:
    /// The program is to end: "Exit" or the close box, once no run is in progress.
    void ProgramEnds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* Widget(MainControl control) const;

    MainWindow behaviour_;
};

}  // namespace talmiro
