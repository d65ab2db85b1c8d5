/*
 * Fits a frame by cutting its size before moving it; centring works out the middle position and
 * goes through the same fitting.
 */
#include "ui/window_placement.h"

#include <algorithm>

namespace talmiro {

Bounds FitOnScreen(const Bounds& frame, const Bounds& screen) {
    Bounds fitted = frame;
    fitted.Width = std::min(frame.Width, screen.Width);
    fitted.Height = std::min(frame.Height, screen.Height);
    // With the width already cut, the upper bound cannot fall below the lower, as clamp requires:
    // 1024 - 870 moves left 228 to 154.
    fitted.Left = std::clamp(frame.Left, screen.Left, screen.Left + screen.Width - fitted.Width);
    fitted.Top = std::clamp(frame.Top, screen.Top, screen.Top + screen.Height - fitted.Height);
    return fitted;
}

Bounds CentreOnScreen(int width, int height, const Bounds& screen) {
    return FitOnScreen({screen.Left + (screen.Width - width) / 2,
                        screen.Top + (screen.Height - height) / 2, width, height},
                       screen);
}

}  // namespace talmiro
