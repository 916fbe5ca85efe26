// The cannon and its controller on real headless cannon scenes: start-up, the turn and the
// fire decision (the step limit, the 2-degree window, the exact and mirrored rotations, the
// barrel's ray), the launch from the firing clip, contact resolution, the wear-down of
// over-sized and framed walls, win, continue, final loss, the endless progression, a miss
// that reaches the boundary, and the cannon's level data.
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/CannonScene.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UI.h"
#include "modes/Cannon.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using play_test::ContactWith;
using play_test::PlayTest;

// A cannon at the origin; by default one wall above it (its aim point straight up, at 90
// degrees) and one to its right (at 0 degrees), both facing the cannon.
std::string CannonLevel(const std::string& walls = "", const std::string& extra = "") {
  const std::string w = walls.empty() ? R"([
      {"position": [0, 4], "rotation": 180},
      {"position": [4, 0], "rotation": 90}
    ])"
                                      : walls;
  return R"({"gameMode": 3, "cannon": {"position": [0, 0], "seat": 0, "muzzle": 1.1, "barrelLength": 1.3},
    "outerFrame": {"min": [-6, -6], "max": [6, 6]},
    "walls": )" +
         w + (extra.empty() ? "" : ",\n" + extra) + "\n}";
}
constexpr const char* kOneWallAbove = R"([{"position": [0, 4], "rotation": 180}])";
constexpr const char* kOneWallRight = R"([{"position": [4, 0], "rotation": 90}])";

class CannonTest : public PlayTest {
 protected:
  static Cannon* TheCannon() { return engine::FindFirst<Cannon>(); }
  static ProjectileBall* Projectile() { return engine::FindFirst<ProjectileBall>(); }
  static engine::Rigidbody2D* BallBody() { return TheBall()->GetComponent<engine::Rigidbody2D>(); }
  static Vector2 BallAt() { return Vector2(TheBall()->transform()->position()); }
  static Vector2 SeatAt() { return Vector2(TheCannon()->seat()->position()); }

  // Runs the cannon's frame with no time passing, so the fire decision sees the rotation
  // the test set.
  static void DecideWithoutTurning() {
    engine::Time::deltaTime = 0;
    TheCannon()->Update();
  }
  static void PointCannon(float degrees) {
    TheCannon()->transform()->SetRotation(Quaternion::AngleAxis(degrees, Vector3::forward()));
  }
  // A shot at this wall is in flight, with the ball carrying `code`.
  void InFlightAt(Wall* wall, int code) {
    TheCannon()->isShot = true;
    Projectile()->Launched();
    TheBall()->code(code);
    TheBall()->transform()->SetPosition(wall->aimPoint()->position());
  }
  void HitWith(Wall* wall, int code) {
    InFlightAt(wall, code);
    Projectile()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  }
  // Explosions spawned since the scene started: their positions.
  static std::vector<Vector2> Bursts() {
    std::vector<Vector2> at;
    for (auto* p : engine::FindAll<engine::ParticleSystem>()) at.emplace_back(p->transform()->position());
    return at;
  }
  static bool BurstNear(Vector2 where) {
    for (Vector2 b : Bursts())
      if (Vector2::Distance(b, where) < 1e-3f) return true;
    return false;
  }
};

TEST_F(CannonTest, StartUpKeepsOneControllerWithoutGravityOrTrailAndAimsAtAWall) {
  LoadJson(7, CannonLevel("", R"("isEndless": true)"));
  ASSERT_NE(Projectile(), nullptr);
  EXPECT_TRUE(Projectile()->enabled());
  EXPECT_EQ(TheBall()->GetComponent<JumpingBall>(), nullptr);
  EXPECT_EQ(BallBody()->gravityScale(), 0.0f);
  EXPECT_FALSE(TheBall()->GetComponent<engine::TrailRenderer>()->enabled());
  EXPECT_EQ(TheBall()->GetComponent<engine::TrailRenderer>()->time, 0.0f);
  // Endless presets: the level's, then the mode's own.
  EXPECT_EQ(Level::levelCoins, 35);
  EXPECT_EQ(Game::scoreIncrement, 5);
  EXPECT_EQ(Game::colorMode, 1);
  EXPECT_FLOAT_EQ(Ball::speed, 2.1f);
  EXPECT_EQ(Follow()->Follow(), nullptr);
  EXPECT_TRUE(TheLevel()->wallSelect == 0 || TheLevel()->wallSelect == 1);
  EXPECT_EQ(Vector2::Distance(BallAt(), SeatAt()), 0.0f) << "the ball starts in the seat";
  for (Wall* w : engine::FindAll<Wall>())
    EXPECT_EQ(w->GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Static);
}

