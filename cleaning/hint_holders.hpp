#pragma once

#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// Hint indicators and the holders that hide and show them.
//
// A hint indicator is a small sprite that blinks where the player still has
// work to do; `fadeinout` runs its blink. A holder sits beside `Drag` on a
// tool or a loose item and changes the hints of its task as a whole while the
// player holds that object. Each holder class keeps one class-wide list,
// `indicator`, of the hints (or, for loose items, the items) that still count;
// the targets take their entry out of it when they are finished, so that the
// holder never brings it back.
//
// The thirty-one holder classes come in four kinds, each one template:
// `ToolHolder`, `SprayHolder`, `GarbageHolder` and `ItemHolder`. A class is
// only its name and, through the template, its own list. The templates' steps
// are compiled in hint_holders.cpp for the classes declared here, where each
// class is also registered; a new class is added in both places.
//
// The lists start fresh on every scene load: a holder of the adding kind never
// empties its list itself, so without the reset a second visit to a room would
// still list the hints of the first visit, which went with that scene.

// The blink of a hint indicator: an endless fade of its sprite.
class fadeinout final : public engine::Behaviour {
 public:
  static void operations(engine::OperationTable<fadeinout>& ops);

  // Shows the hint and blinks it to transparent, each blink from the current colour.
  void StartItween();
  // The same blink, dimming to grey instead of vanishing.
  void StartItween_Dust();
  // Stops the blink for good and hides the hint, left opaque white.
  void StopItween();
  // Stops the blink for good and leaves the hint shown, opaque white.
  void StopEffect();

 private:
  void blinkTo(engine::Color end);
  void stopBlink();
};

// Takes `entry` out of a holder list; an entry that is not listed is no fault.
void removeIndicator(std::vector<engine::Ref<engine::GameObject>>& list,
                     const engine::GameObject* entry);

// A spray in use shows its water (`particles`, when the scene gives it) and
// plays the sound of its own audio source; put down, both stop at once.
void setSpraying(engine::GameObject& spray, const engine::Ref<engine::GameObject>& particles,
                 bool on);

enum class HolderKind {
  Tool,     // hides the task's hints while held
  Spray,    // a tool that also sprays water and sounds while held
  Garbage,  // hides the hints of all pieces while one is carried
  Item,     // shows the held item's outline and dims the shine of all items
};

enum class HolderStart {
  None,      // keeps no list
  Clearing,  // empties the class's list, then lists this holder's entries
  Adding,    // adds this holder's entries to what other holders of the class listed
};

// What every holder tells about itself, whatever its class.
class HintHolder : public engine::Behaviour {
 public:
  virtual HolderKind kind() const = 0;
  virtual HolderStart startStep() const = 0;
};

// The class-wide list of a holder class and the start step that fills it.
template <class Derived>
class ListedHolder : public HintHolder {
 public:
  // The entries the class acts on; targets take theirs out when finished.
  static inline std::vector<engine::Ref<engine::GameObject>> indicator;

  // What this holder puts into `indicator` when it starts.
  std::vector<engine::Ref<engine::GameObject>> dumylist;

  void fields(engine::FieldVisitor& v) override {
    v.field("dumylist", dumylist);
    v.state("indicator", indicator);
  }

  void start() override;

 protected:
  // The dining room mop writes a trace of its steps.
  virtual bool traced() const { return false; }
};

// Whether a tool holder writes a trace of its steps to the log.
enum class ToolTrace { Quiet, Logged };

template <class Derived, ToolTrace trace = ToolTrace::Quiet>
class ToolHolder : public ListedHolder<Derived> {
 public:
  HolderKind kind() const override { return HolderKind::Tool; }
  HolderStart startStep() const override { return HolderStart::Clearing; }

  void onPointerDown() override;
  void onPointerUp() override;

 protected:
  bool traced() const override { return trace == ToolTrace::Logged; }
};

