#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// Large pictures drawn at a size other than their own, resampled once to that size. The
// software renderer resamples a picture every time it is drawn, and a cut of it (a redrawn
// rectangle under a full-screen dim) costs nearly as much as the whole; copied at its own size
// instead, a cut costs only its pixels. Pictures not asked for in a frame are let go at the
// start of the next. A GPU resamples for free: only the software renderer uses this.
class ResampledPictures {
 public:
  explicit ResampledPictures(SDL_Renderer* renderer);
  ~ResampledPictures();
  ResampledPictures(const ResampledPictures&) = delete;
  ResampledPictures& operator=(const ResampledPictures&) = delete;

  // Whether this renderer gains from it.
  bool used() const { return software_; }
  void beginFrame();
  // `part` of `picture` resampled to width x height pixels, with the picture's own scale mode,
  // from the second frame in a row it is asked for; null before, or when it cannot be made
  // (the caller then draws the picture itself).
  SDL_Texture* get(SDL_Texture* picture, const SDL_Rect& part, int width, int height);
  std::size_t count() const { return made_.size(); }

 private:
  struct Made {
    SDL_Texture* picture = nullptr;
    SDL_Rect part{};
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;  // null: asked for once so far
    bool used = false;
  };

  SDL_Renderer* renderer_;
  bool software_ = false;
  std::vector<Made> made_;
};

}  // namespace platform
