// The in-box controller on real headless in-box scenes: the launch (reversal near the
// target, the speed cap, the guard against a missing target), the farthest-wall choice,
// contact resolution, wearing walls down, the win, continue and final loss, the endless
// progression and the outer frame's relaunch.
#include <cmath>
#include <set>

#include "engine/render/Render.h"
#include "modes/InBoxBall.h"
#include "playfield/play_fixture.h"
#include "state/MyData.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using play_test::ContactWith;
using play_test::PlayTest;

// A wall's default aim point lies this far inside the box from the wall's centre.
constexpr float kAim = content::kWallSize.y / 2 + content::kBallRadius;

// A box of walls facing inward, the ball in the middle: bottom, top, left and right walls
// (walls 0 to 3), then `more` walls.
std::string InBoxLevel(const std::string& extra = "", const std::string& more = "") {
  return R"({
    "gameMode": 2,
    "ball": {"position": [0, 0]},
    "walls": [
      {"position": [0, -4]},
      {"position": [0, 4], "rotation": 180},
      {"position": [-3, 0], "rotation": -90},
      {"position": [3, 0], "rotation": 90})" +
         more + R"(
    ],
    "outerFrame": {"min": [-4, -5], "max": [4, 5]})" +
         (extra.empty() ? "" : ",\n" + extra) + "\n}";
}

class InBoxTest : public PlayTest {
 protected:
  static InBoxBall* InBox() { return engine::FindFirst<InBoxBall>(); }
  static engine::Rigidbody2D* Body() { return TheBall()->GetComponent<engine::Rigidbody2D>(); }
  static Wall* Target() { return TheLevel()->walls[TheLevel()->wallSelect].get(); }
  static void PlaceBall(Vector2 p) { TheBall()->transform()->SetPosition(Vector3(p)); }
  // Gives the ball the wall's colour and touches it, as a correct contact.
  static void HitCorrectly(Wall* wall) {
    TheBall()->code(wall->code());
    InBox()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
  }
  // A wrong contact, and the loss cue that follows it.
  void HitWrongly(Wall* wall) {
    TheBall()->code(wall->code() == 0 ? 1 : 0);
    InBox()->OnCollisionEnter2D(ContactWith(wall->gameObject()));
    ThroughLossCue();
  }
};

TEST_F(InBoxTest, StartUpFloatsTheBallAtARandomWallWithStaticWalls) {
  std::set<std::string> first;
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(static_cast<uint64_t>(seed));
    LoadJson(21, InBoxLevel());
    ASSERT_NE(InBox(), nullptr);
    ASSERT_TRUE(InBox()->enabled());
    EXPECT_EQ(engine::FindFirst<JumpingBall>(), nullptr);
    EXPECT_EQ(Body()->gravityScale(), 0.0f);
    // Launched at its first target, which may be any wall, at the scene's speed.
    Wall* target = Target();
    const Vector2 toAim = Vector2(target->aimPoint()->position()) - Vector2(TheBall()->transform()->position());
    EXPECT_NEAR(Body()->velocity().x, toAim.normalized().x * Ball::speed, 1e-4);
    EXPECT_NEAR(Body()->velocity().y, toAim.normalized().y * Ball::speed, 1e-4);
    first.insert(target->gameObject()->name);
    for (auto& w : TheLevel()->walls)
      EXPECT_EQ(w->GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Static);
  }
  EXPECT_EQ(first.size(), 4u);
}

// Nearer than minDistanceToReverse (1.5), the ball flies straight away from its target.
TEST_F(InBoxTest, ANearTargetSendsTheBallStraightAwayFromIt) {
  LoadJson(21, InBoxLevel());
  Ball::speed = 2;
  const Vector2 aim(0, -4 + kAim);  // wall 0, the bottom wall
  struct Case {
    float distance;
    bool reversed;
  };
  for (Case c : {Case{1.2f, true}, Case{1.49f, true}, Case{1.5f, false}, Case{3.0f, false}}) {
    PlaceBall(aim + Vector2(0, c.distance));
    TheLevel()->wallSelect = 0;
    InBoxBall::isOppositeDirection = !c.reversed;
    InBox()->SetMoveVelocity();
    EXPECT_EQ(InBoxBall::isOppositeDirection, c.reversed) << c.distance;
    EXPECT_NEAR(Body()->velocity().x, 0.0f, 1e-5) << c.distance;
    EXPECT_NEAR(Body()->velocity().y, c.reversed ? 2.0f : -2.0f, 1e-5) << c.distance;
  }
}

