// The vehicle's sound: the engine layers' crossfade and fuel split, the players made on first
// need under the holder, gear clicks, crashes, reversing and wind, and a rev from idle to
// the limiter heard through the loopback renderer.

#include <cmath>
#include <complex>
#include <vector>

#include "../vehicle/vehicle_part_test.h"
#include "audio_rig.h"
#include "platform/audio/audio_clip.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/wheel_collider.h"

namespace presentation_test {
namespace {

TEST(AudioLayers, CrossfadeWeightsAtTheBandEdges) {
    Kavo_Audio audio;
    audio.ApplyDefaultConfiguration();
    const auto& l = audio.engineSounds;
    // The values trace straight ramps around a peak. Layer 0 climbs from 0 to 0.75 at 3000 RPM and
    // falls to 0 at 6000, so 2500 gives 0.75 * 2500 / 3000 = 0.625, and 3500 the same. Layer 1
    // starts at 2000 and peaks at 6000: 0.85 * 500 / 4000 = 0.10625 at 2500.
    struct Case {
        int layer;
        float rpm, volume;
    } cases[] = {
        {0, 0.0f, 0.0f},      {0, 2500.0f, 0.625f}, {0, 3000.0f, 0.75f},    {0, 3500.0f, 0.625f},
        {0, 6000.0f, 0.0f},   {1, 2000.0f, 0.0f},   {1, 2500.0f, 0.10625f}, {1, 6000.0f, 0.85f},
        {1, 8000.0f, 0.425f}, {1, 10000.0f, 0.0f},  {2, 2500.0f, 0.0f},     {2, 6000.0f, 0.0f},
        {2, 7000.0f, 0.45f},  {2, 8000.0f, 0.9f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Kavo_Audio::LayerVolume(l[static_cast<std::size_t>(c.layer)], c.rpm), c.volume, 1e-4f)
            << "layer " << c.layer << " at " << c.rpm;
}

TEST_F(AudioRig, PlayersAreMadeOnFirstNeedUnderTheHolderAndShareByFuel) {
    EXPECT_EQ(Holder(), nullptr) << "nothing is made before the first frame";
    Set(2500.0f, 1.0f);
    Frame();
    ASSERT_NE(Holder(), nullptr);
    EXPECT_EQ(Players("Engine_Low_On"), 1);
    EXPECT_EQ(Players("Engine_High_Off"), 1);
    const EngineSound& low = audio_->engineSounds[0];
    // Fuel splits a layer's volume between its two players: at 1 the on-load player gets all of
    // the 0.625, at 0 the off-load player does.
    EXPECT_NEAR(low.audioSourceOn->volume, 0.625f, 1e-4f);
    EXPECT_NEAR(low.audioSourceOff->volume, 0.0f, 1e-6f);
    EXPECT_NEAR(audio_->engineSounds[1].audioSourceOn->volume, 0.10625f, 1e-4f);
    EXPECT_NEAR(audio_->engineSounds[2].audioSourceOn->volume, 0.0f, 1e-6f);

    Set(3500.0f, 0.0f);
    Frame();
    EXPECT_NEAR(low.audioSourceOn->volume, 0.0f, 1e-6f);
    EXPECT_NEAR(low.audioSourceOff->volume, 0.625f, 1e-4f);
    for (const EngineSound& e : audio_->engineSounds) {
        EXPECT_NEAR(e.audioSourceOn->pitch, 1.25f, 1e-4f);
        EXPECT_NEAR(e.audioSourceOff->pitch, 1.25f, 1e-4f);
    }
    EXPECT_EQ(Players("Engine_Low_On"), 1) << "a second frame makes no second player";

    // A player removed from outside is made again the next time it is needed.
    scene_->Destroy(low.audioSourceOn->gameObject());
    // `low` refers to the entry in engineSounds, so it shows the new player once the component has
    // replaced the lost one; the extra frame must not add another.
    Frame();
    Frame();
    EXPECT_EQ(Players("Engine_Low_On"), 1);
    EXPECT_TRUE(low.audioSourceOn);
}

TEST_F(AudioRig, GearClicksOnlyWhenTheGearChanges) {
    Frame();
    EXPECT_EQ(Players("Gear_Click_1") + Players("Gear_Click_2"), 0) << "lastGear starts at 0";
    gearbox_->currentGear = 1;
    Frame();
    EXPECT_EQ(Players("Gear_Click_1") + Players("Gear_Click_2"), 1);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Players("Gear_Click_1") + Players("Gear_Click_2"), 1) << "staying in gear plays none";
    // The click is still there 4 frames (80 ms) after the gear change and must be gone after 14
    // (280 ms), so a much shorter or longer clip would fail here.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Players("Gear_Click_1") + Players("Gear_Click_2"), 0) << "the one-shot removed itself";
}

TEST_F(AudioRig, OneCrashSoundPerCollisionByImpulseThroughTheController) {
    Frame();
    EXPECT_EQ(car_->Audio(), audio_) << "the sound holds the controller's Audio slot";
    // Finds the players whose name starts with `Crash_`; the checks below rely on children being
    // listed in the order they were made. No frame is run between the hits, so the counts add up.
    auto crashes = [&] {
        std::vector<AudioSource*> found;
        if (SceneObject* holder = Holder())
            for (Transform* t : holder->transform().children())
                if (t->gameObject().name.rfind("Crash_", 0) == 0)
                    found.push_back(t->gameObject().GetComponent<AudioSource>());
        return found;
    };
    Collision hit;
    hit.impulse = {0.0f, 6000.0f, 8000.0f};  // 10000 N·s
    car_->OnCollisionEnter(hit);
    // The contact goes on for several steps: the controller hears it stay each step.
    for (int i = 0; i < 5; ++i) car_->OnCollisionStay(hit);
    ASSERT_EQ(crashes().size(), 1u);
    EXPECT_NEAR(crashes()[0]->volume, 0.5f, 1e-4f);
    // The first hit, 6000 and 8000 at right angles, had a length of 10000 and gave 0.5. In
    // proportion 30000 would give 1.5, but the volume must stop at 1.
    hit.impulse = {30000.0f, 0.0f, 0.0f};
    car_->OnCollisionEnter(hit);
    ASSERT_EQ(crashes().size(), 2u);
    EXPECT_NEAR(crashes()[1]->volume, 1.0f, 1e-4f);

    // A switched-off sound component plays none.
    audio_->enabled = false;
    car_->OnCollisionEnter(hit);
    EXPECT_EQ(crashes().size(), 2u);
}

TEST_F(AudioRig, AFlatTyreAndItsRepairHissOnceEachThroughTheController) {
    auto* wheel = scene_->CreateObject("Wheel", &carObject_->transform())->AddComponent<Kavo_WheelCollider>();
    Frame();
    wheel->Deflate();
    // Checked with no frame in between: the hiss must come from the Deflate() call itself, not
    // from a later look at the tyre.
    EXPECT_EQ(Players("Wheel_Deflate"), 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Players("Wheel_Deflate"), 1) << "frames of a flat tyre play no second hiss";
    EXPECT_EQ(Players("Wheel_Inflate"), 0);
    wheel->Inflate();
    EXPECT_EQ(Players("Wheel_Inflate"), 1);
}

TEST_F(AudioRig, ReverseWhineAndWindFollowSpeed) {
    RigidBody* body = carObject_->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    body->useGravity = false;
    auto drive = [&](float kmh) {
        body->SetVelocity({0.0f, 0.0f, kmh / 3.6f});
        Frame();
    };
    drive(-20.0f);
    drive(-20.0f);
    AudioSource* whine = audio_->reverseSound.audioSource.get();
    ASSERT_NE(whine, nullptr);
    EXPECT_NEAR(whine->volume, 0.5f, 1e-3f);
    EXPECT_NEAR(whine->pitch, 0.9f, 1e-3f);
    drive(100.0f);
    EXPECT_NEAR(audio_->windSound.audioSource->volume, 0.05f, 1e-3f);
    EXPECT_NEAR(whine->volume, 0.0f, 1e-6f);
    // In proportion to the 0.05 at 100 km/h this speed would give 0.125; the expected 0.1 pins the
    // upper limit of the wind.
    drive(250.0f);
    EXPECT_NEAR(audio_->windSound.audioSource->volume, 0.1f, 1e-4f);
}

// --- heard through the loopback renderer --------------------------------------------------

// The frequency between 30 and 700 Hz with the most energy in the window (1 Hz steps).
float DominantHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    // Works out a Fourier sum for each of the 671 frequencies in turn. Starting the best power
    // below zero makes silence return 30 rather than 0, and on equal power the lower frequency
    // stays. The caller must keep from + count within the samples.
    float best = 0.0f, bestPower = -1.0f;
    for (int hz = 30; hz <= 700; ++hz) {
        std::complex<double> sum = 0.0;
        const double w = 2.0 * 3.14159265358979 * hz / AudioDevice::kLoopbackRate;
        for (std::size_t i = 0; i < count; ++i) {
            // The Hann window fades both ends of the stretch towards zero; without it the cut
            // edges would spread a tone's energy over other frequencies and could shift the peak.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(i) / count);
            sum += hann * s[from + i] * std::polar(1.0, -w * static_cast<double>(i));
        }
        if (std::norm(sum) > bestPower) {
            bestPower = static_cast<float>(std::norm(sum));
            best = static_cast<float>(hz);
        }
    }
    return best;
}

// The count must not be 0, as the sum is divided by it.
float Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

class HeardRev : public AudioRig {
protected:
    void SetUp() override {
        AudioRig::SetUp();
        // A failed assertion in SetUp makes GoogleTest skip the test body, so nothing is measured
        // if the device did not open.
        ASSERT_TRUE(AudioDevice::Open(AudioBackend::Loopback, 1));
        carObject_->AddComponent<AudioListener>();
        // Without clips the wind stays out of the recording and cannot blur the engine's pitch and
        // loudness.
        audio_->windSound.audioClips.clear();
    }
    // Runs `seconds` of frames with the engine at rpm(t) and the fuel given, recording.
    template <typename F>
    void Run(float seconds, float fuel, F rpm) {
        // Sound is rendered after the tick, so each 20 ms stretch is heard with the values set for
        // that frame. Every call starts t at 0 and adds to the same recording.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            Set(rpm(t), fuel);
            Frame();
            recorder_.RenderFor(kFrame);
        }
    }
    WavRecorder recorder_{1};
};

