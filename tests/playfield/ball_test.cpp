// The Ball's start-up and its judging operations on a real jump scene: colour, face and
// controller at start-up, the speed formula, the framed / over-sized / plain dispatch with
// its single- against double-precision comparison, win-or-play and the loss count.
#include "engine/app/Application.h"
#include "playfield/play_fixture.h"
#include "state/MyData.h"

namespace {

using play_test::ContactWith;
using play_test::JumpLevel;
using play_test::PlayTest;

// Records which judging callback ran.
struct Calls {
  // Names are appended, each with a trailing space, so a dispatch that ran two callbacks would
  // read "Sized Framed " and fail the comparison.
  std::string ran;
  // The callbacks capture this, so the Calls object must outlive every callback made from it.
  Ball::passedMethod framed() { return [this] { ran += "Framed "; }; }
  Ball::passedMethod sized() { return [this] { ran += "Sized "; }; }
  Ball::passedMethod plain() { return [this] { ran += "UnFramed "; }; }
};

TEST_F(PlayTest, StartUpShowsTheWhiteBallWithItsFaceAndOneController) {
  // The face is chosen before the scene loads, because the ball picks its face child at start-up;
  // index 4 is checked against faceTemplates below.
  Game::currentFace(4);
  LoadJson(9, JumpLevel());
  Ball* ball = TheBall();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->code(), Ball::kWhite);
  EXPECT_EQ(ball->GetComponent<engine::SpriteRenderer>()->sprite, ball->ballSprites.back());
  EXPECT_EQ(ball->GetComponent<engine::TrailRenderer>()->material().color, MyFunctions::MyData::colors()[6]);
  ASSERT_EQ(ball->transform()->childCount(), 1);
  EXPECT_EQ(ball->transform()->GetChild(0)->gameObject()->name, ball->faceTemplates[4]->name);
  EXPECT_TRUE(Game::started);
  // The level counts as started while time still stands at zero, so the two must be checked
  // separately.
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  ASSERT_EQ(ball->gameObject()->GetComponents<JumpingBall>().size(), 1u);
  EXPECT_TRUE(Jumping()->isActiveAndEnabled());
}

TEST_F(PlayTest, BallOfAnotherGameModeKeepsNoJumpController) {
  LoadJson(9, JumpLevel("", "", 2));
  // A frame runs before the check, so a removal that waits for the end of the frame has taken
  // effect.
  Step();
  EXPECT_EQ(TheBall()->GetComponent<JumpingBall>(), nullptr);
  EXPECT_FALSE(engine::Debug::Contains("Select Game Mode"));
}

TEST_F(PlayTest, SpeedGrowsWithTheBuildIndex) {
  struct Case {
    int buildIndex;
    float levelSpeed, levelIncrease, speed, increase;
  };
  // The expected speed is (buildIndex - 3) * 0.1 plus the level's own speed: scene 9 gives 0.6,
  // scene 92 gives 8.9, and scene 12 with 0.5 gives 0.9 + 0.5 = 1.4. The level's increase is added
  // to a base of 0.1, so 0.02 gives 0.12, and it does not alter the starting speed.
  for (Case c : {Case{9, 0, 0, 0.6f, 0.1f}, Case{92, 0, 0, 8.9f, 0.1f}, Case{12, 0.5f, 0.02f, 1.4f, 0.12f}}) {
    LoadJson(c.buildIndex, JumpLevel("\"speed\": " + std::to_string(c.levelSpeed) +
                                     ", \"speedIncrease\": " + std::to_string(c.levelIncrease)));
    EXPECT_NEAR(Ball::speed, c.speed, 1e-4) << "scene " << c.buildIndex;
    EXPECT_NEAR(Ball::speedIncrease, c.increase, 1e-6) << "scene " << c.buildIndex;
  }
}

TEST_F(PlayTest, PausingTheBallRestoresItsSpeed) {
  LoadJson(9, JumpLevel());
  // This differs from the 0.6 that scene 9 starts with, so resuming must bring back the speed at
  // the pause and not the level's initial one.
  Ball::speed = 3.25f;
  TheBall()->PlayBall(false);
  EXPECT_EQ(Ball::speed, 0.0f);
  TheBall()->PlayBall(true);
  EXPECT_EQ(Ball::speed, 3.25f);
}

TEST_F(PlayTest, CodeIsCappedAtWhite) {
  LoadJson(9, JumpLevel());
  TheBall()->code(7);
  EXPECT_EQ(TheBall()->code(), 6);
  // A single change of code must update both the sprite and the trail colour.
  TheBall()->code(4);
  EXPECT_EQ(TheBall()->GetComponent<engine::SpriteRenderer>()->sprite, TheBall()->ballSprites[4]);
  EXPECT_EQ(TheBall()->GetComponent<engine::TrailRenderer>()->material().color, MyFunctions::MyData::colors()[4]);
}

