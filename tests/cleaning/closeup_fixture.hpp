#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cleaning/fixture.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "feedback/motion_helpers.hpp"
#include "feedback/sound_manager.hpp"

namespace closeuptest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using holdertest::RefList;

// A close-up as small as its tests need: the room's feedback manager with the
// rubbing sound, the dust smoke and the two sparkles, a canvas for the board
// buttons, and wiring of a behaviour's scene fields by the names its scene
// file would use.
class CloseupFixture : public holdertest::CleaningFixture {
 protected:
  engine::LogCapture log;
  engine::AudioSource* soundSource = nullptr;
  engine::ParticleSystem* smoke = nullptr;     // SmokeDust
  engine::ParticleSystem* thinStar = nullptr;  // vfx_thin_star, the mirror's sparkle
  engine::ParticleSystem* sparkles = nullptr;  // spirites, the end of a close-up
  GameObject* canvas = nullptr;

  void SetUp() override {
    CleaningFixture::SetUp();
    buildFeedback();
    canvas = &object("UI");
    canvas->addComponent<engine::Canvas>();
  }

  // A board button on the canvas with its scale pulse; a press on it runs
  // `operation` of `board` with `argument`.
  GameObject& boardButton(const std::string& name, Vec2 at, bool interactable,
                          GameObject* board = nullptr, const std::string& operation = {},
                          std::optional<int> argument = std::nullopt) {
    auto& o = object(name, {at.x, at.y, 0}, canvas);
    auto& button = o.addComponent<engine::Button>();
    button.size = Vec2{1.6f, 1.6f};
    button.interactable = interactable;
    if (board) {
      button.onClick.push_back({*board, operation, argument});
    }
    o.addComponent<ScaleBtnEffect>();
    return o;
  }

  // Sets the scene field `name` of `behaviour`, as its scene file would.
  static void wire(engine::Behaviour& behaviour, std::string_view name, GameObject& target) {
    auto fields = holdertest::probe(behaviour);
    const auto it = fields.refs.find(name);
    if (it == fields.refs.end()) {
      ADD_FAILURE() << "no scene field " << name;
      return;
    }
    *it->second = target;
  }
  static void wire(engine::Behaviour& behaviour, std::string_view name, const RefList& targets) {
    auto fields = holdertest::probe(behaviour);
    const auto it = fields.lists.find(name);
    if (it == fields.lists.end()) {
      ADD_FAILURE() << "no scene list " << name;
      return;
    }
    *it->second = targets;
  }

  static bool interactable(const GameObject& button) {
    return button.getComponent<engine::Button>()->interactable;
  }
  static bool colliderOn(const GameObject& o) {
    const auto* c = o.getComponent<engine::BoxCollider2D>();
    return c && c->enabled();
  }
  static bool draggable(const GameObject& o) {
    const auto* d = o.getComponent<Drag>();
    return d && d->enabled();
  }
  // The scale pulse (or any other move, turn or scale) runs on the object.
  bool breathing(const GameObject& o) { return engine.tweens().isTweening(o); }
  bool rubbingSoundPlays() const {
    return soundSource->isPlaying() && soundSource->clip && soundSource->clip->name == "rub";
  }
  std::size_t logCount(std::string_view line) const {
    const auto& lines = log.lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

  // An animation of `seconds` that calls `operation` of its object at its end.
  static engine::AnimationClip endingIn(float seconds, const std::string& operation) {
    engine::AnimationClip clip;
    clip.length = seconds;
    clip.loop = false;
    clip.events.push_back({seconds, {nullptr, operation, std::nullopt}});
    return clip;
  }

 private:
  void buildFeedback() {
    engine.clips().add({"click", 0.1});
    engine.clips().add({"rub", 0.45});
    auto& o = object("SoundManager_Own");
    soundSource = &o.addComponent<engine::AudioSource>();
    auto& manager = o.addComponent<SoundManager_Own>();
    // Entry 12 is the rubbing sound.
    manager.clickSound.assign(13, engine.clips().find("click"));
    manager.clickSound[12] = engine.clips().find("rub");
    smoke = &particles(o, "SmokeDust");
    smoke->settings.looping = true;
    manager.SmokeDust = *smoke;
    thinStar = &particles(o, "vfx_thin_star");
    manager.vfx_thin_star = *thinStar;
    sparkles = &particles(o, "spirites");
    manager.spirites = *sparkles;
  }

  engine::ParticleSystem& particles(GameObject& parent, const std::string& name) {
    auto& system = object(name, {}, &parent).addComponent<engine::ParticleSystem>();
    system.settings.duration = 10;  // outlasts every check of a test
    return system;
  }
};

}  // namespace closeuptest
