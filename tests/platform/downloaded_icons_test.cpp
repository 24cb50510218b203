#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/cross_promotion.hpp"
#include "ads/local_server.hpp"
#include "ads/web_requests.hpp"
#include "engine/components.hpp"
#include "engine/downloaded_images.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/services.hpp"
#include "platform/icon_decoder.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

// Built from the source folder given at compile time, so the tests do not depend on the working
// directory.
const std::filesystem::path kPromoDirectory =
    std::filesystem::path(TIDYHOUSE_SOURCE_DIR) / "docs/promo";

std::string readBytes(const std::filesystem::path& file) {
  // Binary mode keeps the encoded bytes exact; a file that cannot be opened gives an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture of one colour saved as JPEG, read back as bytes.
std::string jpegBytes(int width, int height, const std::filesystem::path& file) {
  // RGBA32 names a byte order, red first, whatever the machine's endianness. The surface belongs
  // to this function, which frees it once the file is saved.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
  IMG_SaveJPG(surface, file.c_str(), 90);
  SDL_FreeSurface(surface);
  return readBytes(file);
}

// One input for the decoder with its size limit and the outcome expected; the name becomes the
// test's suffix.
struct DecodeCase {
  std::string name;
  std::string bytes;
  int largestSide;
  std::string error;  // empty: decodes
};

class SdlIconDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SdlIconDecoderTest, DecodesOrRefuses) {
  const DecodeCase& c = GetParam();
  platform::SdlIconDecoder decoder(c.largestSide);
  engine::DecodedImage image;
  std::string error;
  bool decoded = decoder.decode(c.bytes, image, error);
  if (c.error.empty()) {
    ASSERT_TRUE(decoded) << error;
    EXPECT_GT(image.width, 0);
    // Four bytes a pixel without row padding: a 256 x 256 picture takes 262,144 bytes.
    EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
  } else {
    EXPECT_FALSE(decoded);
    // Only a part of the message is compared, so a case can name just the words that matter to it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A refusal must leave no pixels behind that a caller could take for a picture.
    EXPECT_TRUE(image.rgba.empty());
  }
}

// Overwrites the size in a PNG's header. After the 8-byte signature and the 8 bytes of chunk
// length and type, the width is at byte 16 and the height at byte 20, both with the high byte
// first: 60000 becomes 00 00 EA 60. The chunk's checksum is left as it was, so the result only
// suits cases that are to be refused. The string must hold at least 24 bytes.
std::string withSize(std::string png, unsigned width, unsigned height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

// The JPEG with its frame header claiming another size.
std::string withJpegSize(std::string jpeg, unsigned width, unsigned height) {
  const std::size_t frame = jpeg.find("\xFF\xC0");
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width);
  return jpeg;
}

// The JPEG with `count` more scans (a scan header and one byte of coded data each) before its end.
std::string withScans(std::string jpeg, int count) {
  jpeg.resize(jpeg.size() - 2);  // FF D9, the end
  for (int i = 0; i < count; ++i) {
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x00", 11);
  }
  return jpeg + "\xFF\xD9";
}

// The PNG with the length of its `index`-th chunk (IHDR is 0) set to `length`.
std::string withChunkLength(std::string png, int index, std::uint32_t length) {
  std::size_t at = 8;
  for (int i = 0; i < index; ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(png[at + k]); };
    at += 12 + (std::size_t{byte(0)} << 24 | std::size_t{byte(1)} << 16 |
                std::size_t{byte(2)} << 8 | byte(3));
  }
  for (int i = 0; i < 4; ++i) {
    png[at + i] = static_cast<char>(length >> (24 - 8 * i));
  }
  return png;
}

