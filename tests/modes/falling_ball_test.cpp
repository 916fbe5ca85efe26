// The fall controller on real headless fall scenes: the endless start (gravity, the row
// generator's period), the rows (geometry, frame odds, the cap and its release as walls
// expire), the single-wall generator, contact resolution and the count-down of the level's
// hits to the win, continue and final loss, nothing judged once a run is over, the endless
// progression, and the kill zone for walls and for the ball.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "flow/inGameSlider.h"
#include "modes/FallingBall.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

namespace {

using engine::Vector3;
using play_test::ContactWith;
using play_test::PlayTest;

constexpr int kEndlessFall = 8, kFallLevel = 45;

// A fall scene: the ball at the origin, one wall template of the given x scale, a kill zone
// riding above the view; `extra` adds settings or placed walls.
std::string FallLevel(const std::string& extra = "", bool endless = false, int noOfHits = 3) {
  return R"({"gameMode": 4, "isEndless": )" + std::string(endless ? "true" : "false") +
         R"(, "noOfHits": )" + std::to_string(noOfHits) + R"(, "maxNoOfWalls": 8,
    "fall": {"wallTemplates": [{"scale": [1, 1]}]},
    "ball": {"position": [0, 0]}, "outerFrame": null,
    "killZones": [{"position": [0, 11], "size": [40, 2], "followCamera": true}],
    "camera": {"size": 8, "offset": [0, -2.3], "damping": 8})" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

FallingBall* Falling() { return engine::FindFirst<FallingBall>(); }
engine::Rigidbody2D* BallBody() { return Falling()->GetComponent<engine::Rigidbody2D>(); }

// The walls spawned by the generator (named after their template), oldest first.
std::vector<Wall*> Generated() {
  std::vector<Wall*> out;
  for (Wall* w : engine::FindAll<Wall>())
    if (w->gameObject()->name.rfind("Fall wall", 0) == 0) out.push_back(w);
  return out;
}

// A wall placed in the scene, far from the falling ball unless moved.
Wall* PlacedWall(int index) {
  for (Wall* w : engine::FindAll<Wall>())
    if (w->gameObject()->name == "Wall " + std::to_string(index)) return w;
  return nullptr;
}

// A code that is not the wall's.
int OtherCode(const Wall* w) { return w->code() == 0 ? 1 : 0; }

// Plays `frames` frames and returns the frames at which rows arrived (walls the ball has
// passed go at the kill zone above the view, so arrivals are counted, not walls).
std::vector<int> RowFrames(int frames) {
  std::vector<int> rows;
  size_t walls = Generated().size();
  for (int frame = 1; frame <= frames; ++frame) {
    engine::Engine::Get().Frame(1.0f / 60.0f);
    if (Generated().size() > walls) {
      EXPECT_EQ(Generated().size(), walls + FallingBall::kRowWalls) << "a whole row at frame " << frame;
      rows.push_back(frame);
    }
    walls = Generated().size();
  }
  return rows;
}

void Hit(Wall* wall) { Falling()->OnCollisionEnter2D(ContactWith(wall->gameObject())); }
void HitRight(Wall* wall) {
  engine::FindFirst<Ball>()->code(wall->code());
  Hit(wall);
}

TEST_F(PlayTest, EndlessStartSetsGravityAndTheRowPeriod) {
  Game::colorMode = 3;
  LoadJson(kEndlessFall, FallLevel("\"randomTargetFactor\": 5", true));
  EXPECT_EQ(Game::scoreIncrement, 5);
  EXPECT_EQ(Game::colorMode, 1);
  EXPECT_EQ(Ball::speed, 1.6f);
  EXPECT_EQ(TheLevel()->randomTargetFactor, 2);
  EXPECT_EQ(TheLevel()->maxNoOfWalls, 8);
  EXPECT_EQ(BallBody()->mass(), 20.0f);
  EXPECT_NEAR(BallBody()->gravityScale(), 0.064f, 1e-6);
  EXPECT_NEAR(Falling()->generationTime, 0.625f, 1e-6);
  EXPECT_EQ(engine::FindAll<JumpingBall>().size(), 0u);  // the one controller left is this one
  EXPECT_EQ(Follow()->Follow(), TheBall()->transform());

  // Rows come after 3.75 s of play and then every 2.5 s; nothing while play is frozen.
  TheBall()->GetComponent<engine::Collider2D>()->SetEnabled(false);  // nothing to land on
  Step(600);
  EXPECT_TRUE(Generated().empty());
  StartPlay();
  const std::vector<int> rowFrames = RowFrames(60 * 9);
  ASSERT_EQ(rowFrames.size(), 3u);
  EXPECT_NEAR(rowFrames[0], 225, 1);
  EXPECT_NEAR(rowFrames[1] - rowFrames[0], 150, 1);
  EXPECT_NEAR(rowFrames[2] - rowFrames[1], 150, 1);
  // The camera went down with the ball.
  EXPECT_LT(TheBall()->transform()->position().y, -5.0f);
  EXPECT_NEAR(Follow()->transform()->position().y, TheBall()->transform()->position().y - 2.3f, 1.0f);
}

TEST_F(PlayTest, RowsAreFiveWallsThreeApartBelowTheBallAtAnyTurn) {
  LoadJson(kFallLevel, FallLevel());
  TheBall()->transform()->SetPosition({4, -20, 0});
  for (int row = 0; row < 200; ++row) {
    const size_t before = Generated().size();
    Falling()->WallsUnderGenerators();  // the cap counts started walls: these are not yet
    std::vector<Wall*> all = Generated();
    ASSERT_EQ(all.size(), before + 5);
    const float x0 = all[before]->transform()->position().x;
    ASSERT_GE(x0, 4 - 7 - 1e-4f);
    ASSERT_LE(x0, 4 - 1 + 1e-4f);
    for (int i = 0; i < 5; ++i) {
      const Vector3 p = all[before + i]->transform()->position();
      ASSERT_NEAR(p.x - x0, 3.0f * i, 1e-4);
      ASSERT_GE(p.y, -20 - 11 - 1e-4f);
      ASSERT_LE(p.y, -20 - 8 + 1e-4f);
      const float angle = all[before + i]->transform()->eulerZ();
      ASSERT_GE(angle, 3 - 1e-3f);
      ASSERT_LE(angle, 350 + 1e-3f);
    }
  }
}

TEST_F(PlayTest, TheSingleWallGeneratorSpawnsOneWallAroundTheBall) {
  LoadJson(kFallLevel, FallLevel());
  TheBall()->transform()->SetPosition({2, -30, 0});
  for (int i = 0; i < 300; ++i) {
    Falling()->WallsGenerators();
    ASSERT_EQ(Generated().size(), static_cast<size_t>(i + 1));
    const Vector3 p = Generated().back()->transform()->position();
    ASSERT_GE(p.x, 2 - 8 - 1e-4f);
    ASSERT_LE(p.x, 2 + 8 + 1e-4f);
    ASSERT_GE(p.y, -30 - 20 - 1e-4f);
    ASSERT_LE(p.y, -30 - 5 + 1e-4f);
    const float angle = Generated().back()->transform()->eulerZ();
    ASSERT_TRUE(angle <= 90 + 1e-3f || angle >= 270 - 1e-3f) << angle;
  }
  Wall::counter = TheLevel()->maxNoOfWalls;
  Falling()->WallsGenerators();
  EXPECT_EQ(Generated().size(), 300u);
}

// A wall is framed when a draw from 0 up to randomTargetFactor exceeds 1: odds (f - 2) / f.
TEST_F(PlayTest, FrameOddsFollowTheRandomTargetFactor) {
  LoadJson(kFallLevel, FallLevel());
  constexpr int kRows = 240;  // 1,200 walls a factor
  for (int factor : {1, 2, 3, 13}) {
    TheLevel()->randomTargetFactor = factor;
    for (Wall* w : Generated()) engine::Destroy(w->gameObject());
    Step();
    for (int row = 0; row < kRows; ++row) Falling()->WallsUnderGenerators();
    int framed = 0;
    for (Wall* w : Generated()) framed += w->hasFrame;
    const double share = static_cast<double>(framed) / (kRows * 5);
    const double expected = factor <= 2 ? 0.0 : (factor - 2.0) / factor;
    EXPECT_NEAR(share, expected, factor <= 2 ? 0.0 : 0.05) << "factor " << factor;
  }
  // The frame shows from the first drawn frame.
  Step();
  for (Wall* w : Generated()) ASSERT_EQ(w->transform()->GetChild(0)->gameObject()->activeSelf(), w->hasFrame);
}

// The cap is read once a row: at 7 of 8 live walls a whole row still comes (12 live), at 8
// none; when the walls expire after 15 s, rows come again.
TEST_F(PlayTest, RowsStopAtTheCapAndComeAgainAsWallsExpire) {
  std::string placed = R"("walls": [)";
  for (int i = 0; i < 7; ++i) placed += std::string(i ? ", " : "") + "{\"position\": [" + std::to_string(40 + 3 * i) + ", 40]}";
  LoadJson(kFallLevel, FallLevel(placed + "]"));
  ASSERT_EQ(Wall::counter, 7);
  Falling()->WallsUnderGenerators();
  Step();
  EXPECT_EQ(Wall::counter, 12);
  Falling()->WallsUnderGenerators();
  Step();
  EXPECT_EQ(Wall::counter, 12);
  EXPECT_EQ(Generated().size(), 5u);

  // Played on: the timer's rows wait at the cap until the walls above have gone.
  TheBall()->GetComponent<engine::Collider2D>()->SetEnabled(false);
  StartPlay();
  const int period = static_cast<int>(std::lround(FallingBall::kRowPeriod * Falling()->generationTime * 60));
  Step(14 * 60);
  EXPECT_EQ(Generated().size(), 5u) << "still capped";
  ASSERT_GE(StepUntil([] { return Wall::counter < 8; }, 2 * 60), 0) << "the first walls expired";
  EXPECT_GE(StepUntil([] { return Generated().size() > 5; }, period + 2), 0) << "and the next row came";
}

TEST_F(PlayTest, FallContactWithSomethingElseChangesNothing) {
  LoadJson(kFallLevel, FallLevel());
  engine::GameObject* rock = engine::CreateGameObject("Rock");
  engine::Audio::ClearEvents();
  Falling()->OnCollisionEnter2D(ContactWith(rock));
  EXPECT_EQ(Falling()->hits, 0);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(TheLevel()->noOfHits, 3);
  EXPECT_TRUE(Game::started);
  EXPECT_TRUE(engine::Audio::events().empty());
}

// Each good contact scores and speeds up; what it does to the wall and to the count of
// hits still needed depends on the wall. The progress bar shows that count.
TEST_F(PlayTest, GoodContactsCountTheLevelsHitsDown) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}, {"position": [24, 40], "hasFrame": true},
                                             {"position": [28, 40], "scale": [1.5, 1]}])", false, 4));
  auto* slider = engine::FindFirst<inGameSlider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->allHits, 4);

  struct Case {
    int wall;
    bool framedAfter, present;
    int noOfHits;
  };
  // Small unframed: destroyed, counts. Framed: loses the frame, counts. Wide unframed: gains
  // a frame, does not count; then loses it and counts; and so on, never destroyed.
  const Case cases[] = {{0, false, false, 3}, {1, false, true, 2}, {2, true, true, 2}, {2, false, true, 1}};
  int step = 0;
  for (const Case& c : cases) {
    Wall* wall = PlacedWall(c.wall);
    ASSERT_NE(wall, nullptr) << "step " << step;
    const float speed = Ball::speed;
    const int score = Game::score;
    engine::Audio::ClearEvents();
    HitRight(wall);
    EXPECT_EQ(Falling()->hits, step + 1);
    EXPECT_EQ(Game::score, score + Game::scoreIncrement) << "step " << step;
    EXPECT_NEAR(Ball::speed, speed + Ball::speedIncrease, 1e-6);
    EXPECT_EQ(engine::Audio::CountOneShots(Ui()->hitSound->name), 1);
    EXPECT_EQ(TheLevel()->noOfHits, c.noOfHits) << "step " << step;
    if (c.present) {
      EXPECT_EQ(wall->hasFrame, c.framedAfter) << "step " << step;
    }
    Step();
    EXPECT_EQ(PlacedWall(c.wall) != nullptr, c.present) << "step " << step;
    EXPECT_NEAR(slider->progress, (4.0f - c.noOfHits) / 4.0f, 1e-6);
    ++step;
  }
  EXPECT_FALSE(WinShown());
  EXPECT_TRUE(Game::started);
}

