#include "platform/runtime.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/background.hpp"
#include "engine/file_text.hpp"
#include "engine/log.hpp"
#include "platform/audio_player.hpp"
#include "platform/clip_cache.hpp"
#include "platform/scene_preparer.hpp"
#include "platform/scene_renderer.hpp"
#include "platform/sprite_cache.hpp"
#include "platform/target_services.hpp"
#include "platform/text_cache.hpp"
#include "platform/view.hpp"
#include "platform/wav_writer.hpp"
#include "platform/window_state.hpp"

namespace platform {

namespace {

// While the window is away, the game looks for its return this often.
constexpr int kPausedWaitMs = 100;
constexpr int kMixerFrequency = SoundMixer::kSampleRate;
// Frames the device asks for at a time: about 23 ms, short enough that a tap sounds at once.
constexpr Uint16 kDeviceFrames = 1024;
// Frames a second in a window whose display does not say its rate.
constexpr int kDefaultFrameRate = 60;
// How long without a touch before a window draws at half its rate.
constexpr std::chrono::seconds kIdleAfter{2};
// The rate of a window nobody has touched for a while where only endless loops (idle pulses, a
// bob) and sprite effects move: small motions that invite a touch, not play to follow, drawn at a
// rate that costs next to nothing. The first touch brings the display's rate back.
constexpr int kCalmFrameRate = 10;
// The longest rest while nothing moves: work that behaviours poll for (answers from the network)
// still moves on a few times a second.
constexpr std::chrono::milliseconds kLongestRest{250};

bool isPlayerInput(std::uint32_t type) {
  switch (type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return true;
    default:
      return false;
  }
}
// Textures of a scene prepared ahead are made within this much of each frame.
constexpr std::chrono::microseconds kUploadBudget{3000};

// SDL keeps global state, so one runtime owns it at a time.
bool runtimeOpen = false;

// SDL falls back to its offscreen driver when it finds no display; a game that asked for a
// window must not run on invisibly, unless that driver was asked for by name.
bool showsWindows() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy" && driver != "evdev") {
    return true;
  }
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && std::string_view(asked).find(driver) != std::string_view::npos;
}

// The name of the CPU rasteriser behind an OpenGL renderer (a GPU the display cannot reach, as
// under a virtual X server), or empty when a GPU draws it. OpenGL drawn by the CPU costs about
// three times the CPU of SDL's own software renderer (docs/performance.md), so it is not kept.
// SDL_RENDER_DRIVER, when set, chooses instead.
std::string cpuRasteriserOf(SDL_Renderer* renderer) {
  if (const char* asked = SDL_getenv("SDL_RENDER_DRIVER"); asked && *asked) {
    return {};
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      !std::string_view(info.name).starts_with("opengl")) {
    return {};
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) {
    return {};
  }
  const std::string_view gl(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(software) != std::string_view::npos) {
      return std::string(gl);
    }
  }
  return {};
}

// The accelerated renderer of the window: OpenGL on a desktop, OpenGL ES 2 on WebGL in a page,
// whatever SDL makes where the system gives it a context. Null with `whyNot` set when there is
// none, or only one that the CPU draws.
SDL_Renderer* acceleratedRenderer(SDL_Window* window, std::string& whyNot) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  // A page's frames keep to the browser's animation frames; asking for vertical sync there only
  // makes SDL reset a main loop that has not started yet.
  if (std::string_view(SDL_GetCurrentVideoDriver()) != "emscripten") {
    flags |= SDL_RENDERER_PRESENTVSYNC;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) {
    whyNot = "no accelerated renderer (" + std::string(SDL_GetError()) + ")";
    return nullptr;
  }
  if (std::string rasteriser = cpuRasteriserOf(renderer); !rasteriser.empty()) {
    SDL_DestroyRenderer(renderer);
    whyNot = "OpenGL here is drawn by the CPU (" + rasteriser + ")";
    return nullptr;
  }
  return renderer;
}

std::string sdlError(const std::string& what) {
  return what + ": " + SDL_GetError();
}

