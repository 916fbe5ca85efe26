#include "modes/JumpingBall.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "flow/UiManager.h"
#include "modes/Judging.h"
#include "modes/ModeTable.h"
#include "modes/OutOfPlay.h"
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
// A cleared wall of a numbered level stays on screen this long (seconds) before it goes.
constexpr float kClearedWallLifetime = 2.0f;

// Endless progression: at these contact counts the ball slows down and the colour mode
// steps up; between them the recycling bounds widen a little with every contact.
struct EndlessStep {
  int hits;
  float speedChange;
  int colorMode;
};
constexpr EndlessStep kEndlessSteps[] = {
    {20, -0.2f, MyFunctions::Mode::colors4},
    {40, -0.2f, MyFunctions::Mode::colors6},
    {100, -1.0f, MyFunctions::Mode::colors6Swap},
};
constexpr float kBoundsGrowth = 0.01f;  // metres per contact, maxX and maxY each

Wall* Present(const std::vector<engine::Ref<Wall>>& walls, int index) {
  if (index < 0 || index >= static_cast<int>(walls.size())) return nullptr;
  return walls[index].get();
}

bool Usable(const std::vector<engine::Ref<Wall>>& walls, int index) {
  Wall* w = Present(walls, index);
  return w && w->isActiveAndEnabled();
}

// -1 or +1, even odds, from an integer draw over 0..3.
float RandomSide() { return engine::Random::Range(0, 4) <= 1 ? -1.0f : 1.0f; }

// Moves `object` sideways and up from the wall in the last slot of the list. False when
// there is no wall there to measure from.
bool PlaceAboveTop(std::vector<engine::Ref<Wall>>& walls, engine::GameObject* object, float minX, float maxX,
                   float minY, float maxY) {
  if (walls.empty() || !walls.back() || !object) return false;
  const Vector3 top = walls.back()->transform()->position();
  const float rx = engine::Random::Range(minX, maxX);
  const float ry = engine::Random::Range(minY, maxY);
  const float s = RandomSide();
  object->transform()->SetPosition(top + Vector3(s * rx, ry, 0));
  return true;
}
}  // namespace

void JumpingBall::Start() {
  modes::StartUp(*this, {.outerFrameTouched = &JumpingBall::Relaunch,
                         .ballOutOfPlay = &JumpingBall::OutOfPlay,
                         .lookDirection = [](const JumpingBall& j, Vector3 eye) { return j.LookDirection(eye); }});
  if (!level) return;

  if (level->isEndless) StartEndless();
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(Ball::speed * kFirstFallGravityPerSpeed);

  // The first target is the lowest wall by object position, the first found on ties.
  auto& walls = level->walls;
  level->wallSelect = 0;
  for (size_t i = 0; i < walls.size(); ++i) {
    Wall* w = walls[i].get();
    if (!w) continue;
    if (auto* body = w->GetComponent<engine::Rigidbody2D>()) {
      body->SetFreezeRotation(true);
      if (level->isEndless) body->SetBodyType(engine::RigidbodyType2D::Static);
    }
    Wall* current = walls[level->wallSelect].get();
    if (!current || w->transform()->position().y < current->transform()->position().y)
      level->wallSelect = static_cast<int>(i);
  }
}

void JumpingBall::Apply(const JumpData& data) {
  hits = data.hits;
  upFactor = data.upFactor;
  maxX = data.maxX;
  maxY = data.maxY;
  checkUpperWall = data.checkUpperWall;
  ballToWallOffset = data.ballToWallOffset;
}

void JumpingBall::Relaunch() {
  TargetNearestWall();
  SetMoveVelocity();
  if (auto* camera = engine::FindFirst<engine::FollowCamera>()) camera->SetFollow(transform());
}

std::optional<Vector2> JumpingBall::LookDirection(Vector3 eye) const {
  if (!level) return std::nullopt;
  Wall* target = Present(level->walls, level->wallSelect);
  if (!target) return std::nullopt;
  return Vector2(target->transform()->position() - eye);
}

void JumpingBall::StartEndless() {
  Game::scoreIncrement = kEndlessScoreIncrement;
  Game::colorMode = MyFunctions::Mode::colors3;
  Ball::speed = kEndlessSpeed;
  level->randomTargetFactor = 1;
  maxX = 4;
  maxY = 4;
}

void JumpingBall::Update() {
  if (!Game::started || !level) return;
  Wall* target = Present(level->walls, level->wallSelect);
  if (!target) return;
  if (target->GetDistanceToBall() > kCameraReleaseDistance && (!level->isEndless || FallenPast(*target))) {
    if (!followCamera) followCamera = engine::FindFirst<engine::FollowCamera>();
    if (followCamera) followCamera->SetFollow(nullptr);
  }
}

