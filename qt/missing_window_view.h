#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

#include "qt/progress_bar.h"
#include "ui/missing_window.h"

namespace talmiro {

/// The missing-log window on Qt Widgets, over its behaviour.
class QtMissingWindow : public QWidget, public MissingWindowView {
    Q_OBJECT

public:
    /// Creates the window hidden.
    explicit QtMissingWindow(Dialogs& dialogs, QWidget* parent = nullptr);

    /// Returns what the window does.
    MissingWindow& Behaviour() { return behaviour_; }

    // MissingWindowView, on the controls below.
    void SetText(MissingControl control, std::string_view text) override;
    int MinLogs() const override;
    void SetMinLogs(int logs) override;
    void SetRows(const std::vector<StationRow>& rows) override;
    void Enable(MissingControl control, bool on) override;
    void ShowProgress(const ProgressState& state) override;
    void Focus(MissingControl control) override;
    void ShowWindow() override;
    void HideWindow() override;
    void WaitForEvents(int milliseconds) override;

    QLabel* minLogsLabel;
    QSpinBox* minLogs;
    QLabel* minLogsUnit;
    QLabel* exchange;
    QTreeWidget* stations;
    QLabel* status;
    QPushButton* saveList;
    QPushButton* useList;
    QPushButton* close;
    ProgressBar* fileProgress;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* Widget(MissingControl control) const;

    MissingWindow behaviour_;
    std::vector<QWidget*> controls_;  // in the order of the window's layout
    bool shown_ = false;              // shown once: it comes back where the user left it
};

}  // namespace talmiro
