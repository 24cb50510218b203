/*
 * Finds font files for the game's texts and renders the texts to SDL textures that are kept for
 * reuse. A draw goes through get, which looks for a stored raster and otherwise picks a face, sets
 * up a font, renders, trims and stores. fitScale reaches its font the same way, but only measures
 * the ink and remembers a scale. Stored texts and scales belong to one language, so followLanguage
 * runs ahead of each lookup and empties both when the translations change. The frame_ stamp
 * decides which fonts and textures are dropped first.
 */
#include "platform/text_cache.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log.hpp"
#include "engine/text_script.hpp"
#include "engine/translation.hpp"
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

// The faces beyond Comic Neue, in the order the chain tries them.
struct ScriptFace {
  const char* name;
  const char* file;
  const char* pattern;  // for fc-match
  const char* package;
};
constexpr std::array<ScriptFace, 3> kScriptFaces{{
    {"Andika", "/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "Andika:bold",
     "fonts-sil-andika"},
    {"Comfortaa", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "Comfortaa:bold",
     "fonts-comfortaa"},
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
     "Noto Sans Arabic:bold", "fonts-noto-core"},
}};
// A pixel of a set text more opaque than this is ink.
constexpr Uint32 kInkAlpha = 24;
// Coverage is asked of a font opened once a face, at any size.
constexpr int kProbePixels = 16;

// The characters that need no glyph of their own: spaces and line breaks.
bool needsGlyph(char32_t c) {
  return c != ' ' && c != '\n' && c != 0x00A0 && c != 0x202F;
}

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

// A preferred file that is missing gives nullopt; the known places are not searched in its stead.
// The error_code overload of exists reports a failed check as false instead of throwing.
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
  // fc-match answers with the closest font it has, so a result need not be the face asked for. A
  // path ending in DejaVuSans-Bold.ttf is still used, with a warning.
  if (matched->find("Comic") == std::string::npos) {
    engine::Log::warning("Comic Neue is not installed; drawing text with " + *matched);
  }
  return std::filesystem::path(*matched);
}

std::vector<std::filesystem::path> findScriptFonts(
    const std::vector<std::filesystem::path>& preferred) {
  std::error_code ignored;
  // A given list replaces the built-in faces altogether. Missing files are left out and the order
  // is kept, so the result may be shorter or empty.
  if (!preferred.empty()) {
    std::vector<std::filesystem::path> found;
    for (const auto& file : preferred) {
      if (std::filesystem::exists(file, ignored)) {
        found.push_back(file);
      } else {
        engine::Log::warning(file.string() + ": font file not found; its texts fall back");
      }
    }
    return found;
  }
  std::vector<std::filesystem::path> found;
  for (const ScriptFace& face : kScriptFaces) {
    if (std::filesystem::exists(face.file, ignored)) {
      found.emplace_back(face.file);
      continue;
    }
    auto matched = runForOutput({"fc-match", "--format=%{file}", face.pattern});
    if (matched && matched->find(face.name) != std::string::npos &&
        std::filesystem::exists(*matched, ignored)) {
      found.emplace_back(*matched);
      continue;
    }
    engine::Log::warning(std::string(face.name) + " is not installed (" + face.package +
                         "); texts in its scripts fall back to another font");
  }
  return found;
}

TextCache::TextCache(SDL_Renderer* renderer, std::vector<std::filesystem::path> faceFiles)
    : renderer_(renderer), faceFiles_(std::move(faceFiles)) {
  // Later code indexes faceFiles_ unchecked; followLanguage would yield face 0 even for an empty
  // list.
  if (faceFiles_.empty()) {
    throw AssetError("the text cache needs at least one font");
  }
}

// The renderer and SDL_ttf must still be alive here. Probe fonts survive clear and are closed only
// here; a slot is null if its face was never asked about.
TextCache::~TextCache() {
  clear();
  for (TTF_Font* probe : probes_) {
    if (probe) {
      TTF_CloseFont(probe);
    }
  }
}

void TextCache::clear() {
  for (auto& [text, entries] : texts_) {
    for (auto& entry : entries) {
      SDL_DestroyTexture(entry.rendered.texture);
    }
  }
  texts_.clear();
  fits_.clear();
  textCount_ = 0;
  for (auto& [key, face] : fonts_) {
    TTF_CloseFont(face.font);
  }
  fonts_.clear();
  renders_ = 0;
}

