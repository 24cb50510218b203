#include "engine/scene_file.hpp"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

namespace engine {

using nlohmann::json;

namespace {

// Reads the keys of one JSON object, remembers which were used, and turns
// every mistake into an error that says where it is.
class Reader {
 public:
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) {
      throw SceneError(where_ + ": expected an object");
    }
  }

  [[noreturn]] void fail(std::string_view key, const std::string& message) const {
    throw SceneError(where_ + "." + std::string(key) + ": " + message);
  }
  const std::string& where() const { return where_; }

  const json* get(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) {
      return nullptr;
    }
    used_.insert(std::string(key));
    return &*it;
  }

  template <class T>
  void read(std::string_view key, T& out) {
    if (const json* value = get(key)) {
      out = convert<T>(key, *value);
    }
  }

  template <class T>
  T convert(std::string_view key, const json& value) const;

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
  std::set<std::string, std::less<>> used_;
};

float number(const Reader& r, std::string_view key, const json& v) {
  if (!v.is_number()) {
    r.fail(key, "expected a number");
  }
  return v.get<float>();
}

template <>
float Reader::convert<float>(std::string_view key, const json& v) const {
  return number(*this, key, v);
}

template <>
int Reader::convert<int>(std::string_view key, const json& v) const {
  if (!v.is_number_integer()) {
    fail(key, "expected an integer");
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
  if (v.is_string()) {
    static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
    std::smatch m;
    std::string text = v.get<std::string>();
    if (!std::regex_match(text, m, hex)) {
      fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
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
  if (value.is_null()) {
    return nullptr;
  }
  if (!value.is_string()) {
    throw SceneError(where + ": expected an object path");
  }
  GameObject* target = engine.find(value.get<std::string>(), &holder);
  if (!target) {
    throw SceneError(where + ": no object at " + value.get<std::string>());
  }
  return target;
}

// Reads behaviour fields declared through FieldVisitor from the behaviour's JSON.
// References are wired once every object of the file exists.
class FieldReader : public FieldVisitor {
 public:
  FieldReader(Reader& reader, Engine& engine, GameObject& holder,
              std::vector<std::function<void()>>& wiring)
      : reader_(reader), engine_(engine), holder_(holder), wiring_(wiring) {}

  void field(std::string_view name, int& v) override { plain(name, v); }
  void field(std::string_view name, float& v) override { plain(name, v); }
  void field(std::string_view name, bool& v) override { plain(name, v); }
  void field(std::string_view name, std::string& v) override { plain(name, v); }
  void field(std::string_view name, Vec3& v) override { plain(name, v); }
  void field(std::string_view name, Color& v) override { plain(name, v); }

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
            v.clear();
            for (const auto& entry : value) {
              v.emplace_back(resolvePath(engine, holder, entry, where));
            }
          });
    }
  }

  void field(std::string_view name, ClipRef& v) override {
    if (const json* value = take(name)) {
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
    if (value && isStateField()) {
      reader_.fail(name, "is kept by the behaviour itself and cannot be set in a scene");
    }
    return value;
  }

  template <class T>
  void plain(std::string_view name, T& v) {
    if (const json* value = take(name)) {
      v = reader_.convert<T>(name, *value);
    }
  }

  ClipRef clip(std::string_view name, const json& value) {
    if (value.is_null()) {
      return nullptr;
    }
    if (!value.is_string()) {
      reader_.fail(name, "expected a clip name");
    }
    ClipRef found = engine_.clips().find(value.get<std::string>());
    if (!found) {
      reader_.fail(name, "no sound clip named \"" + value.get<std::string>() + "\"");
    }
    return found;
  }

  Reader& reader_;
  Engine& engine_;
  GameObject& holder_;
  std::vector<std::function<void()>>& wiring_;
};

