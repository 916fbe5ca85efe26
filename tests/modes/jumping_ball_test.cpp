// The jump controller on real headless jump scenes: target choice (exchange sort, passed
// walls, the random width), the launch (upper-wall check, finite in the degenerate cases,
// bounded retargeting), contact resolution, clearing in numbered and endless play, the
// endless progression, win, continue, final loss, the camera release and the kill zone.
#include <cmath>
#include <set>

#include "engine/app/Application.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

namespace {

using engine::Vector3;
using play_test::ContactWith;
using play_test::JumpLevel;
using play_test::PlayTest;

// Where a default aim point puts the ball's centre: a radius above the middle of a wall's
// top face, so also where a ball resting on a wall sits.
constexpr float kAim = content::kWallSize.y / 2 + content::kBallRadius;

std::vector<std::string> Names(const std::vector<engine::Ref<Wall>>& walls) {
  std::vector<std::string> out;
  for (auto& w : walls) out.push_back(w ? w->gameObject()->name : "-");
  return out;
}

constexpr const char* kEndless = R"("isEndless": true, "outerFrame": null,
    "killZones": [{"position": [0, -13], "size": [40, 2]}])";

TEST_F(PlayTest, FirstTargetIsTheLowestWallByPosition) {
  LoadJson(9, JumpLevel("", R"([
      {"position": [0, 6]}, {"position": [2, -1]}, {"position": [-2, -1]}, {"position": [0, 3]}
    ])"));
  EXPECT_EQ(TheLevel()->walls[TheLevel()->wallSelect]->gameObject()->name, "Wall 1");
  EXPECT_NEAR(Jumping()->GetComponent<engine::Rigidbody2D>()->gravityScale(), Ball::speed * 0.25f, 1e-6);
  for (auto& w : TheLevel()->walls) EXPECT_TRUE(w->GetComponent<engine::Rigidbody2D>()->freezeRotation());
}

TEST_F(PlayTest, ExchangeSortOrdersByHeightAndLeavesInactiveWallsInTheirSlots) {
  LoadJson(9, JumpLevel("", R"([
      {"position": [0, 9]}, {"position": [2, 3]}, {"position": [-2, 12]}, {"position": [0, 6]}, {"position": [3, 4]}
    ])"));
  TheBall()->transform()->SetPosition({0, 2.5f, 0});
  WallNamed("Wall 2")->gameObject()->SetActive(false);
  Jumping()->TargetNearestWall();
  EXPECT_EQ(Names(TheLevel()->walls), (std::vector<std::string>{"Wall 1", "Wall 4", "Wall 2", "Wall 3", "Wall 0"}));
  EXPECT_EQ(TheLevel()->wallSelect, 0);
}

TEST_F(PlayTest, PassedWallsLeaveTheListButStayInTheScene) {
  LoadJson(9, JumpLevel("\"jump\": {\"ballToWallOffset\": 1}", R"([
      {"position": [0, 0]}, {"position": [3, 0.5]}, {"position": [-3, 1.5]}, {"position": [0, 5]}
    ])"));
  // Aim points sit kAim above each wall's centre.
  TheBall()->transform()->SetPosition({0, 1.5f + kAim + 0.5f, 0});  // 1.5 above wall 1's aim, 0.5 above wall 2's
  Jumping()->TargetNearestWall();
  EXPECT_EQ(Names(TheLevel()->walls), (std::vector<std::string>{"Wall 2", "Wall 3"}));
  EXPECT_NE(WallNamed("Wall 1"), nullptr);
  EXPECT_TRUE(WallNamed("Wall 1")->gameObject()->activeInHierarchy());
}

TEST_F(PlayTest, EndlessKeepsWallsBelowTheBall) {
  LoadJson(5, JumpLevel(kEndless));
  TheBall()->transform()->SetPosition({0, 20, 0});
  Jumping()->TargetNearestWall();
  EXPECT_EQ(TheLevel()->walls.size(), 5u);
}

