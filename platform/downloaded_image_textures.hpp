#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/sprite_cache.hpp"

namespace platform {

// Textures of the pictures the game downloaded (UI Images whose sprite starts
// with "download:"), made from their pixels the first time they are drawn and
// dropped once the game lets the picture go or gives its name new pixels.
class DownloadedImageTextures {
 public:
  explicit DownloadedImageTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~DownloadedImageTextures();
  DownloadedImageTextures(const DownloadedImageTextures&) = delete;
  DownloadedImageTextures& operator=(const DownloadedImageTextures&) = delete;

  // The picture's raster; one without a texture when the game holds no such picture.
  Raster get(const std::string& sprite);
  std::size_t textureCount() const { return made_.size(); }

 private:
  struct Made {
    Raster raster;
    std::uint64_t version = 0;
  };
  void dropStale();

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Made> made_;
  std::uint64_t generation_ = 0;  // of the game's pictures when they were last compared
};

}  // namespace platform
