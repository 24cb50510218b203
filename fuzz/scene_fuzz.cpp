// The scene and template reader over any text: it either builds the objects or throws one
// SceneError naming the file, and leaves nothing behind when it throws.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene_file.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Engine engine;
  const std::string label = "scenes/fuzz.json";
  try {
    // "uses" name the game's own template files.
    engine::SceneBuilder(engine).loadText(text, label, fuzz::sourceDirectory() + "/scenes");
  } catch (const engine::SceneError& error) {
    fuzz::expectStartsWith(error.what(), label + ": ");
    if (!engine.roots().empty()) {
      fuzz::broken("a scene that failed left objects behind");
    }
  } catch (const std::exception& error) {
    fuzz::broken(std::string("an exception other than SceneError: ") + error.what());
  }
  return 0;
}
