#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// The parts of a kept frame that must be drawn again: a few rectangles of whole pixels within
// the view. Rectangles that overlap or nearly touch are merged (two blits of neighbouring parts
// cost more than one of both), and past a handful they become one.
class DirtyRegion {
 public:
  void reset(const SDL_Rect& view);
  // Adds `area` cut to the view; an empty area adds nothing.
  void add(const SDL_Rect& area);
  // Grows the rectangles until each of `drawn` (the bounds of what is drawn over them) lies
  // wholly inside one rectangle or misses them all: a picture drawn again is drawn whole, never
  // cut at a rectangle's edge, so that the kept frame equals one drawn afresh pixel for pixel.
  void enclose(const std::vector<SDL_Rect>& drawn);
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  std::int64_t area() const;

 private:
  void mergeOverlapping();
  void capCount();

  SDL_Rect view_{};
  std::vector<SDL_Rect> rects_;
};

// Whether `inner` lies wholly inside `outer`.
bool contains(const SDL_Rect& outer, const SDL_Rect& inner);

}  // namespace platform
