#pragma once
// Keyboard and pointer state for the current frame. The platform (or a script) queues
// events at any time; they take effect together at the start of the next frame, so a frame
// sees one consistent picture. Pointer positions are in canvas units (the 1080x1920 design
// space, origin bottom-left, y up).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
  None, Escape, Back, Space, Return, Tab, Backspace, F11, LeftAlt, RightAlt, LeftShift, RightShift,
  LeftCtrl, RightCtrl, Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Comma, Period, Slash, Semicolon, Minus, Equals,
  // A gamepad's buttons, by position (SDL's game controller layout): A bottom, B right,
  // X left, Y top of the face diamond.
  PadA, PadB, PadX, PadY, PadBack, PadStart, PadUp, PadDown, PadLeft, PadRight,
  Count
};
constexpr bool IsPadButton(KeyCode k) { return k >= KeyCode::PadA && k <= KeyCode::PadRight; }
// Keys the window takes for itself on every platform: F11 toggles full screen, and so does
// Return pressed with either Alt (which window managers also keep for their own moves), so
// the game gives neither a meaning of its own.
constexpr bool IsWindowKey(KeyCode k) { return k == KeyCode::F11 || k == KeyCode::LeftAlt || k == KeyCode::RightAlt; }
KeyCode KeyFromName(const std::string& name);  // "J", "Escape", "Space", "1"...; None if unknown
std::string KeyName(KeyCode key);

enum class InputEventType { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, FocusLost, FocusGained };

struct InputEvent {
  InputEventType type = InputEventType::KeyDown;
  KeyCode key = KeyCode::None;
  int pointerId = 0;   // the mouse is pointer 0; each finger has its own id
  Vector2 position{};  // canvas units
};

class Input {
 public:
  static void Queue(const InputEvent& e);

  static bool GetKey(KeyCode key);      // held
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame
  // Escape, the phone's back key, or a gamepad's B or Back went down this frame.
  static bool backKeyDown() {
    return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::Back) || GetKeyDown(KeyCode::PadB) ||
           GetKeyDown(KeyCode::PadBack);
  }

  struct Pointer {
    int id = 0;
    Vector2 position{};
    bool held = false;   // down now
    bool began = false;  // went down this frame
    bool ended = false;  // went up this frame
  };
  static const std::vector<Pointer>& pointers();
  // The events that took effect this frame, in arrival order (the UI dispatches these).
  static const std::vector<InputEvent>& frameEvents();
  static bool focusLostThisFrame();

  static void Reset();
  // What is held now, with no edges: a recorded run starts from it, and its replay puts it
  // back (a colour key held through the load stays held, with no new press).
  struct Held {
    std::vector<KeyCode> keys;
    std::vector<Pointer> pointers;
  };
  static Held held();
  static void SetHeld(const Held& held);
  // Takes the events queued since the last frame, leaving none: a replay's controls read
  // the player's own input this way, so it never reaches the run being replayed.
  static std::vector<InputEvent> TakeQueued();
  // Applies the queued events: phase 1 of the frame.
  static void BeginFrame();
};

}  // namespace engine
