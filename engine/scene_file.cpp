/*
 * Turns scene JSON into live objects. The text is first checked by JsonCheck and parsed, then
 * loadJson gathers the templates, and build creates each object, its components and its children,
 * expanding templates as it meets them. Fields that name other objects can't be resolved while the
 * tree is still growing, so they are queued in wiring_ as functions and run once every object
 * exists. Mistakes are thrown as SceneError with their place, and a failure during building or
 * wiring destroys the roots that this load added.
 */
#include "engine/scene_file.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/file_text.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/shown_text.hpp"

namespace engine {

using nlohmann::json;

namespace {

// Reads the keys of one JSON object, remembers which were used, and turns
// every mistake into an error that says where it is.
class Reader {
 public:
  // `where` names the object: "<file>: object /Room" (its fields follow a "."), or the file itself
  // for the keys at a file's top (they follow a ": ").
  enum class Level { Object, File };
  // Holds a reference to the JSON object and no copy, so that object must outlive the Reader.
  // Because the constructor rejects anything but an object, the other methods can look up keys
  // without checking again.
  Reader(const json& object, std::string where, Level level = Level::Object)
      : object_(object), where_(std::move(where)), level_(level) {
    if (!object_.is_object()) {
      throw SceneError(where_ + ": expected an object");
    }
  }

  // With Level::Object the text reads "room.json: object /Room.position: expected [x, y, z]"; with
  // Level::File it reads "room.json: objects: expected a list of objects".
  [[noreturn]] void fail(std::string_view key, const std::string& message) const {
    throw SceneError(where_ + (level_ == Level::File ? ": " : ".") + std::string(key) + ": " +
                     message);
  }
  const std::string& where() const { return where_; }

  const json* get(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) {
      return nullptr;
    }
    // Asking for a key is what marks it as known, whatever the caller then does with the value.
    // Some callers call get for this effect alone.
    used_.insert(std::string(key));
    return &*it;
  }

  template <class T>
  void read(std::string_view key, T& out) {
    // A missing key leaves `out` as it was, so the value a caller puts there beforehand is the
    // field's default.
    if (const json* value = get(key)) {
      out = convert<T>(key, *value);
    }
  }

  template <class T>
  T convert(std::string_view key, const json& value) const;

  // Must come after every key the object may have was asked for; a key not yet asked for would be
  // reported as unknown. This is how a misspelt field name gets noticed.
  void finish() const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      if (!used_.contains(it.key())) {
        fail(it.key(), "unknown field");
      }
    }
  }

 private:
  const json& object_;
  std::string where_;
  Level level_;
  std::set<std::string, std::less<>> used_;
};

// A number of a field: every field keeps a float, so a number beyond a float's range (1e39, or
// 1e300, which the parser keeps as a double) is an error of the field, never a silent infinity.
float number(const Reader& r, std::string_view key, const json& v) {
  if (!v.is_number()) {
    r.fail(key, "expected a number");
  }
  const double value = v.get<double>();
  // Written as a negated <= so that a NaN, for which every such comparison is false, is refused
  // too.
  if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
    r.fail(key, "the number " + v.dump() + " is beyond what a field can hold");
  }
  return static_cast<float>(value);
}

template <>
float Reader::convert<float>(std::string_view key, const json& v) const {
  return number(*this, key, v);
}

template <>
int Reader::convert<int>(std::string_view key, const json& v) const {
  // The parser stores 3.0 as a floating-point number, so it is refused here even though its value
  // is whole.
  if (!v.is_number_integer()) {
    fail(key, "expected an integer");
  }
  // Each sign is compared in its own 64-bit type. Read as signed, 18446744073709551615 would turn
  // into -1 and pass the range test.
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
                        : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) {
    fail(key, "the integer " + v.dump() + " is beyond what a field can hold (" +
                  std::to_string(std::numeric_limits<int>::min()) + " to " +
                  std::to_string(std::numeric_limits<int>::max()) + ")");
  }
  return v.get<int>();
}

template <>
bool Reader::convert<bool>(std::string_view key, const json& v) const {
  if (!v.is_boolean()) {
    fail(key, "expected true or false");
  }
  return v.get<bool>();
}

template <>
std::string Reader::convert<std::string>(std::string_view key, const json& v) const {
  if (!v.is_string()) {
    fail(key, "expected a string");
  }
  return v.get<std::string>();
}

template <>
Vec2 Reader::convert<Vec2>(std::string_view key, const json& v) const {
  if (!v.is_array() || v.size() != 2) {
    fail(key, "expected [x, y]");
  }
  return {number(*this, key, v[0]), number(*this, key, v[1])};
}

template <>
Vec3 Reader::convert<Vec3>(std::string_view key, const json& v) const {
  // One number fills all three axes, which suits a uniform scale: 2 becomes (2, 2, 2). A
  // two-element list leaves z at 0.
  if (v.is_number()) {
    float s = number(*this, key, v);
    return {s, s, s};
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    fail(key, "expected [x, y, z]");
  }
  return {number(*this, key, v[0]), number(*this, key, v[1]),
          v.size() == 3 ? number(*this, key, v[2]) : 0.0f};
}

