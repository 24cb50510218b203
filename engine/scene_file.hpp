#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class GameObject;

// A scene file that cannot be used; the message names the file, the object and the field.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the objects of one scene file into the engine. Scene files are JSON:
//   {"templates": {"Stain": {object}}, "objects": [object, ...]}
// An object is
//   {"name": "Mop", "tag": "Mop", "active": true, "position": [x, y, z],
//    "rotation": degrees or [x, y, z], "scale": s or [x, y, z],
//    "components": [{"type": "SpriteRenderer", ...}, {"type": "Drag", "enabled": false}],
//    "children": [object, ...]}
// or {"template": "Stain", ...} which starts from the template and overrides
// its keys; components are merged by type and children by name. References
// name objects by path: absolute ("/Room/Mop") or relative to the object that
// holds the field ("Hint", "../Board"). Templates shared by several scenes
// live in files of their own, {"templates": {...}}, named by the scene's
// "uses": ["templates/room.json"] (relative to the scene file's folder).
// A ScrollView takes {"size": [w, h], "axis": "vertical" or "horizontal",
// "content": path below its object}; all three may be left out (size 1 x 1,
// vertical, no content: a list that neither scrolls nor clips).
class SceneBuilder {
 public:
  explicit SceneBuilder(Engine& engine) : engine_(engine) {}

  // The new root objects, woken and enabled. On error nothing of the file stays.
  std::vector<GameObject*> load(const std::filesystem::path& file);
  std::vector<GameObject*> loadJson(const nlohmann::json& scene, const std::string& label);

 private:
  GameObject& build(const nlohmann::json& object, GameObject* parent, const std::string& where);
  void buildComponent(GameObject& object, const nlohmann::json& component,
                      const std::string& where);
  nlohmann::json expand(const nlohmann::json& object, const std::string& where) const;

  void useTemplates(const nlohmann::json& uses, const std::string& where);

  Engine& engine_;
  std::string label_;
  std::filesystem::path baseDirectory_;
  nlohmann::json templates_;
  // Reference wiring waits until every object of the file exists.
  std::vector<std::function<void()>> wiring_;
};

// The drawn size in world units of an SVG sprite: its viewBox at 100 pixels per unit.
struct Vec2;
Vec2 svgSpriteSize(const std::filesystem::path& file);

}  // namespace engine
