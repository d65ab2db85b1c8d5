#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <string>

namespace talmiro {

/// The log viewer: shows the check log just written. Its text can be edited but is never
/// saved; Esc closes it.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    /// The most text the viewer takes: 64 MiB, far above any contest's check log.
    static constexpr qint64 kMemoCapacity = qint64(64) << 20;

    /// Creates the window hidden.
    explicit TForm3(QWidget* parent = nullptr);

    /// Empties the text area, loads the file at path into it (a CR, a LF or the two together
    /// end a line), takes the path in upper case as caption and shows the window in front.
    /// Throws FileError "Cannot open file <path>" or "Text exceeds memo capacity"; then the
    /// text area stays empty and the caption and visibility stay as they were.
    void ShowLog(const std::string& path);

    QPlainTextEdit* Memo1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Memo1KeyUp(int key);
    void LoadFromFile(const std::string& path);
};

}  // namespace talmiro
