// The mode table: a fifth, stand-in mode registered here and nowhere else plays a tiny
// level through the real builder, Ball, Level and screen flow, from the wrong first landing
// through the continue to the win. Nothing outside the table names its controller.
#include "modes/ModeTable.h"
#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

constexpr int kStandInMode = 5;
constexpr float kFlightSpeed = 6.0f;  // m/s, straight at the target without gravity

// Flies the ball straight at the wall it targets, steering every frame; a correct landing
// clears the wall, the level is won when none is left. Follows the contract the Ball's judging operations set.
class StandInBall : public engine::Component {
 public:
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Collision2D ColliderWall;
  int continues = 0, finalLosses = 0;

  void Start() override {
    level = engine::FindFirst<Level>();
    ball = GetComponent<Ball>();
    Level::ModeOperations& hand = level->modeOperations;
    hand.dontLose = modes::WhileActive(this, &StandInBall::DontLose);
    hand.finalLose = modes::WhileActive(this, &StandInBall::FinalLose);
    GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    ContinuePlay();
  }
  void Update() override {
    if (Game::started) ContinuePlay();
  }
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    Wall* wall = c.gameObject ? c.gameObject->GetComponent<Wall>() : nullptr;
    if (!wall) return;
    ColliderWall = c;
    ball->GetColliderWallIndex(c);
    ball->AutoPlay(c);
    GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
    if (ball->code() == wall->code()) {
      Judge(c);
    } else {
      ball->CheckLose([this] { Lose(); }, [this] { FinalLose(); });
    }
  }
  void Judge(const engine::Collision2D& c) {
    ball->CorrectColorCheckFrame(c, [this] { Clear(); }, [this] { Clear(); }, [this] { Clear(); });
    ball->CheckWinOrPlay([this] { ContinuePlay(); }, [this] { Win(); });
  }
  void Clear() {
    level->walls.erase(level->walls.begin() + level->wallSelect);
    engine::Destroy(ColliderWall.gameObject.get());
    level->wallSelect = 0;
  }
  void ContinuePlay() {
    Wall* target = level->walls.empty() ? nullptr : level->walls[level->wallSelect].get();
    if (!target) return;
    engine::Vector2 to = engine::Vector2(target->transform()->position() - transform()->position());
    GetComponent<engine::Rigidbody2D>()->SetVelocity(to * (kFlightSpeed / to.magnitude()));
  }
  void Win() {
    Game::started = false;
    engine::FindFirst<UiManager>()->ActiveWinScreen();
  }
  void Lose() { engine::FindFirst<UiManager>()->ActiveContinueScreen(); }
  void DontLose() {
    ++continues;
    ball->AutoPlay(ColliderWall);
    Judge(ColliderWall);
  }
  void FinalLose() { ++finalLosses; }
};

class StandInKillZone : public engine::Component {};

class StandInModeTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    modes::ModeRow row;
    row.gameMode = kStandInMode;
    row.name = "stand-in";
    row.addController = [](engine::GameObject& ballObject, const modes::ModeBlocks&) -> engine::Component* {
      return ballObject.AddComponent<StandInBall>();
    };
    row.addKillZone = [](engine::GameObject& zone) { zone.AddComponent<StandInKillZone>(); };
    modes::RegisterMode(row);
  }
  void TearDown() override {
    modes::RemoveMode(kStandInMode);
    PlayTest::TearDown();
  }
};

TEST_F(StandInModeTest, PlaysATinyLevelThroughTheContinueToTheWin) {
  LoadJson(9, R"({
    "gameMode": 5,
    "ball": {"position": [0, 0]},
    "walls": [{"position": [0, 3]}, {"position": [0, 6]}],
    "killZones": [{"position": [0, -13]}]
  })");
  Ball* ball = TheBall();
  ASSERT_NE(ball, nullptr);
  auto* standIn = ball->GetComponent<StandInBall>();
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(standIn->isActiveAndEnabled());
  Step();  // the other modes' controllers go at the end of the start-up frame
  EXPECT_EQ(ball->GetComponent<JumpingBall>(), nullptr);
  EXPECT_FALSE(engine::Debug::Contains("Select Game Mode"));
  ASSERT_NE(engine::FindFirst<StandInKillZone>(), nullptr);
  EXPECT_EQ(engine::FindFirst<DestroyColliderJump>(), nullptr);

  // The white ball lands on a coloured wall: the continue offer, taken through the screen
  // flow, reaches the stand-in through what it handed the Level.
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 300), 0);
  Ui()->DeActiveContinueScreenYes();
  EXPECT_EQ(standIn->continues, 1);
  EXPECT_EQ(TheLevel()->walls.size(), 1u) << "the losing wall was cleared as a correct hit";

  SetAutoPlay(true);
  StartPlay();
  ASSERT_GE(StepUntil([] { return WinShown(); }, 300), 0);
  EXPECT_TRUE(TheLevel()->walls.empty());
  EXPECT_EQ(standIn->finalLosses, 0);
}

TEST_F(StandInModeTest, DecliningTheContinueReachesItsFinalLoss) {
  LoadJson(9, R"({"gameMode": 5, "ball": {"position": [0, 0]}, "walls": [{"position": [0, 3]}]})");
  StartPlay();
  ASSERT_GE(StepUntil([] { return ContinueOffered(); }, 300), 0);
  Ui()->DeActiveContinueScreenNo();
  EXPECT_EQ(TheBall()->GetComponent<StandInBall>()->finalLosses, 1);
}

// A mode the table knows but that has no controller yet: its level loads, and the Ball says
// it has no mode to play rather than standing still in silence.
TEST_F(PlayTest, ALevelOfAModeWithoutAControllerLogsSelectGameMode) {
  modes::ModeRow row;
  row.gameMode = kStandInMode;
  row.name = "no controller";
  modes::RegisterMode(row);
  LoadJson(9, R"({"gameMode": 5, "ball": {"position": [0, 0]}, "walls": [{"position": [0, 3]}]})");
  modes::RemoveMode(kStandInMode);
  ASSERT_NE(TheBall(), nullptr);
  EXPECT_TRUE(engine::Debug::Contains("Select Game Mode"));
  EXPECT_EQ(TheBall()->GetComponent<JumpingBall>(), nullptr) << "no other mode's controller stands in";
}

}  // namespace
