#include "ui/viewer_window.h"

#include "engine/file_error.h"
#include "engine/system_files.h"
#include "engine/text.h"

namespace talmiro {
namespace {

constexpr int kEscape = 27;

// Returns the whole file at path. Others may go on reading it while it is loaded; nothing
// here writes to it.
std::string LoadFile(const std::string& path) {
    std::string text;
    bool tooLong = false;
    try {
        SystemFile file = SystemFile::OpenForReading(path);
        char block[1 << 16];
        while (const std::size_t n = file.Read(block, sizeof block)) {
            if (text.size() + n > ViewerWindow::kTextCapacity) {
                tooLong = true;
                break;
            }
            text.append(block, n);
        }
        file.Close();
    } catch (const FileError&) {
        throw FileError("Cannot open file " + path);
    }
    if (tooLong) throw FileError("Text exceeds memo capacity");
    return text;
}

}  // namespace

void ViewerWindow::ShowLog(const std::string& path) {
    view_.SetText("");
    view_.SetText(UnifyLineEnds(LoadFile(path)));
    view_.SetCaption(UpperCase(path));
    view_.ShowInFront();
}

void ViewerWindow::OnViewerKeyUp(int key, bool autoRepeat) {
    // The release, not the press: the Esc that dismissed the end-of-run message may still
    // be held when the viewer appears, and its release closes the viewer at once. A held key
    // that repeats sends releases of its own, which are not the user letting go.
    if (key == kEscape && !autoRepeat) view_.CloseWindow();
}

std::string ViewerWindow::UnifyLineEnds(std::string_view text) {
    std::string unified;
    unified.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            unified += text[i];
        }
    }
    return unified;
}

}  // namespace talmiro
