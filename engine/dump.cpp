/*
 * Turns the running scene into one JSON value. dumpState walks the objects in hierarchy order and
 * builds an entry for each; the helpers fill in its components by passing a FieldWriter to their
 * fields method, so a component's own declaration decides what appears. A missing component or an
 * empty reference becomes null, while lists stay arrays even when empty.
 */
#include "engine/dump.hpp"

#include <nlohmann/json.hpp>

#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"

namespace engine {

using nlohmann::json;

namespace {

json vec(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}
json color(Color c) {
  return json::array({c.r, c.g, c.b, c.a});
}
// References are written as hierarchy paths, and an empty one as null, so its key is still
// present.
json path(const GameObject* o) {
  return o ? json(o->path()) : json();
}

// Receives each declared field by type and stores it in a JSON object under the field's name. The
// references it is handed are not const because the visitor interface is shared with loading; here
// they are only read.
class FieldWriter : public FieldVisitor {
 public:
  // Keeps a reference, so the JSON object must outlive the writer.
  explicit FieldWriter(json& out) : out_(out) {}

  void field(std::string_view name, int& v) override { put(name, v); }
  void field(std::string_view name, float& v) override { put(name, v); }
  void field(std::string_view name, bool& v) override { put(name, v); }
  void field(std::string_view name, std::string& v) override { put(name, v); }
  void field(std::string_view name, std::vector<std::string>& v) override { put(name, v); }
  void field(std::string_view name, Vec3& v) override { put(name, vec(v)); }
  void field(std::string_view name, Color& v) override { put(name, color(v)); }
  void field(std::string_view name, Ref<GameObject>& v) override { put(name, path(v.get())); }
  void field(std::string_view name, std::vector<Ref<GameObject>>& v) override {
    json list = json::array();
    for (const auto& ref : v) {
      list.push_back(path(ref.get()));
    }
    put(name, list);
  }
  void field(std::string_view name, ClipRef& v) override { put(name, v ? json(v->name) : json()); }
  void field(std::string_view name, std::vector<ClipRef>& v) override {
    json list = json::array();
    for (const auto& clip : v) {
      list.push_back(clip ? json(clip->name) : json());
    }
    put(name, list);
  }
  // Writes the path of the object that carries the component, not which component it is.
  void componentField(std::string_view name, const ComponentSlot& slot) override {
    Component* c = slot.get();
    put(name, c ? json(c->gameObject().path()) : json());
  }
  void field(std::string_view name, Vec2& v) override { put(name, json::array({v.x, v.y})); }
  void field(std::string_view name, std::optional<Vec2>& v) override {
    put(name, v ? json::array({v->x, v->y}) : json());
  }
  void field(std::string_view name, Rect& v) override {
    put(name, json::array({v.minX, v.minY, v.maxX, v.maxY}));
  }
  void field(std::string_view name, std::vector<Color>& v) override {
    json list = json::array();
    for (const auto& c : v) {
      list.push_back(color(c));
    }
    put(name, list);
  }
  void field(std::string_view name, std::vector<OperationCall>& v) override {
    json calls = json::array();
    for (const auto& call : v) {
      json entry = {{"target", path(call.target.get())}, {"operation", call.operation}};
      // The argument key is present only when the binding has one, which keeps a call without an
      // argument apart from a call with 0.
      if (call.argument) {
        entry["argument"] = *call.argument;
      }
      calls.push_back(entry);
    }
    put(name, calls);
  }
  void choiceField(std::string_view name, std::size_t& index,
                   std::span<const std::string_view> names) override {
    // The index must be below the number of names; it is not checked here.
    put(name, std::string(names[index]));
  }

 private:
  // Settings make a component; the dump shows what a script watches.
  void put(std::string_view name, json value) {
    // All overloads end here, so this one test keeps settings out. For a SpriteRenderer, color,
    // sortingOrder and alpha are written, while sprite, size, flipX, jelly and shiny are not.
    if (!isSettingField()) {
      out_[std::string(name)] = std::move(value);
    }
  }
  json& out_;
};

// What the component declares for the dump, and whether it is switched on
// when `withEnabled`; null when the object has no such component.
json fieldsOf(Component& c, bool withEnabled) {
  // Starts as an empty object and not as null, so a component that declares nothing to show still
  // differs from a missing one.
  json out = json::object();
  FieldWriter writer(out);
  c.fields(writer);
  if (withEnabled) {
    // Added after the fields, so a declared field called "enabled" would be overwritten.
    out["enabled"] = c.enabled();
  }
  return out;
}

template <class T>
json dumpComponent(const GameObject& o, bool withEnabled) {
  // Looks up one component of the type; kinds that can occur several times on an object have list
  // helpers of their own below.
  auto* c = o.getComponent<T>();
  return c ? fieldsOf(*c, withEnabled) : json();
}

// Every AudioSource of the object, so that a script can hear what plays.
json dumpAudioSources(const GameObject& o) {
  json list = json::array();
  for (auto* a : o.getComponents<AudioSource>()) {
    list.push_back(fieldsOf(*a, false));
  }
  return list;
}

json dumpBehaviours(const GameObject& o) {
  json list = json::array();
  for (auto* b : o.getComponents<Behaviour>()) {
    json fields = json::object();
    FieldWriter writer(fields);
    b->fields(writer);
    // The declared fields sit in a nested object, so a behaviour may have a field named "type" or
    // "enabled" without a clash. The type tells apart several behaviours on one object.
    list.push_back({{"type", b->typeName()}, {"enabled", b->enabled()}, {"fields", fields}});
  }
  return list;
}

}  // namespace

// Reads the engine without changing it. The log lines are passed in by the caller, who decides
// which ones belong to this dump.
json dumpState(const Engine& engine, const std::vector<std::string>& log) {
  json objects = json::array();
  // Hierarchy order puts a parent ahead of its children. Both the object's own active flag and the
  // one that takes its parents into account are written, so a reader can tell an object switched
  // off itself from one hidden by a parent.
  for (const GameObject* o : engine.objectsInHierarchyOrder()) {
    objects.push_back({{"path", o->path()},
                       {"name", o->name()},
                       {"tag", o->tag()},
                       {"active", o->activeSelf()},
                       {"activeInHierarchy", o->activeInHierarchy()},
                       {"position", vec(o->position())},
                       {"localPosition", vec(o->localPosition())},
                       {"scale", vec(o->localScale())},
                       {"sprite", dumpComponent<SpriteRenderer>(*o, true)},
                       {"collider", dumpComponent<BoxCollider2D>(*o, true)},
                       {"button", dumpComponent<Button>(*o, false)},
                       {"audioSources", dumpAudioSources(*o)},
                       {"scrollView", dumpComponent<ScrollView>(*o, true)},
                       {"behaviours", dumpBehaviours(*o)}});
  }
  return {{"scene", engine.sceneIndex()},
          {"time", engine.time().time},
          {"log", log},
          {"listenerVolume", engine.listenerVolume()},
          {"musicVolume", engine.musicVolume()},
          {"effectsVolume", engine.effectsVolume()},
          {"objects", objects}};
}

}  // namespace engine
