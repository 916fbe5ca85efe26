#pragma once
// InGameCanvas: drives the play scene's canvas animator, which slides the header (the top
// bar shown during play) and the continue panel in and out through the bools "headerIn"
// and "continueIn", and keeps the process-wide flag that tells the result panel the header
// has left the screen. Needs an Animator on its own object; owns nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class InGameCanvas : public engine::Component {
 public:
  // False from the canvas's start-up until the header's exit animation has ended.
  static inline bool isHeaderOutAnimationFinished = false;
  engine::Ref<engine::Animator> animator;  // the canvas's own, taken at start-up

  void Start() override;

  void TimeScale(float time);
  void HeaderIn(bool goIn);
  void ContinueIn(bool goIn);
  // Bound to the end of the header's exit animation.
  void IsHeaderOutAnimationFinished();
};
