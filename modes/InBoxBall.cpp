#include "modes/InBoxBall.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "flow/UiManager.h"
#include "modes/Judging.h"
#include "modes/ModeTable.h"
#include "playfield/Arrange.h"
#include "playfield/Ball.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// The flag of the last reversed launch is process-wide (the target mark reads it too); a
// fresh process starts with none, and so does every in-box scene.
const engine::StaticsReset resetInBox([] { InBoxBall::isOppositeDirection = false; });

// Endless progression: at these contact counts the target choice widens, the ball slows
// down and the colour mode steps up. A zero leaves that value as it is.
struct EndlessStep {
  int hits;
  int randomTargetFactor;
  float speedChange;
  int colorMode;
};
constexpr EndlessStep kEndlessSteps[] = {
    {5, 3, 0, 0},
    {10, 4, 0, 0},
    {15, 5, 0, 0},
    {20, 0, -0.2f, MyFunctions::Mode::colors4},
    {25, 6, 0, 0},
    {30, 7, 0, 0},
    {35, 8, 0, 0},
    {40, 0, -0.2f, MyFunctions::Mode::colors6},
    {45, 9, 0, 0},
    {100, 0, -2.0f, MyFunctions::Mode::colors6Swap},
};

Wall* Present(const std::vector<engine::Ref<Wall>>& walls, int index) {
  if (index < 0 || index >= static_cast<int>(walls.size())) return nullptr;
  return walls[index].get();
}

bool Usable(const std::vector<engine::Ref<Wall>>& walls, int index) {
  Wall* w = Present(walls, index);
  return w && w->isActiveAndEnabled();
}

}  // namespace

void InBoxBall::Start() {
  modes::StartUp(*this, {.outerFrameTouched = &InBoxBall::Relaunch,
                         .lookDirection = [](const InBoxBall& b, Vector3 eye) { return b.LookDirection(eye); }});
  if (!level) return;
  // A new scene has made no launch yet: its eyes do not look away from a target left over
  // from the scene before, even when no wall of this one can be targeted.
  isOppositeDirection = false;

  if (level->isEndless) StartEndless();
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(0);
  TargetRandomWall();
  SetMoveVelocity();
}

void InBoxBall::Apply(const InBoxData& data) {
  hits = data.hits;
  minDistanceToReverse = data.minDistanceToReverse;
}

void InBoxBall::Relaunch() {
  TargetFarthestWall();
  SetMoveVelocity();
}

std::optional<Vector2> InBoxBall::LookDirection(Vector3 eye) const {
  if (!level) return std::nullopt;
  Wall* target = Present(level->walls, level->wallSelect);
  if (!target) return std::nullopt;
  // The wall itself, as in jump mode: the aim point is where the ball is sent, not what the
  // face looks at.
  const Vector2 towards(target->transform()->position() - eye);
  return isOppositeDirection ? -towards : towards;
}

void InBoxBall::StartEndless() {
  Game::scoreIncrement = kEndlessScoreIncrement;
  Game::colorMode = MyFunctions::Mode::colors3;
  Ball::speed = kEndlessSpeed;
  level->randomTargetFactor = kEndlessRandomTargetFactor;
}

// A launch that found no target leaves the ball with what the last contact left of its
// velocity, which may be nothing; while play runs, a ball standing still is sent off again.
void InBoxBall::Update() {
  if (!level || !Game::started || engine::Time::timeScale <= 0 || level->walls.empty()) return;
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body || body->velocity().magnitude() >= kStillSpeed) return;
  TargetFarthestWall();
  // The draw may fall on a slot out of play again; after the sort the first wall in play
  // is the farthest one that is.
  auto& walls = level->walls;
  for (int i = 0; !Usable(walls, level->wallSelect) && i < static_cast<int>(walls.size()); ++i)
    if (Usable(walls, i)) level->wallSelect = i;
  SetMoveVelocity();
}

void InBoxBall::OnCollisionEnter2D(const engine::Collision2D& collision) {
  modes::JudgeContact(*this, collision, modes::OperationsOf(this, &UiManager::hitSound));
}

void InBoxBall::CorrectColorFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  Wall* wall = wallObject ? wallObject->GetComponent<Wall>() : nullptr;
  if (!wall) return;
  MyFunctions::ExplosionEffect::Frame(wallObject);
  wall->RemoveWallFrame();
}