// The win comes with the good contact after which no hits are needed. Afterwards nothing a
// contact does changes the run: no score, no count, no loss; no more rows come and the ball
// falls on through the walls.
TEST_F(PlayTest, TheContactThatUsesUpTheHitsWinsAndNothingCountsAfterIt) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}, {"position": [24, 40]}])", false, 1));
  HitRight(PlacedWall(0));
  EXPECT_TRUE(WinShown());
  EXPECT_TRUE(Falling()->runOver());
  EXPECT_TRUE(TheBall()->GetComponent<engine::Collider2D>()->isTrigger());
  const int score = Game::score, hits = Falling()->hits, coins = Level::levelCoins;
  Wall* other = PlacedWall(1);
  HitRight(other);
  TheBall()->code(OtherCode(other));
  Hit(other);
  EXPECT_EQ(Game::score, score);
  EXPECT_EQ(Falling()->hits, hits);
  EXPECT_EQ(TheLevel()->noOfHits, 0);
  EXPECT_EQ(Level::levelCoins, coins);
  EXPECT_FALSE(LoseShown());
  EXPECT_FALSE(ContinueOffered());
  StartPlay();
  Step(60 * 10);
  EXPECT_TRUE(Generated().empty());
}

// A continue clears the wrong wall as a good contact would (and counts it), with no score
// and no new contact; it does not win even when it uses up the hits: the next good one does.
TEST_F(PlayTest, AFallContinueClearsTheWrongWallAndTheNextGoodContactWins) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}, {"position": [24, 40]}])", false, 1));
  Wall* wrong = PlacedWall(0);
  TheBall()->code(OtherCode(wrong));
  Hit(wrong);
  ThroughLossCue();
  EXPECT_TRUE(ContinueOffered());
  Ui()->DeActiveContinueScreenYes();
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(TheLevel()->noOfHits, 0);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(Falling()->hits, 1);
  EXPECT_FALSE(WinShown());
  Step();
  EXPECT_EQ(PlacedWall(0), nullptr);
  HitRight(PlacedWall(1));
  EXPECT_TRUE(WinShown());
}