template <>
Color Reader::convert<Color>(std::string_view key, const json& v) const {
  // A string is read in pairs of hex digits, each divided by 255: "#ff8000" gives 1, about 0.502
  // and 0, with alpha 1. List entries are taken as they stand, without that division.
  if (v.is_string()) {
    static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
    std::smatch m;
    std::string text = v.get<std::string>();
    if (!std::regex_match(text, m, hex)) {
      fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // The regex has already ensured that each pair is made of hex digits, so stoi has no bad input
    // to throw on.
    auto channel = [&](std::size_t at, const std::string& digits) {
      return static_cast<float>(std::stoi(digits.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    std::string rgb = m[1];
    return {channel(0, rgb), channel(2, rgb), channel(4, rgb),
            m[2].matched ? channel(0, m[2]) : 1.0f};
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    fail(key, "expected [r, g, b, a] or \"#rrggbb\"");
  }
  return {number(*this, key, v[0]), number(*this, key, v[1]), number(*this, key, v[2]),
          v.size() == 4 ? number(*this, key, v[3]) : 1.0f};
}

// Finds the object a reference names; `holder` is the object whose field it is.
GameObject* resolvePath(Engine& engine, GameObject& holder, const json& value,
                        const std::string& where) {
  // Null is a valid way to leave a reference empty. A caller that can't do without an object has
  // to refuse null itself, as readCall does.
  if (value.is_null()) {
    return nullptr;
  }
  if (!value.is_string()) {
    throw SceneError(where + ": expected an object path");
  }
  // The holder goes along with the path, so that a relative path such as "." can be understood
  // from the object whose field it is.
  GameObject* target = engine.find(value.get<std::string>(), &holder);
  if (!target) {
    throw SceneError(where + ": no object at " + shownInput(value.get<std::string>()));
  }
  return target;
}

// Merges the list `over` into the list `base`, entries with the same `key` ("type" for components,
// "name" for children) into one; `where` is the list's place for an error (a template may give a
// list as anything else).
json mergeByKey(const json& base, const json& over, const char* key, const std::string& where) {
  if (!base.is_array() || !over.is_array()) {
    throw SceneError(where + ": expected a list");
  }
  // Starting from the base keeps its order; entries that match are changed in place and new ones
  // go to the end.
  json result = base;
  for (const auto& entry : over) {
    // The search runs over the result and takes the first match. Two entries of `over` with the
    // same key therefore merge into one as well, and of two base entries with the same key the
    // first is changed. Entries without the key match nothing and are appended.
    auto match = std::find_if(result.begin(), result.end(), [&](const json& existing) {
      return existing.is_object() && entry.is_object() && existing.contains(key) &&
             entry.contains(key) && existing[key] == entry[key];
    });
    if (match == result.end()) {
      result.push_back(entry);
    } else if (std::string(key) == "name") {
      // A child override is itself an object that may override deeper children.
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        // The matched child may still name a template of its own, not expanded yet. The merged
        // lists then stand as the child's own fields, and they win when build expands it later.
        if (it.key() == "components" || it.key() == "children") {
          (*match)[it.key()] = mergeByKey(
              match->value(it.key(), json::array()), it.value(),
              it.key() == "components" ? "type" : "name",
              where + "[\"" + shownInput(entry[key].get<std::string>()) + "\"]." + it.key());
        } else {
          (*match)[it.key()] = it.value();
        }
      }
    } else {
      // A shallow update: overriding a component's "size" keeps its "sprite", while a field that
      // holds a list is replaced whole and not merged entry by entry.
      match->update(entry);
    }
  }
  return result;
}

AnimationCurve::Property curveProperty(const Reader& r, const std::string& name) {
  static const std::map<std::string, AnimationCurve::Property> names{
      {"localPosition", AnimationCurve::Property::LocalPosition},
      {"localScale", AnimationCurve::Property::LocalScale},
      {"localRotation", AnimationCurve::Property::LocalRotation},
      {"alpha", AnimationCurve::Property::SpriteAlpha}};
  auto it = names.find(name);
  // A curve without a "property" arrives here with an empty name, so the missing field gets this
  // error as well.
  if (it == names.end()) {
    r.fail("property", "expected localPosition, localScale, localRotation or alpha");
  }
  return it->second;
}

void checkOperation(const std::string& where, const OperationCall& call) {
  // The call's target must be set before this runs. The first behaviour that has the operation
  // decides whether an argument is needed; an argument the operation doesn't take is no error.
  for (auto* behaviour : call.target->getComponents<Behaviour>()) {
    if (behaviour->hasOperation(call.operation)) {
      const auto* entry = BehaviourRegistry::instance().find(behaviour->typeName());
      if (entry->operations.find(call.operation)->second.takesArgument && !call.argument) {
        throw SceneError(where + ".operation: " + shownInput(call.operation) +
                         " needs an integer argument");
      }
      return;
    }
  }
  throw SceneError(where + ".operation: no behaviour of " + call.target->path() +
                   " has an operation " + shownInput(call.operation));
}

// Reads {"target": path, "operation": name, "argument": n}; `bind` later
// receives the call with its target found. The target defaults to the object itself.
void readCall(Reader& reader, const json& value, const std::string& key, Engine& engine,
              GameObject& holder, std::vector<std::function<void()>>& wiring,
              std::function<OperationCall&()> slot) {
  Reader call(value, reader.where() + "." + key);
  json target = ".";
  if (const json* given = call.get("target")) {
    target = *given;
  }
  // `slot` is asked again each time the call is needed, here and in the queued function. The list
  // that holds the call may grow in between and move its elements, which would leave a kept
  // reference dangling.
  OperationCall& result = slot();
  const json* operation = call.get("operation");
  if (!operation) {
    call.fail("operation", "missing");
  }
  result.operation = call.convert<std::string>("operation", *operation);
  if (const json* argument = call.get("argument")) {
    result.argument = call.convert<int>("argument", *argument);
  }
  call.finish();
  // The queued function outlives this Reader and perhaps the JSON too, so it takes copies of the
  // target value and the place. The operation is checked there because its target is known by
  // then.
  wiring.push_back([&engine, &holder, target, where = call.where(), slot] {
    OperationCall& bound = slot();
    // A call is made on its target, so unlike a reference field it can never be empty.
    if (target.is_null()) {
      throw SceneError(where + ".target: a call needs an object; null names none");
    }
    bound.target = resolvePath(engine, holder, target, where + ".target");
    checkOperation(where, bound);
  });
}

// Reads the fields a behaviour or a component declares through FieldVisitor
// from its JSON. References are wired once every object of the file exists.
class FieldReader : public FieldVisitor {
 public:
  // Lives just as long as one component is being read. Queued functions therefore capture the
  // engine, the holder and the field itself, and never this reader.
  FieldReader(Reader& reader, Engine& engine, GameObject& holder,
              std::vector<std::function<void()>>& wiring, std::string_view keeper)
      : reader_(reader), engine_(engine), holder_(holder), wiring_(wiring), keeper_(keeper) {}

  void field(std::string_view name, int& v) override { plain(name, v); }
  void field(std::string_view name, float& v) override { plain(name, v); }
  void field(std::string_view name, bool& v) override { plain(name, v); }
  void field(std::string_view name, std::string& v) override { plain(name, v); }
  void field(std::string_view name, Vec3& v) override { plain(name, v); }
  void field(std::string_view name, Color& v) override { plain(name, v); }
  void field(std::string_view name, Vec2& v) override { plain(name, v); }

  void field(std::string_view name, std::optional<Vec2>& v) override {
    if (const json* value = take(name)) {
      v = reader_.convert<Vec2>(name, *value);
    }
  }

  // Boxes are only ever worked out, never given.
  void field(std::string_view name, Rect&) override { take(name); }

  void field(std::string_view name, std::vector<Color>& v) override {
    if (const json* value = take(name)) {
      if (!value->is_array() || value->empty()) {
        reader_.fail(name, "expected a list of colours");
      }
      // Given colours replace the defaults instead of adding to them, which is also why an empty
      // list was refused above: it would leave no colour at all.
      v.clear();
      for (const auto& entry : *value) {
        v.push_back(reader_.convert<Color>(name, entry));
      }
    }
  }

  void field(std::string_view name, std::vector<OperationCall>& v) override {
    if (const json* calls = take(name)) {
      if (!calls->is_array()) {
        reader_.fail(name, "expected a list of calls");
      }
      for (std::size_t i = 0; i < calls->size(); ++i) {
        // The element has to exist before readCall asks the slot for it. Entry i of the JSON is
        // expected at v[i], so the list must be empty when reading starts.
        v.emplace_back();
        readCall(reader_, (*calls)[i], std::string(name) + "[" + std::to_string(i) + "]", engine_,
                 holder_, wiring_, [&v, i]() -> OperationCall& { return v[i]; });
      }
    }
  }

  void field(std::string_view name, AnimationClip& v) override {
    if (const json* clip = take(name)) {
      // A nested Reader gives the clip its own check for unknown keys, with messages such as
      // "/Room: Animator.clip.length" when the field is called clip.
      Reader cr(*clip, location(name));
      cr.read("length", v.length);
      cr.read("loop", v.loop);
      if (const json* curves = cr.get("curves")) {
        for (const auto& curve : *curves) {
          v.curves.push_back(readCurve(Reader(curve, cr.where() + ".curves")));
        }
      }
      if (const json* events = cr.get("events")) {
        if (!events->is_array()) {
          cr.fail("events", "expected a list of events");
        }
        for (std::size_t i = 0; i < events->size(); ++i) {
          // A copy, because "time" belongs to the event and has to be taken out: readCall ends
          // with finish, which would report it as an unknown field of the call.
          json call = (*events)[i];
          AnimationEvent event;
          if (call.is_object() && call.contains("time")) {
            event.time = number(cr, "events", call["time"]);
            call.erase("time");
          }
          v.events.push_back(event);
          readCall(cr, call, "events[" + std::to_string(i) + "]", engine_, holder_, wiring_,
                   [&v, i]() -> OperationCall& { return v.events[i].call; });
        }
      }
      cr.finish();
    }
  }

  void choiceField(std::string_view name, std::size_t& index,
                   std::span<const std::string_view> names) override {
    if (const json* value = take(name)) {
      auto given = reader_.convert<std::string>(name, *value);
      auto found = std::find(names.begin(), names.end(), given);
      if (found == names.end()) {
        std::string expected;
        for (std::size_t i = 0; i < names.size(); ++i) {
          // Joins the names as in a sentence: for three names a, b and c the text becomes "a, b or
          // c".
          expected += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
        }
        reader_.fail(name, "expected " + expected);
      }
      // The field stores the position in `names`, so the order of that list gives the stored
      // number its meaning.
      index = static_cast<std::size_t>(found - names.begin());
    }
  }

  void descendantField(std::string_view name, Ref<GameObject>& v) override {
    if (const json* value = take(name)) {
      wiring_.push_back(
          [&engine = engine_, &holder = holder_, value = *value, where = location(name), &v] {
            GameObject* target = resolvePath(engine, holder, value, where);
            const GameObject* above = target ? target->parent() : nullptr;
            // Climbs from the target's parent until it meets the holder or runs out of parents.
            // Starting at the parent means that the holder itself doesn't count as its own
            // descendant.
            while (above && above != &holder) {
              above = above->parent();
            }
            if (target && !above) {
              throw SceneError(where + ": " + target->path() + " is not below " + holder.path());
            }
            v = target;
          });
    }
  }

  void field(std::string_view name, std::vector<std::string>& v) override {
    if (const json* value = take(name)) {
      if (!value->is_array()) {
        reader_.fail(name, "expected a list of strings");
      }
      v.clear();
      for (const auto& entry : *value) {
        v.push_back(reader_.convert<std::string>(name, entry));
      }
    }
  }

  void field(std::string_view name, Ref<GameObject>& v) override {
    if (const json* value = take(name)) {
      // The JSON value is copied because it may sit in an expanded template that is gone when
      // build returns. `v` is captured by reference, so the component must stay at its address
      // until the wiring has run.
      wiring_.push_back([&engine = engine_, &holder = holder_, value = *value,
                         where = location(name),
                         &v] { v = resolvePath(engine, holder, value, where); });
    }
  }

  void field(std::string_view name, std::vector<Ref<GameObject>>& v) override {
    if (const json* value = take(name)) {
      if (!value->is_array()) {
        reader_.fail(name, "expected a list of object paths");
      }
      wiring_.push_back(
          [&engine = engine_, &holder = holder_, value = *value, where = location(name), &v] {
            // The list is emptied when the wiring runs, so the defaults stay visible until then. A
            // null entry keeps its place as an empty reference.
            v.clear();
            for (const auto& entry : value) {
              v.emplace_back(resolvePath(engine, holder, entry, where));
            }
          });
    }
  }

  void field(std::string_view name, ClipRef& v) override {
    if (const json* value = take(name)) {
      // Clips don't depend on the objects of the scene, so they are looked up at once and need no
      // wiring.
      v = clip(name, *value);
    }
  }

  void field(std::string_view name, std::vector<ClipRef>& v) override {
    if (const json* value = take(name)) {
      if (!value->is_array()) {
        reader_.fail(name, "expected a list of clip names");
      }
      v.clear();
      for (const auto& entry : *value) {
        v.push_back(clip(name, entry));
      }
    }
  }

  void componentField(std::string_view name, const ComponentSlot& slot) override {
    if (const json* value = take(name)) {
      // The slot is copied into the queued function and later decides whether the object has a
      // component of its type; the error names that type.
      wiring_.push_back([&engine = engine_, &holder = holder_, value = *value,
                         where = location(name), slot] {
        GameObject* target = resolvePath(engine, holder, value, where);
        if (!slot.assign(target)) {
          throw SceneError(where + ": " + target->path() + " has no " + std::string(slot.typeName));
        }
      });
    }
  }

 private:
  std::string location(std::string_view name) const {
    return reader_.where() + "." + std::string(name);
  }

  const json* take(std::string_view name) {
    const json* value = reader_.get(name);
    // A state field is refused only when the scene gives it. When the key is absent, the field
    // passes through here unnoticed and keeps its value.
    if (value && isStateField()) {
      reader_.fail(
          name, "is kept by the " + std::string(keeper_) + " itself and cannot be set in a scene");
    }
    return value;
  }

  template <class T>
  void plain(std::string_view name, T& v) {
    if (const json* value = take(name)) {
      v = reader_.convert<T>(name, *value);
    }
  }

  // Takes the Reader by value so that the caller can pass a temporary; the JSON it refers to
  // belongs to the caller and remains alive.
  static AnimationCurve readCurve(Reader kr) {
    AnimationCurve curve;
    std::string property;
    kr.read("property", property);
    curve.property = curveProperty(kr, property);
    if (const json* keys = kr.get("keys")) {
      for (const auto& key : *keys) {
        if (!key.is_array() || key.size() < 2) {
          kr.fail("keys", "expected [time, x, y, z] entries");
        }
        AnimationCurve::Key k;
        k.time = number(kr, "keys", key[0]);
        float values[3] = {0, 0, 0};
        // Axes that are not given stay 0 and entries after the third axis are ignored: [0.5, 1] is
        // time 0.5 with the value (1, 0, 0).
        for (std::size_t i = 1; i < key.size() && i < 4; ++i) {
          values[i - 1] = number(kr, "keys", key[i]);
        }
        k.value = {values[0], values[1], values[2]};
        curve.keys.push_back(k);
      }
    }
    kr.finish();
    return curve;
  }

  ClipRef clip(std::string_view name, const json& value) {
    // Null leaves the clip empty on purpose, whereas a name that no clip bears is an error.
    if (value.is_null()) {
      return nullptr;
    }
    if (!value.is_string()) {
      reader_.fail(name, "expected a clip name");
    }
    ClipRef found = engine_.clips().find(value.get<std::string>());
    if (!found) {
      reader_.fail(name, "no sound clip named \"" + shownInput(value.get<std::string>()) + "\"");
    }
    return found;
  }

  Reader& reader_;
  Engine& engine_;
  GameObject& holder_;
  std::vector<std::function<void()>>& wiring_;
  std::string_view keeper_;  // what keeps state fields: "behaviour" or "component"
};

}  // namespace

namespace {

// Walks a JSON text without building it, and finds what keeps it from being read: nesting deeper
// than the limit (the value is built only once it is known to be shallow enough, since copying and
// checking it recurse once a level; the parser's own callback would cost time by the square of an
// object's size), or any mistake of the parser's, a number beyond a double's range among them.
// Either is told with the place in the file: the keys and indices that lead to it, and its line
// and column.
class JsonCheck : public json::json_sax_t {
 public:
  explicit JsonCheck(std::string_view text) : text_(text) {}

  // Empty when the text is fine.
  const std::string& problem() const { return problem_; }

  // Returning true lets the parser go on and false ends the walk at once. Plain values need no
  // look at their content, as they matter just for counting array elements.
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return enter(false); }
  bool key(string_t& name) override {
    // The parser reports a key inside an object, so enter has pushed a level by then. Keeping the
    // latest key is enough to name the place of a mistake in its value.
    levels_.back().key = name;
    return true;
  }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(true); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t position, const std::string&,
                   const json::exception& error) override {
    std::string what = error.what();
    // "[json.exception.parse_error.101] parse error at ...": the bracket says nothing to a reader.
    if (auto bracket = what.find("] ");
        what.starts_with("[json.exception") && bracket != std::string::npos) {
      what.erase(0, bracket + 2);
    }
    // place(false) because the failing element was never counted: after two good elements of
    // "objects" the message starts with "objects[2]: ".
    problem_ = place(false) + "not valid JSON: " + what + " (" + lineAndColumn(position) + ")";
    return false;
  }

 private:
  struct Level {
    bool array = false;
    std::size_t count = 0;  // elements begun, in an array
    std::string key;        // the latest key, in an object
  };

  bool value() {
    if (!levels_.empty() && levels_.back().array) {
      ++levels_.back().count;
    }
    return true;
  }
  bool enter(bool array) {
    // The container counts as an element of its parent before the limit is tested, which is why
    // the error below asks for place(true): the failing value has already begun.
    value();
    // levels_ holds the containers already open, so exactly kMaxSceneNesting of them may be open
    // at once and the next one is refused.
    if (levels_.size() >= static_cast<std::size_t>(kMaxSceneNesting)) {
      problem_ = place(true) + "nested deeper than " + std::to_string(kMaxSceneNesting) +
                 " levels, more than any scene needs";
      return false;
    }
    levels_.push_back({array, 0, {}});
    return true;
  }
  bool leave() {
    levels_.pop_back();
    return true;
  }

  // "objects[2].position[1]: " for the value being read; in an array, the element that failed is
  // the one after those begun, unless it is a nested value that began already.
  std::string place(bool begun) const {
    std::string path;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const Level& level = levels_[i];
      const bool innermost = i + 1 == levels_.size();
      if (level.array) {
        // The count is one more than the index of the latest element begun. Outer arrays always
        // use count - 1, since the value being read lies inside that element; the innermost one
        // uses count when its next element failed before it began.
        const std::size_t index = innermost && !begun ? level.count : level.count - 1;
        path += "[" + std::to_string(index) + "]";
      } else if (!level.key.empty()) {
        path += (path.empty() ? "" : ".") + level.key;
      }
    }
    constexpr std::size_t kShownPath = 200;
    if (path.size() > kShownPath) {
      // The end of the path is kept, as the part closest to the mistake helps most in finding it.
      path = "..." + path.substr(path.size() - kShownPath);
    }
    return path.empty() ? std::string() : path + ": ";
  }

  std::string lineAndColumn(std::size_t position) const {
    const std::string_view before = text_.substr(0, std::min(position, text_.size()));
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column =
        before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  std::string_view text_;
  std::vector<Level> levels_;
  std::string problem_;
};

json parseSceneText(std::string_view text, const std::string& label) {
  // Checked here as well as in readJsonFile, because loadText passes its text straight to this
  // function.
  if (text.size() > kMaxSceneFileBytes) {
    throw SceneError(label + ": is larger than " + byteSizeText(kMaxSceneFileBytes));
  }
  JsonCheck check(text);
  // The result can be ignored: a walk that stops early has filled in problem(), which is tested
  // next.
  json::sax_parse(text, &check);
  if (!check.problem().empty()) {
    throw SceneError(label + ": " + check.problem());
  }
  // The check read the same text with the same parser, so this parse cannot fail.
  return json::parse(text);
}

json readJsonFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = readFileText(file, kMaxSceneFileBytes);
  } catch (const FileError& error) {
    // Turned into a SceneError so that useTemplates, which catches that type, can put the scene's
    // field in front of a file error too.
    throw SceneError(error.what());
  }
  return parseSceneText(text, file.string());
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine)
    : engine_(engine), templates_(std::make_unique<json>(json::object())) {}

