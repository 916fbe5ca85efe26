// The shipped cannon levels (25 to 36) and the endless cannon run, played end to end in real
// headless scenes: with auto-play every level is won whatever the seed, every shot goes to
// the wall the barrel was seen pointing at, and the first shot gives the player time to
// choose a colour; every wall and the cannon are in full view; the endless run keeps
// scoring, also at its top speed; without input the white ball's first contact opens the continue offer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "modes/Cannon.h"
#include "playfield/play_fixture.h"

namespace {

using engine::Vector2;
using play_test::PlayTest;

constexpr int kFirstCannonLevel = 33, kLastCannonLevel = 44;  // levels 25 to 36
constexpr int kEndlessCannon = 7;
// The sanitizer build hunts memory faults, not unlucky seeds, at a sixth of the speed.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 3;
#else
constexpr int kSeeds = 20;
#endif
constexpr int kLevelFrameLimit = 60 * 60 * 5;
// The least time from the launch of a level's first shot to its contact, for a player to
// see where it goes and press a colour.
constexpr float kFirstFlightSeconds = 0.6f;

// Watches the ball's wall contacts, after the controller has judged them.
class ContactLog : public engine::Component {
 public:
  std::vector<std::string> walls;
  std::vector<uint64_t> frames;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    engine::GameObject* other = c.gameObject.get();
    if (!other || !other->GetComponent<Wall>()) return;
    walls.push_back(other->name);
    frames.push_back(engine::Time::frameCount);
  }
};

// One shot as the test saw it: the wall aimed at when the cannon fired, the wall the
// barrel's line met at that moment, the launch and the wall touched.
struct Shot {
  std::string aimed, barrelMeets;
  uint64_t launchFrame = 0;
};

class CannonRun : public PlayTest {
 protected:
  static Cannon* TheCannon() { return engine::FindFirst<Cannon>(); }
  static ProjectileBall* Projectile() { return engine::FindFirst<ProjectileBall>(); }

  void Load(int scene) {
    LoadShipped(scene);
    log = TheBall()->gameObject()->AddComponent<ContactLog>();
  }

  // Steps one frame and notes a shot fired or launched in it. A contact and the next shot
  // can fall in one frame, so a shot is new when the cannon has fired and every earlier
  // shot has had its contact.
  void StepWatching() {
    Cannon* cannon = TheCannon();
    const bool wasFlying = Projectile() && Projectile()->inFlight();
    Step();
    if (!cannon) return;
    if (cannon->isShot && !cannon->stopCannon && shots.size() == log->walls.size() && Game::started) {
      Shot s;
      Level* level = TheLevel();
      if (Wall* w = level->walls[level->wallSelect].get()) s.aimed = w->gameObject()->name;
      const Vector2 from(cannon->muzzle()->position());
      if (auto hit = engine::Physics2D::Raycast(from, cannon->barrelDirection(), 30.0f))
        s.barrelMeets = hit.collider->gameObject()->name;
      shots.push_back(s);
    }
    if (!wasFlying && Projectile() && Projectile()->inFlight() && !shots.empty())
      shots.back().launchFrame = engine::Time::frameCount;
  }

  template <class F>
  int PlayUntil(F done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return i;
      StepWatching();
    }
    return done() ? frames : -1;
  }

  ContactLog* log = nullptr;
  std::vector<Shot> shots;
};

class ShippedCannonLevel : public CannonRun, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedCannonLevel, AutoPlayWinsOnEverySeedWithEveryShotWhereTheBarrelPointed) {
  const int scene = GetParam();
  std::vector<int> frames;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    engine::Engine::Reset();
    shots.clear();
    engine::Random::InitState(static_cast<uint64_t>(seed));
    Load(scene);
    ASSERT_EQ(TheLevel()->gameMode, 3);
    SetAutoPlay(true);
    StartPlay();
    const int f = PlayUntil([] { return WinShown() || LoseShown() || ContinueOffered(); }, kLevelFrameLimit);
    ASSERT_GE(f, 0) << "scene " << scene << " seed " << seed << " did not finish";
    ASSERT_TRUE(WinShown()) << "scene " << scene << " seed " << seed;
    frames.push_back(f);

    ASSERT_EQ(shots.size(), log->walls.size()) << "scene " << scene << " seed " << seed << ": a shot per contact";
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].barrelMeets, shots[i].aimed) << "scene " << scene << " seed " << seed << " shot " << i;
      EXPECT_EQ(log->walls[i], shots[i].aimed) << "scene " << scene << " seed " << seed << " shot " << i;
    }
    const float firstFlight = static_cast<float>(log->frames[0] - shots[0].launchFrame) / 60.0f;
    EXPECT_GE(firstFlight, kFirstFlightSeconds) << "scene " << scene << " seed " << seed;
  }
  std::sort(frames.begin(), frames.end());
  std::printf("scene %d (level %d): won on %d of %d seeds, frames to win %d to %d, median %d\n", scene,
              scene - Game::startNoramlSceneNo, static_cast<int>(frames.size()), kSeeds, frames.front(),
              frames.back(), frames[frames.size() / 2]);
}

