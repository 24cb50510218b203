/*
 * Checks the mixer by playing sine tones into it and measuring the samples it renders. Time passes
 * only through `render`, so each test sets up voices or gains, renders a stretch to let fades and
 * the look-ahead run, and then looks at peaks or asks whether a voice is still sounding. Expected
 * levels come from the tone's peak, the gain and the factor 0.7071 with which a centred tone
 * reaches the left channel. Positions in the output are shifted by `kLate` where the exact moment
 * matters.
 */
#include "platform/sound_mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/loudness.hpp"
#include "support/sound_measures.hpp"

namespace {

using platform::SoundBus;
using platform::SoundMixer;

constexpr int kRate = SoundMixer::kSampleRate;
// Everything comes out of the limiter's look-ahead this much later.
const auto kLate = static_cast<std::size_t>(std::lround(SoundMixer::kLookAheadSeconds * kRate));

// `peak` is a fraction of full scale, so 0.5 swings to about 16384 either way. The length follows
// the clip's own rate: 0.1 s at 22050 Hz is 2205 samples.
engine::ClipRef tone(double hz, double seconds, double peak, int sampleRate = kRate) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = sampleRate;
  clip->seconds = seconds;
  clip->samples.resize(static_cast<std::size_t>(seconds * sampleRate));
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = static_cast<std::int16_t>(
        std::lround(peak * 32767.0 *
                    std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate)));
  }
  return clip;
}

// The left channel of `seconds` of the mix.
std::vector<float> render(SoundMixer& mixer, double seconds) {
  // The mix is interleaved, left then right, so the buffer holds two floats for each frame and the
  // loop below steps by two.
  std::vector<float> stereo(2 * static_cast<std::size_t>(std::lround(seconds * kRate)));
  mixer.render(std::span<float>(stereo));
  std::vector<float> left;
  for (std::size_t i = 0; i < stereo.size(); i += 2) {
    left.push_back(stereo[i]);
  }
  return left;
}

// The range runs from `from` up to but not including `to`, and the default `to` means the end. An
// empty range gives 0, so a check for silence proves something only if `from` lies inside the
// values.
float peakOf(const std::vector<float>& values, std::size_t from = 0,
             std::size_t to = static_cast<std::size_t>(-1)) {
  float peak = 0;
  for (std::size_t i = from; i < std::min(to, values.size()); ++i) {
    peak = std::max(peak, std::abs(values[i]));
  }
  return peak;
}

TEST(SoundMixer, AStoppedVoiceFadesOverItsFadeTimeInsteadOfStopping) {
  SoundMixer mixer;
  const auto voice = mixer.play(tone(440, 2, 0.5), SoundBus::kEffects, 1, false);
  // This stretch is thrown away; it carries the tone past its start and through the look-ahead, so
  // that the fade begins from full level.
  render(mixer, 0.1);
  mixer.fadeOut(voice);
  const std::vector<float> after = render(mixer, 0.1);
  const auto fadeFrames = static_cast<std::size_t>(SoundMixer::kFadeSeconds * kRate);
  // Half way through the fade it is still heard at about half its level; after it, silence.
  const std::size_t halfWay = kLate + fadeFrames / 2;
  // The product is about 0.177: the tone's 0.5, halved by the fade, times the share in the left
  // channel. A window of frames around the midpoint is used because a single sample could fall
  // where the wave crosses zero.
  EXPECT_NEAR(peakOf(after, halfWay - 50, halfWay + 50), 0.5 * 0.5 * 0.7071, 0.03);
  // Exact zero, not merely quiet: the voice has to be gone. The extra frame allows for rounding of
  // the fade length.
  EXPECT_EQ(peakOf(after, kLate + fadeFrames + 1), 0.0f);
  EXPECT_FALSE(mixer.sounding(voice));
}

TEST(SoundMixer, AStopIsNeverAStepFromSoundToSilence) {
  SoundMixer mixer;
  const auto voice = mixer.play(tone(440, 2, 0.9), SoundBus::kEffects, 1, false);
  // This is 0.2 s of stereo. Both halves are rendered into one buffer so that the moment of the
  // stop lies in the middle of what is measured.
  std::vector<float> stereo(2 * kRate / 5);
  mixer.render(std::span<float>(stereo).first(stereo.size() / 2));
  mixer.fadeOut(voice);
  mixer.render(std::span<float>(stereo).last(stereo.size() / 2));
  EXPECT_TRUE(soundtest::hardCutsAt(stereo, 2, kRate).empty());
  // What the measure looks for: the same tone halted at once.
  std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(stereo.size() / 2), stereo.end(), 0.0f);
  EXPECT_EQ(soundtest::hardCutsAt(stereo, 2, kRate).size(), 1u);
}

TEST(SoundMixer, ALoopSwellsInAndAOneShotStartsAtOnce) {
  SoundMixer mixer;
  mixer.play(tone(440, 1, 0.5), SoundBus::kEffects, 1, true);
  const std::vector<float> loop = render(mixer, 0.1);
  const auto swell = static_cast<std::size_t>(SoundMixer::kLoopFadeInSeconds * kRate);
  // The first quarter of the swell has to stay under half of the level reached once the swell is
  // over.
  EXPECT_LT(peakOf(loop, 0, swell / 4), 0.5f * peakOf(loop, swell));
  SoundMixer other;
  other.play(tone(440, 1, 0.5), SoundBus::kEffects, 1, false);
  const std::vector<float> shot = render(other, 0.1);
  // The same quarter must already hold the full level here, look-ahead delay included. If the
  // look-ahead grew close to a quarter of the swell time, this check would fail although the
  // one-shot still started at once.
  EXPECT_NEAR(peakOf(shot, 0, swell / 4), peakOf(shot, swell), 0.01);
}

