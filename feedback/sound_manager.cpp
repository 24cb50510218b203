/*
 * Plays sound effects, voice-overs and particle bursts on request, called from code through
 * Instance or by name through the operation table. The sounds share one audio source, Controller,
 * which start takes from the manager's own object, so a clip started by play replaces the one
 * before it. Most methods just choose a clip or particle system and leave the checks to the
 * helpers at the end, which log a warning and play nothing when something is missing. The
 * pointer's last stored point lives in pos, which P_Hit_Boom and DustSmoke_toilet write and
 * P_Hit_Boom_S reads.
 */
#include "feedback/sound_manager.hpp"

#include <array>
#include <string>

#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/log.hpp"

namespace {

// A missing clip, source or particle system is only logged, so a scene that leaves a slot empty
// keeps running.
void warnNothingPlayed(std::string_view what) {
  engine::Log::warning("SoundManager_Own: " + std::string(what) + " is missing; nothing played");
}

// Particle systems are moved in the plane only: bursts always show at z = 0.
void placeAt(engine::ParticleSystem& system, engine::Vec3 position) {
  system.gameObject().setPosition({position.x, position.y, 0});
}

}  // namespace

void SoundManager_Own::fields(engine::FieldVisitor& v) {
  v.field("clickSound", clickSound);
  v.field("particleSounds", particleSounds);
  v.field("celebrationSounds", celebrationSounds);
  // Controller and pos are filled in by this class while it runs, so they go through state, while
  // the clips and particle systems go through field.
  v.state("Controller", Controller);
  v.field("light_on", light_on);
  v.field("light_off", light_off);
  v.field("vo_blowr", vo_blowr);
  v.field("vo_boom", vo_boom);
  v.field("vo_dust_remover", vo_dust_remover);
  v.field("vo_paintbrush", vo_paintbrush);
  v.field("vo_shower", vo_shower);
  v.field("vo_spider_boom", vo_spider_boom);
  v.field("vo_spounge", vo_spounge);
  v.field("vo_viper", vo_viper);
  v.field("vo_pluck_leaves", vo_pluck_leaves);
  v.field("vo_put_strawberry", vo_put_strawberry);
  v.field("superb_partticle", superb_partticle);
  v.field("gud_1", gud_1);
  v.field("gud_2", gud_2);
  v.field("hit", hit);
  v.field("magic_wall", magic_wall);
  v.field("part_thread", part_thread);
  v.field("Star_1", Star_1);
  v.field("Star_2", Star_2);
  v.field("complete", complete);
  v.field("fire_cracker_boom_Long", fire_cracker_boom_Long);
  v.field("fire_cracker_boom", fire_cracker_boom);
  v.field("hit_boom", hit_boom);
  v.field("vfx_thin_star", vfx_thin_star);
  v.field("vfx_thick_star", vfx_thick_star);
  v.field("Collision", Collision);
  v.field("Collision1", Collision1);
  v.field("Collision2", Collision2);
  v.field("Collision3", Collision3);
  v.field("Collision4", Collision4);
  v.field("Collision5", Collision5);
  v.field("Collision6", Collision6);
  v.field("Collision7", Collision7);
  v.field("spirites", spirites);
  v.field("SmokeDust", SmokeDust);
  v.state("pos", pos);
}

// The first manager of a scene serves every caller; a second one in the same
// scene stays unreached.
void SoundManager_Own::awake() {
  if (!Instance) {
    Instance = this;
  }
}

void SoundManager_Own::start() {
  // A sound asked for before this has run finds Controller empty and ends in a warning.
  Controller = gameObject().getComponent<engine::AudioSource>();
}

