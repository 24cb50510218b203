/*
 * Keeps a small set of rectangles covering what was marked for redrawing within a view. reset has
 * to come first, as the initial view is empty and would swallow whatever is added; add then cuts
 * and merges areas, and enclose grows the result around the pictures drawn over it. Rectangles
 * that come near each other are joined along the way, and too many are replaced by one.
 */
#include "platform/dirty_region.hpp"

#include <algorithm>

namespace platform {

namespace {

// Rectangles closer than this are drawn as one.
constexpr int kNearPixels = 16;
// More rectangles than this are drawn as the one that holds them all (each costs a pass over
// the items drawn above the still layer).
constexpr std::size_t kMostRects = 96;

bool nearlyMeet(const SDL_Rect& a, const SDL_Rect& b) {
  // Both axes must be near: with a ending at x = 10, a b starting at 25 still counts (25 - 16 <
  // 10), one at 26 does not.
  return a.x - kNearPixels < b.x + b.w && b.x - kNearPixels < a.x + a.w &&
         a.y - kNearPixels < b.y + b.h && b.y - kNearPixels < a.y + a.h;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  SDL_UnionRect(&a, &b, &both);
  return both;
}

}  // namespace

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

void DirtyRegion::reset(const SDL_Rect& view) {
  view_ = view;
  rects_.clear();
}

void DirtyRegion::add(const SDL_Rect& area) {
  SDL_Rect within;
  if (area.w <= 0 || area.h <= 0 || !SDL_IntersectRect(&area, &view_, &within)) {
    return;
  }
  // The rectangles held are apart from one another: only the new one can meet them.
  for (std::size_t i = 0; i < rects_.size();) {
    if (nearlyMeet(rects_[i], within)) {
      within = joined(rects_[i], within);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      // The grown rectangle may now reach ones already passed over, so the search starts again.
      i = 0;
    } else {
      ++i;
    }
  }
  rects_.push_back(within);
  capCount();
}

void DirtyRegion::enclose(const std::vector<SDL_Rect>& drawn) {
  // Growing around one picture can make a rectangle touch another picture or another rectangle, so
  // a pass that changed something is followed by a further one.
  for (bool grew = true; grew && !rects_.empty();) {
    grew = false;
    for (SDL_Rect& rect : rects_) {
      for (const SDL_Rect& bounds : drawn) {
        if (bounds.w > 0 && bounds.h > 0 && SDL_HasIntersection(&rect, &bounds) &&
            !contains(rect, bounds)) {
          SDL_Rect grown = joined(rect, bounds);
          SDL_IntersectRect(&grown, &view_, &rect);
          grew = true;
        }
      }
    }
    if (grew) {
      mergeOverlapping();
    }
  }
}

std::int64_t DirtyRegion::area() const {
  std::int64_t total = 0;
  for (const SDL_Rect& r : rects_) {
    // Widened before the multiplication, so that the product of two large sides does not overflow
    // an int.
    total += std::int64_t{r.w} * r.h;
  }
  return total;
}

void DirtyRegion::mergeOverlapping() {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        if (nearlyMeet(rects_[i], rects_[j])) {
          rects_[i] = joined(rects_[i], rects_[j]);
          rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
          // The erase shifts the indices and the union may reach earlier rectangles, so the scan
          // restarts from the front.
          merged = true;
          break;
        }
      }
    }
  }
  capCount();
}

void DirtyRegion::capCount() {
  // 96 rectangles stay as they are; a 97th turns them all into one.
  if (rects_.size() > kMostRects) {
    SDL_Rect all = rects_.front();
    for (const SDL_Rect& r : rects_) {
      all = joined(all, r);
    }
    rects_.assign(1, all);
  }
}

}  // namespace platform
