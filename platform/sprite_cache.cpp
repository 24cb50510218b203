/*
 * Turns SVG text into rasters near the size they are drawn at and keeps them until a byte budget
 * pushes out those unused longest. get and generated look for a kept raster that fits, then finish
 * a pending preparation, then rasterise on the spot. prefetch does this for a whole list at once,
 * and prepare does it in the background, with uploadPrepared making the textures over later
 * frames. Rasterising is shared among threads, while textures and bookkeeping stay with the
 * caller. beginFrame has to run once a frame, since its count decides what may be dropped.
 */
#include "platform/sprite_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/background.hpp"
#include "engine/file_text.hpp"
#include "engine/math.hpp"
#include "engine/scene_file.hpp"
#include "engine/svg_check.hpp"
#include "platform/runtime.hpp"
#include "platform/svg_bands.hpp"

namespace platform {

namespace {

// Below this a sprite is a speck: one small raster serves every tiny size.
constexpr float kSmallestRaster = 16;
// No raster is wider or higher than this, whatever the sprite and its scale: a zoomed sprite is
// blurred rather than eating the texture memory. 4096 pixels cover a 4K screen, the largest the
// game is drawn on (--size allows no more), so this is all a screen can show of any sprite.
constexpr float kLargestRaster = 4096;
// Together they let a raster 110 high be drawn at about 100 to 112: 110 is within 100 * 1.1, and
// 110 * 1.02 reaches 112.
constexpr float kShrinkAllowance = 1.1f;
constexpr float kStretchAllowance = 1.02f;
// Rasterising is the heavy part of a scene's first frame; a few threads share it. A picture
// gets a band per this many pixels, so a full-screen background rasterises on all of them.
constexpr unsigned kMaxWorkers = 8;
constexpr long long kPixelsPerBand = 256 * 1024;

// Generated sprites share the map with art files under names no file can have.
constexpr const char* kGeneratedPrefix = "<generated>/";

std::size_t bytesOf(const Raster& raster) {
  std::size_t pixels =
      static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height);
  return raster.texture ? pixels * 4 : pixels;
}

bool isOpaque(SDL_Surface* argb) {
  SDL_LockSurface(argb);
  bool opaque = true;
  for (int y = 0; y < argb->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      if ((row[x] >> 24) != 0xff) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(argb);
  return opaque;
}

// Packs the alpha without the pitch's padding: pixel x, y lies at y * w + x. Leaves `surface` to
// the caller, also when it throws.
std::vector<Uint8> alphaOf(SDL_Surface* surface, const std::string& label) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    throw AssetError(label + ": cannot convert the raster: " + SDL_GetError());
  }
  std::vector<Uint8> alpha(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      alpha[static_cast<std::size_t>(y * argb->w + x)] = static_cast<Uint8>(row[x] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return alpha;
}

}  // namespace

// Runs on worker threads, so it must not touch the renderer. SDL reads `svg` in place, so the text
// has to outlive the load, and the loader leaves the source open for this function to close.
SDL_Surface* rasteriseSvg(std::string_view svg, int width, int height, const std::string& label) {
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!source) {
    throw AssetError(label + ": cannot read the SVG: " + SDL_GetError());
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
  SDL_RWclose(source);
  if (!surface) {
    throw AssetError(label + ": not a usable SVG: " + IMG_GetError());
  }
  return surface;
}

// Owns the surface from the start: the failing paths free it too, so a caller must not free it
// after an exception.
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& label,
                         bool* opaque) {
  // The frame is ARGB8888; textures of the same layout blend into it on the software
  // renderer's fast path instead of being swizzled pixel by pixel.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) {
      throw AssetError(label + ": cannot convert the raster: " + SDL_GetError());
    }
    surface = converted;
  }
  if (opaque) {
    *opaque = isOpaque(surface);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    throw AssetError(label + ": cannot make a texture: " + SDL_GetError());
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

bool rasterFits(int cached, float wanted) {
  auto size = static_cast<float>(cached);
  return size * kStretchAllowance >= wanted && size <= wanted * kShrinkAllowance;
}

// 100.5 wanted gives 101, or 110 when growing, since 100.5 * 1.1 is 110.55.
int rasterHeightFor(float wanted, bool growing) {
  auto exact = static_cast<int>(std::ceil(wanted));
  // Rounded down, so the roomy raster still fits the size it was made for.
  return growing ? std::max(exact, static_cast<int>(std::floor(wanted * kShrinkAllowance))) : exact;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path artDirectory,
                         std::size_t byteBudget)
    : renderer_(renderer), artDirectory_(std::move(artDirectory)), byteBudget_(byteBudget) {}

// The textures belong to the renderer, so the cache has to be destroyed before it.
SpriteCache::~SpriteCache() {
  clear();
}

// Waits first, because the worker still writes into prepared_ and reads the sprites' text. Jobs
// already uploaded have a null surface, so nothing is freed twice. Rasters handed out earlier are
// unusable afterwards, and files are read again when next asked for.
void SpriteCache::clear() {
  if (rasterising_.valid()) {
    rasterising_.wait();
  }
  for (Job& job : prepared_) {
    if (job.surface) {
      SDL_FreeSurface(job.surface);
    }
  }
  prepared_.clear();
  rasterising_ = {};
  for (auto& [file, sprite] : sprites_) {
    for (auto& entry : sprite.rasters) {
      if (entry.raster.texture) {
        SDL_DestroyTexture(entry.raster.texture);
      }
    }
  }
  sprites_.clear();
  bytes_ = 0;
  rasterisations_ = 0;
}

std::size_t SpriteCache::rasterCount() const {
  std::size_t count = 0;
  for (const auto& [file, sprite] : sprites_) {
    count += sprite.rasters.size();
  }
  return count;
}

// A file that fails is not stored, so the next request reads it again and throws again. The
// reference, like the Sprite pointers in jobs, survives later insertions because unordered_map
// does not move its elements; sprites are removed by clear() alone.
SpriteCache::Sprite& SpriteCache::load(const std::string& file) {
  if (auto it = sprites_.find(file); it != sprites_.end()) {
    return it->second;
  }
  std::filesystem::path path = artDirectory_ / file;
  Sprite sprite;
  try {
    sprite.svg = engine::readFileText(path, engine::kMaxSvgFileBytes);
    const engine::ViewBox box = engine::readViewBox(sprite.svg, path.string());
    engine::checkSvgForRaster(sprite.svg, box, path.string());
    engine::Vec2 size = engine::svgSpriteSize(box);
    sprite.aspect = size.x / size.y;
  } catch (const engine::FileError& error) {
    throw AssetError(error.what());
  } catch (const engine::SceneError& error) {
    throw AssetError(error.what());
  }
  // Caught here rather than by the rasteriser, whose parser leaks on such files.
  if (sprite.svg.find("<svg") == std::string::npos) {
    throw AssetError(path.string() + ": not an SVG file (no <svg> element)");
  }
  return sprites_.emplace(file, std::move(sprite)).first->second;
}

Raster SpriteCache::get(const std::string& file, float width, float height, SpriteLook look) {
  return rasterOf(load(file), (artDirectory_ / file).string(), width, height, look);
}

// The key has to identify the picture fully: once it is stored, later calls ignore makeSvg and
// aspect until clear().
Raster SpriteCache::generated(const std::string& key, const std::function<std::string()>& makeSvg,
                              float aspect, float width, float height) {
  std::string name = kGeneratedPrefix + key;
  auto it = sprites_.find(name);
  if (it == sprites_.end()) {
    Sprite sprite;
    sprite.svg = makeSvg();
    // An aspect that is zero, negative or not a number becomes 1, as wantedHeight divides by it.
    sprite.aspect = aspect > 0 ? aspect : 1;
    it = sprites_.emplace(name, std::move(sprite)).first;
  }
  return rasterOf(it->second, name, width, height, SpriteLook::Normal);
}

// A sprite of aspect 2 drawn 200 x 50 wants max(50, 200 / 2) = 100 rows. At aspect 8, 1000 wanted
// rows are cut to 4096 / 8 = 512, which makes the raster 4096 wide.
float SpriteCache::wantedHeight(const Sprite& sprite, float width, float height) {
  // The raster must cover the drawn box on both axes, whatever the drawn aspect. A box that is no
  // number (an infinite scale times zero) is drawn as a speck.
  float wanted = std::max(height, width / sprite.aspect);
  // clamp would let a NaN through, and the height is later cast to int.
  wanted =
      std::isnan(wanted) ? kSmallestRaster : std::clamp(wanted, kSmallestRaster, kLargestRaster);
  // Neither side may outgrow the largest raster: a long thin sprite gets fewer rows instead.
  return std::max(1.0f, std::min(wanted, kLargestRaster / sprite.aspect));
}

// Returns the lowest raster of this look that fits, so drawing shrinks it least. `growing` turns
// true once one of them is lower than wanted; callers use it when null comes back. The pointer
// lasts until sprite.rasters changes.
SpriteCache::Entry* SpriteCache::fitting(Sprite& sprite, float wanted, SpriteLook look,
                                         bool& growing) {
  Entry* best = nullptr;
  growing = false;
  for (auto& entry : sprite.rasters) {
    if (entry.look != look) {
      continue;
    }
    growing = growing || static_cast<float>(entry.rasterHeight) < wanted;
    if (rasterFits(entry.rasterHeight, wanted) &&
        (!best || entry.rasterHeight < best->rasterHeight)) {
      best = &entry;
    }
  }
  return best;
}

// Room for growth may pass the limit: 4000 wanted while growing gives 4400, cut to 4096.
int SpriteCache::heightToRasterise(float wanted, bool growing) {
  return std::min(rasterHeightFor(wanted, growing), static_cast<int>(kLargestRaster));
}

// Cuts the jobs into tasks, lets threads draw the tasks, then joins the surfaces back into their
// jobs. Tasks point into `jobs`, so that vector must not be resized meanwhile. A rasteriser's
// failure is stored in its job instead of thrown.
void SpriteCache::rasteriseAll(std::vector<Job>& jobs) {
  struct Task {
    Job* job = nullptr;
    std::string svg;  // a band of the job's picture; empty: the whole of it
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  std::vector<Task> tasks;
  for (Job& job : jobs) {
    int width = static_cast<int>(
        std::clamp(std::ceil(static_cast<float>(job.rasterHeight) * job.sprite->aspect), 1.0f,
                   kLargestRaster));
    long long pixels = static_cast<long long>(width) * job.rasterHeight;
    int bands = static_cast<int>(
        std::clamp(pixels / kPixelsPerBand, 1LL, static_cast<long long>(kMaxWorkers)));
    std::vector<std::string> cut = bands > 1
                                       ? svgBands(job.sprite->svg, width, job.rasterHeight, bands)
                                       : std::vector<std::string>();
    // With no cut there is one task, whose empty svg makes the worker read the sprite's own text.
    if (cut.empty()) {
      tasks.push_back({&job, {}, width, job.rasterHeight, nullptr, {}});
      continue;
    }
    // Rounded up, so the last band takes what is left. 1920 x 1080 is 2073600 pixels, which gives
    // 7 bands: six of 155 rows and one of 150.
    int bandHeight = (job.rasterHeight + bands - 1) / bands;
    for (std::size_t i = 0; i < cut.size(); ++i) {
      int rows = std::min(bandHeight, job.rasterHeight - static_cast<int>(i) * bandHeight);
      tasks.push_back({&job, std::move(cut[i]), width, rows, nullptr, {}});
    }
  }

  // The counter hands out each index once, so a task is written by a single thread and needs no
  // lock.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      Task& task = tasks[i];
      try {
        std::string_view svg = task.svg.empty() ? task.job->sprite->svg : task.svg;
        task.surface = rasteriseSvg(svg, task.width, task.height, task.job->label);
      } catch (const std::exception& error) {
        // An exception leaving a thread would end the program, so its text is kept for the job.
        task.error = error.what();
      }
    }
  };
  // hardware_concurrency may report 0. The calling thread works too, so one worker fewer is
  // started.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  threads = std::min(threads, static_cast<unsigned>(tasks.size()));
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    workers.emplace_back(work);
  }
  work();
  for (auto& worker : workers) {
    worker.join();
  }

  // Bands are stacked into the job's surface; a single task hands its surface over.
  for (std::size_t i = 0; i < tasks.size();) {
    Job& job = *tasks[i].job;
    std::size_t last = i;
    while (last + 1 < tasks.size() && tasks[last + 1].job == &job) {
      ++last;
    }
    for (std::size_t t = i; t <= last && job.error.empty(); ++t) {
      job.error = tasks[t].error;
    }
    if (job.error.empty() && i == last) {
      job.surface = tasks[i].surface;
      // Cleared so that the freeing loop below leaves this surface to the job.
      tasks[i].surface = nullptr;
    } else if (job.error.empty()) {
      job.surface = SDL_CreateRGBSurfaceWithFormat(0, tasks[i].width, job.rasterHeight, 32,
                                                   SDL_PIXELFORMAT_RGBA32);
      if (!job.surface) {
        job.error = job.label + ": cannot make the raster: " + SDL_GetError();
      }
      int row = 0;
      for (std::size_t t = i; t <= last && job.surface; ++t) {
        SDL_Rect place{0, row, tasks[t].surface->w, tasks[t].surface->h};
        // Copies colour and alpha as they are; blending onto the empty surface would alter
        // half-transparent pixels.
        SDL_SetSurfaceBlendMode(tasks[t].surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(tasks[t].surface, nullptr, job.surface, &place);
        // Moves on by the rows asked for, so a band that came out lower does not pull up those
        // after it.
        row += tasks[t].height;
      }
    }
    for (std::size_t t = i; t <= last; ++t) {
      if (tasks[t].surface) {
        SDL_FreeSurface(tasks[t].surface);
      }
    }
    i = last + 1;
  }
}