TEST_F(InBoxTest, LaunchSpeedIsCappedWhereThePhysicsStepCarriesIt) {
  LoadJson(21, InBoxLevel());
  PlaceBall({0, 0});
  TheLevel()->wallSelect = 1;
  Ball::speed = 500;
  InBox()->SetMoveVelocity();
  EXPECT_NEAR(Body()->velocity().magnitude(), InBoxBall::kMaxSpeed, 1e-3);
  EXPECT_LE(InBoxBall::kMaxSpeed / 60.0f, 2.0f) << "Box2D moves a body at most 2 m a step";
}

TEST_F(InBoxTest, FactorOneAlwaysPicksTheFarthestActiveWall) {
  LoadJson(21, InBoxLevel());
  PlaceBall({0.5f, -4 + kAim});  // on the bottom wall, a little right of its middle
  for (int i = 0; i < 50; ++i) {
    InBox()->TargetFarthestWall();
    ASSERT_EQ(Target()->gameObject()->name, "Wall 1");
  }
  // The farthest wall out of play keeps its slot; the farthest of the rest is chosen.
  WallNamed("Wall 1")->gameObject()->SetActive(false);
  for (int i = 0; i < 50; ++i) {
    InBox()->TargetFarthestWall();
    ASSERT_EQ(TheLevel()->walls[1].get(), WallNamed("Wall 2")) << "sorted among the active walls";
  }
}

// Once the width reaches the number of walls, the nearest is never drawn.
TEST_F(InBoxTest, WideFactorOverThreeWallsPicksOneOfTheTwoFarthest) {
  LoadJson(21, InBoxLevel("\"randomTargetFactor\": 5"));
  TheLevel()->walls.erase(TheLevel()->walls.begin() + 3);  // bottom, top and left remain
  PlaceBall({0, -4 + kAim});
  std::set<std::string> chosen;
  for (int i = 0; i < 200; ++i) {
    InBox()->TargetFarthestWall();
    chosen.insert(Target()->gameObject()->name);
  }
  EXPECT_EQ(chosen, (std::set<std::string>{"Wall 1", "Wall 2"}));
}

TEST_F(InBoxTest, ContactWithSomethingElseChangesNothing) {
  LoadJson(21, InBoxLevel());
  engine::GameObject* rock = engine::CreateGameObject("Rock");
  const int select = TheLevel()->wallSelect;
  const Vector2 velocity = Body()->velocity();
  engine::Audio::ClearEvents();
  InBox()->OnCollisionEnter2D(ContactWith(rock));
  EXPECT_EQ(InBox()->hits, 0);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(TheLevel()->wallSelect, select);
  EXPECT_EQ(Body()->velocity(), velocity);
  EXPECT_TRUE(engine::Audio::events().empty());
}

TEST_F(InBoxTest, CorrectContactScoresSpeedsUpClearsAndRelaunchesAtTheFarWall) {
  LoadJson(21, InBoxLevel());
  Wall* bottom = WallNamed("Wall 0");
  PlaceBall({0, -4 + kAim});
  const float speed = Ball::speed;
  HitCorrectly(bottom);
  EXPECT_EQ(InBox()->hits, 1);
  EXPECT_EQ(Game::score, Game::scoreIncrement);
  EXPECT_NEAR(Ball::speed, speed + Ball::speedIncrease, 1e-6);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->hitSound->name), 1);
  EXPECT_EQ(TheLevel()->walls.size(), 3u);
  EXPECT_FALSE(bottom->gameObject()->activeSelf());
  EXPECT_EQ(Target()->gameObject()->name, "Wall 1");
  EXPECT_NEAR(Body()->velocity().y, Ball::speed, 1e-4);
  Step();
  EXPECT_EQ(WallNamed("Wall 0"), nullptr);
}

