/*
 * Drives the sound manager inside a small engine world and checks what reaches its audio source
 * and its particle systems. The fixture fills the manager's lists and fields with named clips and
 * parked systems, then steps once so that the manager picks up its source. Tests call operations
 * directly or by name through invoke, let time pass in steps, and read back the clip, the play
 * serial and the systems' positions. The last test loads whole scenes from files instead, to see
 * the shared Instance move from one manager to the next.
 */
#include "feedback/sound_manager.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/fixture.hpp"
#include "engine/log.hpp"
#include "feedback/scene_files.hpp"

namespace feedbacktest {
namespace {

using engine::ParticleSystem;
using engine::Ref;
using engine::Vec3;
using S = SoundManager_Own;
using SystemField = Ref<ParticleSystem> S::*;
using ClipField = engine::ClipRef S::*;

// Longer than the 0.3 seconds of the other click clips, so that a test can stand well inside the
// rub before it ends.
constexpr double kRubSeconds = 0.5;

// Held as pointers to members, so the same list serves the fixture's manager and the twin in the
// seed test. The position in the list also gives the burst its object name, Collision0 to
// Collision7.
const std::array<SystemField, 8> kBursts{&S::Collision,  &S::Collision1, &S::Collision2,
                                         &S::Collision3, &S::Collision4, &S::Collision5,
                                         &S::Collision6, &S::Collision7};

// The name becomes the name of the scene object and labels failures; the field says where the
// manager keeps the system.
struct NamedSystem {
  const char* name;
  SystemField field;
};
const std::vector<NamedSystem> kOtherSystems{
    {"superb_partticle", &S::superb_partticle},
    {"gud_1", &S::gud_1},
    {"gud_2", &S::gud_2},
    {"hit", &S::hit},
    {"magic_wall", &S::magic_wall},
    {"part_thread", &S::part_thread},
    {"Star_1", &S::Star_1},
    {"Star_2", &S::Star_2},
    {"complete", &S::complete},
    {"fire_cracker_boom_Long", &S::fire_cracker_boom_Long},
    {"fire_cracker_boom", &S::fire_cracker_boom},
    {"hit_boom", &S::hit_boom},
    {"vfx_thin_star", &S::vfx_thin_star},
    {"vfx_thick_star", &S::vfx_thick_star},
    {"spirites", &S::spirites},
    {"SmokeDust", &S::SmokeDust},
};

struct NamedClip {
  const char* name;
  ClipField field;
};
// The same table first adds a clip under each name and then puts that clip into the field, so each
// field holds a clip of its own.
const std::vector<NamedClip> kSingleClips{
    {"light_on", &S::light_on},
    {"light_off", &S::light_off},
    {"vo_blowr", &S::vo_blowr},
    {"vo_boom", &S::vo_boom},
    {"vo_dust_remover", &S::vo_dust_remover},
    {"vo_paintbrush", &S::vo_paintbrush},
    {"vo_shower", &S::vo_shower},
    {"vo_spider_boom", &S::vo_spider_boom},
    {"vo_spounge", &S::vo_spounge},
    {"vo_viper", &S::vo_viper},
    {"vo_pluck_leaves", &S::vo_pluck_leaves},
    {"vo_put_strawberry", &S::vo_put_strawberry},
};

// Counts the warnings logged while it lives.
class WarningCount {
 public:
  // The sink holds a pointer to this object, which is why copying is ruled out and the destructor
  // has to take the sink off the log again.
  WarningCount()
      : id_(engine::Log::addSink([this](engine::LogLevel level, std::string_view) {
          // Only the level Warning itself counts; a message of another level leaves the number as
          // it is.
          count_ += level == engine::LogLevel::Warning ? 1 : 0;
        })) {}
  ~WarningCount() { engine::Log::removeSink(id_); }
  WarningCount(const WarningCount&) = delete;
  WarningCount& operator=(const WarningCount&) = delete;
  int count() const { return count_; }