void SoundManager_Own::operations(engine::OperationTable<SoundManager_Own>& ops) {
  using S = SoundManager_Own;
  // These names are what a MyButton's methodName has to match, so changing one here cuts off the
  // scenes that use it. PressClick, TaskCompelete_effect and DustSmoke are not in the table and
  // are called from code.
  ops.add("Click_s", &S::Click_s)
      .add("Part_s", &S::Part_s)
      .add("Celebration_s", &S::Celebration_s)
      .add("Things_collision", &S::Things_collision)
      .add("FrictionSound", &S::FrictionSound)
      .add("Stop_frictionSound", &S::Stop_frictionSound)
      .add("StopSound", &S::StopSound)
      .add("b_light_on", &S::b_light_on)
      .add("b_light_off", &S::b_light_off)
      .add("v_o_blower", &S::v_o_blower)
      .add("v_o_boom", &S::v_o_boom)
      .add("v_o_dust_remover", &S::v_o_dust_remover)
      .add("v_o_dust_paint_brush", &S::v_o_dust_paint_brush)
      .add("v_o_shower", &S::v_o_shower)
      .add("v_o_spider", &S::v_o_spider)
      .add("v_o_spounge", &S::v_o_spounge)
      .add("v_o_viper", &S::v_o_viper)
      .add("v_o_pluck_leaves", &S::v_o_pluck_leaves)
      .add("v_o_put_strawberry", &S::v_o_put_strawberry)
      .add("DustSmoke_toilet", &S::DustSmoke_toilet)
      .add("DustSmoke_End", &S::DustSmoke_End)
      .add("P_Hit_Boom", &S::P_Hit_Boom)
      .add("P_Hit_Boom_S", &S::P_Hit_Boom_S)
      .add("EndParticles", &S::EndParticles)
      .add("EndParticles_stop", &S::EndParticles_stop)
      .add("End", &S::End)
      .add("superb_part", &S::superb_part)
      .add("P_Gud_1", &S::P_Gud_1)
      .add("P_Gud_2", &S::P_Gud_2)
      .add("P_Hit", &S::P_Hit)
      .add("P_Magic_Wall", &S::P_Magic_Wall)
      .add("P_Third", &S::P_Third)
      .add("P_Star_1", &S::P_Star_1)
      .add("P_Star_2", &S::P_Star_2)
      .add("P_Complete", &S::P_Complete)
      .add("P_Fire_Cracker_Boom_Long", &S::P_Fire_Cracker_Boom_Long)
      .add("P_Fire_Cracker_Boom", &S::P_Fire_Cracker_Boom)
      .add("P_V_FX_Thin_Star", &S::P_V_FX_Thin_Star)
      .add("P_V_FX_Thick_Star", &S::P_V_FX_Thick_Star);
}

// --- Sounds ---------------------------------------------------------------

void SoundManager_Own::Click_s() {
  // An empty list has no entry to index, so it is turned away before the draw.
  if (clickSound.empty()) {
    warnNothingPlayed("clickSound");
    return;
  }
  const auto& clip = clickSound[static_cast<std::size_t>(
      engine().randomIndex(static_cast<int>(clickSound.size())))];
  // The name is read through the clip, so an empty entry must be skipped here; play then warns
  // about it.
  if (clip) {
    engine::Log::info(clip->name);
  }
  play(clip, "a clip of clickSound");
}

void SoundManager_Own::Part_s() {
  playRandom(particleSounds, "particleSounds");
}

void SoundManager_Own::Celebration_s() {
  playRandom(celebrationSounds, "celebrationSounds");
}

void SoundManager_Own::PressClick() {
  // When the entry is missing, clickClip has already logged the warning and nothing more is to be
  // done.
  if (const auto* clip = clickClip(kPressClickClip, "clickSound entry 0 (press)")) {
    play(*clip, "clickSound entry 0 (press)");
  }
}

void SoundManager_Own::Things_collision() {
  if (const auto* clip = clickClip(kItemLandedClip, "clickSound entry 3 (item landed)")) {
    play(*clip, "clickSound entry 3 (item landed)");
  }
}

// Called on every moving contact step of every rubbed spot: it must never
// restart the rubbing sound, which plays to its end and starts again at the
// next moving step after that.
void SoundManager_Own::FrictionSound() {
  const auto* clip = clickClip(kFrictionClip, "clickSound entry 12 (rubbing)");
  if (!clip || !hasController()) {
    return;
  }
  Controller->clip = *clip;
  // This asks whether the shared source is busy, whatever it is playing, so a click or a
  // voice-over also holds the rubbing back until it ends.
  if (!Controller->isPlaying()) {
    Controller->play();
  }
}

// The effect source is shared, so this also cuts a landing sound or a
// voice-over that happens to play; the clip stays for the next rub.
void SoundManager_Own::Stop_frictionSound() {
  if (hasController()) {
    Controller->stop();
  }
}

void SoundManager_Own::StopSound() {
  if (hasController()) {
    Controller->stop();
    // Unlike Stop_frictionSound, this leaves the source without a clip until play or FrictionSound
    // sets the next one.
    Controller->clip = nullptr;
  }
}

// Goes straight to play with no waiting time, so switching a lamp quickly cuts the earlier switch
// sound short and starts the new one.
void SoundManager_Own::b_light_on() {
  play(light_on, "light_on");
}

void SoundManager_Own::b_light_off() {
  play(light_off, "light_off");
}

// --- Voice-overs ----------------------------------------------------------

void SoundManager_Own::v_o_blower() {
  // The voice-overs share one timer in sayVoiceOver, so a call soon after another tool's name
  // stays silent as well.
  sayVoiceOver(vo_blowr, "vo_blowr");
}

