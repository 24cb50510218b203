/*
 * Caches copies of picture parts at the size they are drawn, keyed by picture, part and size. The
 * first get only records the request and a later one may render the copy; beginFrame drops entries
 * not asked for since its last call and advances the frame count that get compares against.
 */
#include "platform/resampled_pictures.hpp"

#include <algorithm>

namespace platform {

ResampledPictures::ResampledPictures(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  // Copies are rendered into target textures, so a software renderer that lacks them does not
  // count.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

ResampledPictures::~ResampledPictures() {
  for (Made& m : made_) {
    if (m.texture) {
      SDL_DestroyTexture(m.texture);
    }
  }
}

void ResampledPictures::beginFrame() {
  ++frame_;
  auto stale = std::partition(made_.begin(), made_.end(), [](const Made& m) { return m.used; });
  for (auto it = stale; it != made_.end(); ++it) {
    if (it->texture) {
      SDL_DestroyTexture(it->texture);
    }
  }
  made_.erase(stale, made_.end());
  for (Made& m : made_) {
    m.used = false;
  }
}

SDL_Texture* ResampledPictures::get(SDL_Texture* picture, const SDL_Rect& part, int width,
                                    int height, bool make) {
  Made* asked = nullptr;
  for (Made& m : made_) {
    if (m.picture == picture && SDL_RectEquals(&m.part, &part) && m.width == width &&
        m.height == height) {
      asked = &m;
    }
  }
  if (!asked) {
    made_.push_back({picture, part, width, height, nullptr, frame_, true});
    return nullptr;
  }
  asked->used = true;
  // As beginFrame drops unasked entries, one from an earlier frame was asked for in each frame
  // since: recorded in frame 5, it can be made in frame 6 at the soonest.
  if (asked->texture || !make || asked->firstAsked == frame_) {
    return asked->texture;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) {
    return nullptr;
  }
  // Copied as it is, colour and alpha untouched: the frame applies them when it draws the copy.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  Uint8 r = 255;
  Uint8 g = 255;
  Uint8 b = 255;
  Uint8 a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureColorMod(picture, &r, &g, &b);
  SDL_GetTextureAlphaMod(picture, &a);
  SDL_GetTextureBlendMode(picture, &blend);
  // Neutral settings for the copy; the picture's own, saved above, are put back even when the copy
  // fails.
  SDL_SetTextureColorMod(picture, 255, 255, 255);
  SDL_SetTextureAlphaMod(picture, 255);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_, texture);
  const bool copied = SDL_RenderCopy(renderer_, picture, &part, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureColorMod(picture, r, g, b);
  SDL_SetTextureAlphaMod(picture, a);
  SDL_SetTextureBlendMode(picture, blend);
  // The entry stays without a texture, so the next get with make tries again.
  if (!copied) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  asked->texture = texture;
  return texture;
}

}  // namespace platform
