// How the play-scene builder frames play: the camera's sideways look-ahead towards the wall
// the ball flies to, and the opaque tray the colour buttons sit on.
#include "playfield/play_fixture.h"

namespace {

using play_test::JumpLevel;
using play_test::PlayTest;

// With no damping the camera sits where it aims: a share `lead` of the way from the ball to
// the aim point of the ball's target, sideways.
TEST_F(PlayTest, CameraLooksAheadSidewaysTowardsTheTarget) {
  for (float lead : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(lead);
    engine::Engine::Reset();
    LoadJson(9, JumpLevel(R"("camera": {"damping": 0, "lead": )" + std::to_string(lead) + "}", R"([
        {"position": [0, 0]}, {"position": [3.5, 3]}, {"position": [0, 6]}, {"position": [-3.5, 9]}
      ])"));
    SetAutoPlay(true);
    StartPlay();
    engine::Transform* camera = engine::Camera::main()->transform();
    int inFlight = 0;
    for (int frame = 0; frame < 600 && !WinShown(); ++frame) {
      Step();
      Level* level = TheLevel();
      if (recorder->contacts.empty() || !Game::started || level->walls.empty()) continue;
      const float ballX = TheBall()->transform()->position().x;
      const float aimX = level->walls[level->wallSelect]->transform()->GetChild(1)->position().x;
      ASSERT_NEAR(camera->position().x, ballX + lead * (aimX - ballX), 1e-3) << "frame " << frame;
      ++inFlight;
    }
    EXPECT_TRUE(WinShown());
    EXPECT_GT(inFlight, 60);
  }
}

// The walls that scroll below the field go under the tray: opaque, across the whole bottom
// edge of the view, drawn over the walls and under the colour buttons, and tall enough for
// a pressed button.
TEST_F(PlayTest, ColourButtonsSitOnATrayOverTheWalls) {
  LoadJson(9, JumpLevel());
  const engine::Camera* camera = engine::Camera::main();
  const engine::SpriteRenderer* tray = nullptr;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Button tray") tray = sr;
  ASSERT_NE(tray, nullptr);
  const engine::Vector2 centre(camera->transform()->position());
  // From its top over the buttons on down past the view's bottom edge (under a home bar).
  EXPECT_LE(tray->boundsMin().y, centre.y - camera->orthographicSize);
  EXPECT_LE(tray->boundsMin().x, centre.x - camera->halfWidth());
  EXPECT_GE(tray->boundsMax().x, centre.x + camera->halfWidth());
  EXPECT_EQ(tray->color.a, 1.0f);
  for (ColorButton* b : Buttons()) {
    const auto* sr = b->GetComponent<engine::SpriteRenderer>();
    EXPECT_GT(sr->sortingOrder, tray->sortingOrder);
    const float radius = (sr->boundsMax().y - sr->boundsMin().y) / 2;
    EXPECT_LT(b->transform()->position().y + radius * ColorButton::kPressScale, tray->boundsMax().y);
  }
  for (Wall* w : engine::FindAll<Wall>()) EXPECT_LT(w->GetComponent<engine::SpriteRenderer>()->sortingOrder, tray->sortingOrder);
}

}  // namespace