void SoundManager_Own::v_o_boom() {
  sayVoiceOver(vo_boom, "vo_boom");
}

void SoundManager_Own::v_o_dust_remover() {
  sayVoiceOver(vo_dust_remover, "vo_dust_remover");
}

void SoundManager_Own::v_o_dust_paint_brush() {
  sayVoiceOver(vo_paintbrush, "vo_paintbrush");
}

void SoundManager_Own::v_o_shower() {
  sayVoiceOver(vo_shower, "vo_shower");
}

void SoundManager_Own::v_o_spider() {
  sayVoiceOver(vo_spider_boom, "vo_spider_boom");
}

void SoundManager_Own::v_o_spounge() {
  sayVoiceOver(vo_spounge, "vo_spounge");
}

void SoundManager_Own::v_o_viper() {
  sayVoiceOver(vo_viper, "vo_viper");
}

void SoundManager_Own::v_o_pluck_leaves() {
  sayVoiceOver(vo_pluck_leaves, "vo_pluck_leaves");
}

void SoundManager_Own::v_o_put_strawberry() {
  sayVoiceOver(vo_put_strawberry, "vo_put_strawberry");
}

// --- Particles moved to where they are needed -----------------------------

// Eight bursts picked at random spread quick successive completions; the same
// burst picked twice simply jumps to the newer spot.
void SoundManager_Own::TaskCompelete_effect(engine::Vec3 position) {
  // The list holds the addresses of the members, so the Refs themselves are not copied for each
  // draw.
  const std::array<const engine::Ref<engine::ParticleSystem>*, 8> bursts{
      &Collision,  &Collision1, &Collision2, &Collision3,
      &Collision4, &Collision5, &Collision6, &Collision7};
  // The draw covers indices 0 to 7 whether or not each slot is set; one that lands on an empty
  // slot warns and shows no burst.
  int k = engine().randomIndex(static_cast<int>(bursts.size()));
  placeAndPlay(*bursts[static_cast<std::size_t>(k)], position, "completion burst");
}

// A puff stays where it started until it has stopped; only then does the next
// moving step place it anew.
void SoundManager_Own::DustSmoke(engine::Vec3 position) {
  // An unset SmokeDust does not return here but goes on to placeAndPlay, which logs the warning.
  if (SmokeDust && SmokeDust->isPlaying()) {
    return;
  }
  placeAndPlay(SmokeDust, position, "SmokeDust");
}

void SoundManager_Own::DustSmoke_toilet() {
  if (SmokeDust && SmokeDust->isPlaying()) {
    return;
  }
  // Stored only after the check above, so pos keeps its older point while a puff is still playing.
  pos = pointerPoint();
  placeAndPlay(SmokeDust, pos, "SmokeDust");
}

// Stops emitting; the smoke already out drifts to its end.
void SoundManager_Own::DustSmoke_End() {
  // A missing SmokeDust is passed over without a warning, unlike in the methods that start it.
  if (SmokeDust) {
    SmokeDust->stop();
  }
}

void SoundManager_Own::P_Hit_Boom() {
  // Kept in pos so that a later P_Hit_Boom_S can use the same spot, unless DustSmoke_toilet has
  // stored another one in between.
  pos = pointerPoint();
  placeAndPlay(hit_boom, pos, "hit_boom");
}

void SoundManager_Own::P_Hit_Boom_S() {
  if (!hit_boom) {
    warnNothingPlayed("hit_boom");
    return;
  }
  // Moves the burst to the stored point without reading the pointer or starting the system;
  // starting it is left to P_Hit_Boom.
  placeAt(*hit_boom, pos);
}

// --- Particles that play where they stand ---------------------------------

void SoundManager_Own::EndParticles() {
  // Starts the system without moving it; EndParticles_stop is its counterpart.
  playHere(spirites, "spirites");
}

void SoundManager_Own::EndParticles_stop() {
  if (spirites) {
    spirites->stop();
  }
}

void SoundManager_Own::End() {
  // The same system as in P_V_FX_Thin_Star, so a change to vfx_thin_star shows under both
  // operations.
  playHere(vfx_thin_star, "vfx_thin_star");
}

void SoundManager_Own::superb_part() {
  playHere(superb_partticle, "superb_partticle");
}

void SoundManager_Own::P_Gud_1() {
  playHere(gud_1, "gud_1");
}

void SoundManager_Own::P_Gud_2() {
  playHere(gud_2, "gud_2");
}

void SoundManager_Own::P_Hit() {
  playHere(hit, "hit");
}

