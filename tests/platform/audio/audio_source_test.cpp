// The sound players through the loopback renderer and without any device.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

using namespace platform;

// At 44100 Hz one such frame is exactly 882 samples, the amount the tests render after each tick
// to keep the sound in step with the scene.
constexpr float kDt = 1.0f / 50.0f;

// The peak of 16000 is about half of the 16-bit range, which leaves headroom. A whole number of
// waves, such as 440 Hz over 1 s, also loops without a jump at the seam.
std::shared_ptr<AudioClip> Sine(float hz, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    const int n = static_cast<int>(seconds * 44100.0f);
    for (int i = 0; i < n; ++i)
        clip->samples.push_back(
            static_cast<std::int16_t>(16000.0f * std::sin(6.2831853f * hz * i / 44100.0f)));
    return clip;
}

// Sums in double because the squares soon outgrow an int: a single sample of 16000 already gives
// 256 million. With nothing after `from` the level is 0, which avoids a division by zero.
float Rms(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return s.size() > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from))) : 0.0f;
}

// Plays sources through the loopback device in mono, so a test can measure the sound as numbers.
// Each test takes a looping tone from Player, starts it, changes distance, volume or filter, and
// then compares levels from Listen. Scene time and sound advance separately, so every tick that is
// to be heard needs a Render call after it.
class AudioScene : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::Reset();
        ASSERT_TRUE(AudioDevice::Open(AudioBackend::Loopback, 1));
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        listener_ = scene_->CreateObject("Ears");
        listener_->AddComponent<AudioListener>();
    }
    void TearDown() override {
        // The loop refers to the scene and so goes first; the scene takes its sources with it
        // before the device they play on is closed.
        loop_.reset();
        scene_.reset();
        AudioDevice::Close();
        AudioMixer::Reset();
    }
    AudioSource* Player(Vector3 at, float minD, float maxD) {
        SceneObject* o = scene_->CreateObject("Player");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = Sine(440.0f, 1.0f);
        s->loop = true;
        s->minDistance = minD;
        s->maxDistance = maxD;
        return s;
    }
    // Level of what the listener hears over a few frames, after the first.
    float Listen(int frames = 10) {
        std::vector<std::int16_t> out;
        loop_->Tick(kDt);
        // This first piece is thrown away, as the sound may still be moving from the old level to
        // the new one. Render appends to the vector, so it has to be cleared before the measured
        // frames.
        AudioDevice::Render(441, out);
        out.clear();
        for (int i = 0; i < frames; ++i) {
            loop_->Tick(kDt);
            AudioDevice::Render(882, out);
        }
        return Rms(out);
    }
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    SceneObject* listener_ = nullptr;
};

TEST_F(AudioScene, LinearFallBetweenMinimumAndMaximumDistance) {
    AudioSource* s = Player({0, 0, 0}, 10.0f, 30.0f);
    s->Play();
    const float near = Listen();
    // Makes sure that there is a real sound to compare with, since the cases below divide by it.
    ASSERT_GT(near, 5000.0f);
    struct Case {
        // The share is (30 - distance) / (30 - 10), held to 0..1: at 25 m that is 5 / 20 = 0.25.
        // Inside the minimum distance it stays at 1, beyond the maximum at 0.
        float distance, share;
    } cases[] = {{5.0f, 1.0f}, {20.0f, 0.5f}, {25.0f, 0.25f}, {30.0f, 0.0f}, {60.0f, 0.0f}};
    for (const Case& c : cases) {
        s->transform().SetPosition({0.0f, 0.0f, c.distance});
        EXPECT_NEAR(Listen() / near, c.share, 0.03f) << "at " << c.distance << " m";
    }
}

