#include "engine/sdl/EventMapping.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace engine::sdl {

void FocusPause::OnFocusLost() {
  if (paused_) return;
  paused_ = true;
  savedTimeScale_ = ResumeCount::Interrupt();  // a count under way was about to play on
  savedListenerPause_ = AudioListener::pause();
  Time::timeScale = 0.0f;
  AudioListener::SetPause(true);
}

void FocusPause::Resume() {
  if (!paused_) return;
  paused_ = false;
  ResumeCount::Resume(savedTimeScale_);  // after a 3-2-1 where the scene has one
  AudioListener::SetPause(savedListenerPause_);
}

std::optional<InputEvent> PointerRouter::Route(Phase phase, int pointer, bool& swallowed, bool known,
                                               Vector2 at) {
  bool paused = pause_ && pause_->paused();
  InputEvent e;
  e.pointerId = pointer;
  e.position = at;
  switch (phase) {
    case Phase::Down:
      if (paused) {
        pause_->Resume();
        // Resume has already ended the pause, so this flag alone keeps the rest of the gesture
        // from getting through.
        swallowed = true;
        return std::nullopt;
      }
      swallowed = false;
      e.type = InputEventType::PointerDown;
      return e;
    case Phase::Move:
      if (!known || swallowed || paused) return std::nullopt;
      e.type = InputEventType::PointerMove;
      return e;
    case Phase::Up:
      // A press made before the pause was already ended by the focus loss.
      if (!known || swallowed || paused) return std::nullopt;
      e.type = InputEventType::PointerUp;
      return e;
  }
  return std::nullopt;
}

std::optional<InputEvent> PointerRouter::Mouse(Phase phase, float px, float py, const Letterbox& box) {
  bool known = mouseHeld_;
  if (phase == Phase::Down) mouseHeld_ = true;
  if (phase == Phase::Up) mouseHeld_ = false;
  auto e = Route(phase, 0, mouseSwallowed_, known, box.PixelToCanvas(px, py));
  if (phase == Phase::Up) mouseSwallowed_ = false;
  return e;
}

std::optional<InputEvent> PointerRouter::Finger(Phase phase, int64_t fingerId, float x, float y,
                                                const Letterbox& box) {
  // Fractions become drawable pixels first: an x of 0.5 on a drawable 800 wide is 400.
  Vector2 at = box.PixelToCanvas(x * box.drawableWidth, y * box.drawableHeight);
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.device == fingerId; });
  bool known = it != fingers_.end();
  // With pointers 1 and 3 held, a new finger gets 2.
  if (phase == Phase::Down && !known) {
    // The smallest id no finger holds now; the mouse keeps 0.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.pointer == id; })) ++id;
    fingers_.push_back({fingerId, id, false});
    // push_back may move the elements, so the iterator is taken again.
    it = fingers_.end() - 1;
  }
  if (it == fingers_.end()) return std::nullopt;  // a move or release of a finger never seen down
  bool swallowed = it->swallowed;
  auto e = Route(phase, it->pointer, swallowed, known, at);
  it->swallowed = swallowed;
  // Erased only after the entry has been read and written; its id is then free for the next
  // finger.
  if (phase == Phase::Up) fingers_.erase(it);
  return e;
}

std::optional<InputEvent> PointerRouter::Key(bool down, KeyCode key) {
  if (key == KeyCode::None) return std::nullopt;
  if (auto s = std::find(swallowedKeys_.begin(), swallowedKeys_.end(), key); s != swallowedKeys_.end()) {
    if (!down) swallowedKeys_.erase(s);
    return std::nullopt;
  }
  if (pause_ && pause_->paused()) {
    // Space or Enter resume as a tap does, and go no further, their release neither.
    if (down && (key == KeyCode::Space || key == KeyCode::Return)) {
      pause_->Resume();
      swallowedKeys_.push_back(key);
    }
    return std::nullopt;
  }
  InputEvent e;
  e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
  e.key = key;
  return e;
}

}  // namespace engine::sdl