// An SDL stream that collects what is written to it in `bytes`. The PNG is made in memory and then
// written with every error checked: the image library's own file writing does not report a full
// disk, and would leave an empty picture behind a success.
SDL_RWops* memoryWriter(std::string& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    return nullptr;
  }
  stream->hidden.unknown.data1 = &bytes;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    auto end = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    // Only asking where the stream is: it always writes at its end.
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? end : -1;
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

struct Runtime::Impl {
  RuntimeOptions options;
  // SDL and its libraries are shut down in the destructor, after everything made with them.
  bool sdlStarted = false;
  bool ttfStarted = false;
  bool imageStarted = false;
  SDL_AudioDeviceID audioDevice = 0;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The kept frame: drawn into (only where it changed), copied to the window, read back by
  // screenshots. None on a page.
  SDL_Texture* frame = nullptr;
  // The window's pixels were lost (uncovered, restored) and must be presented again.
  bool exposed = false;
  // The software renderer draws on the window's own pixels, which stay between presents: only
  // what changed needs copying there, until the window is exposed or resized.
  bool windowKeepsPixels = false;
  bool windowHoldsFrame = false;
  std::uint64_t framesPresented = 0;
  double restSeconds = 0;
  // In a window the frames keep to the display's rate, even where presenting does not wait for
  // it, so an idle game does not spin a core.
  bool paced = false;
  std::chrono::nanoseconds framePeriod{0};
  std::chrono::steady_clock::time_point nextFrame;
  std::chrono::steady_clock::time_point lastInput;  // a key, a button, a finger or the mouse
  int frameWidth = 0;
  int frameHeight = 0;
  bool frameDrawn = false;
  std::unique_ptr<TargetServices> services;
  std::unique_ptr<SpriteCache> sprites;
  std::unique_ptr<TextCache> texts;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<ScenePreparer> preparer;
  // The mixer outlives the device and the player that feed on it.
  std::unique_ptr<SoundMixer> mixer = std::make_unique<SoundMixer>();
  std::unique_ptr<AudioPlayer> audio;
  std::unique_ptr<WavWriter> audioOut;
  double audioSeconds = 0;        // game time mixed into audioOut
  std::uint64_t audioFrames = 0;  // frames written to audioOut
  std::vector<std::int16_t> audioBlock;
  std::filesystem::path cacheDir;
  std::future<std::vector<SynthClip>> clipsMade;  // at kMixerFrequency, from the start
  std::vector<SynthClip> clips;
  bool mouseHeld = false;
  std::optional<SDL_FingerID> finger;  // the one finger that drives the pointer
  // The engine's listener volume, as last handed to the mixer.
  std::optional<float> gameListenerVolume;
  std::unique_ptr<WindowState> windowState;
  bool isPage = false;
  bool soundPaused = false;  // the mixer's channels and music are paused with the game

  ~Impl() {
    windowState.reset();  // keeps the window's place while the window is still there
    preparer.reset();
    scene.reset();
    texts.reset();
    sprites.reset();
    audio.reset();
    if (audioDevice != 0) {
      SDL_CloseAudioDevice(audioDevice);
    }
    audioOut.reset();
    if (frame) {
      SDL_DestroyTexture(frame);
    }
    if (renderer) {
      SDL_DestroyRenderer(renderer);
    }
    if (window) {
      SDL_DestroyWindow(window);
    }
    if (ttfStarted) {
      TTF_Quit();
    }
    if (imageStarted) {
      IMG_Quit();
    }
    if (sdlStarted) {
      SDL_Quit();
    }
    runtimeOpen = false;
  }

  bool openWindow(std::string& error);
  void choosePacing();
  void waitForNextFrame(const engine::Engine& engine);
  void openAudioDevice();
  bool openAudioOut(std::string& error);
  void followPause();
  void ensureFrame(int width, int height);
  // The one mapping of the frame: window coordinates (CSS pixels in a page) -> output pixels ->
  // letterbox -> world. The drawing, every touch and click, and the page's state hook use it.
  ViewMapping mapping(const engine::Engine& engine) const;
};