// After a continue the next wrong wall ends the run at once: the ball bursts and goes, the
// camera lets go, no coins. The scene stays sound without a ball (buttons still work).
TEST_F(PlayTest, ASecondWrongFallContactDestroysTheBallAndLoses) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}, {"position": [24, 40]}])"));
  ASSERT_GT(Level::levelCoins, 0);
  engine::Ref<engine::GameObject> ballObject(TheBall()->gameObject());
  Wall* first = PlacedWall(0);
  TheBall()->code(OtherCode(first));
  Hit(first);
  Ui()->DeActiveContinueScreenYes();
  Wall* second = PlacedWall(1);
  TheBall()->code(OtherCode(second));
  Hit(second);
  EXPECT_TRUE(LoseShown());
  EXPECT_EQ(Level::levelCoins, 0);
  EXPECT_EQ(Follow()->Follow(), nullptr);
  ASSERT_TRUE(ballObject);
  EXPECT_FALSE(ballObject->activeSelf());
  Step();
  EXPECT_FALSE(ballObject) << "destroyed";
  EXPECT_NE(PlacedWall(1), nullptr) << "the wrong wall stays";
  for (ColorButton* b : Buttons()) {
    ButtonOf(b)->onPress.front()();
    ButtonOf(b)->onRelease.front()();
  }
  StartPlay();
  Step(60);
  EXPECT_TRUE(LoseShown());
}

