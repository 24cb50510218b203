#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Rectangles of one colour over the frame: the ads' covers and strips. A GPU fills them for
// free; the software renderer blends a fill pixel by pixel at several times the cost of
// copying a picture, so there each translucent rectangle is a pre-tinted texture of its exact
// size, blended through the blitter's fast constant-alpha path. Textures not drawn in a frame
// are let go at the start of the next.
class PlainFills {
 public:
  explicit PlainFills(SDL_Renderer* renderer);
  ~PlainFills();
  PlainFills(const PlainFills&) = delete;
  PlainFills& operator=(const PlainFills&) = delete;

  void beginFrame();
  // Fills `area` (whole pixels) with `color` over what is drawn.
  void fill(const SDL_Rect& area, SDL_Color color);
  // Keeps what `fill` would use for `area` in `color` past the next beginFrame, without drawing:
  // a frame that leaves a rectangle as it was still shows it.
  void keep(const SDL_Rect& area, SDL_Color color);
  std::size_t textureCount() const { return tinted_.size(); }

 private:
  struct Tinted {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    Uint32 rgb = 0;
    bool used = false;
  };
  SDL_Texture* tinted(int width, int height, Uint32 rgb);

  SDL_Renderer* renderer_;
  bool software_ = false;
  std::vector<Tinted> tinted_;
};

}  // namespace platform