bool Runtime::Impl::openWindow(std::string& error) {
  const bool headless = options.headless;
  if (headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Otherwise SDL hands the offscreen window's pixels to an OpenGL renderer (Mesa's software
    // rasteriser here), which costs more than drawing the whole frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!headless && !SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY") &&
      !SDL_getenv("XDG_RUNTIME_DIR")) {
    // Wayland cannot be reached at all, and probing it anyway prints a complaint of its own
    // beside the one line that says what to do.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  }
  // The mouse and the first finger each drive the pointer once: no fingers made from the mouse
  // (and pollEvents skips the mouse events SDL makes from touches).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = headless ? sdlError("cannot start the offscreen video driver")
                     : "no display to open a window on (" + std::string(SDL_GetError()) +
                           "); run with --headless to play without one";
    return false;
  }
  sdlStarted = true;
  if (!headless && !showsWindows()) {
    error = "no display to open a window on; run with --headless to play without one";
    return false;
  }

  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  if (headless) {
    flags |= SDL_WINDOW_HIDDEN;
  }
  isPage = std::string_view(SDL_GetCurrentVideoDriver()) == "emscripten";
  windowState = std::make_unique<WindowState>(WindowState::Options{
      .fitToDisplay = options.fitToDisplay && !headless,
      .placeFile = headless ? std::filesystem::path() : options.windowPlaceFile,
      .isPage = isPage});
  const WindowPlace place =
      windowState->openingPlace(std::max(options.width, kSmallestWindowWidth),
                                std::max(options.height, kSmallestWindowHeight));
  auto create = [&](Uint32 windowFlags) {
    window =
        SDL_CreateWindow("Tidyhouse", place.x, place.y, place.width, place.height, windowFlags);
    if (!window) {
      error = headless ? sdlError("cannot create the offscreen window")
                       : "cannot open a window (" + std::string(SDL_GetError()) +
                             "); run with --headless to play without a display";
      return false;
    }
    SDL_SetWindowMinimumSize(window, kSmallestWindowWidth, kSmallestWindowHeight);
    windowState->follow(window);
    return true;
  };
  // A window draws through the accelerated renderer at the display's own pixels (a page's canvas
  // at devicePixelRatio device pixels to a CSS pixel). A headless run always draws in software,
  // so its pictures are the same on every machine.
  if (!headless) {
    if (!create(flags | SDL_WINDOW_ALLOW_HIGHDPI)) {
      return false;
    }
    std::string whyNot;
    renderer = acceleratedRenderer(window, whyNot);
    if (renderer) {
      return true;
    }
    engine::Log::warning("drawing with the software renderer: " + whyNot);
    int pointsWide = 0;
    int pointsHigh = 0;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    SDL_GetWindowSizeInPixels(window, &pixelsWide, &pixelsHigh);
    if (pixelsWide != pointsWide || pixelsHigh != pointsHigh) {
      // The software renderer fills one pixel per window coordinate; on a denser window (a
      // page's canvas) it would fill only a corner, so the window gets one pixel per coordinate.
      SDL_DestroyWindow(window);
      window = nullptr;
    }
  }
  if (!window && !create(flags)) {
    return false;
  }
  // Left to itself, SDL would open an OpenGL context only to ask whether it may hand the
  // window's pixels to it (Mesa's software rasteriser: 60 MiB and a good part of the start,
  // for a "no"); the window's own shared-memory pixels are the fast way without a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    error = sdlError("cannot create a renderer");
    return false;
  }
  return true;
}

void Runtime::Impl::choosePacing() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  // A page is paced by the browser's frame callback; a window by the game itself.
  paced = !options.headless && driver != "offscreen" && driver != "dummy" && driver != "emscripten";
  SDL_DisplayMode mode;
  int rate = 0;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0) {
    rate = mode.refresh_rate;
  }
  framePeriod = std::chrono::nanoseconds(1'000'000'000 / (rate > 0 ? rate : kDefaultFrameRate));
  nextFrame = std::chrono::steady_clock::now();
  lastInput = nextFrame;
}