// At speed 2 and 1/60 s a frame the barrel turns at most 3.33 degrees a frame; a target a
// quarter turn away is reached, and fired at, in the 27th frame.
TEST_F(CannonTest, TurnsAtMostTheStepAFrameAndFiresAQuarterTurnAwayInFrame27) {
  LoadJson(9, CannonLevel(kOneWallAbove));
  Ball::speed = 2;
  PointCannon(0);
  TheCannon()->isShot = false;
  StartPlay();
  Quaternion last = TheCannon()->transform()->rotation();
  int firedAt = -1;
  for (int frame = 1; frame <= 40 && firedAt < 0; ++frame) {
    Step();
    const Quaternion now = TheCannon()->transform()->rotation();
    ASSERT_LE(Cannon::AngleBetween(last, now), 2 * 100 / 60.0 + 1e-4) << "frame " << frame;
    last = now;
    if (TheCannon()->isShot) firedAt = frame;
  }
  EXPECT_EQ(firedAt, 27);
  EXPECT_NEAR(TheCannon()->transform()->rotation().zAngle(), 90.0f, 1e-3);
  EXPECT_FLOAT_EQ(TheCannon()->cannonRotation.z, std::sin(45.0f * engine::Mathf::Deg2Rad));
}

// The target to the right is aimed at 0 degrees exactly. The barrel is set and the decision
// made without turning, the ray meeting nothing it looks for. A rotation of 2 degrees held
// in single precision comes out a ten-millionth of a degree short, so "2 degrees" is the
// nearest setting above it.
TEST_F(CannonTest, FiresWithinTwoDegreesOrOnTheExactRotationOnly) {
  struct Case {
    const char* what;
    float barrel;  // degrees
    bool fires;
  };
  for (Case c : {Case{"1.9 degrees left", 1.9f, true}, Case{"1.9 degrees right", -1.9f, true},
                 Case{"2 degrees left", 2.0001f, false}, Case{"2 degrees right", -2.0001f, false},
                 Case{"on the aim", 0.0f, true}, Case{"a full turn round", 360.0f, true},
                 Case{"10 degrees off", 10.0f, false}}) {
    LoadJson(9, CannonLevel(kOneWallRight));
    ASSERT_EQ(TheCannon()->cannonRotation, Quaternion::identity());
    PointCannon(c.barrel);
    TheCannon()->isShot = false;
    DecideWithoutTurning();
    EXPECT_EQ(TheCannon()->isShot, c.fires) << c.what << ": "
                                            << Cannon::AngleBetween(TheCannon()->transform()->rotation(), Quaternion::identity());
  }
}

// Comparing only the size of the rotations' z components would take a barrel at -30 degrees
// for a target at +30 and fire at a wall the game never aimed at.
TEST_F(CannonTest, MirroredBarrelDoesNotFire) {
  LoadJson(9, CannonLevel(R"([{"position": [3.4641, 2], "rotation": 120}])"));
  const Quaternion aim = TheCannon()->cannonRotation;
  ASSERT_NEAR(aim.zAngle(), 30.0f, 0.05f);
  TheCannon()->cannonRotation = Quaternion(0, 0, -aim.z, aim.w);  // what the barrel holds
  TheCannon()->transform()->SetRotation(TheCannon()->cannonRotation);
  ASSERT_EQ(std::fabs(TheCannon()->transform()->rotation().z), std::fabs(aim.z));
  TheCannon()->isShot = false;
  Ball::speed = 0;  // the least turn there is
  StartPlay();
  Step();
  EXPECT_FALSE(TheCannon()->isShot);
}

// The barrel's ray, cast before the frame's turn, fires the cannon early when it meets the
// aim point of the target (here given a collider of its own).
TEST_F(CannonTest, RayMeetingTheTargetsAimPointFiresEarly) {
  LoadJson(9, CannonLevel(kOneWallRight));
  Wall* target = WallNamed("Wall 0");
  auto* spot = target->aimPoint()->gameObject()->AddComponent<engine::CircleCollider2D>();
  spot->SetRadius(1.0f);
  spot->SetIsTrigger(true);
  PointCannon(10);  // far outside the 2-degree window, but the ray from the muzzle meets the spot
  TheCannon()->isShot = false;
  Step();  // the collider joins the world
  TheCannon()->isShot = false;
  PointCannon(10);
  DecideWithoutTurning();
  EXPECT_TRUE(TheCannon()->isShot);
}

