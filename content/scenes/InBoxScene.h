#pragma once
// What an in-box play scene adds to the shared play scene: the box drawn as a box (a floor
// inside the outer frame and a rim along it), and the mark on the wall the ball is flying
// to, so the player sees the target and can set the colour before the ball arrives.
#include "content/levels/LevelData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"

class Level;
class Wall;

namespace content {

void BuildInBoxField(const LevelData& data);

// On its own object with a SpriteRenderer: follows the wall the ball is flying to (the
// level's target, or, when the launch was reversed away from a near target, the first wall
// on the ball's path), drawn around it and pulsing; hidden while no run is in play.
class InBoxTargetMark : public engine::Component {
 public:
  // Pulses per second, and the least and most opacity of the pulse.
  static constexpr float kPulseRate = 1.6f;
  static constexpr float kMinAlpha = 0.45f, kMaxAlpha = 1.0f;

  engine::Ref<Level> level;
  // The wall the mark is on; null while hidden.
  engine::Ref<::Wall> marked;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace content
