#include "modes/Cannon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "flow/UiManager.h"
#include "modes/Judging.h"
#include "modes/ModeTable.h"
#include "playfield/Ball.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
// Endless progression: at these contact counts the ball slows down and the colour mode
// steps up.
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

Wall* Present(const std::vector<engine::Ref<Wall>>& walls, int index) {
  if (index < 0 || index >= static_cast<int>(walls.size())) return nullptr;
  return walls[index].get();
}
}  // namespace

// ---- CannonData

void CannonData::Read(const modes::BlockReader& r) {
  r.vec2("position", position);
  r.number("seat", seat);
  r.number("muzzle", muzzle);
  r.number("barrelLength", barrelLength);
  if (muzzle <= seat) r.fail("muzzle", "must lie beyond the seat, so the barrel has a direction");
  if (barrelLength <= 0) r.fail("barrelLength", "must be positive");
}

// ---- Cannon

void Cannon::Start() {
  game = engine::FindFirst<Game>();
  level = engine::FindFirst<Level>();
  ball = engine::FindFirst<Ball>();
  uiManager = engine::FindFirst<UiManager>();
  animator = GetComponent<engine::Animator>();
  TargetRandomWall();
  RotateToWall();
}

void Cannon::Update() {
  if (stopCannon || isShot) return;
  // The ray sees where the barrel pointed last frame, before this frame's turn; it is cast
  // only when the turn alone does not settle the aim.
  engine::Transform* m = muzzle();
  const Vector2 from = m ? Vector2(m->position()) : Vector2{}, along = barrelDirection();

  RotateToWall();
  Wall* target = Target();
  if (!target) return;
  const Quaternion q = transform()->rotation();
  auto rayOnTarget = [&] {
    if (!m) return false;
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, along, kAimRayLength);
    return hit && hit.transform() == target->aimPoint();
  };
  const bool onAim = SameRotation(q, cannonRotation) || AngleBetween(q, cannonRotation) < kFireAngle ||
                     q == cannonRotation || rayOnTarget();
  if (onAim) ShottingBall();
}

void Cannon::TargetRandomWall() {
  if (!level) return;
  level->wallSelect = engine::Random::Range(0, static_cast<int>(level->walls.size()));
}

Quaternion Cannon::RotateToWall() {
  if (!level) return cannonRotation;
  if (!Target()) TargetRandomWall();  // one new draw, whatever it falls on
  Wall* target = Target();
  if (!target) return cannonRotation;

  const Vector2 d = Vector2(target->aimPoint()->position()) - Vector2(transform()->position());
  const float a = engine::Mathf::Atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
  cannonRotation = Quaternion::AngleAxis(a, Vector3::forward());
  const float step = ShotSpeed() * kTurnRatePerSpeed * engine::Time::deltaTime;
  transform()->SetRotation(Quaternion::RotateTowards(transform()->rotation(), cannonRotation, step));
  return cannonRotation;
}

void Cannon::ShottingBall() {
  if (animator) animator->speed = ShotSpeed() * kAnimationSpeedPerSpeed;
  isShot = true;
  if (animator) animator->SetTrigger(kShootTrigger);
}

void Cannon::SetMoveVelocity() {
  if (uiManager) engine::AudioSource::PlayClipAtPoint(uiManager->cannonSound, Vector3::zero());
  if (!ball) return;
  if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(barrelDirection() * ShotSpeed());
  if (auto* controller = ball->GetComponent<ProjectileBall>()) controller->Launched();
}

engine::Transform* Cannon::seat() const { return transform()->GetChild(kSeatChild); }
engine::Transform* Cannon::muzzle() const { return transform()->GetChild(kMuzzleChild); }

Vector2 Cannon::barrelDirection() const {
  engine::Transform* s = seat();
  engine::Transform* m = muzzle();
  if (!s || !m) return {};
  return (Vector2(m->position()) - Vector2(s->position())).normalized();
}

float Cannon::ShotSpeed() { return std::clamp(Ball::speed, kMinSpeed, kMaxSpeed); }

double Cannon::AngleBetween(Quaternion a, Quaternion b) {
  // The turn from a to b, r = a⁻¹ b, in double precision; its angle from the half-angle's
  // sine and cosine, which stays exact near zero where an arc cosine of the dot would not.
  const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w;
  const double rx = aw * b.x + ax * b.w + ay * b.z - az * b.y;
  const double ry = aw * b.y - ax * b.z + ay * b.w + az * b.x;
  const double rz = aw * b.z + ax * b.y - ay * b.x + az * b.w;
  const double rw = aw * b.w - ax * b.x - ay * b.y - az * b.z;
  return 2.0 * engine::portable::Atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * (180.0 / 3.14159265358979323846);
}

