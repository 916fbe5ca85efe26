#pragma once
// The SDL platform itself: a portrait window (9:16, resizable, letterboxed, high-DPI aware,
// full screen by option, F11 or Alt+Enter), an accelerated renderer with the software one
// as fallback, SDL2_mixer sound (silent when there is no device) and the event pump. Owns
// the window, the renderer, the drawer's caches and the mixer backend's device. The
// benchmarks reach the renderer and a frame's batch through here; the game uses
// MakeSdlPlatform().
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/app/Platform.h"
#include "engine/sdl/EventMapping.h"
#include "engine/sdl/SdlDraw.h"
#include "engine/sdl/SdlGamepads.h"

namespace engine::sdl {

// The engine key for an SDL key (layout-aware, so "J" is the key labelled J); None when the
// game has no use for it.
KeyCode KeyFromSdl(SDL_Keycode key);

class SdlPlatform : public Platform {
 public:
  // Without a remembered size the window opens at half the design resolution.
  static constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
  static constexpr int kMinWidth = 180, kMinHeight = 320;
  // A player's window (PlatformOptions::keepToDisplay) is no smaller than this, unless the
  // display is: a third of the design size, where the smallest labels (40 canvas units)
  // are still 13 pixels tall.
  static constexpr int kReadableWidth = 360, kReadableHeight = 640;
  // Frames are paced to this when the renderer cannot wait for the display (60 Hz).
  static constexpr double kPacedFrameSeconds = 1.0 / 60.0;

  SdlPlatform() = default;
  ~SdlPlatform() override;

  bool Init(const PlatformOptions& options) override;
  void Shutdown() override;
  // Leaves the sound device, the renderer, the window and SDL to the process's end, whose
  // closing would keep the player waiting some 40-70 ms (see Shutdown).
  void ShutdownAtExit() override;
  void PollEvents() override;
  void Render() override;
  bool closeRequested() const override { return closeRequested_; }
  double NowSeconds() const override;
  bool SaveScreenshot(const std::string& path) override;
  bool headless() const override { return false; }
  WindowState windowState() const override;
  std::string noDisplay() const override { return noDisplay_; }
#ifdef __EMSCRIPTEN__
  // A page's frames come from its requestAnimationFrame (engine/sdl/WebPage.cpp).
  void RunFrames(std::function<bool()> frame, std::function<void()> done) override;
  std::string DescribeScreen() const;
  // The page's safe-area insets (a notch, rounded corners), CSS pixels: read by the page
  // when its size changes, kept clear by anchored controls.
  static SafeInsets PageSafeInsets();
  // A page is full screen when the browser shows it so: the game asks, and the reader
  // leaves it (Escape, a back gesture) without the game hearing of it.
  static bool PageFullscreen();
  static void RequestPageFullscreen(bool on);
#endif

  // The player is elsewhere (the window lost focus, the page went to the background):
  // play and sound stop at once, and the game hears of it on its next frame.
  void LoseFocus();
  void SetFullscreen(bool on) override;
  bool fullscreen() const;
  bool audioOpen() const { return audioOpen_; }
  int gamepadCount() const { return gamepads_.count(); }
  bool software() const { return software_; }

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  Drawer& drawer() { return *drawer_; }
  Letterbox letterbox() const;
  // The current frame's draw list, resolved into SDL calls but not submitted.
  void BuildFrame(Batch& out);

 private:
  // After SDL_Init: why the video driver SDL settled on shows nothing, or "".
  static std::string NoDisplayReason();
  void OpenAudio();
  void HandleWindowEvent(const SDL_WindowEvent& e);
  // Full screen without a window manager: the window itself, borderless, over the screen.
  void CoverScreen(bool on);
  void Queue(const std::optional<InputEvent>& e);

  SDL_Window* window_ = nullptr;
  bool endingProcess_ = false;  // ShutdownAtExit: SDL is left to the process's end
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Drawer> drawer_;
  DrawList list_;  // the frame as the scenes describe it
  Batch frame_;    // ... and as SDL calls
  FocusPause pause_;
  PointerRouter router_{&pause_};
  Gamepads gamepads_{&pause_};
  std::vector<InputEvent> padEvents_;
  bool sdlStarted_ = false, ttfStarted_ = false, imgStarted_ = false;
  bool audioOpen_ = false, software_ = false;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  bool coverScreen_ = false;  // no window manager carries out full screen (see X11Window.h)
  bool paceFrames_ = false;
  double lastPresent_ = 0;  // NowSeconds of the last paced present
  int windowedWidth_ = kDefaultWidth, windowedHeight_ = kDefaultHeight;  // points
  int minWidth_ = kMinWidth, minHeight_ = kMinHeight;                    // points
  Uint64 clockStart_ = 0;
  std::string noDisplay_;
};

}  // namespace engine::sdl
