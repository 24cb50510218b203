#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/components.hpp"

namespace platform {

// The game's font file: `preferred` when given, else Comic Neue Bold where Debian puts it, else
// what fontconfig's fc-match names for it. Nullopt when there is none.
std::optional<std::filesystem::path> findGameFont(const std::filesystem::path& preferred);

// A text set in the game's font, owned by the cache: white, so that drawing tints it.
struct RenderedText {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  int fontPixels = 0;  // the size it was set at
};

// Texts set once at the size they are drawn and kept while they are used; like the sprites, a
// text is set again only when its drawn size leaves what a kept one can stand in for.
class TextCache {
 public:
  static constexpr std::size_t kMaxTexts = 512;

  TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // `text` about fontPixels high, wrapped at wrapPixels (0: at line breaks only); valid until
  // the next call. Null for an empty text. Throws AssetError naming the font file when it
  // cannot be used.
  const RenderedText* get(const std::string& text, float fontPixels, float wrapPixels,
                          engine::Text::Align align);

  void beginFrame() { ++frame_; }
  void clear();
  std::uint64_t renders() const { return renders_; }

 private:
  struct Entry {
    int wrapPerPixel = 0;  // wrap width / font size, in hundredths: the same under any scale
    engine::Text::Align align = engine::Text::Align::Center;
    RenderedText rendered;
    std::uint64_t lastUsed = 0;
  };

  struct Font {
    TTF_Font* font = nullptr;
    std::uint64_t lastUsed = 0;
  };

  TTF_Font* font(int pixels);
  void trim();

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  std::map<int, Font> fonts_;  // by pixel size
  std::unordered_map<std::string, std::vector<Entry>> texts_;
  std::size_t textCount_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t renders_ = 0;
};

}  // namespace platform