bool Cannon::SameRotation(Quaternion a, Quaternion b) {
  // Comparing only |z| would also accept the mirrored barrel (-30 degrees for a target at
  // +30), which fires at a wall the game never aimed at.
  return (a.z == b.z && a.w == b.w) || (a.z == -b.z && a.w == -b.w);
}

Wall* Cannon::Target() const {
  if (!level) return nullptr;
  Wall* w = Present(level->walls, level->wallSelect);
  return w && w->gameObject()->activeInHierarchy() ? w : nullptr;
}

// ---- ProjectileBall

void ProjectileBall::Start() {
  // The eyes stay as they are: the ball sits still in the cannon or flies straight.
  modes::StartUp(*this, {.outerFrameTouched = &ProjectileBall::MissedEveryWall});
  cannon = engine::FindFirst<Cannon>();
  if (level && level->isEndless) StartEndless();
  if (auto* trail = GetComponent<engine::TrailRenderer>()) {
    trail->time = 0;
    trail->SetEnabled(false);
  }
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(0);
}

void ProjectileBall::StartEndless() {
  Game::scoreIncrement = kEndlessScoreIncrement;
  Game::colorMode = MyFunctions::Mode::colors3;
  Ball::speed = kEndlessSpeed;
}

void ProjectileBall::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!level || !ball || !inFlight_ || !modes::WallOf(collision)) return;
  inFlight_ = false;
  modes::Judging judging = modes::OperationsOf(this, &UiManager::hitSound);
  judging.maxSpeed = Cannon::kMaxSpeed;
  // Back in the cannon before the clearing step, so the ball's burst shows at the cannon. A
  // wrong hit leaves the ball where it is.
  judging.BeforeClearing = [this] { ReturnToSeat(); };
  modes::JudgeContact(*this, collision, judging);
}

void ProjectileBall::CorrectColorFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject) return;
  MyFunctions::ExplosionEffect::Frame(wallObject);
  MyFunctions::ExplosionEffect::Ball(gameObject());
  if (auto* wall = wallObject->GetComponent<Wall>()) wall->RemoveWallFrame();
}

void ProjectileBall::CorrectColorSized() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject) return;
  MyFunctions::ExplosionEffect::Wall(wallObject);
  MyFunctions::ExplosionEffect::Ball(gameObject());
  engine::Transform* t = wallObject->transform();
  t->SetLocalScale(t->localScale() - Vector3(kShrinkStep, kShrinkStep, 0));
}

void ProjectileBall::CorrectColorUnFramed() {
  engine::GameObject* wallObject = ColliderWall.gameObject.get();
  if (!wallObject || !level) return;
  MyFunctions::ExplosionEffect::Wall(wallObject);
  MyFunctions::ExplosionEffect::Ball(gameObject());
  if (level->isEndless) return;  // endless walls stay, and stay in the list
  auto& walls = level->walls;
  if (level->wallSelect >= 0 && level->wallSelect < static_cast<int>(walls.size()))
    walls.erase(walls.begin() + level->wallSelect);
  wallObject->SetActive(false);
  engine::Destroy(wallObject);
}

void ProjectileBall::ContinuePlay() {
  if (level) level->ChangeWallsColors();
  if (cannon) {
    cannon->isShot = false;
    cannon->TargetRandomWall();
  }
}

void ProjectileBall::Win() {
  if (cannon) cannon->stopCannon = true;
  if (uiManager) uiManager->ActiveWinScreen();
}

void ProjectileBall::Lose() {
  if (uiManager) uiManager->ActiveContinueScreen();
}

void ProjectileBall::DontLose() {
  MyFunctions::ExplosionEffect::Ball(gameObject());  // beside the wrong wall
  ReturnToSeat();
  ContinuePlay();
}

void ProjectileBall::FinalLose() {
  Level::levelCoins = 0;
  MyFunctions::ExplosionEffect::Ball(gameObject());
  gameObject()->SetActive(false);
  engine::Destroy(gameObject());
  if (uiManager) uiManager->ActiveLoseScreen();
}

void ProjectileBall::ContinueEndless() {
  Game::SetHighestScore();
  Game::scoreIncrement = (hits / 2) * Game::colorMode + kEndlessScoreIncrement;
  for (const EndlessStep& step : kEndlessSteps) {
    if (hits == step.hits) {
      Ball::speed += step.speedChange;
      Game::colorMode = step.colorMode;
      return;
    }
  }
}

void ProjectileBall::MissedEveryWall() {
  if (!inFlight_) return;
  inFlight_ = false;
  // From where it stopped against the boundary the next shot along the barrel would miss
  // again, or push into the boundary without a new contact and hold the run for ever.
  ReturnToSeat();
  ContinuePlay();
}

void ProjectileBall::ReturnToSeat() {
  if (cannon)
    if (engine::Transform* s = cannon->seat()) transform()->SetPosition(Vector3(Vector2(s->position())));
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
}