TEST_F(PlayTest, TargetIsDrawnAmongTheLowestWalls) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 3"));
  TheBall()->transform()->SetPosition({0, kAim, 0});  // resting on wall 0
  std::set<std::string> chosen;
  for (int i = 0; i < 200; ++i) {
    Jumping()->TargetNearestWall();
    chosen.insert(TheLevel()->walls[TheLevel()->wallSelect]->gameObject()->name);
  }
  EXPECT_EQ(chosen, (std::set<std::string>{"Wall 0", "Wall 1", "Wall 2"}));
}

TEST_F(PlayTest, UpperWallCheckLowersTheApexForGoodUnderANearWall) {
  LoadJson(9, JumpLevel("\"jump\": {\"checkUpperWall\": true, \"upFactor\": 2}", R"([
      {"position": [0, 0]}, {"position": [2, 3]}, {"position": [-2, 4.25]}, {"position": [1, 9]}
    ])"));
  TheBall()->transform()->SetPosition({0, kAim, 0});
  Ball::speed = 2;
  Jumping()->TargetNearestWall();
  TheLevel()->wallSelect = 1;  // wall 1; the next one up is 1.25 higher
  Jumping()->SetMoveVelocity();
  EXPECT_NEAR(Jumping()->upFactor, 1.2f, 1e-4);
  // Later hops keep the lowered value even under a wide gap.
  TheLevel()->wallSelect = 2;
  Jumping()->SetMoveVelocity();
  EXPECT_NEAR(Jumping()->upFactor, 1.2f, 1e-4);
}

TEST_F(PlayTest, LaunchFollowsTheBallisticFormula) {
  LoadJson(9, JumpLevel());
  TheBall()->transform()->SetPosition({0, kAim, 0});
  Ball::speed = 1.6f;
  Jumping()->TargetNearestWall();
  TheLevel()->wallSelect = 1;  // wall 1 at (2.5, 3): aim (2.5, 3 + kAim)
  Jumping()->SetMoveVelocity();
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  const float g = 0.8f, a = 9.8f * g, v = 3.0f, h = 2.5f, u = 2.0f;
  const float vy = std::sqrt(2 * a * (v + u));
  const float t = std::sqrt(2 * u / a) + vy / a;
  EXPECT_NEAR(body->gravityScale(), g, 1e-6);
  EXPECT_NEAR(body->velocity().y, vy, 1e-3);
  EXPECT_NEAR(body->velocity().x, h / t, 1e-3);
}

// The formula has no finite value for an apex below the target, a target far below the
// ball, or no flight time; the launch stays finite instead.
TEST_F(PlayTest, LaunchStaysFiniteInTheDegenerateCases) {
  LoadJson(5, JumpLevel(kEndless));
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  struct Case {
    const char* what;
    float upFactor, ballY, speed;
  };
  for (Case c : {Case{"apex a hair below the target", -0.0000003f, 0.65f, 2.0f},
                 Case{"target far below the ball", 2.0f, 30.0f, 2.0f},
                 Case{"no flight time", 0.0f, 0.65f, 2.0f},
                 Case{"no gravity", 2.0f, 0.65f, 0.0f}}) {
    Jumping()->upFactor = c.upFactor;
    Ball::speed = c.speed;
    TheBall()->transform()->SetPosition({0, c.ballY, 0});
    Jumping()->TargetNearestWall();
    Jumping()->SetMoveVelocity();
    EXPECT_TRUE(std::isfinite(body->velocity().x) && std::isfinite(body->velocity().y)) << c.what;
  }
}

// Endless play keeps passed walls, so a target can lie further below the ball than the apex
// height; the hop then drops from the ball's height and still passes through the aim point.
TEST_F(PlayTest, LaunchAtATargetFarBelowStillReachesItsAimPoint) {
  LoadJson(5, JumpLevel(kEndless));
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  Ball::speed = 2.0f;
  Jumping()->upFactor = 2.0f;
  TheBall()->transform()->SetPosition({0, 8.0f, 0});
  Jumping()->TargetNearestWall();
  Jumping()->SetMoveVelocity();
  Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
  ASSERT_NE(target, nullptr);
  const float v = target->GetVerDistanceToBall(), h = target->GetHorDistanceToBall();
  ASSERT_LT(v + Jumping()->upFactor, 0.0f) << "the case needs a target more than upFactor below";
  const float a = 9.8f * body->gravityScale();
  const float t = std::sqrt(2 * -v / a);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-6);
  EXPECT_NEAR(body->velocity().x * t, h, 1e-3);  // where the drop meets the aim point's height
}

