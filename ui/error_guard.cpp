#include "engine/file_error.h"
#include "ui/dialogs.h"

namespace talmiro {

void RunHandler(Dialogs& dialogs, DialogOwner owner, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        dialogs.ShowMessage(owner, WithFullStop(error.what()), "Talmiro", MessageIcon::Error);
    }
}

}  // namespace talmiro