// Tries the kept rasters, then those of a pending preparation, and rasterises last. A hit is
// stamped with the current frame, which keeps trimToBudget from dropping it before the next
// beginFrame.
Raster SpriteCache::rasterOf(Sprite& sprite, const std::string& label, float width, float height,
                             SpriteLook look) {
  float wanted = wantedHeight(sprite, width, height);
  bool growing = false;
  if (Entry* best = fitting(sprite, wanted, look, growing)) {
    best->lastUsed = frame_;
    return best->raster;
  }
  if (!prepared_.empty()) {
    // What a preparation is making may be this very raster.
    finishPrepared();
    if (Entry* best = fitting(sprite, wanted, look, growing)) {
      best->lastUsed = frame_;
      return best->raster;
    }
  }
  std::vector<Job> job{{&sprite, label, heightToRasterise(wanted, growing), nullptr, {}}};
  rasteriseAll(job);
  if (!job[0].surface) {
    throw AssetError(job[0].error);
  }
  return keep(sprite, job[0].surface, job[0].rasterHeight, look, label);
}

Raster SpriteCache::keep(Sprite& sprite, SDL_Surface* surface, int rasterHeight, SpriteLook look,
                         const std::string& label) {
  Entry entry;
  entry.raster.width = surface->w;
  entry.raster.height = surface->h;
  if (look == SpriteLook::Coverage) {
    std::vector<Uint8> alpha;
    try {
      alpha = alphaOf(surface, label);
    } catch (...) {
      // alphaOf leaves the surface alone when it throws, whereas makeTexture below frees it
      // itself.
      SDL_FreeSurface(surface);
      throw;
    }
    SDL_FreeSurface(surface);
    // Held by pointer, so the address in raster.coverage stays good when the rasters vector moves
    // its entries.
    entry.coverage = std::make_unique<std::vector<Uint8>>(std::move(alpha));
    entry.raster.coverage = entry.coverage.get();
  } else {
    entry.raster.texture = makeTexture(renderer_, surface, label, &entry.raster.opaque);
  }
  entry.rasterHeight = rasterHeight;
  entry.look = look;
  entry.lastUsed = frame_;
  ++rasterisations_;
  bytes_ += bytesOf(entry.raster);
  // Copied out first, as trimToBudget may shift the vector. The new entry carries this frame's
  // stamp and so survives the trim.
  Raster result = entry.raster;
  sprite.rasters.push_back(std::move(entry));
  trimToBudget();
  return result;
}

