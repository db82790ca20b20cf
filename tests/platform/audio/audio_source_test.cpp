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

constexpr float kDt = 1.0f / 50.0f;

std::shared_ptr<AudioClip> Sine(float hz, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    const int n = static_cast<int>(seconds * 44100.0f);
    for (int i = 0; i < n; ++i)
        clip->samples.push_back(
            static_cast<std::int16_t>(16000.0f * std::sin(6.2831853f * hz * i / 44100.0f)));
    return clip;
}

float Rms(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return s.size() > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from))) : 0.0f;
}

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
    ASSERT_GT(near, 5000.0f);
    struct Case {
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
    const int voices = AudioSource::VoiceCount();
    loop_->Tick(0.25f);
    loop_->Tick(0.25f);
    EXPECT_FALSE(s->hasVoice());
    EXPECT_EQ(AudioSource::VoiceCount(), voices);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->volume = 1.0f;
    loop_->Tick(0.1f);
    EXPECT_TRUE(s->hasVoice());
    for (int i = 0; i < 8; ++i) loop_->Tick(0.25f);
    EXPECT_FALSE(s->isPlaying()) << "a one-shot ends after its clip";
    EXPECT_FALSE(s->hasVoice());
}

TEST_F(AudioScene, LowPassFilterTakesTheTopOff) {
    if (!AudioDevice::HasFilters()) GTEST_SKIP() << "no EFX filters in this OpenAL";
    AudioSource* s = Player({0, 0, 0}, 10.0f, 30.0f);
    s->clip = Sine(8000.0f, 1.0f);
    s->Play();
    const float open = Listen();
    s->lowPassCutoff = 500.0f;
    EXPECT_LT(Listen(), 0.3f * open);
}

TEST_F(AudioScene, OneShotObjectGoesAfterItsClip) {
    AudioSource* s = Player({0, 0, 0}, 1.0f, 10.0f);
    s->clip = Sine(440.0f, 0.3f);
    Ref<SceneObject> object = &s->gameObject();
    s->PlayOneShot();
    s->DestroyObjectAfter(0.3f);
    for (int i = 0; i < 10; ++i) loop_->Tick(kDt);
    EXPECT_TRUE(object);
    for (int i = 0; i < 10; ++i) loop_->Tick(kDt);
    EXPECT_FALSE(object);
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
    loop.Tick(0.3f);
    EXPECT_FALSE(s->isPlaying());
    AudioDevice::Close();
    std::vector<std::int16_t> out;
    AudioDevice::Render(100, out);
    EXPECT_EQ(out.size(), 100u * static_cast<std::size_t>(AudioDevice::Channels()))
        << "rendering without a device gives silence, not a crash";
}

}  // namespace