TEST_F(AudioScene, VolumeMixerGroupsAndPitch) {
    AudioSource* s = Player({0, 0, 0}, 10.0f, 30.0f);
    s->mixerGroup = MixerGroup::Engine;
    s->Play();
    const float full = Listen();
    s->volume = 0.5f;
    EXPECT_NEAR(Listen() / full, 0.5f, 0.03f);
    AudioMixer::SetVolume(MixerGroup::Engine, 0.5f);
    // The player's volume is still 0.5, and the group's 0.5 multiplies it to 0.25.
    EXPECT_NEAR(Listen() / full, 0.25f, 0.03f);
    AudioMixer::SetVolume(MixerGroup::Master, 0.0f);
    EXPECT_LT(Listen(), 1.0f);
    EXPECT_FALSE(s->hasVoice()) << "a silent player holds no voice";
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioScene, SilentPlayersDoNoMixingWorkAndKeepTheirPlace) {
    AudioSource* s = Player({0, 0, 0}, 10.0f, 30.0f);
    s->clip = Sine(440.0f, 2.0f);
    s->loop = false;
    s->volume = 0.0f;
    s->Play();
    // Counted after Play, so an equal count later shows that no voice was taken while the player
    // was silent.
    const int voices = AudioSource::VoiceCount();
    loop_->Tick(0.25f);
    loop_->Tick(0.25f);
    EXPECT_FALSE(s->hasVoice());
    EXPECT_EQ(AudioSource::VoiceCount(), voices);
    // Two ticks of 0.25 s move the playing position to 0.5 s although nothing was mixed. Once
    // turned up, the player goes on from there instead of from the start.
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->volume = 1.0f;
    loop_->Tick(0.1f);
    EXPECT_TRUE(s->hasVoice());
    // Another 2 s on top of the 0.6 s already gone take it past the end of the 2 s clip.
    for (int i = 0; i < 8; ++i) loop_->Tick(0.25f);
    EXPECT_FALSE(s->isPlaying()) << "a one-shot ends after its clip";
    EXPECT_FALSE(s->hasVoice());
}

TEST_F(AudioScene, LowPassFilterTakesTheTopOff) {
    // The low-pass depends on an optional OpenAL extension, so its absence skips the test instead
    // of failing it.
    if (!AudioDevice::HasFilters()) GTEST_SKIP() << "no EFX filters in this OpenAL";
    AudioSource* s = Player({0, 0, 0}, 10.0f, 30.0f);
    // 8000 Hz lies four octaves above the cut-off of 500 Hz set below, so a working filter must
    // remove most of the tone.
    s->clip = Sine(8000.0f, 1.0f);
    s->Play();
    const float open = Listen();
    s->lowPassCutoff = 500.0f;
    EXPECT_LT(Listen(), 0.3f * open);
}

TEST_F(AudioScene, OneShotObjectGoesAfterItsClip) {
    AudioSource* s = Player({0, 0, 0}, 1.0f, 10.0f);
    s->clip = Sine(440.0f, 0.3f);
    // A Ref turns false once its object is destroyed. The plain pointer `s` would dangle by then,
    // so the last check must not go through it.
    Ref<SceneObject> object = &s->gameObject();
    s->PlayOneShot();
    s->DestroyObjectAfter(0.3f);
    // Ten frames make 0.2 s, short of the 0.3 s delay; ten more reach 0.4 s, past it.
    for (int i = 0; i < 10; ++i) loop_->Tick(kDt);
    EXPECT_TRUE(object);
    for (int i = 0; i < 10; ++i) loop_->Tick(kDt);
    EXPECT_FALSE(object);
}

// --- Doppler ---------------------------------------------------------------------------

// Frequency of a pure tone from its upward zero crossings (Hz).
float ToneHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Places the crossing between two samples by a straight line, which is finer than
            // whole samples: from -100 to 300 it lies 100 / 400 = 0.25 of the way. The divisor
            // cannot be 0, since the first sample is negative and the second is not.
            const double at = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    // The time from the first crossing to the last holds one wave fewer than there are crossings.
    // Fewer than two crossings measure nothing and give 0.
    return crossings > 1 ? static_cast<float>((crossings - 1) * 44100.0 / (last - first)) : 0.0f;
}

// A 1 kHz tone going past at 30 m/s, 5 m to the side: a player going past a listener, or a
// listener going past a player. What is heard while 45 to 20 m away on each side.
struct Pass {
    float approachingHz = 0.0f, recedingHz = 0.0f;
};

