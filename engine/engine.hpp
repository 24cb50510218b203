#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/physics.hpp"
#include "engine/routine.hpp"
#include "engine/services.hpp"
#include "engine/tween.hpp"

namespace engine {

class Camera;
class SettingsStore;
class Behaviour;

struct Time {
  double deltaTime = 0;          // this frame, scaled
  double unscaledDeltaTime = 0;  // this frame, real
  double time = 0;               // since start, scaled
  double unscaledTime = 0;       // since start, real
  double timeScale = 1;
  std::uint64_t frameCount = 0;
};

struct EngineOptions {
  std::vector<std::filesystem::path> sceneFiles;  // by build index
  std::filesystem::path artDirectory;             // sprites are looked up here when scenes load
  std::filesystem::path settingsFile;             // empty: settings live in memory only
  AppServices* services = nullptr;                // null: services that only record
  std::uint32_t seed = 20261222;                  // the game's random choices
  // Scenes are built but never woken: no behaviour runs. For looking at a scene ahead of its
  // load (what it will draw), never for playing it.
  bool preview = false;
};

// The game's world: scene objects, time, and the frame step that drives every
// behaviour. One Engine::step is one frame, in this order:
//   1. results queued by the platform (web, ads) are delivered
//   2. start steps of behaviours that are enabled and not yet started
//   3. input: pointer press / release on the object under it, drag of the held
//      object (every frame after the press), the back key
//   4. fixed physics steps of 0.02 s of game time: contacts end, begin, continue
//   5. start steps again (for behaviours enabled in 3 and 4), then frame updates
//   6. tweens, then animations
//   7. timed routines
//   8. particles and sound clocks
//   9. end of frame: removed components and destroyed objects go
//  10. a scene load asked for during the frame replaces the scene
// What the world does by itself from now on, so the platform can rest (draw nothing and wait
// for input) while nothing moves, and wake in time for the next timed step.
struct Liveliness {
  // A running tween, a playing animation or particle system, a held pointer, a queued result or
  // a scene load: the next frame differs from this one.
  bool moving = false;
  // What moves are endless loops only (idle pulses), which may be drawn at a calmer rate.
  bool onlyLoops = false;
  // Real seconds until a routine's wait or a sound ends; nullopt: nothing is timed.
  std::optional<double> nextTimer;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void step(double seconds);
  Liveliness liveliness() const;

  // Objects.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // The object and its descendants go at the end of the frame.
  void destroy(GameObject& object);
  // Absolute "/A/B" path, or a path relative to `from` ("B/C", "../D").
  GameObject* find(std::string_view path, const GameObject* from = nullptr) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Parents before children, in sibling order.
  std::vector<GameObject*> objectsInHierarchyOrder() const;
  void surviveLoads(GameObject& object);
  // Moves a root object after every other root: its UI is drawn above, and
  // takes presses before, the UI of every scene loaded so far (an ad overlay).
  void bringToFront(GameObject& root);
  bool survivesLoads(const GameObject& object) const;
  Camera* mainCamera() const;

  // Scenes.
  void loadScene(int buildIndex);  // at the end of this frame
  void loadSceneNow(int buildIndex);
  int sceneIndex() const { return sceneIndex_; }
  int sceneCount() const { return static_cast<int>(options_.sceneFiles.size()); }
  // The scene the game expects to load next, so the platform can get its pictures ready while
  // the current one plays; -1 when none is expected. Loading that scene clears it.
  void prepareScene(int buildIndex) { sceneToPrepare_ = buildIndex; }
  int sceneToPrepare() const { return sceneToPrepare_; }
  // Called after a scene has been loaded and its objects created.
  void addSceneLoadedListener(std::function<void(int)> listener);
  const EngineOptions& options() const { return options_; }