// A wall of scale 2 without a frame: shrink to 1.5 and gain a frame, lose the frame, shrink
// to 1 and gain a frame, lose the frame, clear.
TEST_F(InBoxTest, AScaleTwoWallTakesFiveCorrectContacts) {
  LoadJson(21, InBoxLevel("", R"(, {"position": [0, -3.2], "scale": 2})"));
  Wall* big = WallNamed("Wall 4");
  PlaceBall({0, -2});
  struct After {
    float scale;
    bool hasFrame, present;
  };
  const After expected[] = {{1.5f, true, true}, {1.5f, false, true}, {1.0f, true, true}, {1.0f, false, true},
                            {1.0f, false, false}};
  for (int contact = 0; contact < 5; ++contact) {
    const size_t explosions = engine::FindAll<engine::ParticleSystem>().size();
    HitCorrectly(big);
    const After& e = expected[contact];
    EXPECT_NEAR(big->transform()->localScale().x, e.scale, 1e-6) << "contact " << contact + 1;
    EXPECT_NEAR(big->transform()->localScale().y, e.scale, 1e-6) << "contact " << contact + 1;
    EXPECT_EQ(big->hasFrame, e.hasFrame) << "contact " << contact + 1;
    EXPECT_EQ(big->gameObject()->activeSelf(), e.present) << "contact " << contact + 1;
    EXPECT_EQ(TheLevel()->walls.size(), e.present ? 5u : 4u) << "contact " << contact + 1;
    EXPECT_EQ(engine::FindAll<engine::ParticleSystem>().size(), explosions + 1) << "one burst a contact";
  }
  EXPECT_FALSE(WinShown());
}

TEST_F(InBoxTest, AFramedWallLosesItsFrameInGreyAndKeepsItsColour) {
  LoadJson(21, InBoxLevel("", R"(, {"position": [0, -3.2], "hasFrame": true})"));
  Wall* framed = WallNamed("Wall 4");
  PlaceBall({0, -2});
  const int code = framed->code();
  HitCorrectly(framed);
  EXPECT_FALSE(framed->hasFrame);
  EXPECT_FALSE(framed->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(framed->gameObject()->activeSelf());
  EXPECT_EQ(framed->code(), code);
  auto bursts = engine::FindAll<engine::ParticleSystem>();
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts.back()->main.startColor, (engine::Color{0.4f, 0.4f, 0.4f, 1.0f}));
}

// The contact that empties the list wins; the ball flies on.
TEST_F(InBoxTest, TheContactThatEmptiesTheListWins) {
  LoadJson(21, InBoxLevel());
  TheLevel()->walls.resize(1);
  Wall* last = WallNamed("Wall 0");
  PlaceBall({0, -4 + kAim});
  Body()->SetVelocity({1, 2});
  HitCorrectly(last);
  EXPECT_TRUE(WinShown());
  EXPECT_TRUE(TheLevel()->walls.empty());
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(Body()->velocity(), Vector2(1, 2));
  // An outer-frame contact after the win launches nothing.
  engine::FindFirst<OuterFrame>()->OnCollisionEnter2D(ContactWith(TheBall()->gameObject()));
  EXPECT_EQ(Body()->velocity(), Vector2(1, 2));
}

TEST_F(InBoxTest, ALastWallWithAFramePlaysOn) {
  LoadJson(21, InBoxLevel("", R"(, {"position": [0, 3.2], "rotation": 180, "hasFrame": true})"));
  TheLevel()->walls = {engine::Ref<Wall>(WallNamed("Wall 4"))};
  PlaceBall({0, 3.2f - kAim});
  HitCorrectly(WallNamed("Wall 4"));
  EXPECT_FALSE(WinShown());
  EXPECT_EQ(TheLevel()->walls.size(), 1u);
  EXPECT_TRUE(InBoxBall::isOppositeDirection) << "the only target is right beside the ball";
  EXPECT_LT(Body()->velocity().y, 0.0f);
}

