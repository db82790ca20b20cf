// Kavo_KeptRef and Kavo_KeptView: read as a plain pointer while the scene's structure stands
// still, and asked again through the Ref whenever the target may be gone or another: destroyed
// (alone or with its object), reassigned, or read from inside its own destruction.

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "vehicle/kept_ref.h"

namespace {

using namespace platform;

class Target : public Behaviour {};

// Reads a link to itself from inside its own OnDisable and OnDestroy, counting the reads that
// found it (the count lives outside, as the target's memory goes with it).
class ReadsWhileDying : public Behaviour {
public:
    Kavo_KeptRef<ReadsWhileDying>* link = nullptr;
    int* found = nullptr;
    void OnDisable() override { Read(); }
    void OnDestroy() override { Read(); }

private:
    void Read() {
        if (link && found && link->get() == this) ++*found;
    }
};

class KeptRefTest : public ::testing::Test {
protected:
    void Frame() { loop.Tick(0.02f); }
    Scene scene;
    FrameLoop loop{scene};
};

TEST_F(KeptRefTest, GivesItsTargetUntilTheTargetOrItsObjectIsDestroyed) {
    for (bool wholeObject : {false, true}) {
        SceneObject* o = scene.CreateObject("target");
        Target* target = o->AddComponent<Target>();
        Kavo_KeptRef<Target> link;
        link = target;
        EXPECT_EQ(link.get(), target);
        Frame();
        EXPECT_EQ(link.get(), target) << wholeObject;
        if (wholeObject) {
            scene.Destroy(*o);
        } else {
            scene.Destroy(*target);
        }
        EXPECT_EQ(link.get(), target) << "destruction waits for the end of the frame";
        Frame();
        EXPECT_EQ(link.get(), nullptr) << wholeObject;
    }
}

TEST_F(KeptRefTest, ReassigningTakesEffectWithoutAStructureChange) {
    SceneObject* o = scene.CreateObject("targets");
    Target* first = o->AddComponent<Target>();
    Target* second = o->AddComponent<Target>();
    Kavo_KeptRef<Target> link;
    link = first;
    EXPECT_EQ(link.get(), first);
    const std::uint64_t version = scene.structureVersion();
    link = second;
    EXPECT_EQ(link.get(), second);
    link = nullptr;
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(scene.structureVersion(), version);
}

// The hooks of a dying target run after the structure version has moved; a pointer kept from
// there would read as alive once the target's memory is gone.
TEST_F(KeptRefTest, ATargetReadDuringItsOwnDestructionIsNotKept) {
    for (bool wholeObject : {false, true}) {
        SceneObject* o = scene.CreateObject("dying");
        auto* target = o->AddComponent<ReadsWhileDying>();
        Kavo_KeptRef<ReadsWhileDying> link;
        int found = 0;
        link = target;
        target->link = &link;
        target->found = &found;
        Frame();
        if (wholeObject) {
            scene.Destroy(*o);
        } else {
            scene.Destroy(*target);
        }
        Frame();
        EXPECT_EQ(found, 2) << "both hooks still find the target";
        EXPECT_EQ(link.get(), nullptr) << wholeObject;
    }
}

// A view of a Ref it does not own follows the Ref wherever it is pointed, at once.
TEST_F(KeptRefTest, AViewFollowsItsRefWhenPointedElsewhereOrWhenTheTargetGoes) {
    SceneObject* o = scene.CreateObject("targets");
    Target* first = o->AddComponent<Target>();
    Target* second = o->AddComponent<Target>();
    Ref<Target> field = first;
    Kavo_KeptView<Target> view;
    EXPECT_EQ(view.get(field), first);
    Frame();
    EXPECT_EQ(view.get(field), first);
    field = second;
    EXPECT_EQ(view.get(field), second);
    field = nullptr;
    EXPECT_EQ(view.get(field), nullptr);
    field = first;
    EXPECT_EQ(view.get(field), first);
    scene.Destroy(*first);
    Frame();
    EXPECT_EQ(view.get(field), nullptr);
}

TEST_F(KeptRefTest, AnInactiveTargetIsReadThroughItsRef) {
    SceneObject* o = scene.CreateObject("sleeping");
    Target* target = o->AddComponent<Target>();
    o->SetActive(false);
    Kavo_KeptRef<Target> link;
    link = target;
    EXPECT_EQ(link.get(), target);
    scene.DestroyImmediate(*o);
    EXPECT_EQ(link.get(), nullptr);
}

}  // namespace
