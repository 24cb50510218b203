#include "cleaning/hint_holders.hpp"

#include <algorithm>
#include <string>

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"

namespace {

using engine::GameObject;
using engine::Ref;
using RefList = std::vector<Ref<GameObject>>;

constexpr float kBlinkSeconds = 0.8f;
constexpr engine::Color kOpaqueWhite{1, 1, 1, 1};

fadeinout* blinkOf(GameObject* object) {
  return object ? object->getComponent<fadeinout>() : nullptr;
}

void setShine(GameObject* item, bool on) {
  if (auto* sprite = item ? item->getComponent<engine::SpriteRenderer>() : nullptr) {
    sprite->shiny = on;
  }
}

// An entry whose object has gone with its scene is passed over.
void setActive(const Ref<GameObject>& entry, bool active) {
  if (GameObject* object = entry.get()) {
    object->setActive(active);
  }
}

}  // namespace

void setSpraying(GameObject& spray, const Ref<GameObject>& particles, bool on) {
  setActive(particles, on);
  // The spray's sound starts when its source is enabled and stops when disabled.
  if (auto* sound = spray.getComponent<engine::AudioSource>()) {
    sound->setEnabled(on);
  }
}

// ---------------------------------------------------------------- fadeinout

void fadeinout::operations(engine::OperationTable<fadeinout>& ops) {
  ops.add("StartItween", &fadeinout::StartItween)
      .add("StartItween_Dust", &fadeinout::StartItween_Dust)
      .add("StopItween", &fadeinout::StopItween)
      .add("StopEffect", &fadeinout::StopEffect);
}

void fadeinout::StartItween() {
  blinkTo({0, 0, 0, 0});
}

void fadeinout::StartItween_Dust() {
  blinkTo({0.5f, 0.5f, 0.5f, 1});
}

void fadeinout::StopItween() {
  stopBlink();
  gameObject().setActive(false);
}

void fadeinout::StopEffect() {
  stopBlink();
}

void fadeinout::blinkTo(engine::Color end) {
  gameObject().setActive(true);
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    return;
  }
  engine().tweens().colorTo(*sprite, end, kBlinkSeconds).setLoops(-1, engine::LoopType::Restart);
}

// A stopped blink is paused and never resumed; the next start makes a new one.
void fadeinout::stopBlink() {
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    return;
  }
  engine().tweens().pauseAll(*sprite);
  sprite->color = kOpaqueWhite;
}

TIDYHOUSE_BEHAVIOUR(fadeinout);

void removeIndicator(RefList& list, const GameObject* entry) {
  std::erase_if(list, [entry](const Ref<GameObject>& listed) { return listed.get() == entry; });
}

// ---------------------------------------------------------------- the list

template <class Derived>
void ListedHolder<Derived>::start() {
  const bool logged = traced();
  if (logged) {
    engine::Log::info("Start");
  }
  if (startStep() == HolderStart::Clearing) {
    indicator.clear();
  }
  for (std::size_t i = 0; i < dumylist.size(); ++i) {
    if (logged) {
      engine::Log::info("dumy" + std::to_string(i));
    }
    if (std::find(indicator.begin(), indicator.end(), dumylist[i]) != indicator.end()) {
      continue;
    }
    indicator.push_back(dumylist[i]);
    if (logged) {
      engine::Log::info("indicator" + std::to_string(i));
    }
  }
}

// ---------------------------------------------------------------- tools

namespace {

// Stops or starts the blink of every listed hint; an entry without a blink is
// passed over rather than failed on. Works on a copy of the list, as hiding or
// showing a hint wakes whatever sits on it.
template <ToolTrace trace>
void blinkAll(RefList hints, bool on) {
  constexpr bool logged = trace == ToolTrace::Logged;
  if constexpr (logged) {
    engine::Log::info("How many times" + std::to_string(hints.size()));
  }
  for (std::size_t i = 0; i < hints.size(); ++i) {
    if constexpr (logged) {
      engine::Log::info((on ? "indicator Up" : "indicator Down") + std::to_string(i));
    }
    fadeinout* blink = blinkOf(hints[i].get());
    if (!blink) {
      continue;
    }
    if (on) {
      blink->StartItween();
    } else {
      blink->StopItween();
    }
  }
}

}  // namespace

template <class Derived, ToolTrace trace>
void ToolHolder<Derived, trace>::onPointerDown() {
  blinkAll<trace>(this->indicator, false);
}

template <class Derived, ToolTrace trace>
void ToolHolder<Derived, trace>::onPointerUp() {
  blinkAll<trace>(this->indicator, true);
}

// ---------------------------------------------------------------- sprays

template <class Derived>
void SprayHolder<Derived>::fields(engine::FieldVisitor& v) {
  ToolHolder<Derived>::fields(v);
  v.field("particles", particles);
}

template <class Derived>
void SprayHolder<Derived>::onPointerDown() {
  ToolHolder<Derived>::onPointerDown();
  spray(true);
}

template <class Derived>
void SprayHolder<Derived>::onPointerUp() {
  ToolHolder<Derived>::onPointerUp();
  spray(false);
}

// With nothing left to wash, the spray stays dry and silent.
template <class Derived>
void SprayHolder<Derived>::spray(bool on) {
  if (this->indicator.empty()) {
    return;
  }
  setSpraying(this->gameObject(), particles, on);
}

// ---------------------------------------------------------------- garbage

// The hints are only hidden, never stopped, so their blink runs on throughout.
template <class Derived, HolderStart listing>
void GarbageHolder<Derived, listing>::onPointerDown() {
  for (const auto& hint : RefList(this->indicator)) {
    setActive(hint, false);
  }
}