// Loads files on the calling thread, so a broken one throws here. Requests for one sprite at close
// sizes share a job: with 100 queued, 95 adds none, as 100 is within 95 * 1.1 = 104.5.
std::vector<SpriteCache::Job> SpriteCache::jobsFor(const std::vector<RasterRequest>& requests) {
  std::vector<Job> jobs;
  for (const RasterRequest& request : requests) {
    Sprite& sprite = load(request.file);
    float wanted = wantedHeight(sprite, request.width, request.height);
    bool growing = false;
    if (fitting(sprite, wanted, SpriteLook::Normal, growing)) {
      continue;
    }
    bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) {
      return job.sprite == &sprite && rasterFits(job.rasterHeight, wanted);
    });
    if (!queued) {
      jobs.push_back({&sprite,
                      (artDirectory_ / request.file).string(),
                      heightToRasterise(wanted, growing),
                      nullptr,
                      {}});
    }
  }
  return jobs;
}

void SpriteCache::prepare(const std::vector<RasterRequest>& requests) {
  finishPrepared();
  std::vector<Job> jobs;
  try {
    jobs = jobsFor(requests);
  } catch (const AssetError&) {
    // One broken file drops the whole preparation; files loaded before it stay in the map.
    return;  // the frame that draws the broken file says so
  }
  if (jobs.empty()) {
    return;
  }
  // Filled before the worker starts and not resized until it is done, since the worker writes into
  // these jobs. It reaches sprites through the job pointers, not the map, which load may extend
  // meanwhile.
  prepared_ = std::move(jobs);
  nextUpload_ = 0;
  rasterising_ = engine::startInBackground([this] { rasteriseAll(prepared_); });
}