void Runtime::Impl::waitForNextFrame(const engine::Engine& engine) {
  restSeconds = 0;
  if (!paced) {
    return;
  }
  using Clock = std::chrono::steady_clock;
  auto now = Clock::now();
  const engine::Liveliness live = engine.liveliness();
  const bool held = mouseHeld || finger.has_value();
  if (!live.moving && !held && !scene->looksMoving()) {
    // Nothing moves: no frame until the next input, timed step or shine.
    std::optional<double> wake = live.nextTimer;
    if (auto look = scene->nextLookChangeIn()) {
      wake = std::min(*look, wake.value_or(*look));
    }
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(kLongestRest);
    if (wake) {
      rest = std::min(rest, std::chrono::milliseconds(static_cast<long>(std::ceil(*wake * 1000))));
    }
    if (rest.count() > 0) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(rest.count()));
    }
    const auto woke = Clock::now();
    restSeconds = std::chrono::duration<double>(woke - now).count();
    nextFrame = woke;
    return;
  }
  if (now < nextFrame) {
    std::this_thread::sleep_for(nextFrame - now);
    now = nextFrame;
  }
  // Nobody has touched the game for a while (a menu waiting, a tablet put down): every other
  // beat is skipped, which halves the drawing, and where only idle pulses and sprite effects
  // move, they go at a calm rate; the next touch brings the full rate back at once.
  const bool idle = now - lastInput > kIdleAfter;
  const bool calm = idle && (!live.moving || live.onlyLoops);
  const auto period = calm   ? std::chrono::nanoseconds(1'000'000'000 / kCalmFrameRate)
                      : idle ? framePeriod * 2
                             : framePeriod;
  // A late frame starts the beat afresh instead of hurrying the ones after it.
  nextFrame = std::max(nextFrame + std::max(period, framePeriod), now);
}

// The device pulls the mix on its own thread, as it needs it.
void Runtime::Impl::openAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::warning(sdlError("no sound device, playing silently"));
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kMixerFrequency;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  wanted.userdata = mixer.get();
  wanted.callback = [](void* userdata, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    static_cast<SoundMixer*>(userdata)->render(
        std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
  };
  // SDL converts to whatever the device plays, so the mixer always mixes at its own rate.
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (audioDevice == 0) {
    engine::Log::warning(sdlError("no sound device, playing silently"));
    return;
  }
  SDL_PauseAudioDevice(audioDevice, 0);
}

bool Runtime::Impl::openAudioOut(std::string& error) {
  try {
    audioOut = std::make_unique<WavWriter>(options.audioOut, kMixerFrequency, 2);
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
  return true;
}

// The device stops asking the mixer for sound, so every voice, the music included, takes up
// again where it was; a run that mixes into a file mixes nothing while the game's time stands
// still.
void Runtime::Impl::followPause() {
  const bool paused = windowState->paused();
  if (paused == soundPaused) {
    return;
  }
  soundPaused = paused;
  if (audioDevice != 0) {
    SDL_PauseAudioDevice(audioDevice, paused ? 1 : 0);
  }
}

void Runtime::Impl::ensureFrame(int width, int height) {
  if (frame && width == frameWidth && height == frameHeight) {
    return;
  }
  if (frame) {
    SDL_DestroyTexture(frame);
  }
  frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                            height);
  if (!frame) {
    throw std::runtime_error(sdlError("cannot create the frame texture"));
  }
  frameWidth = width;
  frameHeight = height;
  frameDrawn = false;
  windowHoldsFrame = false;
  scene->redrawAll();
}

ViewMapping Runtime::Impl::mapping(const engine::Engine& engine) const {
  // With high-density windows the renderer has more pixels than the window has coordinates.
  int windowWidth = 1;
  int windowHeight = 1;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  int outputWidth = 1;
  int outputHeight = 1;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  return ViewMapping::forWindow(engine.mainCamera(), windowWidth, windowHeight, outputWidth,
                                outputHeight);
}

