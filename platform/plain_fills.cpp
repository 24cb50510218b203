/*
 * Fills rectangles with one colour, by a direct draw or, for a translucent colour on the software
 * renderer, by blending a cached texture. The cache is keyed by size and RGB; fill and keep mark
 * entries as used, and beginFrame destroys the unmarked ones and clears the marks, so it belongs
 * once at the start of a frame.
 */
#include "platform/plain_fills.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

PlainFills::PlainFills(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  // A failed query leaves this false, and fills then go the direct way.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

PlainFills::~PlainFills() {
  for (Tinted& t : tinted_) {
    SDL_DestroyTexture(t.texture);
  }
}

void PlainFills::beginFrame() {
  auto stale =
      std::partition(tinted_.begin(), tinted_.end(), [](const Tinted& t) { return t.used; });
  for (auto it = stale; it != tinted_.end(); ++it) {
    SDL_DestroyTexture(it->texture);
  }
  tinted_.erase(stale, tinted_.end());
  for (Tinted& t : tinted_) {
    t.used = false;
  }
}

void PlainFills::fill(const SDL_Rect& area, SDL_Color color) {
  if (area.w <= 0 || area.h <= 0 || color.a == 0) {
    return;
  }
  if (!software_ || color.a == 255) {
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &area);
    return;
  }
  const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
  SDL_Texture* texture = tinted(area.w, area.h, rgb);
  // Alpha is set at each draw and is not in the key, so a cover fading from 200 to 100 reuses one
  // texture.
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopy(renderer_, texture, nullptr, &area);
}

void PlainFills::keep(const SDL_Rect& area, SDL_Color color) {
  const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
  // Without a match nothing is made here; a later fill makes the texture.
  for (Tinted& t : tinted_) {
    if (t.width == area.w && t.height == area.h && t.rgb == rgb) {
      t.used = true;
    }
  }
}

SDL_Texture* PlainFills::tinted(int width, int height, Uint32 rgb) {
  for (Tinted& t : tinted_) {
    if (t.width == width && t.height == height && t.rgb == rgb) {
      t.used = true;
      return t.texture;
    }
  }
  // No alpha channel: the texture's alpha is its alpha modulation, which keeps the blitter on
  // its constant-alpha path.
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) {
    throw std::runtime_error(std::string("cannot make a fill texture: ") + SDL_GetError());
  }
  // One row is uploaded for every line, which spares a buffer of the whole area; at 4 bytes a
  // pixel its pitch is width * 4.
  std::vector<Uint32> row(static_cast<std::size_t>(width), 0xff000000u | rgb);
  for (int y = 0; y < height; ++y) {
    SDL_Rect line{0, y, width, 1};
    SDL_UpdateTexture(texture, &line, row.data(), width * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  tinted_.push_back({texture, width, height, rgb, true});
  return texture;
}

}  // namespace platform
