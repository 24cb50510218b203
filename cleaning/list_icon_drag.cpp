#include "cleaning/list_icon_drag.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "cleaning/hint_holders.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/tween.hpp"
#include "feedback/sound_manager.hpp"

namespace {

// Compared exactly with the name of `PopGrid`; a list of another name gets neither ending and does
// not close up.
constexpr std::string_view kPipeList = "KitchenPipeGrid";
constexpr std::string_view kCupboardList = "grid (1)";
constexpr std::string_view kListTiles = "Tiles";

// Reading order: row by row from the top, each row from the left.
bool readsBefore(engine::Vec3 a, engine::Vec3 b) {
  // Heights within 0.001 are one row: icons at y 1.0005 and 1.0 are ordered by x, not by that tiny
  // difference.
  constexpr float kSameRow = 1e-3f;
  return a.y > b.y + kSameRow || (std::abs(a.y - b.y) <= kSameRow && a.x < b.x);
}

void showPicture(engine::GameObject& icon, bool shown) {
  if (auto* image = icon.getComponent<engine::Image>()) {
    image->setEnabled(shown);
  } else if (auto* sprite = icon.getComponent<engine::SpriteRenderer>()) {
    sprite->setEnabled(shown);
  }
}

bool isBelow(const engine::GameObject& object, const engine::GameObject& ancestor) {
  for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
    if (o == &ancestor) {
      return true;
    }
  }
  return false;
}

fadeinout* hintOf(engine::GameObject* slot) {
  return slot ? slot->getComponent<fadeinout>() : nullptr;
}

}  // namespace

void DumoDrag::fields(engine::FieldVisitor& v) {
  v.state("offset", offset);
  v.state("abc", abc);
  v.state("posmop", posmop);
  v.field("subchild", subchild);
  v.field("Dumi_Sprite", Dumi_Sprite);
  v.field("PopUp", PopUp);
  v.field("PopGrid", PopGrid);
  v.field("fix", fix);
  v.field("frig", frig);
  v.field("Next", Next);
  v.state("counter", counter);
  v.state("TaskDone", TaskDone);
  v.state("Temp", Temp);
  v.field("myscroll", myscroll);
}

void DumoDrag::start() {
  if (auto* sprite = Dumi_Sprite ? Dumi_Sprite->getComponent<engine::SpriteRenderer>() : nullptr) {
    // Read before any press, since the press overwrites the order with the held one.
    Temp = sprite->sortingOrder;
  }
  posmop = gameObject().localPosition();
}

void DumoDrag::onPointerDown() {
  if (!Dumi_Sprite || !subchild) {
    warnMissing("Dumi_Sprite or subchild");
    return;
  }
  auto* dummy = Dumi_Sprite->getComponent<engine::SpriteRenderer>();
  if (!dummy) {
    warnMissing("Dumi_Sprite's SpriteRenderer");
    return;
  }
  if (inCupboard()) {
    setScrollLocked(true);
    // A slide still running would pull the icon away from the finger. Its target is already in
    // `posmop`, so the release still lands on the new place.
    engine().tweens().killAll(gameObject());  // taken while the list closes up
  }
  Dumi_Sprite->setActive(true);
  dummy->sortingOrder = kHeldSortingOrder;
  keepDummyOnIcon();
  if (auto* hint = hintOf(subchild.get())) {
    hint->StartItween();
  }
  showPicture(gameObject(), false);
  const engine::Vec2 finger = engine().input().pointerWorld();
  // Keeps the grip point: an icon at (2, 3) pressed at (1.5, 2.8) gives (0.5, 0.2), which each
  // drag step adds to the finger, so the icon does not jump to centre itself.
  offset = gameObject().position() - engine::Vec3{finger.x, finger.y, 0};
  ActionDownEvent.raise();
}

void DumoDrag::onPointerDrag() {
  // Tested before this step's move, so it judges the spot where the press or the previous step
  // left the dummy sprite.
  if (!TaskDone && dummyInSlot()) {
    place();
  }
  const engine::Vec2 finger = engine().input().pointerWorld();
  gameObject().setPosition({finger.x + offset.x, finger.y + offset.y, 0});
  keepDummyOnIcon();
  ActionMoveEvent.raise();
}