 private:
  int id_;
  int count_ = 0;
};

// A manager with its effect audio source, thirteen click clips (entry 3 the
// landing sound, entry 12 the rub), and every particle system of its scene,
// each a short one-shot run parked away from the play area.
class SoundManagerTest : public enginetest::EngineFixture {
 protected:
  // Both are owned by the engine's object, so these pointers are good only until that object is
  // destroyed.
  S* manager = nullptr;
  engine::AudioSource* source = nullptr;

  void SetUp() override {
    // Clips are added to the engine before the manager's lists look them up by name further down.
    for (int i = 0; i < 13; ++i) {
      addClip("click" + std::to_string(i), i == 12 ? kRubSeconds : 0.3);
    }
    addClip("pop", 0.2);
    addClip("cheer", 0.8);
    for (const auto& c : kSingleClips) {
      addClip(c.name, 0.4);
    }

    auto& host = object("SoundManager");
    source = &host.addComponent<engine::AudioSource>();
    manager = &host.addComponent<S>();
    for (int i = 0; i < 13; ++i) {
      manager->clickSound.push_back(clip("click" + std::to_string(i)));
    }
    // A single clip in each pool makes the draw certain, so tests of other things need not care
    // about chance.
    manager->particleSounds = {clip("pop")};
    manager->celebrationSounds = {clip("cheer")};
    for (const auto& c : kSingleClips) {
      manager->*c.field = clip(c.name);
    }
    for (std::size_t k = 0; k < kBursts.size(); ++k) {
      manager->*kBursts[k] = &makeSystem("Collision" + std::to_string(k));
    }
    for (const auto& s : kOtherSystems) {
      manager->*s.field = &makeSystem(s.name);
    }
    step();  // the start step takes the audio source
  }

  void addClip(const std::string& name, double seconds) {
    engine.clips().add({.name = name, .seconds = seconds});
  }
  engine::ClipRef clip(const std::string& name) { return engine.clips().find(name); }

  // Emission ends after 0.2 seconds and a particle lives at most 0.2 more, so a run is over within
  // about 0.4 seconds, well inside the one second that settle waits.
  ParticleSystem& makeSystem(const std::string& name) {
    auto& system = object(name, kParked).addComponent<ParticleSystem>();
    system.settings.duration = 0.2f;
    system.settings.lifetime = {0.1f, 0.2f};
    return system;
  }

  // Dereferences the field, so it must be set; the case that unsets a system does not come through
  // here.
  ParticleSystem& system(SystemField field) const { return *(manager->*field); }

  // The burst that a completion moved to `at`, or null when none is there.
  ParticleSystem* burstAt(Vec3 at) const {
    for (auto field : kBursts) {
      // Exact comparison works because the tests look for the same float values they handed to the
      // manager. The first match wins, so each call needs a target of its own to be told apart
      // from earlier ones.
      if (system(field).gameObject().position() == at) {
        return &system(field);
      }
    }
    return nullptr;
  }

  // Lets every one-shot run end.
  void settle() { seconds(1.0); }

  // Off zero in z as well, so a position that was set with z = 0 cannot be mistaken for an
  // untouched one.
  static constexpr Vec3 kParked{-40, -40, 3};
};

TEST_F(SoundManagerTest, FirstManagerBecomesInstanceAndASecondDoesNot) {
  EXPECT_EQ(S::Instance.get(), manager);
  auto& other = object("OtherManager");
  other.addComponent<engine::AudioSource>();
  other.addComponent<S>();
  // The first manager keeps the role for as long as it lives; adding another must not redirect
  // calls made through Instance.
  EXPECT_EQ(S::Instance.get(), manager);
}

TEST_F(SoundManagerTest, DestroyedManagerLeavesInstanceEmptyAndTheNextTakesOver) {
  engine.destroy(manager->gameObject());
  // The step gives the engine the chance to carry out the destruction before Instance is examined.
  step();
  EXPECT_FALSE(S::Instance);

  auto& next = object("NextManager");
  next.addComponent<engine::AudioSource>();
  auto& successor = next.addComponent<S>();
  // The role is taken as soon as the component is added, with no step in between.
  EXPECT_EQ(S::Instance.get(), &successor);
}

TEST_F(SoundManagerTest, RepeatedFrictionCallsNeverRestartTheRub) {
  manager->FrictionSound();
  ASSERT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, clip("click12"));
  // The serial rises by one with each start, so an unchanged serial proves that nothing was
  // started again, which isPlaying alone could not show.
  auto firstPlay = source->playSerial();

