/*
 * Connects the game to the browser page through small JavaScript functions when built with
 * Emscripten; in other builds the same three functions are stubs that answer false or do nothing.
 * Values only go outward, and C++ checks them before they cross.
 */
#include "platform/core/host_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {

// Accepts 1 to 64 characters, and a leading digit passes. The cast is needed because isalnum is
// undefined for negative char values.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

// clang-format off
EM_JS(int, kavo_has_page, (), {
    return (typeof window !== 'undefined' && typeof document !== 'undefined') ? 1 : 0;
});

EM_JS(int, kavo_page_has_touch, (), {
    if (typeof window === 'undefined' || typeof navigator === 'undefined') return 0;
    // A phone or tablet: touch points, and a finger as the main pointer (a laptop with a
    // touch screen keeps its keyboard and mouse first).
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return (navigator.maxTouchPoints > 0 && coarse) ? 1 : 0;
});

// The page itself must have created window.kavoPage, or the value is dropped; only its state
// object is made here on first use.
EM_JS(void, kavo_page_show, (const char* name, double value), {
    if (typeof window === 'undefined' || !window.kavoPage) return;
    var page = window.kavoPage;
    if (!page.state) page.state = {};
    page.state[UTF8ToString(name)] = value;
});
// clang-format on

bool HasHostPage() {
    static const bool page = kavo_has_page() != 0;
    return page;
}

bool HostPageHasTouchScreen() { return kavo_page_has_touch() != 0; }

void ShowOnHostPage(std::string_view name, double value) {
    if (!IsIdentifier(name) || !std::isfinite(value)) return;
    // The copy adds the terminating null that UTF8ToString reads up to, which a string_view need
    // not have.
    const std::string text(name);
    kavo_page_show(text.c_str(), value);
}

#else

bool HasHostPage() { return false; }

bool HostPageHasTouchScreen() { return false; }

void ShowOnHostPage(std::string_view, double) {}

#endif

}  // namespace platform