SceneBuilder::~SceneBuilder() = default;

std::vector<GameObject*> SceneBuilder::load(const std::filesystem::path& file) {
  // Must be set before loadJson, which resolves the template files under "uses" against it.
  baseDirectory_ = file.parent_path();
  return loadJson(readJsonFile(file), file.string());
}

std::vector<GameObject*> SceneBuilder::loadText(std::string_view text, const std::string& label,
                                                const std::filesystem::path& baseDirectory) {
  baseDirectory_ = baseDirectory;
  return loadJson(parseSceneText(text, label), label);
}

void SceneBuilder::useTemplates(const json& uses, const std::string& where) {
  if (!uses.is_array() ||
      !std::all_of(uses.begin(), uses.end(), [](const json& e) { return e.is_string(); })) {
    throw SceneError(where + ": uses: expected a list of template files");
  }
  for (std::size_t i = 0; i < uses.size(); ++i) {
    // Relative to the directory of the scene, not to the working directory.
    std::filesystem::path file = baseDirectory_ / uses[i].get<std::string>();
    // The error names the scene's field as well as the template file and its place.
    try {
      json shared = readJsonFile(file);
      Reader library(shared, file.string(), Reader::Level::File);
      const json* templates = library.get("templates");
      if (!templates || !templates->is_object()) {
        library.fail("templates", "expected an object of named templates");
      }
      // "templates" is the one key a template file may have, so such a file can't pull in others
      // through a "uses" of its own.
      library.finish();
      addTemplates(*templates, file.string());
    } catch (const SceneError& error) {
      throw SceneError(where + ": uses[" + std::to_string(i) + "]: " + error.what());
    }
  }
}

