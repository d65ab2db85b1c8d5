#pragma once

#include <QComboBox>
#include <QListWidget>
#include <string>
#include <vector>

#include "ui/directory_window.h"

namespace talmiro {

/// The directory list: shows the lines the directory window gives it, each indented by its
/// level, 16 pixels high. A double click or Enter on a line asks for it to be entered
/// (EnterRequested); moving the selection changes nothing.
class DirectoryListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryListWidget(QWidget* parent = nullptr);

    /// Shows lines and selects the line at selected.
    void SetLines(const std::vector<DirectoryLine>& lines, int selected);

signals:
    /// The user asked to enter the line at row.
    void EnterRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// The file list: display only, the names 13 pixels high in grey.
class FileListWidget : public QListWidget {
public:
    explicit FileListWidget(QWidget* parent = nullptr);

    /// Shows names, in their order.
    void SetNames(const std::vector<std::string>& names);
};

}  // namespace talmiro
