#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene_error.hpp"
#include "engine/svg_view_box.hpp"

namespace engine {

class Engine;
class GameObject;

// What a scene or template file may be, far beyond what the game's own files need and far below
// what would hurt, so that a damaged or hostile file is refused with an error naming it instead of
// exhausting the stack or the memory: at most 4 MiB (the largest scene is 35 KiB), nested at most
// 128 JSON levels (the game's use 14; an object in an object costs two), its objects at most 32
// deep counting the objects that templates bring (the game's go 5 deep), and at most 64 templates
// in use at once by an object, its bases and its parents (the game's use 3). The limits of SVG
// sprites are in svg_view_box.hpp.
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{4} << 20;
inline constexpr int kMaxSceneNesting = 128;
inline constexpr int kMaxObjectDepth = 32;
inline constexpr std::size_t kMaxTemplatesInUse = 64;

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
  explicit SceneBuilder(Engine& engine);
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  // The new root objects, woken and enabled. On error nothing of the file stays.
  std::vector<GameObject*> load(const std::filesystem::path& file);
  std::vector<GameObject*> loadJson(const nlohmann::json& scene, const std::string& label);
  // The text of a scene file named `label`, whose "uses" lie in `baseDirectory`, read as load
  // reads a file.
  std::vector<GameObject*> loadText(std::string_view text, const std::string& label,
                                    const std::filesystem::path& baseDirectory);

  // Whether scene files name `type` as one of the engine's own components
  // rather than a behaviour.
  static bool isBuiltInComponent(std::string_view type);

 private:
  GameObject& build(const nlohmann::json& object, GameObject* parent, const std::string& where,
                    int depth);
  void buildComponent(GameObject& object, const nlohmann::json& component, const std::string& where,
                      std::size_t index);
  // The object with its template (and the template's own, and so on) applied. Every template it
  // applies stays in templatesInUse_ until the caller has built the object's children.
  nlohmann::json expand(const nlohmann::json& object, const std::string& where);
  void enterTemplate(const std::string& name, const std::string& where);
  // Whether expanding the template can come back to it: through its base, the templates of the
  // children in its definition, and theirs in turn. A template used again inside an object made
  // from it (a child of the scene's own, say) is no cycle unless this holds.
  bool usesItself(const std::string& name);
  // "<where>.template: " for an error about the template of the object at `where` (a root object's
  // where is "<file>: objects[i]", a child's "<file>: object <parent's path>.children[i]").
  std::string templateField(const std::string& where) const;

  void useTemplates(const nlohmann::json& uses, const std::string& where);
  void addTemplates(const nlohmann::json& templates, const std::string& file);

  Engine& engine_;
  std::string label_;
  std::filesystem::path baseDirectory_;
  std::unique_ptr<nlohmann::json> templates_;  // by name; held apart to keep the parser out of here
  std::map<std::string, std::string> templateFiles_;  // the file each template comes from
  // The templates of the object being built and of those it is in: one of them used again
  // inside itself would never end.
  std::vector<std::string> templatesInUse_;
  std::map<std::string, bool> usesItself_;  // by template, once asked
  // Reference wiring waits until every object of the file exists.
  std::vector<std::function<void()>> wiring_;
};

}  // namespace engine