TEST_F(HeardRev, PitchRisesWithRpmAndOnLoadIsLouder) {
    ASSERT_NE(platform::AudioClips::Find("Engine_Low_On"), nullptr) << "the generated clips are missing";
    const float seconds = 6.0f, idle = 900.0f, limiter = 7000.0f;
    Run(seconds, 1.0f, [&](float t) { return idle + (limiter - idle) * t / seconds; });
    const auto& s = recorder_.samples();
    const std::size_t window = 8192;
    // Windows centred on 1500, 3000, 4500 and 6500 RPM.
    std::vector<float> pitch;
    for (float rpm : {1500.0f, 3000.0f, 4500.0f, 6500.0f}) {
        // Solves the ramp above for time: 3000 RPM is reached at (3000 - 900) / 6100 * 6 = 2.07 s.
        // The chosen speeds stay clear of both ends, since the window needs 4096 samples on either
        // side and a centre below that would wrap the unsigned subtraction.
        const float t = (rpm - idle) / (limiter - idle) * seconds;
        const auto centre = static_cast<std::size_t>(t * AudioDevice::kLoopbackRate);
        pitch.push_back(DominantHz(s, centre - window / 2, window));
        RecordProperty("dominant_hz_at_" + std::to_string(static_cast<int>(rpm)),
                       std::to_string(pitch.back()));
    }
    for (std::size_t i = 1; i < pitch.size(); ++i) EXPECT_GT(pitch[i], pitch[i - 1]) << "window " << i;

    // `s` refers to the recorder's own samples and grows with the two runs below; this marks where
    // they begin.
    const std::size_t from = s.size();
    Run(1.0f, 1.0f, [](float) { return 3000.0f; });
    Run(1.0f, 0.0f, [](float) { return 3000.0f; });
    // The first half is on load, the second off load; leaving out 4410 samples at the start of
    // each keeps the changeover out of the loudness.
    const std::size_t half = (s.size() - from) / 2, skip = 4410;
    const float on = Rms(s, from + skip, half - skip), off = Rms(s, from + half + skip, half - skip);
    RecordProperty("rms_on_load", std::to_string(on));
    RecordProperty("rms_off_load", std::to_string(off));
    EXPECT_GT(on, 1.3f * off);
    EXPECT_GT(off, 0.0f) << "off load the engine is quieter, not silent";
}

}  // namespace
}  // namespace presentation_test

namespace presentation_test {
namespace {

TEST_F(AudioRig, DisablingEngineSoundsRemovesTheLayersForGood) {
    Set(2500.0f, 1.0f);
    Frame();
    ASSERT_EQ(Players("Engine_Low_On"), 1);
    audio_->DisableEngineSounds();
    // Players that are needed get made again, so these frames show that nothing brings the layers
    // back once the list is empty.
    Frame();
    Frame();
    EXPECT_TRUE(audio_->engineSounds.empty());
    EXPECT_EQ(Players("Engine_Low_On"), 0);
    EXPECT_EQ(Players("Engine_Med_Off"), 0);
}

}  // namespace
}  // namespace presentation_test

namespace vehicle_part_test {
// Runs the shared typed tests of VehiclePartTest on Kavo_Audio. The macro has to stand in the
// suite's own namespace, because it refers to names that GoogleTest generated there.
INSTANTIATE_TYPED_TEST_SUITE_P(Audio, VehiclePartTest, ::testing::Types<Kavo_Audio>);
}  // namespace vehicle_part_test
