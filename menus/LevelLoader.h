#pragma once
// LevelLoader: the opening scene's loader. It loads the home scene in the background and
// shows the load's progress on its slider; the engine's loader reports 0.9 once the
// preparation is done, so the bar reads progress / 0.9 and is full from there on. The
// opening stays up for a moment however quick the load (a warm start took a tenth of a
// second and read as a flicker) and fades its canvas out before home replaces it.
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
  // Real seconds the opening shows at the least, and then takes to fade out: long enough to
  // read as a title rather than a flicker, short enough that a warm start is not held up.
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
