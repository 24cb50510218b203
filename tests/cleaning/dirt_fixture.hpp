#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cleaning/dirt_spot.hpp"
#include "cleaning/drag.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "feedback/sound_manager.hpp"
#include "support/driver.hpp"
#include "support/field_probe.hpp"

namespace dirttest {

using FieldReader = testsupport::FieldProbe;

inline FieldReader readFields(engine::Behaviour& behaviour) {
  return testsupport::probeFields(behaviour);
}

using HolderList = std::vector<engine::Ref<engine::GameObject>>;
using MakeSpot = DirtSpotBehaviour& (*)(engine::GameObject&);

template <class T>
DirtSpotBehaviour& make(engine::GameObject& object) {
  return object.addComponent<T>();
}

// A room with one tool, the board pieces every ending touches and a sound
// manager with its rubbing clip and particle systems. Frames are one physics
// step (0.02 s) long, so a test moves the tool's head between contact steps.
class DirtFixture : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kStep = 0.02;
  static constexpr float kHeadSize = 0.5f;
  static constexpr float kStroke = 0.2f;  // well over the 0.1 that counts as a move

  engine::Engine engine;
  engine::LogCapture log;

  SoundManager_Own* sound = nullptr;
  engine::AudioSource* soundSource = nullptr;
  std::vector<engine::ParticleSystem*> bursts;
  engine::ParticleSystem* smoke = nullptr;

  engine::GameObject* tool = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* boardPanel = nullptr;
  engine::Button* nextTask = nullptr;
  engine::GameObject* container = nullptr;
  engine::GameObject* opener = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* moveit = nullptr;
  engine::GameObject* doorHint = nullptr;

  DirtFixture() : Driver(engine, kStep) {}

  void SetUp() override {
    // Counters and holder lists are class-wide: each test plays a fresh visit.
    engine::BehaviourRegistry::instance().resetForSceneLoad();
    buildSoundManager();
    buildBoard();
  }

  // A tool far below the spots whose head (its first child) carries `tag`.
  // Directly below, so that the head's world x is exactly what a test sets.
  void buildTool(const std::string& tag) {
    tool = &engine.createObject("Tool");
    tool->setPosition({0, -20, 0});
    tool->addComponent<engine::BoxCollider2D>();
    tool->addComponent<Drag>();
    head = &engine.createObject("Head", tool);
    head->setTag(tag);
    head->addComponent<engine::BoxCollider2D>().size = {kHeadSize, kHeadSize};
  }

  // A spot made by `make` with its hint as first child, listed in `holder`,
  // wired to every board piece (each class uses only its own).
  DirtSpotBehaviour& spot(MakeSpot make, engine::Vec3 at, HolderList& holder,
                          engine::Color color = {1, 1, 1, 1}) {
    auto& object = engine.createObject("Spot " + std::to_string(spots_++));
    object.setPosition(at);
    object.addComponent<engine::SpriteRenderer>().color = color;
    object.addComponent<engine::BoxCollider2D>();
    auto& hint = engine.createObject("Hint of " + object.name(), &object);
    holder.push_back(hint);
    auto& behaviour = make(object);
    wire(behaviour);
    return behaviour;
  }

  void wire(DirtSpotBehaviour& s) {
    s.parent = tool;
    s.board = boardPanel;
    s.nextButton = nextTask;
    s.container = container;
    s.popupOpener = opener;
    s.Loading = loading;
    s.Moveit = moveit;
    s.Indicator = doorHint;
  }

  static float alpha(const engine::Behaviour& s) {
    return s.gameObject().getComponent<engine::SpriteRenderer>()->color.a;
  }
  static bool completed(const engine::Behaviour& s) {
    return !s.gameObject().getComponent<engine::BoxCollider2D>()->enabled();
  }
  static int counter(engine::Behaviour& s) { return readFields(s).ints.at("counter"); }
  static bool scrubbing(engine::Behaviour& s) { return readFields(s).bools.at("taskCompelete"); }

