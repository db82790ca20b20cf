// The drag areas over the view: a finger's drag orbits the driving or the showroom camera.

#include <gtest/gtest.h>

#include "input/camera.h"
#include "input/camera_showroom.h"
#include "input/ui_drag.h"
#include "platform/core/prefab.h"
#include "ui_scene.h"
#include "vehicle/scene_manager.h"

namespace {

using namespace ui_test;

// Swipes a finger over drag areas and checks how far the camera's orbit moved. The event system
// hands the moves to the area under the finger, which passes them to the driving camera or the
// showroom camera. Finger 3 stays down after a swipe, so a test has to lift it before the next
// one.
class DragAreaTest : public UiScene {
protected:
    Kavo_Camera* SpawnRig() {
        Kavo_SceneManager::Instance();
        auto prefab = Prefab::Load("kavo_camera");
        EXPECT_NE(prefab, nullptr);
        SceneObject* o = prefab ? Instantiate(*prefab, kVectorZero, kQuaternionIdentity) : nullptr;
        // Gives the rig a frame to start before a test reads its orbit as the baseline.
        Frame();
        return o ? o->GetComponent<Kavo_Camera>() : nullptr;
    }
    SceneObject* DragArea() {
        SceneObject* o = Element("Drag", {0.5f, 0.7f}, {600, 300});
        // Fully transparent, yet the image still catches the finger.
        o->GetComponent<Image>()->color = {0, 0, 0, 0};
        o->AddComponent<Kavo_UI_Drag>();
        return o;
    }
    void Swipe(Vector2 from, Vector2 by) {
        Down(3, from);
        Move(3, from + by * 0.5f);
        Move(3, from + by);
    }
};

TEST_F(DragAreaTest, DraggingOrbitsTheVehicleCamera) {
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    Kavo_Camera* rig = SpawnRig();
    ASSERT_NE(rig, nullptr);
    SceneObject* area = DragArea();
    auto* drag = area->GetComponent<Kavo_UI_Drag>();
    const float orbitX = rig->orbitX, orbitY = rig->orbitY;
    Swipe(Center(area), {100, 40});
    EXPECT_TRUE(drag->isPressing);
    // Both moves reach the camera: 100 px right and 40 px up at the rig's gains.
    EXPECT_NEAR(rig->orbitX - orbitX, 100.0f * rig->orbitXSpeed / 1000.0f, 1e-4f);
    // Dragging up lowers orbitY, hence the minus sign.
    EXPECT_NEAR(rig->orbitY - orbitY, -40.0f * rig->orbitYSpeed / 1000.0f, 1e-4f);
    Up(3, Center(area) + Vector2(100, 40));
    EXPECT_FALSE(drag->isPressing);
}

TEST_F(DragAreaTest, WithoutMobileControlsTheAreaIsRemovedAndNeverOrbits) {
    Kavo_Camera* rig = SpawnRig();
    ASSERT_NE(rig, nullptr);
    // Mobile controls are off after the settings reset, so the area deactivates itself as soon as
    // it gets its component.
    SceneObject* area = DragArea();
    EXPECT_FALSE(area->activeSelf());
    const float orbitX = rig->orbitX;
    Swipe(Center(area), {100, 0});
    EXPECT_EQ(rig->orbitX, orbitX);

    // Switched off while the area is up: its drags are ignored.
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    // Activated only after the setting is on, as it would otherwise hide itself again.
    area->SetActive(true);
    Up(3, Center(area));
    Kavo_Settings::Instance()->mobileControllerEnabled = false;
    Swipe(Center(area), {100, 0});
    EXPECT_EQ(rig->orbitX, orbitX);
    EXPECT_FALSE(area->GetComponent<Kavo_UI_Drag>()->isPressing);
}

TEST_F(DragAreaTest, TheShowroomAreaOrbitsTheShowroomCamera) {
    SceneObject* cameraObject = scene().CreateObject("Showroom");
    cameraObject->SetActive(false);  // found although inactive
    auto* showroom = cameraObject->AddComponent<Kavo_ShowroomCamera>();
    SceneObject* area = Element("MobileDrag", {0.5f, 0.5f}, {1280, 720});
    auto* drag = area->AddComponent<Kavo_UI_MobileDrag>();
    // No frame has run since the component was added, so the camera was found during the add.
    ASSERT_EQ(drag->showroomCamera.get(), showroom);
    const float orbitX = showroom->orbitX;
    Swipe(Center(area), {60, 0});
    EXPECT_GT(showroom->orbitX, orbitX);

    // Without a showroom camera a drag does nothing.
    SceneObject* lone = Element("Lone", {0.5f, 0.5f}, {1280, 720});
    // Destroyed before the second component is added, so its search finds nothing.
    scene().DestroyImmediate(*cameraObject);
    auto* other = lone->AddComponent<Kavo_UI_MobileDrag>();
    EXPECT_FALSE(other->showroomCamera);
    Up(3, Center(area));
    // Nothing is checked afterwards: the swipe only has to return without reaching for the
    // destroyed camera.
    Swipe(Center(lone), {60, 0});
}

}  // namespace
