/*
 * Runs coroutines in phases: each co_await notes in the promise what the routine waits for, and
 * ResumeFramePhase and ResumePhysicsPhase compare that note with the clocks and counters. Register
 * takes over the coroutine frame, adds an entry and runs it to its first wait. ResumeEntry is the
 * one place where routine code executes, and it may start, stop or resume other routines from
 * within. For that reason entries are matched by their shared state, and stopping only marks them
 * until Compact can destroy the frames.
 */
#include "platform/core/routine_scheduler.h"

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {

// Frame clocks are summed in double; a wait that ends within a microsecond of a frame's
// time counts as reached, so 1 s of 0.1 s frames resumes on the tenth frame.
constexpr double kTimeTolerance = 1e-6;

double CurrentTime(bool unscaled) { return unscaled ? Time::unscaledTimeAsDouble : Time::timeAsDouble; }

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

// Frees a frame that was never handed over; after Release() the handle is null and the scheduler
// owns the frame.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning from here takes the coroutine to its final suspend point, so ResumeEntry sees it as
// done. Only this routine ends, and one awaiting it carries on.
void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("A routine on '", owner ? owner->name() : std::string("?"), "' ended with an exception");
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Seconds;
    // An absolute clock value: 0.5 s asked for at time 2.0 gives 2.5. The stamp makes even a wait
    // of 0 s last until a later frame.
    until = CurrentTime(false) + static_cast<double>(w.seconds);
    stamp = Time::frameCount;
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = Wait::RealSeconds;
    until = CurrentTime(true) + static_cast<double>(w.seconds);
    stamp = Time::frameCount;
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    stamp = Time::frameCount;
    return {};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextPhysicsStep) {
    wait = Wait::PhysicsStep;
    stamp = scheduler ? scheduler->physicsPhaseSerial() : 0;
    return {};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    std::shared_ptr<RoutineState> state;
    // The child runs to its first wait inside Register, before the parent suspends. If it ends
    // there, await_ready is true and the parent goes straight on. Without a scheduler or owner the
    // child is never run, and the null state lets the parent continue. The child shares the
    // parent's owner, so StopAll reaches both.
    if (scheduler && owner) state = scheduler->Register(*owner, child.Release());
    return ChildAwaiter{this, std::move(state)};
}

// Called only for an unfinished child. Setting the wait here and not in await_transform means a
// child that ends at once finds no waiting parent to resume while that parent is still executing.
void Routine::ChildAwaiter::await_suspend(Handle) noexcept {
    parent->wait = Wait::Child;
    parent->child = child;
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

std::shared_ptr<RoutineState> RoutineScheduler::Register(Behaviour& owner, Routine::Handle handle) {
    if (!handle) return nullptr;
    auto state = std::make_shared<RoutineState>();
    // Both must be set before the first resume, because the waits in the routine's body read them.
    // The owner is kept as a bare pointer, so its routines have to be stopped before it goes away.
    handle.promise().scheduler = this;
    handle.promise().owner = &owner;
    entries_.push_back(Entry{handle, &owner, state});
    ResumeEntry(entries_.size() - 1);
    return state;
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    return RoutineHandle(Register(owner, routine.Release()));
}

void RoutineScheduler::ResumeEntry(std::size_t index) {
    // The entry may move while the routine runs (it can start others), so re-index after.
    Routine::Handle handle = entries_[index].handle;
    std::shared_ptr<RoutineState> state = entries_[index].state;
    if (state->done || state->stopRequested) return;
    entries_[index].running = true;
    handle.promise().wait = Routine::Wait::None;
    handle.promise().child.reset();
    // Counts nested resumes, as when a routine starts another; Compact does nothing until the
    // outermost one has returned.
    ++resumeDepth_;
    handle.resume();
    --resumeDepth_;
    for (Entry& e : entries_) {
        if (e.state == state) {
            e.running = false;
            if (handle.done()) state->done = true;
            break;
        }
    }
    // A routine that awaited this one continues at once, in the same phase.
    if (state->done) {
        // With A awaiting B and B awaiting C, the end of C resumes B, whose end resumes A. The
        // break is required: the nested call may have compacted the entries, leaving `p` and `i`
        // stale.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Routine::promise_type& p = entries_[i].handle.promise();
            if (p.wait == Routine::Wait::Child && p.child == state && !entries_[i].running) {
                ResumeEntry(i);
                break;
            }
        }
    }
    Compact();
}