  // What a press at `world` would reach, by the rules of pointer routing (docs/engine.md):
  // a UI button (pressed when interactable), or else the UI that covers the point, or else an
  // object through its collider, or a list's background.
  struct PressTarget {
    Button* button = nullptr;
    bool coveredByUi = false;       // a UI element takes the press, whether a button or not
    GameObject* uiUnder = nullptr;  // the topmost UI element drawn under the finger
    GameObject* object = nullptr;
    ScrollView* list = nullptr;
  };
  PressTarget pressTargetAt(Vec2 world);
  // True when an enabled behaviour of the object has a pointer step: a press on it does
  // something, so it answers a finger's touch area, not only its drawn box.
  bool answersPointer(const GameObject& object) const;
  // Where a press reaches the collider's object: its box, grown to a finger's size
  // (touchArea) when the object answers the pointer.
  Rect pressArea(const BoxCollider2D& collider) const;
  // Where a press reaches the button: its box, grown to a finger's size when it is interactable.
  static Rect pressArea(const Button& button);

  // Services.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  TweenManager& tweens() { return tweens_; }
  RoutineManager& routines() { return routines_; }
  Input& input() { return input_; }
  Physics& physics() { return physics_; }
  SettingsStore& settings() { return *settings_; }
  AppServices& services() { return *services_; }
  ClipLibrary& clips() { return clips_; }
  const ClipLibrary& clips() const { return clips_; }
  // The listener volume: 0 silences every sound of the game, 1 lets it play.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume) { listenerVolume_ = volume; }
  // Under the listener volume, the parents' two switches: the music, and every other sound.
  float musicVolume() const { return musicVolume_; }
  void setMusicVolume(float volume) { musicVolume_ = volume; }
  float effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume) { effectsVolume_ = volume; }
  std::mt19937& random() { return random_; }
  // A uniform integer in [0, count).
  int randomIndex(int count);
  // Queues a result for delivery on the game thread at the start of the next frame.
  void post(std::function<void()> result);

  // Used by scene objects and components.
  std::uint64_t nextSerial() { return ++serial_; }
  void refreshActivation(GameObject& root);
  void refreshActivation(Component& component);
  // While a scene is being built, nothing is woken until all of it is wired.
  bool building() const { return building_; }

  // Every component of type T that takes part now (enabled, active, not
  // removed), in hierarchy order, appended to `out`.
  template <class T>
  void collectActive(std::vector<T*>& out) const {
    collectActive(roots_, out);
  }
  template <class T>
  std::vector<T*> active() const {
    std::vector<T*> out;
    collectActive(out);
    return out;
  }

 private:
  friend class SceneBuilder;
  friend class GameObject;
  template <class T>
  static void collectActive(const std::vector<GameObject*>& level, std::vector<T*>& out) {
    for (const GameObject* object : level) {
      // An inactive or dying object hides its whole subtree.
      if (!object->activeSelf() || object->destroyPending()) {
        continue;
      }
      for (const auto& c : object->components()) {
        if (c->enabled() && !c->removalPending()) {
          if (auto* typed = componentCast<T>(c.get())) {
            out.push_back(typed);
          }
        }
      }
      collectActive(object->children(), out);
    }
  }
  void beginBuilding() { building_ = true; }
  void endBuilding(const std::vector<GameObject*>& roots);
  void runStarts();
  void routeInput();
  void pressAt(Vec2 world);
  void releaseAt(Vec2 world);
  // Counts the held button's hold on, clicks it once the hold is done, and runs
  // the fill of a hold let go too early back down.
  void advanceHold(float seconds, bool heldBefore);
  void breakHold(Button& button);
  void tellWatchers(PressNotice::Kind kind, GameObject& object, Button* button);
  void endOfFrame();
  void destroyNow(GameObject& object);
  void detach(GameObject& object);

  EngineOptions options_;
  Time time_;
  TweenManager tweens_;
  RoutineManager routines_;
  Input input_;
  Physics physics_;
  ClipLibrary clips_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<AppServices> ownServices_;
  AppServices* services_;
  std::mt19937 random_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Ref<GameObject>> survivors_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void(int)>> sceneLoadedListeners_;
  // Reused every frame so that a frame allocates nothing once warm.
  std::vector<Behaviour*> behaviours_;
  std::vector<BoxCollider2D*> colliders_;
  float listenerVolume_ = 1;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  double physicsDebt_ = 0;
  std::uint64_t serial_ = 0;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  int sceneToPrepare_ = -1;
  bool building_ = false;
  bool pendingDestruction_ = false;
};

}  // namespace engine