void SoundManager_Own::P_Magic_Wall() {
  playHere(magic_wall, "magic_wall");
}

void SoundManager_Own::P_Third() {
  // The warning carries the field's name, part_thread, which is the slot to look for in the scene,
  // not the operation's name.
  playHere(part_thread, "part_thread");
}

void SoundManager_Own::P_Star_1() {
  playHere(Star_1, "Star_1");
}

void SoundManager_Own::P_Star_2() {
  playHere(Star_2, "Star_2");
}

void SoundManager_Own::P_Complete() {
  playHere(complete, "complete");
}

void SoundManager_Own::P_Fire_Cracker_Boom_Long() {
  playHere(fire_cracker_boom_Long, "fire_cracker_boom_Long");
}

void SoundManager_Own::P_Fire_Cracker_Boom() {
  playHere(fire_cracker_boom, "fire_cracker_boom");
}

void SoundManager_Own::P_V_FX_Thin_Star() {
  playHere(vfx_thin_star, "vfx_thin_star");
}

void SoundManager_Own::P_V_FX_Thick_Star() {
  playHere(vfx_thick_star, "vfx_thick_star");
}

// --- Helpers --------------------------------------------------------------

// Playing a clip replaces whatever the effect source plays and starts it from the beginning.
void SoundManager_Own::play(const engine::ClipRef& clip, std::string_view what) {
  // Checked before the source, so one call logs at most one warning, and a missing clip leaves the
  // current sound playing.
  if (!clip) {
    warnNothingPlayed(what);
    return;
  }
  if (!hasController()) {
    return;
  }
  // The clip has to be set first, because play takes no argument and starts what the source holds.
  Controller->clip = clip;
  Controller->play();
}

// A tool's name when a child picks the tool up: said once, then not again for a few seconds,
// however often tools are taken and dropped meanwhile.
void SoundManager_Own::sayVoiceOver(const engine::ClipRef& clip, std::string_view what) {
  const double now = engine().time().time;
  // The gap counts from the last call let through. A call turned away here does not move
  // lastVoiceOver_, so steady picking up cannot keep the names silent for good.
  if (now - lastVoiceOver_ < kVoiceOverGapSeconds) {
    return;
  }
  // Set before play checks the clip, so a missing voice-over starts the gap too and its warning is
  // not repeated at every pick-up.
  lastVoiceOver_ = now;
  play(clip, what);
}

void SoundManager_Own::playRandom(const std::vector<engine::ClipRef>& pool, std::string_view what) {
  if (pool.empty()) {
    warnNothingPlayed(what);
    return;
  }
  // A pool of three clips gives index 0, 1 or 2. An empty slot is not drawn again; play warns
  // about it instead.
  auto k = static_cast<std::size_t>(engine().randomIndex(static_cast<int>(pool.size())));
  play(pool[k], what);
}

// Gives a pointer into clickSound, or null after a warning. Use it at once: changing the list's
// size could leave it dangling.
const engine::ClipRef* SoundManager_Own::clickClip(int index, std::string_view what) const {
  // A negative index becomes a huge unsigned number, so the one comparison below covers both ends:
  // with four entries, 3 passes while 4 and -1 are refused.
  auto i = static_cast<std::size_t>(index);
  if (i >= clickSound.size() || !clickSound[i]) {
    warnNothingPlayed(what);
    return nullptr;
  }
  return &clickSound[i];
}

// Logs the reason itself, so a caller only has to return when this is false.
bool SoundManager_Own::hasController() const {
  if (!Controller) {
    warnNothingPlayed("the audio source on its object");
    return false;
  }
  return true;
}

void SoundManager_Own::playHere(const engine::Ref<engine::ParticleSystem>& system,
                                std::string_view what) {
  if (!system) {
    warnNothingPlayed(what);
    return;
  }
  // The position is left alone, so the effect shows wherever the scene or an earlier move has put
  // it.
  system->play();
}

void SoundManager_Own::placeAndPlay(const engine::Ref<engine::ParticleSystem>& system,
                                    engine::Vec3 position, std::string_view what) {
  if (!system) {
    warnNothingPlayed(what);
    return;
  }
  // Moved before it starts, so that the first particles already come out at the new spot.
  placeAt(*system, position);
  system->play();
}

engine::Vec3 SoundManager_Own::pointerPoint() const {
  engine::Vec2 p = engine().input().pointerWorld();
  // The pointer gives only x and y; z is filled with 0, the plane in which placeAt puts the
  // bursts.
  return {p.x, p.y, 0};
}

TIDYHOUSE_BEHAVIOUR(SoundManager_Own);