void SceneBuilder::addTemplates(const json& templates, const std::string& file) {
  // A template with a name already known replaces the earlier one whole; the two are not merged.
  // Among the files of "uses" the later one therefore wins.
  templates_->update(templates);
  for (auto it = templates.begin(); it != templates.end(); ++it) {
    templateFiles_[it.key()] = file;
  }
}

std::vector<GameObject*> SceneBuilder::loadJson(const json& scene, const std::string& label) {
  label_ = label;
  // An earlier load that threw may have left state behind, and the queued functions among it refer
  // to objects destroyed since, so everything starts empty.
  wiring_.clear();
  *templates_ = json::object();
  templateFiles_.clear();
  templatesInUse_.clear();
  usesItself_.clear();
  Reader top(scene, label, Reader::Level::File);
  if (const json* uses = top.get("uses")) {
    // Shared templates have to come first, since addTemplates lets the later definition win.
    useTemplates(*uses, label);
  }
  if (const json* templates = top.get("templates")) {
    if (!templates->is_object()) {
      top.fail("templates", "expected an object of named templates");
    }
    addTemplates(*templates, label);  // the scene's own templates win over shared ones
  }
  const json* objects = top.get("objects");
  if (!objects || !objects->is_array()) {
    top.fail("objects", "expected a list of objects");
  }
  top.finish();

  std::vector<GameObject*> roots;
  // Taken before anything is built; it marks where this file's roots begin, in case they have to
  // be removed again.
  std::size_t rootsBefore = engine_.roots_.size();
  engine_.beginBuilding();
  try {
    for (std::size_t i = 0; i < objects->size(); ++i) {
      roots.push_back(
          &build((*objects)[i], nullptr, label + ": objects[" + std::to_string(i) + "]", 1));
    }
    // Runs after the last object was built, so a reference may point to an object further down in
    // the file. An error here undoes the whole load just as one in build does.
    for (const auto& wire : wiring_) {
      wire();
    }
  } catch (...) {
    // New roots are appended, so everything past the old ones came from this file.
    while (engine_.roots_.size() > rootsBefore) {
      engine_.destroyNow(*engine_.roots_.back());
    }
    // Reset directly, because endBuilding takes the new roots and these have just been destroyed.
    engine_.building_ = false;
    throw;
  }
  wiring_.clear();
  engine_.endBuilding(roots);
  return roots;
}

