#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/window_place.hpp"

namespace platform {

// What the game's window is doing beside the game: where it opens and is kept between runs,
// whether it fills the screen, and whether the player can see it. A window that loses the focus,
// is minimised or hidden (a page the browser hides) pauses the game: its time stops and its music
// and sounds pause, until the window comes back.
class WindowState {
 public:
  struct Options {
    // The largest 16:9 window that fits the display's usable area, or the place the window was
    // left in (`placeFile`), instead of the size asked for.
    bool fitToDisplay = false;
    // Where the window's place is kept between runs; empty: not kept.
    std::filesystem::path placeFile;
    // A page: only being hidden pauses it, since a page without the focus is still seen.
    bool isPage = false;
  };

  explicit WindowState(Options options) : options_(std::move(options)) {}
  ~WindowState() { forget(); }
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  // Where a window asked for at `width` x `height` opens.
  WindowPlace openingPlace(int width, int height);
  // Takes the window once it is made; keeps the place in `placeFile` when it is forgotten.
  void follow(SDL_Window* window);
  void forget();

  // One event of SDL's queue; true when it was the window's own (F11 and Alt+Enter included).
  bool handle(const SDL_Event& event);
  void toggleFullscreen();
  bool fullscreen() const;

  // A page's own word that it is hidden or seen again.
  void setPageHidden(bool hidden);

  bool paused() const { return paused_; }
  // True once after a pause has ended: the clock that measures frames starts afresh.
  bool takeResumed();

 private:
  void update();
  void keepWindowedPlace();
  void settleOnceShown();
  void fitAroundFrame();

  Options options_;
  SDL_Window* window_ = nullptr;
  bool focused_ = true;
  bool minimised_ = false;
  bool hidden_ = false;
  bool pageHidden_ = false;
  bool paused_ = false;
  bool resumed_ = false;
  // Fitted at its opening size, the frame the window manager adds is known only once shown.
  bool fitOnceShown_ = false;
  std::optional<WindowPlace> restoreOnceShown_;
  std::optional<WindowPlace> windowed_;  // the last place of the window outside full screen
};

}  // namespace platform