json mergeByKey(const json& base, const json& over, const char* key) {
  json result = base;
  for (const auto& entry : over) {
    auto match = std::find_if(result.begin(), result.end(), [&](const json& existing) {
      return existing.is_object() && entry.is_object() && existing.contains(key) &&
             entry.contains(key) && existing[key] == entry[key];
    });
    if (match == result.end()) {
      result.push_back(entry);
    } else if (std::string(key) == "name") {
      // A child override is itself an object that may override deeper children.
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (it.key() == "components" || it.key() == "children") {
          (*match)[it.key()] = mergeByKey(match->value(it.key(), json::array()), it.value(),
                                          it.key() == "components" ? "type" : "name");
        } else {
          (*match)[it.key()] = it.value();
        }
      }
    } else {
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
  if (it == names.end()) {
    r.fail("property", "expected localPosition, localScale, localRotation or alpha");
  }
  return it->second;
}

void checkOperation(const std::string& where, const OperationCall& call) {
  for (auto* behaviour : call.target->getComponents<Behaviour>()) {
    if (behaviour->hasOperation(call.operation)) {
      const auto* entry = BehaviourRegistry::instance().find(behaviour->typeName());
      if (entry->operations.find(call.operation)->second.takesArgument && !call.argument) {
        throw SceneError(where + ".operation: " + call.operation + " needs an integer argument");
      }
      return;
    }
  }
  throw SceneError(where + ".operation: no behaviour of " + call.target->path() +
                   " has an operation " + call.operation);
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
  wiring.push_back([&engine, &holder, target, where = call.where(), slot] {
    OperationCall& bound = slot();
    bound.target = resolvePath(engine, holder, target, where + ".target");
    checkOperation(where, bound);
  });
}

}  // namespace

Vec2 svgSpriteSize(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw SceneError(file.string() + ": sprite file not found");
  }
  std::stringstream text;
  text << in.rdbuf();
  static const std::regex viewBox(
      "viewBox\\s*=\\s*\"\\s*([-0-9.eE]+)[\\s,]+([-0-9.eE]+)[\\s,]+([0-9.eE]+)[\\s,]+([0-9.eE]+)"
      "\\s*\"");
  std::smatch m;
  std::string content = text.str();
  if (!std::regex_search(content, m, viewBox)) {
    throw SceneError(file.string() + ": sprite has no viewBox");
  }
  return {std::stof(m[3]) / 100.0f, std::stof(m[4]) / 100.0f};
}

namespace {

json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw SceneError(file.string() + ": cannot open the scene file");
  }
  try {
    return json::parse(in);
  } catch (const json::parse_error& error) {
    throw SceneError(file.string() + ": not valid JSON (" + error.what() + ")");
  }
}

}  // namespace

std::vector<GameObject*> SceneBuilder::load(const std::filesystem::path& file) {
  baseDirectory_ = file.parent_path();
  return loadJson(readJsonFile(file), file.string());
}

void SceneBuilder::useTemplates(const json& uses, const std::string& where) {
  if (!uses.is_array() ||
      !std::all_of(uses.begin(), uses.end(), [](const json& e) { return e.is_string(); })) {
    throw SceneError(where + ".uses: expected a list of template files");
  }
  for (const auto& entry : uses) {
    std::filesystem::path file = baseDirectory_ / entry.get<std::string>();
    json shared = readJsonFile(file);
    Reader library(shared, file.string());
    const json* templates = library.get("templates");
    if (!templates || !templates->is_object()) {
      library.fail("templates", "expected an object of named templates");
    }
    library.finish();
    templates_.update(*templates);
  }
}

std::vector<GameObject*> SceneBuilder::loadJson(const json& scene, const std::string& label) {
  label_ = label;
  wiring_.clear();
  templates_ = json::object();
  Reader top(scene, label);
  if (const json* uses = top.get("uses")) {
    useTemplates(*uses, label);
  }
  if (const json* templates = top.get("templates")) {
    if (!templates->is_object()) {
      top.fail("templates", "expected an object of named templates");
    }
    templates_.update(*templates);  // the scene's own templates win over shared ones
  }
  const json* objects = top.get("objects");
  if (!objects || !objects->is_array()) {
    top.fail("objects", "expected a list of objects");
  }
  top.finish();

  std::vector<GameObject*> roots;
  std::size_t rootsBefore = engine_.roots_.size();
  engine_.beginBuilding();
  try {
    for (const auto& object : *objects) {
      roots.push_back(&build(object, nullptr, label));
    }
    for (const auto& wire : wiring_) {
      wire();
    }
  } catch (...) {
    // New roots are appended, so everything past the old ones came from this file.
    while (engine_.roots_.size() > rootsBefore) {
      engine_.destroyNow(*engine_.roots_.back());
    }
    engine_.building_ = false;
    throw;
  }
  wiring_.clear();
  engine_.endBuilding(roots);
  return roots;
}

json SceneBuilder::expand(const json& object, const std::string& where) const {
  if (!object.is_object() || !object.contains("template")) {
    return object;
  }
  const json& name = object["template"];
  if (!name.is_string() || !templates_.contains(name.get<std::string>())) {
    throw SceneError(where + ".template: no template named " + name.dump());
  }
  json result = expand(templates_[name.get<std::string>()], where);
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == "template") {
      continue;
    }
    if (it.key() == "components" || it.key() == "children") {
      if (!it->is_array()) {
        throw SceneError(where + "." + it.key() + ": expected a list");
      }
      result[it.key()] = mergeByKey(result.value(it.key(), json::array()), *it,
                                    it.key() == "components" ? "type" : "name");
    } else {
      result[it.key()] = *it;
    }
  }
  return result;
}