// However fast the endless ball has become, no hop asks for more than a physics step can
// carry, and the slower hop keeps the path: it still passes through the aim point.
TEST_F(PlayTest, FastHopsKeepTheirPathWithinTheStepsReach) {
  LoadJson(5, JumpLevel(kEndless));
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  struct Case {
    const char* what;
    float speed, ballX, ballY;  // the ball's place picks the target's offsets
  };
  for (Case c : {Case{"short hop, very fast ball", 300.0f, 0.0f, kAim - 3.0f},
                 Case{"wide hop", 40.0f, -60.0f, kAim},
                 Case{"drop to a target far below", 300.0f, 0.0f, 40.0f},
                 Case{"slow enough already", 2.0f, 0.0f, kAim - 3.0f}}) {
    Ball::speed = c.speed;
    Jumping()->upFactor = 2.0f;
    TheBall()->transform()->SetPosition({c.ballX, c.ballY, 0});
    Jumping()->TargetNearestWall();
    Jumping()->SetMoveVelocity();
    Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
    const float v = target->GetVerDistanceToBall(), h = target->GetHorDistanceToBall();
    const engine::Vector2 vel = body->velocity();
    const float a = 9.8f * body->gravityScale();
    ASSERT_GT(a, 0.0f) << c.what;
    // Fastest at the launch or at the aim point, after the fall from the apex.
    const float landingY = std::sqrt(2 * a * std::max(Jumping()->upFactor, -v));
    EXPECT_LE(std::hypot(vel.x, std::max(std::fabs(vel.y), landingY)), JumpingBall::kMaxHopSpeed * 1.001f) << c.what;
    if (std::fabs(h) > 0.5f) {
      const float t = h / vel.x;
      EXPECT_NEAR(vel.y * t - a * t * t / 2, v, 0.02f * std::max(1.0f, std::fabs(v))) << c.what;
    }
    if (c.speed < 10) {
      EXPECT_NEAR(body->gravityScale(), c.speed * 0.5f, 1e-6) << "no slowing below the cap";
    }
  }
}

// The same through the physics: a ball far past the step's reach still lands where it aims.
TEST_F(PlayTest, AVeryFastEndlessBallLandsOnEveryTarget) {
  LoadJson(5, JumpLevel(kEndless));
  SetAutoPlay(true);
  StartPlay();
  ASSERT_GE(StepUntil([&] { return !recorder->contacts.empty(); }, 600), 0);
  Ball::speed = 300;
  Ball::speedIncrease = 1;
  recorder->hops.clear();
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  float fastest = 0;
  for (int i = 0; i < 1200 && recorder->hops.size() < 12; ++i) {
    Step();
    fastest = std::max(fastest, std::hypot(body->velocity().x, body->velocity().y));
  }
  ASSERT_GE(recorder->hops.size(), 12u);
  for (const auto& hop : recorder->hops) EXPECT_TRUE(hop.landedOnTarget) << hop.targetName << " " << hop.landedName;
  EXPECT_LE(fastest, 120.0f);
  EXPECT_FALSE(ContinueOffered());
}

TEST_F(PlayTest, RetargetingGivesUpWhenNoCandidateIsActive) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 2"));
  WallNamed("Wall 0")->gameObject()->SetActive(false);
  WallNamed("Wall 1")->gameObject()->SetActive(false);
  TheBall()->transform()->SetPosition({0, -1, 0});  // all walls above: 0 and 1 are the candidates
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  body->SetVelocity({0, 0});
  TheLevel()->wallSelect = 0;
  Jumping()->SetMoveVelocity();  // returns rather than spinning
  EXPECT_EQ(body->velocity().x, 0.0f);
  EXPECT_EQ(body->velocity().y, 0.0f);
}

