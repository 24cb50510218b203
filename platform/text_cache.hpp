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

// The faces for the scripts Comic Neue lacks, in the order they are tried: Andika (Latin letters
// beyond Comic Neue's, Cyrillic), Comfortaa (Greek) and Noto Sans Arabic, each bold, from
// `preferred` when given (the page's data), else where Debian puts them, else by fc-match. A face
// that is missing is left out with a warning naming its package; its texts then fall back.
std::vector<std::filesystem::path> findScriptFonts(
    const std::vector<std::filesystem::path>& preferred);

// A text set in the game's font, owned by the cache: white, so that drawing tints it.
struct RenderedText {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  int fontPixels = 0;  // the size it was set at
};

// How a text is set: in which of the cache's faces, and which way it runs.
struct TextSetting {
  std::size_t face = 0;
  bool rightToLeft = false;
  const char* script = "Latn";  // ISO 15924, for the shaper
};

// Texts set once at the size they are drawn and kept while they are used; like the sprites, a
// text is set again only when its drawn size leaves what a kept one can stand in for.
//
// The faces form a chain: a text is set in the current language's face when that face has every
// character of it, else in the first face that has them all (a language's name in the language
// choice, a brand name in Latin letters within a Greek catalog). The language's face is the one
// that has every character of the most texts of its catalog. Texts in Arabic letters are shaped
// right to left by HarfBuzz (through SDL2_ttf), their lines aligned as the language reads.
class TextCache {
 public:
  static constexpr std::size_t kMaxTexts = 512;
  // A text that does not fit its box shrinks, in steps of kFitStep, down to this share of its
  // size and no further, so that it stays readable; below that it is drawn at the floor.
  static constexpr float kFitFloor = 0.7f;
  static constexpr float kFitStep = 0.05f;

  TextCache(SDL_Renderer* renderer, std::vector<std::filesystem::path> faceFiles);
  TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile)
      : TextCache(renderer, std::vector<std::filesystem::path>{std::move(fontFile)}) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // `text` about fontPixels high, wrapped at wrapPixels (0: at line breaks only); valid until
  // the next call. Null for an empty text. Throws AssetError naming the font file when it
  // cannot be used.
  const RenderedText* get(const std::string& text, float fontPixels, float wrapPixels,
                          engine::Text::Align align);

  // The share of fontPixels (from kFitFloor to 1) at which `text`, wrapped at boxWidth, fits
  // within boxWidth x boxHeight; kept per text and box shape, so it is measured once.
  float fitScale(const std::string& text, float fontPixels, float boxWidth, float boxHeight);
  // Whether `text` fits its box at fontPixels times kFitFloor (the test of every catalog).
  bool fitsAtFloor(const std::string& text, float fontPixels, float boxWidth, float boxHeight);

  // How `text` is set: its face and direction.
  TextSetting settingFor(const std::string& text);
  // Whether some face of the chain has every character of `text`.
  bool covered(const std::string& text);
  std::size_t faceCount() const { return faceFiles_.size(); }
  const std::filesystem::path& faceFile(std::size_t face) const { return faceFiles_[face]; }

  void beginFrame() { ++frame_; }
  void clear();
  std::uint64_t renders() const { return renders_; }
  // Whether this build's SDL2_ttf shapes text with HarfBuzz, which right-to-left scripts need.
  bool shapesRightToLeft();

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

  TTF_Font* font(std::size_t face, int pixels);
  TTF_Font* prepared(const TextSetting& setting, int pixels, engine::Text::Align align);
  bool faceHas(std::size_t face, const std::u32string& characters);
  void followLanguage();
  bool fitsAt(const std::string& text, int pixels, float boxWidth, float boxHeight);
  void trim();

  SDL_Renderer* renderer_;
  std::vector<std::filesystem::path> faceFiles_;
  std::map<std::pair<std::size_t, int>, Font> fonts_;  // by face and pixel size
  std::vector<TTF_Font*> probes_;                      // one small font a face, for coverage
  std::unordered_map<std::string, std::vector<Entry>> texts_;
  std::unordered_map<std::string, float> fits_;  // by text and box shape
  std::size_t textCount_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t renders_ = 0;
  std::size_t languageFace_ = 0;
  std::optional<std::uint64_t> languageSeen_;
};

}  // namespace platform
