#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where a window lies on the desktop, in the desktop's coordinates (SDL's window position and
// size: the inside of the window, without the frame the window manager draws around it).
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The frame a window manager draws around a window, in pixels on each side.
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The smallest window the game opens; a smaller screen gets this and a scroll of its own.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 180;

// The largest 16:9 window that fits, frame and all, into `usable` (a display's usable area:
// without its panels and docks), centred in it. Never smaller than the smallest window.
WindowPlace fittedWindow(const WindowPlace& usable, const WindowFrame& frame = {});

// `saved` where it still lies, frame and all, inside the usable area of one of the displays
// (their screens may have changed since); nothing otherwise, and nothing for a size below the
// smallest window.
std::optional<WindowPlace> keptWindow(const WindowPlace& saved,
                                      const std::vector<WindowPlace>& usableAreas,
                                      const WindowFrame& frame = {});

// The window's place as kept between runs: a small JSON file in the data folder. Reading a file
// that is missing gives nothing; a damaged one gives nothing and a warning naming it.
std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file);
// Written whole or not at all (a temporary file renamed over the old one); false with a warning
// when it cannot be written.
bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace platform
