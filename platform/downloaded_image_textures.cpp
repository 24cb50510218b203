#include "platform/downloaded_image_textures.hpp"

#include "engine/downloaded_images.hpp"
#include "engine/log.hpp"
#include "platform/runtime.hpp"

namespace platform {

DownloadedImageTextures::~DownloadedImageTextures() {
  for (auto& [sprite, made] : made_) {
    if (made.raster.texture) {
      SDL_DestroyTexture(made.raster.texture);
    }
  }
}

void DownloadedImageTextures::dropStale() {
  const auto& images = engine::DownloadedImages::instance();
  for (auto it = made_.begin(); it != made_.end();) {
    const auto* entry = images.find(it->first);
    if (!entry || entry->version != it->second.version) {
      if (it->second.raster.texture) {
        SDL_DestroyTexture(it->second.raster.texture);
      }
      it = made_.erase(it);
    } else {
      ++it;
    }
  }
  generation_ = images.generation();
}

Raster DownloadedImageTextures::get(const std::string& sprite) {
  const auto& images = engine::DownloadedImages::instance();
  if (images.generation() != generation_) {
    dropStale();
  }
  if (auto it = made_.find(sprite); it != made_.end()) {
    return it->second.raster;
  }
  const auto* entry = images.find(sprite);
  if (!entry) {
    return {};
  }
  const engine::DecodedImage& image = *entry->image;
  Made made;
  made.version = entry->version;
  made.raster.width = image.width;
  made.raster.height = image.height;
  // The surface borrows the game's pixels only until the texture has copied them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  try {
    if (!surface) {
      throw AssetError(sprite + ": cannot use the picture: " + SDL_GetError());
    }
    made.raster.texture = makeTexture(renderer_, surface, sprite, &made.raster.opaque);
  } catch (const AssetError& error) {
    // A picture from the network that cannot be shown is left out, never fatal; the failure
    // is kept so that it is reported once, not every frame.
    engine::Log::warning(error.what());
  }
  made_.emplace(sprite, made);
  return made.raster;
}

}  // namespace platform
