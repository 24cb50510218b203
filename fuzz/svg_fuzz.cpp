// The SVG path of a sprite: the viewBox and the check before the rasteriser, then the rasteriser
// itself at a size like the game's, for whatever passed. Nothing may crash and nothing may take
// long (libFuzzer's timeout tells).

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/svg_check.hpp"
#include "engine/svg_view_box.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  const std::string file = "art/fuzz.svg";
  engine::ViewBox box;
  try {
    if (svg.size() > engine::kMaxSvgFileBytes) {
      return 0;
    }
    box = engine::readViewBox(svg, file);
    engine::checkSvgForRaster(svg, box, file);
  } catch (const engine::SceneError& error) {
    fuzz::expectStartsWith(error.what(), file + ": ");
    return 0;
  } catch (const std::exception& error) {
    fuzz::broken(std::string("an exception other than SceneError: ") + error.what());
  }
  // The sprite cache refuses text without an <svg> element before rasterising it.
  if (svg.find("<svg") == std::string_view::npos) {
    return 0;
  }
  // Drawn 256 pixels on its longer side, as a sprite of a quarter of the screen.
  const float longer = std::max(box.width, box.height);
  const int width = std::max(1, static_cast<int>(256 * box.width / longer));
  const int height = std::max(1, static_cast<int>(256 * box.height / longer));
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height)) {
    SDL_FreeSurface(surface);
  }
  SDL_RWclose(source);
  return 0;
}