  // Many spots rubbed at once call on every step.
  for (int i = 0; i < 20; ++i) {
    manager->FrictionSound();
    manager->FrictionSound();
    step();
  }
  EXPECT_EQ(source->playSerial(), firstPlay);
  // Being past 0.3 seconds after the calls shows that playback went on instead of jumping back to
  // the start. The 0.3 seconds that follow take it beyond the rub's full 0.5.
  EXPECT_GT(source->time(), 0.3);

  seconds(0.3);  // the rub has played to its end
  EXPECT_FALSE(source->isPlaying());
  manager->FrictionSound();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->playSerial(), firstPlay + 1);
  EXPECT_EQ(source->time(), 0);
}

// The rub gives way to whatever the source is playing, not only to itself. Otherwise rubbing would
// cut off the landing sound after three steps.
TEST_F(SoundManagerTest, FrictionDoesNotRestartAnotherEffectThatPlays) {
  manager->Things_collision();
  auto landing = source->playSerial();
  step(3);
  manager->FrictionSound();
  EXPECT_EQ(source->playSerial(), landing);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundManagerTest, StopFrictionCutsWhateverPlaysAndKeepsTheClip) {
  // Four different kinds of effect, because the stop has to act on the shared source no matter who
  // started it.
  for (const char* operation : {"FrictionSound", "Things_collision", "v_o_boom", "Click_s"}) {
    SCOPED_TRACE(operation);
    ASSERT_TRUE(manager->invoke(operation));
    ASSERT_TRUE(source->isPlaying());
    auto playing = source->clip;
    step(2);
    ASSERT_TRUE(manager->invoke("Stop_frictionSound"));
    EXPECT_FALSE(source->isPlaying());
    // The clip stays on the source here, unlike after StopSound, which clears it.
    EXPECT_EQ(source->clip, playing);
  }
}

