/*
 * Keeps the tree of game objects and drives it frame by frame. objects_ owns the objects, while
 * roots_ and the children lists only point at them, so creating and destroying must keep both in
 * step. Destroying an object or changing the scene is normally only noted during the frame and
 * carried out by endOfFrame, because game code asks for it while lists of pointers are being
 * walked. Waking and enabling go through refreshActivation, which stays idle while a scene is
 * being built. Pointer events run from routeInput to pressAt, where pressTargetAt picks the
 * target, and then to releaseAt or advanceHold, which share the press state in input_.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <map>

#include "engine/animation.hpp"
#include "engine/components.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/scene_file.hpp"
#include "engine/settings.hpp"

namespace engine {

namespace {

// At most this many physics steps catch up a long frame, so a stall never
// snowballs into a longer one.
constexpr int kMaxPhysicsStepsPerFrame = 8;

// Visits an object before its children, siblings in list order. The child lists are walked in
// place, not copied, so a visitor must not add, remove or move objects; callers that need to do so
// collect pointers first, as endOfFrame does.
template <class Visit>
void visitDepthFirst(const std::vector<GameObject*>& level, Visit&& visit) {
  for (GameObject* object : level) {
    visit(*object);
    visitDepthFirst(object->children(), visit);
  }
}

// The object itself counts, so a Canvas is a UI object just like everything under it.
bool isUiObject(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (o->getComponent<Canvas>()) {
      return true;
    }
  }
  return false;
}

// A UI element shrunk to nothing (a button tweened to scale 0) is out of reach,
// even under a finger exactly on its centre.
bool touches(const Rect& box, Vec2 point) {
  return box.minX < box.maxX && box.minY < box.maxY && box.contains(point);
}

// The root counts as below itself, so a modal root can take presses along with its descendants.
bool isBelow(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (o == &root) {
      return true;
    }
  }
  return false;
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      settings_(std::make_unique<SettingsStore>(options_.settingsFile)),
      random_(options_.seed) {
  // Services passed in are borrowed and must outlive the engine; ownServices_ is filled only when
  // none were given. The argument has been moved from by now, so this reads options_, which is
  // declared ahead of settings_ and random_ and is therefore ready for both.
  if (options_.services) {
    services_ = options_.services;
  } else {
    ownServices_ = std::make_unique<RecordingServices>();
    services_ = ownServices_.get();
  }
}

Engine::~Engine() {
  // Behaviours hear of the end of their objects while the engine still stands.
  while (!roots_.empty()) {
    // destroyNow takes the object out of roots_, which is what brings this loop to its end. Roots
    // go last to first.
    destroyNow(*roots_.back());
  }
}

// The new object goes last among its siblings, so hierarchy order puts it after them. The engine
// keeps ownership; the returned reference holds only until destroyNow erases the object.
GameObject& Engine::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), nextSerial());
  GameObject& ref = *object;
  objects_.push_back(std::move(object));
  ref.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&ref);
  } else {
    roots_.push_back(&ref);
  }
  return ref;
}

// Marks the whole subtree at once, so find and collectActive skip it for the rest of the frame,
// but frees nothing: endOfFrame does that. A second call on a marked object does nothing.
void Engine::destroy(GameObject& object) {
  if (object.destroyPending_) {
    return;
  }
  visitDepthFirst({&object}, [](GameObject& o) { o.destroyPending_ = true; });
  refreshActivation(object);
  pendingDestruction_ = true;
}

void Engine::detach(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(siblings, &object);
  object.parent_ = nullptr;
}

// Frees a subtree immediately, children before their parent, so a parent's onDestroy runs when its
// children are already gone. Only behaviours that were awoken hear onDestroy. The reference is
// dead on return, and callers walking a sibling list must walk a copy.
void Engine::destroyNow(GameObject& object) {
  while (!object.children_.empty()) {
    destroyNow(*object.children_.back());
  }
  object.destroyPending_ = true;
  refreshActivation(object);
  for (auto& c : object.components_) {
    if (auto* behaviour = c->asBehaviour(); behaviour && behaviour->awoken_) {
      behaviour->onDestroy();
    }
  }
  // The parent's list, or roots_, has to forget the object before the next line frees it, or it
  // would keep a dangling pointer.
  detach(object);
  std::erase_if(objects_, [&](const auto& o) { return o.get() == &object; });
}

// Walks the path one part at a time. With "../D" from an object under A, the first part moves to A
// and the second looks for D among A's children. Empty parts and "." are skipped, so "A//B" equals
// "A/B". Inactive objects are found, dying ones are not, and among equal names the first sibling
// wins. An empty path gives back `from`.
GameObject* Engine::find(std::string_view path, const GameObject* from) const {
  const GameObject* current = nullptr;
  bool absolute = path.starts_with('/');
  if (absolute) {
    path.remove_prefix(1);
  } else {
    current = from;
  }
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part == "." || part.empty()) {
      continue;
    }
    if (part == "..") {
      if (!current) {
        return nullptr;
      }
      // Going up from a root leaves null, which stands for the top level: the next name is then
      // looked up among the roots. One more ".." from there fails.
      current = current->parent();
      continue;
    }
    const auto& candidates = current ? current->children() : roots_;
    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const GameObject* o) {
      return o->name() == part && !o->destroyPending();
    });
    if (it == candidates.end()) {
      return nullptr;
    }
    current = *it;
  }
  return const_cast<GameObject*>(current);
}

std::vector<GameObject*> Engine::objectsInHierarchyOrder() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  visitDepthFirst(roots_, [&](GameObject& o) { out.push_back(&o); });
  return out;
}

// loadSceneNow checks only roots against the survivors, so a child has to become a root first or
// it would go down with its parent.
void Engine::surviveLoads(GameObject& object) {
  if (object.parent_) {
    object.setParent(nullptr);
  }
  if (!survivesLoads(object)) {
    survivors_.emplace_back(object);
  }
}

void Engine::bringToFront(GameObject& root) {
  if (!root.parent_) {
    std::erase(roots_, &root);
    roots_.push_back(&root);
  }
}

bool Engine::survivesLoads(const GameObject& object) const {
  return std::any_of(survivors_.begin(), survivors_.end(),
                     [&](const Ref<GameObject>& r) { return r.get() == &object; });
}

// The first match in hierarchy order wins when several cameras are enabled and active.
Camera* Engine::mainCamera() const {
  for (auto* object : objectsInHierarchyOrder()) {
    if (auto* camera = object->getComponent<Camera>();
        camera && camera->enabled() && object->activeInHierarchy()) {
      return camera;
    }
  }
  return nullptr;
}

// Only notes the wish; a later call in the same frame replaces it, and endOfFrame ignores a
// negative index. An index that is too large throws there, not here.
void Engine::loadScene(int buildIndex) {
  pendingScene_ = buildIndex;
}

void Engine::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    throw SceneError("no scene with build index " + std::to_string(buildIndex));
  }
  std::erase_if(survivors_, [](const Ref<GameObject>& r) { return !r; });
  // A copy, because destroyNow removes entries from roots_ during the walk. The index was checked
  // before this point, so a bad one throws with the old scene still whole.
  auto roots = roots_;
  for (GameObject* root : roots) {
    if (!survivesLoads(*root)) {
      destroyNow(*root);
    }
  }
  physics_.clear();
  BehaviourRegistry::instance().resetForSceneLoad();
  sceneIndex_ = buildIndex;
  if (sceneToPrepare_ == buildIndex) {
    sceneToPrepare_ = -1;
  }
  SceneBuilder(*this).load(options_.sceneFiles[static_cast<std::size_t>(buildIndex)]);
  for (const auto& listener : sceneLoadedListeners_) {
    listener(buildIndex);
  }
}

void Engine::addSceneLoadedListener(std::function<void(int)> listener) {
  sceneLoadedListeners_.push_back(std::move(listener));
}

// For a count of 3 the result is 0, 1 or 2. A count of zero or less gives 0 without drawing from
// the generator, so callers must check for an empty list themselves.
int Engine::randomIndex(int count) {
  if (count <= 0) {
    return 0;
  }
  return std::uniform_int_distribution<int>(0, count - 1)(random_);
}

void Engine::post(std::function<void()> result) {
  posted_.push_back(std::move(result));
}

// The flag has to drop first, since refreshActivation returns at once while it is set. A preview
// scene stops there and its behaviours are not woken here.
void Engine::endBuilding(const std::vector<GameObject*>& roots) {
  building_ = false;
  if (options_.preview) {
    return;
  }
  for (GameObject* root : roots) {
    refreshActivation(*root);
  }
}

// Brings one component in line with its object's state: awake at most once, then onActivated or
// onDeactivated only when the state differs from the last one told.
void Engine::refreshActivation(Component& c) {
  auto* behaviour = c.asBehaviour();
  bool objectLive = c.owner_->activeInHierarchy() && !c.owner_->destroyPending_;
  // A behaviour wakes when its object first becomes active, enabled or not.
  if (behaviour && !behaviour->awoken_ && objectLive && !c.removalPending_) {
    // Set before the call, so that an awake which triggers another refresh does not run a second
    // time.
    behaviour->awoken_ = true;
    behaviour->awake();
  }
  // Read after awake, which may have disabled the component; in that case it is not activated at
  // all.
  bool wanted = c.isActiveAndEnabled();
  if (wanted != c.activated_) {
    c.activated_ = wanted;
    if (wanted) {
      c.onActivated();
    } else {
      c.onDeactivated();
    }
  }
}

void Engine::refreshActivation(GameObject& root) {
  if (building_) {
    return;
  }
  // Awake and enable steps may add components or children, so walk by index.
  for (std::size_t i = 0; i < root.components_.size(); ++i) {
    refreshActivation(*root.components_[i]);
  }
  for (std::size_t i = 0; i < root.children_.size(); ++i) {
    refreshActivation(*root.children_[i]);
  }
}

// Flags each behaviour before its start, so it starts once in its life. The check is repeated
// inside the loop because an earlier start may have disabled a later behaviour. Behaviours that
// appear during the loop wait for the next call.
void Engine::runStarts() {
  behaviours_.clear();
  collectActive(behaviours_);
  for (auto* behaviour : behaviours_) {
    if (!behaviour->started_ && behaviour->isActiveAndEnabled()) {
      behaviour->started_ = true;
      behaviour->start();
    }
  }
}

void Engine::step(double seconds) {
  ++time_.frameCount;
  tweens_.beginFrame(time_.frameCount);
  routines_.beginFrame(time_.frameCount);
  time_.unscaledDeltaTime = seconds;
  time_.deltaTime = seconds * time_.timeScale;
  time_.unscaledTime += seconds;
  time_.time += time_.deltaTime;

  // Taken out of the member first, so a result that posts another one queues it for the next frame
  // instead of growing the list being walked.
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& result : posted) {
    result();
  }

  runStarts();
  routeInput();

  physicsDebt_ += time_.deltaTime;
  int steps = 0;
  // The small tolerance keeps rounding in the summed frame times from putting off a step that is
  // due. Time short of a full step stays in the debt for the next frame.
  while (physicsDebt_ + 1e-9 >= Physics::kFixedStep && steps < kMaxPhysicsStepsPerFrame) {
    physicsDebt_ -= Physics::kFixedStep;
    ++steps;
    // Gathered again for each step, so a collider switched off during one step is missing from the
    // next.
    colliders_.clear();
    collectActive(colliders_);
    physics_.step(colliders_);
  }
  // Drops the backlog the cap could not work off. With steps of 0.02 s, a 0.5 s frame runs 8 steps
  // (0.16 s) and is left with 0.34 s, which is cut to 0.02 s.
  if (steps == kMaxPhysicsStepsPerFrame) {
    physicsDebt_ = std::min(physicsDebt_, Physics::kFixedStep);
  }

  runStarts();
  // runStarts left the frame's behaviours in behaviours_.
  for (auto* behaviour : behaviours_) {
    // The list was gathered before the starts and earlier updates ran, so each entry is checked
    // again. One that was disabled before its start and enabled since has not started yet, and
    // waits for the next frame.
    if (behaviour->isActiveAndEnabled() && behaviour->started_) {
      behaviour->update();
    }
  }

  auto dt = static_cast<float>(time_.deltaTime);
  tweens_.advance(dt, static_cast<float>(time_.unscaledDeltaTime));
  for (auto* animator : active<Animator>()) {
    animator->advance(dt);
  }
  routines_.advance(time_.deltaTime, time_.unscaledDeltaTime);
  for (auto* system : active<ParticleSystem>()) {
    system->advance(dt);
  }
  for (auto* source : active<AudioSource>()) {
    source->advance(time_.unscaledDeltaTime);
  }

  endOfFrame();
  input_.backKeyDown_ = false;
}

Liveliness Engine::liveliness() const {
  Liveliness live;
  const TweenManager::Motion tweens = tweens_.motion();
  bool ending = tweens.ending || input_.pointerHeld() || !posted_.empty() || pendingScene_ >= 0;
  bool looping = tweens.running;
  for (const Animator* animator : active<Animator>()) {
    // A looping clip may be drawn at a calmer rate, while one that ends must be followed closely;
    // the target of the assignment is chosen accordingly.
    if (!animator->finished()) {
      (animator->clip.loop ? looping : ending) = true;
    }
  }
  for (const ParticleSystem* system : active<ParticleSystem>()) {
    if (system->isPlaying() || !system->particles().empty()) {
      ending = true;
    }
  }
  live.moving = ending || looping;
  live.onlyLoops = looping && !ending;
  live.nextTimer = routines_.secondsToNextStep(time_.timeScale);
  for (const AudioSource* source : active<AudioSource>()) {
    if (source->isPlaying() && !source->loop && source->clip) {
      // The earliest deadline wins: a routine due in 2 s and a sound with 0.5 s left give 0.5.
      // Without a routine the sound's own time stands. Looping sounds set no deadline.
      const double left = std::max(0.0, source->clip->seconds - source->time());
      live.nextTimer = std::min(left, live.nextTimer.value_or(left));
    }
  }
  return live;
}

// Components go first, then objects, then the scene, so a new scene is built only after the
// frame's own removals are done.
void Engine::endOfFrame() {
  for (auto& object : objects_) {
    object->purgeRemovedComponents();
  }
  if (pendingDestruction_) {
    // Cleared before the work, so that a destroy asked for by an onDestroy sets it again and is
    // handled at the end of the next frame.
    pendingDestruction_ = false;
    std::vector<GameObject*> doomed;
    visitDepthFirst(roots_, [&](GameObject& o) {
      // Only the top of each dying subtree is listed. destroyNow frees the descendants too, so
      // listing them as well would leave pointers to freed objects.
      if (o.destroyPending_ && (!o.parent_ || !o.parent_->destroyPending_)) {
        doomed.push_back(&o);
      }
    });
    for (GameObject* o : doomed) {
      destroyNow(*o);
    }
  }
  if (pendingScene_ >= 0) {
    int scene = pendingScene_;
    // Cleared before loading, so a load asked for while the new scene wakes is kept for the next
    // frame.
    pendingScene_ = -1;
    loadSceneNow(scene);
  }
}

void Engine::routeInput() {
  // The key press lasts for this one frame, as step clears it at the end. The queued press is used
  // up even when blocked input or a modal keeps it from being reported.
  input_.backKeyDown_ = input_.backKeyQueued_ && !input_.blocked_ && !input_.modalRoot();
  input_.backKeyQueued_ = false;
  // A hold that began in an earlier frame drags in this one.
  bool dragDue = input_.held_;
  while (!input_.events_.empty()) {
    auto event = input_.events_.front();
    input_.events_.pop_front();
    // Events that arrive while input is blocked are dropped, not saved for later, and do not move
    // the pointer.
    if (input_.blocked_) {
      continue;
    }
    input_.pointer_ = event.world;
    switch (event.action) {
      case Input::PointerAction::Down:
        // A second press while one is held is ignored, so a single press is tracked at a time.
        if (!input_.held_) {
          pressAt(event.world);
          dragDue = false;
        }
        break;
      case Input::PointerAction::Move:
        break;
      case Input::PointerAction::Up:
        if (input_.held_) {
          releaseAt(event.world);
          dragDue = false;
        }
        break;
    }
  }
  if (ScrollView* list = input_.scrolledList_.get();
      dragDue && input_.held_ && list && list->isActiveAndEnabled()) {
    list->dragTo(input_.pointer_);
  }
  advanceHold(static_cast<float>(time_.unscaledDeltaTime), dragDue);
  // The held object follows every frame after its press, wherever the pointer is.
  if (dragDue && input_.held_) {
    if (GameObject* held = input_.heldObject_.get(); held && !held->destroyPending()) {
      for (auto* behaviour : held->getComponents<Behaviour>()) {
        if (behaviour->isActiveAndEnabled()) {
          behaviour->onPointerDrag();
        }
      }
    }
  }
}

bool Engine::answersPointer(const GameObject& object) const {
  const auto& registry = BehaviourRegistry::instance();
  for (const auto* behaviour : object.getComponents<Behaviour>()) {
    if (behaviour->isActiveAndEnabled() && registry.answersPointer(*behaviour)) {
      return true;
    }
  }
  return false;
}

Rect Engine::pressArea(const BoxCollider2D& collider) const {
  return answersPointer(collider.gameObject()) ? touchArea(collider.bounds()) : collider.bounds();
}

Rect Engine::pressArea(const Button& button) {
  return button.interactable ? touchArea(button.bounds()) : button.bounds();
}

namespace {

// The nearest centre wins; on a tie, whichever `later` says is drawn above.
template <class T, class Later>
struct Nearest {
  Vec2 point;
  Later later;
  T* best = nullptr;
  float distance = 0;

  // With centres 0.4 and 0.6 away from the press, the first wins even if the second is drawn above
  // it; drawing order matters only at equal distance.
  void consider(T* candidate, Vec2 centre) {
    const float d = engine::distance(Vec3{centre.x, centre.y, 0}, Vec3{point.x, point.y, 0});
    if (!best || d < distance || (d == distance && later(*candidate, *best))) {
      best = candidate;
      distance = d;
    }
  }
};

}  // namespace

// Decides in layers: UI first, then a modal that shuts off the world, then colliders against list
// backgrounds. It changes nothing, so it can also be asked without pressing.
Engine::PressTarget Engine::pressTargetAt(Vec2 world) {
  PressTarget target;
  // The topmost UI element drawn under the pointer covers the world, clickable or not. Buttons
  // drawn at or above it take the press through their touch areas too, the nearest centre
  // first; a button of its own (the element or one of its parents) always competes.
  GameObject* modal = input_.modalRoot();
  const auto order = objectsInHierarchyOrder();
  const auto takesUi = [&](const GameObject& object) {
    return object.activeInHierarchy() && !object.destroyPending() && isUiObject(object) &&
           (!modal || isBelow(object, *modal));
  };
  std::size_t topIndex = 0;
  GameObject* top = nullptr;
  // Walked from the end, because later in hierarchy order means drawn above; the first hit is the
  // topmost. Images that are disabled or not raycast targets let the press through.
  for (std::size_t i = order.size(); i-- > 0;) {
    GameObject* object = order[i];
    if (!takesUi(*object)) {
      continue;
    }
    auto* image = object->getComponent<Image>();
    auto* button = object->getComponent<Button>();
    if ((image && image->enabled() && image->raycastTarget && touches(image->bounds(), world)) ||
        (button && button->enabled() && touches(button->bounds(), world))) {
      top = object;
      topIndex = i;
      break;
    }
  }
  // Place of each competing button in the hierarchy, for breaking ties. An entry must be written
  // before consider is called, since a lookup of a missing button would read as 0.
  std::map<const Button*, std::size_t> uiOrder;
  auto laterInUi = [&uiOrder](const Button& a, const Button& b) {
    return uiOrder[&a] > uiOrder[&b];
  };
  Nearest<Button, decltype(laterInUi)> button{world, laterInUi};
  if (top) {
    // The press belongs to the nearest enabled button at or above the element, such as the button
    // around a pressed label image. It competes even when not interactable, so that pressAt can
    // have it refuse.
    for (GameObject* o = top; o; o = o->parent()) {
      if (auto* owner = o->getComponent<Button>(); owner && owner->enabled()) {
        uiOrder[owner] = topIndex;
        button.consider(owner, owner->bounds().center());
        break;
      }
    }
  }
  // Starts at the covering element, so a button drawn beneath it cannot reach out through its
  // touch area. With no element under the point, topIndex is 0 and every button is tried.
  for (std::size_t i = topIndex; i < order.size(); ++i) {
    GameObject* object = order[i];
    auto* candidate = object->getComponent<Button>();
    if (candidate && candidate->enabled() && candidate->interactable && takesUi(*object) &&
        touches(pressArea(*candidate), world)) {
      uiOrder[candidate] = i;
      button.consider(candidate, candidate->bounds().center());
    }
  }
  // uiUnder stays null when a button was reached only through the margin of its touch area.
  if (button.best || top) {
    target.button = button.best;
    target.coveredByUi = true;
    target.uiUnder = top;
    return target;
  }
  if (modal) {
    target.coveredByUi = true;
    return target;
  }

  // Scrolled out of its list's viewport, a piece is out of reach.
  std::vector<const ScrollView*> lists;
  for (const GameObject* object : order) {
    if (auto* list = object->getComponent<ScrollView>(); list && object->activeInHierarchy()) {
      lists.push_back(list);
    }
  }
  auto clippedAway = [&lists, world](const GameObject& object) {
    return std::any_of(lists.begin(), lists.end(), [&](const ScrollView* list) {
      return list->holds(object) && !list->viewport().contains(world);
    });
  };
  auto drawnAbove = [](const BoxCollider2D& a, const BoxCollider2D& b) {
    return a.pickOrder() > b.pickOrder() ||
           (a.pickOrder() == b.pickOrder() && a.serial() > b.serial());
  };

  // What the finger is on: the collider drawn on top under it.
  BoxCollider2D* under = nullptr;
  const auto colliders = active<BoxCollider2D>();
  // Tests the plain bounds, not the touch area, and accepts colliders that do not answer the
  // pointer: these can still hide what lies below them.
  for (auto* collider : colliders) {
    if (collider->bounds().contains(world) && !clippedAway(collider->gameObject()) &&
        (!under || drawnAbove(*collider, *under))) {
      under = collider;
    }
  }
  // Things a press does something to answer a finger's touch area, when nothing drawn above
  // them is under the finger; the nearest centre wins.
  Nearest<BoxCollider2D, decltype(drawnAbove)> nearest{world, drawnAbove};
  for (auto* collider : colliders) {
    // With a collider of pick order 5 under the finger, one of order 4 is shut out however near
    // its centre is, while one of order 5 or more may take the press.
    if ((!under || collider->pickOrder() >= under->pickOrder()) &&
        touches(pressArea(*collider), world) && answersPointer(collider->gameObject()) &&
        !clippedAway(collider->gameObject())) {
      nearest.consider(collider, collider->bounds().center());
    }
  }
  BoxCollider2D* best = nearest.best ? nearest.best : under;

  // A list takes the presses on its background: those that reach no piece of
  // its own and nothing drawn above it.
  ScrollView* scrolled = nullptr;
  for (auto* list : active<ScrollView>()) {
    // A list steps aside when the chosen object is one of its own pieces, so pieces get their
    // presses and only the rest of the viewport drags.
    if (!list->viewport().contains(world) || clippedAway(list->gameObject()) ||
        (best && list->holds(best->gameObject()))) {
      continue;
    }
    if (!scrolled || pickOrderOf(list->gameObject()) >= pickOrderOf(scrolled->gameObject())) {
      scrolled = list;
    }
  }
  // At equal pick order the list wins over an object that is not its own.
  if (scrolled && (!best || pickOrderOf(scrolled->gameObject()) >= best->pickOrder())) {
    target.list = scrolled;
    return target;
  }
  target.object = best ? &best->gameObject() : nullptr;
  return target;
}

// At most one of button, list and object is set by pressTargetAt, so a press over UI never reaches
// the world behind it.
void Engine::pressAt(Vec2 world) {
  input_.held_ = true;
  input_.heldObject_.reset();
  input_.pressedButton_.reset();
  input_.scrolledList_.reset();

  const PressTarget target = pressTargetAt(world);
  if (Button* button = target.button; button && button->interactable) {
    button->pressed_ = true;
    button->held_ = 0;
    // A button pressed again while its broken hold drains must leave the drain, or advanceHold
    // would count it down and up at once.
    if (input_.drainingButton_.get() == button) {
      input_.drainingButton_.reset();
    }
    input_.pressedButton_ = *button;
    tellWatchers(PressNotice::Kind::Pressed, button->gameObject(), button);
  } else if (button) {
    button->refuse();
    tellWatchers(PressNotice::Kind::Refused, button->gameObject(), button);
  }
  if (target.list) {
    input_.scrolledList_ = *target.list;
    target.list->beginDrag(world);
  }
  if (!target.object) {
    return;
  }
  input_.heldObject_ = *target.object;
  for (auto* behaviour : target.object->getComponents<Behaviour>()) {
    if (behaviour->isActiveAndEnabled()) {
      behaviour->onPointerDown();
    }
  }
  tellWatchers(PressNotice::Kind::Pressed, *target.object, nullptr);
}

// The press state is cleared before buttons and behaviours are called, so what they run sees the
// pointer as already released.
void Engine::releaseAt(Vec2 world) {
  input_.held_ = false;
  input_.scrolledList_.reset();
  if (Button* button = input_.pressedButton_.get()) {
    button->pressed_ = false;
    input_.pressedButton_.reset();
    tellWatchers(PressNotice::Kind::Released, button->gameObject(), button);
    // A button with a hold time clicks from advanceHold, never on release. A finished hold has
    // already cleared pressedButton_, so getting here means the finger left too early.
    if (button->hold > 0) {
      breakHold(*button);
    } else if (button->isActiveAndEnabled() && button->interactable &&
               touches(pressArea(*button), world)) {
      button->click();
    }
  }
  if (GameObject* held = input_.heldObject_.get(); held && !held->destroyPending()) {
    input_.heldObject_.reset();
    for (auto* behaviour : held->getComponents<Behaviour>()) {
      if (behaviour->isActiveAndEnabled()) {
        behaviour->onPointerUp();
      }
    }
    tellWatchers(PressNotice::Kind::Released, *held, nullptr);
  }
  // Also lets go of a held object that is being destroyed, which gets no onPointerUp.
  input_.heldObject_.reset();
}

void Engine::advanceHold(float seconds, bool heldBefore) {
  if (Button* draining = input_.drainingButton_.get()) {
    // The drain is scaled by the button's own hold time, so a full one empties in 1 /
    // kHoldDrainRate seconds whether the hold is 1 s or 3 s. Clamping at 0 makes the equality test
    // below reliable.
    draining->held_ =
        std::max(0.0f, draining->held_ - seconds * Button::kHoldDrainRate * draining->hold);
    if (draining->held_ == 0) {
      input_.drainingButton_.reset();
    }
  }
  Button* button = input_.pressedButton_.get();
  if (!button || button->hold <= 0 || !input_.held_) {
    return;
  }
  if (!heldBefore) {
    return;  // the frame of the press counts nothing: a hold is the time the finger stays
  }
  // Sliding off the touch area, or the button being disabled, breaks the hold for good: sliding
  // back does not resume it, and the later release finds no pressed button.
  if (!button->isActiveAndEnabled() || !button->interactable ||
      !touches(pressArea(*button), input_.pointer_)) {
    button->pressed_ = false;
    input_.pressedButton_.reset();
    breakHold(*button);
    return;
  }
  button->held_ += seconds;
  // The tolerance lets a hold finish on the expected frame when the summed frame times fall just
  // short of it.
  if (button->held_ + 1e-4f >= button->hold) {
    button->pressed_ = false;
    input_.pressedButton_.reset();
    button->held_ = 0;
    button->click();
  }
}

// Raises the count to at least a kTapFill share of the hold, so even a quick tap leaves something
// to drain. There is one draining slot, so a newly broken hold takes the place of an earlier one.
void Engine::breakHold(Button& button) {
  button.held_ = std::max(button.held_, Button::kTapFill * button.hold);
  input_.drainingButton_ = button;
  tellWatchers(PressNotice::Kind::HoldBroken, button.gameObject(), &button);
}

void Engine::tellWatchers(PressNotice::Kind kind, GameObject& object, Button* button) {
  auto& watchers = input_.watchers_;
  std::erase_if(watchers, [](const Ref<Behaviour>& w) { return !w; });
  const PressNotice notice{kind, &object, button};
  // A watcher may start watching while it hears: that one waits for the next press.
  auto now = watchers;
  for (const auto& watcher : now) {
    // Checked for each one as its turn comes, since a watcher called earlier may have disabled it.
    if (Behaviour* b = watcher.get(); b && b->isActiveAndEnabled()) {
      b->onPressNotice(notice);
    }
  }
}

}  // namespace engine