GameObject& SceneBuilder::build(const json& source, GameObject* parent, const std::string& where) {
  json object = expand(source, where);
  if (!object.is_object() || !object.contains("name") || !object["name"].is_string()) {
    throw SceneError(where + ": every object needs a \"name\" string");
  }
  std::string name = object["name"].get<std::string>();
  std::string path = (parent ? parent->path() : std::string()) + "/" + name;
  Reader r(object, label_ + ": object " + path);
  GameObject& built = engine_.createObject(name, parent);
  r.get("name");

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
    built.setLocalRotation(rotation->is_number()
                               ? Vec3{0, 0, r.convert<float>("rotation", *rotation)}
                               : r.convert<Vec3>("rotation", *rotation));
  }
  Vec3 scale{1, 1, 1};
  r.read("scale", scale);
  built.setLocalScale(scale);

  if (const json* components = r.get("components")) {
    if (!components->is_array()) {
      r.fail("components", "expected a list");
    }
    for (const auto& component : *components) {
      buildComponent(built, component, r.where());
    }
  }
  if (const json* children = r.get("children")) {
    if (!children->is_array()) {
      r.fail("children", "expected a list");
    }
    for (const auto& child : *children) {
      build(child, &built, r.where());
    }
  }
  r.finish();
  return built;
}

