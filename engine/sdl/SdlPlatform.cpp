#include "engine/sdl/SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Texels.h"
#include "engine/ui/UI.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/WindowFit.h"
#include "engine/sdl/X11Window.h"
#include "engine/ui/Fonts.h"

namespace engine {

std::unique_ptr<Platform> MakeSdlPlatform() { return std::make_unique<sdl::SdlPlatform>(); }

namespace sdl {

namespace {
// The mixer's device: CD rate, 16-bit stereo, the rate the synthesised clips are made at.
constexpr int kMixRate = 44100, kMixChannels = 2, kMixChunkFrames = 1024;
// A fresh window takes at most this share of the display's usable height.
constexpr float kMaxDisplayShare = 0.9f;
#ifdef __EMSCRIPTEN__
constexpr double kPageLoadSliceSeconds = 0.05;
#else
// A window's loader does this much of its own work a frame and leaves the rest of a 60 Hz
// frame to drawing; the art and sound meanwhile go to worker threads.
constexpr double kWindowLoadSliceSeconds = 0.010;
#endif
}  // namespace

KeyCode KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftCtrl;
    case SDLK_RCTRL: return KeyCode::RightCtrl;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    default: return KeyCode::None;
  }
}

SdlPlatform::~SdlPlatform() { Shutdown(); }