std::unique_ptr<Runtime> Runtime::create(const RuntimeOptions& options, std::string& error) {
  if (runtimeOpen) {
    error = "the game's window is already open";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  runtimeOpen = true;
  impl->options = options;
  impl->cacheDir = options.cacheDir.empty() ? ClipCache::userDirectory() : options.cacheDir;
  impl->clipsMade = engine::startInBackground(
      [dir = impl->cacheDir, make = options.makeClips, needs = options.clipNeeds] {
        return make ? ClipCache(dir, make, needs).clips(kMixerFrequency) : std::vector<SynthClip>{};
      });
  if (!impl->openWindow(error)) {
    return nullptr;
  }
  impl->choosePacing();
  if (options.headless) {
    // No device: a headless run is silent, or mixes into its file in step with the game.
    if (!options.audioOut.empty() && !impl->openAudioOut(error)) {
      return nullptr;
    }
  } else {
    impl->openAudioDevice();
  }
  if (TTF_Init() != 0) {
    error = "cannot start the font renderer: " + std::string(TTF_GetError());
    return nullptr;
  }
  impl->ttfStarted = true;
  auto font = findGameFont(options.fontFile);
  if (!font) {
    error = options.fontFile.empty()
                ? "the game's font Comic Neue was not found; install fonts-comic-neue"
                : options.fontFile.string() + ": font file not found";
    return nullptr;
  }
  IMG_Init(IMG_INIT_PNG);
  impl->imageStarted = true;

  impl->services = makeTargetServices(
      {options.headless, options.packageIdentifier, options.network, options.storePageAddress});
  impl->sprites = std::make_unique<SpriteCache>(impl->renderer, options.assetDir / "art");
  std::vector<std::filesystem::path> faces{*font};
  for (auto& face : findScriptFonts(options.scriptFontFiles)) {
    faces.push_back(std::move(face));
  }
  impl->texts = std::make_unique<TextCache>(impl->renderer, std::move(faces));
  try {
    impl->scene = std::make_unique<SceneRenderer>(impl->renderer, *impl->sprites, *impl->texts);
  } catch (const AssetError& e) {
    error = e.what();
    return nullptr;
  }
  SDL_RendererInfo info;
  impl->windowKeepsPixels =
      SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  impl->scene->setAlwaysRedrawAll(options.fullRedraw);
  impl->scene->setShowRedraw(options.showRedraw);
  impl->preparer = std::make_unique<ScenePreparer>(*impl->scene, *impl->sprites);
  impl->audio = std::make_unique<AudioPlayer>(*impl->mixer);
  return std::unique_ptr<Runtime>(new Runtime(std::move(impl)));
}

Runtime::Runtime(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Runtime::~Runtime() = default;

engine::AppServices& Runtime::services() {
  return *impl_->services;
}

bool Runtime::quitRequested() const {
  return impl_->services->quitRequested();
}

void Runtime::installClips(engine::ClipLibrary& clips) {
  if (impl_->clipsMade.valid()) {
    impl_->clips = impl_->clipsMade.get();
  }
  for (const SynthClip& synthesised : impl_->clips) {
    engine::AudioClip clip;
    clip.name = synthesised.name;
    clip.seconds = synthesised.seconds();
    clip.sampleRate = synthesised.sampleRate;
    clip.channels = synthesised.channels;
    clip.samples = synthesised.samples;
    clips.add(std::move(clip));
  }
}

bool Runtime::pollEvents(engine::Engine& engine) {
  Impl& impl = *impl_;
  bool open = true;
  engine::Input& input = engine.input();
  std::optional<ViewMapping> view;  // found once, at the first pointer event
  auto world = [&](float x, float y) {
    if (!view) {
      view = impl.mapping(engine);
    }
    return view->windowToWorld({x, y});
  };
  auto fingerWorld = [&](const SDL_TouchFingerEvent& touch) {
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(impl.window, &width, &height);
    return world(touch.x * static_cast<float>(width), touch.y * static_cast<float>(height));
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (isPlayerInput(event.type)) {
      impl.lastInput = std::chrono::steady_clock::now();
    }
    if (impl.windowState->handle(event)) {
      continue;
    }
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          impl.exposed = true;
        }
        break;
      case SDL_KEYDOWN:
        if (!event.key.repeat &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
          input.pressBackKey();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
          impl.mouseHeld = true;
          input.pointerDown(
              world(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            impl.mouseHeld) {
          impl.mouseHeld = false;
          input.pointerUp(
              world(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
          input.pointerMove(
              world(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
        if (!impl.finger) {
          impl.finger = event.tfinger.fingerId;
          input.pointerDown(fingerWorld(event.tfinger));
        }
        break;
      case SDL_FINGERMOTION:
        if (impl.finger == event.tfinger.fingerId) {
          input.pointerMove(fingerWorld(event.tfinger));
        }
        break;
      case SDL_FINGERUP:
        if (impl.finger == event.tfinger.fingerId) {
          impl.finger.reset();
          input.pointerUp(fingerWorld(event.tfinger));
        }
        break;
      default:
        break;
    }
  }
  // A finger resting on a tool is play too.
  if (impl.mouseHeld || impl.finger) {
    impl.lastInput = std::chrono::steady_clock::now();
  }
  impl.followPause();
  return open && !quitRequested();
}

bool Runtime::paused() const {
  return impl_->windowState->paused();
}

bool Runtime::takeResumed() {
  return impl_->windowState->takeResumed();
}

void Runtime::waitWhilePaused() {
  // A page returns to the browser, which calls again when the page is seen.
  if (!impl_->isPage && paused()) {
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
  }
}

void Runtime::setPageHidden(bool hidden) {
  impl_->windowState->setPageHidden(hidden);
  impl_->followPause();
}

bool Runtime::soundPaused() const {
  const SDL_AudioDeviceID device = impl_->audioDevice;
  return device != 0 ? SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PAUSED : impl_->soundPaused;
}

bool Runtime::fullscreen() const {
  return impl_->windowState->fullscreen();
}

void Runtime::toggleFullscreen() {
  impl_->windowState->toggleFullscreen();
}

void Runtime::syncAudio(engine::Engine& engine) {
  // The game sets the engine's listener volume (the sound switch); the mixer follows each change.
  if (impl_->gameListenerVolume != engine.listenerVolume()) {
    impl_->gameListenerVolume = engine.listenerVolume();
    impl_->audio->setListenerVolume(engine.listenerVolume());
  }
  impl_->audio->sync(engine);
}

void Runtime::setListenerVolume(float volume) {
  impl_->audio->setListenerVolume(volume);
}

bool Runtime::shapesRightToLeft() const {
  return impl_->texts->shapesRightToLeft();
}

float Runtime::listenerVolume() const {
  return impl_->audio->listenerVolume();
}

std::optional<AudioVoiceState> Runtime::audioVoice(const engine::AudioSource& source) const {
  return impl_->audio->voice(source);
}

void Runtime::advanceAudio(double seconds) {
  Impl& impl = *impl_;
  if (impl.audioDevice != 0) {
    return;
  }
  // Frames are counted from the start, so rounding never drifts from the game's clock.
  impl.audioSeconds += std::max(0.0, seconds);
  const auto until = static_cast<std::uint64_t>(std::llround(impl.audioSeconds * kMixerFrequency));
  if (until <= impl.audioFrames) {
    return;
  }
  impl.audioBlock.resize(static_cast<std::size_t>(2 * (until - impl.audioFrames)));
  impl.mixer->render(std::span<std::int16_t>(impl.audioBlock));
  if (impl.audioOut) {
    impl.audioOut->append(impl.audioBlock);
  }
  impl.audioFrames = until;
}

SoundMixer& Runtime::mixer() {
  return *impl_->mixer;
}

void Runtime::render(const engine::Engine& engine) {
  Impl& impl = *impl_;
  int width = 1;
  int height = 1;
  SDL_GetRendererOutputSize(impl.renderer, &width, &height);
  if (width <= 0 || height <= 0) {
    return;  // minimised: nothing to draw on
  }
  const bool kept = impl.options.keepFrames;
  if (kept) {
    impl.ensureFrame(width, height);
  }
  impl.sprites->beginFrame();
  impl.texts->beginFrame();
  impl.sprites->uploadPrepared(kUploadBudget);
  SDL_SetRenderTarget(impl.renderer, impl.frame);
  bool drawn = false;
  try {
    drawn = impl.scene->draw(engine, impl.mapping(engine), width, height,
                             kept ? FrameTarget::Kept : FrameTarget::Fresh);
  } catch (...) {
    SDL_SetRenderTarget(impl.renderer, nullptr);
    throw;
  }
  SDL_SetRenderTarget(impl.renderer, nullptr);
  // After the frame's own sprites, which a preparation under way would hold up.
  impl.preparer->follow(engine, width, height);
  impl.frameDrawn = impl.frameDrawn || (kept && drawn);
  // An accelerated renderer's back buffer is not kept between presents: the kept frame is
  // copied whole each time one is presented. The software renderer's window keeps its pixels.
  if (drawn || (kept && impl.exposed)) {
    if (kept) {
      SDL_SetRenderDrawBlendMode(impl.renderer, SDL_BLENDMODE_NONE);
      SDL_SetTextureBlendMode(impl.frame, SDL_BLENDMODE_NONE);
      if (impl.windowKeepsPixels && impl.windowHoldsFrame && !impl.exposed) {
        for (const SDL_Rect& rect : impl.scene->drawnRects()) {
          SDL_RenderCopy(impl.renderer, impl.frame, &rect, &rect);
        }
      } else {
        SDL_RenderCopy(impl.renderer, impl.frame, nullptr, nullptr);
      }
      impl.windowHoldsFrame = true;
    }
    SDL_RenderPresent(impl.renderer);
    ++impl.framesPresented;
    impl.exposed = false;
  }
  impl.waitForNextFrame(engine);
}

double Runtime::lastRestSeconds() const {
  return impl_->restSeconds;
}

void Runtime::redrawAll() {
  impl_->scene->redrawAll();
}

bool Runtime::screenshot(const std::filesystem::path& file, std::string& error) {
  Impl& impl = *impl_;
  if (!impl.options.keepFrames) {
    error = file.string() + ": this runtime keeps no frames";
    return false;
  }
  if (!impl.frameDrawn) {
    error = file.string() + ": no frame has been drawn yet";
    return false;
  }
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, impl.frameWidth, impl.frameHeight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (!picture) {
    error = sdlError(file.string() + ": cannot make the picture");
    return false;
  }
  SDL_SetRenderTarget(impl.renderer, impl.frame);
  int read = SDL_RenderReadPixels(impl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels,
                                  picture->pitch);
  SDL_SetRenderTarget(impl.renderer, nullptr);
  std::string png;
  SDL_RWops* stream = read == 0 ? memoryWriter(png) : nullptr;
  bool encoded = stream && IMG_SavePNG_RW(picture, stream, 1) == 0;
  SDL_FreeSurface(picture);
  if (!encoded) {
    error = sdlError(file.string() + ": cannot make the screenshot");
    return false;
  }
  // Through a temporary file: a full disk leaves an earlier screenshot whole, not an empty file.
  if (std::string failure = engine::writeFileAtomically(file, png); !failure.empty()) {
    error = file.string() + ": cannot write the screenshot (" + failure +
            "); the file is left as it was";
    return false;
  }
  return true;
}

engine::Vec2 Runtime::windowToWorld(const engine::Engine& engine, int x, int y) const {
  return impl_->mapping(engine).windowToWorld({static_cast<float>(x), static_cast<float>(y)});
}

engine::Vec2 Runtime::worldToWindow(const engine::Engine& engine, engine::Vec2 world) const {
  return impl_->mapping(engine).worldToWindow(world);
}

RenderStats Runtime::renderStats() const {
  RenderStats stats;
  stats.rasterisations = impl_->sprites->rasterisations();
  stats.textRenders = impl_->texts->renders();
  stats.cachedRasters = impl_->sprites->rasterCount();
  stats.cachedRasterBytes = impl_->sprites->byteCount();
  stats.drawnSprites = impl_->scene->drawnLastFrame();
  stats.framesPresented = impl_->framesPresented;
  const RedrawStats& redraw = impl_->scene->redrawStats();
  stats.lastFrameDrawn = redraw.drawn;
  stats.lastFrameWhole = redraw.whole;
  stats.redrawnRects = redraw.drawn ? redraw.rects : 0;
  stats.redrawnPixels = redraw.drawn ? redraw.pixels : 0;
  const RedrawTotals& totals = impl_->scene->redrawTotals();
  stats.wholeFrames = totals.wholeFrames;
  stats.layerCompositions = totals.layerCompositions;
  stats.pixelsRedrawn = totals.pixels;
  return stats;
}

void Runtime::dropRenderCaches() {
  impl_->sprites->clear();
  impl_->texts->clear();
  // The kept frame's pictures are gone: nothing of it may be matched against new ones.
  impl_->scene->redrawAll();
}

}  // namespace platform