std::string SceneBuilder::templateField(const std::string& where) const {
  return where + ".template: ";
}

void SceneBuilder::enterTemplate(const std::string& name, const std::string& where) {
  auto first = std::find(templatesInUse_.begin(), templatesInUse_.end(), name);
  // Meeting a name again is no proof of a cycle: a scene object made from template A may add a
  // child that is also made from A, and that ends. Only a template that leads back to itself by
  // its own definition is refused.
  if (first != templatesInUse_.end() && usesItself(name)) {
    std::string cycle;
    // Starts at the first use of the name, so the message shows the loop alone: "a" (file) -> "b"
    // (file) -> "a".
    for (auto it = first; it != templatesInUse_.end(); ++it) {
      cycle += "\"" + *it + "\" (" + templateFiles_[*it] + ") -> ";
    }
    throw SceneError(templateField(where) + "templates that use themselves: " + cycle + "\"" +
                     name + "\"");
  }
  // Each template in use is a level of expansion; a chain of thousands would exhaust the stack.
  if (templatesInUse_.size() >= kMaxTemplatesInUse) {
    throw SceneError(templateField(where) + "more than " + std::to_string(kMaxTemplatesInUse) +
                     " templates in use within one another, more than any scene needs");
  }
  // Not popped in this class's expand; build cuts the list back once the object and its children
  // are done.
  templatesInUse_.push_back(name);
}