TEST_F(SoundManagerTest, StopSoundStopsAndClearsTheClip) {
  manager->Things_collision();
  ASSERT_TRUE(manager->invoke("StopSound"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, nullptr);
}

TEST_F(SoundManagerTest, EachSingleClipOperationPlaysItsClipFromTheStart) {
  // Operations and fields differ in spelling, as in v_o_blower and vo_blowr, so the pairs are
  // written out. They are invoked by name, which also checks that each name is known to the
  // manager.
  const std::vector<std::pair<const char*, ClipField>> cases{
      {"b_light_on", &S::light_on},
      {"b_light_off", &S::light_off},
      {"v_o_blower", &S::vo_blowr},
      {"v_o_boom", &S::vo_boom},
      {"v_o_dust_remover", &S::vo_dust_remover},
      {"v_o_dust_paint_brush", &S::vo_paintbrush},
      {"v_o_shower", &S::vo_shower},
      {"v_o_spider", &S::vo_spider_boom},
      {"v_o_spounge", &S::vo_spounge},
      {"v_o_viper", &S::vo_viper},
      {"v_o_pluck_leaves", &S::vo_pluck_leaves},
      {"v_o_put_strawberry", &S::vo_put_strawberry},
  };
  // Start each from a clip that is already part-way through: it is replaced.
  manager->FrictionSound();
  // Leaves the rub part-way through, so the first case has to replace a running clip; the time of
  // 0 and the new serial prove it.
  step(5);
  for (const auto& [operation, field] : cases) {
    SCOPED_TRACE(operation);
    auto before = source->playSerial();
    ASSERT_TRUE(manager->invoke(operation));
    EXPECT_EQ(source->clip, manager->*field);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    EXPECT_EQ(source->playSerial(), before + 1);
    // Past the gap between two tool names.
    seconds(S::kVoiceOverGapSeconds + 0.1);
  }
}

// With a gap G, names are asked for at 0, at G/2 and at G + 0.1. The two calls in the middle must
// stay silent and must not renew the gap, or the last one would come too early as well.
TEST_F(SoundManagerTest, AToolsNameIsSaidAtMostOnceInAFewSeconds) {
  manager->v_o_boom();
  const auto said = source->playSerial();
  seconds(S::kVoiceOverGapSeconds / 2);
  // Another tool's name is held back too, so the gap is shared by all tools and not kept for each
  // one.
  manager->v_o_viper();
  manager->v_o_boom();
  EXPECT_EQ(source->playSerial(), said) << "picked up again too soon: nothing said";
  seconds(S::kVoiceOverGapSeconds / 2 + 0.1);
  manager->v_o_viper();
  EXPECT_EQ(source->playSerial(), said + 1);
  EXPECT_EQ(source->clip, manager->vo_viper);
}

TEST_F(SoundManagerTest, ThingsCollisionPlaysTheLandingClip) {
  manager->Things_collision();
  // Entry 3 of the click list is the landing sound, so the order of that list is part of what the
  // manager relies on.
  EXPECT_EQ(source->clip, clip("click3"));
  EXPECT_TRUE(source->isPlaying());
}

// Repeated because a random choice could hit the first clip by luck once, but hardly twenty times
// in a row.
TEST_F(SoundManagerTest, APressAlwaysClicksWithTheListsFirstClip) {
  for (int i = 0; i < 20; ++i) {
    manager->PressClick();
    EXPECT_EQ(source->clip, clip("click0"));
  }
}

TEST_F(SoundManagerTest, ClickLogsTheClipItPlaysAndDrawsAfreshEachTime) {
  engine::LogCapture log;
  std::set<std::string> heard;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(manager->invoke("Click_s"));
    ASSERT_TRUE(source->clip);
    ASSERT_FALSE(log.lines().empty());
    // The log's newest line must be exactly the name of the clip on the source, so the clip logged
    // is the clip played and not a second draw.
    EXPECT_EQ(log.lines().back(), source->clip->name);
    heard.insert(source->clip->name);
  }
  // Forty draws that bring more than five different clips rule out a choice made once and kept.
  // The bound is loose because draws may repeat.
  EXPECT_GT(heard.size(), 5u);
}

TEST_F(SoundManagerTest, PoolOperationsPlayAClipOfTheirPool) {
  // Two clips in the pool make the draw a real one; the test accepts either, since it is about the
  // pool and not the order.
  manager->particleSounds = {clip("pop"), clip("click0")};
  for (int i = 0; i < 10; ++i) {
    manager->Part_s();
    EXPECT_TRUE(source->clip == clip("pop") || source->clip == clip("click0"));
    manager->Celebration_s();
    EXPECT_EQ(source->clip, clip("cheer"));
  }
}