void InBoxBall::CorrectColorSized() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject) return;
  MyFunctions::ExplosionEffect::Wall(wallObject);
  engine::Transform* t = ColliderWall.transform();
  t->SetLocalScale(t->localScale() - Vector3(kShrinkStep, kShrinkStep, 0));
}

void InBoxBall::CorrectColorUnFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject || !level) return;
  MyFunctions::ExplosionEffect::Wall(wallObject);
  level->ChangeWallsColors();
  // Endless walls stay where they are, recoloured.
  if (level->isEndless) return;
  auto& walls = level->walls;
  if (level->wallSelect >= 0 && level->wallSelect < static_cast<int>(walls.size()))
    walls.erase(walls.begin() + level->wallSelect);
  wallObject->SetActive(false);
  engine::Destroy(wallObject);
}

void InBoxBall::ContinuePlay() {
  TargetFarthestWall();
  SetMoveVelocity();
}

void InBoxBall::Win() {
  if (uiManager) uiManager->ActiveWinScreen();
}

void InBoxBall::Lose() {
  if (uiManager) uiManager->ActiveContinueScreen();
}

void InBoxBall::DontLose() {
  modes::JudgeContinue(ColliderWall, ball, modes::OperationsOf(this, &UiManager::hitSound));
}

void InBoxBall::FinalLose() {
  Level::levelCoins = 0;
  engine::GameObject* self = gameObject();
  MyFunctions::ExplosionEffect::Ball(self);
  // This component goes with the ball; what it still needs is held here.
  engine::Ref<UiManager> ui = uiManager;
  self->SetActive(false);
  engine::Destroy(self);
  if (ui) ui->ActiveLoseScreen();
}

void InBoxBall::ContinueEndless() {
  Game::SetHighestScore();
  Game::scoreIncrement = (hits / 2) * Game::colorMode + kEndlessScoreIncrement;
  for (const EndlessStep& step : kEndlessSteps) {
    if (hits != step.hits) continue;
    if (step.randomTargetFactor) level->randomTargetFactor = step.randomTargetFactor;
    if (step.speedChange != 0) Ball::speed = std::max(Ball::speed + step.speedChange, kMinEndlessSpeed);
    if (step.colorMode) Game::colorMode = step.colorMode;
    return;
  }
}

void InBoxBall::TargetRandomWall() {
  if (!level) return;
  level->wallSelect = engine::Random::Range(0, static_cast<int>(level->walls.size()));
}

void InBoxBall::TargetFarthestWall() {
  if (!level || level->walls.empty()) return;
  auto& walls = level->walls;

  // Farthest first.
  const int count = static_cast<int>(walls.size());
  modes::ExchangeSortWalls(walls, [](Wall& w) { return w.GetDistanceToBall(); }, std::less<float>());

  // Once the width reaches the number of walls, the nearest (the last entry) is left out:
  // it is usually the wall the ball has just touched.
  const int bound = level->randomTargetFactor < count ? level->randomTargetFactor : count - 1;
  level->wallSelect = engine::Random::Range(0, bound);
}

void InBoxBall::SetMoveVelocity() {
  if (!level || level->walls.empty()) return;
  auto& walls = level->walls;
  if (!Usable(walls, level->wallSelect)) TargetFarthestWall();
  // The second choice can be an inactive wall too (it keeps its slot in the sort): no
  // launch then; Update sends off a ball that is left standing.
  if (!Usable(walls, level->wallSelect)) return;
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body) return;

  Wall* target = walls[level->wallSelect].get();
  const Vector2 from(transform()->position());
  const Vector2 to(target->aimPoint()->position());
  Vector2 toTarget = to - from;
  // A ball right on the aim point (where it lands when it hits the wall square on) has no
  // direction to its target, and a zero velocity would leave it standing there; it is
  // taken to face the wall, so the reversal sends it straight off the wall's face.
  if (toTarget.normalized() == Vector2::zero()) toTarget = Vector2(target->transform()->position()) - to;
  Vector2 velocity = toTarget.normalized() * std::min(Ball::speed, kMaxSpeed);
  isOppositeDirection = Vector2::Distance(from, to) < minDistanceToReverse;
  if (isOppositeDirection) velocity = -velocity;
  body->SetVelocity(velocity);
}
