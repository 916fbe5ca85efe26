#pragma once
// The window, renderer, event pump and clock of a run. The headless platform has no
// window; the SDL platform (engine/sdl) opens one. The program drives it once per frame:
// PollEvents, Engine::Frame, Render.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct PlatformOptions {
  std::string title = "Huebound";
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // 0: remembered or default size
  // The size is a player's (remembered in the settings or given on the command line): it is
  // kept within the display the window opens on and no smaller than a readable minimum.
  // Off, tests and benchmarks get the size they ask for, larger than the screen or not.
  bool keepToDisplay = false;
  bool vsync = true;
  bool forceSoftwareRenderer = false;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Opens the window and audio. False when it cannot: with a logged reason, or with
  // noDisplay() saying there is no display to open a window on.
  virtual bool Init(const PlatformOptions& options) = 0;
  // After a failed Init: one line for the player when the failure is that there is no
  // display at all (a run that needs --headless), else "".
  virtual std::string noDisplay() const { return ""; }
  virtual void Shutdown() {}
  // The same at the process's end, right before it exits: what the system frees with the
  // process anyway may be left to it where freeing it would keep the player waiting.
  virtual void ShutdownAtExit() { Shutdown(); }
  // Queues input events for the next frame; notes a request to close the window.
  virtual void PollEvents() = 0;
  virtual void Render() = 0;
  virtual bool closeRequested() const = 0;
  virtual double NowSeconds() const = 0;
  // Writes what the last Render showed as a PNG. False when there is nothing to save.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  virtual bool headless() const = 0;

  // Calls frame once per frame until it returns false, then done. Here a plain loop that
  // returns after done. A browser page must hand each frame to the display's refresh and
  // give control back to the browser in between: there this returns at once and frame and
  // done run later, so they may hold nothing of the caller's by reference.
  virtual void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
  }

  // The window's size in screen points (its windowed size while full screen) and mode, for
  // the program to remember for the next run. All zero without a window.
  struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;
  };
  virtual WindowState windowState() const { return {}; }
  // Full screen or a window, as the player's settings ask; nothing without a window.
  virtual void SetFullscreen(bool on) {}
};

// No window, no sound card: input comes only from scripts and tests.
std::unique_ptr<Platform> MakeHeadlessPlatform();

}  // namespace engine
