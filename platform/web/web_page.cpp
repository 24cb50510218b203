#include "platform/web/web_page.hpp"

#include <emscripten.h>

#include <cstdint>
#include <system_error>
#include <utility>

namespace platform {

namespace {

std::function<void()> storageReady;
std::filesystem::path storageFolder;
std::uintmax_t storageSignature = 0;
bool storageSeen = false;
std::function<bool()> everyFrame;
WebStateHook stateHook;
std::function<void(bool)> visibilityChanged;
std::string lastAnswer;  // the hook's answers live until the next call

// What the folder holds, folded into one number: a file written, renamed or removed changes it.
std::uintmax_t folderSignature(const std::filesystem::path& folder) {
  std::uintmax_t signature = 1469598103934665603ull;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    auto mix = [&signature](std::uintmax_t value) {
      signature = (signature ^ value) * 1099511628211ull;
    };
    for (char c : entry.path().filename().string()) {
      mix(static_cast<unsigned char>(c));
    }
    std::error_code ignored;
    mix(entry.file_size(ignored));
    mix(static_cast<std::uintmax_t>(entry.last_write_time(ignored).time_since_epoch().count()));
  }
  return signature;
}

// clang-format off
EM_JS(void, mountStorage, (const char* folderText), {
  const folder = UTF8ToString(folderText);
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  Module.tidyhouseStorage = {folder: folder, busy: false, again: false, written: 0};
  FS.syncfs(true, (error) => {
    if (error) {
      console.warn("tidyhouse: the browser's storage cannot be read; starting afresh", error);
    }
    _tidyhouse_storage_ready();
  });
});

// One write at a time; a change during a write is written after it.
EM_JS(void, writeStorage, (), {
  const storage = Module.tidyhouseStorage;
  if (storage.busy) {
    storage.again = true;
    return;
  }
  storage.busy = true;
  FS.syncfs(false, (error) => {
    storage.busy = false;
    if (error) {
      console.warn("tidyhouse: the browser's storage cannot be written", error);
    } else {
      storage.written++;
    }
    if (storage.again) {
      storage.again = false;
      _tidyhouse_storage_again();
    }
  });
});

EM_JS(int, storageWrites, (), {
  return Module.tidyhouseStorage ? Module.tidyhouseStorage.written : 0;
});

// The page's benchmark reads when the first frame was drawn and what the last frames cost.
EM_JS(void, noteFrame, (double started, double ended), {
  const timing = Module.tidyhouseTiming || (Module.tidyhouseTiming = {firstFrame: 0, frameMs: []});
  if (!timing.firstFrame) {
    timing.firstFrame = ended;
  }
  timing.frameMs.push(ended - started);
  if (timing.frameMs.length > 600) {
    timing.frameMs.shift();
  }
});
// clang-format on

void frameCallback() {
  if (!everyFrame) {
    return;
  }
  double started = emscripten_get_now();
  if (!everyFrame()) {
    everyFrame = nullptr;
    emscripten_cancel_main_loop();
    return;
  }
  noteFrame(started, emscripten_get_now());
}

}  // namespace

void openWebStorage(const std::filesystem::path& folder, std::function<void()> ready) {
  storageFolder = folder;
  storageReady = std::move(ready);
  mountStorage(folder.c_str());
}

void keepWebStorage() {
  if (!storageSeen) {
    return;
  }
  std::uintmax_t signature = folderSignature(storageFolder);
  if (signature != storageSignature) {
    storageSignature = signature;
    writeStorage();
  }
}

void runEveryBrowserFrame(std::function<bool()> frame) {
  everyFrame = std::move(frame);
  emscripten_set_main_loop(frameCallback, 0, false);
}

void setWebStateHook(WebStateHook hook) {
  stateHook = std::move(hook);
}

void onPageVisibility(std::function<void(bool visible)> changed) {
  visibilityChanged = std::move(changed);
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void tidyhouse_page_visible(int visible) {
  if (platform::visibilityChanged) {
    platform::visibilityChanged(visible != 0);
  }
}

EMSCRIPTEN_KEEPALIVE void tidyhouse_storage_ready() {
  // What the browser gave back is kept already; anything written from here on is not.
  platform::storageSignature = platform::folderSignature(platform::storageFolder);
  platform::storageSeen = true;
  if (platform::storageReady) {
    auto ready = std::move(platform::storageReady);
    platform::storageReady = nullptr;
    ready();
  }
}

EMSCRIPTEN_KEEPALIVE void tidyhouse_storage_again() {
  platform::writeStorage();
}

// How many times the storage folder has been handed back to the browser.
EMSCRIPTEN_KEEPALIVE int tidyhouse_storage_written() {
  return platform::storageWrites();
}

// The state dump, the same JSON as the desktop's `dump` script command; empty before the game
// has started.
EMSCRIPTEN_KEEPALIVE const char* tidyhouse_dump() {
  platform::lastAnswer = platform::stateHook.dump ? platform::stateHook.dump() : "";
  return platform::lastAnswer.c_str();
}

// The world point (x, y) in the page's CSS pixels as "[left, top]", relative to the canvas.
EMSCRIPTEN_KEEPALIVE const char* tidyhouse_world_to_page(double x, double y) {
  platform::lastAnswer.clear();
  if (platform::stateHook.worldToPage) {
    engine::Vec2 page =
        platform::stateHook.worldToPage({static_cast<float>(x), static_cast<float>(y)});
    platform::lastAnswer = "[" + std::to_string(page.x) + "," + std::to_string(page.y) + "]";
  }
  return platform::lastAnswer.c_str();
}

// The bytes of the sprite rasters the game keeps as textures; 0 before the game has started.
EMSCRIPTEN_KEEPALIVE double tidyhouse_raster_bytes() {
  return platform::stateHook.rasterBytes ? static_cast<double>(platform::stateHook.rasterBytes())
                                         : 0.0;
}

// The volume the sound device plays the game at, 0 to 1; -1 before the game has started.
EMSCRIPTEN_KEEPALIVE double tidyhouse_listener_volume() {
  return platform::stateHook.listenerVolume ? platform::stateHook.listenerVolume() : -1.0;
}
}