std::vector<DecodeCase> decodeCases() {
  const std::string png = readBytes(kPromoDirectory / "garden.png");
  TempDir dir;
  const std::string jpeg = jpegBytes(40, 30, dir.path() / "red.jpg");
  return {
      {"Png", png, 1024, ""},
      {"Jpeg", jpeg, 1024, ""},
      {"PngOverTheLimit", png, 128, "256 x 256 pixels, over the limit of 128 x 128"},
      // The header alone refuses it: no memory is spent on a picture that large.
      {"HeaderClaimsAHugePicture", withSize(png, 60000, 60000), 1024, "60000 x 60000 pixels"},
      {"HeaderClaimsNoPixels", withSize(png, 0, 10), 1024, "0 x 10 pixels"},
      {"TruncatedPng", png.substr(0, png.size() / 2), 1024,
       "a PNG chunk runs past the end of the picture"},
      // Found by fuzzing: the decoder read the chunk's claimed 64 MiB for seconds.
      {"PngChunkClaimingMoreThanThereIs", withChunkLength(png, 1, 67108870), 1024,
       "a PNG chunk runs past the end of the picture"},
      {"TruncatedJpegHeader", jpeg.substr(0, 10), 1024, "not a PNG or JPEG picture"},
      {"JpegHeaderClaimsAHugePicture", withJpegSize(jpeg, 50000, 40000), 1024,
       "50000 x 40000 pixels"},
      // Each scan is a pass over the whole picture: thousands would hold the frame for minutes.
      {"JpegOfThousandsOfScans", withScans(jpeg, 5000), 1024, "5001 scans, over the limit of 64"},
      {"Html", "<html>not found</html>", 1024, "not a PNG or JPEG picture"},
      {"Empty", "", 1024, "not a PNG or JPEG picture"},
      {"Svg", readBytes(kPromoDirectory / "garden.svg"), 1024, "not a PNG or JPEG picture"},
  };
}

INSTANTIATE_TEST_SUITE_P(Pictures, SdlIconDecoderTest, ::testing::ValuesIn(decodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& test) {
                           return test.param.name;
                         });

TEST(SdlIconDecoderPixelsTest, RowsAreTopDownInRgbaOrder) {
  platform::SdlIconDecoder decoder;
  engine::DecodedImage image;
  std::string error;
  ASSERT_TRUE(decoder.decode(readBytes(kPromoDirectory / "garden.png"), image, error)) << error;
  EXPECT_EQ(image.width, 256);
  EXPECT_EQ(image.height, 256);
  // Finds a pixel by row from the top, at the fixed width of 256: (40, 40) starts at byte (40 x
  // 256 + 40) x 4 = 41,120. The pointer is good only while the image keeps its pixels.
  auto pixel = [&](int x, int y) {
    return &image.rgba[static_cast<std::size_t>((y * 256 + x) * 4)];
  };
  EXPECT_EQ(pixel(0, 0)[3], 0);  // the rounded corner lets the screen through
  // The mint background near the top, the wood of the flower bed near the bottom.
  EXPECT_EQ(pixel(40, 40)[0], 0xa5);
  EXPECT_EQ(pixel(40, 40)[1], 0xd6);
  EXPECT_EQ(pixel(40, 40)[2], 0xa7);
  EXPECT_EQ(pixel(160, 206)[0], 0xc8);
  EXPECT_EQ(pixel(160, 206)[3], 255);
}

// Drawing ---------------------------------------------------------------------

class DownloadedImageDrawingTest : public RuntimeTest {
 protected:
  static engine::DecodedImage solid(int width, int height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b) {
    engine::DecodedImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
      // Alpha is always 255, so a drawn pixel shows the colour itself with no background mixed in.
      image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    }
    return image;
  }
  engine::Image& icon(const std::string& sprite) {
    auto& image = engine.createObject("Icon", &canvas()).addComponent<engine::Image>();
    image.sprite = sprite;
    image.size = {200, 200};  // two world units
    return image;
  }
};

