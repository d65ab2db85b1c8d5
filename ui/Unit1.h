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
#include "engine/generator.h"
#include "ui/dialogs.h"
#include "ui/progress_bar.h"

namespace talmiro {

class TForm2;
class TForm3;

/// The main window: takes the call sign or the call-sign list, shows the source directory
/// and the options, starts a run and shows its status and progress. Owns the generator.
class TForm1 : public QWidget, public ProgressSink {
    Q_OBJECT

public:
    /// Creates the window hidden; check logs carry clock's date.
    TForm1(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(TForm2& form2, TForm3& form3);

    /// Returns true while a run (single or batch) is in progress.
    bool Running() const { return running_; }

    /// Returns the generator's working state, which the runs leave behind.
    const Generator& LogGenerator() const { return generator_; }

    // ProgressSink, on the controls below.
    void ShowCallSign(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetFoundCount(int n) override;
    void FileProgressBegin(int max) override;
    void SetFileProgressMax(int max) override;
    void FileProgressPosition(int i) override;
    void FileProgressHide() override;
    void ListProgressRange(int max) override;
    void ListProgressPosition(int i) override;
    void ListProgressVisible(bool on) override;
    void RefreshSourceList() override;
    void PumpEvents() override;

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
    void FormCreate();
    void Button1Click();
    bool Edit1KeyPress(int key);
    void Edit1Change();
    void Button4Click();
    void Button5Click();
    void Button2Click();
    void Button3Click();

    void Start();
    void EndIfExitRequested();
    void DockProgressBars();
    void DirectorySelected(const QString& path);

    Dialogs& dialogs_;
    Generator generator_;
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    QString listPath_;            // the call-sign list as the file dialog returned it
    bool running_ = false;        // a run is in progress; no second one may begin
    bool exitRequested_ = false;  // "Exit" came during a run: end once it is over
};

}  // namespace talmiro
