/*
 * Opens an SDL window with an OpenGL or OpenGL ES context, or a hidden one that draws into its own
 * framebuffer, and handles its size, vsync, frame display and screenshots. Create picks a video
 * driver, tries the APIs in turn through TryCreate, and returns a context, or a null one with the
 * reason. Per-context data sits in State, while the drawing size is also copied to the shared
 * Screen::width and Screen::height. A frame is drawn after BindOutput and ended with Present; GL
 * calls reach whichever context is current, so MakeCurrent comes first where several exist.
 */
#include "platform/render/graphics_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "detail/gl.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"

namespace platform {

// For a window fbo stays 0, which is also GL's name for the window's own framebuffer, so the
// output can be bound in both cases without a branch.
struct GraphicsContext::State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GraphicsApi api = GraphicsApi::OpenGL;
    bool offscreen = false;
    bool vsync = false;
    int width = 0;
    int height = 0;
    std::string description;
    // Offscreen picture: colour plus depth and stencil, like a window's framebuffer.
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
};

namespace {

const char* ApiName(GraphicsApi api) {
    return api == GraphicsApi::OpenGL ? "OpenGL 3.3 core" : "OpenGL ES 3.0";
}

// With no display to show a window on, an offscreen context can still have GL through EGL.
void ChooseVideoDriver(const WindowOptions& o) {
    // The hint is read when the video subsystem starts, so it would come too late afterwards.
    if (!o.offscreen || SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    // A driver named by the user wins, and either display variable is taken to mean there is a
    // display to connect to.
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// The context goes before its window. Clearing both pointers lets the next TryCreate start afresh
// and leaves s.gl null as the sign of failure that Create looks for.
void DestroyGl(GraphicsContext::State& s) {
    if (s.gl) SDL_GL_DeleteContext(s.gl);
    if (s.window) SDL_DestroyWindow(s.window);
    s.gl = nullptr;
    s.window = nullptr;
}

// Checks what the driver really gave, as a request can be answered with another version. Versions
// are compared as two digits, 33 for 3.3; a desktop context doesn't pass for ES however new it is.
bool VersionIsEnough(GraphicsApi api) {
    const bool desktop = detail::GlIsDesktop();
    const int version = detail::GlVersion();
    return api == GraphicsApi::OpenGL ? desktop && version >= 33 : !desktop && version >= 30;
}

bool TryCreate(GraphicsContext::State& s, const WindowOptions& o, GraphicsApi api, std::string& error) {
    // Attributes have to be set before the window is created, since they shape its pixel format;
    // the reset drops what an earlier attempt asked for.
    SDL_GL_ResetAttributes();
    const bool es = api == GraphicsApi::OpenGLES;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // An offscreen context draws into its own framebuffer; its hidden window only carries the
    // context, so it stays small whatever the picture's size.
    constexpr int kHiddenWindowSide = 16;  // pixels
    const int windowWidth = o.offscreen ? kHiddenWindowSide : std::max(1, o.width);
    const int windowHeight = o.offscreen ? kHiddenWindowSide : std::max(1, o.height);
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                windowHeight, flags);
    if (!s.window) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl || SDL_GL_MakeCurrent(s.window, s.gl) != 0) {
        error = std::string("no ") + ApiName(api) + " context: " + SDL_GetError();
        DestroyGl(s);
        return false;
    }
    if (!VersionIsEnough(api)) {
        error =
            std::string("the driver offers only ") + reinterpret_cast<const char*>(glGetString(GL_VERSION));
        DestroyGl(s);
        return false;
    }
    s.api = api;
    return true;
}

// The largest offscreen picture the current context can draw and read back.
std::pair<int, int> LargestPicture() {
    GLint renderbuffer = 0, texture = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smallest limit counts: a renderbuffer limit of 16384 with a texture limit of 8192 gives
    // 8192, if the viewport allows that.
    const int side = std::min(renderbuffer, texture);
    return {std::min(side, viewport[0]), std::min(side, viewport[1])};
}

// Makes the framebuffer on first use and afterwards only replaces its storage, so the picture is
// lost but outputFramebuffer() keeps its value. Leaves the framebuffer bound.
void AllocateOffscreen(GraphicsContext::State& s) {
    if (!s.fbo) {
        glGenFramebuffers(1, &s.fbo);
        glGenRenderbuffers(1, &s.colour);
        glGenRenderbuffers(1, &s.depthStencil);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.width, s.height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.width, s.height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthStencil);
}

}  // namespace

