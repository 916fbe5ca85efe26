/*
 * Turns the watcher's events into a speed, a pause or a request to leave, and draws what the
 * replayed run was being fed. Take changes the state and redraws at once; FramesToStep gives the
 * number of run frames to play, and NoteFrame gathers the held keys and pointers after each. Show
 * draws what was gathered and empties it while the replay is running, so several run frames can
 * share one picture.
 */
#include "menus/ReplayControls.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"
#include "playfield/ColorButton.h"
#include "state/PlayerSettings.h"

// Also resumes a paused replay, even if the speed stays the same, as Left does at 1.
void ReplayControls::SetSpeed(int s) {
  speed = s;
  paused = false;
}

void ReplayControls::Take(const std::vector<engine::InputEvent>& own) {
  using engine::InputEventType;
  using engine::KeyCode;
  for (const engine::InputEvent& e : own) {
    if (e.type == InputEventType::KeyDown) {
      switch (e.key) {
        case KeyCode::Escape:
        case KeyCode::Back:
        case KeyCode::PadB:
        case KeyCode::PadBack: exitAsked = true; break;
        case KeyCode::Space:
        case KeyCode::P:
        case KeyCode::PadStart:
        case KeyCode::PadA: paused = !paused; break;
        case KeyCode::Alpha1: SetSpeed(1); break;
        case KeyCode::Alpha2: SetSpeed(2); break;
        case KeyCode::Alpha4: SetSpeed(4); break;
        case KeyCode::Right:
        // Doubling stops at 4 and halving at 1, so the speed stays one of kSpeeds: 1, 2, 4, 4.
        case KeyCode::PadRight: SetSpeed(speed >= 4 ? 4 : speed * 2); break;
        case KeyCode::Left:
        case KeyCode::PadLeft: SetSpeed(speed <= 1 ? 1 : speed / 2); break;
        default: break;
      }
    } else if (e.type == InputEventType::PointerDown) {
      auto hit = [&e](const engine::Ref<engine::UIRect>& r) { return r && r->Contains(e.position); };
      if (hit(exitControl)) exitAsked = true;
      else if (hit(pauseControl)) paused = !paused;
      for (size_t i = 0; i < speedControls.size(); ++i)
        if (hit(speedControls[i])) SetSpeed(kSpeeds[i]);
    }
  }
  Show();
}

void ReplayControls::Show() {
  // TRANSLATORS: the replay bar's switch between playing and pausing; about 8 characters.
  if (pauseLabel) pauseLabel->text = paused ? engine::tr("Play") : engine::tr("Pause");
  if (pausePlate) pausePlate->sprite = paused ? onPlate : offPlate;
  // While paused no speed plate is lit, since the pause plate is.
  for (size_t i = 0; i < speedPlates.size(); ++i)
    if (speedPlates[i]) speedPlates[i]->sprite = kSpeeds[i] == speed && !paused ? onPlate : offPlate;
  if (stateLabel)
    // TRANSLATORS: the replay bar's title, then the word shown once the run has played to its end.
    stateLabel->text = ended ? engine::tr("Replay over") : paused ? engine::tr("Paused") : engine::tr("Replay");

  for (size_t i = 0; i < colourLights.size(); ++i)
    if (colourLights[i]) colourLights[i]->color.a = heldSeen_[i] ? 1.0f : 0.25f;
  for (size_t ring = 0; ring < rings.size(); ++ring) {
    engine::GameObject* r = rings[ring].get();
    if (!r) continue;
    // Rings without a noted position are hidden: one position and three rings leave rings 1 and 2
    // off.
    r->SetActive(ring < fingersSeen_.size());
    if (ring < fingersSeen_.size()) r->transform()->SetPosition({fingersSeen_[ring].x, fingersSeen_[ring].y, 0});
  }
  if (pressedLabel) {
    // TRANSLATORS: the replay's line of what its player holds, before key names ("J + K").
    pressedLabel->text = !keysSeen_.empty()       ? engine::tr("Pressed:") + " " + keysSeen_
                         : !fingersSeen_.empty() ? engine::tr("Pressed: a finger")
                                                 : "";
  }
  // A paused or ended replay keeps showing the last presses.
  if (FramesToStep() > 0) {
    // Emptied only after drawing, so the next picture starts from the frames noted since.
    heldSeen_ = {};
    keysSeen_.clear();
    fingersSeen_.clear();
  }
}

void ReplayControls::NoteFrame() {
  // The colour keys the run's player holds, and the colour buttons a finger holds.
  const auto& keys = PlayerSettings::Current().colourKeys;
  for (size_t i = 0; i < keys.size(); ++i)
    if (engine::Input::GetKey(keys[i]) || engine::Input::GetKeyDown(keys[i])) {
      // Several frames may be noted before a redraw; a colour already seen is not named again, so
      // J held through four frames reads J once.
      if (!heldSeen_[i]) keysSeen_ += (keysSeen_.empty() ? "" : " + ") + engine::KeyName(keys[i]);
      heldSeen_[i] = true;
    }
  for (ColorButton* b : engine::FindAll<ColorButton>())
    if (b->isPressed && b->keySeat >= 0 && b->keySeat < 3) heldSeen_[static_cast<size_t>(b->keySeat)] = true;
  // Positions beyond the number of rings are dropped, as nothing could show them.
  for (const engine::Input::Pointer& p : engine::Input::pointers())
    if ((p.held || p.began) && fingersSeen_.size() < rings.size()) fingersSeen_.push_back(p.position);
}