// Scale 1.2 is over-sized and gains a frame; 1.0999 is plain; the single-precision 1.1
// (1.10000002) counts as over-sized against the double 1.1.
TEST_F(PlayTest, FrameCheckDispatchesByFrameAndWidth) {
  LoadJson(9, JumpLevel("", R"([
      {"position": [0, 0], "scale": [1.2, 1]},
      {"position": [2.5, 3], "scale": [1.0999, 1]},
      {"position": [0, 6], "scale": [1.1, 1]},
      {"position": [2.5, 9], "hasFrame": true}
    ])"));
  struct Case {
    const char* wall;
    const char* first;
    const char* second;
  };
  for (Case c : {Case{"Wall 0", "Sized ", "Framed "}, Case{"Wall 1", "UnFramed ", "UnFramed "},
                 Case{"Wall 2", "Sized ", "Framed "}, Case{"Wall 3", "Framed ", "Framed "}}) {
    Wall* wall = WallNamed(c.wall);
    ASSERT_NE(wall, nullptr);
    Calls calls;
    // The first contact with an over-sized wall runs the sized callback and then sets hasFrame, so
    // the same wall takes the framed branch on the second contact. Wall 1 never gains a frame and
    // stays plain both times.
    TheBall()->CorrectColorCheckFrame(ContactWith(wall->gameObject()), calls.framed(), calls.sized(), calls.plain());
    EXPECT_EQ(calls.ran, c.first) << c.wall;
    calls.ran.clear();
    TheBall()->CorrectColorCheckFrame(ContactWith(wall->gameObject()), calls.framed(), calls.sized(), calls.plain());
    EXPECT_EQ(calls.ran, c.second) << c.wall;
  }
  // The frame child follows the flag within a frame.
  Step();
  EXPECT_TRUE(WallNamed("Wall 0")->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(WallNamed("Wall 1")->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(PlayTest, SizedSeesTheWallStillUnframed) {
  LoadJson(9, JumpLevel("", R"([{"position": [0, 0], "scale": [1.5, 1]}])"));
  Wall* wall = WallNamed("Wall 0");
  // Starts as true so that the test also fails if the sized callback never runs.
  bool framedDuringSized = true;
  TheBall()->CorrectColorCheckFrame(
      ContactWith(wall->gameObject()), [] {}, [&] { framedDuringSized = wall->hasFrame; }, [] {});
  EXPECT_FALSE(framedDuringSized);
  EXPECT_TRUE(wall->hasFrame);
}

TEST_F(PlayTest, JumpWinsWhenFewerWallsThanTheTargetChoiceRemain) {
  LoadJson(9, JumpLevel("\"randomTargetFactor\": 3"));
  Level* level = TheLevel();
  struct Case {
    int gameMode, walls;
    const char* expected;
  };
  // In game mode 1 the factor of 3 is the threshold: 2 walls win, while exactly 3 play on. Game
  // mode 2 ignores it, so 2 walls still play and only an empty list wins.
  for (Case c : {Case{1, 2, "Win"}, Case{1, 3, "Play"}, Case{1, 0, "Win"}, Case{2, 2, "Play"}, Case{2, 0, "Win"}}) {
    level->gameMode = c.gameMode;
    // Only the length of the list matters here; entries added by growing it are empty.
    level->walls.resize(c.walls);
    std::string ran;
    TheBall()->CheckWinOrPlay([&] { ran = "Play"; }, [&] { ran = "Win"; });
    EXPECT_EQ(ran, c.expected) << "game mode " << c.gameMode << ", " << c.walls << " walls";
  }
}

TEST_F(PlayTest, OnlyTheFirstLossOffersAContinue) {
  LoadJson(9, JumpLevel());
  std::string ran;
  TheBall()->CheckLose([&] { ran += "Lose "; }, [&] { ran += "FinalLose "; });
  EXPECT_FALSE(Game::started);
  // Set again so that the last check shows a final loss clears the flag too, not just the first
  // loss.
  Game::started = true;
  TheBall()->CheckLose([&] { ran += "Lose "; }, [&] { ran += "FinalLose "; });
  TheBall()->CheckLose([&] { ran += "Lose "; }, [&] { ran += "FinalLose "; });
  EXPECT_EQ(ran, "Lose FinalLose FinalLose ");
  EXPECT_FALSE(Game::started);
}

TEST_F(PlayTest, ColliderWallIndexFindsTheTouchedWallOrKeepsTheTarget) {
  LoadJson(9, JumpLevel());
  Level* level = TheLevel();
  level->wallSelect = 1;
  TheBall()->GetColliderWallIndex(ContactWith(WallNamed("Wall 3")->gameObject()));
  // Compares the wall itself instead of an index, so the test does not depend on the order of the
  // list.
  EXPECT_EQ(level->walls[level->wallSelect].get(), WallNamed("Wall 3"));
  const int before = level->wallSelect;
  TheBall()->GetColliderWallIndex(ContactWith(TheBall()->gameObject()));  // not a wall in the list
  EXPECT_EQ(level->wallSelect, before);
}

TEST_F(PlayTest, AutoPlayTakesTheWallsColourOnlyWhenOn) {
  LoadJson(9, JumpLevel());
  Wall* wall = WallNamed("Wall 0");
  // Colour 2 differs from the ball's starting 6, so a copied colour can be told from an untouched
  // one.
  wall->code(2);
  TheBall()->AutoPlay(ContactWith(wall->gameObject()));
  EXPECT_EQ(TheBall()->code(), 6);
  SetAutoPlay(true);
  TheBall()->AutoPlay(ContactWith(wall->gameObject()));
  EXPECT_EQ(TheBall()->code(), 2);
}

}  // namespace