// An inactive wall keeps its slot among the candidates; the launch draws again until it
// falls on the active one.
TEST_F(PlayTest, RetargetingSettlesOnTheActiveCandidate) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 2"));
  WallNamed("Wall 0")->gameObject()->SetActive(false);
  TheBall()->transform()->SetPosition({0, -1, 0});  // all walls above: slots 0 and 1 are the candidates
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  for (int i = 0; i < 20; ++i) {
    body->SetVelocity({0, 0});
    TheLevel()->wallSelect = 0;
    Jumping()->SetMoveVelocity();
    ASSERT_EQ(TheLevel()->walls[TheLevel()->wallSelect].get(), WallNamed("Wall 1")) << i;
    ASSERT_GT(body->velocity().y, 0.0f) << i;
  }
}

TEST_F(PlayTest, ContactWithSomethingElseIsIgnored) {
  LoadJson(9, JumpLevel());
  engine::GameObject* rock = engine::CreateGameObject("Rock");
  const int select = TheLevel()->wallSelect;
  engine::Audio::ClearEvents();
  Jumping()->OnCollisionEnter2D(ContactWith(rock));
  EXPECT_EQ(Jumping()->hits, 0);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(TheLevel()->wallSelect, select);
  EXPECT_TRUE(engine::Audio::events().empty());
}

TEST_F(PlayTest, CorrectHitScoresSpeedsUpClearsAndRelaunches) {
  LoadJson(9, JumpLevel());
  Wall* wall = WallNamed("Wall 0");
  TheBall()->code(wall->code());
  TheBall()->transform()->SetPosition({0, kAim, 0});
  const float speed = Ball::speed;
  Jumping()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  EXPECT_EQ(Jumping()->hits, 1);
  EXPECT_EQ(Game::score, 5);
  EXPECT_NEAR(Ball::speed, speed + Ball::speedIncrease, 1e-6);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->jumpSound->name), 1);
  EXPECT_EQ(TheLevel()->walls.size(), 4u);
  EXPECT_EQ(Names(TheLevel()->walls)[0], "Wall 1");
  EXPECT_GT(Jumping()->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.0f);
  // The cleared wall goes two seconds later, without a burst.
  TheBall()->GetComponent<engine::Collider2D>()->SetEnabled(false);
  StartPlay();
  Step(60);
  EXPECT_NE(WallNamed("Wall 0"), nullptr);
  Step(70);
  EXPECT_EQ(WallNamed("Wall 0"), nullptr);
}

// A numbered level clears the list entry of the wall the ball touched, which need not be
// the wall it was aimed at.
TEST_F(PlayTest, ClearingRemovesTheTouchedWallNotTheTarget) {
  LoadJson(9, JumpLevel());
  TheBall()->transform()->SetPosition({0, kAim, 0});  // nothing counts as passed
  TheLevel()->wallSelect = 0;
  Wall* touched = WallNamed("Wall 3");
  TheBall()->code(touched->code());
  Jumping()->OnCollisionEnter2D(ContactWith(touched->gameObject()));
  EXPECT_EQ(Names(TheLevel()->walls), (std::vector<std::string>{"Wall 0", "Wall 1", "Wall 2", "Wall 4"}));
}

TEST_F(PlayTest, ClearingTheLastChoosableWallsWins) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 3"));
  Level* level = TheLevel();
  level->walls.resize(3);  // walls 0..2 left; clearing one leaves 2 < 3
  Wall* wall = WallNamed("Wall 0");
  TheBall()->code(wall->code());
  Jumping()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  EXPECT_TRUE(WinShown());
  EXPECT_FALSE(Game::started);
  EXPECT_TRUE(Jumping()->runOver());
  auto* body = Jumping()->GetComponent<engine::Rigidbody2D>();
  EXPECT_EQ(body->gravityScale(), 0.0f);
  EXPECT_EQ(body->velocity().y, 30.0f);
  EXPECT_TRUE(TheBall()->GetComponent<engine::Collider2D>()->isTrigger());
  EXPECT_EQ(Follow()->Follow(), nullptr);
}