// Carries either the player or the listener past the other, then measures the tone heard on the
// way in and on the way out. The position is noted for each sample, so the stretches can be chosen
// by distance.
class DopplerPass : public AudioScene {
protected:
    Pass Run(bool listenerMoves, float dopplerLevel) {
        // The wide range of 1 to 500 m keeps the tone clearly audible over the whole way, 60 m out
        // on both sides.
        AudioSource* s = Player({0, 0, 0}, 1.0f, 500.0f);
        s->clip = Sine(1000.0f, 1.0f);
        s->dopplerLevel = dopplerLevel;
        s->Play();
        Transform& mover = listenerMoves ? listener_->transform() : s->transform();
        constexpr float kSpeed = 30.0f, kFrom = -60.0f;
        std::vector<std::int16_t> out;
        std::vector<float> along;  // where the mover was for each sample
        // Each frame moves 30 × 0.02 = 0.6 m and renders the 882 samples that belong to it, so the
        // position and the sound run at the same rate.
        for (float z = kFrom; z <= -kFrom; z += kSpeed * kDt) {
            mover.SetPosition({5.0f, 0.0f, z});
            loop_->Tick(kDt);
            AudioDevice::Render(882, out);
            // Only the newly added samples get the current position; those of earlier frames keep
            // theirs.
            along.resize(out.size(), z);
        }
        auto window = [&](float a, float b) {
            std::size_t i0 = 0, i1 = 0;
            for (std::size_t i = 0; i < along.size(); ++i) {
                // 0 stands for "not found yet". That works because the pass starts at -60, below
                // both windows, so sample 0 is not a match.
                if (along[i] >= a && i0 == 0) i0 = i;
                if (along[i] <= b) i1 = i;
            }
            return ToneHz(out, i0, i1);
        };
        return {window(-45.0f, -20.0f), window(20.0f, 45.0f)};
    }
};

TEST_F(DopplerPass, HigherApproachingThanRecedingByTheDopplerLevel) {
    // Head on, the shift is c / (c ∓ level × v) for a moving player and (c ± level × v) / c
    // for a moving listener. In both windows the line to the listener stays within 14° of the
    // line of travel (cos ≥ 0.97), so what is heard lies between 97 % of that shift and all
    // of it (and 3 Hz of counting either way).
    constexpr float c = 343.3f, v = 30.0f, kCos = 0.97f, kSlack = 3.0f;
    struct Case {
        bool listenerMoves;
        float level;
    } cases[] = {{false, 0.0f}, {false, 0.5f}, {false, 1.0f}, {true, 1.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << (k.listenerMoves ? "listener" : "player") << " moving, level " << k.level);
        // Each case gets a new scene, or the earlier player would still be sounding. The loop is
        // dropped first because it refers to the scene being replaced.
        loop_.reset();
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        listener_ = scene_->CreateObject("Ears");
        listener_->AddComponent<AudioListener>();
        const Pass pass = Run(k.listenerMoves, k.level);
        // For a player moving at level 1 this is 1000 × 343.3 / 313.3, about 1096 Hz, with about
        // 920 Hz going away. A listener moving at the same speed hears about 1087 and 913 Hz.
        const float up = 1000.0f * (k.listenerMoves ? (c + k.level * v) / c : c / (c - k.level * v));
        const float down = 1000.0f * (k.listenerMoves ? (c - k.level * v) / c : c / (c + k.level * v));
        EXPECT_GE(pass.approachingHz, 1000.0f + kCos * (up - 1000.0f) - kSlack);
        EXPECT_LE(pass.approachingHz, up + kSlack);
        EXPECT_LE(pass.recedingHz, 1000.0f - kCos * (1000.0f - down) + kSlack);
        EXPECT_GE(pass.recedingHz, down - kSlack);
        // At level 0 both tones are 1000 Hz and no gap can be asked for. At level 0.5 the full
        // shifts are about 1046 and 958 Hz, well over 40 Hz apart.
        if (k.level > 0.0f) {
            EXPECT_GT(pass.approachingHz, pass.recedingHz + 40.0f);
        }
    }
}

