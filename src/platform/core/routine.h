#pragma once
// Routines: C++20 coroutines that a behaviour starts and the frame loop resumes.
//
//   Routine Crank() {
//       co_await WaitForSeconds{1.0f};   // game (scaled) time; resumes after Update
//       co_await NextFrame{};            // the next frame, after Update
//       co_await NextPhysicsStep{};      // the next physics step, after FixedUpdate
//       co_await OtherRoutine();         // runs it to its end first
//   }
//
// A routine runs until its first wait inside StartCoroutine. Waits for a time or a frame
// resume in the frame's routine phase (after every Update, before LateUpdate); waits for a
// physics step resume after every FixedUpdate of a step. A routine that waits in a phase
// is resumed at the earliest in the next phase of that kind.

#include <memory>

#include "platform/core/coroutine.h"

namespace platform {

class Behaviour;
class RoutineScheduler;

struct WaitForSeconds {
    float seconds;  ///< game time to wait (s); scaled by Time::timeScale
};
struct WaitForSecondsRealtime {
    float seconds;  ///< unscaled time to wait (s)
};
struct NextFrame {};
struct NextPhysicsStep {};

// Shared between a running routine, its scheduler and any handle to it.
struct RoutineState {
    bool done = false;
    bool stopRequested = false;
};

// What StartCoroutine gives back: lets the routine be stopped or asked whether it runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->done && !s->stopRequested;
    }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

class Routine {
public:
    enum class Wait { None, Seconds, RealSeconds, Frame, PhysicsStep, Child };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        promise_type* parent;
        std::shared_ptr<RoutineState> child;
        bool await_ready() const noexcept { return !child || child->done || child->stopRequested; }
        void await_suspend(Handle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        Behaviour* owner = nullptr;
        Wait wait = Wait::None;
        double until = 0.0;   ///< for time waits: the clock value to reach (s)
        long long stamp = 0;  ///< frame or physics-phase counter when the wait began
        std::shared_ptr<RoutineState> child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(NextPhysicsStep);
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

}  // namespace platform
