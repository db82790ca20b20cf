#pragma once
// GraphicsContext: a window (or an offscreen picture) with its OpenGL context.
//
// Desktop builds ask for OpenGL 3.3 core and phones for OpenGL ES 3.0; with
// allowApiFallback the other one is tried when the first is not to be had. Offscreen
// contexts keep their window hidden and draw into a framebuffer object of the asked size,
// for screenshots and tests; with no display at all they use SDL's "offscreen" video driver
// (EGL without a window system). When neither a display nor a GL context can be had,
// Create returns an error message instead, and the app runs headless.
//
// The context owns the SDL video subsystem while it lives. Window events (resize, close,
// focus) are pumped by WindowEvents (window_events.h), which asks the context to re-read its
// drawable size after a resize.

#include <memory>
#include <string>

#include "platform/render/image.h"

namespace platform {

enum class GraphicsApi { OpenGL, OpenGLES };

struct WindowOptions {
    std::string title = "Kavo Drive";
    int width = 1280;        ///< pixels
    int height = 720;        ///< pixels
    bool vsync = true;       ///< wait for the display's refresh when presenting
    bool offscreen = false;  ///< hidden window, frames go to an offscreen framebuffer
    bool resizable = true;
    bool fullscreen = false;
    GraphicsApi api = GraphicsApi::OpenGL;
    bool allowApiFallback = true;
};

class GraphicsContext;

struct ContextResult {
    std::unique_ptr<GraphicsContext> context;
    std::string error;  ///< why there is no context
    // When an offscreen picture is larger than the GL allows: the largest it allows (pixels;
    // the least of its renderbuffer, texture and viewport limits). 0 otherwise.
    int maxWidth = 0, maxHeight = 0;
    explicit operator bool() const { return context != nullptr; }
};

class GraphicsContext {
public:
    static ContextResult Create(const WindowOptions& options);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    int width() const;  ///< pixels of the picture frames end up in
    int height() const;
    bool offscreen() const;
    GraphicsApi api() const;
    const std::string& description() const;  ///< GL version and renderer, for the log

    bool vsync() const;
    void SetVSync(bool on);
    // A new size for the window or offscreen picture (pixels).
    void SetSize(int width, int height);
    // Picks up a window resized by its user; true when the size changed.
    bool RefreshSize();

    void MakeCurrent();
    // Binds the framebuffer frames end up in (the window's, or the offscreen one).
    void BindOutput();
    unsigned outputFramebuffer() const;  ///< GL name; 0 is the window's
    // Shows the frame (swaps the window's buffers); offscreen, only flushes.
    void Present();
    // Waits until the GPU has done everything asked of it so far.
    void Finish();

    // The picture as drawn so far; read before Present, after which a window's back buffer
    // is undefined.
    Image ReadPixels() const;
    bool SaveScreenshot(const std::string& path) const;
    // The same with the error line (file and reason) handed back instead of logged.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    void* nativeWindow() const;  ///< the SDL_Window, for the input layer

    struct State;  ///< inside of the context (SDL and GL objects)

private:
    GraphicsContext();
    std::unique_ptr<State> state_;
};

}  // namespace platform