// Open fonts are shared by face and pixel size. A miss at the limit closes the font with the
// oldest stamp before opening another, so a returned pointer holds only until a later call here or
// clear. Textures already made from a closed font are unaffected.
TTF_Font* TextCache::font(std::size_t face, int pixels) {
  const std::pair<std::size_t, int> key{face, pixels};
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  if (fonts_.size() >= kMaxFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  const std::filesystem::path& file = faceFiles_[face];
  TTF_Font* opened = TTF_OpenFont(file.c_str(), pixels);
  if (!opened) {
    throw AssetError(file.string() + ": cannot open the font: " + TTF_GetError());
  }
  fonts_.emplace(key, Font{opened, frame_});
  return opened;
}

// True only if this one face has every character; a text of nothing but spaces passes. Probes are
// opened on first use and kept apart from fonts_, so a coverage check cannot evict an open font.
bool TextCache::faceHas(std::size_t face, const std::u32string& characters) {
  if (probes_.size() != faceFiles_.size()) {
    probes_.assign(faceFiles_.size(), nullptr);
  }
  if (!probes_[face]) {
    probes_[face] = TTF_OpenFont(faceFiles_[face].c_str(), kProbePixels);
    if (!probes_[face]) {
      throw AssetError(faceFiles_[face].string() + ": cannot open the font: " + TTF_GetError());
    }
  }
  for (char32_t c : characters) {
    if (needsGlyph(c) && !TTF_GlyphIsProvided32(probes_[face], static_cast<Uint32>(c))) {
      return false;
    }
  }
  return true;
}

void TextCache::followLanguage() {
  if (languageSeen_ == engine::Translations::generation()) {
    return;
  }
  languageSeen_ = engine::Translations::generation();
  // A text of one language may be set in another face in the next (a brand name).
  for (auto& [text, entries] : texts_) {
    for (auto& entry : entries) {
      SDL_DestroyTexture(entry.rendered.texture);
    }
  }
  texts_.clear();
  textCount_ = 0;
  fits_.clear();
  std::vector<std::size_t> coveredTexts(faceFiles_.size(), 0);
  engine::Translations::catalog().forEachTranslation([&](const std::string& text) {
    const std::u32string characters = engine::codePoints(text);
    for (std::size_t face = 0; face < faceFiles_.size(); ++face) {
      coveredTexts[face] += faceHas(face, characters) ? 1 : 0;
    }
  });
  // max_element returns the first of equal counts, so the earlier face wins a tie: 90, 120 and 120
  // give face 1. With no translations all counts are 0 and face 0 is taken.
  languageFace_ = static_cast<std::size_t>(
      std::max_element(coveredTexts.begin(), coveredTexts.end()) - coveredTexts.begin());
}

TextSetting TextCache::settingFor(const std::string& text) {
  followLanguage();
  const std::u32string characters = engine::codePoints(text);
  TextSetting setting;
  setting.face = languageFace_;
  // A text is set whole in one face. If the language's face lacks a character, the first face that
  // has them all is used; if there is none, the language's face stays.
  if (!faceHas(languageFace_, characters)) {
    for (std::size_t face = 0; face < faceFiles_.size(); ++face) {
      if (faceHas(face, characters)) {
        setting.face = face;
        break;
      }
    }
  }
  const engine::Script script = engine::scriptOf(text);
  setting.rightToLeft = script == engine::Script::Arabic;
  setting.script = engine::scriptCode(script);
  return setting;
}

// SDL_ttf can set a direction only with HarfBuzz, so the attempt itself is the test. The font is
// shared through fonts_, hence the switch back afterwards.
bool TextCache::shapesRightToLeft() {
  TTF_Font* face = font(0, kProbePixels);
  const bool shapes = TTF_SetFontDirection(face, TTF_DIRECTION_RTL) == 0;
  TTF_SetFontDirection(face, TTF_DIRECTION_LTR);
  return shapes;
}

bool TextCache::covered(const std::string& text) {
  const std::u32string characters = engine::codePoints(text);
  for (std::size_t face = 0; face < faceFiles_.size(); ++face) {
    if (faceHas(face, characters)) {
      return true;
    }
  }
  return false;
}

TTF_Font* TextCache::prepared(const TextSetting& setting, int pixels, engine::Text::Align align) {
  TTF_Font* face = font(setting.face, pixels);
  // Alignment, direction and script stay on the shared font object, so all three are set on each
  // call, or one text would inherit another's.
  TTF_SetFontWrappedAlign(face, toTtfAlign(engine::alignAsRead(align, setting.rightToLeft)));
  // Without HarfBuzz (a build of SDL2_ttf without it) these fail and the text is set unshaped.
  TTF_SetFontDirection(face, setting.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(face, setting.script);
  return face;
}

bool TextCache::fitsAt(const std::string& text, int pixels, float boxWidth, float boxHeight) {
  TTF_Font* face = prepared(settingFor(text), pixels, engine::Text::Align::Center);
  // SDL_ttf takes a wrap width of 0 as breaking only at newlines, so the width is held at 1 or
  // more.
  auto wrap = static_cast<Uint32>(std::max(1.0f, std::floor(boxWidth)));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!surface) {
    return false;
  }
  // What counts is the ink, drawn centred on the box: a font's line may be taller than its
  // letters (Arabic faces leave room for marks above and below), and that room may stand out of
  // the box as long as nothing is drawn there. A word longer than the line pokes out sideways.
  int top = surface->h;
  int bottom = -1;
  int left = surface->w;
  int right = -1;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                        static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) > kInkAlpha) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  SDL_UnlockSurface(surface);
  // Slack is how far the centred surface stands out of the box on each side, negative if it is
  // smaller. A surface 60 high in a box 40 high gives a slackY of 10; with one pixel of tolerance,
  // ink from row 9 to row 50 passes.
  const float slackY = (static_cast<float>(surface->h) - boxHeight) / 2;
  const float slackX = (static_cast<float>(surface->w) - boxWidth) / 2;
  SDL_FreeSurface(surface);
  if (bottom < 0) {
    return true;  // nothing but spaces
  }
  return static_cast<float>(top) >= slackY - 1 &&
         static_cast<float>(bottom + 1) <= slackY + boxHeight + 1 &&
         static_cast<float>(left) >= slackX - 1 &&
         static_cast<float>(right + 1) <= slackX + boxWidth + 1;
}