TEST_F(PlayTest, DecliningTheFallContinueEndsTheRun) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}])"));
  Wall* wall = PlacedWall(0);
  TheBall()->code(OtherCode(wall));
  Hit(wall);
  Ui()->DeActiveContinueScreenNo();
  EXPECT_TRUE(LoseShown());
  Step();
  EXPECT_EQ(TheBall(), nullptr);
}

TEST_F(PlayTest, EndlessFallProgression) {
  LoadJson(kEndlessFall, FallLevel("", true));
  struct Row {
    int hits;
    int maxNoOfWalls, scoreIncrement, randomTargetFactor, colorMode;
    float speedChange;
  };
  // The score step takes the colour mode in force before the contact's own step.
  const Row rows[] = {{4, 8, 7, 2, 1, 0},    {5, 8, 7, 3, 1, 0},      {19, 8, 14, 3, 1, 0},
                      {20, 9, 15, 3, 2, -0.5f}, {25, 9, 29, 6, 2, 0},  {40, 10, 45, 6, 3, -0.5f},
                      {65, 11, 101, 13, 3, 0}, {100, 13, 155, 13, 4, -2}, {101, 13, 205, 13, 4, 0}};
  for (const Row& r : rows) {
    Falling()->hits = r.hits;
    const float speed = Ball::speed;
    Falling()->ContinueEndless();
    EXPECT_EQ(TheLevel()->maxNoOfWalls, r.maxNoOfWalls) << "contact " << r.hits;
    EXPECT_EQ(Game::scoreIncrement, r.scoreIncrement) << "contact " << r.hits;
    EXPECT_EQ(TheLevel()->randomTargetFactor, r.randomTargetFactor) << "contact " << r.hits;
    EXPECT_EQ(Game::colorMode, r.colorMode) << "contact " << r.hits;
    EXPECT_NEAR(Ball::speed, speed + r.speedChange, 1e-5) << "contact " << r.hits;
  }
  Game::score = 70;
  Falling()->ContinueEndless();
  EXPECT_EQ(Game::highestScore[4], 70);
}