bool SpriteCache::uploadPrepared(std::chrono::microseconds budget) {
  if (prepared_.empty()) {
    return true;
  }
  if (rasterising_.valid()) {
    if (rasterising_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return false;
    }
    // get() empties the future, so later calls skip this check, and rethrows what the worker
    // threw.
    rasterising_.get();
  }
  // Adding the largest budget to now() would overflow, so that case gets its own end point.
  const auto until = budget == std::chrono::microseconds::max()
                         ? std::chrono::steady_clock::time_point::max()
                         : std::chrono::steady_clock::now() + budget;
  while (nextUpload_ < prepared_.size()) {
    Job& job = prepared_[nextUpload_++];
    if (job.surface) {
      // Taken out of the job because keep frees it; clear() would otherwise free it a second time.
      SDL_Surface* surface = std::exchange(job.surface, nullptr);
      try {
        keep(*job.sprite, surface, job.rasterHeight, SpriteLook::Normal, job.label);
      } catch (const AssetError&) {
        // Left for the frame that draws it to report.
      }
    }
    // Checked after a job, so a call makes progress even with a budget of zero.
    if (std::chrono::steady_clock::now() >= until) {
      break;
    }
  }
  if (nextUpload_ < prepared_.size()) {
    return false;
  }
  prepared_.clear();
  return true;
}

