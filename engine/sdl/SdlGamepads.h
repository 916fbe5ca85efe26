#pragma once
// Gamepads through SDL's game controller API: every pad plugged in (at start or later) is
// opened, its buttons become the engine's pad keys (KeyCode::PadA ...), and a pad pulled
// out lets go of whatever it held, so no colour button stays pressed. While the focus pause
// holds, a pad's first press resumes play and goes nowhere else, as a tap does.
#include <SDL.h>

#include <vector>

#include "engine/app/Input.h"
#include "engine/sdl/EventMapping.h"

namespace engine::sdl {

// The engine key of a game controller button; None for those the game has no use for.
KeyCode PadKeyFromSdl(Uint8 button);

class Gamepads {
 public:
  explicit Gamepads(FocusPause* pause = nullptr) : pause_(pause) {}
  ~Gamepads() { CloseAll(); }
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // A controller event (added, removed, button down or up): the input it makes, in order.
  void Handle(const SDL_Event& event, std::vector<InputEvent>& out);
  void CloseAll();
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_GameController* controller;  // owned: closed when the pad goes
    SDL_JoystickID id;
    std::vector<KeyCode> held;
    std::vector<KeyCode> swallowed;  // the press that resumed play: its release goes nowhere
  };
  Pad* Find(SDL_JoystickID id);

  FocusPause* pause_;  // weak: the platform owns both
  std::vector<Pad> pads_;
};

}  // namespace engine::sdl
