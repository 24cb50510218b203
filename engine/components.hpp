#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"

namespace engine {

// A sprite drawn in the world. `size` is the drawn size in world units at scale 1.
class SpriteRenderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "SpriteRenderer";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  std::string sprite;  // file under art/, e.g. "common/mop.svg"
  Color color;
  int sortingOrder = 0;
  Vec2 size{1, 1};
  bool flipX = false;
  // Sprite effects: a time-based squash of the drawn quad, and a light band
  // sweeping across the sprite. Each is either present and switched on, or off.
  bool jelly = false;
  bool shiny = false;

  // The drawn box in world units (rotation ignored).
  Rect bounds() const;
};

// An axis-aligned box trigger. Every enabled collider of an active object takes part.
class BoxCollider2D : public Component {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider2D";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  Vec2 size{1, 1};
  Vec2 offset;

  Rect bounds() const;
  // Sorting order of the sprite drawn with this collider, for picking the topmost.
  int pickOrder() const;
};

// Marks the root of the UI: its descendants are drawn above the world, in
// hierarchy order, and take pointer presses before any collider does.
class Canvas : public Component {
 public:
  static constexpr std::string_view kTypeName = "Canvas";
  std::string_view typeName() const override { return kTypeName; }
};

// A UI picture. `size` is in the canvas's local units (pixels).
class Image : public Component {
 public:
  static constexpr std::string_view kTypeName = "Image";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  std::string sprite;
  Color color;
  Vec2 size{100, 100};
  bool raycastTarget = true;

  Rect bounds() const;
};

// UI text, drawn with the game's font.
class Text : public Component {
 public:
  static constexpr std::string_view kTypeName = "Text";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;
  enum class Align { Left, Center, Right };

  std::string text;
  float fontSize = 48;  // canvas units
  Color color{0.29f, 0.23f, 0.21f, 1};
  Align align = Align::Center;
  Vec2 size{400, 100};

  Rect bounds() const;
};

// A binding of a button or an animation event to an operation of a behaviour
// on the target object, with an optional integer argument.
struct OperationCall {
  Ref<GameObject> target;
  std::string operation;
  std::optional<int> argument;
};

// Runs a call: the first behaviour of the target that has the operation runs
// it, enabled or not. Returns false when none has it.
bool invokeCall(const OperationCall& call);

// Sends a message: every behaviour of `target` that has the operation runs it,
// enabled or not. Returns how many ran it; a message nobody takes is logged.
int sendMessage(GameObject& target, std::string_view operation,
                std::optional<int> argument = std::nullopt);

// A UI button: a press on it and a release over it click it.
//
// A button with a `hold` clicks only once the finger has stayed on it that
// many seconds (the buttons that leave a room or the game: a child's tap must
// not). Lifting the finger earlier, or sliding it off, clicks nothing; the
// fill of its hold then runs back down. A press on a button that is not
// interactable is refused: it clicks nothing and tells its refusal listeners.
class Button : public Component {
 public:
  static constexpr std::string_view kTypeName = "Button";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  // How fast the fill of a hold let go too early runs back, in fills a second,
  // and how much of it a mere tap shows, so that a child sees a ring begin.
  static constexpr float kHoldDrainRate = 0.6f;
  static constexpr float kTapFill = 0.25f;

  bool interactable = true;
  std::vector<OperationCall> onClick;
  // Hit box in the owner's local units; when empty the object's Image decides.
  std::optional<Vec2> size;
  float hold = 0;  // seconds; 0 clicks on release

  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void addRefusalListener(std::function<void()> listener) {
    refusalListeners_.push_back(std::move(listener));
  }
  void click();
  bool pressed() const { return pressed_; }
  // How much of the hold is done, 0 to 1 (always 0 for a button without a hold).
  float holdFill() const { return hold > 0 ? std::min(1.0f, held_ / hold) : 0.0f; }
  Rect bounds() const;

 private:
  friend class Engine;
  void refuse();
  std::vector<std::function<void()>> listeners_;
  std::vector<std::function<void()>> refusalListeners_;
  bool pressed_ = false;
  float held_ = 0;  // seconds of the hold so far
};

// Switches the object's first box collider on or off; false when it has none.
bool setColliderEnabled(GameObject& object, bool enabled);
// Makes the object's button pressable or not; false when it has none.
bool setInteractable(GameObject& object, bool interactable);

// A list that scrolls under the finger. Its viewport is a box of `size`
// local units centred on its own object: there the list takes the presses
// that no collider inside it takes (a press on a piece in the list goes to the
// piece) and moves `content` along `axis` with the finger, never past either
// end of what the content holds, nor back beyond where the scene put it
// (which may leave a margin at its start). Whatever lies below `content` is drawn only
// inside the viewport and takes presses only there. Switched off, the list
// stays where it is and takes no press; what lies below it is still clipped.
class ScrollView : public Component {
 public:
  static constexpr std::string_view kTypeName = "ScrollView";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;
  enum class Axis { Horizontal, Vertical };

  Ref<GameObject> content;  // a descendant of the scroll view's object
  Axis axis = Axis::Vertical;
  Vec2 size{1, 1};

  // The viewport in world units.
  Rect viewport() const;
  // True when `object` is `content` or lies below it.
  bool holds(const GameObject& object) const;

  // The finger went down at `pointer`; later drags count from there.
  void beginDrag(Vec2 pointer);
  // Moves the content by the finger's way along the axis since the press,
  // stopped where either end of the content would come inside the viewport.
  void dragTo(Vec2 pointer);
  // Where the content stood when the list was first touched (its start, as the
  // scene put it); empty before any touch.
  std::optional<Vec3> startPosition() const { return home_; }

 private:
  // The box of every sprite and image below `content`, shown or not, so that
  // the ends stay put while pieces come and go.
  std::optional<Rect> contentBox() const;
  float along(Vec2 v) const { return axis == Axis::Vertical ? v.y : v.x; }

  std::optional<Vec3> home_;  // where the content stood when first touched
  Vec2 pressPointer_;
  Vec3 pressContent_;
  float least_ = 0;  // the way the content may go, from where it stood at the press
  float most_ = 0;
};

// The sorting order a press compares for `object`: that of the first sprite
// on it or on its parents, 0 without one.
int pickOrderOf(const GameObject& object);

// The main camera: orthographic, `orthographicSize` is half the height in world units.
class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  float orthographicSize = 5;
  float aspect = 16.0f / 9.0f;
  Color background{0.55f, 0.8f, 0.95f, 1};

  Vec2 viewSize() const { return {orthographicSize * 2 * aspect, orthographicSize * 2}; }
  // Maps a point in normalised view coordinates (0,0 bottom left .. 1,1 top right) to the world.
  Vec2 viewToWorld(Vec2 view) const;
};

}  // namespace engine
