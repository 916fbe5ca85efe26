#pragma once
// Gives its object's music source a clip that was still being made when the scene started,
// once it is ready, and starts it (rising over the source's fadeInSeconds) if the source was
// meant to be playing by then. Needs an AudioSource on its object (the first one is the
// music); owns nothing.
#include <functional>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

class MusicWhenReady : public engine::Component {
 public:
  // The clip once it is ready, null until then; asked once a frame, so it must not wait.
  std::function<engine::AudioClipPtr()> ready;

  void Update() override;
};
