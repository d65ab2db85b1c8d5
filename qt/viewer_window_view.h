#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <string>

#include "ui/viewer_window.h"

namespace talmiro {

/// The log viewer on Qt Widgets, over its behaviour.
class QtViewerWindow : public QWidget, public ViewerWindowView {
    Q_OBJECT

public:
    /// Creates the window hidden.
    explicit QtViewerWindow(QWidget* parent = nullptr);

    /// Returns what the window does.
    ViewerWindow& Behaviour() { return behaviour_; }

    /// Shows the check log at path; see ViewerWindow::ShowLog.
    void ShowLog(const std::string& path) { behaviour_.ShowLog(path); }

    // ViewerWindowView, on the text area.
    void SetText(std::string_view text) override;
    void SetCaption(std::string_view caption) override;
    void ShowInFront() override;
    void CloseWindow() override;

    QPlainTextEdit* logText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewerWindow behaviour_;
    bool placed_ = false;  // the frame was put at its first place
};

}  // namespace talmiro