TEST_F(SoundManagerTest, ShortListsAndMissingPartsDoNothingButWarn) {
  // breakIt damages the manager and call runs the operation that needs the damaged part. They are
  // kept apart so that only warnings from the call are counted.
  struct Case {
    const char* what;
    std::function<void(S&)> breakIt;
    std::function<void(S&)> call;
  };
  // The damage adds up, because one manager goes through all cases: the click list shrinks from 13
  // to 12, then 3, then none. Sizes are chosen by index, as 12 entries end at index 11 and 3 end
  // at index 2. Growing a list in a later case would fill it with unset clips.
  const std::vector<Case> cases{
      {"click list without a rub", [](S& m) { m.clickSound.resize(12); },
       [](S& m) { m.FrictionSound(); }},
      {"click list without a landing sound", [](S& m) { m.clickSound.resize(3); },
       [](S& m) { m.Things_collision(); }},
      {"empty click list", [](S& m) { m.clickSound.clear(); }, [](S& m) { m.Click_s(); }},
      {"empty particle sounds", [](S& m) { m.particleSounds.clear(); }, [](S& m) { m.Part_s(); }},
      {"empty celebration sounds", [](S& m) { m.celebrationSounds.clear(); },
       [](S& m) { m.Celebration_s(); }},
      {"unset voice-over", [](S& m) { m.vo_viper = nullptr; }, [](S& m) { m.v_o_viper(); }},
      {"unset burst", [](S& m) { m.Collision3 = nullptr; },
       [](S& m) {
         // The burst is drawn at random, so one call might miss the unset one. If all eight are
         // equally likely, forty calls miss it with a chance of (7/8)^40, about half a percent.
         for (int i = 0; i < 40; ++i) {
           m.TaskCompelete_effect({1, 1, 0});
         }
       }},
      {"unset smoke", [](S& m) { m.SmokeDust = nullptr; },
       [](S& m) {
         m.DustSmoke({1, 1, 0});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Silences the source first, because FrictionSound does nothing while a clip plays and would
    // then not reach the missing entry.
    manager->StopSound();
    auto before = source->playSerial();
    c.breakIt(*manager);
    WarningCount warnings;
    c.call(*manager);
    EXPECT_GT(warnings.count(), 0);
    // A warning is not enough: the unchanged serial shows that no other clip was started in place
    // of the missing one.
    EXPECT_EQ(source->playSerial(), before);
  }
}

// One warning for each of the three calls, the stop included. The fixture's own source has to stay
// silent, so a manager without a source must not borrow another's.
TEST_F(SoundManagerTest, ManagerWithoutAnAudioSourceWarnsInsteadOfPlaying) {
  auto& bare = object("BareManager");
  auto& lonely = bare.addComponent<S>();
  lonely.clickSound = manager->clickSound;
  step();
  WarningCount warnings;
  lonely.FrictionSound();
  lonely.Things_collision();
  lonely.Stop_frictionSound();
  EXPECT_EQ(warnings.count(), 3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, CompletionPlacesOneOfTheEightBurstsAtZeroAndPlaysIt) {
  std::set<ParticleSystem*> used;
  for (int i = 0; i < 64; ++i) {
    // A new x for each call tells its burst from those placed before. The z of 9 must not carry
    // over, as the burst is expected at z = 0.
    Vec3 target{static_cast<float>(i), 2.5f, 9};
    manager->TaskCompelete_effect(target);
    ParticleSystem* burst = burstAt({target.x, target.y, 0});
    ASSERT_NE(burst, nullptr) << "call " << i;
    EXPECT_TRUE(burst->isPlaying());
    used.insert(burst);
    settle();
  }
  // Every call draws afresh: all eight take their turn.
  EXPECT_EQ(used.size(), kBursts.size());
}

TEST_F(SoundManagerTest, CompletionSequenceIsTheSameForTheSameSeed) {
  // Returns object names because the two worlds hold different objects and pointers could not be
  // compared. The search is passed in, as each world has to look through its own bursts.
  auto picks = [](S& m, auto findBurst) {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
      Vec3 target{static_cast<float>(i), -1, 0};
      m.TaskCompelete_effect(target);
      names.push_back(findBurst(target)->gameObject().name());
    }
    return names;
  };
  auto first = picks(*manager, [this](Vec3 at) { return burstAt(at); });

  // A fresh world with the same seed makes the same choices.
  engine::Engine again;
  // Only what the completion effect needs is built. The bursts carry the same names in the same
  // order as the fixture's, and neither manager has drawn before, so equal choices must give equal
  // lists.
  auto& host = again.createObject("SoundManager");
  host.addComponent<engine::AudioSource>();
  // The fixture's manager still holds Instance, so the calls go to the twin directly.
  auto& twin = host.addComponent<S>();
  for (std::size_t k = 0; k < kBursts.size(); ++k) {
    auto& o = again.createObject("Collision" + std::to_string(k));
    twin.*kBursts[k] = &o.addComponent<ParticleSystem>();
  }
  // Gives the twin the same single start step that the fixture's manager had.
  again.step(kFrame);
  // Written out here because burstAt looks only at the fixture's manager.
  auto second = picks(twin, [&](Vec3 at) -> ParticleSystem* {
    for (auto field : kBursts) {
      if ((twin.*field)->gameObject().position() == at) {
        return (twin.*field).get();
      }
    }
    return nullptr;
  });
  EXPECT_EQ(first, second);
}

TEST_F(SoundManagerTest, SmokeStaysWhereItStartedUntilItHasStopped) {
  auto& smoke = system(&S::SmokeDust);
  manager->DustSmoke({1, 2, 5});
  EXPECT_TRUE(smoke.isPlaying());
  // Only x and y of the target are used; the 5 in z is replaced by 0.
  EXPECT_EQ(smoke.gameObject().position(), (Vec3{1, 2, 0}));

  step(2);
  manager->DustSmoke({6, 7, 0});
  // The call is made while the smoke plays and must leave it in place, since moving the system
  // would drag a running cloud across the room.
  EXPECT_EQ(smoke.gameObject().position(), (Vec3{1, 2, 0}));

  ASSERT_TRUE(manager->invoke("DustSmoke_End"));
  // Emission is what must have ended; particles already in the air may live on. The next call
  // follows without a step and must place the smoke anew at once.
  EXPECT_FALSE(smoke.isEmitting());
  manager->DustSmoke({6, 7, 0});
  EXPECT_EQ(smoke.gameObject().position(), (Vec3{6, 7, 0}));
  EXPECT_TRUE(smoke.isPlaying());
}

// No DustSmoke_End here: the run simply expires. The manager therefore has to ask the system for
// its state and cannot rely on having been told to stop.
TEST_F(SoundManagerTest, SmokeThatEndedByItselfIsPlacedAnew) {
  auto& smoke = system(&S::SmokeDust);
  manager->DustSmoke({1, 2, 0});
  settle();
  ASSERT_FALSE(smoke.isPlaying());
  manager->DustSmoke({3, 4, 0});
  EXPECT_EQ(smoke.gameObject().position(), (Vec3{3, 4, 0}));
  EXPECT_TRUE(smoke.isPlaying());
}

TEST_F(SoundManagerTest, ToiletSmokeAndHitBoomFollowThePointer) {
  engine.input().pointerDown({3, -2});
  // A step follows the change of the pointer before the manager reads it.
  step();
  ASSERT_TRUE(manager->invoke("DustSmoke_toilet"));
  EXPECT_EQ(system(&S::SmokeDust).gameObject().position(), (Vec3{3, -2, 0}));

  // While the smoke plays a moved pointer does not move it.
  engine.input().pointerMove({5, 5});
  step();
  manager->DustSmoke_toilet();
  EXPECT_EQ(system(&S::SmokeDust).gameObject().position(), (Vec3{3, -2, 0}));

  ASSERT_TRUE(manager->invoke("P_Hit_Boom"));
  auto& boom = system(&S::hit_boom);
  // The boom does not wait as the smoke does: it goes to the pointer's present place, (5, 5),
  // although the smoke still stands at (3, -2).
  EXPECT_EQ(boom.gameObject().position(), (Vec3{5, 5, 0}));
  EXPECT_TRUE(boom.isPlaying());

  // The quiet variant moves the boom to the point last taken and leaves it still.
  settle();
  // Parked again on purpose, so that finding the boom at (5, 5) afterwards proves the quiet
  // operation moved it.
  boom.gameObject().setPosition(kParked);
  ASSERT_TRUE(manager->invoke("P_Hit_Boom_S"));
  EXPECT_EQ(boom.gameObject().position(), (Vec3{5, 5, 0}));
  EXPECT_FALSE(boom.isPlaying());
}

TEST_F(SoundManagerTest, InPlaceOperationsPlayOnlyTheirSystemWhereItStands) {
  // Two operations, End and P_V_FX_Thin_Star, drive the same system, so the list is longer than
  // the set of systems it covers.
  const std::vector<std::pair<const char*, SystemField>> cases{
      {"EndParticles", &S::spirites},
      {"End", &S::vfx_thin_star},
      {"superb_part", &S::superb_partticle},
      {"P_Gud_1", &S::gud_1},
      {"P_Gud_2", &S::gud_2},
      {"P_Hit", &S::hit},
      {"P_Magic_Wall", &S::magic_wall},
      {"P_Third", &S::part_thread},
      {"P_Star_1", &S::Star_1},
      {"P_Star_2", &S::Star_2},
      {"P_Complete", &S::complete},
      {"P_Fire_Cracker_Boom_Long", &S::fire_cracker_boom_Long},
      {"P_Fire_Cracker_Boom", &S::fire_cracker_boom},
      {"P_V_FX_Thin_Star", &S::vfx_thin_star},
      {"P_V_FX_Thick_Star", &S::vfx_thick_star},
  };
  for (const auto& [operation, field] : cases) {
    SCOPED_TRACE(operation);
    ASSERT_TRUE(manager->invoke(operation));
    for (const auto& s : kOtherSystems) {
      // Compares two truths at once: the named system must play and each other one in the list
      // must not. The parked position shows that none was moved.
      EXPECT_EQ(system(s.field).isPlaying(), s.field == field) << s.name;
      EXPECT_EQ(system(s.field).gameObject().position(), kParked) << s.name;
    }
    // The run has to end here, or the system would still count as playing in the next round.
    settle();
  }
}

TEST_F(SoundManagerTest, EndParticlesStopEndsTheSparklesEmission) {
  manager->EndParticles();
  ASSERT_TRUE(manager->invoke("EndParticles_stop"));
  EXPECT_FALSE(system(&S::spirites).isEmitting());
}

// Each room scene holds its own manager; loading the next room hands every
// call to the new one.
TEST(SoundManagerScenes, NextScenesManagerTakesOver) {
  using nlohmann::json;
  // Builds a scene with one manager and a child called Smoke. The clip and the particle system
  // appear only as names, which the loader has to turn into references.
  auto room = [](const std::string& name) {
    return json{{"objects",
                 json::array({json{
                     {"name", name},
                     {"components",
                      json::array({json{{"type", "AudioSource"}}, json{{"type", "SoundManager_Own"},
                                                                       {"clickSound", {"tap"}},
                                                                       {"SmokeDust", "Smoke"}}})},
                     {"children",
                      json::array({json{
                          {"name", "Smoke"},
                          {"components", json::array({json{{"type", "ParticleSystem"}}})}}})}}})}};
  };
  // Declared before the engine and so destroyed after it, which keeps the files in place for as
  // long as the engine might load them.
  SceneFiles files("sound-manager");
  engine::EngineOptions options;
  // The order of this list gives the scene numbers used below: 0 is the kitchen and 1 the bath.
  options.sceneFiles = files.write({room("KitchenSounds"), room("BathSounds")});
  engine::Engine engine(options);
  // Added before the first scene loads, so that the name tap can be resolved while the manager is
  // being filled.
  engine.clips().add({.name = "tap", .seconds = 0.1});

  engine.loadSceneNow(0);
  ASSERT_TRUE(S::Instance);
  EXPECT_EQ(S::Instance->gameObject().name(), "KitchenSounds");
  EXPECT_EQ(S::Instance->clickSound.front(), engine.clips().find("tap"));
  ASSERT_TRUE(S::Instance->SmokeDust);
  EXPECT_EQ(S::Instance->SmokeDust->gameObject().name(), "Smoke");

  // No step runs between the load and the check, so the old manager must have let go of Instance
  // by the time the new one arrives.
  engine.loadSceneNow(1);
  ASSERT_TRUE(S::Instance);
  EXPECT_EQ(S::Instance->gameObject().name(), "BathSounds");
  // The new manager takes its audio source in its start step; without this the click would only
  // warn.
  engine.step(1.0 / 60);
  S::Instance->Click_s();
  EXPECT_TRUE(S::Instance->gameObject().getComponent<engine::AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace feedbacktest