namespace {

// The templates that objects of `definition` are made from: the definition's own base and those
// of its children, at every level.
void collectTemplateNames(const json& definition, std::vector<std::string>& out) {
  if (!definition.is_object()) {
    return;
  }
  // A base that is not a string is passed over here; expand reports it if an object is really made
  // from that definition.
  if (const auto base = definition.find("template");
      base != definition.end() && base->is_string()) {
    out.push_back(base->get<std::string>());
  }
  if (const auto children = definition.find("children");
      children != definition.end() && children->is_array()) {
    for (const auto& child : *children) {
      collectTemplateNames(child, out);
    }
  }
}

}  // namespace

bool SceneBuilder::usesItself(const std::string& name) {
  // The answer depends on the definitions alone, which stay fixed once building starts, so it is
  // kept until loadJson clears it.
  if (const auto known = usesItself_.find(name); known != usesItself_.end()) {
    return known->second;
  }
  // A walk over the templates each one names, from this one's definition; at most one visit each.
  std::vector<std::string> pending;
  collectTemplateNames(templates_->value(name, json::object()), pending);
  std::set<std::string> seen;
  bool found = false;
  while (!pending.empty() && !found) {
    std::string next = std::move(pending.back());
    pending.pop_back();
    // Tested before `seen`, because returning to the start is the very thing looked for. With a
    // made from b and b made from a, the walk takes b, then a, and stops with true.
    if (next == name) {
      found = true;
    } else if (seen.insert(next).second && templates_->contains(next)) {
      collectTemplateNames((*templates_)[next], pending);
    }
  }
  usesItself_[name] = found;
  return found;
}

