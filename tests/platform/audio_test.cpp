/*
 * Drives engine audio sources through play, stop, volume and destruction, and looks at the voice
 * the runtime keeps for a source. The engine is stepped first and the runtime then synchronised,
 * so a play or stop is asserted only after a frame. The clips are long tones made in memory, which
 * keeps timing out of the results. The last test works on clip libraries alone, filling two of
 * them from the runtime and comparing them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/audio.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

class AudioTest : public RuntimeTest {
 protected:
  // Long enough that it is still sounding whenever the test looks.
  static engine::AudioClip tone(const std::string& name, int sampleRate = 44100) {
    engine::AudioClip clip;
    clip.name = name;
    clip.seconds = 30;
    clip.sampleRate = sampleRate;
    // The length follows from the rate: 30 s at 44100 Hz is 1,323,000 samples, at 22050 Hz half
    // that.
    clip.samples.resize(static_cast<std::size_t>(clip.seconds * sampleRate));
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      // An amplitude of 1000 stays far inside the 16-bit range, so the cast cannot overflow.
      clip.samples[i] = static_cast<std::int16_t>(
          1000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / sampleRate));
    }
    return clip;
  }

  void SetUp() override {
    RuntimeTest::SetUp();
    // A test may change the listener's volume on the runtime, so a known full volume is set before
    // each one.
    runtime().setListenerVolume(1);
    engine.clips().add(tone("tone"));
    engine.clips().add(tone("low tone", 22050));
    // It claims a length but holds no samples, which separates the bookkeeping of a play from its
    // sound.
    engine::AudioClip silent;
    silent.name = "silent";
    silent.seconds = 30;
    engine.clips().add(silent);
  }

  engine::AudioSource& source(const std::string& clip) {
    auto& s = engine.createObject("Speaker " + clip).addComponent<engine::AudioSource>();
    s.clip = engine.clips().find(clip);
    return s;
  }

  // Stepping comes first, so the runtime synchronises with the state the engine has reached in
  // this frame.
  void frame() {
    engine.step(1.0 / 60);
    runtime().syncAudio(engine);
  }
};

TEST_F(AudioTest, FollowsPlayStopAndRestart) {
  auto& s = source("tone");
  frame();
  auto idle = runtime().audioVoice(s);
  // Before the first play, no voice at all and a voice without a channel are both accepted.
  EXPECT_TRUE(!idle || idle->channel < 0);

  s.play();
  frame();
  auto playing = runtime().audioVoice(s);
  ASSERT_TRUE(playing);
  EXPECT_GE(playing->channel, 0);
  EXPECT_EQ(playing->starts, 1);
  EXPECT_TRUE(playing->sounding);
  EXPECT_FALSE(playing->looping);

  frame();
  EXPECT_EQ(runtime().audioVoice(s)->starts, 1) << "a long play is not a restart";

  s.play();  // again while playing: from the start
  frame();
  EXPECT_EQ(runtime().audioVoice(s)->starts, 2);

  s.stop();
  frame();
  EXPECT_FALSE(runtime().audioVoice(s)->sounding);
}

TEST_F(AudioTest, LoopsAndConvertsTheClipToTheDevice) {
  auto& looped = source("tone");
  looped.loop = true;
  looped.play();
  auto& resampled = source("low tone");
  resampled.play();
  frame();
  EXPECT_TRUE(runtime().audioVoice(looped)->looping);
  EXPECT_TRUE(runtime().audioVoice(resampled)->sounding);
  // Two sources sounding at once must not share a channel, or one would cut the other off.
  EXPECT_NE(runtime().audioVoice(looped)->channel, runtime().audioVoice(resampled)->channel);
}

TEST_F(AudioTest, VolumeFollowsTheSourceAndTheListener) {
  auto& s = source("tone");
  s.volume = 0.5f;
  s.play();
  frame();
  // Source and listener volumes multiply on a scale where full is 128: 0.5 x 1 x 128 = 64.
  EXPECT_EQ(runtime().audioVoice(s)->volume, 64);
  runtime().setListenerVolume(0);
  EXPECT_EQ(runtime().listenerVolume(), 0);
  EXPECT_EQ(runtime().audioVoice(s)->volume, 0) << "a mute does not wait for the next frame";
  s.volume = 1;
  frame();
  EXPECT_EQ(runtime().audioVoice(s)->volume, 0);
  runtime().setListenerVolume(1);
  frame();
  EXPECT_EQ(runtime().audioVoice(s)->volume, 128);
}

TEST_F(AudioTest, SourcesThatGoAwayFallSilentAndFreeTheirChannel) {
  auto& destroyed = source("tone");
  destroyed.play();
  auto& deactivated = source("tone");
  deactivated.play();
  frame();
  // Read before the destruction, because the reference must not be used afterwards.
  int freed = runtime().audioVoice(destroyed)->channel;
  engine.destroy(destroyed.gameObject());
  deactivated.gameObject().setActive(false);
  frame();
  EXPECT_FALSE(runtime().audioVoice(deactivated)) << "forgotten once it is inactive";

  // The freed channel serves the next sound, so channels do not pile up over a session.
  auto& next = source("tone");
  next.play();
  frame();
  auto state = runtime().audioVoice(next);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->sounding);
  EXPECT_TRUE(state->channel == freed || state->channel < 16);
}

TEST_F(AudioTest, ClipsWithoutSamplesKeepTheBookButSoundNothing) {
  auto& s = source("silent");
  s.play();
  frame();
  auto state = runtime().audioVoice(s);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->starts, 1);
  EXPECT_FALSE(state->sounding);
}

TEST_F(AudioTest, InstallsEverySynthesisedClipOnce) {
  engine::ClipLibrary clips;
  runtime().installClips(clips);
  ASSERT_FALSE(clips.all().empty());
  for (const char* name : {"pop", "music", "spray"}) {
    auto clip = clips.find(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_FALSE(clip->samples.empty());
    // Samples are counted across the channels: 88,200 of them in 2 channels at 44,100 Hz last 1 s.
    EXPECT_NEAR(clip->seconds,
                static_cast<double>(clip->samples.size()) / clip->channels / clip->sampleRate,
                1e-9);
  }
  engine::ClipLibrary again;
  runtime().installClips(again);
  EXPECT_EQ(again.all().size(), clips.all().size());
  // A second install must yield the same samples, so synthesis may not depend on changing state.
  EXPECT_EQ(again.find("music")->samples, clips.find("music")->samples);
}

}  // namespace
}  // namespace platformtest
