#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Pictures that arrive over the network (the more-games icons) rather than
// from art/. The game keeps their pixels here under a name; a UI Image whose
// sprite is that name ("download:...") shows them, and the platform's renderer
// reads them from here when it draws. It lies in the engine because both the
// game's ads (which download them) and the platform (which draws them) use it.
namespace engine {

inline constexpr std::string_view kDownloadedSpritePrefix = "download:";

inline bool isDownloadedSprite(std::string_view sprite) {
  return sprite.starts_with(kDownloadedSpritePrefix);
}

// Pixels as rows top down, four bytes a pixel in the order R, G, B, A.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Turns downloaded bytes into pixels. The platform serves it (the game knows
// no image formats); it refuses what it cannot read or what is too large.
class IconDecoder {
 public:
  virtual ~IconDecoder() = default;
  // False, with `error` set to one line, when the bytes are not a usable picture.
  virtual bool decode(std::string_view bytes, DecodedImage& image, std::string& error) const = 0;
};

namespace detail {
inline const IconDecoder*& installedIconDecoder() {
  static const IconDecoder* decoder = nullptr;
  return decoder;
}
}  // namespace detail

// The decoder the game uses for downloaded icons; null until one is installed.
inline const IconDecoder* iconDecoder() {
  return detail::installedIconDecoder();
}
inline void setIconDecoder(const IconDecoder* decoder) {
  detail::installedIconDecoder() = decoder;
}

// Every downloaded picture the game holds now, by sprite name.
class DownloadedImages {
 public:
  struct Entry {
    std::shared_ptr<const DecodedImage> image;
    std::uint64_t version = 0;  // changes whenever the name gets new pixels
  };

  static DownloadedImages& instance() {
    static DownloadedImages images;
    return images;
  }

  void put(const std::string& sprite, DecodedImage image) {
    entries_[sprite] = {std::make_shared<const DecodedImage>(std::move(image)), ++generation_};
  }
  void remove(const std::string& sprite) {
    if (entries_.erase(sprite) > 0) {
      ++generation_;
    }
  }
  const Entry* find(const std::string& sprite) const {
    auto it = entries_.find(sprite);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // Changes whenever a picture comes or goes, so a reader can tell when to look again.
  std::uint64_t generation() const { return generation_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t generation_ = 0;
};

// One picture held in the registry while this handle lives.
class DownloadedImage {
 public:
  DownloadedImage() = default;
  DownloadedImage(std::string sprite, DecodedImage image) : sprite_(std::move(sprite)) {
    DownloadedImages::instance().put(sprite_, std::move(image));
  }
  ~DownloadedImage() { release(); }
  DownloadedImage(DownloadedImage&& other) noexcept : sprite_(std::exchange(other.sprite_, {})) {}
  DownloadedImage& operator=(DownloadedImage&& other) noexcept {
    if (this != &other) {
      // New pixels under the name this handle already holds must stay registered.
      if (sprite_ != other.sprite_) {
        release();
      }
      sprite_ = std::exchange(other.sprite_, {});
    }
    return *this;
  }
  DownloadedImage(const DownloadedImage&) = delete;
  DownloadedImage& operator=(const DownloadedImage&) = delete;

  // The sprite name that shows the picture, or empty when the handle holds none.
  const std::string& sprite() const { return sprite_; }

 private:
  void release() {
    if (!sprite_.empty()) {
      DownloadedImages::instance().remove(sprite_);
      sprite_.clear();
    }
  }
  std::string sprite_;
};

}  // namespace engine