TEST_F(PlayTest, ClearingWithWallsToSpareFromThreePlaysOn) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 3"));
  TheLevel()->walls.resize(4);
  Wall* wall = WallNamed("Wall 0");
  TheBall()->code(wall->code());
  Jumping()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  EXPECT_FALSE(WinShown());
  EXPECT_TRUE(Game::started);
}

// Played frame by frame: the white ball lands on a coloured wall, the continue is taken,
// the next wall is another wrong one, and the run ends without a second offer.
TEST_F(PlayTest, SecondWrongHitEndsRunWithoutOffer) {
  LoadJson(9, JumpLevel());
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 600), 0);
  EXPECT_EQ(recorder->contacts, (std::vector<std::string>{"Wall 0"}));
  EXPECT_EQ(Game::score, 0);
  EXPECT_GT(Level::levelCoins, 0);

  Ui()->DeActiveContinueScreenYes();
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(Names(TheLevel()->walls)[0], "Wall 1");  // the wrong wall was cleared
  EXPECT_EQ(Game::score, 0);
  StartPlay();
  ASSERT_GE(StepUntil([] { return LoseShown(); }, 900), 0);
  EXPECT_EQ(recorder->contacts.size(), 2u);
  EXPECT_EQ(Level::levelCoins, 0);
  EXPECT_FALSE(Game::started);
  EXPECT_EQ(WallNamed(recorder->contacts[1]), nullptr);  // burst and gone
  EXPECT_EQ(Follow()->Follow(), nullptr);
  EXPECT_EQ(Jumping()->GetComponent<engine::Rigidbody2D>()->velocity().y, -10.0f);
}

TEST_F(PlayTest, DecliningTheContinueEndsTheRun) {
  LoadJson(9, JumpLevel());
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 600), 0);
  Ui()->DeActiveContinueScreenNo();
  EXPECT_TRUE(LoseShown());
  EXPECT_EQ(Level::levelCoins, 0);
}

// After the final loss the ball drops onto the walls below it; those contacts must not
// score, win or lose again behind the lose screen.
TEST_F(PlayTest, ContactsAfterTheFinalLossAreNotJudged) {
  LoadJson(9, JumpLevel());
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 600), 0);
  Ui()->DeActiveContinueScreenNo();
  const int hits = Jumping()->hits;
  SetAutoPlay(true);
  Jumping()->OnCollisionEnter2D(ContactWith(WallNamed("Wall 1")->gameObject()));
  EXPECT_EQ(Jumping()->hits, hits);
  EXPECT_EQ(Game::score, 0);
  EXPECT_FALSE(WinShown());
}

TEST_F(PlayTest, EndlessRecyclesTheClearedWallAboveTheTop) {
  LoadJson(5, JumpLevel(kEndless));
  Level* level = TheLevel();
  for (int i = 0; i < 300; ++i) {
    // The ball sits on the lowest wall, which it clears.
    Jumping()->TargetNearestWall();
    Wall* lowest = level->walls.front().get();
    float topY = -1e9f, topX = 0;
    for (auto& w : level->walls)
      if (w->transform()->position().y > topY) topY = w->transform()->position().y, topX = w->transform()->position().x;
    TheBall()->transform()->SetPosition(lowest->aimPoint()->position());
    Jumping()->ColliderWall = ContactWith(lowest->gameObject());
    Jumping()->CorrectColorUnFramed();
    const Vector3 p = lowest->transform()->position();
    ASSERT_GE(std::fabs(p.x - topX), 3.0f - 1e-4) << i;
    ASSERT_LE(std::fabs(p.x - topX), Jumping()->maxX + 1e-4) << i;
    ASSERT_GE(p.y - topY, 3.0f - 1e-4) << i;
    ASSERT_LE(p.y - topY, Jumping()->maxY + 1e-4) << i;
  }
  EXPECT_EQ(level->walls.size(), 5u);
}

