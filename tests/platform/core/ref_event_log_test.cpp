// Weak references, multicast events and the log capture.

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;

// Checks that weak references turn empty once their target is destroyed, that an event calls its
// listeners while their subscription handles live, and that log captures record lines by level.
// The reference tests need a FrameLoop, because Destroy waits for a tick to take effect. The event
// tests hold subscriptions in local variables, so the end of a scope can end a subscription.
class Marker : public Behaviour {};

TEST(Ref, ReadsEmptyAfterTheFrameThatDestroysItsTarget) {
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* o = scene.CreateObject("o");
    Ref<Marker> marker(o->AddComponent<Marker>());
    Ref<SceneObject> object(o);
    Ref<Transform> transform(&o->transform());
    Ref<Behaviour> base = marker;  // converts to a base type
    Ref<Marker> copy = marker;

    Destroy(o);
    EXPECT_TRUE(marker);  // deferred: still there during this frame
    // A tick of zero length is enough to carry out the pending destruction, and the object's
    // components and transform go with it.
    loop.Tick(0.0f);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(base);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(copy == nullptr);
}

TEST(Ref, ComparesByTargetAndResets) {
    Scene scene;
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    Ref<SceneObject> r1(a), r2(a), r3(b);
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(r1 == r3);
    r1 = nullptr;
    EXPECT_FALSE(r1);
    r1 = b;
    EXPECT_TRUE(r1 == r3);
}

TEST(Event, InvokesEveryListenerAndUnsubscribesWhenTheHandleDrops) {
    Event<int> event;
    int sum = 0;
    Subscription first = event.Subscribe([&](int v) { sum += v; });
    {
        // The factor 10 tells the listeners apart: one call adds 1 + 10 = 11, and after this scope
        // closes a call adds just 1, giving 12.
        Subscription second = event.Subscribe([&](int v) { sum += 10 * v; });
        event.Invoke(1);
        EXPECT_EQ(sum, 11);
        EXPECT_EQ(event.listenerCount(), 2);
    }
    event.Invoke(1);
    EXPECT_EQ(sum, 12);
    first.Unsubscribe();
    event.Invoke(1);
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(event.listenerCount(), 0);
}

TEST(Event, ListenersMaySubscribeAndUnsubscribeWhileInvoked) {
    Event<> event;
    std::vector<std::string> calls;
    // The lambdas capture these handles by reference, so the handles must exist before the first
    // Subscribe and outlive the last Invoke.
    Subscription self, victim, late;
    self = event.Subscribe([&] {
        calls.push_back("self");
        self.Unsubscribe();    // itself
        victim.Unsubscribe();  // someone later in the list: not called any more
        // The handle goes into an outer variable, since a local one would end the new subscription
        // when this callback returns.
        late = event.Subscribe([&] { calls.push_back("late"); });
    });
    victim = event.Subscribe([&] { calls.push_back("victim"); });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"self"});  // the new one waits for the next call
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "late"}));
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> event;
        // The event dies at the closing brace while the handle lives on, so Unsubscribe below runs
        // with no event left.
        s = event.Subscribe([] {});
    }
    s.Unsubscribe();
    EXPECT_FALSE(s.active());
}

TEST(Log, CaptureSeesLinesWithTheirLevels) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("speed ", 42, " km/h");
        Log::Error("Terrain data of the ", "Ground", " is missing!");
        EXPECT_TRUE(inner.Contains(LogLevel::Info, "speed 42 km/h"));
        EXPECT_TRUE(inner.Contains(LogLevel::Error, "Terrain data of the Ground is missing!"));
        EXPECT_FALSE(inner.Contains(LogLevel::Warning, "speed"));
        EXPECT_EQ(inner.Count(LogLevel::Error), 1);
    }
    Log::Warning("after");
    // Two lines were logged while the inner capture was open and one after it closed, which makes
    // three.
    EXPECT_EQ(outer.entries().size(), 3u);  // nested captures all see each line
}

}  // namespace
