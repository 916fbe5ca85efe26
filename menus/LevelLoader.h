#pragma once
// LevelLoader: the opening scene's loader. It loads the home scene in the background and
// shows the load's progress on its slider; the engine's loader reports 0.9 once the
// preparation is done, so the bar reads progress / 0.9 and is full from there on. A load
// done within its first moment (a warm start's, from prepared art) goes straight to home:
// the opening was up too briefly to be read, and holding it would only make the player
// wait. A load that takes longer shows the opening for a moment at the least and fades its
// canvas out before home replaces it, so a splash once seen never reads as a flicker.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/UI.h"

class LevelLoader : public engine::Component {
 public:
  // The load's progress that fills the bar.
  static constexpr float fullAt = 0.9f;
  // Real seconds within which a finished load goes straight to home: about the time a
  // window takes to appear at all, too short for the opening to be seen as more than the
  // window's first colour.
  static constexpr float quickSeconds = 0.1f;
  // Past that, real seconds the opening shows at the least, and then takes to fade out: long
  // enough to read as a title rather than a flicker, short enough not to hold up a start.
  static constexpr float shownSeconds = 0.5f;
  static constexpr float fadeSeconds = 0.2f;

  engine::Ref<engine::Slider> slider;  // values 0 to 1
  engine::Ref<engine::CanvasGroup> fade;  // what fades out at the end (may be none)
  // The pending load of the home scene, kept by the loading routine.
  std::shared_ptr<engine::AsyncOperation> operation;

  void Start() override;

 private:
  engine::Routine LoadAsynchronously();
};
