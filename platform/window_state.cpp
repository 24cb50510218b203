#include "platform/window_state.hpp"

#include <vector>

namespace platform {

namespace {

std::vector<WindowPlace> usableAreas() {
  std::vector<WindowPlace> areas;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
      areas.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
  }
  return areas;
}

// The usable area of the display the window is on (the first display's when SDL cannot say).
std::optional<WindowPlace> usableAreaOf(SDL_Window* window) {
  int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 ||
      bounds.h <= 0) {
    return std::nullopt;
  }
  return WindowPlace{bounds.x, bounds.y, bounds.w, bounds.h};
}

bool isFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  return !key.repeat && (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) &&
                                             (key.keysym.mod & KMOD_ALT) != 0));
}

}  // namespace

WindowPlace WindowState::openingPlace(int width, int height) {
  WindowPlace centred{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                      static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
  if (!options_.fitToDisplay) {
    return centred;
  }
  const std::vector<WindowPlace> areas = usableAreas();
  if (areas.empty()) {
    return centred;
  }
  if (!options_.placeFile.empty()) {
    if (auto saved = readWindowPlace(options_.placeFile)) {
      if (auto kept = keptWindow(*saved, areas)) {
        restoreOnceShown_ = kept;
        return *kept;  // where the player left it, frame and all
      }
    }
  }
  fitOnceShown_ = true;
  return fittedWindow(areas.front());
}

void WindowState::follow(SDL_Window* window) {
  window_ = window;
  keepWindowedPlace();
}

void WindowState::forget() {
  if (window_ && !options_.placeFile.empty() && windowed_) {
    writeWindowPlace(options_.placeFile, *windowed_);
  }
  window_ = nullptr;
}

bool WindowState::handle(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && isFullscreenKey(event.key)) {
    toggleFullscreen();
    return true;
  }
  if (event.type != SDL_WINDOWEVENT) {
    return false;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      settleOnceShown();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      keepWindowedPlace();
      break;
    default:
      break;
  }
  update();
  return true;
}

void WindowState::toggleFullscreen() {
  if (!window_) {
    return;
  }
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool WindowState::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowState::setPageHidden(bool hidden) {
  pageHidden_ = hidden;
  update();
}

bool WindowState::takeResumed() {
  const bool resumed = resumed_;
  resumed_ = false;
  return resumed;
}

void WindowState::update() {
  // A page that is seen plays on without the focus: the child may be looking at it.
  const bool away =
      options_.isPage ? hidden_ || pageHidden_ : !focused_ || minimised_ || hidden_ || pageHidden_;
  if (paused_ && !away) {
    resumed_ = true;
  }
  paused_ = away;
}

// Only the place of a plain window is kept: full screen, maximised and minimised are states the
// next run does not start in.
void WindowState::keepWindowedPlace() {
  if (!window_) {
    return;
  }
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
    return;
  }
  WindowPlace place;
  SDL_GetWindowPosition(window_, &place.x, &place.y);
  SDL_GetWindowSize(window_, &place.width, &place.height);
  windowed_ = place;
}

// The window manager's frame (title bar, borders) is known once the window is on screen. Before,
// a window manager may have put the frame where the window was asked to be, so a window put back
// where it was left is moved there once more (SDL now counts the frame in), and a fitted window
// that does not fit with its frame is made the largest that does.
void WindowState::settleOnceShown() {
  if (!window_) {
    return;
  }
  if (restoreOnceShown_) {
    SDL_SetWindowPosition(window_, restoreOnceShown_->x, restoreOnceShown_->y);
    restoreOnceShown_.reset();
    keepWindowedPlace();
  }
  if (fitOnceShown_) {
    fitOnceShown_ = false;
    fitAroundFrame();
  }
}

void WindowState::fitAroundFrame() {
  if (!window_ || fullscreen()) {
    return;
  }
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
      0) {
    return;
  }
  auto area = usableAreaOf(window_);
  WindowPlace now;
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  SDL_GetWindowSize(window_, &now.width, &now.height);
  if (!area || keptWindow(now, {*area}, frame)) {
    return;
  }
  const WindowPlace fitted = fittedWindow(*area, frame);
  SDL_SetWindowSize(window_, fitted.width, fitted.height);
  SDL_SetWindowPosition(window_, fitted.x, fitted.y);
}

}  // namespace platform