template <class Derived, HolderStart listing>
void GarbageHolder<Derived, listing>::onPointerUp() {
  for (const auto& hint : RefList(this->indicator)) {
    setActive(hint, true);
  }
}

// ---------------------------------------------------------------- items

template <class Derived>
void ItemHolder<Derived>::fields(engine::FieldVisitor& v) {
  ListedHolder<Derived>::fields(v);
  v.field("parent", parent);
}

// Once the item is placed its outline has no blink left, and the holder leaves it alone.
template <class Derived>
void ItemHolder<Derived>::onPointerDown() {
  if (auto* blink = blinkOf(parent.get())) {
    blink->StartItween();
  }
  shine(false);
}

template <class Derived>
void ItemHolder<Derived>::onPointerUp() {
  if (auto* blink = blinkOf(parent.get())) {
    blink->StopItween();
  }
  shine(true);
}

// The shine of every loose thing is dimmed while one is carried, so the
// outline is what catches the eye.
template <class Derived>
void ItemHolder<Derived>::shine(bool on) {
  for (const auto& item : this->indicator) {
    setShine(item.get(), on);
  }
}

void KitchenPopThings::onPointerDown() {
  if (auto* blink = blinkOf(parent.get())) {
    blink->StartItween();
  }
}

void KitchenPopThings::onPointerUp() {
  if (auto* blink = blinkOf(parent.get())) {
    blink->StopEffect();
  }
}

TIDYHOUSE_BEHAVIOUR(KitchenPopThings);

// ---------------------------------------------------------------- registration

// Every listed holder class is registered by its name and empties its list
// whenever a scene loads, so that a visit acts on its own scene's entries only.
// The kind templates are compiled here, once for each class.
#define TIDYHOUSE_HOLDER(Type, ...)                              \
  template class ListedHolder<Type>;                             \
  template class __VA_ARGS__;                                    \
  TIDYHOUSE_BEHAVIOUR(Type);                                     \
  [[maybe_unused]] static const bool tidyhouseListReset_##Type = \
      ::engine::BehaviourRegistry::instance().addSceneReset([] { Type::indicator.clear(); })

TIDYHOUSE_HOLDER(MopObjects, ToolHolder<MopObjects>);
TIDYHOUSE_HOLDER(WeberObjects, ToolHolder<WeberObjects>);
TIDYHOUSE_HOLDER(BroomObjects, ToolHolder<BroomObjects>);
TIDYHOUSE_HOLDER(DusterObjects, ToolHolder<DusterObjects>);
TIDYHOUSE_HOLDER(BedroomMop, ToolHolder<BedroomMop>);
TIDYHOUSE_HOLDER(BedroomWeberObjects, ToolHolder<BedroomWeberObjects>);
TIDYHOUSE_HOLDER(BedroomBroom, ToolHolder<BedroomBroom>);
TIDYHOUSE_HOLDER(BedroomDusterObjects, ToolHolder<BedroomDusterObjects>);
TIDYHOUSE_HOLDER(DinningMop, ToolHolder<DinningMop, ToolTrace::Logged>);
TIDYHOUSE_HOLDER(DinningWeber, ToolHolder<DinningWeber>);
TIDYHOUSE_HOLDER(DinningBroom, ToolHolder<DinningBroom>);
TIDYHOUSE_HOLDER(KitchenMop, ToolHolder<KitchenMop>);
TIDYHOUSE_HOLDER(KitchenWeber, ToolHolder<KitchenWeber>);
TIDYHOUSE_HOLDER(KitchenBroom, ToolHolder<KitchenBroom>);
TIDYHOUSE_HOLDER(BedPopSoap, ToolHolder<BedPopSoap>);
TIDYHOUSE_HOLDER(BedpopDuster, ToolHolder<BedpopDuster>);
TIDYHOUSE_HOLDER(BedPopWeber, ToolHolder<BedPopWeber>);
TIDYHOUSE_HOLDER(KitchenPopSoap, ToolHolder<KitchenPopSoap>);

template class ToolHolder<BedPopWaterSpray>;
template class ToolHolder<KitchenPopShower>;
TIDYHOUSE_HOLDER(BedPopWaterSpray, SprayHolder<BedPopWaterSpray>);
TIDYHOUSE_HOLDER(KitchenPopShower, SprayHolder<KitchenPopShower>);

TIDYHOUSE_HOLDER(GarbageObjects, GarbageHolder<GarbageObjects>);
TIDYHOUSE_HOLDER(BedGarbageObjects, GarbageHolder<BedGarbageObjects>);
TIDYHOUSE_HOLDER(DinningDustBin_Child, GarbageHolder<DinningDustBin_Child>);
TIDYHOUSE_HOLDER(KitchenDustbin_childs, GarbageHolder<KitchenDustbin_childs>);
TIDYHOUSE_HOLDER(KitchenPopBinChilds, GarbageHolder<KitchenPopBinChilds>);
TIDYHOUSE_HOLDER(TubObjects, GarbageHolder<TubObjects, HolderStart::Adding>);

TIDYHOUSE_HOLDER(thingsindicator, ItemHolder<thingsindicator>);
TIDYHOUSE_HOLDER(BedroomThings, ItemHolder<BedroomThings>);
TIDYHOUSE_HOLDER(DinningThingsPlacement, ItemHolder<DinningThingsPlacement>);
TIDYHOUSE_HOLDER(KitchenThingsPlacment, ItemHolder<KitchenThingsPlacment>);
