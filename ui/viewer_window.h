#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/window_placement.h"

namespace talmiro {

/// The log viewer as its behaviour sees it: one implementation per toolkit, and a fake one
/// in the tests.
class ViewerWindowView {
public:
    virtual ~ViewerWindowView() = default;

    /// Replaces the text area's text, a check log's bytes as written (on Windows in the ANSI
    /// code page); lines are separated by line feeds.
    virtual void SetText(std::string_view text) = 0;
    /// Sets the window's caption, a path as the program keeps names (UTF-8 on Windows).
    virtual void SetCaption(std::string_view caption) = 0;
    /// Shows the window (not modal), in front and with the text area focused.
    virtual void ShowInFront() = 0;
    /// Closes (hides) the window.
    virtual void CloseWindow() = 0;
};

/// What the log viewer does: shows the check log just written, in a fixed-pitch font, with a
/// vertical scroll bar when the text is longer than the window. Its text can be edited but is
/// never saved; Esc closes it.
class ViewerWindow {
public:
    /// Where the viewer's frame (title bar and border included) is first put on the screen.
    static constexpr Bounds kFrame{228, 158, 870, 640};

    /// The faces the viewer shows a check log in, the first that the system has: a check log
    /// is read by its columns, which line up only in a fixed-pitch font. Where none of them is
    /// there, the system's own fixed-pitch font.
    static constexpr std::string_view kFixedPitchFaces[] = {
        "Consolas", "Lucida Console", "Courier New", "Liberation Mono", "DejaVu Sans Mono"};
    /// The height of the viewer's characters, in pixels.
    static constexpr int kFontPixelHeight = 12;

    /// The most text the viewer takes: 64 MiB, far above any contest's check log.
    static constexpr std::size_t kTextCapacity = std::size_t(64) << 20;

    /// Takes the view, which outlives this.
    explicit ViewerWindow(ViewerWindowView& view) : view_(view) {}

    /// Empties the text area, loads the file at path into it (a CR, a LF or the two together
    /// end a line), takes the path in upper case as caption and shows the window in front.
    /// Throws FileError "Cannot open file <path>" or "Text exceeds memo capacity"; then the
    /// text area stays empty and the caption and visibility stay as they were.
    void ShowLog(const std::string& path);

    /// A key was released in the text area: Esc (27) closes the window, unless the release
    /// is one that an automatic repeat sends.
    void OnViewerKeyUp(int key, bool autoRepeat);

    /// Returns the text with its line ends as the file has them replaced by line feeds.
    static std::string UnifyLineEnds(std::string_view text);

private:
    ViewerWindowView& view_;
};

}  // namespace talmiro
