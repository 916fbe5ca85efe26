// The scene dressing on small real scenes: where an eye looks (simple and detailed reach,
// a reversed in-box launch, fall mode's velocity, and the cases where it keeps still), the
// scrolling background's offset, the view-sized object and the camera that stops following.
#include <optional>

#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "flow/BGScroll.h"
#include "flow/CameraScript.h"
#include "flow/VirtualCamera.h"
#include "flow/eye.h"
#include "flow/scene_fixture.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "support/HeadlessGame.h"

namespace flow_test {
namespace {

using engine::Vector3;

constexpr Vector3 kFaceAt{1, 2, 0}, kEyeRest{1.2f, 2.1f, 0};

struct EyeCase {
  const char* what = "";
  int scene = kLevel1;
  int gameMode = 1;
  bool started = true;
  bool details = false;
  bool reversed = false;
  Vector3 target{10, 2.1f, 0};  // straight to the right of the eye
  Vector3 expected;             // the eye's world position after a frame
};

class EyeTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::SceneManager::ClearRegistry();
  }
  void TearDown() override {
    HeadlessGame::TearDown();
    engine::SceneManager::ClearRegistry();
  }

  // A face with one eye, a level whose target is one wall, and a ball with a body; the
  // level, wall and ball are there to be read, not to play. The level gets the look
  // direction a controller of the case's mode hands it: towards the target (away after a
  // reversed launch), along the ball's velocity in fall mode, none for the cannon.
  eye* Build(const EyeCase& c) {
    engine::SceneManager::Register(c.scene, "Eye", [this, c](engine::Scene&) {
      auto* levelObject = engine::CreateGameObject("Level");
      level = levelObject->AddComponent<Level>();
      level->SetEnabled(false);
      auto* wallObject = engine::CreateGameObject("Wall");
      wallObject->transform()->SetPosition(c.target);
      Wall* wall = wallObject->AddComponent<Wall>();
      wall->SetEnabled(false);
      level->walls = {wall};
      level->wallSelect = 0;
      auto* ballObject = engine::CreateGameObject("Ball");
      ballObject->AddComponent<Ball>()->SetEnabled(false);
      body = ballObject->AddComponent<engine::Rigidbody2D>();
      body->SetBodyType(engine::RigidbodyType2D::Kinematic);
      level->modeOperations.lookDirection = LookDirection(c, wall, body);
      auto* face = engine::CreateGameObject("Face");
      face->transform()->SetPosition(kFaceAt);
      auto* eyeObject = engine::CreateGameObject("Eye", face->transform());
      eyeObject->transform()->SetPosition(kEyeRest);
      look = eyeObject->AddComponent<eye>();
      look->details = c.details;
      look->xP = 0.05f;
      look->xN = 0.1f;
    });
    Game::gameMode = c.gameMode;
    Game::started = c.started;
    engine::SceneManager::LoadScene(c.scene);
    Step(2);  // loaded, then started
    engine::Time::timeScale = 0;  // nothing falls or moves but the eye
    return look;
  }

  using Look = decltype(Level::ModeOperations::lookDirection);
  static Look LookDirection(const EyeCase& c, Wall* wall, engine::Rigidbody2D* ballBody) {
    if (c.gameMode == 3) return [](Vector3) -> std::optional<engine::Vector2> { return std::nullopt; };
    if (c.gameMode == 4) {
      engine::Ref<engine::Rigidbody2D> fall(ballBody);
      return [fall](Vector3) -> std::optional<engine::Vector2> {
        if (!fall) return std::nullopt;
        return fall->velocity();
      };
    }
    engine::Ref<Wall> target(wall);
    return [target, reversed = c.reversed](Vector3 from) -> std::optional<engine::Vector2> {
      const engine::Vector2 towards(target->transform()->position() - from);
      return reversed ? -towards : towards;
    };
  }

  Level* level = nullptr;
  engine::Rigidbody2D* body = nullptr;
  eye* look = nullptr;
};

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(EyeTest, EyeLooksAtTheTargetWithinItsReachAndKeepsStillWhereItShould) {
  const Vector3 rest = kEyeRest;
  const EyeCase cases[] = {
      {"simple reach, target right", kLevel1, 1, true, false, false, {10, 2.1f, 0}, rest + Vector3{0.05f, 0, 0}},
      {"detailed reach, target left", kLevel1, 1, true, true, false, {-10, 2.1f, 0}, rest + Vector3{-0.075f, 0, -2}},
      {"reversed in-box launch looks away", kLevel1, 2, true, false, true, {10, 2.1f, 0}, rest - Vector3{0.05f, 0, 0}},
      {"cannon mode keeps still", kLevel1, 3, true, false, false, {10, 2.1f, 0}, rest},
      {"not started keeps still", kLevel1, 1, false, false, false, {10, 2.1f, 0}, rest},
      {"a menu keeps still", kEndlessSelect, 1, true, false, false, {10, 2.1f, 0}, rest},
  };
  for (const EyeCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Reset();
    Build(c);
    Step();
    ExpectNear(look->transform()->position(), c.expected);
  }
}

TEST_F(EyeTest, InFallModeTheEyeLooksAlongTheFallAndStopsWithTheBall) {
  EyeCase c;
  c.gameMode = 4;
  Build(c);
  body->SetVelocity({0, -3});
  Step();
  ExpectNear(look->transform()->position(), kEyeRest + Vector3{0, -0.05f, 0});
  EXPECT_NEAR(look->wallPosition.y, -1.0f, 1e-6f);
  // The face moves on; with the ball gone the eye stays where it was.
  engine::Destroy(body->gameObject());
  Step();
  look->transform()->parent()->SetPosition(kFaceAt + Vector3{0, 5, 0});
  Step();
  ExpectNear(look->transform()->position(), kEyeRest + Vector3{0, 5 - 0.05f, 0});
}

TEST_F(EyeTest, BackgroundScrollsByPositionOverScaleAndViewSizedObjectsFitTheCamera) {
  engine::SceneManager::Register(kLevel1, "Dressing", [](engine::Scene&) {
    auto* back = engine::CreateGameObject("Background");
    back->transform()->SetPosition({3, 4, 0});
    back->transform()->SetLocalScale({2, 2, 1});
    back->AddComponent<engine::SpriteRenderer>();
    back->AddComponent<BGScroll>();
    auto* cam = engine::CreateGameObject("Camera");
    cam->AddComponent<engine::Camera>()->orthographicSize = 9;
    cam->AddComponent<CameraScript>();
    cam->AddComponent<engine::FollowCamera>()->SetFollow(back->transform());
    cam->AddComponent<VirtualCamera>();
  });
  engine::SceneManager::LoadScene(kLevel1);
  Step(2);
  auto* back = engine::FindFirst<BGScroll>();
  EXPECT_EQ(back->GetComponent<engine::SpriteRenderer>()->material().mainTextureOffset, (engine::Vector2{1.5f, 2}));
  auto* cam = engine::FindFirst<CameraScript>();
  EXPECT_EQ(cam->transform()->localScale(), (Vector3{10, 18, 0}));
  auto* follow = cam->GetComponent<engine::FollowCamera>();
  ASSERT_NE(follow->Follow(), nullptr);
  cam->GetComponent<VirtualCamera>()->StopCameraFollow();
  EXPECT_EQ(follow->Follow(), nullptr);
}

}  // namespace
}  // namespace flow_test