GraphicsContext::GraphicsContext() : state_(std::make_unique<State>()) {}

ContextResult GraphicsContext::Create(const WindowOptions& o) {
    ChooseVideoDriver(o);
    // The game reads the mouse and every finger as pointers of their own; SDL would otherwise
    // make a mouse event of each touch and, on some systems, a touch of each click, and one
    // finger would be two pointers. Over a variable a player set too, for the same reason.
    SDL_SetHintWithPriority(SDL_HINT_TOUCH_MOUSE_EVENTS, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_TOUCH_EVENTS, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {nullptr, std::string("no video device: ") + SDL_GetError()};
    }
    // The driver is known only once video has started, so the checks on it come after and have to
    // undo the start.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "none";
    if (driverName == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, "the video driver 'dummy' has no OpenGL"};
    }
    // SDL falls back to its offscreen driver when it finds no display; a window nobody can
    // see is no use, unless that driver was asked for by name.
    if (!o.offscreen && driverName == "offscreen" && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, "no display to open a window on"};
    }
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    State& s = *ctx->state_;
    s.offscreen = o.offscreen;
#ifdef __EMSCRIPTEN__
    // A browser's WebGL 2 is OpenGL ES 3.0; there is no desktop GL to try first.
    std::vector<GraphicsApi> order{GraphicsApi::OpenGLES};
#else
    std::vector<GraphicsApi> order{o.api};
    if (o.allowApiFallback)
        order.push_back(o.api == GraphicsApi::OpenGL ? GraphicsApi::OpenGLES : GraphicsApi::OpenGL);
#endif
    std::string errors;
    // The wanted API comes first and the other is tried only if it fails; each failed attempt adds
    // its reason to errors.
    for (GraphicsApi api : order) {
        std::string error;
        if (TryCreate(s, o, api, error)) break;
        errors += (errors.empty() ? "" : "; ") + error;
    }
    if (!s.gl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, "no OpenGL context (video driver '" + driverName + "'): " + errors};
    }
    s.description = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver '" +
                    driverName + "'";
    if (s.offscreen) {
        s.width = std::max(1, o.width);
        s.height = std::max(1, o.height);
        // Asking the driver for a picture it cannot hold fails late and unclearly (or takes
        // gigabytes on a software renderer): refuse it before anything is allocated.
        const auto [maxWidth, maxHeight] = LargestPicture();
        if (s.width > maxWidth || s.height > maxHeight) {
            ContextResult refused{nullptr, "a " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                               " picture is larger than this OpenGL allows (" +
                                               std::to_string(maxWidth) + "x" + std::to_string(maxHeight) +
                                               ")"};
            refused.maxWidth = maxWidth;
            refused.maxHeight = maxHeight;
            return refused;  // the context's destructor releases SDL and GL
        }
        AllocateOffscreen(s);
    } else {
        // With high-DPI windows the drawable can have more pixels than the window's nominal size,
        // so the size is asked for and not taken from o.
        SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    }
    ctx->SetVSync(o.vsync);
    Screen::width = s.width;
    Screen::height = s.height;
    Log::Info("Graphics: ", s.description, ", ", s.width, "x", s.height, s.offscreen ? " offscreen" : "");
    return {std::move(ctx), {}};
}