bool JumpingBall::FallenPast(const Wall& target) const {
  const auto* body = GetComponent<engine::Rigidbody2D>();
  return body && body->velocity().y < 0 && transform()->position().y < target.aimPoint()->position().y;
}

void JumpingBall::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // Once won or finally lost, the ball may still fall onto walls behind the result
  // screen; those contacts must not score, win or lose again.
  if (runOver_) return;
  modes::JudgeContact(*this, collision, modes::OperationsOf(this, &UiManager::jumpSound));
}

void JumpingBall::CorrectColorFramed() { CorrectColorUnFramed(); }
void JumpingBall::CorrectColorSized() { CorrectColorUnFramed(); }

void JumpingBall::CorrectColorUnFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject || !level) return;
  auto& walls = level->walls;
  if (!level->isEndless) {
    if (level->wallSelect >= 0 && level->wallSelect < static_cast<int>(walls.size()))
      walls.erase(walls.begin() + level->wallSelect);
    engine::Destroy(wallObject, kClearedWallLifetime);
    return;
  }
  MyFunctions::ExplosionEffect::Wall(wallObject);
  TargetNearestWall();
  // Recycled to the top of the column; with no wall to measure from it stays put.
  PlaceAboveTop(walls, wallObject, kRecycleMinX, maxX, kRecycleMinY, maxY);
  level->ChangeWallsColors();
}

void JumpingBall::ContinuePlay() {
  TargetNearestWall();
  SetMoveVelocity();
}

void JumpingBall::Win() {
  runOver_ = true;
  Game::started = false;
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetIsTrigger(true);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->SetGravityScale(0);
    body->SetVelocity({0, kWinRiseSpeed});
  }
  if (auto* camera = engine::FindFirst<engine::FollowCamera>()) camera->SetFollow(nullptr);
  if (uiManager) uiManager->ActiveWinScreen();
}

void JumpingBall::Lose() {
  if (uiManager) uiManager->ActiveContinueScreen();
}

void JumpingBall::DontLose() {
  if (!ball) return;
  if (outOfPlay_) {
    // No wrong wall to clear: the continue puts the ball back in play.
    outOfPlay_ = false;
    ReturnToPlay();
    return;
  }
  modes::JudgeContinue(ColliderWall, ball, modes::OperationsOf(this, &UiManager::jumpSound));
}

void JumpingBall::FinalLose() {
  runOver_ = true;
  Level::levelCoins = 0;
  Game::started = false;
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, -kLoseDropSpeed});
  // A loss out of play leaves the last wall alone: the ball had cleared it.
  const bool byWall = !outOfPlay_;
  outOfPlay_ = false;
  if (engine::GameObject* wallObject = byWall ? ColliderWall.gameObject.get() : nullptr) {
    wallObject->SetActive(false);
    MyFunctions::ExplosionEffect::Wall(wallObject);
    engine::Destroy(wallObject);
  }
  if (auto* camera = engine::FindFirst<engine::FollowCamera>()) camera->SetFollow(nullptr);
  if (uiManager) uiManager->ActiveLoseScreen();
}

void JumpingBall::OutOfPlay() {
  // After the run is over the dropped ball may still fall this far, and while the offer is
  // open nothing is judged.
  if (runOver_ || outOfPlay_ || !ball || !Game::started) return;
  outOfPlay_ = true;
  ball->CheckLose([this] { Lose(); }, [this] { FinalLose(); });
}

void JumpingBall::ReturnToPlay() {
  if (!level) return;
  TargetNearestWall();
  for (int attempt = 0; !Usable(level->walls, level->wallSelect) && attempt < kMaxRetargets; ++attempt)
    TargetNearestWall();
  Wall* target = Present(level->walls, level->wallSelect);
  if (!target || !target->isActiveAndEnabled()) return;
  // Held still at the top of a hop over the target, it drops onto it: the player sees it
  // come and has the fall to set the colour.
  const float height = std::max(upFactor, 0.0f);
  transform()->SetPosition(target->aimPoint()->position() + Vector3(0, height, 0));
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->SetVelocity({0, 0});
    // No faster on landing than a hop may be.
    float g = Ball::speed * kHopGravityPerSpeed;
    if (height > 0) g = std::min(g, kMaxHopSpeed * kMaxHopSpeed / (2 * kGravity * height));
    body->SetGravityScale(g);
  }
  if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
  level->VirtualCamera();
}

void JumpingBall::ContinueEndless() {
  Game::SetHighestScore();
  Game::scoreIncrement = (hits / 2) * Game::colorMode + kEndlessScoreIncrement;
  for (const EndlessStep& step : kEndlessSteps) {
    if (hits == step.hits) {
      Ball::speed += step.speedChange;
      Game::colorMode = step.colorMode;
      return;
    }
  }
  maxX += kBoundsGrowth;
  maxY += kBoundsGrowth;
}

