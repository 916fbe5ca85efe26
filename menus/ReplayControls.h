#pragma once
// ReplayControls: the bar over a replay that plays in the real scene: a way out, pause and
// the speeds (1x, 2x, 4x), and what the run's player was pressing (the colour keys held, a
// ring under each finger or the mouse). The player's own input reaches it alone, handed
// over by the replay's driver (Take), so nothing pressed while watching reaches the run.
// Keys: Escape or Back leaves, Space or P pauses, 1, 2 and 4 (or Left and Right) set the
// speed; a tap or click on a control does the same. It owns nothing; its fields are the
// widgets the builder made (non-owning references).
#include <array>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class ReplayControls : public engine::Component {
 public:
  static constexpr std::array<int, 3> kSpeeds = {1, 2, 4};  // run frames a frame shown

  int speed = 1;
  bool paused = false;
  bool ended = false;       // every frame of the run has played
  bool exitAsked = false;   // the player asked to leave the replay

  // The controls: pressed where their rects are shown.
  engine::Ref<engine::UIRect> exitControl, pauseControl;
  std::array<engine::Ref<engine::UIRect>, 3> speedControls;
  engine::Ref<engine::UIImage> pausePlate;
  std::array<engine::Ref<engine::UIImage>, 3> speedPlates;
  engine::Ref<engine::Text> pauseLabel, stateLabel;
  // What the run's player pressed: one light per colour key, a line naming what is held,
  // and rings for the pointers held (as many as there are; the rest hidden).
  std::array<engine::Ref<engine::UIImage>, 3> colourLights;
  engine::Ref<engine::Text> pressedLabel;
  std::vector<engine::Ref<engine::GameObject>> rings;
  // The plates of a control chosen and not chosen.
  engine::SpritePtr onPlate, offPlate;

  // The player's input of this frame, for the controls alone.
  void Take(const std::vector<engine::InputEvent>& own);
  // Run frames to play this frame: none while paused or ended.
  int FramesToStep() const { return paused || ended ? 0 : speed; }
  // After each run frame played: notes what the run's player held in it, so a press
  // shorter than a frame shown (at 2x or 4x) still shows.
  void NoteFrame();
  // Shows the controls' state and what the run's player held over the frames noted since
  // the last time.
  void Show();

 private:
  void SetSpeed(int s);
  std::array<bool, 3> heldSeen_{};
  std::string keysSeen_;
  std::vector<engine::Vector2> fingersSeen_;
};