void SceneBuilder::buildComponent(GameObject& object, const json& component,
                                  const std::string& where) {
  if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
    throw SceneError(where + ": every component needs a \"type\" string");
  }
  std::string type = component["type"].get<std::string>();
  Reader r(component, where + ": " + type);
  r.get("type");
  bool enabled = true;
  r.read("enabled", enabled);

  Component* built = nullptr;
  if (type == "SpriteRenderer") {
    auto& c = object.addComponent<SpriteRenderer>();
    r.read("sprite", c.sprite);
    r.read("color", c.color);
    r.read("sortingOrder", c.sortingOrder);
    r.read("flipX", c.flipX);
    r.read("jelly", c.jelly);
    r.read("shiny", c.shiny);
    if (const json* size = r.get("size")) {
      c.size = r.convert<Vec2>("size", *size);
    } else if (!c.sprite.empty() && !engine_.options().artDirectory.empty()) {
      try {
        c.size = svgSpriteSize(engine_.options().artDirectory / c.sprite);
      } catch (const SceneError& error) {
        r.fail("sprite", error.what());
      }
    }
    built = &c;
  } else if (type == "BoxCollider2D") {
    auto& c = object.addComponent<BoxCollider2D>();
    r.read("size", c.size);
    r.read("offset", c.offset);
    built = &c;
  } else if (type == "Canvas") {
    built = &object.addComponent<Canvas>();
  } else if (type == "Image") {
    auto& c = object.addComponent<Image>();
    r.read("sprite", c.sprite);
    r.read("color", c.color);
    r.read("size", c.size);
    r.read("raycastTarget", c.raycastTarget);
    built = &c;
  } else if (type == "Text") {
    auto& c = object.addComponent<Text>();
    r.read("text", c.text);
    r.read("fontSize", c.fontSize);
    r.read("color", c.color);
    r.read("size", c.size);
    std::string align = "center";
    r.read("align", align);
    static const std::map<std::string, Text::Align> aligns{{"left", Text::Align::Left},
                                                           {"center", Text::Align::Center},
                                                           {"right", Text::Align::Right}};
    if (!aligns.contains(align)) {
      r.fail("align", "expected left, center or right");
    }
    c.align = aligns.at(align);
    built = &c;
  } else if (type == "Button") {
    auto& c = object.addComponent<Button>();
    r.read("interactable", c.interactable);
    if (const json* size = r.get("size")) {
      c.size = r.convert<Vec2>("size", *size);
    }
    if (const json* calls = r.get("onClick")) {
      if (!calls->is_array()) {
        r.fail("onClick", "expected a list of calls");
      }
      Button* button = &c;
      for (std::size_t i = 0; i < calls->size(); ++i) {
        button->onClick.emplace_back();
        readCall(r, (*calls)[i], "onClick[" + std::to_string(i) + "]", engine_, object, wiring_,
                 [button, i]() -> OperationCall& { return button->onClick[i]; });
      }
    }
    built = &c;
  } else if (type == "ScrollView") {
    auto& c = object.addComponent<ScrollView>();
    r.read("size", c.size);
    std::string axis = "vertical";
    r.read("axis", axis);
    if (axis != "vertical" && axis != "horizontal") {
      r.fail("axis", "expected vertical or horizontal");
    }
    c.axis = axis == "vertical" ? ScrollView::Axis::Vertical : ScrollView::Axis::Horizontal;
    if (const json* content = r.get("content")) {
      wiring_.push_back([&engine = engine_, &object, value = *content,
                         where = r.where() + ".content", list = &c] {
        GameObject* target = resolvePath(engine, object, value, where);
        const GameObject* above = target ? target->parent() : nullptr;
        while (above && above != &object) {
          above = above->parent();
        }
        if (target && !above) {
          throw SceneError(where + ": " + target->path() + " is not below " + object.path());
        }
        list->content = target;
      });
    }
    built = &c;
  } else if (type == "Camera") {
    auto& c = object.addComponent<Camera>();
    r.read("orthographicSize", c.orthographicSize);
    r.read("background", c.background);
    built = &c;
  } else if (type == "AudioSource") {
    auto& c = object.addComponent<AudioSource>();
    if (const json* clip = r.get("clip"); clip && !clip->is_null()) {
      c.clip = engine_.clips().find(r.convert<std::string>("clip", *clip));
      if (!c.clip) {
        r.fail("clip", "no sound clip named " + clip->dump());
      }
    }
    r.read("loop", c.loop);
    r.read("playOnAwake", c.playOnAwake);
    r.read("volume", c.volume);
    built = &c;
  } else if (type == "Animator") {
    auto& c = object.addComponent<Animator>();
    if (const json* clip = r.get("clip")) {
      Reader cr(*clip, r.where() + ".clip");
      cr.read("length", c.clip.length);
      cr.read("loop", c.clip.loop);
      if (const json* curves = cr.get("curves")) {
        for (const auto& curveJson : *curves) {
          Reader kr(curveJson, cr.where() + ".curves");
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
              for (std::size_t i = 1; i < key.size() && i < 4; ++i) {
                values[i - 1] = number(kr, "keys", key[i]);
              }
              k.value = {values[0], values[1], values[2]};
              curve.keys.push_back(k);
            }
          }
          kr.finish();
          c.clip.curves.push_back(curve);
        }
      }
      if (const json* events = cr.get("events")) {
        if (!events->is_array()) {
          cr.fail("events", "expected a list of events");
        }
        Animator* animator = &c;
        for (std::size_t i = 0; i < events->size(); ++i) {
          json call = (*events)[i];
          AnimationEvent event;
          if (call.is_object() && call.contains("time")) {
            event.time = number(cr, "events", call["time"]);
            call.erase("time");
          }
          animator->clip.events.push_back(event);
          readCall(cr, call, "events[" + std::to_string(i) + "]", engine_, object, wiring_,
                   [animator, i]() -> OperationCall& { return animator->clip.events[i].call; });
        }
      }
      cr.finish();
    }
    built = &c;
  } else if (type == "ParticleSystem") {
    auto& c = object.addComponent<ParticleSystem>();
    auto& s = c.settings;
    r.read("looping", s.looping);
    r.read("playOnAwake", s.playOnAwake);
    r.read("duration", s.duration);
    r.read("burst", s.burst);
    r.read("rate", s.rate);
    r.read("lifetime", s.lifetime);
    r.read("speed", s.speed);
    r.read("startSize", s.startSize);
    r.read("endSize", s.endSize);
    r.read("angle", s.angle);
    r.read("radius", s.radius);
    r.read("gravity", s.gravity);
    r.read("spin", s.spin);
    r.read("fadeOut", s.fadeOut);
    r.read("sprite", s.sprite);
    r.read("sortingOrder", s.sortingOrder);
    r.read("maxParticles", s.maxParticles);
    if (const json* colors = r.get("colors")) {
      if (!colors->is_array() || colors->empty()) {
        r.fail("colors", "expected a list of colours");
      }
      s.colors.clear();
      for (const auto& color : *colors) {
        s.colors.push_back(r.convert<Color>("colors", color));
      }
    }
    built = &c;
  } else {
    auto behaviour = BehaviourRegistry::instance().create(type);
    if (!behaviour) {
      throw SceneError(where + ": no component or behaviour type named \"" + type + "\"");
    }
    Behaviour& b = *behaviour;
    object.addComponent(std::move(behaviour));
    FieldReader fields(r, engine_, object, wiring_);
    b.fields(fields);
    built = &b;
  }
  r.finish();
  built->enabled_ = enabled;
}

}  // namespace engine
