/*
 * Runs the particle simulation: play() and stop() walk the object's subtree and start or end a run
 * on the systems found there, and advance() moves, removes and emits particles step by step.
 * emitting_ tells whether new particles still come, while playing_ can outlast it until the last
 * particle has died. Random values come from rng_, which is reseeded at the start of a run.
 */
#include "engine/particles.hpp"

#include <algorithm>
#include <numbers>

#include "engine/fields.hpp"
#include "engine/game_object.hpp"

namespace engine {

void ParticleSystem::forEachSystem(void (ParticleSystem::*step)()) {
  // Visit this system and every system below it, depth first.
  std::vector<GameObject*> pending{&gameObject()};
  while (!pending.empty()) {
    GameObject* object = pending.back();
    pending.pop_back();
    for (auto* system : object->getComponents<ParticleSystem>()) {
      (system->*step)();
    }
    // Pushed in reverse so that the first child is popped first, with its whole subtree before the
    // next child.
    for (auto it = object->children().rbegin(); it != object->children().rend(); ++it) {
      pending.push_back(*it);
    }
  }
}

void ParticleSystem::play() {
  forEachSystem(&ParticleSystem::startRun);
  // Only this system's own calls run, after the whole subtree has started.
  for (const OperationCall& call : onPlay) {
    invokeCall(call);
  }
}

void ParticleSystem::stop() {
  // Live particles stay in the list, and advance() keeps moving them whether or not the system
  // emits.
  forEachSystem(&ParticleSystem::endRun);
}

void ParticleSystem::startRun() {
  if (emitting_) {
    return;
  }
  // Seeding from the serial, before the burst draws anything, makes an object's runs repeat:
  // serial 3 seeds 23774.
  rng_.seed(static_cast<std::uint32_t>(gameObject().serial() * 7919 + 17));
  playing_ = emitting_ = true;
  runTime_ = 0;
  emitDebt_ = 0;
  emit(settings.burst);
}

void ParticleSystem::onActivated() {
  if (settings.playOnAwake) {
    startRun();
  }
}

float ParticleSystem::random(Vec2 range) {
  std::uniform_real_distribution<float> pick(0, 1);
  return lerp(range.x, range.y, pick(rng_));
}

void ParticleSystem::emit(int count) {
  // Particles over the cap are dropped, not postponed: with 195 alive and a cap of 200, a burst of
  // 20 adds 5.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
    Particle p;
    float direction = random(settings.angle) * std::numbers::pi_v<float> / 180;
    float distanceOut = random({0, settings.radius});
    float speed = random(settings.speed);
    // Offset and velocity share one direction, so particles fly along the line from the centre.
    p.position = {std::cos(direction) * distanceOut, std::sin(direction) * distanceOut};
    p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
    p.lifetime = random(settings.lifetime);
    p.size = random(settings.startSize);
    p.rotation = random({0, 360});
    if (!settings.colors.empty()) {
      std::uniform_int_distribution<std::size_t> pick(0, settings.colors.size() - 1);
      p.color = settings.colors[pick(rng_)];
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::advance(float seconds) {
  // Exact under constant gravity, so a particle's flight is the same at any frame rate.
  for (auto& p : particles_) {
    p.age += seconds;
    // Position must use the old velocity: at speed 2 and gravity -4, half a second moves it 1 -
    // 0.5 = 0.5.
    p.position = p.position + p.velocity * seconds + settings.gravity * (0.5f * seconds * seconds);
    p.velocity = p.velocity + settings.gravity * seconds;
    p.rotation += settings.spin * seconds;
  }
  // Removal comes before emission, so the freed places count for this step's new particles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    runTime_ += seconds;
    // The fraction carries over: rate 10 over 0.25 s owes 2.5, emits 2 and keeps 0.5 for the next
    // step.
    emitDebt_ += settings.rate * seconds;
    int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    emit(due);
    if (runTime_ >= settings.duration) {
      if (settings.looping) {
        // Subtracting instead of zeroing keeps the overshoot, so loops do not drift.
        runTime_ -= settings.duration;
        emit(settings.burst);
      } else {
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) {
    playing_ = false;
  }
}

void ParticleSystem::fields(FieldVisitor& v) {
  auto& s = settings;
  v.field("looping", s.looping);
  v.field("playOnAwake", s.playOnAwake);
  v.field("duration", s.duration);
  v.field("burst", s.burst);
  v.field("rate", s.rate);
  v.field("lifetime", s.lifetime);
  v.field("speed", s.speed);
  v.field("startSize", s.startSize);
  v.field("endSize", s.endSize);
  v.field("angle", s.angle);
  v.field("radius", s.radius);
  v.field("gravity", s.gravity);
  v.field("spin", s.spin);
  v.field("fadeOut", s.fadeOut);
  v.field("sprite", s.sprite);
  v.field("sortingOrder", s.sortingOrder);
  v.field("maxParticles", s.maxParticles);
  v.field("colors", s.colors);
  v.setting("onPlay", onPlay);
}

}  // namespace engine
