/*
 * Drives the runtime's audio through engine sources and checks what its mixer then sounds. A test
 * sets up a source, changes it and runs frames, in which the engine steps, the runtime syncs its
 * voices to the sources and the audio clock advances. The results are read back per source through
 * audioVoice() and in total through soundingVoices(). The mixer is shared between tests, so the
 * fixture ends each one by removing its speakers and running until nothing sounds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

class AudioTest : public RuntimeTest {
 protected:
  // Long enough that it is still sounding whenever the test looks, short enough that every
  // test can wait for one that rings on to end.
  static engine::AudioClip tone(const std::string& name, int sampleRate = 44100) {
    engine::AudioClip clip;
    clip.name = name;
    clip.seconds = kToneSeconds;
    clip.sampleRate = sampleRate;
    // One second gives 44100 samples at the default rate and 22050 for "low tone". The rate also
    // divides the phase, so both are 440 Hz and differ in sample count, not in pitch.
    clip.samples.resize(static_cast<std::size_t>(clip.seconds * sampleRate));
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      clip.samples[i] = static_cast<std::int16_t>(
          1000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / sampleRate));
    }
    return clip;
  }

  void SetUp() override {
    RuntimeTest::SetUp();
    runtime().setListenerVolume(1);
    engine.clips().add(tone("tone"));
    engine.clips().add(tone("low tone", 22050));
    engine::AudioClip silent;
    silent.name = "silent";
    silent.seconds = 30;
    engine.clips().add(silent);
  }

  // The runtime's mixer lives on from test to test: every test leaves it silent.
  void TearDown() override {
    // The speakers go first, so that the frames below let their voices end, even a loop that would
    // never end by itself. A test must not destroy a speaker itself, or this list would hold a
    // dangling pointer.
    for (engine::GameObject* speaker : speakers_) {
      engine.destroy(*speaker);
    }
    // About 60 frames for a tone started on the last frame, plus 3 for a fade.
    frames(static_cast<int>(kToneSeconds / kFrame) + kFadeFrames);
    EXPECT_EQ(runtime().mixer().soundingVoices(), 0u);
    RuntimeTest::TearDown();
  }

  engine::AudioSource& source(const std::string& clip) {
    auto& speaker = engine.createObject("Speaker " + clip);
    speakers_.push_back(&speaker);
    auto& s = speaker.addComponent<engine::AudioSource>();
    s.clip = engine.clips().find(clip);
    return s;
  }

  // The order matters: a play(), stop() or volume change made by a test reaches the voices in
  // syncAudio(), so expectations about it hold only after the next frame().
  void frame() {
    engine.step(kFrame);
    runtime().syncAudio(engine);
    runtime().advanceAudio(kFrame);
  }

  // Long enough for any fade to end.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      frame();
    }
  }

  static constexpr double kFrame = 1.0 / 60;
  static constexpr double kToneSeconds = 1;
  static constexpr int kFadeFrames = 3;

 private:
  std::vector<engine::GameObject*> speakers_;
};

TEST_F(AudioTest, FollowsPlayStopAndRestart) {
  auto& s = source("tone");
  frame();
  // Before the first play() a source may have no voice at all or a silent one; both count as idle.
  auto idle = runtime().audioVoice(s);
  EXPECT_TRUE(!idle || !idle->sounding);

  s.play();
  frame();
  auto playing = runtime().audioVoice(s);
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->starts, 1);
  EXPECT_TRUE(playing->sounding);
  EXPECT_FALSE(playing->looping);

  frame();
  EXPECT_EQ(runtime().audioVoice(s)->starts, 1) << "a long play is not a restart";

  s.play();  // again while playing: from the start, beside the first
  frame();
  EXPECT_EQ(runtime().audioVoice(s)->starts, 2);
  // Only a few sixtieths of the one-second tone have passed, so the first play is still sounding
  // beside the second.
  EXPECT_EQ(runtime().mixer().soundingVoices(), 2u) << "a replaced one-shot rings on";

  s.stop();
  frame();
  frames(kFadeFrames);
  EXPECT_FALSE(runtime().audioVoice(s)->sounding) << "faded out";
}

TEST_F(AudioTest, AReplacedLoopFadesOutAndAStoppedOneFadesRatherThanCuts) {
  auto& looped = source("tone");
  looped.loop = true;
  looped.play();
  frame();
  EXPECT_TRUE(runtime().audioVoice(looped)->looping);
  // No second play() follows: changing the clip of a playing loop is enough to start a new voice.
  looped.clip = engine.clips().find("low tone");
  frame();
  EXPECT_TRUE(runtime().audioVoice(looped)->sounding);
  EXPECT_EQ(runtime().mixer().soundingVoices(), 2u) << "the old loop is still fading";
  frames(kFadeFrames);
  EXPECT_EQ(runtime().mixer().soundingVoices(), 1u) << "destroyed ones too: see TearDown";
}

TEST_F(AudioTest, VolumeFollowsTheSource) {
  auto& s = source("tone");
  s.volume = 0.5f;
  s.play();
  frame();
  EXPECT_FLOAT_EQ(runtime().audioVoice(s)->gain, 0.5f);
  s.volume = 1;
  frame();
  EXPECT_FLOAT_EQ(runtime().audioVoice(s)->gain, 1.0f);
  runtime().setListenerVolume(0);
  EXPECT_EQ(runtime().listenerVolume(), 0);
  runtime().setListenerVolume(1);
}

TEST_F(AudioTest, SourcesThatGoAwayFadeOutAndAreForgotten) {
  auto& staying = source("tone");
  staying.play();
  auto& deactivated = source("tone");
  deactivated.play();
  frame();
  EXPECT_EQ(runtime().mixer().soundingVoices(), 2u);
  deactivated.gameObject().setActive(false);
  frame();
  // The source loses its voice after one frame, while the mixer may still be fading the sound;
  // hence the extra frames before counting.
  EXPECT_FALSE(runtime().audioVoice(deactivated)) << "forgotten once it is inactive";
  frames(kFadeFrames);
  EXPECT_EQ(runtime().mixer().soundingVoices(), 1u) << "destroyed ones too: see TearDown";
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
    // Samples are counted over all channels: 44100 samples in 2 channels at 22050 Hz last 1
    // second.
    EXPECT_NEAR(clip->seconds,
                static_cast<double>(clip->samples.size()) / clip->channels / clip->sampleRate,
                1e-9);
  }
  // A second, empty library must receive the same clips, with "music" equal sample for sample.
  engine::ClipLibrary again;
  runtime().installClips(again);
  EXPECT_EQ(again.all().size(), clips.all().size());
  EXPECT_EQ(again.find("music")->samples, clips.find("music")->samples);
}

}  // namespace
}  // namespace platformtest