TEST_F(AudioScene, AJumpIsNoVelocityAndABadPositionNoNaN) {
    AudioSource* s = Player({0, 0, 0}, 1.0f, 500.0f);
    s->Play();
    for (int i = 1; i <= 20; ++i) {
        // 20 m/s over 0.02 s is a step of 0.4 m per frame.
        s->transform().SetPosition({0.0f, 0.0f, 20.0f * kDt * static_cast<float>(i)});
        loop_->Tick(kDt);
    }
    EXPECT_NEAR(s->velocity().z, 20.0f, 0.5f) << "a steady 20 m/s";
    struct Case {
        const char* what;
        Vector3 to;
    } cases[] = {{"a teleport of 2 km", {2000.0f, 0.0f, 0.0f}},
                 {"a position of NaN", {std::nanf(""), 0.0f, 0.0f}},
                 {"an infinite position", {0.0f, INFINITY, 0.0f}}};
    for (const Case& c : cases) {
        s->transform().SetPosition(c.to);
        loop_->Tick(kDt);
        const Vector3 v = s->velocity();
        EXPECT_EQ(v, Vector3(0.0f)) << c.what;
        s->transform().SetPosition({0.0f, 0.0f, 0.0f});
        // The first frame takes in the way back, which may itself be a jump; the second sees the
        // source standing still.
        loop_->Tick(kDt);
        loop_->Tick(kDt);
        EXPECT_TRUE(std::isfinite(s->velocity().x) && std::isfinite(s->velocity().z)) << c.what;
        EXPECT_LT(glm::length(s->velocity()), 1e-3f) << c.what << ": standing again after the jump";
    }
    // A move in a frame without time is a jump too, not a move of the next frame.
    s->transform().SetPosition({0.0f, 0.0f, 1.0f});
    // A frame of zero length gives no speed to work out. The 1 m must not be left over either, or
    // the next frame would read it as 50 m/s.
    loop_->Tick(0.0f);
    loop_->Tick(kDt);
    EXPECT_LT(glm::length(s->velocity()), 1e-3f);
}

// With no device the motion is not followed; once one opens, a source that was carried far
// meanwhile starts from rest instead of taking the whole way as one frame's move.
TEST(AudioWithoutDevice, MotionIsFollowedOnlyWhileADevicePlays) {
    AudioMixer::Reset();
    AudioDevice::Open(AudioBackend::None);
    Scene scene;
    FrameLoop loop(scene);
    auto* s = scene.CreateObject("P")->AddComponent<AudioSource>();
    const float dt = 1.0f / 60.0f;
    for (int i = 1; i <= 30; ++i) {
        s->transform().SetPosition({0.0f, 0.0f, 20.0f * dt * static_cast<float>(i)});
        loop.Tick(dt);
    }
    EXPECT_EQ(s->velocity(), Vector3(0.0f)) << "nothing hears it";
    ASSERT_TRUE(AudioDevice::Open(AudioBackend::Loopback, 1));
    // The source was last at 10 m, so this is 50 m in one frame, or 3000 m/s if the motion had
    // been followed all along.
    s->transform().SetPosition({0.0f, 0.0f, 60.0f});
    loop.Tick(dt);
    EXPECT_EQ(s->velocity(), Vector3(0.0f)) << "the first frame heard places it";
    for (int i = 1; i <= 30; ++i) {
        s->transform().SetPosition({0.0f, 0.0f, 60.0f + 20.0f * dt * static_cast<float>(i)});
        loop.Tick(dt);
    }
    EXPECT_NEAR(s->velocity().z, 20.0f, 1.0f);
    AudioDevice::Close();
    AudioMixer::Reset();
}

TEST(AudioWithoutDevice, PlayersKeepTimeSilently) {
    AudioDevice::Open(AudioBackend::None);
    Scene scene;
    FrameLoop loop(scene);
    auto* s = scene.CreateObject("P")->AddComponent<AudioSource>();
    s->clip = Sine(440.0f, 0.5f);
    s->Play();
    loop.Tick(0.25f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->hasVoice());
    // 0.55 s have now passed in a clip of 0.5 s, so it ends by scene time alone, with no device to
    // play it.
    loop.Tick(0.3f);
    EXPECT_FALSE(s->isPlaying());
    AudioDevice::Close();
    std::vector<std::int16_t> out;
    AudioDevice::Render(100, out);
    // The buffer still gets its full size of frames times channels, so a caller can count on the
    // length with the device closed.
    EXPECT_EQ(out.size(), 100u * static_cast<std::size_t>(AudioDevice::Channels()))
        << "rendering without a device gives silence, not a crash";
}

}  // namespace