json SceneBuilder::expand(const json& object, const std::string& where) {
  const json& name = object["template"];
  if (!name.is_string() || !templates_->contains(name.get<std::string>())) {
    throw SceneError(templateField(where) + "no template named " +
                     (name.is_string() ? "\"" + shownInput(name.get<std::string>()) + "\""
                                       : shownInput(name.dump())));
  }
  // Entered before the base is expanded, so that a chain of bases is noticed as a cycle or as too
  // long before it recurses further.
  enterTemplate(name.get<std::string>(), where);
  const json& base = (*templates_)[name.get<std::string>()];
  if (!base.is_object()) {
    throw SceneError(templateField(where) + "the template \"" +
                     shownInput(name.get<std::string>()) + "\" is not an object");
  }
  // The deepest base is laid down first and each layer over it wins. The returned value never has
  // a "template" key of its own at the top, which build's finish would report as unknown.
  json result = base.is_object() && base.contains("template") ? expand(base, where) : base;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == "template") {
      continue;
    }
    if (it.key() == "components" || it.key() == "children") {
      result[it.key()] =
          mergeByKey(result.value(it.key(), json::array()), *it,
                     it.key() == "components" ? "type" : "name", where + "." + it.key());
    } else {
      // Any other field is replaced whole: a position of [5, 0] over a base's [1, 2, 3] gives z =
      // 0, not 3.
      result[it.key()] = *it;
    }
  }
  return result;
}

GameObject& SceneBuilder::build(const json& source, GameObject* parent, const std::string& where,
                                int depth) {
  // Roots are built at depth 1, so exactly kMaxObjectDepth levels are allowed. The test comes
  // before expansion and keeps a deep tree from recursing without bound.
  if (depth > kMaxObjectDepth) {
    throw SceneError(where + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                     " levels, more than any scene needs");
  }
  // Only an object made from a template is a new value; any other is read where it is, so that
  // building a deep tree costs no copy of it per level.
  const std::size_t templatesBefore = templatesInUse_.size();
  std::optional<json> expanded;
  const json& object = source.is_object() && source.contains("template")
                           ? expanded.emplace(expand(source, where))
                           : source;
  if (!object.is_object()) {
    throw SceneError(where + ": expected an object");
  }
  // Tested after expansion, so the name may come from the template, and before createObject, so no
  // nameless object is made.
  if (!object.contains("name") || !object["name"].is_string()) {
    throw SceneError(where + ".name: every object needs a \"name\" string");
  }
  std::string name = object["name"].get<std::string>();
  std::string path = (parent ? parent->path() : std::string()) + "/" + name;
  // From here on messages name the object by its path in the scene; until now only its index in
  // the list could be told.
  Reader r(object, label_ + ": object " + path);
  GameObject& built = engine_.createObject(name, parent);
  // Already read above; asked for again so that finish knows the key.
  r.get("name");

  // Starts from the tag the new object already has, so that a scene without "tag" leaves it
  // unchanged.
  std::string tag = built.tag();
  r.read("tag", tag);
  built.setTag(tag);
  bool active = true;
  r.read("active", active);
  built.activeSelf_ = active;
  Vec3 position;
  r.read("position", position);
  built.setLocalPosition(position);
  if (const json* rotation = r.get("rotation")) {
    // A single number turns about z: 90 gives (0, 0, 90). The plain Vec3 conversion would put 90
    // on all three axes.
    built.setLocalRotation(rotation->is_number()
                               ? Vec3{0, 0, r.convert<float>("rotation", *rotation)}
                               : r.convert<Vec3>("rotation", *rotation));
  }
  // The default has to be set here, since a missing "scale" leaves the variable as it is.
  Vec3 scale{1, 1, 1};
  r.read("scale", scale);
  built.setLocalScale(scale);

  if (const json* components = r.get("components")) {
    if (!components->is_array()) {
      r.fail("components", "expected a list");
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
      buildComponent(built, (*components)[i], r.where(), i);
    }
  }
  if (const json* children = r.get("children")) {
    if (!children->is_array()) {
      r.fail("children", "expected a list");
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
      // The new object is the parent, so it must exist before its children; references between
      // them wait for the wiring.
      build((*children)[i], &built, r.where() + ".children[" + std::to_string(i) + "]", depth + 1);
    }
  }
  r.finish();
  // Cut back only after the children, because they may come from the same templates and must be
  // checked against them. The next sibling then starts with the list this object found.
  templatesInUse_.resize(templatesBefore);
  return built;
}

