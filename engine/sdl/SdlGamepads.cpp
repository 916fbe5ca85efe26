/*
 * Turns SDL controller events into engine key events and keeps the list of open pads. Handle finds
 * the pad by its instance id, translates the button, and notes each accepted press in that pad's
 * held or swallowed list. Which list holds the key decides what its release does. Button events of
 * a pad that has not been added yet are dropped, so events must come in SDL's order.
 */
#include "engine/sdl/SdlGamepads.h"

#include <algorithm>

#include "engine/app/Application.h"

namespace engine::sdl {

KeyCode PadKeyFromSdl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PadBack;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::PadRight;
    default: return KeyCode::None;
  }
}

// The result points into pads_, so it is good only until the next push_back or erase there.
Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void Gamepads::Handle(const SDL_Event& ev, std::vector<InputEvent>& out) {
  auto emit = [&out](InputEventType type, KeyCode key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    out.push_back(e);
  };
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);  // a device index here
      if (!c) {
        Debug::LogWarning(std::string("gamepad: cannot open: ") + SDL_GetError());
        return;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (Find(id)) {
        // SDL counts the opens of a device, so this close undoes the second open and the stored
        // controller stays usable.
        SDL_GameControllerClose(c);  // reported twice (plugged in while starting): opened once
        return;
      }
      pads_.push_back({c, id, {}, {}});
      const char* name = SDL_GameControllerName(c);
      Debug::Log(std::string("gamepad: ") + (name ? name : "unnamed") + " connected");
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      Pad* pad = Find(ev.cdevice.which);  // an instance id here
      if (!pad) return;
      // This must come before the erase, which destroys held. Swallowed keys get no KeyUp because
      // their KeyDown never went out.
      for (KeyCode k : pad->held) emit(InputEventType::KeyUp, k);
      SDL_GameControllerClose(pad->controller);
      pads_.erase(pads_.begin() + (pad - pads_.data()));
      Debug::Log("gamepad: disconnected");
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = Find(ev.cbutton.which);
      const KeyCode key = PadKeyFromSdl(ev.cbutton.button);
      if (!pad || key == KeyCode::None) return;
      auto& held = pad->held;
      auto& swallowed = pad->swallowed;
      if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
        if (std::find(held.begin(), held.end(), key) != held.end()) return;
        if (pause_ && pause_->paused()) {
          pause_->Resume();
          // For example, A pressed while paused leaves out empty, and its release only removes A
          // from swallowed.
          swallowed.push_back(key);
          return;
        }
        held.push_back(key);
        emit(InputEventType::KeyDown, key);
        return;
      }
      if (auto s = std::find(swallowed.begin(), swallowed.end(), key); s != swallowed.end()) {
        swallowed.erase(s);
        return;
      }
      // A release found in neither list is ignored, so no KeyUp goes out without its KeyDown.
      if (auto h = std::find(held.begin(), held.end(), key); h != held.end()) {
        held.erase(h);
        emit(InputEventType::KeyUp, key);
      }
      return;
    }
    default: return;
  }
}

void Gamepads::CloseAll() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  // Emptying the list lets the destructor call this again after Shutdown without closing a
  // controller twice.
  pads_.clear();
}

}  // namespace engine::sdl