// The firing clip plays at 1.5 times the ball speed and launches the ball from its event
// along the barrel at the ball speed, with the cannon's sound; the barrel recoils and the
// flash shows.
TEST_F(CannonTest, FiringClipLaunchesAlongTheBarrelAtTheBallSpeed) {
  LoadJson(9, CannonLevel(kOneWallAbove));
  Ball::speed = 3;
  PointCannon(90);
  TheCannon()->isShot = false;
  engine::Audio::ClearEvents();
  StartPlay();
  Step();
  ASSERT_TRUE(TheCannon()->isShot);
  auto* animator = TheCannon()->GetComponent<engine::Animator>();
  EXPECT_FLOAT_EQ(animator->speed, 4.5f);
  // The clip reaches its launch 0.9 / 4.5 = 0.2 s (12 frames) after the state is entered.
  int launchedAt = -1;
  for (int frame = 1; frame <= 30 && launchedAt < 0; ++frame) {
    Step();
    if (BallBody()->velocity().magnitude() > 0) launchedAt = frame;
  }
  EXPECT_NEAR(launchedAt, 13, 1);
  EXPECT_TRUE(Projectile()->inFlight());
  EXPECT_NEAR(BallBody()->velocity().x, 0.0f, 1e-4);
  EXPECT_NEAR(BallBody()->velocity().y, 3.0f, 1e-4);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->cannonSound->name), 1);
  EXPECT_TRUE(TheCannon()->transform()->Find("Flash")->gameObject()->activeSelf());
  Step(3);
  EXPECT_LT(TheCannon()->transform()->Find("Barrel")->localPosition().x, 1.3f / 2) << "recoiling";
  // The cannon holds still while the ball flies.
  const Quaternion held = TheCannon()->transform()->rotation();
  TheLevel()->wallSelect = 0;
  Step(5);
  EXPECT_EQ(TheCannon()->transform()->rotation(), held);
}

TEST_F(CannonTest, ContactWithSomethingElseIsIgnored) {
  LoadJson(9, CannonLevel());
  engine::GameObject* rock = engine::CreateGameObject("Rock");
  Projectile()->Launched();
  const int select = TheLevel()->wallSelect;
  engine::Audio::ClearEvents();
  Projectile()->OnCollisionEnter2D(ContactWith(rock));
  EXPECT_EQ(Projectile()->hits, 0);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(TheLevel()->wallSelect, select);
  EXPECT_TRUE(engine::Audio::events().empty());
  EXPECT_TRUE(Projectile()->inFlight());
}

TEST_F(CannonTest, GoodHitScoresReturnsTheBallToTheSeatAndRetargets) {
  LoadJson(9, CannonLevel(R"([{"position": [0, 4], "rotation": 180, "hasFrame": true},
      {"position": [4, 0], "rotation": 90}])"));
  Wall* wall = WallNamed("Wall 0");
  TheLevel()->wallSelect = 1;  // aimed at the other wall: the touched one is judged
  const float speed = Ball::speed;
  BallBody()->SetVelocity({0, 3});
  engine::Audio::ClearEvents();
  HitWith(wall, wall->code());
  EXPECT_EQ(Projectile()->hits, 1);
  EXPECT_EQ(Game::score, Game::scoreIncrement);
  EXPECT_NEAR(Ball::speed, speed + Ball::speedIncrease, 1e-6);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->hitSound->name), 1);
  EXPECT_EQ(BallAt(), SeatAt());
  EXPECT_EQ(BallBody()->velocity(), Vector2(0, 0));
  EXPECT_FALSE(wall->hasFrame);
  // The ball was back in the cannon when it burst.
  EXPECT_TRUE(BurstNear(SeatAt()));
  EXPECT_FALSE(TheCannon()->isShot);
  EXPECT_FALSE(Projectile()->inFlight());
  EXPECT_EQ(TheLevel()->walls.size(), 2u);
}

