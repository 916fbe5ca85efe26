// The mode table: a fifth, stand-in mode registered here and nowhere else plays a tiny
// level through the real builder, Ball, Level and screen flow, from the wrong first landing
// through the continue to the win. Nothing outside the table names its controller.
#include "flow/eye.h"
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

// Each mode's controller tells the eyes of the ball's face where to look, in its own real
// scene: at the target wall itself in jump and in-box mode, straight away from it after a
// reversed in-box launch, along the ball's motion in fall mode, and nowhere (they keep still)
// in cannon mode.
TEST_F(PlayTest, EachModesControllerTellsTheBallsEyesWhereToLook) {
  using engine::Vector2;
  struct Case {
    const char* mode;
    int buildIndex;
    std::string level;
    // Sets the scene up and returns where the eyes should look from `eye` (none: still).
    std::function<std::function<std::optional<Vector2>(engine::Vector3 eye)>()> arrange;
  };
  const Case cases[] = {
      {"jump", 9, R"({"gameMode": 1, "ball": {"position": [0, 0]}, "walls": [{"position": [2, 3]}]})",
       [] {
         return [](engine::Vector3 eye) -> std::optional<Vector2> {
           Wall* target = TheLevel()->walls[TheLevel()->wallSelect].get();
           return Vector2(target->transform()->position() - eye);
         };
       }},
      // In the box as in jump mode the eyes look at the wall itself, not at its aim point:
      // the ball off to the side of the target's aim point tells the two apart.
      {"in-box launch", 21, R"({"gameMode": 2, "ball": {"position": [0, 0]},
         "walls": [{"position": [0, -4]}, {"position": [0, 4], "rotation": 180}],
         "outerFrame": {"min": [-4, -5], "max": [4, 5]}})",
       [] {
         Level* level = TheLevel();
         level->wallSelect = 1;
         const engine::Vector3 wall = level->walls[1]->transform()->position();
         TheBall()->transform()->SetPosition(level->walls[1]->aimPoint()->position() + engine::Vector3{2.0f, -3.0f, 0});
         engine::FindFirst<InBoxBall>()->SetMoveVelocity();
         EXPECT_FALSE(InBoxBall::isOppositeDirection) << "the launch far from the target goes at it";
         return [wall](engine::Vector3 eye) -> std::optional<Vector2> { return Vector2(wall - eye); };
       }},
      {"reversed in-box launch", 21, R"({"gameMode": 2, "ball": {"position": [0, 0]},
         "walls": [{"position": [0, -4]}, {"position": [0, 4], "rotation": 180}],
         "outerFrame": {"min": [-4, -5], "max": [4, 5]}})",
       [] {
         Level* level = TheLevel();
         level->wallSelect = 0;
         const engine::Vector3 wall = level->walls[0]->transform()->position();
         TheBall()->transform()->SetPosition(level->walls[0]->aimPoint()->position() + engine::Vector3{0.3f, 1.0f, 0});
         engine::FindFirst<InBoxBall>()->SetMoveVelocity();
         EXPECT_TRUE(InBoxBall::isOppositeDirection) << "the launch beside the target is reversed";
         return [wall](engine::Vector3 eye) -> std::optional<Vector2> { return Vector2(eye - wall); };
       }},
      {"fall", 45, R"({"gameMode": 4, "noOfHits": 3, "maxNoOfWalls": 8,
         "fall": {"wallTemplates": [{"scale": [1, 1]}]}, "ball": {"position": [0, 0]}, "outerFrame": null})",
       [] {
         TheBall()->GetComponent<engine::Rigidbody2D>()->SetVelocity({1, -2});
         return [](engine::Vector3) -> std::optional<Vector2> { return Vector2{1, -2}; };
       }},
      {"cannon", 9, R"({"gameMode": 3, "cannon": {"position": [0, 0], "seat": 0, "muzzle": 1.1, "barrelLength": 1.3},
         "outerFrame": {"min": [-6, -6], "max": [6, 6]}, "walls": [{"position": [0, 4], "rotation": 180}]})",
       [] { return [](engine::Vector3) -> std::optional<Vector2> { return std::nullopt; }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    engine::Engine::Reset();
    engine::SceneManager::ClearRegistry();
    LoadJson(c.buildIndex, c.level);
    engine::Time::timeScale = 0;  // nothing moves but the eyes
    ASSERT_TRUE(Game::started);
    const std::vector<eye*> eyes = engine::FindAll<eye>();
    ASSERT_FALSE(eyes.empty()) << "the ball's face has eyes";
    const auto expected = c.arrange();
    std::vector<std::pair<engine::Vector3, std::optional<Vector2>>> before;
    for (eye* e : eyes) before.emplace_back(e->transform()->localPosition(), expected(e->transform()->position()));
    Step();
    for (size_t i = 0; i < eyes.size(); ++i) {
      const auto& [rest, want] = before[i];
      if (!want) {
        EXPECT_EQ(eyes[i]->transform()->localPosition(), rest) << "the eye keeps still";
        EXPECT_EQ(eyes[i]->wallPosition, Vector2{});
        continue;
      }
      const Vector2 unit = want->normalized();
      EXPECT_NEAR(eyes[i]->wallPosition.x, unit.x, 1e-4f);
      EXPECT_NEAR(eyes[i]->wallPosition.y, unit.y, 1e-4f);
    }
  }
}

}  // namespace