TEST_F(PlayTest, RecyclingWithNoWallsLeftIsSkipped) {
  LoadJson(5, JumpLevel(kEndless));
  Wall* wall = WallNamed("Wall 0");
  const Vector3 before = wall->transform()->position();
  TheLevel()->walls.clear();
  Jumping()->ColliderWall = ContactWith(wall->gameObject());
  Jumping()->CorrectColorUnFramed();
  EXPECT_EQ(wall->transform()->position(), before);
  auto* zone = engine::FindFirst<DestroyColliderJump>();
  ASSERT_NE(zone, nullptr);
  engine::GameObject* other = WallNamed("Wall 1")->gameObject();
  const Vector3 otherBefore = other->transform()->position();
  zone->OnTriggerEnter2D(other->GetComponent<engine::Collider2D>());
  EXPECT_EQ(other->transform()->position(), otherBefore);
}

TEST_F(PlayTest, KillZoneSendsAWallThatTouchesItAboveTheTop) {
  LoadJson(5, JumpLevel(kEndless));
  auto* zone = engine::FindFirst<DestroyColliderJump>();
  ASSERT_NE(zone, nullptr);
  engine::GameObject* wall = WallNamed("Wall 0")->gameObject();
  for (int i = 0; i < 100; ++i) {
    wall->transform()->SetPosition({0, -20, 0});
    zone->OnTriggerEnter2D(wall->GetComponent<engine::Collider2D>());
    const Vector3 top = TheLevel()->walls.back()->transform()->position();
    const Vector3 p = wall->transform()->position();
    ASSERT_GE(std::fabs(p.x - top.x), 2.0f - 1e-4);
    ASSERT_LE(std::fabs(p.x - top.x), 4.0f + 1e-4);
    ASSERT_GE(p.y - top.y, 1.0f - 1e-4);
    ASSERT_LE(p.y - top.y, 4.0f + 1e-4);
  }
}

// The endless walls are static bodies; a wall left behind that reaches the zone through the
// physics (not a direct call) is sent to the top like anything else.
TEST_F(PlayTest, KillZoneMeetsAStaticWallLeftBehind) {
  LoadJson(5, JumpLevel(kEndless));
  StartPlay();
  Step();
  Wall* wall = TheLevel()->walls.front().get();
  ASSERT_NE(wall, nullptr);
  auto* zone = engine::FindFirst<DestroyColliderJump>();
  ASSERT_NE(zone, nullptr);
  wall->transform()->SetPosition(zone->transform()->position());
  Step(2);
  const Vector3 top = TheLevel()->walls.back()->transform()->position();
  EXPECT_GT(wall->transform()->position().y, zone->transform()->position().y + 5.0f);
  EXPECT_GE(wall->transform()->position().y - top.y, -4.0f);
}

// The ball that falls into the kill zone loses as on a wall of another colour: the offer
// first (accepted, it drops back onto its next target), then the final loss, which leaves the
// walls alone; it is never sent up beside the walls.
TEST_F(PlayTest, BallInTheKillZoneLosesLikeAWrongWall) {
  LoadJson(5, JumpLevel(kEndless));
  SetAutoPlay(true);
  StartPlay();
  ASSERT_GE(StepUntil([&] { return !recorder->contacts.empty(); }, 600), 0);
  auto* zone = engine::FindFirst<DestroyColliderJump>();
  ASSERT_NE(zone, nullptr);
  engine::GameObject* ball = TheBall()->gameObject();
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  // The zone rides under the camera, which follows the ball: put the ball inside it.
  auto dropIntoZone = [&] {
    ball->transform()->SetPosition(zone->transform()->position());
    body->SetVelocity({0, -20});
  };

  const int hits = Jumping()->hits;
  const int score = Game::score;
  dropIntoZone();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 60), 0);
  EXPECT_LT(ball->transform()->position().y, zone->transform()->position().y + 1);
  EXPECT_EQ(Jumping()->hits, hits);
  EXPECT_EQ(Game::score, score);

  Ui()->DeActiveContinueScreenYes();
  Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
  ASSERT_NE(target, nullptr);
  EXPECT_NEAR(ball->transform()->position().x, target->aimPoint()->position().x, 1e-4);
  EXPECT_GT(ball->transform()->position().y, target->aimPoint()->position().y);
  EXPECT_EQ(Follow()->Follow(), ball->transform());
  StartPlay();
  const size_t contacts = recorder->contacts.size();
  ASSERT_GE(StepUntil([&] { return recorder->contacts.size() > contacts; }, 600), 0);
  EXPECT_EQ(recorder->contacts[contacts], target->gameObject()->name);
  EXPECT_GT(Game::score, score);

  std::vector<engine::Ref<Wall>> walls = TheLevel()->walls;
  dropIntoZone();
  ASSERT_GE(StepUntil([] { return LoseShown(); }, 60), 0);
  EXPECT_EQ(Level::levelCoins, 0);
  for (auto& w : walls) {
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->gameObject()->activeSelf()) << w->gameObject()->name;
  }
  // Dropping on behind the lose screen, it may cross the zone again: nothing more happens.
  dropIntoZone();
  Step(30);
  EXPECT_TRUE(LoseShown());
  EXPECT_LT(ball->transform()->position().y, zone->transform()->position().y + 1);
}

