#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/math.hpp"

namespace platform {

// The browser page the game runs in: its storage, its frames and the small state hook that
// tests and tools of the page read (window.tidyhouse in the page's script).

// Mounts the browser's own storage (IndexedDB) at `folder`, reads what an earlier visit kept
// there, then calls `ready`. Files written in the folder are kept by keepWebStorage.
void openWebStorage(const std::filesystem::path& folder, std::function<void()> ready);

// Hands the storage folder back to the browser when a file in it has changed since the last
// call; cheap enough for every frame. The page also keeps it when it is hidden or closed.
void keepWebStorage();

// Calls `frame` once per browser animation frame until it returns false; returns at once.
void runEveryBrowserFrame(std::function<bool()> frame);

// What the state hook answers: the state dump as one line of JSON, a world point as the page's
// CSS pixels, the volume the sound device plays at (0 while the sound switch is off), and the
// bytes of the sprite rasters kept as textures.
struct WebStateHook {
  std::function<std::string()> dump;
  std::function<engine::Vec2(engine::Vec2)> worldToPage;
  std::function<float()> listenerVolume;
  std::function<std::size_t()> rasterBytes;
};
void setWebStateHook(WebStateHook hook);

// Called at once whenever the page is hidden (false) or seen again (true), even while the
// browser sends it no frames.
void onPageVisibility(std::function<void(bool visible)> changed);

}  // namespace platform