TEST(SoundMixer, AOneShotPlaysToItsEndAndGoes) {
  SoundMixer mixer;
  const auto voice = mixer.play(tone(440, 0.05, 0.5), SoundBus::kEffects, 1, false);
  render(mixer, 0.049);
  // After 0.049 s of a 0.05 s tone the voice is still there; the next stretch takes the total to
  // 0.059 s, past its end.
  EXPECT_TRUE(mixer.sounding(voice));
  render(mixer, 0.01);
  EXPECT_FALSE(mixer.sounding(voice));
}

TEST(SoundMixer, AFullPoolMakesRoomByFadingTheQuietestThenTheOldest) {
  SoundMixer mixer;
  std::vector<SoundMixer::VoiceId> voices;
  for (std::size_t i = 0; i < SoundMixer::kEffectVoices; ++i) {
    // The quiet voice is the fourth one, so that choosing by age alone would remove the wrong
    // voice.
    voices.push_back(
        mixer.play(tone(440, 2, 0.1), SoundBus::kEffects, i == 3 ? 0.2f : 0.8f, false));
  }
  // At gain 0.1 the music is quieter than any of the effects, so it would be the first to go if
  // the buses shared one pool.
  const auto music = mixer.play(tone(220, 2, 0.1), SoundBus::kMusic, 0.1f, true);
  mixer.play(tone(660, 2, 0.1), SoundBus::kEffects, 0.8f, false);
  // Rendering gives the displaced voice time to finish its fade; until then it may still count as
  // sounding.
  render(mixer, 0.05);
  EXPECT_FALSE(mixer.sounding(voices[3])) << "the quietest made room";
  EXPECT_TRUE(mixer.sounding(music)) << "the music is not an effect";
  mixer.play(tone(660, 2, 0.1), SoundBus::kEffects, 0.8f, false);
  render(mixer, 0.05);
  EXPECT_FALSE(mixer.sounding(voices[0])) << "then the oldest of the equally loud";
  EXPECT_TRUE(mixer.sounding(voices[1]));
  // Each newcomer replaced one effect, so the pool is exactly full again, and the one extra voice
  // is the music.
  EXPECT_EQ(mixer.soundingVoices(), SoundMixer::kEffectVoices + 1);
}

TEST(SoundMixer, BusesAndTheMasterGlideToTheirGains) {
  SoundMixer mixer;
  mixer.play(tone(440, 2, 0.5), SoundBus::kMusic, 1, false);
  render(mixer, 0.05);
  mixer.setBusGain(SoundBus::kMusic, 0);
  const std::vector<float> muted = render(mixer, 0.1);
  // The tone reaches about 0.5 times 0.7071, or 0.354, in the left channel, so a peak above 0.3
  // shows that the level has hardly dropped yet.
  EXPECT_GT(peakOf(muted, 0, 100), 0.3f) << "no step to silence";
  EXPECT_EQ(peakOf(muted, kLate + static_cast<std::size_t>(SoundMixer::kFadeSeconds * kRate) + 1),
            0.0f);
  mixer.play(tone(440, 2, 0.5), SoundBus::kEffects, 1, false);
  EXPECT_GT(peakOf(render(mixer, 0.05)), 0.3f) << "the effects go on";
  mixer.setMasterGain(0);
  // This stretch lets the master gain reach zero and the sound still in the look-ahead drain out,
  // so that the next one can be compared with exact zero.
  render(mixer, 0.05);
  EXPECT_EQ(peakOf(render(mixer, 0.05)), 0.0f);
}

TEST(SoundMixer, PlaysAClipOfAnotherRateAtItsOwnPitchAndLength) {
  SoundMixer mixer;
  // The clip is 2205 samples long. It ends between 0.09 and 0.11 s of output, as checked below,
  // only if the mixer steps through it at the clip's rate and not one sample per output frame.
  const auto voice = mixer.play(tone(440, 0.1, 0.5, 22050), SoundBus::kEffects, 1, false);
  render(mixer, 0.09);
  EXPECT_TRUE(mixer.sounding(voice));
  render(mixer, 0.02);
  EXPECT_FALSE(mixer.sounding(voice));
}

TEST(SoundMixer, LimitsTheSumUnderTheTruePeakCeilingWithoutClipping) {
  SoundMixer mixer;
  // Each tone reaches about 0.64 in a channel, so together they can approach 1.9, well beyond full
  // scale, and the limiter has to act.
  for (double hz : {220.0, 330.0, 495.0}) {
    mixer.play(tone(hz, 2, 0.9), SoundBus::kEffects, 1, false);
  }
  std::vector<float> stereo(2 * kRate);
  mixer.render(std::span<float>(stereo));
  const platform::Loudness loudness = platform::measureLoudness(stereo, 2, kRate);
  EXPECT_LE(loudness.truePeakDb, -1.0);
  // Gentle: the limiter leaves the peaks at the ceiling, it does not squash them far below.
  EXPECT_GT(loudness.truePeakDb, SoundMixer::kCeilingDb - 1.0);
  // A sum under the ceiling passes untouched.
  SoundMixer quiet;
  quiet.play(tone(440, 1, 0.3), SoundBus::kEffects, 1, false);
  const std::vector<float> left = render(quiet, 0.5);
  // The level is 0.212, with a tolerance tight enough to show any gain reduction of note. The
  // first 1000 frames are skipped to leave out the start of the tone.
  EXPECT_NEAR(peakOf(left, 1000), 0.3f * 0.7071f, 0.002f);
}

}  // namespace