TEST_F(DownloadedImageDrawingTest, ImagesShowTheDownloadedPixelsWhileTheGameHoldsThem) {
  auto held =
      std::make_unique<engine::DownloadedImage>("download:test/red", solid(8, 8, 255, 0, 0));
  // The image is given only the name, so the pixels are looked up when it is drawn and can change
  // or vanish in between.
  icon("download:test/red");
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kRed));

  // New pixels under the same name replace the old ones.
  *held = engine::DownloadedImage("download:test/red", solid(8, 8, 0, 0, 255));
  // The name is the same as before, so this draw fails if a texture of the old pixels is still
  // used.
  picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kBlue));

  // Once the game lets go, nothing is drawn there, and nothing fails.
  held.reset();
  picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kBackground));
}

TEST_F(DownloadedImageDrawingTest, AnUnknownDownloadedNameDrawsNothing) {
  // A download may still be on its way, so an unknown name is no error here, unlike a missing art
  // file, for which rendering throws.
  icon("download:never/arrived");
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kBackground));
}

// The repository's own feed -------------------------------------------------------

// The more-games feed in docs/promo, served as the README shows, read by the game with the
// platform's decoder: the game's own entry and the inactive one are dropped.
TEST(DefaultFeedTest, ServesThreeIconsTheGameCanShow) {
  adstest::LocalServer server;
  ASSERT_TRUE(server.mount("/", kPromoDirectory.string()));
  ads::CurlWebRequests requests;
  platform::SdlIconDecoder decoder;
  // The game's requests and decoder are these while the test runs.
  struct Installed {
    // The setters take addresses of locals, so the destructor must clear them before those locals
    // go. Declared after the requests and the decoder but before the engine, this object is
    // destroyed between them: the engine goes first, while both are still installed.
    Installed(ads::WebRequests& r, const engine::IconDecoder& d) {
      ads::setWebRequests(&r);
      engine::setIconDecoder(&d);
    }
    ~Installed() {
      ads::setWebRequests(nullptr);
      engine::setIconDecoder(nullptr);
    }
  } installed(requests, decoder);
  // The engine's options hold a pointer to these services, so they are declared first and outlive
  // the engine.
  engine::RecordingServices services;
  services.network = engine::Reachability::ViaLocalAreaNetwork;
  // The feed has an entry for this very package, which the game must leave out of its own panel.
  services.package = "com.tidyhouse.game";
  engine::EngineOptions options;
  options.services = &services;
  engine::Engine engine(options);
  auto& holder = engine.createObject("More Games");
  auto behaviour = engine::BehaviourRegistry::instance().create("ServerIconAD");
  // The cast is unchecked and relies on the registry creating this type under that name. Handing
  // the pointer over below does not move the object, so the reference stays usable.
  auto& promo = static_cast<ServerIconAD&>(*behaviour);
  promo.fetchURL = server.url("/feed.json");
  // Icons are downloaded for the panel's slots; three slots take every entry.
  for (int i = 0; i < 3; ++i) {
    promo.iconsPlacements.emplace_back(
        engine.createObject("Placement " + std::to_string(i), &holder));
  }
  // Added only after the address and the slots are set, so the component finds both when it first
  // runs.
  holder.addComponent(std::move(behaviour));

  // Transfers take real time while the engine's steps are simulated, so the limit is on a steady
  // wall clock and the loop sleeps a little between steps.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto allReady = [&] {
    // all_of is true for an empty list, so adsFetched is needed to keep the wait from ending
    // before the feed has arrived.
    return promo.adsFetched && std::all_of(promo.fetchedAds.begin(), promo.fetchedAds.end(),
                                           [](const IconAd& ad) { return ad.ready; });
  };
  while (!allReady() && std::chrono::steady_clock::now() < deadline) {
    engine.step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(allReady());
  std::vector<std::string> bundles;
  for (const IconAd& ad : promo.fetchedAds) {
    bundles.push_back(ad.bundle_id);
    const auto* picture = engine::DownloadedImages::instance().find(ad.spriteRunTime);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image->width, 256);
  }
  // Compared as vectors, so the order of the entries counts as well as which ones remain.
  EXPECT_EQ(bundles, (std::vector<std::string>{"com.tidyhouse.bubblebath", "com.tidyhouse.garden",
                                               "com.tidyhouse.toybox"}));
}

}  // namespace
}  // namespace platformtest
