/*
 * Colours walls, shows or hides their frames and measures from the ball to their aim points. A
 * wall's start-up finds the ball and level, then takes a code from Level::RandomSelector, which
 * code() turns into a sprite. Writes to hasFrame go through FrameFlag to WallFrame, which switches
 * child 0. CornerWall reorders children, so aimPoint() finds its choice at index 1.
 */
#include "playfield/Wall.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "state/Game.h"
#include "state/Mode.h"

using MyFunctions::Mode;

namespace {
// In fall mode a wall that is never hit still leaves after this many seconds.
constexpr float kFallWallLifetime = 15.0f;
constexpr int kFrameChild = 0, kAimChild = 1;
}  // namespace

const engine::StaticsReset resetWall([] { Wall::counter = 0; });

// A code outside wallSprites is still stored and counted as a change, but the old sprite stays:
// with six sprites, code 6 leaves the picture alone.
void Wall::code(int value) {
  Code = value;
  ++CodeChanges;
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
    if (value >= 0 && value < static_cast<int>(wallSprites.size())) sr->sprite = wallSprites[value];
  }
}

void Wall::Start() {
  counter += 1;
  ball = engine::FindFirst<Ball>();
  level = engine::FindFirst<Level>();
  if (engine::Transform* frame = transform()->GetChild(kFrameChild)) frame->gameObject()->SetActive(hasFrame);
  if (Game::gameMode == Mode::inBox || Game::gameMode == Mode::cannon) {
    if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Static);
  }
  if (Game::gameMode == Mode::fall) engine::Destroy(gameObject(), kFallWallLifetime);
  ChangeWallColor();
}

void Wall::OnDestroy() { counter -= 1; }

void Wall::ChangeWallColor() {
  // Looked up here too, since a caller may recolour the wall before its start-up has run.
  if (!level) level = engine::FindFirst<Level>();
  if (level) code(level->RandomSelector());
}

void Wall::RemoveWallFrame() {
  hasFrame = false;
  // The write above reaches child 0 only through a started, enabled WallFrame; this hides it in
  // the other cases.
  if (engine::Transform* frame = transform()->GetChild(kFrameChild)) frame->gameObject()->SetActive(false);
}

engine::Transform* Wall::aimPoint() const {
  engine::Transform* aim = transform()->GetChild(kAimChild);
  return aim ? aim : transform();
}

engine::Vector2 Wall::BallPosition() {
  if (!ball) ball = engine::FindFirst<Ball>();
  // Without a ball, distances are measured from the world origin.
  return ball ? engine::Vector2(ball->transform()->position()) : engine::Vector2{};
}

float Wall::GetDistanceToBall() {
  return engine::Vector2::Distance(BallPosition(), aimPoint()->position());
}

float Wall::GetHorDistanceToBall() { return aimPoint()->position().x - BallPosition().x; }

float Wall::GetVerDistanceToBall() { return aimPoint()->position().y - BallPosition().y; }

FrameFlag& FrameFlag::operator=(bool on) {
  if (on == on_) return *this;
  // Stored before Follow(), which reads the flag back through the wall.
  on_ = on;
  // Before start-up the wall shows its frame from the flag itself.
  if (owner_->started())
    if (auto* frame = owner_->GetComponent<WallFrame>(); frame && frame->started() && frame->isActiveAndEnabled())
      frame->Follow();
  return *this;
}

void WallFrame::OnEnable() {
  // On the first enabling Start() has yet to run and does this itself.
  if (started()) Follow();
}

void WallFrame::Start() { Follow(); }

void WallFrame::Follow() {
  const Wall* wall = GetComponent<Wall>();
  engine::Transform* frame = transform()->GetChild(kFrameChild);
  if (!wall || !frame) return;
  if (frame->gameObject()->activeSelf() != wall->hasFrame) frame->gameObject()->SetActive(wall->hasFrame);
}

void CornerWall::Start() {
  const int children = transform()->childCount();
  // The upper bound is exclusive: four children give 1 to 3, never the frame at 0.
  const int index = isRandomTarget ? engine::Random::Range(1, children) : mainTarget;
  if (engine::Transform* chosen = transform()->GetChild(index)) chosen->SetSiblingIndex(kAimChild);
}

void OuterFrame::OnCollisionEnter2D(const engine::Collision2D&) {
  Level* level = engine::FindFirst<Level>();
  if (level && level->modeOperations.outerFrameTouched) level->modeOperations.outerFrameTouched();
}
