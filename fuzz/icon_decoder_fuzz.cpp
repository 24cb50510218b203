// The decoder of downloaded icons over any bytes: a picture within the limits, or an error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/downloaded_images.hpp"
#include "fuzz_support.hpp"
#include "platform/icon_decoder.hpp"

// Hands the raw input to a fresh decoder and checks whichever outcome it reports; a broken promise
// aborts the run. No exception is caught here, so one thrown by decode ends it too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::SdlIconDecoder decoder;
  engine::DecodedImage image;
  std::string error;
  if (decoder.decode(bytes, image, error)) {
    // Four bytes per pixel: a 2 by 3 picture must hold exactly 24. The cast makes the product
    // std::size_t, so it cannot overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.width > platform::SdlIconDecoder::kDefaultLargestSide ||
        image.height > platform::SdlIconDecoder::kDefaultLargestSide ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
      fuzz::broken("a decoded icon outside the limits");
    }
  } else if (error.empty()) {
    fuzz::broken("a refused icon without a reason");
  }
  return 0;
}