// Good hits raise the ball speed no higher than the cannon fires, so the speed the level
// records stays the speed the shots have.
TEST_F(CannonTest, GoodHitsRaiseTheSpeedUpToTheCannonsTop) {
  LoadJson(9, CannonLevel(R"([{"position": [0, 4], "rotation": 180, "hasFrame": true},
      {"position": [4, 0], "rotation": 90, "hasFrame": true}])"));
  Wall* wall = WallNamed("Wall 0");
  Ball::speedIncrease = 1;
  Ball::speed = Cannon::kMaxSpeed - 0.5f;
  HitWith(wall, wall->code());
  EXPECT_EQ(Ball::speed, Cannon::kMaxSpeed);
}

// A shrink takes 0.5 off both scales and frames the wall; the frame comes off next; a wall
// no wider than 1.1 goes. A single-precision 1.1 counts as wider, so 1.6 shrinks twice.
TEST_F(CannonTest, OverSizedWallsWearDownFrameBySize) {
  struct Case {
    float scaleX, scaleY;
    std::vector<float> widths;  // after each good hit; 0 when the wall is gone
  };
  for (const Case& c : {Case{1.5f, 1.0f, {1.0f, 1.0f, 0}}, Case{1.6f, 1.5f, {1.1f, 1.1f, 0.6f, 0.6f, 0}}}) {
    LoadJson(9, CannonLevel("[{\"position\": [0, 4], \"rotation\": 180, \"scale\": [" + std::to_string(c.scaleX) + ", " +
                            std::to_string(c.scaleY) + "]}, {\"position\": [4, 0], \"rotation\": 90}]"));
    Wall* wall = WallNamed("Wall 0");
    for (size_t hit = 0; hit < c.widths.size(); ++hit) {
      const bool framedBefore = wall->hasFrame;
      HitWith(wall, wall->code());
      Step();
      if (c.widths[hit] == 0) {
        EXPECT_EQ(WallNamed("Wall 0"), nullptr) << c.scaleX << " hit " << hit;
        EXPECT_EQ(TheLevel()->walls.size(), 1u);
        break;
      }
      ASSERT_NE(WallNamed("Wall 0"), nullptr) << c.scaleX << " hit " << hit;
      EXPECT_FLOAT_EQ(wall->transform()->localScale().x, c.widths[hit]) << c.scaleX << " hit " << hit;
      EXPECT_EQ(wall->hasFrame, !framedBefore) << c.scaleX << " hit " << hit;
      EXPECT_EQ(wall->transform()->GetChild(0)->gameObject()->activeSelf(), wall->hasFrame);
    }
  }
}

TEST_F(CannonTest, ClearingTheLastWallWinsAndTheCannonNeverTurnsAgain) {
  LoadJson(9, CannonLevel(kOneWallAbove));
  Wall* wall = WallNamed("Wall 0");
  HitWith(wall, wall->code());
  EXPECT_TRUE(WinShown());
  EXPECT_TRUE(TheCannon()->stopCannon);
  StartPlay();
  Step();
  // Even with a shot cleared and a wall to aim at, the won cannon stays as it is.
  TheCannon()->isShot = false;
  engine::GameObject* late = engine::CreateGameObject("Late wall");
  late->transform()->SetPosition({-4, 0, 0});
  TheLevel()->walls.emplace_back(late->AddComponent<Wall>());
  const Quaternion held = TheCannon()->transform()->rotation();
  Step(60);
  EXPECT_EQ(TheCannon()->transform()->rotation(), held);
  EXPECT_FALSE(TheCannon()->isShot);
}

// A wrong hit leaves the ball against the wall and offers the continue; taking it bursts
// the ball there, puts it back into the cannon and plays on with the wall as it was.
TEST_F(CannonTest, WrongHitStaysThenTheContinueReturnsTheBallWithTheWallUnchanged) {
  LoadJson(9, CannonLevel(R"([{"position": [0, 4], "rotation": 180, "scale": [1.5, 1], "hasFrame": true},
      {"position": [4, 0], "rotation": 90}])"));
  StartPlay();
  Wall* wall = WallNamed("Wall 0");
  const int wrong = (wall->code() + 1) % 3;
  InFlightAt(wall, wrong);
  const Vector2 where = BallAt();
  Projectile()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  ThroughLossCue();
  EXPECT_TRUE(ContinueOffered());
  EXPECT_EQ(BallAt(), where);
  EXPECT_TRUE(TheCannon()->isShot) << "the cannon waits";
  EXPECT_EQ(Projectile()->hits, 1);

  Ui()->DeActiveContinueScreenYes();
  EXPECT_TRUE(Game::started);
  EXPECT_TRUE(BurstNear(where));
  EXPECT_EQ(BallAt(), SeatAt());
  EXPECT_EQ(BallBody()->velocity(), Vector2(0, 0));
  EXPECT_TRUE(wall->hasFrame);
  EXPECT_FLOAT_EQ(wall->transform()->localScale().x, 1.5f);
  EXPECT_EQ(TheLevel()->walls.size(), 2u);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(Projectile()->hits, 1);
  EXPECT_FALSE(TheCannon()->isShot);
}

