#include "shell/room_finale.hpp"

#include <string>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "shell/main_menu.hpp"
#include "shell/room_selection.hpp"

namespace {

// Where the sticker pops up before it flies: the middle of the screen, a
// little high, over the room and clear of the buttons.
constexpr engine::Vec3 kStickerPopPlace{0, 0.6f, 0};
// Far enough left to start off the screen.
constexpr float kCharacterEntryDistance = 7;

void play(engine::AudioSource* source) {
  if (source) {
    source->play();
  }
}

}  // namespace

// --- Fields ------------------------------------------------------------------

void RoomFinale::fields(engine::FieldVisitor& v) {
  v.field("veil", veil);
  v.field("confetti", confetti);
  v.field("character", character);
  v.field("sticker", sticker);
  v.field("stars", stars);
  v.field("buttons", buttons);
}

// The places set in the scene are where the sponge cheers and the sticker lands.
void RoomFinale::awake() {
  if (sticker) {
    stickerPlace_ = sticker->position();
  }
  if (character) {
    characterPlace_ = character->position();
  }
}

// --- The celebration -----------------------------------------------------------

void RoomFinale::onEnable() {
  if (!veil || !confetti || !character || !sticker || !stars || !buttons) {
    warnMissing("veil, confetti, character, sticker, stars or buttons");
    return;
  }
  if (const shell::Room* room = shell::findRoomByScene(engine().sceneIndex())) {
    shell::rememberRoomFinished(engine(), *room);
  } else {
    engine::Log::warning("RoomFinale on " + gameObject().path() +
                         ": this scene is no room; nothing is remembered");
  }
  settle();
  // A full-screen ad may still cover the room (the last close-up may have
  // asked for one); the party waits for it to close, so that it is seen.
  if (engine().input().modalRoot()) {
    waitingForTheScreen_ = true;
  } else {
    celebrate();
  }
}

void RoomFinale::update() {
  if (!waitingForTheScreen_ || engine().input().modalRoot()) {
    return;
  }
  waitingForTheScreen_ = false;
  celebrate();
}

void RoomFinale::celebrate() {
  auto& tweens = engine().tweens();
  tweens.value(veil->gameObject(), 0, kVeilAlpha, kVeilSeconds, [image = veil](float alpha) {
    if (image) {
      image->color.a = alpha;
    }
  });
  confetti->play();
  play(gameObject().getComponent<engine::AudioSource>());

  character->setPosition(characterPlace_ - engine::Vec3{kCharacterEntryDistance, 0, 0});
  tweens
      .jumpTo(*character, characterPlace_, kCharacterEntryHeight, kCharacterEntryJumps,
              kCharacterEntrySeconds)
      .onComplete([self = engine::Ref<RoomFinale>(this)] {
        if (self) {
          self->cheer();
        }
      });

  engine()
      .routines()
      .start(*this)
      .wait(kStickerPopDelay)
      .then([this] { popSticker(); })
      .wait(kStickerFlightDelay - kStickerPopDelay)
      .then([this] { flySticker(); })
      .wait(kButtonsDelay - kStickerFlightDelay)
      .then([this] { showButtons(); });
}

// Everything back where a new celebration starts from: shown again, the
// finale plays from the beginning.
void RoomFinale::settle() {
  auto& tweens = engine().tweens();
  engine().routines().stopAll(*this);
  waitingForTheScreen_ = false;
  for (engine::GameObject* object :
       {&veil->gameObject(), character.get(), sticker.get(), buttons.get()}) {
    tweens.killAll(*object);
  }
  veil->color.a = 0;
  character->setLocalRotation({0, 0, 0});
  sticker->setPosition(kStickerPopPlace);
  sticker->setLocalScale({0, 0, 0});
  buttons->setLocalScale({0, 0, 0});
}

void RoomFinale::popSticker() {
  engine()
      .tweens()
      .scaleTo(*sticker, {kStickerBigScale, kStickerBigScale, 1}, kStickerPopSeconds)
      .setEase(engine::Ease::BackOut);
}

void RoomFinale::flySticker() {
  auto& tweens = engine().tweens();
  tweens.moveTo(*sticker, stickerPlace_, kStickerFlightSeconds).setEase(engine::Ease::QuadInOut);
  tweens.scaleTo(*sticker, {1, 1, 1}, kStickerFlightSeconds)
      .setEase(engine::Ease::QuadInOut)
      .onComplete([self = engine::Ref<RoomFinale>(this)] {
        if (self) {
          self->landSticker();
        }
      });
}

// A little bump as it sticks, the "ta-da" and the stars.
void RoomFinale::landSticker() {
  play(sticker->getComponent<engine::AudioSource>());
  stars->gameObject().setPosition(stickerPlace_);
  stars->play();
  constexpr float kBump = 1.15f;
  constexpr float kBumpSeconds = 0.12f;
  engine()
      .tweens()
      .scaleTo(*sticker, {kBump, kBump, 1}, kBumpSeconds)
      .setLoops(2, engine::LoopType::PingPong);
}

void RoomFinale::showButtons() {
  engine()
      .tweens()
      .scaleTo(*buttons, {1, 1, 1}, kButtonsSeconds)
      .setEase(engine::Ease::BackOut)
      .onComplete([parent = buttons, self = engine::Ref<RoomFinale>(this)] {
        if (parent && self) {
          self->engine()
              .tweens()
              .scaleTo(*parent, {kButtonsBreath, kButtonsBreath, 1}, kButtonsBreathSeconds)
              .setEase(engine::Ease::SineInOut)
              .setLoops(-1, engine::LoopType::PingPong);
        }
      });
}

// Hop after hop on the spot, leaning from side to side, for as long as the
// finale shows.
void RoomFinale::cheer() {
  auto& tweens = engine().tweens();
  tweens.jumpTo(*character, characterPlace_, kCheerHopHeight, 1, kCheerHopSeconds)
      .setLoops(-1, engine::LoopType::Restart);
  character->setLocalRotation({0, 0, -kCheerLeanDegrees});
  tweens.rotateTo(*character, {0, 0, kCheerLeanDegrees}, kCheerHopSeconds)
      .setEase(engine::Ease::SineInOut)
      .setLoops(-1, engine::LoopType::PingPong);
}

// --- Operations ----------------------------------------------------------------

void RoomFinale::operations(engine::OperationTable<RoomFinale>& ops) {
  ops.add("AnotherRoom", &RoomFinale::AnotherRoom).add("GoHome", &RoomFinale::GoHome);
}

void RoomFinale::AnotherRoom() {
  shell::leaveRoomForSelection(engine());
}

void RoomFinale::GoHome() {
  engine().loadScene(shell::kMainMenuScene);
}

void RoomFinale::warnMissing(std::string_view what) const {
  engine::Log::warning("RoomFinale on " + gameObject().path() + ": " + std::string(what) +
                       " is missing; the finale stops here");
}

TIDYHOUSE_BEHAVIOUR(RoomFinale);
