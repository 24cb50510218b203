#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/math.hpp"

namespace engine {

// How a particle system emits; scene data.
struct ParticleSettings {
  bool looping = false;
  bool playOnAwake = false;
  float duration = 1;      // seconds of emission per run
  int burst = 20;          // particles emitted at the start of a run
  float rate = 0;          // particles per second during the run
  Vec2 lifetime{0.5f, 1};  // min, max seconds
  Vec2 speed{1, 3};        // min, max world units per second
  Vec2 startSize{0.2f, 0.4f};
  float endSize = 1;   // size factor at the end of a particle's life
  Vec2 angle{0, 360};  // direction range in degrees, 0 = right, counter-clockwise
  float radius = 0;    // particles start within this distance of the system
  Vec2 gravity{0, 0};
  float spin = 0;                                     // degrees per second
  std::vector<Color> colors = std::vector<Color>(1);  // each particle takes one; white
  float fadeOut = 1;                                  // alpha factor at the end of life
  std::string sprite;                                 // art file; empty draws a soft dot
  int sortingOrder = 100;
  int maxParticles = 200;
};

struct Particle {
  Vec2 position;  // relative to the system's object: particles move with it
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.3f;
  float rotation = 0;
  Color color;

  float progress() const { return lifetime > 0 ? age / lifetime : 1; }
};

// A particle system whose simulation runs in the engine, so the game's
// questions about it ("is the smoke still playing?") have exact answers; the
// platform only draws the particles.
class ParticleSystem : public Component {
 public:
  static constexpr std::string_view kTypeName = "ParticleSystem";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  ParticleSettings settings;
  // Scene bindings run each time play() starts a run: the sound that goes with a burst.
  std::vector<OperationCall> onPlay;

  // Starts a run of this system and of the systems on its descendants. A
  // system that is still emitting carries on where it is.
  void play();
  // Stops emitting, here and in the descendants; live particles finish their lives.
  void stop();
  // True from play until stop, or until a run that does not loop has ended and
  // its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void advance(float seconds);

 protected:
  void onActivated() override;

 private:
  void forEachSystem(void (ParticleSystem::*step)());
  void startRun();
  void endRun() { playing_ = emitting_ = false; }
  void emit(int count);
  float random(Vec2 range);

  bool playing_ = false;
  bool emitting_ = false;
  float runTime_ = 0;
  float emitDebt_ = 0;
  std::vector<Particle> particles_;
  std::minstd_rand rng_{12345};
};

}  // namespace engine