template <class Derived>
class SprayHolder : public ToolHolder<Derived> {
 public:
  // The water particles, shown while the spray is held.
  engine::Ref<engine::GameObject> particles;

  HolderKind kind() const override { return HolderKind::Spray; }

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  void spray(bool on);
};

template <class Derived, HolderStart listing = HolderStart::Clearing>
class GarbageHolder : public ListedHolder<Derived> {
 public:
  HolderKind kind() const override { return HolderKind::Garbage; }
  HolderStart startStep() const override { return listing; }

  void onPointerDown() override;
  void onPointerUp() override;
};

template <class Derived>
class ItemHolder : public ListedHolder<Derived> {
 public:
  // The outline the item belongs on; it blinks while the item is held, until
  // the item has been placed and the outline's blink removed.
  engine::Ref<engine::GameObject> parent;

  HolderKind kind() const override { return HolderKind::Item; }
  HolderStart startStep() const override { return HolderStart::Adding; }

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;

 private:
  void shine(bool on);
};

// Tools.
class MopObjects final : public ToolHolder<MopObjects> {};
class WeberObjects final : public ToolHolder<WeberObjects> {};
class BroomObjects final : public ToolHolder<BroomObjects> {};
class DusterObjects final : public ToolHolder<DusterObjects> {};
class BedroomMop final : public ToolHolder<BedroomMop> {};
class BedroomWeberObjects final : public ToolHolder<BedroomWeberObjects> {};
class BedroomBroom final : public ToolHolder<BedroomBroom> {};
class BedroomDusterObjects final : public ToolHolder<BedroomDusterObjects> {};
class DinningMop final : public ToolHolder<DinningMop, ToolTrace::Logged> {};
class DinningWeber final : public ToolHolder<DinningWeber> {};
class DinningBroom final : public ToolHolder<DinningBroom> {};
class KitchenMop final : public ToolHolder<KitchenMop> {};
class KitchenWeber final : public ToolHolder<KitchenWeber> {};
class KitchenBroom final : public ToolHolder<KitchenBroom> {};
class BedPopSoap final : public ToolHolder<BedPopSoap> {};
class BedpopDuster final : public ToolHolder<BedpopDuster> {};
class BedPopWeber final : public ToolHolder<BedPopWeber> {};
class KitchenPopSoap final : public ToolHolder<KitchenPopSoap> {};

// Sprays.
class BedPopWaterSpray final : public SprayHolder<BedPopWaterSpray> {};
class KitchenPopShower final : public SprayHolder<KitchenPopShower> {};

// Garbage and dirty clothes.
class GarbageObjects final : public GarbageHolder<GarbageObjects> {};
class BedGarbageObjects final : public GarbageHolder<BedGarbageObjects> {};
class DinningDustBin_Child final : public GarbageHolder<DinningDustBin_Child> {};
class KitchenDustbin_childs final : public GarbageHolder<KitchenDustbin_childs> {};
class KitchenPopBinChilds final : public GarbageHolder<KitchenPopBinChilds> {};
// The clothes lie in several heaps, each with its holder: their lists add up.
class TubObjects final : public GarbageHolder<TubObjects, HolderStart::Adding> {};

// Loose things to put back.
class thingsindicator final : public ItemHolder<thingsindicator> {};
class BedroomThings final : public ItemHolder<BedroomThings> {};
class DinningThingsPlacement final : public ItemHolder<DinningThingsPlacement> {};
class KitchenThingsPlacment final : public ItemHolder<KitchenThingsPlacment> {};

// The kitchen sink popup's things keep no list: a released thing leaves its
// outline shown and still, marking where it goes.
class KitchenPopThings final : public HintHolder {
 public:
  engine::Ref<engine::GameObject> parent;

  HolderKind kind() const override { return HolderKind::Item; }
  HolderStart startStep() const override { return HolderStart::None; }

  void fields(engine::FieldVisitor& v) override { v.field("parent", parent); }
  void onPointerDown() override;
  void onPointerUp() override;
};
