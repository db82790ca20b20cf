// The wheels' skid sound heard through the loopback renderer: the shipped car (with no other
// sound on it) locked up under the handbrake, thrown into a drift, and rolling straight,
// with the listener riding on the car.

#include <cmath>
#include <cstdint>
#include <vector>

#include "default_car_rig.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace vehicle_test {
namespace {

// The loopback renderer dithers its 16-bit output: silence is a fraction of a step (RMS).
constexpr float kSilence = 2.0f;

class SkidSound : public DefaultCarDrive {
protected:
    void SetUp() override {
        AudioClips::SetGeneratedFolder(KAVO_GENERATED_AUDIO_DIR);
        ASSERT_TRUE(AudioDevice::Open(AudioBackend::Loopback, 1));
        Spawn("start");
        if (HasFatalFailure()) return;
        car_->gameObject().AddComponent<AudioListener>();
    }
    void TearDown() override {
        DefaultCarDrive::TearDown();
        AudioDevice::Close();
    }
    // Runs `seconds`, hearing every frame; the loudness (RMS of the 16-bit samples) and the
    // most voices held at once over the run.
    struct Heard {
        float rms = 0.0f;
        int mostVoices = 0;
    };
    Heard Listen(float seconds) {
        std::vector<std::int16_t> samples;
        Heard heard;
        Run(seconds, [&] {
            AudioDevice::Render(static_cast<int>(kDt * AudioDevice::kLoopbackRate), samples);
            heard.mostVoices = std::max(heard.mostVoices, AudioSource::VoiceCount());
            return true;
        });
        double sum = 0.0;
        for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
        heard.rms = static_cast<float>(
            std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, samples.size()))));
        return heard;
    }
    void ReachKmh(float kmh) {
        Throttle(1.0f);
        Run(15.0f, [&] { return SpeedKmh() < kmh; });
        Throttle(0.0f);
    }
    // Every wheel's skid player, each under the car's sound holder.
    std::vector<AudioSource*> SkidPlayers() {
        std::vector<AudioSource*> players;
        for (const auto& wheel : car_->AllWheelColliders()) {
            AudioSource* p = wheel->skidAudioSource.get();
            EXPECT_NE(p, nullptr);
            if (!p) continue;
            EXPECT_EQ(p->transform().parent()->name(), "All Audio Sources");
            EXPECT_EQ(p->transform().parent()->parent(), &car_->transform());
            players.push_back(p);
        }
        return players;
    }
};

TEST_F(SkidSound, EachWheelHasASilentPlayerUntilItSlips) {
    const auto players = SkidPlayers();
    ASSERT_EQ(players.size(), 4u);
    for (AudioSource* p : players) {
        EXPECT_EQ(p->gameObject().name, "Skid Sound AudioSource");
        EXPECT_TRUE(p->loop);
        EXPECT_FLOAT_EQ(p->minDistance, 5.0f);
        EXPECT_FLOAT_EQ(p->maxDistance, 50.0f);
        EXPECT_FLOAT_EQ(p->volume, 0.0f);
        EXPECT_FALSE(p->hasVoice());
    }
}

TEST_F(SkidSound, RollingStraightIsSilentAndHoldsNoVoice) {
    ASSERT_NE(AudioClips::Find("Skid_Asphalt"), nullptr) << "the generated clips are missing";
    ReachKmh(50.0f);
    const Heard rolling = Listen(2.0f);
    RecordProperty("rolling_rms", std::to_string(rolling.rms));
    EXPECT_GT(SpeedKmh(), 35.0f);
    EXPECT_LT(rolling.rms, kSilence);
    EXPECT_EQ(rolling.mostVoices, 0) << "a silent skid player mixes nothing";
}

TEST_F(SkidSound, ALockedSkidAndADriftAreHeardOnAsphalt) {
    ASSERT_NE(AudioClips::Find("Skid_Asphalt"), nullptr) << "the generated clips are missing";
    struct Case {
        const char* name;
        float steer, handbrake, brake;
    } cases[] = {{"handbrake stop", 0.0f, 1.0f, 1.0f}, {"drift", 0.8f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spawn("start");
        car_->gameObject().AddComponent<AudioListener>();
        ReachKmh(70.0f);
        Steer(c.steer);
        Handbrake(c.handbrake);
        Brake(c.brake);
        const Heard skid = Listen(1.0f);
        RecordProperty(std::string(c.name) + "_rms", std::to_string(skid.rms));
        EXPECT_GT(skid.rms, 300.0f);
        EXPECT_GE(skid.mostVoices, 2) << "the two locked rear wheels at least";
        int squealing = 0;
        for (AudioSource* p : SkidPlayers()) {
            if (!p->isPlaying()) continue;
            ++squealing;
            ASSERT_NE(p->clip, nullptr);
            EXPECT_EQ(p->clip->name, "Skid_Asphalt");
            EXPECT_LT(p->pitch, 1.0f) << "a louder skid plays lower";
            EXPECT_GE(p->pitch, 0.8f);
        }
        EXPECT_GE(squealing, 2);
        if (c.brake > 0.0f) {
            // A wheel switched off mid-skid does not go on squealing.
            Kavo_WheelCollider* wheel = Wheels(true).front();
            ASSERT_TRUE(wheel->skidAudioSource->isPlaying());
            wheel->enabled = false;
            EXPECT_FALSE(wheel->skidAudioSource->isPlaying());
            EXPECT_FALSE(wheel->skidAudioSource->hasVoice());
            wheel->enabled = true;
        }
        // Stopped and let go: every player falls silent and stops. (Held at rest, the brake
        // would engage reverse.)
        Steer(0.0f);
        Brake(1.0f);
        Handbrake(0.0f);
        Run(8.0f, [&] { return SpeedKmh() > 0.5f; });
        EXPECT_LE(SpeedKmh(), 0.5f);
        Brake(0.0f);
        Handbrake(1.0f);
        Listen(0.5f);  // the last of the slide, and the fade of the voices let go
        const Heard after = Listen(1.0f);
        EXPECT_LT(after.rms, kSilence);
        EXPECT_EQ(after.mostVoices, 0);
    }
}

}  // namespace
}  // namespace vehicle_test
