#pragma once
// The program's main loop, in the shape its target wants.
//
// On the desktop RunMainLoop calls `frame` over and over until it returns false, then
// `finish`, and returns. A browser shows nothing while a function runs: there RunMainLoop
// hands `frame` to the page, which calls it once per animation frame, and returns at once;
// the program lives on after main returns, and `finish` runs after the frame that returned
// false. Either way, whatever the frames use must be owned by the two functions, not by the
// caller's stack.

#include <functional>

namespace platform {

void RunMainLoop(std::function<bool()> frame, std::function<void()> finish);

// What a frame does while the program is in the background: on the desktop it leaves the
// CPU alone for a while (50 ms); a browser stops sending frames to a hidden page by itself.
void PauseInBackground();

// Whether RunMainLoop returns before the loop has ended (in a browser).
bool MainLoopOutlivesCaller();

}  // namespace platform