// GL names can be deleted only while their own context is current, so the framebuffer goes first,
// then the context and window, and SDL's video last.
GraphicsContext::~GraphicsContext() {
    State& s = *state_;
    if (s.gl) {
        MakeCurrent();
        if (s.fbo) {
            glDeleteFramebuffers(1, &s.fbo);
            glDeleteRenderbuffers(1, &s.colour);
            glDeleteRenderbuffers(1, &s.depthStencil);
        }
    }
    DestroyGl(s);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GraphicsContext::width() const { return state_->width; }
int GraphicsContext::height() const { return state_->height; }
bool GraphicsContext::offscreen() const { return state_->offscreen; }
GraphicsApi GraphicsContext::api() const { return state_->api; }
const std::string& GraphicsContext::description() const { return state_->description; }
bool GraphicsContext::vsync() const { return state_->vsync; }
void* GraphicsContext::nativeWindow() const { return state_->window; }
unsigned GraphicsContext::outputFramebuffer() const { return state_->fbo; }

void GraphicsContext::SetVSync(bool on) {
    MakeCurrent();
    // Offscreen frames are never shown, so there is nothing to wait for.
    state_->vsync = on && !state_->offscreen && SDL_GL_SetSwapInterval(1) == 0;
    // Also reached when the driver refused interval 1, so vsync() is false then too, whatever was
    // asked for.
    if (!state_->vsync) SDL_GL_SetSwapInterval(0);
}

void GraphicsContext::SetSize(int width, int height) {
    State& s = *state_;
    width = std::max(1, width);
    height = std::max(1, height);
    if (s.offscreen) {
        // Written even when this context's size is unchanged, because Screen is shared and may
        // hold another size.
        Screen::width = width;
        Screen::height = height;
        if (width == s.width && height == s.height) return;
        s.width = width;
        s.height = height;
        MakeCurrent();
        AllocateOffscreen(s);
        return;
    }
    // The window size is in screen units, which can differ from pixels: on a display scaled by 2,
    // 800x600 can give a 1600x1200 drawable. RefreshSize reads the real result.
    SDL_SetWindowSize(s.window, width, height);
    RefreshSize();
}

// Takes the drawable size over into State and Screen and tells whether it changed. Offscreen it
// returns false, as that size changes only through SetSize.
bool GraphicsContext::RefreshSize() {
    State& s = *state_;
    if (s.offscreen) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    const bool changed = w != s.width || h != s.height;
    s.width = Screen::width = std::max(1, w);
    s.height = Screen::height = std::max(1, h);
    return changed;
}

void GraphicsContext::MakeCurrent() {
    // Skips the switch when this context is already current, as switching can be costly.
    if (SDL_GL_GetCurrentContext() != state_->gl) SDL_GL_MakeCurrent(state_->window, state_->gl);
}

void GraphicsContext::BindOutput() { glBindFramebuffer(GL_FRAMEBUFFER, state_->fbo); }

void GraphicsContext::Present() {
    if (state_->offscreen) {
        // There is nothing to swap; the flush sends queued commands on without waiting for them,
        // unlike Finish.
        glFlush();
    } else {
        SDL_GL_SwapWindow(state_->window);
    }
}

void GraphicsContext::Finish() { glFinish(); }

// Copies the output into an opaque RGBA image, top row first. The context must be current, and for
// a window this has to run before Present, since the back buffer's contents are undefined after a
// swap. Leaves the read framebuffer bound to the output.
Image GraphicsContext::ReadPixels() const {
    const State& s = *state_;
    Image image;
    image.width = s.width;
    image.height = s.height;
    image.rgba.resize(static_cast<std::size_t>(s.width) * s.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    // A framebuffer object has no back buffer, so the source depends on which kind of output this
    // is.
    glReadBuffer(s.fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom-up; images run top-down.
    const std::size_t row = static_cast<std::size_t>(s.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows in pairs up to the middle: with height 5, rows 0 and 4 and then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < s.height / 2; ++y) {
        std::uint8_t* top = &image.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* bottom = &image.rgba[static_cast<std::size_t>(s.height - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the picture is opaque
    return image;
}

bool GraphicsContext::SaveScreenshot(const std::string& path) const { return WritePng(path, ReadPixels()); }

bool GraphicsContext::SaveScreenshot(const std::string& path, std::string& error) const {
    return WritePng(path, ReadPixels(), error);
}

}  // namespace platform
