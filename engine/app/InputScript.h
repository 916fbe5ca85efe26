#pragma once
// A timeline of presses for `--input SCRIPT`, demos and tests: each line queues one input
// event before a given frame, so a run with the same seed and script repeats exactly.
//
// Format: one event per line; `#` starts a comment; blank lines are ignored. Frames count
// from 1 (the first Engine::Frame). Words are separated by spaces or tabs. A UTF-8
// byte-order mark and CR LF line ends (Windows editors) are accepted.
//
//   <frame> key down|up <KeyName>              a key: "J", "Space", "Escape", "1", ...
//   <frame> pointer down|move|up <id> <x> <y>  a pointer (mouse 0, fingers 1...) in canvas
//                                              units: 1080x1920, origin bottom-left, y up
//   <frame> button down|up|tap <object name>   a pointer at the centre of the first active
//                                              Button whose object has that name; tap is
//                                              down on that frame and up on the next
//   <frame> focus lost|gained                  the window lost or regained focus
//
// Object names run to the end of the line (they may contain spaces). Buttons are pressed
// with pointer ids from 100 upwards, one per name, so they never clash with the script's
// own pointers; a button named in a down or tap is looked up on that frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Input.h"

namespace engine {

class InputScript {
 public:
  // The script, or nullopt with *error naming the line ("line 3: unknown key \"Foo\"").
  static std::optional<InputScript> Parse(const std::string& text, std::string* error = nullptr);
  // Reads and parses a file; errors name the file as well. A directory, a FIFO or a file
  // larger than kMaxFileBytes is refused before anything is read.
  static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);
  // An hour of play with an event on every frame is about 5 MiB; this leaves room for any
  // real script while a mistaken huge file costs no memory.
  static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

  // Queues (Input::Queue) the events of this frame; call it just before Engine::Frame of
  // that frame, with that frame's number (Time::frameCount + 1).
  void ApplyFrame(uint64_t frameNumber);

  bool empty() const { return steps_.empty(); }
  // The last frame that has an event (a tap's release comes one frame later).
  uint64_t lastFrame() const;

  // Pointer ids for `button` events start here.
  static constexpr int kFirstButtonPointer = 100;

 private:
  enum class Kind { Key, Pointer, Button, Focus };
  enum class Action { Down, Move, Up, Tap, Lost, Gained };
  struct Step {
    uint64_t frame = 0;
    Kind kind = Kind::Key;
    Action action = Action::Down;
    KeyCode key = KeyCode::None;
    int pointerId = 0;
    Vector2 position{};
    std::string name;  // button object name
  };
  struct PendingUp {
    uint64_t frame;
    int pointerId;
    Vector2 position;
  };
  int PointerFor(const std::string& buttonName);

  std::vector<Step> steps_;  // sorted by frame, stable
  size_t next_ = 0;          // first step not yet applied
  std::vector<PendingUp> pendingUps_;
  std::vector<std::pair<std::string, int>> buttonPointers_;  // name -> pointer id
  std::vector<std::pair<std::string, Vector2>> buttonDownAt_;  // name -> where it went down
};

}  // namespace engine