// Waits first, because uploadPrepared returns at once while the worker is busy. Without a
// preparation both steps do nothing.
void SpriteCache::finishPrepared() {
  if (rasterising_.valid()) {
    rasterising_.wait();
  }
  uploadPrepared(std::chrono::microseconds::max());
}

// Looks before waiting: when nothing is lacking, a running preparation is left to go on. Once that
// is finished the list is built anew, so rasters it has just delivered are not made twice.
void SpriteCache::prefetch(const std::vector<RasterRequest>& requests) {
  std::vector<Job> jobs = jobsFor(requests);
  if (!jobs.empty() && !prepared_.empty()) {
    // What a preparation is making may be among them.
    finishPrepared();
    jobs = jobsFor(requests);
  }
  rasteriseAll(jobs);

  // Textures are made here on the game thread, in the order the frame asked for them. After a
  // failure the rest are only freed.
  std::string error;
  for (Job& job : jobs) {
    if (!job.surface) {
      error = error.empty() ? job.error : error;
      continue;
    }
    if (!error.empty()) {
      SDL_FreeSurface(job.surface);
      continue;
    }
    try {
      keep(*job.sprite, job.surface, job.rasterHeight, SpriteLook::Normal, job.label);
    } catch (const AssetError& failure) {
      // keep has already freed the surface, so there is nothing to free here. Rasters kept before
      // the failure stay.
      error = failure.what();
    }
  }
  if (!error.empty()) {
    throw AssetError(error);
  }
}

// Each round scans the kept rasters for the oldest stamp and drops that one. bytes_ counts rasters
// alone: the SVG text stays, so a dropped size can be made again without reading the file.
void SpriteCache::trimToBudget() {
  while (bytes_ > byteBudget_) {
    Sprite* owner = nullptr;
    std::size_t index = 0;
    for (auto& [file, sprite] : sprites_) {
      for (std::size_t i = 0; i < sprite.rasters.size(); ++i) {
        if (!owner || sprite.rasters[i].lastUsed < owner->rasters[index].lastUsed) {
          owner = &sprite;
          index = i;
        }
      }
    }
    // What this frame draws stays, even when the frame alone is over budget.
    if (!owner || owner->rasters[index].lastUsed == frame_) {
      return;
    }
    Entry& victim = owner->rasters[index];
    bytes_ -= bytesOf(victim.raster);
    if (victim.raster.texture) {
      SDL_DestroyTexture(victim.raster.texture);
    }
    owner->rasters.erase(owner->rasters.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

}  // namespace platform
