#pragma once

#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

// The scene's one sound and particle manager. Cleaning targets and bins carry no
// audio or particles of their own; they reach this manager through `Instance`
// to rub, burst, puff smoke and sparkle. It plays every effect and voice-over
// through the one audio source on its own object, and moves the pre-built
// particle systems of the scene to where they are needed: nothing is created
// while the game runs.
//
// A list shorter than an operation needs (for instance a `clickSound` without
// its rubbing sound at entry 12) is a broken scene: the operation then does
// nothing and logs a warning, so one missing clip never stops a child's game.
// Empty clip and particle fields are treated the same way.
class SoundManager_Own : public engine::Behaviour {
 public:
  // Empty until a manager registers; empty again once it is destroyed with its
  // scene, so the first manager of the next scene takes over.
  static inline engine::Ref<SoundManager_Own> Instance;

  // A tool's name is said at most this often, so that picking tools up and putting them down
  // again does not chatter.
  static constexpr double kVoiceOverGapSeconds = 4.0;

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void start() override;

  static void operations(engine::OperationTable<SoundManager_Own>& ops);

  // Sounds.
  void Click_s();
  void Part_s();
  void Celebration_s();
  void Things_collision();
  // The soft click a finger's press on a button answers with: always the list's first clip, never
  // one drawn from the whole pool as Click_s does (that pool holds the rubbing and the chimes too).
  void PressClick();
  void FrictionSound();
  void Stop_frictionSound();
  void StopSound();
  void b_light_on();
  void b_light_off();

  // Voice-overs.
  void v_o_blower();
  void v_o_boom();
  void v_o_dust_remover();
  void v_o_dust_paint_brush();
  void v_o_shower();
  void v_o_spider();
  void v_o_spounge();
  void v_o_viper();
  void v_o_pluck_leaves();
  void v_o_put_strawberry();

  // Particles moved to where they are needed (always at z = 0).
  void TaskCompelete_effect(engine::Vec3 position);
  void DustSmoke(engine::Vec3 position);
  void DustSmoke_toilet();
  void DustSmoke_End();
  void P_Hit_Boom();
  void P_Hit_Boom_S();

  // Particles that play where they stand.
  void EndParticles();
  void EndParticles_stop();
  void End();
  void superb_part();
  void P_Gud_1();
  void P_Gud_2();
  void P_Hit();
  void P_Magic_Wall();
  void P_Third();
  void P_Star_1();
  void P_Star_2();
  void P_Complete();
  void P_Fire_Cracker_Boom_Long();
  void P_Fire_Cracker_Boom();
  void P_V_FX_Thin_Star();
  void P_V_FX_Thick_Star();

  std::vector<engine::ClipRef> clickSound;
  std::vector<engine::ClipRef> particleSounds;
  std::vector<engine::ClipRef> celebrationSounds;

  engine::ClipRef light_on;
  engine::ClipRef light_off;

  engine::ClipRef vo_blowr;
  engine::ClipRef vo_boom;
  engine::ClipRef vo_dust_remover;
  engine::ClipRef vo_paintbrush;
  engine::ClipRef vo_shower;
  engine::ClipRef vo_spider_boom;
  engine::ClipRef vo_spounge;
  engine::ClipRef vo_viper;
  engine::ClipRef vo_pluck_leaves;
  engine::ClipRef vo_put_strawberry;

  engine::Ref<engine::ParticleSystem> superb_partticle;
  engine::Ref<engine::ParticleSystem> gud_1;
  engine::Ref<engine::ParticleSystem> gud_2;
  engine::Ref<engine::ParticleSystem> hit;
  engine::Ref<engine::ParticleSystem> magic_wall;
  engine::Ref<engine::ParticleSystem> part_thread;
  engine::Ref<engine::ParticleSystem> Star_1;
  engine::Ref<engine::ParticleSystem> Star_2;
  engine::Ref<engine::ParticleSystem> complete;
  engine::Ref<engine::ParticleSystem> fire_cracker_boom_Long;
  engine::Ref<engine::ParticleSystem> fire_cracker_boom;
  engine::Ref<engine::ParticleSystem> hit_boom;
  engine::Ref<engine::ParticleSystem> vfx_thin_star;
  engine::Ref<engine::ParticleSystem> vfx_thick_star;

  // The eight completion bursts; repeated completions spread over them.
  engine::Ref<engine::ParticleSystem> Collision;
  engine::Ref<engine::ParticleSystem> Collision1;
  engine::Ref<engine::ParticleSystem> Collision2;
  engine::Ref<engine::ParticleSystem> Collision3;
  engine::Ref<engine::ParticleSystem> Collision4;
  engine::Ref<engine::ParticleSystem> Collision5;
  engine::Ref<engine::ParticleSystem> Collision6;
  engine::Ref<engine::ParticleSystem> Collision7;

  engine::Ref<engine::ParticleSystem> spirites;
  engine::Ref<engine::ParticleSystem> SmokeDust;

 private:
  static constexpr int kPressClickClip = 0;
  static constexpr int kItemLandedClip = 3;
  static constexpr int kFrictionClip = 12;

  void play(const engine::ClipRef& clip, std::string_view what);
  void sayVoiceOver(const engine::ClipRef& clip, std::string_view what);
  void playRandom(const std::vector<engine::ClipRef>& pool, std::string_view what);
  const engine::ClipRef* clickClip(int index, std::string_view what) const;
  bool hasController() const;
  void playHere(const engine::Ref<engine::ParticleSystem>& system, std::string_view what);
  void placeAndPlay(const engine::Ref<engine::ParticleSystem>& system, engine::Vec3 position,
                    std::string_view what);
  engine::Vec3 pointerPoint() const;

  engine::Ref<engine::AudioSource> Controller;
  engine::Vec3 pos{};
  double lastVoiceOver_ = -kVoiceOverGapSeconds;  // game time the last name was said
};
