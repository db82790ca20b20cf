/*
 * Builds a new scene for each test, with the engine, gearbox and audio component on child objects
 * of the car, and steps it by hand. A test writes RPM, fuel or gear into the parts, calls Frame()
 * so the audio component can react, and then reads the players found under the holder object. The
 * raw pointers refer to objects of the scene: they are null before SetUp and must not be used
 * after TearDown.
 */
#pragma once
// A vehicle reduced to what its sound reads: the controller, a stopped engine and gearbox
// whose fields the test sets (they do not run, so nothing moves them), and the audio
// component with its default configuration. Frames are 20 ms.

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "presentation/audio.h"
#include "presentation/audio_source_factory.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/settings.h"

namespace presentation_test {

using namespace platform;

class AudioRig : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        // Settings and mixer are static state, so values left by an earlier test could change the
        // volumes expected here.
        Kavo_Settings::Reset();
        AudioMixer::Reset();
        AudioClips::SetGeneratedFolder(KAVO_GENERATED_AUDIO_DIR);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        carObject_ = scene_->CreateObject("Car");
        car_ = carObject_->AddComponent<Kavo_CarController>();
        engine_ = scene_->CreateObject("Engine", &carObject_->transform())->AddComponent<Kavo_Engine>();
        engine_->enabled = false;
        engine_->maxEngineRPM = 7000.0f;
        gearbox_ = scene_->CreateObject("Gearbox", &carObject_->transform())->AddComponent<Kavo_Gearbox>();
        gearbox_->enabled = false;
        audio_ = scene_->CreateObject("Audio", &carObject_->transform())->AddComponent<Kavo_Audio>();
        audio_->ApplyDefaultConfiguration();
    }
    void TearDown() override {
        // The loop was built on the scene and goes first; the device is closed last, when the
        // scene is gone.
        loop_.reset();
        scene_.reset();
        AudioDevice::Close();
    }
    void Set(float rpm, float fuel) {
        engine_->engineRPM = rpm;
        engine_->fuelInput = fuel;
    }
    void Frame() { loop_->Tick(kFrame); }
    SceneObject* Holder() {
        for (Transform* t : carObject_->transform().children())
            if (t->gameObject().name == Kavo_AudioSource::kHolderName) return &t->gameObject();
        return nullptr;
    }
    // Counts exact name matches; while there is no holder the answer is 0.
    int Players(const std::string& name) {
        SceneObject* holder = Holder();
        int n = 0;
        if (holder)
            for (Transform* t : holder->transform().children()) n += t->gameObject().name == name;
        return n;
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    SceneObject* carObject_ = nullptr;
    Kavo_CarController* car_ = nullptr;
    Kavo_Engine* engine_ = nullptr;
    Kavo_Gearbox* gearbox_ = nullptr;
    Kavo_Audio* audio_ = nullptr;
};

}  // namespace presentation_test