TEST_F(CannonTest, SecondWrongHitEndsTheRunWithoutOffer) {
  LoadJson(9, CannonLevel());
  StartPlay();
  Wall* wall = WallNamed("Wall 1");
  HitWith(wall, (wall->code() + 1) % 3);
  Ui()->DeActiveContinueScreenYes();
  engine::Ref<engine::GameObject> ball(TheBall()->gameObject());
  HitWith(wall, (wall->code() + 1) % 3);
  EXPECT_TRUE(LoseShown());
  EXPECT_EQ(Level::levelCoins, 0);
  ASSERT_TRUE(ball);
  EXPECT_FALSE(ball->activeSelf());
  Step();
  EXPECT_EQ(TheBall(), nullptr);
  EXPECT_TRUE(TheCannon()->isShot) << "the cannon stays still";
}

// One shot is judged once: a second wall touched in the same step, and anything touched
// while the ball sits in the cannon, is not.
TEST_F(CannonTest, ASecondContactOfTheSameShotIsNotJudged) {
  LoadJson(9, CannonLevel());
  Wall* first = WallNamed("Wall 0");
  Wall* second = WallNamed("Wall 1");
  InFlightAt(first, first->code());
  Projectile()->OnCollisionEnter2D(ContactWith(first->gameObject()));
  const int score = Game::score;
  TheBall()->code((second->code() + 1) % 3);
  Projectile()->OnCollisionEnter2D(ContactWith(second->gameObject()));
  EXPECT_EQ(Projectile()->hits, 1);
  EXPECT_EQ(Game::score, score);
  EXPECT_FALSE(ContinueOffered());
}

// After contacts 20 and 21 the score step is 10 x 1 + 5 and 10 x 2 + 5, the colour mode
// steps to 2 at 20; at the 100th contact the speed drops by 1.
TEST_F(CannonTest, EndlessStepsFollowTheContactCount) {
  LoadJson(7, CannonLevel("", R"("isEndless": true)"));
  SetAutoPlay(true);
  Wall* wall = WallNamed("Wall 0");
  Projectile()->hits = 19;
  const float speed = Ball::speed;
  HitWith(wall, 0);
  EXPECT_EQ(Game::scoreIncrement, 15);
  EXPECT_EQ(Game::colorMode, 2);
  EXPECT_NEAR(Ball::speed, speed + Ball::speedIncrease - 0.2f, 1e-5);
  HitWith(wall, 0);
  EXPECT_EQ(Game::scoreIncrement, 25);
  EXPECT_EQ(Game::colorMode, 2);

  Projectile()->hits = 99;
  const float before = Ball::speed;
  HitWith(wall, 0);
  EXPECT_NEAR(Ball::speed, before + Ball::speedIncrease - 1.0f, 1e-5);
  EXPECT_EQ(Game::colorMode, 4);
  // Endless walls explode but stay, in the list.
  EXPECT_NE(WallNamed("Wall 0"), nullptr);
  EXPECT_EQ(TheLevel()->walls.size(), 2u);
  EXPECT_GT(Game::highestScore[3], 0);
}

// The endless speed drops cannot stall the cannon: the least a real run can hold at each
// drop, with every contact before it but one (the continue) a good one, stays well above 0.
TEST_F(CannonTest, EndlessSpeedStaysPositiveThroughTheDrops) {
  LoadJson(7, CannonLevel("", R"("isEndless": true)"));
  Wall* wall = WallNamed("Wall 0");
  HitWith(wall, (wall->code() + 1) % 3);  // the one wrong contact
  Ui()->DeActiveContinueScreenYes();
  SetAutoPlay(true);
  float least = Ball::speed;
  for (int contact = 2; contact <= 120; ++contact) {
    HitWith(wall, 0);
    least = std::min(least, Ball::speed);
  }
  EXPECT_GT(least, 2.0f);
  EXPECT_GT(Cannon::ShotSpeed(), 0.0f);
}

