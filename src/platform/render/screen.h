#pragma once
// Screen: the size of the picture the game is shown in (the window's drawable area, or the
// offscreen picture). The graphics context writes it when it is made or resized and the
// renderer at the start of every frame; a headless run sets it from its command line. Cameras without a
// target texture measure their viewport in these pixels.

namespace platform {

struct Screen {
    static inline int width = 1280;  ///< pixels
    static inline int height = 720;  ///< pixels
};

}  // namespace platform