void DumoDrag::onPointerUp() {
  if (inCupboard()) {
    setScrollLocked(false);
  }
  if (Dumi_Sprite) {
    if (auto* dummy = Dumi_Sprite->getComponent<engine::SpriteRenderer>()) {
      dummy->sortingOrder = Temp;
    }
  }
  // Not placed, so the press is undone: dummy off, picture back, hint stopped. A placed icon skips
  // this and its picture stays hidden.
  if (!TaskDone) {
    if (Dumi_Sprite) {
      Dumi_Sprite->setActive(false);
    }
    showPicture(gameObject(), true);
    if (auto* hint = hintOf(subchild.get())) {
      hint->StopItween();
    }
  }
  // For a cupboard icon placed during this hold, `closeUpList` has already changed `posmop`, so it
  // goes to its new place.
  gameObject().setLocalPosition(posmop);
  ActionUpEvent.raise();
}

bool DumoDrag::inCupboard() const {
  return PopGrid && PopGrid->name() == kCupboardList;
}

bool DumoDrag::inPipe() const {
  return PopGrid && PopGrid->name() == kPipeList;
}

void DumoDrag::setScrollLocked(bool locked) {
  if (myscroll) {
    myscroll->setEnabled(!locked);
  }
}

void DumoDrag::keepDummyOnIcon() {
  if (Dumi_Sprite && !isBelow(*Dumi_Sprite, gameObject())) {
    const engine::Vec3 at = gameObject().position();
    // Only x and y follow the icon; the dummy sprite keeps its own depth.
    Dumi_Sprite->setPosition({at.x, at.y, Dumi_Sprite->position().z});
  }
}

// Edges count as inside; depth does not count at all.
bool DumoDrag::dummyInSlot() const {
  if (!Dumi_Sprite || !subchild) {
    return false;
  }
  auto* slot = subchild->getComponent<engine::SpriteRenderer>();
  if (!slot) {
    warnMissing("subchild's SpriteRenderer");
    return false;
  }
  return slot->bounds().contains(Dumi_Sprite->position().xy());
}

// A placed icon is placed once: held on in its slot, later steps leave it be,
// so neither the count, nor the list's lock, nor the pipe's closing is touched
// again.
void DumoDrag::place() {
  engine::Log::info("counter___" + std::to_string(counter) + "SubChild  ::" + subchild->name() +
                    "Game Object  ::" + gameObject().name());
  const bool counted = std::any_of(
      abc.begin(), abc.end(), [this](const auto& seen) { return seen.get() == Dumi_Sprite.get(); });
  if (!counted) {
    abc.emplace_back(Dumi_Sprite.get());
    ++counter;
  }
  // `dummyInSlot` has just found both the slot and this renderer, so neither is tested again here.
  subchild->getComponent<engine::SpriteRenderer>()->setEnabled(false);
  if (auto* collider = gameObject().getComponent<engine::BoxCollider2D>()) {
    gameObject().removeComponent(*collider);
  }
  Dumi_Sprite->setActive(false);
  if (engine::GameObject* piece = subchild->child(0)) {
    piece->setActive(true);
  }
  TaskDone = true;

  // The count is shared, so the number alone is not enough: the seventh cupboard piece fails this
  // test on the name and the next one on twelve, and goes on to close up the list.
  if (counter == kPipePieces && inPipe()) {
    engine::Log::info("Delay__abc");
    closePipeLater();
  } else if (counter == kCupboardPieces && inCupboard()) {
    // Cleared at once, while the pipe's count is cleared only when its delayed ending runs.
    counter = 0;
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->End();
    }
    closeCupboardLater();
  } else {
    engine::Log::info("InElse");
    if (inCupboard()) {
      closeUpList();
    }
    // A cupboard icon keeps its behaviour after placing: the release must still unlock the
    // scrolling, and `closeUpList` finds icons through it.
    if (!inCupboard()) {
      engine::Log::info("InElse ANd Destroy");
      gameObject().removeComponent(*this);
    }
  }
}

