#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"

namespace engine {

// A sound the game can play. Samples are optional: tests use clips that only
// have a length, the desktop game fills them from its synthesiser.
struct AudioClip {
  std::string name;
  double seconds = 0;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Every clip known by name; scene files name clips from here.
class ClipLibrary {
 public:
  void add(AudioClip clip);
  ClipRef find(const std::string& name) const;
  const std::map<std::string, ClipRef>& all() const { return clips_; }

 private:
  std::map<std::string, ClipRef> clips_;
};

// Plays one clip at a time. The engine keeps the play clock, so whether a
// source is playing is known without an audio device; the platform follows it.
class AudioSource : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  ClipRef clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  // Heard through the music switch instead of the effects switch.
  bool music = false;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }
  // Goes up with every play(), so a follower can tell a restart from a long play.
  std::uint64_t playSerial() const { return playSerial_; }
  // Goes up with every stop() (not when a clip runs to its end), so a follower fades a stopped
  // sound out and lets one that ended ring out.
  std::uint64_t stopSerial() const { return stopSerial_; }

  void advance(double seconds);

 protected:
  void onActivated() override;
  void onDeactivated() override { stop(); }

 private:
  bool playing_ = false;
  double time_ = 0;
  std::uint64_t playSerial_ = 0;
  std::uint64_t stopSerial_ = 0;
};

}  // namespace engine
