/*
 * Writes the state of the running scene as lines of text and reduces that text to a hash. The
 * values come from statics such as Game, Level and Ball and from the objects found in the scene at
 * the moment of the call, so two results compare usefully only when taken at the same frame.
 * RunStateHash starts from the text of DescribeRunState, adds raw float bits and passes the whole
 * to HashText, so changing any wording or line order here changes the hashes too.
 */
#include "content/RunState.h"

#include <cstdio>
#include <cstring>

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "modes/Cannon.h"
#include "modes/FallingBall.h"
#include "modes/InBoxBall.h"
#include "modes/JumpingBall.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"

namespace content {

namespace {

// Rounds to four decimals, so 1.23456 gives "1.2346". snprintf cuts a longer result to 31
// characters instead of running past buf.
std::string Fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v == 0 ? 0.0 : v);  // no "-0.0000"
  return buf;
}

std::string Vec(engine::Vector2 v) { return Fixed(v.x) + " " + Fixed(v.y); }

}  // namespace

// The scene, outcome, game and speed lines are written in every case. Each later line depends on
// its object being found, so a missing ball or controller drops its line and alters the text.
std::string DescribeRunState() {
  std::string s;
  auto line = [&s](const std::string& text) { s += text + "\n"; };
  line("scene " + std::to_string(engine::SceneManager::activeBuildIndex()) + " frame " +
       std::to_string(engine::Time::frameCount));
  line("outcome " + DescribeOutcome());
  // gameMode indexes highestScore directly, so it must be a valid index whenever this runs.
  line("game started " + std::to_string(Game::started) + " colorMode " + std::to_string(Game::colorMode) +
       " gameMode " + std::to_string(Game::gameMode) + " scoreIncrement " + std::to_string(Game::scoreIncrement) +
       " coins " + std::to_string(Game::coins()) + " best " + std::to_string(Game::highestScore[Game::gameMode]) +
       " levelCoins " + std::to_string(Level::levelCoins) + " timeScale " + Fixed(engine::Time::timeScale));
  line("speed " + Fixed(Ball::speed) + " increase " + Fixed(Ball::speedIncrease));
  // Describes the first ball found, while RunStateHash adds the bits of each one.
  if (Ball* ball = engine::FindFirst<Ball>()) {
    std::string b = "ball code " + std::to_string(ball->code()) + " at " +
                    Vec(engine::Vector2(ball->transform()->position()));
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>())
      b += " velocity " + Vec(body->velocity()) + " gravity " + Fixed(body->gravityScale());
    line(b);
  }
  if (Level* level = engine::FindFirst<Level>()) {
    std::string l = "level walls " + std::to_string(level->walls.size()) + " select " +
                    std::to_string(level->wallSelect) + " factor " + std::to_string(level->randomTargetFactor) +
                    " targets";
    // An empty slot is written as "-", so the names after it keep their place in the list.
    for (auto& w : level->walls) l += " " + (w ? w->gameObject()->name : std::string("-"));
    line(l);
  }
  for (Wall* w : engine::FindAll<Wall>())
    line(w->gameObject()->name + " code " + std::to_string(w->code()) + " frame " + std::to_string(w->hasFrame) +
         " at " + Vec(engine::Vector2(w->transform()->position())));
  if (auto* jumping = engine::FindFirst<JumpingBall>())
    line("jump hits " + std::to_string(jumping->hits) + " up " + Fixed(jumping->upFactor) + " max " +
         Fixed(jumping->maxX) + " " + Fixed(jumping->maxY) + " over " + std::to_string(jumping->runOver()));
  if (auto* inBox = engine::FindFirst<InBoxBall>())
    line("in-box hits " + std::to_string(inBox->hits) + " reverse " + Fixed(inBox->minDistanceToReverse) +
         " opposite " + std::to_string(InBoxBall::isOppositeDirection));
  if (auto* projectile = engine::FindFirst<ProjectileBall>())
    line("cannon hits " + std::to_string(projectile->hits) + " in flight " + std::to_string(projectile->inFlight()));
  if (auto* cannon = engine::FindFirst<Cannon>()) {
    // A turn about the z axis leaves x and y at zero, so z and w describe it fully: 90 degrees
    // reads "0.7071 0.7071".
    const engine::Quaternion q = cannon->transform()->rotation();
    line("cannon shot " + std::to_string(cannon->isShot) + " stopped " + std::to_string(cannon->stopCannon) +
         " turn " + Fixed(q.z) + " " + Fixed(q.w));
  }
  if (auto* falling = engine::FindFirst<FallingBall>())
    line("fall hits " + std::to_string(falling->hits) + " live walls " + std::to_string(Wall::counter) + " over " +
         std::to_string(falling->runOver()));
  return s;
}

// FNV-1a, 64 bits: small, and the same on every platform.
uint64_t HashText(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  // Reading the bytes as unsigned keeps those above 127 from being sign-extended where char is
  // signed, which would change the hash between platforms.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string RunStateHash() {
  // The text rounds to a tenth of a millimetre; the hash also takes the bits of every
  // position and speed, so two builds agree only when they agree to the last bit.
  std::string exact = DescribeRunState();
  // Appends a float's bit pattern as eight hex digits: 1.0f adds " 3f800000". Values that look
  // alike in the rounded text, even 0 and -0, stay distinct here.
  auto bits = [&exact](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    char hex[12];
    std::snprintf(hex, sizeof hex, " %08x", static_cast<unsigned>(u));
    exact += hex;
  };
  for (Ball* ball : engine::FindAll<Ball>()) {
    const engine::Vector3 p = ball->transform()->position();
    bits(p.x);
    bits(p.y);
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
      bits(body->velocity().x);
      bits(body->velocity().y);
    }
  }
  // Walls add their position alone. Their bits follow the order FindAll returns, so that order is
  // part of the hash.
  for (Wall* w : engine::FindAll<Wall>()) {
    const engine::Vector3 p = w->transform()->position();
    bits(p.x);
    bits(p.y);
  }
  char hash[24];
  std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(HashText(exact)));
  return hash;
}

}  // namespace content
