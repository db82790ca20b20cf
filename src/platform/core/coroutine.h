/*
 * Supplies the coroutine vocabulary in namespace std, where the compiler itself looks for it. In
 * the fallback a handle is a single pointer to the coroutine frame: copies share that frame, and
 * no destructor here frees it. The typed handle adds the way from frame to promise and back.
 */
#pragma once
// The standard coroutine types. A standard library without <coroutine> (libc++ 13, which the
// browser toolchain ships, has only the deprecated experimental one) gets the few types the
// routines use here, written on clang's coroutine built-ins as the standard describes them.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>

namespace std {

template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame_ = nullptr;
        return *this;
    }
    constexpr void* address() const noexcept { return frame_; }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h.frame_ = frame;
        return h;
    }
    constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
    // Like resume and destroy, this needs a handle to a suspended coroutine; a null handle is not
    // caught here.
    bool done() const { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    // Leaves frame_ as it was, so this handle and its copies dangle afterwards.
    void destroy() const { __builtin_coro_destroy(frame_); }

protected:
    void* frame_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame_ = nullptr;
        return *this;
    }
    static constexpr coroutine_handle from_address(void* frame) noexcept {
        coroutine_handle h;
        h.frame_ = frame;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        // The last argument gives the direction: true goes from promise to frame, false from frame
        // to promise. The alignment enters the offset, so both calls must pass that of the same
        // Promise type.
        h.frame_ = __builtin_coro_promise(&promise, alignof(Promise), true);
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
    }
};

template <class A, class B>
constexpr bool operator==(coroutine_handle<A> a, coroutine_handle<B> b) noexcept {
    return a.address() == b.address();
}

struct suspend_never {
    // Ready at once, so the coroutine runs on without suspending.
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_always {
    // Not ready, so the coroutine suspends, and the void await_suspend returns control to its
    // caller or resumer.
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