TEST_F(PlayTest, EndlessBallLightensToItsFloor) {
  LoadJson(kEndlessFall, FallLevel("", true));
  std::map<int, float> mass;
  for (int contact = 1; contact <= 110; ++contact) {
    Falling()->ContinueEndless();
    mass[contact] = BallBody()->mass();
  }
  EXPECT_NEAR(mass[1], 19.8f, 1e-5);
  EXPECT_NEAR(mass[98], 0.39999628f, 1e-5);
  EXPECT_NEAR(mass[99], 0.19999628f, 1e-6);
  EXPECT_EQ(mass[110], mass[99]);
}

// The endless slow-downs can take the ball's speed below zero; nothing reads it after the
// start, so the fall and the rows go on as they began.
TEST_F(PlayTest, EndlessSpeedChangesStopNeitherTheFallNorTheRows) {
  LoadJson(kEndlessFall, FallLevel("", true));
  TheBall()->GetComponent<engine::Collider2D>()->SetEnabled(false);
  for (int hits : {20, 40, 100}) {
    Falling()->hits = hits;
    Falling()->ContinueEndless();
  }
  Ball::speed = -3;
  StartPlay();
  EXPECT_EQ(RowFrames(60 * 10).size(), 3u);  // at 3.75, 6.25 and 8.75 s
  EXPECT_NEAR(BallBody()->gravityScale(), 0.064f, 1e-6);
  EXPECT_LT(BallBody()->velocity().y, -1.0f);
}

// A fall level whose ball speed comes out at 0 or less would hold still or lift the ball
// and give the generator no period: it is said once and the ball stays put.
// No level file may ask for it (the file is refused); the mode's guard holds all the same.
TEST_F(PlayTest, AFallLevelWithoutAPositiveSpeedSaysSoAndStaysStill) {
  engine::Debug::ClearEntries();
  content::LevelData data = content::ParseLevelData(FallLevel(), "test.json");
  data.speed = -10;
  LoadData(kFallLevel, data);
  bool said = false;
  for (const auto& e : engine::Debug::entries()) said = said || e.message.rfind("Fall mode needs a positive ball speed", 0) == 0;
  EXPECT_TRUE(said);
  StartPlay();
  Step(600);
  EXPECT_TRUE(Generated().empty());
  EXPECT_NEAR(TheBall()->transform()->position().y, 0.0f, 1e-3);
}

// Walls scrolled up out of view meet the zone riding above it and go; the count follows.
TEST_F(PlayTest, FallKillZoneRemovesTheWallsThatReachIt) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}])"));
  auto* zone = engine::FindFirst<DestroyColliderFall>();
  ASSERT_NE(zone, nullptr);
  StartPlay();
  Step();
  Wall* wall = PlacedWall(0);
  wall->transform()->SetPosition(zone->transform()->position());
  Step(2);
  EXPECT_EQ(PlacedWall(0), nullptr);
  EXPECT_EQ(Wall::counter, 0);
}

// The ball is not destroyed there: it loses as on a wrong wall, the continue offer first
// (with no wall to clear), then the final loss.
TEST_F(PlayTest, ABallThatReachesTheFallKillZoneLosesAsOnAWrongWall) {
  LoadJson(kFallLevel, FallLevel(R"("walls": [{"position": [20, 40]}])"));
  auto* zone = engine::FindFirst<DestroyColliderFall>();
  StartPlay();
  Step();
  auto* ballCollider = TheBall()->GetComponent<engine::Collider2D>();
  zone->OnTriggerEnter2D(ballCollider);
  EXPECT_TRUE(ContinueOffered());
  Ui()->DeActiveContinueScreenYes();
  EXPECT_NE(PlacedWall(0), nullptr);
  EXPECT_EQ(TheLevel()->noOfHits, 3);
  EXPECT_NE(TheBall(), nullptr);
  // Through the physics this time: the ball flies up into the zone. (In play the zone rides
  // with the camera that follows the ball, beyond what the speed cap lets the ball catch.)
  StartPlay();
  Follow()->SetFollow(nullptr);
  BallBody()->SetGravityScale(0);
  TheBall()->transform()->SetPosition(zone->transform()->position() - Vector3(0, 3, 0));
  BallBody()->SetVelocity({0, 6});
  ASSERT_GE(StepUntil([] { return LoseShown(); }, 120), 0);
  Step();
  EXPECT_EQ(TheBall(), nullptr);
}

}  // namespace
