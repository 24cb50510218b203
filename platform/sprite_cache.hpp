#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// A sprite rasterised at one size, owned by the cache.
struct Raster {
  SDL_Texture* texture = nullptr;  // null for SpriteLook::Coverage
  int width = 0;
  int height = 0;
  const std::vector<Uint8>* coverage = nullptr;  // alpha by pixel, rows top down; Coverage only
  bool opaque = false;  // no pixel lets anything through: it may be copied without blending
};

// What a raster holds: a texture to draw, or the sprite's alpha in memory (the mask through
// which its shine band is lit).
enum class SpriteLook { Normal, Coverage };

// A sprite a frame is about to draw, and the size it draws it at in pixels.
struct RasterRequest {
  std::string file;
  float width = 0;
  float height = 0;
};

// Rasterises SVG text at a size that fits width x height pixels. Throws AssetError naming
// `label` when the text is not a usable SVG.
SDL_Surface* rasteriseSvg(std::string_view svg, int width, int height, const std::string& label);
// A texture of the surface (freed here) for smooth scaled drawing; throws AssetError naming
// `label` when the renderer refuses it. Sets `opaque`, when given, to whether every pixel is.
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& label,
                         bool* opaque = nullptr);

// Whether a raster `cached` pixels high may be drawn `wanted` pixels high: shrinking it a little
// looks as good as a fresh raster, stretching it does not.
bool rasterFits(int cached, float wanted);
// The height to rasterise at for drawing `wanted` pixels high. A sprite that is growing (it has
// only smaller rasters) gets some room, so the next tenth of its growth needs no new raster.
int rasterHeightFor(float wanted, bool growing);

// The art SVGs, each rasterised once at the size it is drawn and kept while it is used. A
// sprite drawn at a new size is rasterised again only when no kept raster fits that size, so a
// scale tween rasterises once every tenth of its way, not every frame. The least recently used
// rasters go when the cache outgrows its byte budget.
class SpriteCache {
 public:
  static constexpr std::size_t kDefaultByteBudget = 256u << 20;

  SpriteCache(SDL_Renderer* renderer, std::filesystem::path artDirectory,
              std::size_t byteBudget = kDefaultByteBudget);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // `file` (relative to the art directory) for drawing at about width x height pixels. Throws
  // AssetError naming the file when it is missing or broken.
  Raster get(const std::string& file, float width, float height,
             SpriteLook look = SpriteLook::Normal);

  // Rasterises every requested sprite the cache lacks, side by side on worker threads, so a
  // frame full of new sprites (the first of a scene) does not make them one after another.
  // Throws AssetError like get().
  void prefetch(const std::vector<RasterRequest>& requests);

  // Rasterises the requested sprites the cache lacks on worker threads, while the frames go on,
  // for a scene that has not loaded yet. uploadPrepared makes their textures a few at a time;
  // prefetch and get first finish what is prepared. Broken files are left for the frame that
  // draws them to report. A newer preparation waits for the one before it.
  void prepare(const std::vector<RasterRequest>& requests);
  // Makes textures of prepared rasters for about `budget` of this frame; true when nothing is
  // left to prepare.
  bool uploadPrepared(std::chrono::microseconds budget);

  // A sprite the game makes itself instead of reading it from art/: `makeSvg` runs the first
  // time `key` is asked for; `aspect` is the width / height of its viewBox.
  Raster generated(const std::string& key, const std::function<std::string()>& makeSvg,
                   float aspect, float width, float height);

  // Rasters used since the last call are the most recent ones.
  void beginFrame() { ++frame_; }
  void clear();

  std::uint64_t rasterisations() const { return rasterisations_; }
  std::size_t rasterCount() const;
  std::size_t byteCount() const { return bytes_; }

 private:
  struct Entry {
    Raster raster;
    std::unique_ptr<std::vector<Uint8>> coverage;
    int rasterHeight = 0;  // the height asked of the rasteriser: what fitting() compares
    SpriteLook look = SpriteLook::Normal;
    std::uint64_t lastUsed = 0;
  };
  struct Sprite {
    std::string svg;
    float aspect = 1;  // width / height of its viewBox
    std::vector<Entry> rasters;
  };
  // A raster to make: filled in by rasteriseAll.
  struct Job {
    Sprite* sprite = nullptr;
    std::string label;
    int rasterHeight = 0;
    SDL_Surface* surface = nullptr;
    std::string error;
  };

  Sprite& load(const std::string& file);
  // The jobs for the requests that no kept (or already queued) raster fits.
  std::vector<Job> jobsFor(const std::vector<RasterRequest>& requests);
  // Waits for the preparation under way and makes every texture it left.
  void finishPrepared();
  Raster rasterOf(Sprite& sprite, const std::string& label, float width, float height,
                  SpriteLook look);
  static float wantedHeight(const Sprite& sprite, float width, float height);
  // The smallest kept raster that fits; `growing` tells whether only smaller ones were kept.
  static Entry* fitting(Sprite& sprite, float wanted, SpriteLook look, bool& growing);
  static int heightToRasterise(float wanted, bool growing);
  // Rasterises the jobs on worker threads, large pictures cut into bands that rasterise side by
  // side. Every job ends with a surface or an error.
  static void rasteriseAll(std::vector<Job>& jobs);
  // Takes the surface (frees it) into a kept raster.
  Raster keep(Sprite& sprite, SDL_Surface* surface, int rasterHeight, SpriteLook look,
              const std::string& label);
  void trimToBudget();

  SDL_Renderer* renderer_;
  std::filesystem::path artDirectory_;
  std::size_t byteBudget_;
  std::unordered_map<std::string, Sprite> sprites_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterisations_ = 0;
  // A preparation: its jobs, rasterised on a worker while `rasterising` is pending, then
  // uploaded from `nextUpload` on.
  std::vector<Job> prepared_;
  std::future<void> rasterising_;
  std::size_t nextUpload_ = 0;
};

}  // namespace platform
