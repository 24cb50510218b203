#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/math.hpp"
#include "engine/services.hpp"
#include "platform/clip_cache.hpp"
#include "platform/sound_mixer.hpp"

namespace platform {

// A sprite file that cannot be drawn (missing, or not a usable SVG); the message names the file.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RuntimeOptions {
  bool headless = false;  // SDL offscreen video driver, no sound device; same rendering code
  bool fullscreen = false;
  int width = 1920, height = 1080;  // window (or offscreen target) size in pixels
  // A window that opens at the largest 16:9 size fitting the display's usable area, or where it
  // was left (windowPlaceFile), instead of at width x height. Never headless.
  bool fitToDisplay = false;
  std::filesystem::path windowPlaceFile;        // where the window's place is kept; empty: not kept
  std::filesystem::path assetDir;               // repository root: art/ lives below it
  std::optional<engine::Reachability> network;  // --network override; nullopt = read the machine's
                                                // interfaces
  std::string packageIdentifier = "com.tidyhouse.game";
  // The web page a store link ("market://details?...") opens in a browser, which has no store of
  // its own; the query goes along. Empty: a page opens no store links.
  std::string storePageAddress;
  std::filesystem::path fontFile;  // empty: Comic Neue Bold from the system's fonts
  // The faces of the other scripts (platform/text_cache.hpp); empty: the system's.
  std::vector<std::filesystem::path> scriptFontFiles;
  // The game's sounds, rendered at a sample rate (the game hands in its own); empty: none.
  ClipMaker makeClips;
  // What a cached set of clips must hold to be used instead of making them
  // (platform/clip_cache.hpp).
  ClipNeeds clipNeeds;
  // Where the synthesised clips are kept between runs; empty: the user's cache folder.
  std::filesystem::path cacheDir;
  // A headless run writes the mix here (16-bit stereo WAV at the mixer's rate), advanced by
  // advanceAudio in step with the game's clock; empty: no file.
  std::filesystem::path audioOut;
  // Every frame is drawn into a texture that is kept, so that the next frame draws only what
  // changed, and that screenshots read back. A page draws straight onto its canvas instead
  // (whole frames, and none while nothing changes): a browser takes its own screenshots, and
  // binding a texture as the target makes the browser wait for the graphics process to finish
  // the previous frame.
  bool keepFrames = true;
  // Every frame drawn whole, as before drawing was retained (to compare against).
  bool fullRedraw = false;
  // Tints the rectangles each frame draws again.
  bool showRedraw = false;
};

// What the sprite and text caches hold and did, for tests and benchmarks.
struct RenderStats {
  std::uint64_t rasterisations = 0;  // SVG rasterisations since start (or since dropRenderCaches)
  std::uint64_t textRenders = 0;     // text textures made
  std::size_t cachedRasters = 0;
  std::size_t cachedRasterBytes = 0;
  std::size_t drawnSprites = 0;       // world sprites, particles and UI images in the last frame
  std::uint64_t framesPresented = 0;  // frames put on the screen since start
  bool lastFrameDrawn = false;        // the last render drew anything (else nothing had changed)
  bool lastFrameWhole = false;        // ... and drew the whole output
  std::size_t redrawnRects = 0;       // rectangles the last render drew again
  std::int64_t redrawnPixels = 0;     // pixels within them
  // Since start: frames drawn whole, times the still layer was composed, pixels drawn again.
  std::uint64_t wholeFrames = 0;
  std::uint64_t layerCompositions = 0;
  std::int64_t pixelsRedrawn = 0;
};

// How the mixer follows one AudioSource, for tests.
struct AudioVoiceState {
  int starts = 0;         // times the clip was (re)started in the mixer
  bool looping = false;   // started as an endless loop
  bool sounding = false;  // the mixer is playing the source's voice now
  float gain = 0;         // the voice's gain, 0..1 (the source's volume)
};

class Runtime {
 public:
  // Opens SDL (video, audio, ttf, image). Returns null and sets `error` to one line when
  // impossible, e.g. no display without headless: the line names the --headless flag.
  // One runtime is open at a time.
  static std::unique_ptr<Runtime> create(const RuntimeOptions& options, std::string& error);
  virtual ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Open URL (http, https and market only, never through a shell; logged only when headless),
  // quit, package id, reachability, keep the screen awake.
  engine::AppServices& services();
  // True once the game asked to quit; pollEvents returns false from then on.
  bool quitRequested() const;

  // Adds every game clip to `clips`. They are made once per runtime, on a worker thread that
  // starts with the runtime (so that SDL opens the window meanwhile): read back from the cache
  // folder, or synthesised and kept there. Waits for that work if it is still going.
  void installClips(engine::ClipLibrary& clips);

  // Pumps SDL events: the mouse and the first finger become pointer events in world
  // coordinates, Escape and the Android back key press the back key. False when the window
  // was closed or the game asked to quit.
  bool pollEvents(engine::Engine& engine);

  // The game is paused while its window is away: without the focus, minimised or hidden (a page:
  // only hidden, as its hook or SDL says). The music and the sounds pause with it; the game loop
  // stops the game's time. takeResumed is true once after a pause has ended.
  bool paused() const;
  bool takeResumed();
  // Waits a little for the window to come back, so that a paused game costs no CPU.
  void waitWhilePaused();
  void setPageHidden(bool hidden);
  bool soundPaused() const;
  // F11 and Alt+Enter do this too (in pollEvents).
  bool fullscreen() const;
  void toggleFullscreen();

  // Makes the audio device follow the engine's AudioSources and the listener volume; call once
  // per frame after Engine::step.
  void syncAudio(engine::Engine& engine);
  void setListenerVolume(float volume);  // 0 silences everything
  float listenerVolume() const;
  // Whether texts in right-to-left scripts can be shaped (SDL2_ttf built with HarfBuzz).
  bool shapesRightToLeft() const;
  std::optional<AudioVoiceState> audioVoice(const engine::AudioSource& source) const;
  // Without a sound device (headless): mixes `seconds` more of game time, into `audioOut` if
  // given, so that the mix keeps step with the game's clock (call once per frame, after
  // syncAudio). With a device, its own clock pulls the mix and this does nothing.
  void advanceAudio(double seconds);
  SoundMixer& mixer();

  // Draws what changed in the current scene and presents it; presents nothing when nothing
  // changed. In a window it then waits for the next frame's time: the display's beat while
  // anything moves (half of it once nobody has touched the game for a while, a calm rate when
  // only endless loops and sprite effects move), or, when nothing moves, until the next input,
  // timed step or effect. Throws AssetError for a missing or broken SVG.
  void render(const engine::Engine& engine);
  // Seconds the last render waited for input because nothing moved: the game's clock must
  // count them when it wakes.
  double lastRestSeconds() const;
  // The next frame is drawn whole.
  void redrawAll();
  // PNG of the last rendered frame at the render size (the whole window, bars included). A
  // runtime that keeps no frames (a page) has none to take.
  bool screenshot(const std::filesystem::path& file, std::string& error);

  // Window coordinates (as in mouse events) to world coordinates through the main camera and
  // the letterbox, and back.
  engine::Vec2 windowToWorld(const engine::Engine& engine, int x, int y) const;
  engine::Vec2 worldToWindow(const engine::Engine& engine, engine::Vec2 world) const;

  RenderStats renderStats() const;
  // Forgets every rasterised sprite and text, so the next frame rasterises afresh.
  void dropRenderCaches();

 private:
  struct Impl;
  explicit Runtime(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