// An expired handle is ignored. A child the routine awaits has its own entry and is not stopped
// with it.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto state = handle.state().lock()) state->stopRequested = true;
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) e.state->stopRequested = true;
    }
    Compact();
}

void RoutineScheduler::StopAllOn(const SceneObject& object) {
    for (Entry& e : entries_) {
        if (&e.owner->gameObject() == &object) e.state->stopRequested = true;
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Frames are destroyed only when no routine is executing, so a routine that stops
    // itself (or deactivates its own object) finishes its current step first.
    if (resumeDepth_ > 0) return;
    std::erase_if(entries_, [](Entry& e) {
        if (!(e.state->done || e.state->stopRequested) || e.running) return false;
        // Marked before the frame goes, so a parent still holding this state sees a stopped
        // routine as finished.
        e.state->done = true;
        e.handle.destroy();
        return true;
    });
}

void RoutineScheduler::ResumeFramePhase() {
    const std::size_t count = entries_.size();
    // The clocks are read once, so all routines of this phase are judged against the same moment.
    const double now = CurrentTime(false);
    const double nowUnscaled = CurrentTime(true);
    // Walk a snapshot of the states: entries can be added and removed while routines run.
    std::vector<std::shared_ptr<RoutineState>> snapshot;
    snapshot.reserve(count);
    for (std::size_t i = 0; i < count; ++i) snapshot.push_back(entries_[i].state);
    for (const auto& state : snapshot) {
        std::size_t i = 0;
        while (i < entries_.size() && entries_[i].state != state) ++i;
        // The entry may be gone, or its routine stopped, through a routine resumed earlier in this
        // loop.
        if (i == entries_.size() || state->done || state->stopRequested) continue;
        const Routine::promise_type& p = entries_[i].handle.promise();
        bool ready = false;
        switch (p.wait) {
            case Routine::Wait::Seconds:
                // The stamp test keeps a wait begun in this phase from ending in it. With until at
                // 2.5, a clock of 2.4999995 is enough, since the tolerance lifts it to 2.5000005.
                ready = Time::frameCount > p.stamp && now + kTimeTolerance >= p.until;
                break;
            case Routine::Wait::RealSeconds:
                ready = Time::frameCount > p.stamp && nowUnscaled + kTimeTolerance >= p.until;
                break;
            case Routine::Wait::Frame: ready = Time::frameCount > p.stamp; break;
            // A child that ran to its end has normally resumed its parent from ResumeEntry
            // already; this picks up the parent of a child that was stopped.
            case Routine::Wait::Child: ready = !p.child || p.child->done || p.child->stopRequested; break;
            default: break;
        }
        if (ready) ResumeEntry(i);
    }
}

void RoutineScheduler::ResumePhysicsPhase() {
    // Counted up before the check, so a wait stamped 7 is passed over in phase 7 and resumed in
    // phase 8.
    const long long phase = ++physicsPhase_;
    std::vector<std::shared_ptr<RoutineState>> snapshot;
    for (const Entry& e : entries_) {
        const Routine::promise_type& p = e.handle.promise();
        const bool waitsForStep = p.wait == Routine::Wait::PhysicsStep && p.stamp < phase;
        const bool childEnded =
            p.wait == Routine::Wait::Child && (!p.child || p.child->done || p.child->stopRequested);
        // Readiness is settled for all entries before the first one runs, so waits begun during
        // this phase are not picked up. ResumeEntry itself skips those stopped in the meantime.
        if (waitsForStep || childEnded) snapshot.push_back(e.state);
    }
    for (const auto& state : snapshot) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].state == state) {
                ResumeEntry(i);
                break;
            }
        }
    }
}

int RoutineScheduler::runningCount() const {
    int n = 0;
    // Entries marked done or stopped may still be listed until Compact runs, so they are left out
    // of the count.
    for (const Entry& e : entries_) n += (e.state->done || e.state->stopRequested) ? 0 : 1;
    return n;
}

}  // namespace platform