TEST_F(InBoxTest, OuterFrameRelaunchesAtTheFarthestWall) {
  LoadJson(21, InBoxLevel());
  PlaceBall({0, -4.5f});
  Ball::speed = 3;
  engine::FindFirst<OuterFrame>()->OnCollisionEnter2D(ContactWith(TheBall()->gameObject()));
  EXPECT_EQ(Target()->gameObject()->name, "Wall 1");
  EXPECT_NEAR(Body()->velocity().x, 0.0f, 1e-5);
  EXPECT_NEAR(Body()->velocity().y, 3.0f, 1e-5);
}

// The retarget finds the farthest slot out of play too: no launch then, and a ball left
// standing while play runs is sent off at the farthest wall that is in play.
TEST_F(InBoxTest, ALaunchWithNoTargetIsSkippedAndTheStillBallIsSentOffLater) {
  LoadJson(21, InBoxLevel());
  WallNamed("Wall 0")->gameObject()->SetActive(false);  // slot 0, the farthest from the ball
  PlaceBall({0, 2.5f});
  Body()->SetVelocity({0, 0});
  TheLevel()->wallSelect = 0;
  InBox()->SetMoveVelocity();
  EXPECT_EQ(Body()->velocity(), Vector2(0, 0));
  StartPlay();
  Step();
  EXPECT_GT(Body()->velocity().magnitude(), 0.0f);
  EXPECT_LT(Body()->velocity().y, 0.0f) << "down to the side walls, away from the top wall";
}

TEST_F(InBoxTest, FirstWrongContactOffersTheContinueAndAcceptingWearsTheWallDown) {
  LoadJson(21, InBoxLevel());
  StartPlay();
  PlaceBall({0, -4 + kAim});
  const int hits = InBox()->hits;
  HitWrongly(WallNamed("Wall 0"));
  ASSERT_TRUE(ContinueOffered());
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(InBox()->hits, hits + 1);

  const float speed = Ball::speed;
  Ui()->DeActiveContinueScreenYes();
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(TheLevel()->walls.size(), 3u) << "the wrong wall is cleared as if hit correctly";
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(Ball::speed, speed);
  EXPECT_EQ(InBox()->hits, hits + 1);
  EXPECT_GT(Body()->velocity().y, 0.0f) << "relaunched at the top wall";

  // The second wrong contact ends the run without an offer.
  HitWrongly(WallNamed("Wall 1"));
  EXPECT_TRUE(LoseShown());
  EXPECT_EQ(Level::levelCoins, 0);
}

TEST_F(InBoxTest, FinalLoseBurstsTheBallInItsColourAndRemovesIt) {
  LoadJson(21, InBoxLevel());
  StartPlay();
  HitWrongly(WallNamed("Wall 2"));
  ASSERT_TRUE(ContinueOffered());
  TheBall()->code(2);  // blue
  const Vector3 at = TheBall()->transform()->position();
  Ui()->DeActiveContinueScreenNo();
  EXPECT_TRUE(LoseShown());
  EXPECT_EQ(Level::levelCoins, 0);
  EXPECT_EQ(TheBall(), nullptr);
  EXPECT_EQ(InBox(), nullptr);
  auto bursts = engine::FindAll<engine::ParticleSystem>();
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts.back()->main.startColor, MyFunctions::MyData::colors()[2]);
  EXPECT_EQ(bursts.back()->transform()->position(), at);
  Step();
  for (engine::Scene* s : engine::Engine::Get().loadedScenes())
    for (auto& o : s->objects()) EXPECT_FALSE(o->alive() && o->name == "Ball") << "the ball is gone";
}

