#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "qt/progress_bar.h"
#include "ui/main_window.h"

namespace talmiro {

class QtDirectoryWindow;
class QtMissingWindow;
class QtViewerWindow;

/// The main window on Qt Widgets: the controls of the main window, over its behaviour.
class QtMainWindow : public QWidget, public MainWindowView {
    Q_OBJECT

public:
    /// Creates the window hidden; check logs carry clock's date.
    QtMainWindow(Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    /// Hands over the directory window and the viewer, which are created after this window.
    void AttachWindows(QtDirectoryWindow& directoryWindow, QtViewerWindow& viewer);

    /// Hands over the missing-log window, which is created after this window.
    void AttachMissingWindow(QtMissingWindow& missingWindow);

    /// Returns what the window does.
    MainWindow& Behaviour() { return behaviour_; }

    /// Returns true while a run (single or batch) is in progress.
    bool Running() const { return behaviour_.Running(); }

    // MainWindowView, on the controls below.
    std::string Text(MainControl control) const override;
    void SetText(MainControl control, std::string_view text) override;
    void SetHint(MainControl control, std::string_view text) override;
    bool KeepAnnotation() const override;
    void SetKeepAnnotation(bool on) override;
    int Order() const override;
    void SetOrder(int item) override;
    void Focus(MainControl control) override;
    void ShowProgress(MainControl bar, const ProgressState& state) override;
    void Place(MainControl control, const Bounds& bounds) override;
    void PumpEvents() override;
    void WaitForEvents(int milliseconds) override;
    void EndProgram() override;

    QLabel* callSignLabel;
    QLineEdit* callSign;
    QCheckBox* wholeRecord;
    QLabel* sourceDirectoryLabel;
    QLineEdit* sourceDirectory;
    QPushButton* browseDirectory;
    QLabel* callListLabel;
    QLineEdit* callList;
    QPushButton* browseList;
    QLabel* foundCountLabel;
    QLabel* foundCount;
    QLabel* status;
    QGroupBox* order;
    QButtonGroup* orderItems;
    QPushButton* start;
    QPushButton* info;
    QPushButton* exit;
    QLabel* version;
    ProgressBar* listProgress;
    ProgressBar* fileProgress;
    QLabel* settingsLine;
    QMenuBar* menuBar;  ///< above the client area, which holds the controls

signals:
    /// The program is to end: "Exit" or the close box, once no run is in progress.
    void ProgramEnds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* Widget(MainControl control) const;
    void CreateMenuBar();

    MainWindow behaviour_;
    std::vector<QWidget*> controls_;  // in the order of the window's layout
};

}  // namespace talmiro
