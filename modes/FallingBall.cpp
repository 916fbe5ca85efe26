#include "modes/FallingBall.h"

#include <cmath>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "flow/UiManager.h"
#include "modes/Judging.h"
#include "modes/ModeTable.h"
#include "modes/OutOfPlay.h"
#include "playfield/Ball.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Endless progression by contact count: the frame odds of new walls rise, and at three
// counts the ball slows down (which nothing here reads after start-up) and the colour mode
// steps up. 0 leaves a value unchanged.
struct EndlessStep {
  int hits;
  int randomTargetFactor;
  float speedChange;
  int colorMode;
};
constexpr EndlessStep kEndlessSteps[] = {
    {5, 3, 0, 0},   {10, 4, 0, 0},  {15, 5, 0, 0},
    {20, 0, -0.5f, MyFunctions::Mode::colors4},
    {25, 6, 0, 0},  {30, 7, 0, 0},  {35, 8, 0, 0},
    {40, 0, -0.5f, MyFunctions::Mode::colors6},
    {45, 9, 0, 0},  {50, 10, 0, 0}, {55, 11, 0, 0}, {60, 12, 0, 0}, {65, 13, 0, 0},
    {100, 0, -2.0f, MyFunctions::Mode::colors6Swap},
};

// The controller's part in judging its contacts: it makes its own walls and counts hits.
modes::Judging Judged(FallingBall* c) {
  modes::Judging judging = modes::OperationsOf(c, &UiManager::hitSound);
  judging.targetsWalls = false;
  return judging;
}

}  // namespace

void FallingBall::Start() {
  modes::StartUp(*this, {.outerFrameTouched = &FallingBall::ContinuePlay,
                         .ballOutOfPlay = &FallingBall::LoseToKillZone,
                         .lookDirection = [](const FallingBall& f, Vector3) { return f.LookDirection(); }});
  if (!level) return;

  if (level->isEndless) StartEndless();

  // A speed of 0 or less would hold the ball still or lift it, and give the generator no
  // period (or a negative one); such a scene is a data fault: say so and leave it still.
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!(Ball::speed > 0) || !std::isfinite(Ball::speed)) {
    engine::Debug::LogError("Fall mode needs a positive ball speed, got " + std::to_string(Ball::speed));
    if (body) body->SetGravityScale(0);
    return;
  }
  if (body) body->SetGravityScale(Ball::speed * kGravityPerSpeed);
  generationTime = 1.0f / Ball::speed;
  InvokeRepeating([this] { WallsUnderGenerators(); }, kFirstRowDelay * generationTime, kRowPeriod * generationTime);
}

void FallingBall::Apply(const FallData& data) {
  hits = data.hits;
  wallTemplates.clear();
  for (size_t i = 0; i < data.wallTemplates.size(); ++i) {
    const FallWallData t = data.wallTemplates[i];
    wallTemplates.push_back(engine::MakePrefab("Fall wall " + std::to_string(i), [t](engine::GameObject& root) {
      if (const modes::WallMaker& make = modes::wallMaker()) make(root, t.scale);
      // Without friction a ball that lands on a gently sloping wall slides off it instead
      // of resting there until the wall expires.
      if (auto* collider = root.GetComponent<engine::Collider2D>()) {
        collider->SetFriction(0);
        collider->SetBounciness(t.bounciness);
      }
      if (auto* body = root.GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Static);
    }));
  }
}

std::optional<Vector2> FallingBall::LookDirection() const {
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body) return std::nullopt;
  return body->velocity();
}

void FallingBall::StartEndless() {
  Game::scoreIncrement = kEndlessScoreIncrement;
  Game::colorMode = MyFunctions::Mode::colors3;
  Ball::speed = kEndlessSpeed;
  level->randomTargetFactor = kEndlessRandomTargetFactor;
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetMass(kEndlessMass);
  level->maxNoOfWalls = kEndlessMaxNoOfWalls;
}

void FallingBall::FixedUpdate() {
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body) return;
  const Vector2 v = body->velocity();
  const float speed = std::sqrt(v.x * v.x + v.y * v.y);
  if (speed > kMaxSpeed) body->SetVelocity({v.x * (kMaxSpeed / speed), v.y * (kMaxSpeed / speed)});
}

void FallingBall::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // Once won or finally lost, the ball may still meet walls behind the result screen;
  // those contacts must not score, win or lose again.
  if (runOver_) return;
  modes::JudgeContact(*this, collision, Judged(this));
}

void FallingBall::CorrectColorFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  Wall* wall = modes::WallOf(ColliderWall);
  if (!wall || !level) return;
  MyFunctions::ExplosionEffect::Frame(wallObject);
  wall->RemoveWallFrame();
  if (!level->isEndless) level->noOfHits -= 1;
}

// A wide wall's first good contact gives it a frame (the Ball sets it after this returns),
// so the contact does not count.
void FallingBall::CorrectColorSized() {}