void DumoDrag::closeUpList() {
  std::vector<DumoDrag*> icons;
  // Placed icons are gathered too, so there are exactly as many places as icons.
  for (engine::GameObject* child : PopGrid->children()) {
    if (auto* icon = child->getComponent<DumoDrag>(); icon && icon->PopGrid == PopGrid) {
      icons.push_back(icon);
    }
  }
  std::vector<engine::Vec3> places;
  for (const DumoDrag* icon : icons) {
    // Homes are used rather than current positions, which may be halfway through a slide or under
    // the finger.
    places.push_back(icon->posmop);
  }
  std::sort(places.begin(), places.end(), readsBefore);
  // Unplaced icons come first, each group in reading order. With A, B, C at x 0, 1, 2 and B just
  // placed, the order is A, C, B: C moves to 1 and B takes 2, behind the pieces still to place.
  std::stable_sort(icons.begin(), icons.end(), [](const DumoDrag* a, const DumoDrag* b) {
    if (a->TaskDone != b->TaskDone) {
      return !a->TaskDone;
    }
    return readsBefore(a->posmop, b->posmop);
  });
  engine::GameObject* tiles = PopGrid->findChild(kListTiles);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    DumoDrag& icon = *icons[i];
    icon.posmop = places[i];
    engine::GameObject* tile = tiles ? tiles->findChild(icon.gameObject().name()) : nullptr;
    if (tile) {
      tile->setActive(!icon.TaskDone);
      engine().tweens().moveLocalTo(*tile, places[i], kCloseUpSeconds);
    }
    // The icon in the finger goes to its new place when it is let go.
    if (&icon != this) {
      engine().tweens().moveLocalTo(icon.gameObject(), places[i], kCloseUpSeconds);
    }
  }
  if (myscroll && myscroll->content) {
    // Without a start position the content stays where it is.
    if (const std::optional<engine::Vec3> start = myscroll->startPosition()) {
      engine().tweens().moveTo(*myscroll->content, *start, kCloseUpSeconds);
    }
  }
}

void DumoDrag::closePipeLater() {
  engine::Log::info("Delay++");
  engine::Ref<DumoDrag> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    engine::Log::info("Delay");
    // All four are checked before anything changes, so the ending does not stop halfway through
    // closing.
    if (!self->PopUp || !self->PopGrid || !self->fix || !self->frig) {
      self->warnMissing("PopUp, PopGrid, fix or frig");
      return;
    }
    self->PopUp->setActive(false);
    self->PopGrid->setActive(false);
    self->fix->setActive(false);
    counter = 0;
    if (auto* animator = self->frig->getComponent<engine::Animator>()) {
      animator->setEnabled(true);
    } else {
      self->warnMissing("frig's Animator");
    }
    if (!engine::setColliderEnabled(*self->frig, true)) {
      self->warnMissing("frig's BoxCollider2D");
    }
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->End();
    }
    // Comes last, because the steps above reach their objects through `self`.
    self->gameObject().removeComponent(*self);
  });
}

void DumoDrag::closeCupboardLater() {
  engine::Ref<DumoDrag> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    // The count and the `End` call were already dealt with in `place`; what waits for the delay is
    // the switch to `Next` and the end of the particles.
    if (!self->PopUp || !self->PopGrid || !self->Next) {
      self->warnMissing("PopUp, PopGrid or Next");
      return;
    }
    self->PopUp->setActive(false);
    self->PopGrid->setActive(false);
    self->Next->setActive(true);
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->EndParticles();
    }
    self->gameObject().removeComponent(*self);
  });
}

TIDYHOUSE_BEHAVIOUR(DumoDrag);

// Every visit counts its pieces from 0, like every task's count.
[[maybe_unused]] static const bool tidyhouseDumoDragReset =
    engine::BehaviourRegistry::instance().addSceneReset(&DumoDrag::resetCounter);