TEST_F(PlayTest, KillZoneStandsDownOutsideEndlessJump) {
  LoadJson(9, JumpLevel("\"killZones\": [{\"position\": [0, -13]}]"));
  EXPECT_EQ(engine::FindFirst<DestroyColliderJump>(), nullptr);  // deactivated itself
}

TEST_F(PlayTest, EndlessStartPresetsAndProgression) {
  Game::colorMode = 3;
  LoadJson(5, JumpLevel(kEndless + std::string(", \"randomTargetFactor\": 3")));
  EXPECT_EQ(Game::scoreIncrement, 5);
  EXPECT_EQ(Game::colorMode, 1);
  EXPECT_EQ(Ball::speed, 2.5f);
  EXPECT_EQ(TheLevel()->randomTargetFactor, 1);
  for (auto& w : TheLevel()->walls)
    EXPECT_EQ(w->GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Static);

  struct Step {
    int hits;
    int scoreIncrement, colorMode;
    float speedChange, boundsChange;
  };
  JumpingBall* j = Jumping();
  for (Step s : {Step{19, 14, 1, 0, 0.01f}, Step{20, 15, 2, -0.2f, 0}, Step{21, 25, 2, 0, 0.01f},
                 Step{40, 45, 3, -0.2f, 0}, Step{41, 65, 3, 0, 0.01f}, Step{100, 155, 4, -1, 0},
                 Step{101, 205, 4, 0, 0.01f}}) {
    j->hits = s.hits;
    const float speed = Ball::speed, maxX = j->maxX, maxY = j->maxY;
    j->ContinueEndless();
    EXPECT_EQ(Game::scoreIncrement, s.scoreIncrement) << "contact " << s.hits;
    EXPECT_EQ(Game::colorMode, s.colorMode) << "contact " << s.hits;
    EXPECT_NEAR(Ball::speed, speed + s.speedChange, 1e-5) << "contact " << s.hits;
    EXPECT_NEAR(j->maxX, maxX + s.boundsChange, 1e-5) << "contact " << s.hits;
    EXPECT_NEAR(j->maxY, maxY + s.boundsChange, 1e-5) << "contact " << s.hits;
  }
}

TEST_F(PlayTest, EndlessRecordsTheHighestScore) {
  LoadJson(5, JumpLevel(kEndless));
  Game::score = 70;
  Jumping()->ContinueEndless();
  EXPECT_EQ(Game::highestScore[1], 70);
}