  // One contact step with the head at `at`.
  void headAt(engine::Vec3 at) {
    head->setPosition(at);
    step();
  }
  // Contact steps with the head stroking back and forth over `s`.
  void rub(const engine::Behaviour& s, int steps) {
    for (int i = 0; i < steps; ++i) {
      headAt(strokePoint(s));
    }
  }
  // Rubs `s` until it completes; returns the number of contact steps it took.
  int scrubClean(const engine::Behaviour& s) {
    for (int i = 1; i <= 400; ++i) {
      headAt(strokePoint(s));
      if (completed(s)) {
        return i;
      }
    }
    ADD_FAILURE() << s.gameObject().name() << " never completed";
    return -1;
  }
  void liftHead() { headAt({-50, 0, 0}); }

  bool rubbingSoundPlays() const {
    return soundSource->isPlaying() && soundSource->clip && soundSource->clip->name == "rub";
  }
  bool anyBurstPlays() const {
    for (const auto* b : bursts) {
      if (b->isPlaying()) {
        return true;
      }
    }
    return false;
  }
  engine::Vec3 burstPosition() const {
    for (const auto* b : bursts) {
      if (b->isPlaying()) {
        return b->gameObject().position();
      }
    }
    return {};
  }

  std::size_t logCount(const std::string& line) const {
    const auto& lines = log.lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

 private:
  engine::Vec3 strokePoint(const engine::Behaviour& s) {
    stroke_ = !stroke_;
    engine::Vec3 at = s.gameObject().position();
    return stroke_ ? at + engine::Vec3{kStroke, 0, 0} : at;
  }

  void buildSoundManager() {
    engine.clips().add({"click", 0.1});
    engine.clips().add({"rub", 0.45});
    auto& object = engine.createObject("Sound");
    soundSource = &object.addComponent<engine::AudioSource>();
    sound = &object.addComponent<SoundManager_Own>();
    // Entry 12 is the rubbing sound.
    sound->clickSound.assign(13, engine.clips().find("click"));
    sound->clickSound[12] = engine.clips().find("rub");
    engine::Ref<engine::ParticleSystem>* burstFields[] = {
        &sound->Collision,  &sound->Collision1, &sound->Collision2, &sound->Collision3,
        &sound->Collision4, &sound->Collision5, &sound->Collision6, &sound->Collision7};
    for (auto* field : burstFields) {
      auto& system = particles(object, "Burst " + std::to_string(bursts.size()));
      *field = system;
      bursts.push_back(&system);
    }
    smoke = &particles(object, "Smoke");
    smoke->settings.looping = true;
    sound->SmokeDust = smoke;
  }

  engine::ParticleSystem& particles(engine::GameObject& parent, const std::string& name) {
    auto& o = engine.createObject(name, &parent);
    auto& system = o.addComponent<engine::ParticleSystem>();
    system.settings.duration = 5;  // outlasts every check of a test
    return system;
  }

  void buildBoard() {
    boardPanel = &engine.createObject("Board");
    boardPanel->setActive(false);
    auto& next = engine.createObject("Next");
    nextTask = &next.addComponent<engine::Button>();
    nextTask->interactable = false;
    container = &engine.createObject("Container");
    opener = &engine.createObject("PopupOpener");
    opener->addComponent<engine::Animator>().setEnabled(false);
    opener->addComponent<engine::BoxCollider2D>().setEnabled(false);
    opener->setPosition({0, 40, 0});  // out of every rub
    loading = &engine.createObject("Loading");
    loading->setActive(false);
    moveit = &engine.createObject("Moveit");
    moveit->setPosition({-5, 0, 0});
    doorHint = &engine.createObject("DoorHint");
    doorHint->setActive(false);
  }

  int spots_ = 0;
  bool stroke_ = false;
};

}  // namespace dirttest
