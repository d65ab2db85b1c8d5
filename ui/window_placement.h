#pragma once

namespace talmiro {

/// A place on the screen or in a window's client area, in pixels.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// Returns frame as it is shown on a screen whose free area is screen: unchanged where it
/// fits; else shrunk to the screen's size where it is larger, then moved inside. Never fails.
Bounds FitOnScreen(const Bounds& frame, const Bounds& screen);

/// Returns a frame of width and height centred on screen, fitted to it.
Bounds CentreOnScreen(int width, int height, const Bounds& screen);

}  // namespace talmiro