// A ball that misses every wall reaches the boundary: it goes back into the cannon and the
// cannon aims again, rather than firing from where it stopped.
TEST_F(CannonTest, AMissThatReachesTheBoundaryReloadsTheCannon) {
  LoadJson(9, CannonLevel(kOneWallAbove));
  StartPlay();
  Ball::speed = 4;
  TheCannon()->isShot = true;
  Projectile()->Launched();
  BallBody()->SetVelocity({0, -4});  // away from the only wall
  ASSERT_GE(StepUntil([] { return !TheCannon()->isShot; }, 240), 0);
  EXPECT_LT(Vector2::Distance(BallAt(), SeatAt()), 0.1f);
  EXPECT_EQ(Projectile()->hits, 0);
  // The next shot goes to the wall.
  ASSERT_GE(StepUntil([] { return Projectile()->hits > 0 || ContinueOffered(); }, 600), 0);
  EXPECT_EQ(Projectile()->hits, 1);
}

// Whatever the level asks of the speed, the cannon turns, fires and launches within bounds.
TEST_F(CannonTest, ShotSpeedStaysWithinBounds) {
  for (auto [asked, used] : {std::pair{-3.0f, Cannon::kMinSpeed}, std::pair{0.0f, Cannon::kMinSpeed},
                             std::pair{5.0f, 5.0f}, std::pair{500.0f, Cannon::kMaxSpeed}}) {
    Ball::speed = asked;
    EXPECT_EQ(Cannon::ShotSpeed(), used) << asked;
  }
  EXPECT_LE(Cannon::kMaxSpeed / 60.0f, 2 * content::kBallRadius) << "a step carries the ball at most its width";
}

// ---- level data

TEST(CannonData, ReadsTheCannonAndStartsTheBallInItsSeat) {
  const content::LevelData d = content::ParseLevelData(
      R"({"gameMode": 3, "cannon": {"position": [1, 2], "seat": 0.25, "muzzle": 1.4, "barrelLength": 1.5},
          "walls": [{"position": [0, 5]}]})",
      "c.json");
  EXPECT_EQ(d.cannon.position, Vector2(1, 2));
  EXPECT_FLOAT_EQ(d.cannon.seat, 0.25f);
  EXPECT_FLOAT_EQ(d.cannon.muzzle, 1.4f);
  EXPECT_FLOAT_EQ(d.cannon.barrelLength, 1.5f);
  EXPECT_EQ(d.ballStart, Vector2(1.25f, 2));
  // A cannon level without the block gets the default cannon at the origin.
  const content::LevelData plain = content::ParseLevelData(
      R"({"gameMode": 3, "ball": {"position": [0, 1]}, "walls": [{"position": [0, 5]}]})", "p.json");
  EXPECT_EQ(plain.cannon.position, Vector2(0, 0));
  EXPECT_EQ(plain.ballStart, Vector2(0, 1)) << "a ball the file places stays there";
}

TEST(CannonData, RejectsABadCannonWithOneLineNamingTheField) {
  struct Case {
    std::string json, message;
  };
  const std::string walls = R"("walls": [{"position": [0, 5]}])";
  for (const Case& c : {
           Case{R"({"gameMode": 3, "cannon": {"muzzle": 0}, )" + walls + "}",
                "c.json: cannon.muzzle: must lie beyond the seat, so the barrel has a direction"},
           Case{R"({"gameMode": 3, "cannon": {"barrelLength": 0}, )" + walls + "}",
                "c.json: cannon.barrelLength: must be positive"},
           Case{R"({"gameMode": 3, "cannon": {"position": [0]}, )" + walls + "}", "c.json: cannon.position: expected [x, y]"},
           Case{R"({"gameMode": 3, "cannon": {"seat": "back"}, )" + walls + "}", "c.json: cannon.seat: expected a number"},
           Case{R"({"gameMode": 3, "cannon": {"angle": 3}, )" + walls + "}", "c.json: cannon.angle: unknown field"},
           Case{R"({"gameMode": 3, "cannon": [], )" + walls + "}", "c.json: cannon: expected an object"},
           Case{R"({"gameMode": 3, "cannon": {}, "walls": [{"position": [0, 5]}, {"position": [0, 5], "scale": [1.6, 1]}]})",
                "c.json: walls[1].scale: a good hit shrinks this wall 2 times by 0.5; its height scale must stay above 0"},
       }) {
    try {
      content::ParseLevelData(c.json, "c.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const content::LevelDataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
