#pragma once

#include <string>
#include <string_view>

#include "engine/downloaded_images.hpp"

namespace platform {

// Decodes downloaded icons (PNG or JPEG) with SDL2_image. The picture's size
// is read from its header first, so a picture larger than the limit is refused
// before any memory is spent on its pixels.
class SdlIconDecoder : public engine::IconDecoder {
 public:
  static constexpr int kDefaultLargestSide = 1024;

  explicit SdlIconDecoder(int largestSide = kDefaultLargestSide) : largestSide_(largestSide) {}

  bool decode(std::string_view bytes, engine::DecodedImage& image,
              std::string& error) const override;

 private:
  int largestSide_;
};

}  // namespace platform