// The progression step follows every contact, right or wrong, and after that contact's
// relaunch: the hop off the 20th contact still falls under the speed before its slowdown.
TEST_F(PlayTest, EndlessProgressionFollowsEveryContactAfterItsRelaunch) {
  LoadJson(5, JumpLevel(kEndless));
  JumpingBall* j = Jumping();
  auto* body = j->GetComponent<engine::Rigidbody2D>();
  Wall* wall = WallNamed("Wall 0");
  TheBall()->transform()->SetPosition(wall->aimPoint()->position());
  TheBall()->code(wall->code());
  j->hits = 19;
  const float hopSpeed = Ball::speed + Ball::speedIncrease;
  j->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  EXPECT_NEAR(body->gravityScale(), hopSpeed * 0.5f, 1e-6);
  EXPECT_NEAR(Ball::speed, hopSpeed - 0.2f, 1e-6);
  EXPECT_EQ(Game::colorMode, 2);
  EXPECT_EQ(Game::scoreIncrement, 15);

  j->hits = 39;
  Wall* wrong = WallNamed("Wall 1");
  TheBall()->code(wrong->code() == 0 ? 1 : 0);
  j->OnCollisionEnter2D(ContactWith(wrong->gameObject()));
  ThroughLossCue();
  EXPECT_TRUE(ContinueOffered());
  EXPECT_EQ(Game::colorMode, 3);
  EXPECT_EQ(Game::scoreIncrement, (40 / 2) * 2 + 5);
  EXPECT_NEAR(Ball::speed, hopSpeed - 0.4f, 1e-5);
}

TEST_F(PlayTest, ContinueInEndlessRecyclesTheWrongWall) {
  LoadJson(5, JumpLevel(kEndless));
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 600), 0);
  Wall* wrong = WallNamed(recorder->contacts[0]);
  const float y = wrong->transform()->position().y;
  Ui()->DeActiveContinueScreenYes();
  EXPECT_GT(wrong->transform()->position().y, y + 3);
  EXPECT_EQ(TheLevel()->walls.size(), 5u);
  EXPECT_EQ(Game::score, 0);
}

TEST_F(PlayTest, CameraLetsGoOfABallFarFromItsTarget) {
  LoadJson(9, JumpLevel());
  StartPlay();
  Step();
  Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
  const Vector3 aim = target->aimPoint()->position();
  auto* body = TheBall()->GetComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({0, 0});
  TheBall()->transform()->SetPosition(aim + Vector3(30, 39, 0));  // 49.2 away
  Step();
  EXPECT_EQ(Follow()->Follow(), TheBall()->transform());
  TheBall()->transform()->SetPosition(aim + Vector3(30, 41, 0));  // 50.8 away
  Step();
  EXPECT_EQ(Follow()->Follow(), nullptr);
}

// The endless column spreads with every contact until hops start more than 50 m from their
// target: there the camera keeps the ball on its way, and lets go of one that has missed,
// falling past its target.
TEST_F(PlayTest, EndlessCameraKeepsALongHopAndLetsGoOfAMiss) {
  struct Case {
    const char* what;
    Vector3 fromAim;
    float vy;
    bool followed;
  };
  const Case cases[] = {
      {"launched from 60 m below and beside", Vector3(-40, -45, 0), 40, true},
      {"coming down onto it from 60 m above", Vector3(-40, 45, 0), -20, true},
      {"fallen 60 m past it", Vector3(-40, -45, 0), -20, false},
      {"rising back 60 m below it", Vector3(-40, -45, 0), 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadJson(5, JumpLevel(kEndless));
    StartPlay();
    Step();
    Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
    auto* body = TheBall()->GetComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetVelocity({0, c.vy});
    TheBall()->transform()->SetPosition(target->aimPoint()->position() + c.fromAim);
    Step();
    EXPECT_EQ(Follow()->Follow() != nullptr, c.followed);
  }
}

TEST_F(PlayTest, OuterFrameReaimsTheBallAndTheCameraFollowsAgain) {
  LoadJson(9, JumpLevel("\"outerFrame\": {\"min\": [-6, -4], \"max\": [6, 30]}"));
  Follow()->SetFollow(nullptr);
  auto* frame = engine::FindFirst<OuterFrame>();
  ASSERT_NE(frame, nullptr);
  frame->OnCollisionEnter2D(ContactWith(TheBall()->gameObject()));
  EXPECT_EQ(Follow()->Follow(), TheBall()->transform());
  EXPECT_GT(Jumping()->GetComponent<engine::Rigidbody2D>()->velocity().y, 0.0f);
}

}  // namespace