float TextCache::fitScale(const std::string& text, float fontPixels, float boxWidth,
                          float boxHeight) {
  if (text.empty() || fontPixels < 1 || boxWidth < 1 || boxHeight < 1) {
    return 1;
  }
  followLanguage();
  // The box is keyed in hundredths of the font size, so equal proportions share a result: 200 by
  // 50 at 40 pixels and 400 by 100 at 80 both give 500x125. Without the zero byte, "a1" with 50
  // and "a" with 150 would run together.
  std::string key = text;
  key += '\0';
  key += std::to_string(std::lround(boxWidth / fontPixels * 100));
  key += 'x';
  key += std::to_string(std::lround(boxHeight / fontPixels * 100));
  if (auto it = fits_.find(key); it != fits_.end()) {
    return it->second;
  }
  float scale = 1;
  // Each step renders the text afresh, which is why the result is stored. The half step keeps
  // float rounding from adding a round at the floor. The floor itself is accepted untested;
  // fitsAtFloor answers for it.
  while (scale > kFitFloor + kFitStep / 2 &&
         !fitsAt(text, static_cast<int>(std::lround(fontPixels * scale)), boxWidth, boxHeight)) {
    scale -= kFitStep;
  }
  scale = std::max(scale, kFitFloor);
  fits_.emplace(std::move(key), scale);
  return scale;
}

bool TextCache::fitsAtFloor(const std::string& text, float fontPixels, float boxWidth,
                            float boxHeight) {
  return fitsAt(text, static_cast<int>(std::lround(fontPixels * kFitFloor)), boxWidth, boxHeight);
}

const RenderedText* TextCache::get(const std::string& text, float fontPixels, float wrapPixels,
                                   engine::Text::Align align) {
  if (text.empty() || fontPixels <= 0) {
    return nullptr;
  }
  // Must precede the reference into texts_: settingFor calls this again below, and a language
  // change first noticed there would empty the map. The second call finds the same generation and
  // returns.
  followLanguage();
  float wanted =
      std::clamp(fontPixels, static_cast<float>(kSmallestFont), static_cast<float>(kLargestFont));
  // Wrapping is kept relative to the font size, so a raster of another size keeps its proportions:
  // 300 at 30 pixels is stored as 1000, and a raster of 48 pixels wraps at 480. A negative width
  // counts as 0, which breaks only at newlines.
  int wrapPerPixel = static_cast<int>(std::lround(std::max(0.0f, wrapPixels) / fontPixels * 100));
  std::vector<Entry>& sizes = texts_[text];
  Entry* best = nullptr;
  bool growing = false;
  for (auto& entry : sizes) {
    if (entry.wrapPerPixel != wrapPerPixel || entry.align != align) {
      continue;
    }
    growing = growing || static_cast<float>(entry.rendered.fontPixels) < wanted;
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
  const TextSetting setting = settingFor(text);
  TTF_Font* face = prepared(setting, pixels, align);
  auto wrap = static_cast<Uint32>(std::lround(static_cast<float>(wrapPerPixel * pixels) / 100));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!surface) {
    throw AssetError(faceFiles_[setting.face].string() + ": cannot set \"" + text +
                     "\": " + TTF_GetError());
  }
  Entry entry;
  entry.wrapPerPixel = wrapPerPixel;
  entry.align = align;
  entry.rendered.width = surface->w;
  entry.rendered.height = surface->h;
  entry.rendered.fontPixels = pixels;
  entry.rendered.texture = makeTexture(renderer_, surface, faceFiles_[setting.face].string());
  entry.lastUsed = frame_;
  ++renders_;
  trim();
  std::vector<Entry>& home = texts_[text];  // trim may have dropped the list found above
  home.push_back(entry);
  ++textCount_;
  // This points into the vector, so a later get may move or drop the entry.
  return &home.back().rendered;
}

// Runs before the new raster is stored, so it goes one below kMaxTexts and cannot pick the
// newcomer. textCount_ must match the entries in all lists. Each round scans them all for the
// oldest stamp.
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
    // With no entry left to drop, the loop would otherwise never end.
    if (owner == texts_.end()) {
      return;
    }
    auto& entries = owner->second;
    SDL_DestroyTexture(entries[index].rendered.texture);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (entries.empty()) {
      texts_.erase(owner);
    }
    --textCount_;
  }
}

}  // namespace platform
