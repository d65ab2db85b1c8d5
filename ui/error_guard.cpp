#include "engine/file_error.h"
#include "ui/dialogs.h"

namespace talmiro {

void RunHandler(Dialogs& dialogs, DialogOwner owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        // The program's own text first, as it always stood; below it where and why, and what
        // the failure cost a list run.
        std::string text = WithFullStop(error.what());
        for (const std::string& more : {error.Explain(), error.Note()})
            if (!more.empty()) text += "\n" + more;
        dialogs.ShowMessage(owner, text, "Talmiro", MessageIcon::Error);
    }
}

}  // namespace talmiro
