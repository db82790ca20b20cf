// The CPU the car's sound takes per rendered frame: the audio component's step with every
// player's update (control), and mixing one 60 Hz frame of what they play (mix), through the
// loopback renderer and without a device. The car has four wheels, each with its skid
// player: silent while the car rolls (argument 0), all four squealing in a slide (1), as the
// wheels' physics step leaves them.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "presentation/audio.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

struct SoundingCar {
    SoundingCar(AudioBackend backend, bool skidding) {
        AudioDevice::Open(backend, 2);
        AudioClips::SetGeneratedFolder(KAVO_GENERATED_AUDIO_DIR);
        // The car alone: the registry makes no driving canvas for it.
        if (Kavo_Settings* settings = Kavo_Settings::Instance()) settings->KavoCanvas.clear();
        loop = std::make_unique<FrameLoop>(scene);
        SceneObject* body = scene.CreateObject("Car");
        body->AddComponent<Kavo_CarController>();
        body->AddComponent<AudioListener>();
        engine = scene.CreateObject("Engine", &body->transform())->AddComponent<Kavo_Engine>();
        engine->enabled = false;
        scene.CreateObject("Gearbox", &body->transform())->AddComponent<Kavo_Gearbox>()->enabled = false;
        audio = scene.CreateObject("Audio", &body->transform())->AddComponent<Kavo_Audio>();
        audio->ApplyDefaultConfiguration();
        for (float x : {-0.8f, 0.8f}) {
            for (float z : {-1.4f, 1.3f}) {
                SceneObject* o = scene.CreateObject("Wheel", &body->transform());
                o->transform().SetLocalPosition({x, 0.0f, z});
                wheels.push_back(o->AddComponent<Kavo_WheelCollider>());
            }
        }
        engine->fuelInput = 1.0f;
        engine->engineRPM = 3000.0f;
        loop->Tick(kFrame);
        loop->Tick(kFrame);  // every player made
        for (Kavo_WheelCollider* wheel : wheels) {
            AudioSource* skid = wheel->skidAudioSource.get();
            if (!skid || !skidding) continue;
            // What a wheel sliding on asphalt 0.6 past its threshold leaves its player at.
            skid->clip = AudioClips::Find("Skid_Asphalt");
            skid->volume = 0.6f;
            skid->pitch = 0.88f;
            skid->Play();
        }
        sources = body->GetComponentsInChildren<AudioSource>();
    }
    ~SoundingCar() {
        loop.reset();
        AudioDevice::Close();
    }
    void Step(float rpm) {
        engine->engineRPM = rpm;
        audio->Update();
        for (AudioSource* s : sources) s->LateUpdate();
    }
    Scene scene;
    std::unique_ptr<FrameLoop> loop;
    Kavo_Engine* engine = nullptr;
    Kavo_Audio* audio = nullptr;
    std::vector<Kavo_WheelCollider*> wheels;
    std::vector<AudioSource*> sources;
};

void RunControl(benchmark::State& state, AudioBackend backend) {
    SoundingCar car(backend, state.range(0) != 0);
    Time::deltaTime = kFrame;
    float rpm = 900.0f;
    for (auto _ : state) {
        rpm = rpm > 7000.0f ? 900.0f : rpm + 10.0f;
        car.Step(rpm);
    }
    state.counters["players"] = static_cast<double>(car.sources.size());
    state.counters["voices"] = AudioSource::VoiceCount();
}

void BM_CarSoundControl_Loopback(benchmark::State& state) { RunControl(state, AudioBackend::Loopback); }
void BM_CarSoundControl_NoDevice(benchmark::State& state) { RunControl(state, AudioBackend::None); }

void BM_CarSoundMix_Loopback(benchmark::State& state) {
    SoundingCar car(AudioBackend::Loopback, state.range(0) != 0);
    std::vector<std::int16_t> out;
    for (auto _ : state) {
        out.clear();
        AudioDevice::Render(AudioDevice::kLoopbackRate / 60, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = AudioSource::VoiceCount();
}

BENCHMARK(BM_CarSoundControl_Loopback)->ArgName("skidding")->Arg(0)->Arg(1);
BENCHMARK(BM_CarSoundControl_NoDevice)->ArgName("skidding")->Arg(0)->Arg(1);
BENCHMARK(BM_CarSoundMix_Loopback)->ArgName("skidding")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
