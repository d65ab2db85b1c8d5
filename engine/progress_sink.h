#pragma once

#include <string>

namespace talmiro {

/// The status and progress operations that a run reports through; the main window
/// implements them on its controls, the command line on standard error.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    /// The call-sign field shows text (the call sign now being worked on).
    virtual void ShowCallSign(const std::string& text) = 0;
    /// The status line shows text; the empty text clears it.
    virtual void SetStatus(const std::string& text) = 0;
    /// The found-record count shows n.
    virtual void SetFoundCount(int n) = 0;
    /// The file progress bar gets the range 0 to max and is shown.
    virtual void FileProgressBegin(int max) = 0;
    /// The file progress bar gets the maximum max.
    virtual void SetFileProgressMax(int max) = 0;
    /// The file progress bar moves to position i.
    virtual void FileProgressPosition(int i) = 0;
    /// The file progress bar is hidden.
    virtual void FileProgressHide() = 0;
    /// The call-sign list bar gets the range 0 to max.
    virtual void ListProgressRange(int max) = 0;
    /// The call-sign list bar moves to position i.
    virtual void ListProgressPosition(int i) = 0;
    /// The call-sign list bar is shown or hidden.
    virtual void ListProgressVisible(bool on) = 0;
    /// The source file listing reads its directory again (a check log was just written).
    virtual void RefreshSourceList() = 0;
    /// Pending window events are handled; then it returns.
    virtual void PumpEvents() = 0;

    // What the runs did, as it happens, beside the display operations above.

    /// The check log of callSign, with this many records, is in place at path.
    virtual void CheckLogWritten(const std::string& callSign, const std::string& path,
                                 int records) {
        (void)callSign, (void)path, (void)records;
    }
    /// No QSO line names callSign: nothing was written for it.
    virtual void NothingFound(const std::string& callSign) { (void)callSign; }
};

}  // namespace talmiro
