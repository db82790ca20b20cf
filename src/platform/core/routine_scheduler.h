#pragma once
// RoutineScheduler: owns the running routines of one scene and resumes them.

#include <memory>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

class SceneObject;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Registers the routine for the behaviour and runs it to its first wait.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour& owner);
    void StopAllOn(const SceneObject& object);

    // Resume routines waiting for a time or a frame (frame phase) or for a physics step.
    void ResumeFramePhase();
    void ResumePhysicsPhase();

    int runningCount() const;

    // Counters the awaiters stamp their waits with.
    long long physicsPhaseSerial() const { return physicsPhase_; }

private:
    friend struct Routine::promise_type;
    friend struct Routine::ChildAwaiter;
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner;
        std::shared_ptr<RoutineState> state;
        bool running = false;
    };

    std::shared_ptr<RoutineState> Register(Behaviour& owner, Routine::Handle handle);
    void ResumeEntry(std::size_t index);
    void Compact();

    std::vector<Entry> entries_;
    long long physicsPhase_ = 0;
    int resumeDepth_ = 0;
};

}  // namespace platform
