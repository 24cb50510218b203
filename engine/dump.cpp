#include "engine/dump.hpp"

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
json path(const GameObject* o) {
  return o ? json(o->path()) : json();
}

class FieldWriter : public FieldVisitor {
 public:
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
  void componentField(std::string_view name, const ComponentSlot& slot) override {
    Component* c = slot.get();
    put(name, c ? json(c->gameObject().path()) : json());
  }

 private:
  void put(std::string_view name, json value) { out_[std::string(name)] = std::move(value); }
  json& out_;
};

json dumpSprite(const GameObject& o) {
  auto* s = o.getComponent<SpriteRenderer>();
  if (!s) {
    return nullptr;
  }
  return {{"alpha", s->color.a},
          {"color", color(s->color)},
          {"sortingOrder", s->sortingOrder},
          {"enabled", s->enabled()}};
}

json dumpCollider(const GameObject& o) {
  auto* c = o.getComponent<BoxCollider2D>();
  if (!c) {
    return nullptr;
  }
  Rect b = c->bounds();
  return {{"enabled", c->enabled()}, {"bounds", json::array({b.minX, b.minY, b.maxX, b.maxY})}};
}

json dumpButton(const GameObject& o) {
  auto* b = o.getComponent<Button>();
  if (!b) {
    return nullptr;
  }
  json calls = json::array();
  for (const auto& call : b->onClick) {
    json entry = {{"target", path(call.target.get())}, {"operation", call.operation}};
    if (call.argument) {
      entry["argument"] = *call.argument;
    }
    calls.push_back(entry);
  }
  return {{"interactable", b->interactable}, {"onClick", calls}};
}

json dumpScrollView(const GameObject& o) {
  auto* v = o.getComponent<ScrollView>();
  if (!v) {
    return nullptr;
  }
  Rect b = v->viewport();
  return {{"enabled", v->enabled()},
          {"axis", v->axis == ScrollView::Axis::Vertical ? "vertical" : "horizontal"},
          {"content", path(v->content.get())},
          {"viewport", json::array({b.minX, b.minY, b.maxX, b.maxY})}};
}

json dumpBehaviours(const GameObject& o) {
  json list = json::array();
  for (auto* b : o.getComponents<Behaviour>()) {
    json fields = json::object();
    FieldWriter writer(fields);
    b->fields(writer);
    list.push_back({{"type", b->typeName()}, {"enabled", b->enabled()}, {"fields", fields}});
  }
  return list;
}

}  // namespace

json dumpState(const Engine& engine, const std::vector<std::string>& log) {
  json objects = json::array();
  for (const GameObject* o : engine.objectsInHierarchyOrder()) {
    objects.push_back({{"path", o->path()},
                       {"name", o->name()},
                       {"tag", o->tag()},
                       {"active", o->activeSelf()},
                       {"activeInHierarchy", o->activeInHierarchy()},
                       {"position", vec(o->position())},
                       {"localPosition", vec(o->localPosition())},
                       {"scale", vec(o->localScale())},
                       {"sprite", dumpSprite(*o)},
                       {"collider", dumpCollider(*o)},
                       {"button", dumpButton(*o)},
                       {"scrollView", dumpScrollView(*o)},
                       {"behaviours", dumpBehaviours(*o)}});
  }
  return {{"scene", engine.sceneIndex()},
          {"time", engine.time().time},
          {"log", log},
          {"objects", objects}};
}

}  // namespace engine
