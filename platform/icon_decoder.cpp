#include "platform/icon_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace platform {

namespace {

struct Header {
  const char* type = nullptr;  // SDL2_image's name for the format
  int width = 0;
  int height = 0;
  int scans = 1;                 // a progressive JPEG's passes over the whole picture
  const char* damage = nullptr;  // why the picture is refused before decoding, if it is
};

// A progressive JPEG is decoded in passes over the whole picture, one a scan: the game's icons
// have at most ten, and a hostile one of thousands of tiny scans in a megabyte would hold the
// frame for minutes.
constexpr int kMostJpegScans = 64;

// The index of the marker after the entropy-coded data that starts at `at`: the first 0xFF that
// is neither a stuffed byte (FF 00) nor a restart marker (FF D0 to FF D7).
std::size_t afterEntropyCodedData(std::string_view bytes, std::size_t at) {
  for (; at + 1 < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
      continue;
    }
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF) {
      return at;
    }
  }
  return bytes.size();
}

// Reads `count` bytes, at most 4, with the highest first: 0x04 0x00 gives 1024. The caller makes
// sure that they lie within `bytes`.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// A plain cast could turn a huge side negative; capping it keeps it large, so the limit in
// decode() catches it.
int clampedSide(std::uint32_t side) {
  return side > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(side);
}

// PNG: the signature, then the IHDR chunk with width and height; damaged when a chunk runs past
// the end of the bytes.
std::optional<Header> pngHeader(std::string_view bytes) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.substr(0, 8) != std::string_view(kSignature, 8) ||
      bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  // Every chunk must lie within the bytes: the PNG decoder reads a chunk that claims 64 MiB in a
  // picture of 8 KiB to its claimed end, for seconds, before it finds nothing there.
  Header header{"PNG", clampedSide(bigEndian(bytes, 16, 4)), clampedSide(bigEndian(bytes, 20, 4))};
  for (std::size_t at = 8; at < bytes.size();) {
    if (bytes.size() - at < 12 || bigEndian(bytes, at, 4) > bytes.size() - at - 12) {
      header.damage = "a PNG chunk runs past the end of the picture";
      break;
    }
    if (bytes.substr(at + 4, 4) == "IEND") {
      break;
    }
    at += 12 + bigEndian(bytes, at, 4);
  }
  return header;
}

// JPEG: segments after the start marker until a start-of-frame segment, which holds
// height and width. The markers C4, C8 and CC share the range but are not frames. The scans
// (start-of-scan segments, each followed by its coded data) are counted to the end.
std::optional<Header> jpegHeader(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8) {
    return std::nullopt;
  }
  std::size_t at = 2;
  std::optional<Header> frame;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
      return std::nullopt;
    }
    auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    if (marker == 0xD9) {
      break;  // end of the picture
    }
    std::uint32_t length = bigEndian(bytes, at + 2, 2);
    bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame && !frame) {
      if (at + 9 > bytes.size()) {
        return std::nullopt;
      }
      frame = Header{"JPG", clampedSide(bigEndian(bytes, at + 7, 2)),
                     clampedSide(bigEndian(bytes, at + 5, 2)), 0};
    }
    if (length < 2) {
      return frame;
    }
    at += 2 + length;
    if (marker == 0xDA && frame) {
      ++frame->scans;
      at = afterEntropyCodedData(bytes, at);
    }
  }
  if (frame) {
    frame->scans = std::max(frame->scans, 1);
  }
  return frame;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

bool SdlIconDecoder::decode(std::string_view bytes, engine::DecodedImage& image,
                            std::string& error) const {
  std::optional<Header> header = pngHeader(bytes);
  if (!header) {
    header = jpegHeader(bytes);
  }
  if (!header) {
    error = "not a PNG or JPEG picture";
    return false;
  }
  auto tooLarge = [&](int width, int height) {
    return width > largestSide_ || height > largestSide_;
  };
  if (header->width <= 0 || header->height <= 0 || tooLarge(header->width, header->height)) {
    error = "a picture of " + sizeText(header->width, header->height) + ", over the limit of " +
            sizeText(largestSide_, largestSide_);
    return false;
  }
  if (header->damage) {
    error = header->damage;
    return false;
  }
  if (header->scans > kMostJpegScans) {
    error = "a picture of " + std::to_string(header->scans) + " scans, over the limit of " +
            std::to_string(kMostJpegScans);
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "too many bytes";
    return false;
  }
  SDL_RWops* input = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = input ? IMG_LoadTyped_RW(input, 1, header->type) : nullptr;
  if (!decoded) {
    error = std::string("cannot decode the picture: ") + IMG_GetError();
    return false;
  }
  // The header promised one size; a picture that decodes to another is not trusted.
  if (decoded->w != header->width || decoded->h != header->height) {
    error = "the picture is not the size its header gives";
    SDL_FreeSurface(decoded);
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    error = std::string("cannot convert the picture: ") + SDL_GetError();
    return false;
  }
  image.width = rgba->w;
  image.height = rgba->h;
  auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace platform
