#pragma once
// Event<Args...>: a multicast callback list.
//
// Subscribe returns a Subscription that unsubscribes when it is dropped or reset. Invoking
// calls the listeners that were subscribed when the call began; a listener may subscribe or
// unsubscribe anyone (itself included) while it runs. One unsubscribed during the call is not
// called afterwards; one subscribed during the call is first called by the next Invoke.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto slot = std::make_shared<Slot>(Slot{std::move(listener), true});
        state_->slots.push_back(slot);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto st = weakState.lock();
            auto sl = weakSlot.lock();
            if (!st || !sl) return;
            sl->alive = false;
            st->Compact();
        });
    }

    void Invoke(Args... args) {
        // Hold the state so an event owner destroyed by a listener does not pull the list
        // out from under this loop.
        std::shared_ptr<State> state = state_;
        ++state->depth;
        const std::size_t count = state->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Slot> slot = state->slots[i];
            if (slot->alive) slot->listener(args...);
        }
        --state->depth;
        state->Compact();
    }

    int listenerCount() const {
        int n = 0;
        for (const auto& s : state_->slots) n += s->alive ? 1 : 0;
        return n;
    }

    // Drops every listener; their Subscriptions become no-ops.
    void Clear() {
        for (auto& s : state_->slots) s->alive = false;
        state_->Compact();
    }

private:
    struct Slot {
        Listener listener;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int depth = 0;
        void Compact() {
            if (depth > 0) return;
            std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