std::string SdlPlatform::NoDisplayReason() {
  // With no display to reach, SDL falls back to a driver that draws nowhere, and the game
  // would run unseen at full speed. A driver chosen on purpose (SDL_VIDEODRIVER, as tests
  // and benchmarks set it) is left alone.
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (chosen && *chosen) return "";
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return "";
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string where;
  if (x11 && *x11) where = std::string("cannot reach DISPLAY=") + x11;
  if (wayland && *wayland) where += (where.empty() ? "cannot reach WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + std::string(wayland);
  if (where.empty()) where = "DISPLAY and WAYLAND_DISPLAY are not set";
  return "no display to open a window on (" + where + "); use --headless to run without a window";
}

bool SdlPlatform::Init(const PlatformOptions& options) {
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Debug::LogError(std::string("window: cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  clockStart_ = SDL_GetPerformanceCounter();
  if (std::string why = NoDisplayReason(); !why.empty()) {
    noDisplay_ = why;
    Shutdown();
    return false;
  }

  int w = options.windowWidth, h = options.windowHeight;
  if (w <= 0 || h <= 0) {
    w = kDefaultWidth;
    h = kDefaultHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      int maxH = static_cast<int>(usable.h * kMaxDisplayShare);
      if (h > maxH) {
        h = std::max(kMinHeight, maxH);
        w = std::max(kMinWidth, h * 9 / 16);
      }
    }
  }
#ifdef __EMSCRIPTEN__
  const bool onDisplay = false;  // a page's canvas takes the size the page gives it
#else
  const bool onDisplay = options.keepToDisplay;
#endif
  if (onDisplay) {
    // Kept within the display it opens on (the first, where it is centred).
    std::optional<WindowSize> display;
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
      display = WindowSize{usable.w, usable.h};
    const WindowSize readable{kReadableWidth, kReadableHeight};
    const WindowSize fitted = FitWindow({w, h}, readable, display);
    const WindowSize least = MinimumOn(readable, display);
    w = fitted.width;
    h = fitted.height;
    minWidth_ = least.width;
    minHeight_ = least.height;
  }
  windowedWidth_ = std::max(w, minWidth_);
  windowedHeight_ = std::max(h, minHeight_);
#ifdef __EMSCRIPTEN__
  // A page opens in its tab: a browser grants full screen only at the reader's own tap, and a
  // request made now would wait for the first tap of the visit, whatever it was meant for.
  fullscreen_ = false;
#else
  fullscreen_ = options.fullscreen;
#endif
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_,
                             windowedHeight_, flags);
  if (!window_) {
    Debug::LogError(std::string("window: cannot open: ") + SDL_GetError());
    Shutdown();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minWidth_, minHeight_);
  coverScreen_ = NoFullscreenManager(window_);
  if (coverScreen_ && fullscreen_) {
    // Nobody carried out the flag: the window covers the screen itself instead.
    SDL_SetWindowFullscreen(window_, 0);
    CoverScreen(true);
  }

  Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool software = options.forceSoftwareRenderer || (driver && SDL_strcasecmp(driver, "software") == 0);
  // Drawn on the CPU, the frame goes straight to the window: no GL texture in between.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!options.forceSoftwareRenderer) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer_) {
    if (!options.forceSoftwareRenderer)
      Debug::LogWarning(std::string("renderer: no accelerated renderer (") + SDL_GetError() + "), using software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    software_ = true;
  }
  if (!renderer_) {
    Debug::LogError(std::string("renderer: cannot create one: ") + SDL_GetError());
    Shutdown();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  software_ = software_ || (info.flags & SDL_RENDERER_SOFTWARE);
  // Without a display-synced present (the software renderer's is not, whatever it reports),
  // frames are paced to the display rate instead of spinning a core.
  paceFrames_ = options.vsync && (software_ || !(info.flags & SDL_RENDERER_PRESENTVSYNC));
#ifdef __EMSCRIPTEN__
  paceFrames_ = false;  // a page's frames are paced by the browser, and a wait here would spin
  // A page's frame may cost tens of milliseconds (WebGL drawn in software, a phone's many
  // pixels): the loader does up to kPageLoadSliceSeconds of work between two, not one
  // task, and its bar still moves twenty times a second.
  SceneManager::SetLoadSliceSeconds(kPageLoadSliceSeconds);
#else
  SceneManager::SetLoadSliceSeconds(kWindowLoadSliceSeconds);
#endif
  Debug::Log(std::string("renderer: ") + (info.name ? info.name : "?") +
             (software_ ? " (software)" : " (accelerated)"));

  if (TTF_Init() == 0) ttfStarted_ = true;
  else Debug::LogError(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
  if (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) imgStarted_ = true;

  drawer_ = std::make_unique<Drawer>(renderer_, software_);
  TexturesKeepPixels() = true;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  TextureHalvings() = HalvingsAtScale(std::min(outW / Canvas::kWidth, outH / Canvas::kHeight), TextureCache::kMaxHalvings);
  // The opening loader warms the fonts as one of its tasks; without one they open on first use.
  Drawer* drawer = drawer_.get();
  Fonts::warmUp = [drawer] { drawer->texts().WarmUp(); };

  OpenAudio();
  // Gamepads: the pads present now arrive as added events with the first poll.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Debug::LogWarning(std::string("gamepad: unavailable: ") + SDL_GetError());
  Application::SetHeadless(false);
  return true;
}

void SdlPlatform::OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(kMixRate, AUDIO_S16SYS, kMixChannels, kMixChunkFrames) != 0) {
    // The game plays on; the engine keeps recording what would have sounded.
    Debug::LogWarning(std::string("audio: no device, running silent: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audioOpen_ = true;
  Audio::SetBackend(std::make_unique<MixerBackend>());
}

void SdlPlatform::Shutdown() {
  Fonts::warmUp = nullptr;
  gamepads_.CloseAll();
  if (audioOpen_) {
    // Back to the recorder before the device goes. The backend halts every channel as it
    // goes, under the device's lock, so the mixer plays none of our samples after it. At
    // the process's end the device is left open: closing it joins SDL's sound thread,
    // which first sleeps out the buffer it plays (25-50 ms).
    Audio::SetBackend(nullptr);
    if (!endingProcess_) {
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audioOpen_ = false;
  }
  list_.Clear();
  frame_.Clear();
  drawer_.reset();
  TexturesKeepPixels() = false;
  TextureHalvings() = 0;
  if (imgStarted_) IMG_Quit();
  imgStarted_ = false;
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  // At the process's end the renderer, the window and SDL itself go with the process: the
  // display server takes the window down as the connection closes (and with it what SDL
  // asked of it, the screen saver held off among them; a full screen here is the desktop's,
  // no mode to give back), where ending them here costs the player some 10-20 ms more.
  if (endingProcess_) return;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

void SdlPlatform::ShutdownAtExit() {
  endingProcess_ = true;
  Shutdown();
}

double SdlPlatform::NowSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - clockStart_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

Letterbox SdlPlatform::letterbox() const {
  int dw = 0, dh = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  SafeInsets insets;
#ifdef __EMSCRIPTEN__
  // The page's insets are in CSS pixels; the drawable may have more pixels to each.
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  const float toPixels = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
  const SafeInsets css = PageSafeInsets();
  insets = {css.top * toPixels, css.right * toPixels, css.bottom * toPixels, css.left * toPixels};
#endif
  return Letterbox::Fit(dw, dh, insets);
}

Platform::WindowState SdlPlatform::windowState() const {
  return {windowedWidth_, windowedHeight_, fullscreen()};
}

#ifdef __EMSCRIPTEN__
bool SdlPlatform::fullscreen() const { return PageFullscreen(); }
#else
bool SdlPlatform::fullscreen() const { return fullscreen_; }
#endif

void SdlPlatform::CoverScreen(bool on) {
  // Resized by the game, the window really has the size SDL reports, so the picture and
  // the pointer follow it from the next frame; no window manager would resize it later.
  if (on) {
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0 || screen.w <= 0) {
      Debug::LogWarning(std::string("window: cannot change full screen: ") + SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  fullscreen_ = on;
}

void SdlPlatform::SetFullscreen(bool on) {
#ifdef __EMSCRIPTEN__
  // The whole page, which the canvas fills and the window follows; asked for now, in the
  // frame of the tap that wants it (SDL's own request waits for the next input event).
  if (window_) RequestPageFullscreen(on);
  return;
#endif
  if (!window_ || on == fullscreen_) return;
  if (coverScreen_) {
    CoverScreen(on);
    return;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("window: cannot change full screen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void SdlPlatform::Queue(const std::optional<InputEvent>& e) {
  if (e) Input::Queue(*e);
}

void SdlPlatform::LoseFocus() {
  InputEvent lost;
  lost.type = InputEventType::FocusLost;
  Input::Queue(lost);
  pause_.OnFocusLost();
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: LoseFocus(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      // Play waits for the player's tap; regaining focus alone does not resume it.
      InputEvent gained;
      gained.type = InputEventType::FocusGained;
      Input::Queue(gained);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
        windowedWidth_ = std::max(e.data1, minWidth_);
        windowedHeight_ = std::max(e.data2, minHeight_);
      }
      break;
    default: break;
  }
}

void SdlPlatform::PollEvents() {
  if (!window_) return;
  Letterbox box = letterbox();
  ScreenArea::Set(box);  // this frame's input and layout see the screen as it is now
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Mouse positions come in window points; the drawable may have more pixels (high DPI).
  float toPxX = ww > 0 ? static_cast<float>(box.drawableWidth) / ww : 1.0f;
  float toPxY = wh > 0 ? static_cast<float>(box.drawableHeight) / wh : 1.0f;
  using Phase = PointerRouter::Phase;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: closeRequested_ = true; break;
      case SDL_APP_WILLENTERBACKGROUND: pause_.OnFocusLost(); break;
      case SDL_WINDOWEVENT:
        if (ev.window.windowID == SDL_GetWindowID(window_)) HandleWindowEvent(ev.window);
        break;
      case SDL_KEYDOWN: {
        if (ev.key.repeat) break;
        SDL_Keycode k = ev.key.keysym.sym;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT))) {
          SetFullscreen(!fullscreen());
          break;
        }
        Queue(router_.Key(true, KeyFromSdl(k)));
        break;
      }
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_F11) break;
        Queue(router_.Key(false, KeyFromSdl(ev.key.keysym.sym)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as emulated mouse clicks; the finger events already count them.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        Queue(router_.Mouse(ev.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up, ev.button.x * toPxX,
                            ev.button.y * toPxY, box));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) break;
        Queue(router_.Mouse(Phase::Move, ev.motion.x * toPxX, ev.motion.y * toPxY, box));
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        padEvents_.clear();
        gamepads_.Handle(ev, padEvents_);
        for (const InputEvent& e : padEvents_) Input::Queue(e);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Phase phase = ev.type == SDL_FINGERDOWN ? Phase::Down : ev.type == SDL_FINGERUP ? Phase::Up : Phase::Move;
        // Finger ids are unique per touch device; two devices may reuse the same numbers.
        int64_t id = static_cast<int64_t>(ev.tfinger.fingerId) ^ (static_cast<int64_t>(ev.tfinger.touchId) << 40);
        Queue(router_.Finger(phase, id, ev.tfinger.x, ev.tfinger.y, box));
        break;
      }
      default: break;
    }
  }
}

void SdlPlatform::BuildFrame(Batch& out) {
  DrawSettings settings;
  settings.pauseOverlay = pause_.paused();
  const Letterbox box = letterbox();
  ScreenArea::Set(box);
  BuildDrawList(box, settings, list_);
  drawer_->Resolve(list_, out);
}

void SdlPlatform::Render() {
  if (!renderer_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
#ifndef __EMSCRIPTEN__
    SDL_Delay(16);  // nothing to show: do not spin (a hidden page gets no frames at all)
#endif
    return;
  }
  BuildFrame(frame_);
  Submit(renderer_, frame_, &drawer_->textures());
  SDL_RenderPresent(renderer_);
  drawer_->EndFrame();
  if (paceFrames_) {
    double next = lastPresent_ + kPacedFrameSeconds, now = NowSeconds();
    if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000.0));
    lastPresent_ = std::max(next, NowSeconds() - kPacedFrameSeconds);
  }
}

bool SdlPlatform::SaveScreenshot(const std::string& path) {
  if (!renderer_) return false;
  // What was presented is gone from the back buffer; draw the same state again and read it
  // before presenting.
  BuildFrame(frame_);
  Submit(renderer_, frame_, &drawer_->textures());
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) return false;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) Debug::LogError("screenshot: cannot save " + path + ": " + SDL_GetError());
  SDL_FreeSurface(shot);
  SDL_RenderPresent(renderer_);
  return ok;
}

}  // namespace sdl
}  // namespace engine
