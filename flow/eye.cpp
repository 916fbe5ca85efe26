#include "flow/eye.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace {
bool OppositeDirection() { return eye::isOppositeDirection && eye::isOppositeDirection(); }
}  // namespace

const engine::StaticsReset resetEye([] { eye::isOppositeDirection = nullptr; });

void eye::Start() {
  ball = engine::FindFirst<Ball>();
  level = engine::FindFirst<Level>();
  if (isOppositeDirection) isOppositeDirection() = false;
  sceneIndex = engine::SceneManager::activeBuildIndex();
  engine::Transform* parent = transform()->parent();
  const engine::Vector3 anchor = parent ? parent->position() : engine::Vector3{};
  startingPostion = anchor - transform()->position();
}

void eye::Update() {
  using MyFunctions::Mode;
  if (SceneIndex::IsMenu(sceneIndex) || !Game::started || Game::gameMode == Mode::cannon) return;

  engine::Vector2 d;
  if (Game::gameMode == Mode::fall) {
    Ball* b = ball.get();
    if (!b) return;
    auto* body = b->GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    d = body->velocity();
  } else {
    Level* l = level.get();
    if (!l || l->wallSelect < 0 || l->wallSelect >= static_cast<int>(l->walls.size())) return;
    Wall* target = l->walls[l->wallSelect].get();
    if (!target) return;
    const engine::Vector3 p = target->transform()->position() - transform()->position();
    d = {p.x, p.y};
  }

  const float length = d.magnitude();
  wallPosition = length > minLookLength ? d / length : engine::Vector2{};
  const engine::Vector2 w = wallPosition;

  engine::Vector3 o;
  if (details) {
    const engine::Vector3 s = transform()->localScale();
    o = {engine::Mathf::Clamp((xN + xP) * 0.5f * w.x * s.x, -xN, xP),
         engine::Mathf::Clamp((yN + yP) * 0.5f * w.y * s.y, -yN, yP), detailsDepth};
  } else {
    const engine::Vector3 s = transform()->lossyScale();
    o = {w.x * xMax * s.x, w.y * yMax * s.y, 0};
  }
  engine::Transform* parent = transform()->parent();
  const engine::Vector3 rest = (parent ? parent->position() : engine::Vector3{}) - startingPostion;
  transform()->SetPosition(OppositeDirection() ? rest - o : rest + o);
}
