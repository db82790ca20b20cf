#pragma once
// Inside of the render layer: the GL entry points and which GL the current context is.
// On the desktop epoxy loads the functions of whichever GL or GLES the driver gives; in a
// browser the context is always WebGL 2, which is GLES 3.0, and its header declares them.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::detail {

// Whether the current context is desktop OpenGL (false: OpenGL ES).
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// The current context's version as major × 10 + minor (33 for 3.3).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace platform::detail