void JumpingBall::TargetNearestWall() {
  if (!level) return;
  auto& walls = level->walls;
  const float ballY = transform()->position().y;

  // Numbered levels forget the walls the ball has passed; they stay in the scene.
  if (!level->isEndless) {
    std::erase_if(walls, [&](const engine::Ref<Wall>& w) {
      return w && w->aimPoint()->position().y < ballY - ballToWallOffset;
    });
  }

  // Lowest first.
  const int count = static_cast<int>(walls.size());
  modes::ExchangeSortWalls(walls, [](Wall& w) { return w.GetVerDistanceToBall(); }, std::greater<float>());

  level->wallSelect = engine::Random::Range(0, std::min(level->randomTargetFactor, count));
}

void JumpingBall::SetMoveVelocity() {
  if (!level || !ball) return;
  auto& walls = level->walls;

  // Retarget until the choice falls on a present, active wall, but not forever: when no
  // candidate slot holds one, no draw can find it.
  auto anyCandidate = [&] {
    const int candidates = std::min(level->randomTargetFactor, static_cast<int>(walls.size()));
    for (int i = 0; i < candidates; ++i)
      if (Usable(walls, i)) return true;
    return false;
  };
  for (int attempt = 0; !Usable(walls, level->wallSelect) && attempt < kMaxRetargets; ++attempt) {
    TargetNearestWall();
    if (!Usable(walls, level->wallSelect) && !anyCandidate()) break;
  }
  if (!Usable(walls, level->wallSelect)) return;

  const int target = level->wallSelect;
  const int count = static_cast<int>(walls.size());
  if (checkUpperWall && target + 1 < count && Present(walls, target + 1)) {
    // Lower the apex until the hop passes under the next wall up.
    while (upFactor >= 0 && upFactor > walls[target + 1]->GetVerDistanceToBall() - walls[target]->GetVerDistanceToBall())
      upFactor -= kUpFactorStep;
  }

  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body) return;
  Wall* wall = walls[target].get();
  const float v = wall->GetVerDistanceToBall();
  const float h = wall->GetHorDistanceToBall();
  const float u = upFactor;

  // The terms are clamped at 0 so the velocity stays finite when the apex lies below the
  // target (upFactor slightly negative after the upper-wall check, or a target far below
  // the ball) and when there is no gravity to fall by. A target more than upFactor below
  // the ball is reached by dropping from where the ball is, so the fall is the larger of
  // upFactor and that drop (always upFactor otherwise, evaluated exactly as before).
  const float rise = std::max(v + u, 0.0f);
  const float drop = std::max(u, -v);
  auto launch = [&](float g) {
    const float a = kGravity * g;
    const float vy = std::sqrt(((g + g) * kGravity) * rise);
    const float fall = a > 0 ? std::sqrt(std::max(drop + drop, 0.0f) / (g * kGravity)) : 0.0f;
    const float t = fall + (a > 0 ? vy / a : 0.0f);
    const float vx = t > 0 ? h / t : 0.0f;
    return Vector2(vx, vy);
  };

  float g = Ball::speed * kHopGravityPerSpeed;
  Vector2 velocity = launch(g);
  // The arc is fastest at one of its ends: the launch, or the landing after the fall from
  // the apex. Every speed on a given path grows with the root of the gravity, so scaling
  // the gravity by the square of the excess keeps the path and brings the fastest point
  // down to the cap.
  const float landing = std::sqrt(2 * kGravity * g * std::max(drop, 0.0f));
  const float fastest = std::sqrt(velocity.x * velocity.x + std::max(velocity.y * velocity.y, landing * landing));
  if (fastest > kMaxHopSpeed) {
    const float k = kMaxHopSpeed / fastest;
    g *= k * k;
    velocity = launch(g);
  }
  body->SetGravityScale(g);
  body->SetVelocity(velocity);
}

void DestroyColliderJump::Start() {
  jumpingBall = engine::FindFirst<JumpingBall>();
  level = engine::FindFirst<Level>();
  const bool keep = Game::gameMode == MyFunctions::Mode::jump && level && level->isEndless;
  gameObject()->SetActive(keep);
}

void DestroyColliderJump::OnCollisionEnter2D(const engine::Collision2D& collision) {
  SendToTop(collision.gameObject.get());
}

void DestroyColliderJump::OnTriggerEnter2D(engine::Collider2D* other) {
  SendToTop(other ? other->gameObject() : nullptr);
}

void DestroyColliderJump::SendToTop(engine::GameObject* other) {
  // Sending the ball up beside the walls would leave it falling for ever.
  if (modes::BallOutOfPlay(other)) return;
  if (!other || !jumpingBall || !level) return;
  jumpingBall->TargetNearestWall();
  PlaceAboveTop(level->walls, other, kMinX, jumpingBall->maxX, kMinY, jumpingBall->maxY);
}
