#pragma once
// Application-wide state: quitting, focus, and the graphics quality levels.

#include <string>
#include <vector>

#include "platform/core/event.h"

namespace platform {

struct Application {
    static inline bool quitRequested = false;  ///< set by Quit(); the frame loop ends after this frame
    static inline bool isFocused = true;       ///< false while the window is in the background
    static inline bool isHeadless = false;     ///< no window, no sound device
    static void Quit() { quitRequested = true; }
    // Raised when the app goes to the background (true) or returns (false); persistence
    // flushes on it.
    static Event<bool>& onPause() {
        static Event<bool> event;
        return event;
    }
};

// Named graphics quality levels, lowest first. The renderer reads the current level.
struct QualitySettings {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> levels{"Very Low", "Low",       "Medium",
                                                     "High",     "Very High", "Ultra"};
        return levels;
    }
    static int GetQualityLevel() { return level(); }
    // Clamped into the known levels; raises onChanged when the level actually changes.
    static void SetQualityLevel(int index) {
        const int count = static_cast<int>(names().size());
        const int clamped = index < 0 ? 0 : (index >= count ? count - 1 : index);
        if (clamped == level()) return;
        level() = clamped;
        onChanged().Invoke(clamped);
    }
    static Event<int>& onChanged() {
        static Event<int> event;
        return event;
    }

private:
    static int& level() {
        static int current = 3;
        return current;
    }
};

}  // namespace platform
