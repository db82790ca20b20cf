// The order of the behaviour hooks, activation through parents, and deferred destruction.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

using namespace platform;

std::vector<std::string> gCalls;

class Recorder : public Behaviour {
public:
    std::string label = "r";
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void FixedUpdate() override { gCalls.push_back(label + ".FixedUpdate"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

Recorder* AddRecorder(SceneObject& o, const std::string& label) {
    // The label must be set before Awake, which AddComponent runs on an active object.
    o.SetActive(false);
    auto* r = o.AddComponent<Recorder>();
    r->label = label;
    return r;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
    Scene scene;
    FrameLoop loop{scene};
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, FirstFrameRunsStartBeforeStepsThenUpdateThenLateUpdate) {
    SceneObject* o = scene.CreateObject("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable"}));

    loop.Tick(0.02f);  // one physics step
    EXPECT_EQ(Take(), (Calls{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    loop.Tick(0.01f);  // no whole step yet: no FixedUpdate, and Start never again
    EXPECT_EQ(Take(), (Calls{"r.Update", "r.LateUpdate"}));
}

// A source of a frame's input: its EarlyUpdate comes before the frame's physics steps.
class EarlySource : public Recorder {
public:
    void EarlyUpdate() override { gCalls.push_back(label + ".EarlyUpdate"); }
};

TEST_F(Lifecycle, EarlyUpdateRunsEveryFrameAfterStartAndBeforeThePhysicsSteps) {
    SceneObject* o = scene.CreateObject("o");
    o->AddComponent<EarlySource>()->label = "e";
    Take();
    loop.Tick(0.04f);  // two physics steps
    EXPECT_EQ(Take(), (Calls{"e.Start", "e.EarlyUpdate", "e.FixedUpdate", "e.FixedUpdate", "e.Update",
                             "e.LateUpdate"}));
    loop.Tick(0.01f);  // no step: the input phase still runs
    EXPECT_EQ(Take(), (Calls{"e.EarlyUpdate", "e.Update", "e.LateUpdate"}));
}

// Types with only some of the frame hooks: the scene walks each phase over the behaviours
// that have its hook; the others are passed over and the order of the rest is kept.
class StepOnly : public Behaviour {
public:
    std::string label = "s";
    void FixedUpdate() override { gCalls.push_back(label + ".FixedUpdate"); }
};
class FrameOnly : public Behaviour {
public:
    std::string label = "f";
    void Update() override { gCalls.push_back(label + ".Update"); }
};
class FrameOnlyChild : public FrameOnly {};
class Quiet : public Behaviour {};
class PrivateHook : public Behaviour {
    void LateUpdate() override { gCalls.push_back("p.LateUpdate"); }
};

TEST(FrameHooks, ATypeHasTheHooksItOrABaseBelowBehaviourOverrides) {
    EXPECT_EQ(detail::FrameHooksOf<Recorder>(), kFixedUpdateHook | kUpdateHook | kLateUpdateHook);
    EXPECT_EQ(detail::FrameHooksOf<EarlySource>(), kAllFrameHooks);
    EXPECT_EQ(detail::FrameHooksOf<StepOnly>(), kFixedUpdateHook);
    EXPECT_EQ(detail::FrameHooksOf<FrameOnly>(), kUpdateHook);
    EXPECT_EQ(detail::FrameHooksOf<FrameOnlyChild>(), kUpdateHook);
    EXPECT_EQ(detail::FrameHooksOf<Quiet>(), 0);
    EXPECT_EQ(detail::FrameHooksOf<PrivateHook>() & kLateUpdateHook, kLateUpdateHook);
}

TEST_F(Lifecycle, EachPhaseCallsTheBehavioursWithItsHookInOrderAsTheyComeAndGo) {
    SceneObject* o = scene.CreateObject("o");
    auto* s1 = o->AddComponent<StepOnly>();
    s1->label = "s1";
    auto* quiet = o->AddComponent<Quiet>();
    auto* f1 = o->AddComponent<FrameOnly>();
    f1->label = "f1";
    o->AddComponent<PrivateHook>();
    auto* s2 = o->AddComponent<StepOnly>();
    s2->label = "s2";
    loop.Tick(0.02f);
    EXPECT_EQ(Take(), (Calls{"s1.FixedUpdate", "s2.FixedUpdate", "f1.Update", "p.LateUpdate"}));

    // Holes closed up must take the hooks along with their behaviours.
    quiet->enabled = false;
    s1->enabled = false;
    auto* f2 = o->AddComponent<FrameOnly>();
    f2->label = "f2";
    loop.Tick(0.02f);
    EXPECT_EQ(Take(), (Calls{"s2.FixedUpdate", "f1.Update", "f2.Update", "p.LateUpdate"}));
    s1->enabled = true;
    loop.Tick(0.02f);
    EXPECT_EQ(Take(), (Calls{"s2.FixedUpdate", "s1.FixedUpdate", "f1.Update", "f2.Update", "p.LateUpdate"}));
}

// Disabling finds a behaviour by its place in the enabled list, and the list closes its holes
// only now and then: places must follow every close-up, or the wrong one is turned off.
TEST_F(Lifecycle, BehavioursTurnedOffInAnyOrderAroundCloseUpsLeaveExactlyTheRestInOrder) {
    SceneObject* o = scene.CreateObject("o");
    std::vector<FrameOnly*> f;
    for (int i = 0; i < 10; ++i) {
        f.push_back(o->AddComponent<FrameOnly>());
        f.back()->label = std::to_string(i);
    }
    auto updates = [&](std::initializer_list<int> labels) {
        Calls want;
        for (int i : labels) want.push_back(std::to_string(i) + ".Update");
        return want;
    };
    struct Round {
        std::vector<int> off, on;  // turned off, then on again, between frames
        Calls expected;
        int count;
    };
    const Round rounds[] = {
        {{1, 3}, {}, updates({0, 2, 4, 5, 6, 7, 8, 9}), 8},  // holes left open until the frame
        {{9, 0}, {3}, updates({2, 4, 5, 6, 7, 8, 3}), 7},    // places moved by the close-up
        {{4, 5, 6, 7}, {}, updates({2, 8, 3}), 3},           // more than half: closed at once
        {{8}, {0, 9, 1}, updates({2, 3, 0, 9, 1}), 5},       // the last one found after that
        {{2, 3, 0, 9, 1}, {}, updates({}), 0},               // all of them
        {{}, {5, 4}, updates({5, 4}), 2},
    };
    for (const Round& r : rounds) {
        for (int i : r.off) f[static_cast<std::size_t>(i)]->enabled = false;
        for (int i : r.on) f[static_cast<std::size_t>(i)]->enabled = true;
        EXPECT_EQ(scene.enabledBehaviourCount(), r.count);
        loop.Tick(0.01f);
        EXPECT_EQ(Take(), r.expected);
    }
}

// Destroyed objects leave the scene's list through their place in it, and the list closes
// its holes now and then: what is left must be found, in its order, around every close-up.
TEST_F(Lifecycle, ObjectsDestroyedInAnyOrderAroundCloseUpsLeaveTheRestFoundInOrder) {
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 8; ++i) {
        roots.push_back(scene.CreateObject("o" + std::to_string(i)));
        scene.CreateObject("child", &roots.back()->transform())->AddComponent<FrameOnly>();
    }
    struct Round {
        std::vector<int> destroy;
        std::vector<std::string> left;  // root names, in order
    };
    const Round rounds[] = {
        {{1, 6}, {"o0", "o2", "o3", "o4", "o5", "o7"}},  // holes left open
        {{0, 7}, {"o2", "o3", "o4", "o5"}},              // half the list: still open
        {{3}, {"o2", "o4", "o5"}},                       // more than half: closed up
        {{5, 2}, {"o4"}},                                // found by their new places
        {{4}, {}},
    };
    for (const Round& r : rounds) {
        for (int i : r.destroy) scene.DestroyImmediate(*roots[static_cast<std::size_t>(i)]);
        std::vector<std::string> names;
        for (SceneObject* o : scene.roots()) names.push_back(o->name);
        EXPECT_EQ(names, r.left);
        EXPECT_EQ(scene.objectCount(), static_cast<int>(2 * r.left.size()));
        EXPECT_EQ(scene.FindObjectsOfType<FrameOnly>().size(), r.left.size());
        for (const std::string& name : r.left) EXPECT_NE(scene.Find(name + "/child"), nullptr) << name;
    }
    SceneObject* late = scene.CreateObject("late");
    EXPECT_EQ(scene.roots(), std::vector<SceneObject*>{late});
    scene.DestroyImmediate(*late);
    EXPECT_EQ(scene.objectCount(), 0);
}

// Game code turns others on and off from inside a phase.
class Switcher : public Behaviour {
public:
    Behaviour* turnOff = nullptr;
    SceneObject* addTo = nullptr;
    void Update() override {
        gCalls.push_back("sw.Update");
        if (turnOff) turnOff->enabled = false;
        if (addTo) addTo->AddComponent<FrameOnly>()->label = "late";
        turnOff = nullptr;
        addTo = nullptr;
    }
};

TEST_F(Lifecycle, ABehaviourTurnedOffMidPhaseIsSkippedAndOneAddedThenWaitsForTheNextFrame) {
    SceneObject* o = scene.CreateObject("o");
    auto* sw = o->AddComponent<Switcher>();
    auto* f1 = o->AddComponent<FrameOnly>();
    f1->label = "f1";
    o->AddComponent<FrameOnly>()->label = "f2";
    loop.Tick(0.01f);
    EXPECT_EQ(Take(), (Calls{"sw.Update", "f1.Update", "f2.Update"}));

    sw->turnOff = f1;
    sw->addTo = o;
    loop.Tick(0.01f);
    EXPECT_EQ(Take(), (Calls{"sw.Update", "f2.Update"}));
    f1->enabled = true;
    loop.Tick(0.01f);
    EXPECT_EQ(Take(), (Calls{"sw.Update", "f2.Update", "late.Update", "f1.Update"}));
}

TEST_F(Lifecycle, ParentActivationTurnsChildrenOnAndOffAndAwakeRunsOnce) {
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    AddRecorder(*child, "c");
    parent->SetActive(false);
    child->SetActive(true);  // still inactive in the hierarchy: nothing runs
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.OnEnable"}));  // no second Awake
    loop.Tick(0.0f);
    EXPECT_EQ(Take(), (Calls{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsAwokenButNotEnabledOrStarted) {
    SceneObject* o = scene.CreateObject("o");
    o->SetActive(false);
    Recorder* r = o->AddComponent<Recorder>();
    r->enabled = false;
    o->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"r.Awake"}));
    loop.Tick(0.02f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(r->isActiveAndEnabled());

    r->enabled = true;
    EXPECT_EQ(Take(), (Calls{"r.OnEnable"}));
    loop.Tick(0.02f);
    EXPECT_EQ(Take(), (Calls{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    r->enabled = false;
    r->enabled = false;  // a second false is no change
    EXPECT_EQ(Take(), (Calls{"r.OnDisable"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    SceneObject* off = scene.CreateObject("off");
    off->SetActive(false);
    SceneObject* o = scene.CreateObject("o");
    AddRecorder(*o, "o");
    o->SetActive(true);
    Take();
    o->transform().SetParent(&off->transform());
    EXPECT_EQ(Take(), (Calls{"o.OnDisable"}));
    o->transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Calls{"o.OnEnable"}));
}

// Destroys its target in Update; the target still finishes the frame.
class Destroyer : public Behaviour {
public:
    SceneObject* target = nullptr;
    void Update() override {
        if (target) Destroy(target);
        target = nullptr;
    }
};

TEST_F(Lifecycle, DestroyDuringAFrameTakesEffectAtItsEnd) {
    SceneObject* victim = scene.CreateObject("victim");
    SceneObject* child = scene.CreateObject("child", &victim->transform());
    AddRecorder(*victim, "v");
    AddRecorder(*child, "c");
    victim->SetActive(true);
    child->SetActive(true);
    Ref<SceneObject> victimRef(victim);
    Ref<Recorder> childRecorder(child->GetComponent<Recorder>());
    loop.Tick(0.0f);
    Take();

    scene.CreateObject("destroyer")->AddComponent<Destroyer>()->target = victim;
    loop.Tick(0.0f);
    const Calls calls = Take();
    // Both still get this frame's LateUpdate; then every OnDisable before any OnDestroy.
    const Calls tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (Calls{"v.OnDisable", "c.OnDisable", "v.OnDestroy", "c.OnDestroy"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "v.LateUpdate"), calls.end());
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(scene.Find("victim"), nullptr);
    EXPECT_EQ(scene.objectCount(), 1);

    loop.Tick(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
    SceneObject* o = scene.CreateObject("o");
    Recorder* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Take();
    Destroy(r);
    EXPECT_TRUE(ref);  // still there until the frame ends
    loop.Tick(0.0f);
    EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.Find("o"), o);
}

TEST_F(Lifecycle, DestroyingATransformIsRefused) {
    SceneObject* o = scene.CreateObject("o");
    LogCapture log;
    Destroy(&o->transform());
    loop.Tick(0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(scene.Find("o"), o);
}

TEST_F(Lifecycle, BehaviourAddedDuringAwakeIsAwokenToo) {
    struct Spawner : Behaviour {
        void Awake() override { gameObject().AddComponent<Recorder>(); }
    };
    SceneObject* o = scene.CreateObject("o");
    o->AddComponent<Spawner>();
    EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable"}));
    loop.Tick(0.0f);
    EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, SceneTeardownDisablesAndDestroysEverything) {
    {
        Scene local;
        AddRecorder(*local.CreateObject("o"), "o")->gameObject().SetActive(true);
        Take();
    }
    EXPECT_EQ(Take(), (Calls{"o.OnDisable", "o.OnDestroy"}));
}

TEST_F(Lifecycle, LookupsRespectInactiveObjectsUnlessAsked) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* a = scene.CreateObject("a", &root->transform());
    SceneObject* b = scene.CreateObject("b", &a->transform());
    Recorder* deep = b->AddComponent<Recorder>();
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), deep);

    Recorder* top = root->AddComponent<Recorder>();
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), top);    // b and a are inactive: skipped
    EXPECT_EQ(b->GetComponentInParent<Recorder>(true), deep);  // itself first
    EXPECT_EQ(a->GetComponentInParent<Recorder>(true), top);
    EXPECT_EQ(scene.Find("root/a/b"), b);
    EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
    EXPECT_EQ(b->path(), "root/a/b");
}

}  // namespace

namespace {

TEST(SceneStructure, VersionGrowsOnEveryChangeASearchCouldSee) {
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    Recorder* r = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"add component", [&] { r = a->AddComponent<Recorder>(); }},
        {"disable", [&] { r->enabled = false; }},
        {"enable", [&] { r->enabled = true; }},
        {"re-parent", [&] { b->transform().SetParent(&a->transform()); }},
        {"deactivate", [&] { a->SetActive(false); }},
        {"activate", [&] { a->SetActive(true); }},
        {"destroy component",
         [&] {
             Destroy(r);
             loop.Tick(0.0f);
         }},
        {"destroy object",
         [&] {
             Destroy(b);
             loop.Tick(0.0f);
         }},
    };
    for (const auto& [what, change] : changes) {
        const auto before = scene.structureVersion();
        change();
        EXPECT_GT(scene.structureVersion(), before) << what;
    }
    const auto settled = scene.structureVersion();
    loop.Tick(0.02f);
    a->transform().SetLocalPosition({1, 2, 3});  // moving is not a change of structure
    EXPECT_EQ(scene.structureVersion(), settled);
}

}  // namespace
