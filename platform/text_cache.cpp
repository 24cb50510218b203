/*
 * Sets strings in the game's font as textures and keeps them for reuse. A request first looks for
 * a kept texture with the same text, wrap ratio and alignment; on a miss it gets a face, sets the
 * text, makes room and files the result. Faces and textures are both dropped by the frame they
 * were last used in, so beginFrame has to advance the counter for that order to mean anything. The
 * cache must go before the renderer and before SDL_ttf shuts down, since clearing it destroys
 * textures and closes faces.
 */
#include "platform/text_cache.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log.hpp"
#include "platform/process.hpp"
#include "platform/runtime.hpp"
#include "platform/sprite_cache.hpp"

namespace platform {

namespace {

constexpr std::array<const char*, 3> kKnownFontFiles{
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
    "/usr/local/share/fonts/ComicNeue-Bold.otf",
};
constexpr int kSmallestFont = 4;
constexpr int kLargestFont = 512;
// A text is set at one size per font size, and a dozen sizes cover a scale tween.
constexpr std::size_t kMaxFonts = 12;

int toTtfAlign(engine::Text::Align align) {
  switch (align) {
    case engine::Text::Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case engine::Text::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case engine::Text::Align::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

// A given path is final: when it does not exist the result is nullopt, without trying the known
// files. The error_code overload of exists reports a file system error as "not there" instead of
// throwing.
std::optional<std::filesystem::path> findGameFont(const std::filesystem::path& preferred) {
  std::error_code ignored;
  if (!preferred.empty()) {
    return std::filesystem::exists(preferred, ignored) ? std::optional(preferred) : std::nullopt;
  }
  for (const char* file : kKnownFontFiles) {
    if (std::filesystem::exists(file, ignored)) {
      return std::filesystem::path(file);
    }
  }
  auto matched = runForOutput({"fc-match", "--format=%{file}", "Comic Neue:bold"});
  if (!matched || matched->empty() || !std::filesystem::exists(*matched, ignored)) {
    return std::nullopt;
  }
  // fc-match answers with the nearest font it has, so a path without "Comic" means a substitute,
  // which is still used.
  if (matched->find("Comic") == std::string::npos) {
    engine::Log::warning("Comic Neue is not installed; drawing text with " + *matched);
  }
  return std::filesystem::path(*matched);
}

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
  clear();
}

// The cache stays usable afterwards, as renderer_ and fontFile_ are kept, but RenderedText
// pointers handed out before are dangling.
void TextCache::clear() {
  for (auto& [text, entries] : texts_) {
    for (auto& entry : entries) {
      SDL_DestroyTexture(entry.rendered.texture);
    }
  }
  texts_.clear();
  textCount_ = 0;
  for (auto& [pixels, face] : fonts_) {
    TTF_CloseFont(face.font);
  }
  fonts_.clear();
  renders_ = 0;
}

TTF_Font* TextCache::font(int pixels) {
  if (auto it = fonts_.find(pixels); it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  // Textures already set do not need their face, so closing one costs no more than reopening it
  // later.
  if (fonts_.size() >= kMaxFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  TTF_Font* opened = TTF_OpenFont(fontFile_.c_str(), pixels);
  if (!opened) {
    throw AssetError(fontFile_.string() + ": cannot open the font: " + TTF_GetError());
  }
  fonts_.emplace(pixels, Font{opened, frame_});
  return opened;
}

const RenderedText* TextCache::get(const std::string& text, float fontPixels, float wrapPixels,
                                   engine::Text::Align align) {
  if (text.empty() || fontPixels <= 0) {
    return nullptr;
  }
  float wanted =
      std::clamp(fontPixels, static_cast<float>(kSmallestFont), static_cast<float>(kLargestFont));
  // 300 pixels at size 40 and 600 at size 80 both give 750, so a text scaled as a whole still
  // matches its kept entries.
  int wrapPerPixel = static_cast<int>(std::lround(std::max(0.0f, wrapPixels) / fontPixels * 100));
  std::vector<Entry>& sizes = texts_[text];
  Entry* best = nullptr;
  bool growing = false;
  for (auto& entry : sizes) {
    if (entry.wrapPerPixel != wrapPerPixel || entry.align != align) {
      continue;
    }
    growing = growing || static_cast<float>(entry.rendered.fontPixels) < wanted;
    // Among the entries that fit, the smallest wins; growing only tells rasterHeightFor that a
    // smaller one exists.
    if (rasterFits(entry.rendered.fontPixels, wanted) &&
        (!best || entry.rendered.fontPixels < best->rendered.fontPixels)) {
      best = &entry;
    }
  }
  if (best) {
    best->lastUsed = frame_;
    return &best->rendered;
  }

  int pixels = std::min(rasterHeightFor(wanted, growing), kLargestFont);
  TTF_Font* face = font(pixels);
  // The alignment is stored in the face, which texts of other alignments share, so it is set
  // before each rendering.
  TTF_SetFontWrappedAlign(face, toTtfAlign(align));
  // Scales the ratio back to the size really set: 750 at 48 pixels wraps at 360.
  auto wrap = static_cast<Uint32>(std::lround(static_cast<float>(wrapPerPixel * pixels) / 100));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!surface) {
    throw AssetError(fontFile_.string() + ": cannot set \"" + text + "\": " + TTF_GetError());
  }
  Entry entry;
  entry.wrapPerPixel = wrapPerPixel;
  entry.align = align;
  entry.rendered.width = surface->w;
  entry.rendered.height = surface->h;
  entry.rendered.fontPixels = pixels;
  entry.rendered.texture = makeTexture(renderer_, surface, fontFile_.string());
  entry.lastUsed = frame_;
  ++renders_;
  // Runs before the new entry is filed, so that entry cannot be the one dropped and the count ends
  // at kMaxTexts at most.
  trim();
  std::vector<Entry>& home = texts_[text];  // trim may have dropped the list found above
  home.push_back(entry);
  ++textCount_;
  return &home.back().rendered;
}

void TextCache::trim() {
  while (textCount_ >= kMaxTexts) {
    auto owner = texts_.end();
    std::size_t index = 0;
    for (auto it = texts_.begin(); it != texts_.end(); ++it) {
      for (std::size_t i = 0; i < it->second.size(); ++i) {
        if (owner == texts_.end() || it->second[i].lastUsed < owner->second[index].lastUsed) {
          owner = it;
          index = i;
        }
      }
    }
    if (owner == texts_.end()) {
      return;
    }
    auto& entries = owner->second;
    SDL_DestroyTexture(entries[index].rendered.texture);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Without this, strings that have no textures left would pile up as keys.
    if (entries.empty()) {
      texts_.erase(owner);
    }
    --textCount_;
  }
}

}  // namespace platform
