/*
 * While play runs, asks the Level each frame for a look direction from the eye's position, reduces
 * it to a unit vector and sets the eye at its rest place plus a small offset. Start must run
 * first, since the rest place comes from the gap it records.
 */
#include "flow/eye.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "state/Game.h"
#include "state/SceneIndex.h"

void eye::Start() {
  ball = engine::FindFirst<Ball>();
  level = engine::FindFirst<Level>();
  sceneIndex = engine::SceneManager::activeBuildIndex();
  engine::Transform* parent = transform()->parent();
  const engine::Vector3 anchor = parent ? parent->position() : engine::Vector3{};
  startingPostion = anchor - transform()->position();
}

void eye::Update() {
  if (SceneIndex::IsMenu(sceneIndex) || !Game::started) return;
  Level* l = level.get();
  if (!l || !l->modeOperations.lookDirection) return;
  const std::optional<engine::Vector2> look = l->modeOperations.lookDirection(transform()->position());
  if (!look) return;

  const engine::Vector2 d = *look;
  const float length = d.magnitude();
  wallPosition = length > minLookLength ? d / length : engine::Vector2{};
  const engine::Vector2 w = wallPosition;

  engine::Vector3 o;
  if (details) {
    const engine::Vector3 s = transform()->localScale();
    // With both limits at 0.05 and a scale of 2, a full look right gives 0.1, clamped to 0.05.
    o = {engine::Mathf::Clamp((xN + xP) * 0.5f * w.x * s.x, -xN, xP),
         engine::Mathf::Clamp((yN + yP) * 0.5f * w.y * s.y, -yN, yP), detailsDepth};
  } else {
    const engine::Vector3 s = transform()->lossyScale();
    o = {w.x * xMax * s.x, w.y * yMax * s.y, 0};
  }
  engine::Transform* parent = transform()->parent();
  // The parent's position now, less the gap at start-up: the eye follows its parent's movement,
  // and offsets never add up.
  const engine::Vector3 rest = (parent ? parent->position() : engine::Vector3{}) - startingPostion;
  transform()->SetPosition(rest + o);
}