INSTANTIATE_TEST_SUITE_P(Levels25To36, ShippedCannonLevel, ::testing::Range(kFirstCannonLevel, kLastCannonLevel + 1));

// The part of the view where play is seen: between the button tray and the header, side to
// side, in world metres.
struct Field {
  float left, right, bottom, top;
  bool Holds(const engine::SpriteRenderer* sr) const {
    return sr->boundsMin().x >= left && sr->boundsMax().x <= right && sr->boundsMin().y >= bottom &&
           sr->boundsMax().y <= top;
  }
};

Field PlayField() {
  const engine::Camera* camera = engine::Camera::main();
  float trayTop = -1e9f, headerBottom = engine::Canvas::kHeight;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Button tray") trayTop = sr->boundsMax().y;
  for (engine::UIRect* r : engine::FindAll<engine::UIRect>())
    if (r->gameObject()->name == "Header") headerBottom = engine::Canvas::kHeight - r->size.y;  // as when shown
  const Vector2 centre(camera->transform()->position());
  return {centre.x - camera->halfWidth(), centre.x + camera->halfWidth(), trayTop,
          camera->CanvasToWorld({0, headerBottom}).y};
}

class ShippedCannonView : public CannonRun, public ::testing::WithParamInterface<int> {};

// Every wall with its frame, the turret and the barrel, whichever way it turns, are wholly
// on screen, clear of the header and the button tray.
TEST_P(ShippedCannonView, WallsAndCannonAreInFullView) {
  const int scene = GetParam();
  Load(scene);
  const Field field = PlayField();
  for (Wall* wall : engine::FindAll<Wall>()) {
    EXPECT_TRUE(field.Holds(wall->GetComponent<engine::SpriteRenderer>())) << "scene " << scene << " " << wall->gameObject()->name;
    if (wall->hasFrame) {
      EXPECT_TRUE(field.Holds(wall->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()))
          << "scene " << scene << " " << wall->gameObject()->name << " frame";
    }
  }
  Cannon* cannon = TheCannon();
  for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
    cannon->transform()->SetRotation(engine::Quaternion::Euler(turn));
    for (auto* sr : engine::FindAll<engine::SpriteRenderer>())
      if (sr->gameObject()->name == "Barrel" || sr->gameObject()->name == "Cannon base") {
        EXPECT_TRUE(field.Holds(sr)) << "scene " << scene << " " << sr->gameObject()->name << " at " << turn;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(EndlessAndLevels25To36, ShippedCannonView,
                         ::testing::Values(7, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44));

// The endless run passes 150 contacts without a loss, every shot landing where it was aimed.
TEST_F(CannonRun, EndlessCannonPassesOneHundredFiftyContacts) {
  Load(kEndlessCannon);
  SetAutoPlay(true);
  StartPlay();
  const int frames = PlayUntil([&] { return log->walls.size() >= 150 || LoseShown() || ContinueOffered(); },
                               60 * 60 * 10);
  ASSERT_GE(frames, 0);
  EXPECT_GE(log->walls.size(), 150u);
  EXPECT_FALSE(LoseShown() || ContinueOffered());
  EXPECT_EQ(Game::colorMode, 4);
  EXPECT_EQ(TheLevel()->walls.size(), 8u);
  for (size_t i = 0; i < log->walls.size(); ++i) ASSERT_EQ(log->walls[i], shots[i].aimed) << "shot " << i;
  std::printf("endless cannon: %zu contacts in %d frames, score %lld, speed %.2f\n", log->walls.size(), frames,
              Game::score, Ball::speed);
}

// A long endless run climbs to the top speed (some 600 good hits in); there every shot still
// lands on its wall within the physics step's reach, so the run keeps scoring.
TEST_F(CannonRun, EndlessCannonKeepsScoringAtTheTopSpeed) {
  Load(kEndlessCannon);
  SetAutoPlay(true);
  StartPlay();
  Projectile()->hits = 1000;
  Ball::speed = Cannon::kMaxSpeed;
  const int frames = PlayUntil([&] { return log->walls.size() >= 200 || LoseShown() || ContinueOffered(); }, 60 * 60);
  ASSERT_GE(frames, 0);
  EXPECT_GE(log->walls.size(), 200u);
  EXPECT_EQ(Ball::speed, Cannon::kMaxSpeed);
  for (size_t i = 0; i < log->walls.size(); ++i) ASSERT_EQ(log->walls[i], shots[i].aimed) << "shot " << i;
  EXPECT_LT(frames, 200 * 12) << "a shot at the top speed takes a few frames";
}

TEST_F(CannonRun, WithoutInputTheWhiteBallsFirstContactOffersTheContinue) {
  for (int scene : {kEndlessCannon, kFirstCannonLevel, kLastCannonLevel}) {
    Load(scene);
    StartPlay();
    ASSERT_GE(StepUntil([] { return ContinueOffered() || LoseShown() || WinShown(); }, 1200), 0) << scene;
    EXPECT_TRUE(ContinueOffered()) << scene;
    EXPECT_EQ(log->walls.size(), 1u) << scene;
    EXPECT_EQ(Game::score, 0) << scene;
    EXPECT_EQ(TheBall()->code(), Ball::kWhite);
  }
}

}  // namespace
