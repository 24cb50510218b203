#pragma once

#include <SDL.h>

#include <cstdint>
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
  // `part` of `picture` resampled to width x height pixels, with the picture's own scale mode;
  // null when there is none (the caller then draws the picture itself). With `make`, one is
  // made when the same was asked for in the frame before as well (a picture on its way to
  // another size, a scale tween or a wobble, would be resampled for nothing). Making one
  // switches the render target: only ask to make before anything of the frame is drawn.
  SDL_Texture* get(SDL_Texture* picture, const SDL_Rect& part, int width, int height, bool make);

 private:
  struct Made {
    SDL_Texture* picture = nullptr;
    SDL_Rect part{};
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;  // null: not made yet
    std::uint64_t firstAsked = 0;    // frame
    bool used = false;
  };

  SDL_Renderer* renderer_;
  bool software_ = false;
  std::uint64_t frame_ = 0;
  std::vector<Made> made_;
};

}  // namespace platform