namespace {

// Gives every component type a function of the same signature, so that their addresses fit into
// one table.
template <class T>
Component& add(GameObject& object) {
  return object.addComponent<T>();
}

// The engine's own components by the names scene files use; their fields are
// each one's `fields` declaration.
const std::map<std::string, Component& (*)(GameObject&), std::less<>>& builtInComponents() {
  // A component missing from this table can't be named in a scene unless it is registered as a
  // behaviour. The table is built once, on first use.
  static const std::map<std::string, Component& (*)(GameObject&), std::less<>> types{
      {std::string(SpriteRenderer::kTypeName), add<SpriteRenderer>},
      {std::string(BoxCollider2D::kTypeName), add<BoxCollider2D>},
      {std::string(Canvas::kTypeName), add<Canvas>},
      {std::string(Image::kTypeName), add<Image>},
      {std::string(Text::kTypeName), add<Text>},
      {std::string(Button::kTypeName), add<Button>},
      {std::string(ScrollView::kTypeName), add<ScrollView>},
      {std::string(Camera::kTypeName), add<Camera>},
      {std::string(AudioSource::kTypeName), add<AudioSource>},
      {std::string(Animator::kTypeName), add<Animator>},
      {std::string(ParticleSystem::kTypeName), add<ParticleSystem>}};
  return types;
}

// A sprite without a size is as large as its art says.
void sizeFromArt(const Engine& engine, SpriteRenderer& sprite, const Reader& r, bool sizeGiven) {
  // A given size wins over the art, and without a sprite name or an art directory there is no file
  // to measure, so the component's default size stays.
  if (sizeGiven || sprite.sprite.empty() || engine.options().artDirectory.empty()) {
    return;
  }
  try {
    sprite.size = svgSpriteSize(engine.options().artDirectory / sprite.sprite);
  } catch (const SceneError& error) {
    // An unreadable drawing is reported as a mistake of the "sprite" field, with the object's
    // place in front of the file's own message.
    r.fail("sprite", error.what());
  }
}

}  // namespace

bool SceneBuilder::isBuiltInComponent(std::string_view type) {
  return builtInComponents().find(type) != builtInComponents().end();
}

// Creates one component, fills its fields through FieldReader and queues its references. The
// component is attached to the object before its fields are read; if reading throws, loadJson
// removes it together with its root.
void SceneBuilder::buildComponent(GameObject& object, const json& component,
                                  const std::string& where, std::size_t index) {
  if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
    throw SceneError(where + ".components[" + std::to_string(index) +
                     "].type: every component needs a type string");
  }
  std::string type = component["type"].get<std::string>();
  // `where` already names the object, so a message reads "room.json: object /Room: Image.color:
  // ..." for a mistake in the colour of an Image.
  Reader r(component, where + ": " + type);
  r.get("type");
  bool enabled = true;
  r.read("enabled", enabled);

  Component* built = nullptr;
  // Built-in names are looked up first, so a behaviour registered under one of them can't be
  // reached from a scene.
  if (auto add = builtInComponents().find(type); add != builtInComponents().end()) {
    built = &add->second(object);
    FieldReader fields(r, engine_, object, wiring_, "component");
    built->fields(fields);
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(built)) {
      // Whether a size was given has to be asked of the JSON, since the component's field looks
      // the same with a default as with an equal given value.
      sizeFromArt(engine_, *sprite, r, component.contains("size"));
    }
  } else {
    auto behaviour = BehaviourRegistry::instance().create(type);
    if (!behaviour) {
      throw SceneError(where + ": no component or behaviour type named \"" + shownInput(type) +
                       "\"");
    }
    // The pointer is taken before the move; moving a unique_ptr hands over ownership and leaves
    // the behaviour at its address.
    built = behaviour.get();
    object.addComponent(std::move(behaviour));
    FieldReader fields(r, engine_, object, wiring_, "behaviour");
    built->fields(fields);
  }
  // Runs after the component has declared all its fields, so a key that neither it nor this
  // function asked for is an error.
  r.finish();
  built->enabled_ = enabled;
}

}  // namespace engine
