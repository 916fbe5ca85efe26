#pragma once
// How window events become the engine's input, kept free of SDL types so it can be driven
// without a window: the pointer router that turns the mouse and every finger into pointer
// events in canvas units (through the letterbox), and the focus pause that freezes play
// until the player taps.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Math.h"
#include "engine/render/Letterbox.h"

namespace engine::sdl {

using engine::Letterbox;  // the pointer router maps through the drawing's fit

// Freezes play and sound while the window is away, and gives them back only when the player
// taps or presses Space, Enter or a pad's button: a resume nobody asked for would let the
// ball run into a wall unseen. Play goes on after the scene's short count (ResumeCount).
class FocusPause {
 public:
  // Remembers the time scale and the listener's pause, then stops both. Twice is once.
  void OnFocusLost();
  // Restores what OnFocusLost remembered.
  void Resume();
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float savedTimeScale_ = 1.0f;
  bool savedListenerPause_ = false;
};

// Turns mouse and touch into pointer events. The mouse is pointer 0; each finger gets its
// own small id (1, 2, ...) for as long as it touches, so two fingers on two buttons are two
// independent presses, and a finger's release is reported even if it slid off the canvas.
// While the focus pause holds, the first press resumes play and is swallowed together with
// its moves and release; everything else is dropped.
class PointerRouter {
 public:
  enum class Phase { Down, Move, Up };

  explicit PointerRouter(FocusPause* pause = nullptr) : pause_(pause) {}

  // Mouse positions in drawable pixels; only the left button presses.
  std::optional<InputEvent> Mouse(Phase phase, float px, float py, const Letterbox& box);
  // Finger positions as touch devices report them: 0..1 across the window from the top-left.
  std::optional<InputEvent> Finger(Phase phase, int64_t fingerId, float x, float y, const Letterbox& box);
  // Keys pass unless the pause holds; Space or Enter end it and are swallowed, press and release.
  std::optional<InputEvent> Key(bool down, KeyCode key);

  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  struct HeldFinger {
    int64_t device;
    int pointer;
    bool swallowed;  // the tap that resumed play: its moves and release go nowhere
  };
  std::optional<InputEvent> Route(Phase phase, int pointer, bool& swallowed, bool known, Vector2 at);

  FocusPause* pause_;  // weak: the platform owns both
  std::vector<HeldFinger> fingers_;
  bool mouseHeld_ = false;
  bool mouseSwallowed_ = false;
  std::vector<KeyCode> swallowedKeys_;  // keys that resumed play, until they are let go
};

}  // namespace engine::sdl