TEST_F(InBoxTest, EndlessStartPresetsAndKeepsItsWalls) {
  Game::colorMode = 3;
  LoadJson(6, InBoxLevel("\"isEndless\": true, \"randomTargetFactor\": 7"));
  EXPECT_EQ(Game::scoreIncrement, 5);
  EXPECT_EQ(Game::colorMode, 1);
  EXPECT_EQ(Ball::speed, 1.9f);
  EXPECT_EQ(TheLevel()->randomTargetFactor, 2);
  PlaceBall({0, -4 + kAim});
  Wall* bottom = WallNamed("Wall 0");
  HitCorrectly(bottom);
  EXPECT_EQ(TheLevel()->walls.size(), 4u);
  EXPECT_TRUE(bottom->gameObject()->activeSelf());
}

// The progression step runs after the contact's relaunch: the relaunch at the 5th contact
// still draws from the 2 farthest walls, the one at the 6th from the 3 farthest.
TEST_F(InBoxTest, EndlessWidensTheChoiceFromTheContactAfterTheFifth) {
  LoadJson(6, InBoxLevel("\"isEndless\": true", R"(, {"position": [-1.5, -4]}, {"position": [1.5, 4], "rotation": 180})"));
  InBoxBall* inBox = InBox();
  Wall* bottom = WallNamed("Wall 0");
  std::set<int> fifth, sixth;
  for (int i = 0; i < 40; ++i) {
    PlaceBall({0, -4 + kAim});
    inBox->hits = 4;
    TheLevel()->randomTargetFactor = 2;
    HitCorrectly(bottom);
    fifth.insert(TheLevel()->wallSelect);
    EXPECT_EQ(TheLevel()->randomTargetFactor, 3);
    PlaceBall({0, -4 + kAim});
    HitCorrectly(bottom);
    sixth.insert(TheLevel()->wallSelect);
  }
  EXPECT_EQ(fifth, (std::set<int>{0, 1}));
  EXPECT_EQ(sixth, (std::set<int>{0, 1, 2}));
}

TEST_F(InBoxTest, EndlessProgressionTable) {
  LoadJson(6, InBoxLevel("\"isEndless\": true"));
  InBoxBall* inBox = InBox();
  Ball::speed = 5;
  struct Step {
    int hits;
    int randomTargetFactor, scoreIncrement, colorMode;
    float speed;
  };
  for (Step s : {Step{4, 2, 7, 1, 5}, Step{5, 3, 7, 1, 5}, Step{10, 4, 10, 1, 5}, Step{15, 5, 12, 1, 5},
                 Step{19, 5, 14, 1, 5}, Step{20, 5, 15, 2, 4.8f}, Step{21, 5, 25, 2, 4.8f}, Step{25, 6, 29, 2, 4.8f},
                 Step{30, 7, 35, 2, 4.8f}, Step{35, 8, 39, 2, 4.8f}, Step{40, 8, 45, 3, 4.6f},
                 Step{45, 9, 71, 3, 4.6f}, Step{99, 9, 152, 3, 4.6f}, Step{100, 9, 155, 4, 2.6f},
                 Step{101, 9, 205, 4, 2.6f}}) {
    inBox->hits = s.hits;
    inBox->ContinueEndless();
    EXPECT_EQ(TheLevel()->randomTargetFactor, s.randomTargetFactor) << "contact " << s.hits;
    EXPECT_EQ(Game::scoreIncrement, s.scoreIncrement) << "contact " << s.hits;
    EXPECT_EQ(Game::colorMode, s.colorMode) << "contact " << s.hits;
    EXPECT_NEAR(Ball::speed, s.speed, 1e-5) << "contact " << s.hits;
  }
}

// The slow-downs never leave the ball slower than the run started, however slowly it grew.
TEST_F(InBoxTest, EndlessSlowDownStopsAtTheStartingSpeed) {
  LoadJson(6, InBoxLevel("\"isEndless\": true"));
  for (float before : {2.5f, 1.95f, 0.5f}) {
    Ball::speed = before;
    InBox()->hits = 100;
    InBox()->ContinueEndless();
    EXPECT_NEAR(Ball::speed, 1.9f, 1e-6) << before;
  }
  Game::score = 70;
  InBox()->ContinueEndless();
  EXPECT_EQ(Game::highestScore[2], 70);
}

}  // namespace