void FallingBall::CorrectColorUnFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!modes::WallOf(ColliderWall) || !level) return;
  MyFunctions::ExplosionEffect::Wall(wallObject);
  wallObject->SetActive(false);
  engine::Destroy(wallObject);
  if (!level->isEndless) level->noOfHits -= 1;
}

// The outer frame's relaunch: a falling ball needs none.
void FallingBall::ContinuePlay() {}

void FallingBall::Win() {
  runOver_ = true;
  Game::started = false;
  // The won ball falls on through everything, and no new rows come to meet it.
  CancelInvoke();
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetIsTrigger(true);
  if (uiManager) uiManager->ActiveWinScreen();
}

void FallingBall::Lose() {
  if (uiManager) uiManager->ActiveContinueScreen();
}

void FallingBall::DontLose() {
  if (runOver_) return;
  modes::JudgeContinue(ColliderWall, ball, Judged(this));
}

void FallingBall::FinalLose() {
  if (runOver_) return;
  runOver_ = true;
  Level::levelCoins = 0;
  if (auto* camera = engine::FindFirst<engine::FollowCamera>()) camera->SetFollow(nullptr);
  MyFunctions::ExplosionEffect::Ball(gameObject());
  UiManager* ui = uiManager.get();
  gameObject()->SetActive(false);
  engine::Destroy(gameObject());
  if (ui) ui->ActiveLoseScreen();
}

void FallingBall::LoseToKillZone() {
  if (runOver_ || !ball) return;
  ColliderWall = engine::Collision2D{};
  ball->CheckLose([this] { Lose(); }, [this] { FinalLose(); });
}

void FallingBall::ContinueEndless() {
  Game::SetHighestScore();
  level->maxNoOfWalls = hits / kHitsPerExtraWall + kEndlessMaxNoOfWalls;
  Game::scoreIncrement = (hits / 2) * Game::colorMode + kEndlessScoreIncrement;
  if (auto* body = GetComponent<engine::Rigidbody2D>(); body && static_cast<double>(body->mass()) > kMassFloor)
    body->SetMass(body->mass() - kMassStep);
  for (const EndlessStep& step : kEndlessSteps) {
    if (hits != step.hits) continue;
    if (step.randomTargetFactor > 0) level->randomTargetFactor = step.randomTargetFactor;
    Ball::speed += step.speedChange;
    if (step.colorMode > 0) Game::colorMode = step.colorMode;
    return;
  }
}

const engine::PrefabPtr& FallingBall::DrawTemplate() const {
  return wallTemplates[engine::Random::Range(0, static_cast<int>(wallTemplates.size()))];
}

void FallingBall::SpawnWall(const engine::PrefabPtr& tmpl, Vector3 at, float degrees) {
  engine::GameObject* copy = engine::Instantiate(tmpl, at, engine::Quaternion::Euler(degrees));
  // Before the copy's start-up, which shows or hides the frame from this flag.
  if (Wall* wall = copy->GetComponent<Wall>())
    wall->hasFrame = engine::Random::Range(0, level->randomTargetFactor) > kFrameDrawAbove;
}

void FallingBall::WallsUnderGenerators() {
  if (!level || wallTemplates.empty()) return;
  if (Wall::counter >= level->maxNoOfWalls) return;
  const Vector3 ballAt = transform()->position();
  const float x0 = ballAt.x + engine::Random::Range(kRowLeftMin, kRowLeftMax);
  const float y0 = ballAt.y + engine::Random::Range(kRowBelowMin, kRowBelowMax);
  for (int i = 0; i < kRowWalls; ++i) {
    const float angle = engine::Random::Range(kRowAngleMin, kRowAngleMax);
    const engine::PrefabPtr& tmpl = DrawTemplate();
    const float dy = engine::Random::Range(kRowDropMin, kRowDropMax);
    SpawnWall(tmpl, Vector3(x0 + kRowSpacing * static_cast<float>(i), y0 + dy, 0), angle);
  }
}

void FallingBall::WallsGenerators() {
  if (!level || wallTemplates.empty()) return;
  if (Wall::counter >= level->maxNoOfWalls) return;
  const Vector3 ballAt = transform()->position();
  const float x = ballAt.x + engine::Random::Range(-kSingleHalfWidth, kSingleHalfWidth);
  const float y = ballAt.y + engine::Random::Range(kSingleBelowMin, kSingleBelowMax);
  const float angle = engine::Random::Range(-kSingleAngle, kSingleAngle);
  SpawnWall(DrawTemplate(), Vector3(x, y, 0), angle);
}

void DestroyColliderFall::Start() { gameObject()->SetActive(Game::gameMode == MyFunctions::Mode::fall); }

void DestroyColliderFall::OnCollisionEnter2D(const engine::Collision2D& collision) { Remove(collision.gameObject.get()); }

void DestroyColliderFall::OnTriggerEnter2D(engine::Collider2D* other) { Remove(other ? other->gameObject() : nullptr); }

// Destroying the ball would leave a scene with no ball and no result: the ball loses instead.
void DestroyColliderFall::Remove(engine::GameObject* other) {
  if (!other) return;
  if (modes::BallOutOfPlay(other)) return;
  engine::Destroy(other);
}
