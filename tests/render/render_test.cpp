// Render components on real objects: particle bursts that end themselves, trails that
// expire, the camera's canvas mapping, the follow camera, sprite bounds and the world moved
// back to the origin.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

class RenderTest : public testing_support::HeadlessGame {};

// A 100x100 picture opaque only in its right half: 1 m square at 100 pixels per metre.
SpritePtr RightHalfSprite() {
  Image img(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) img.at(x, y)[3] = 255;
  return MakeSprite("half", std::move(img), 100);
}

PrefabPtr BurstTemplate() {
  return MakePrefab("Burst", [](GameObject& go) {
    auto* ps = go.AddComponent<ParticleSystem>();
    ps->emission.burstCount = 30;
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeedMin = ps->main.startSpeedMax = 1.0f;
    ps->main.gravityModifier = 0;
  });
}

TEST_F(RenderTest, BurstFromASpriteSilhouettePlaysOnceThenRemovesItsObject) {
  // The explosion pattern: a wall spawns a copy of its template, hands it its colour, sprite
  // and scale, and is destroyed in the same frame.
  auto* wall = CreateGameObject("Wall");
  wall->transform()->SetPosition({2, 3});
  wall->transform()->SetLocalScale({3, 1, 1});
  wall->AddComponent<SpriteRenderer>()->sprite = RightHalfSprite();

  GameObject* burst = Instantiate(BurstTemplate(), wall->transform()->position(), wall->transform()->rotation());
  auto* ps = burst->GetComponent<ParticleSystem>();
  ps->main.startColor = Color(0.4f, 0.4f, 0.4f, 1);
  ps->shape.scale = wall->transform()->localScale();
  ps->shape.sprite = wall->GetComponent<SpriteRenderer>()->sprite;
  Ref<GameObject> burstRef(burst);
  Destroy(wall);
  Step();
  ASSERT_TRUE(burstRef);
  ASSERT_TRUE(ps->hasPlayed());
  ASSERT_EQ(ps->particles().size(), 30u);
  // Emitted over the right half of the 3 m x 1 m silhouette, then moved 1/60 m outward.
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.position.x, 2.0f - 0.02f);
    EXPECT_LE(p.position.x, 3.5f + 0.02f);
    EXPECT_LE(std::fabs(p.position.y - 3), 0.5f + 0.02f);
    EXPECT_EQ(p.color, Color(0.4f, 0.4f, 0.4f, 1));
  }

  // It plays on at a time scale of 0 (unscaled by default), once, and then is gone.
  Time::timeScale = 0;
  Step(20);
  EXPECT_TRUE(burstRef);
  EXPECT_TRUE(ps->isPlaying());
  Step(15);
  EXPECT_FALSE(burstRef);
}

TEST_F(RenderTest, BurstFromAScatteredSilhouetteStartsEveryParticleOnAnOpaquePixel) {
  // 64x32 pixels at 100 per metre, opaque in pieces of every kind: a thin column (a run a
  // row), a wide bar, a block that ends on the last pixel and one whose rows run on into
  // the start of the next row; a patch just under the opacity threshold never emits.
  constexpr int kW = 64, kH = 32;
  Image img(kW, kH);
  const auto fill = [&](int x0, int x1, int y0, int y1, uint8_t alpha) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) img.at(x, y)[3] = alpha;
  };
  fill(3, 5, 0, kH, 255);     // the column
  fill(20, 60, 10, 14, 200);  // the bar
  fill(56, kW, 24, kH, 128);  // the corner block, at the threshold
  fill(0, 2, 25, kH, 255);    // where the block's rows wrap to
  fill(30, 40, 20, 22, 127);  // faint: not part of the silhouette
  const SpritePtr sprite = MakeSprite("scattered", img, 100);

  GameObject* burst = Instantiate(BurstTemplate(), {0, 0}, Quaternion::identity());
  auto* ps = burst->GetComponent<ParticleSystem>();
  ps->emission.burstCount = ps->main.maxParticles = 200;
  ps->main.startSpeedMin = ps->main.startSpeedMax = 0;  // each particle stays where it began
  ps->shape.sprite = sprite;
  Step();
  ASSERT_EQ(ps->particles().size(), 200u);

  int column = 0, bar = 0, corner = 0;
  for (const auto& p : ps->particles()) {
    // Back to image pixels: x from the left, rows from the top.
    const float fx = (p.position.x / sprite->width() + 0.5f) * kW, fy = (0.5f - p.position.y / sprite->height()) * kH;
    bool onOpaque = false;
    int x = 0, y = 0;
    for (float e : {0.0f, -0.01f, 0.01f})  // a hair either way for rounding at a pixel's edge
      for (float f : {0.0f, -0.01f, 0.01f}) {
        const int tx = static_cast<int>(std::floor(fx + e)), ty = static_cast<int>(std::floor(fy + f));
        if (!onOpaque && tx >= 0 && tx < kW && ty >= 0 && ty < kH && img.at(tx, ty)[3] >= 128) onOpaque = true, x = tx, y = ty;
      }
    ASSERT_TRUE(onOpaque) << "a particle began at pixel (" << fx << ", " << fy << ")";
    column += x >= 3 && x < 5;
    bar += y >= 10 && y < 14 && x >= 20;
    corner += y >= 24 && x >= 56;
  }
  // Every piece gets its share, not only the first runs.
  EXPECT_GT(column, 10);
  EXPECT_GT(bar, 40);
  EXPECT_GT(corner, 10);
}

TEST_F(RenderTest, BurstWithoutShapeSpriteUsesTheDiscAndScaledTimeWhenAsked) {
  GameObject* burst = Instantiate(BurstTemplate(), {0, 0}, Quaternion::identity());
  auto* ps = burst->GetComponent<ParticleSystem>();
  ps->shape.radius = 0.5f;
  ps->main.useUnscaledTime = false;
  ps->main.stopAction = ParticleSystem::MainModule::StopAction::None;
  Ref<GameObject> ref(burst);
  Time::timeScale = 0;
  Step();
  ASSERT_EQ(ps->particles().size(), 30u);
  for (const auto& p : ps->particles()) {
    EXPECT_LE(p.position.magnitude(), 0.5f + 1e-4f);
    EXPECT_EQ(p.age, 0.0f);  // frozen with play
  }
  Time::timeScale = 1;
  Step(40);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ref);  // no stop action: the object stays
}

TEST_F(RenderTest, TrailSamplesWhileEmittingAndItsPointsExpire) {
  auto* ball = CreateGameObject("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  for (int i = 0; i < 30; ++i) {
    ball->transform()->SetPosition({i * 0.1f, 0});
    Step();
  }
  // Points live a quarter second: fifteen frames' worth, the newest at the ball.
  EXPECT_EQ(trail->points().size(), 15u);
  EXPECT_NEAR(trail->points().back().position.x, 2.9f, 1e-5f);
  EXPECT_LT(trail->points().front().age, 0.25f);

  trail->emitting = false;
  Step(7);
  EXPECT_EQ(trail->points().size(), 8u);
  Step(8);
  EXPECT_TRUE(trail->points().empty());

  // Turned off: the ribbon goes and nothing is sampled.
  trail->emitting = true;
  Step();
  EXPECT_EQ(trail->points().size(), 1u);
  trail->SetEnabled(false);
  Step(3);
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(RenderTest, CameraMapsTheCanvasOntoItsView) {
  auto* go = CreateGameObject("Main Camera");
  go->transform()->SetPosition({1, 10, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 8;  // 16 m tall, 9 m wide
  const float halfW = 8 * 1080.0f / 1920.0f;
  EXPECT_EQ(Camera::main(), cam);
  struct Case {
    Vector2 canvas, world;
  } cases[] = {{{0, 0}, {1 - halfW, 2}}, {{1080, 1920}, {1 + halfW, 18}}, {{540, 960}, {1, 10}}};
  for (const Case& c : cases) {
    Vector2 w = cam->CanvasToWorld(c.canvas);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    Vector2 back = cam->WorldToCanvas(c.world);
    EXPECT_NEAR(back.x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(back.y, c.canvas.y, 1e-2f);
  }
  go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, FollowCameraClosesOnTheTargetInScaledTimeAndStaysWhenCleared) {
  auto* camGo = CreateGameObject("Main Camera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* follow = camGo->AddComponent<FollowCamera>();
  follow->offset = {0, 2};
  follow->followX = false;
  auto* ball = CreateGameObject("Ball");
  ball->transform()->SetPosition({5, 10});
  follow->SetFollow(ball->transform());

  Step();
  float y1 = camGo->transform()->position().y;
  EXPECT_GT(y1, 0);
  EXPECT_LT(y1, 12);
  Step(300);
  EXPECT_NEAR(camGo->transform()->position().y, 12, 1e-3f);
  EXPECT_EQ(camGo->transform()->position().x, 0);    // followX off
  EXPECT_EQ(camGo->transform()->position().z, -10);  // depth kept

  ball->transform()->SetPosition({5, 20});
  Time::timeScale = 0;
  Step(10);
  EXPECT_NEAR(camGo->transform()->position().y, 12, 1e-3f);  // paused play holds the view
  Time::timeScale = 1;
  follow->SetFollow(nullptr);
  Step(60);
  EXPECT_NEAR(camGo->transform()->position().y, 12, 1e-3f);
  EXPECT_EQ(follow->Follow(), nullptr);

  // A destroyed target reads as cleared.
  follow->SetFollow(ball->transform());
  Destroy(ball);
  Step(2);
  EXPECT_EQ(follow->Follow(), nullptr);
}

TEST_F(RenderTest, SpriteBoundsFollowScaleRotationAndPivot) {
  Image img(200, 100);
  auto sprite = MakeSprite("bar", std::move(img), 100);  // 2 m x 1 m
  auto* go = CreateGameObject("Bar");
  go->transform()->SetPosition({1, 1});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  EXPECT_EQ(sr->boundsMin(), Vector2(0, 0.5f));
  EXPECT_EQ(sr->boundsMax(), Vector2(2, 1.5f));
  go->transform()->SetLocalScale({2, 2, 1});
  go->transform()->SetRotation(Quaternion::Euler(90));
  EXPECT_NEAR(sr->boundsMin().x, 0, 1e-4f);
  EXPECT_NEAR(sr->boundsMin().y, -1, 1e-4f);
  EXPECT_NEAR(sr->boundsMax().x, 2, 1e-4f);
  EXPECT_NEAR(sr->boundsMax().y, 3, 1e-4f);
  EXPECT_TRUE(sr->ContainsWorldPoint({1, 2.9f}));
  EXPECT_FALSE(sr->ContainsWorldPoint({2.5f, 1}));  // on the bar before it turned
}

// Counts the contacts its object begins.
class ContactCount : public Component {
 public:
  int begun = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++begun; }
};

// What a long endless run does every kilometre: the whole world moved back towards the
// origin. Bodies go with their objects and keep their motion, a resting contact goes on
// without beginning again, the trail and the particles come along, the canvases stay, and
// the picture through the camera is the one before.
TEST_F(RenderTest, ShiftWorldMovesAllButTheCanvasesAndLeavesThePicture) {
  const Vector2 far{1100, 3000};  // 3 km up
  auto* cam = CreateGameObject("Camera");
  cam->transform()->SetPosition(far);
  cam->AddComponent<Camera>()->orthographicSize = 5;

  auto* ground = CreateGameObject("Ground");
  ground->transform()->SetPosition(far + Vector2(0, -2));
  ground->AddComponent<SpriteRenderer>()->sprite = RightHalfSprite();
  ground->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  ground->AddComponent<BoxCollider2D>()->SetSize({4, 1});
  auto* resting = CreateGameObject("Resting");
  resting->transform()->SetPosition(far + Vector2(0, -1.5f));
  resting->AddComponent<Rigidbody2D>();
  resting->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* contacts = resting->AddComponent<ContactCount>();

  auto* flyer = CreateGameObject("Flyer");
  flyer->transform()->SetPosition(far + Vector2(-3, 1));
  auto* flight = flyer->AddComponent<Rigidbody2D>();
  flight->SetGravityScale(0);
  flight->SetVelocity({3, 1});
  flyer->AddComponent<SpriteRenderer>()->sprite = RightHalfSprite();
  auto* trail = flyer->AddComponent<TrailRenderer>();
  trail->time = 1;
  Instantiate(BurstTemplate(), Vector3(far + Vector2(1, 1)), Quaternion::identity());

  auto* canvas = CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* panel = CreateGameObject("Panel");
  panel->transform()->SetParent(canvas->transform(), false);
  panel->transform()->SetPosition({540, 960});
  panel->AddComponent<UIRect>();
  panel->AddComponent<UIImage>();

  Step(20);
  ASSERT_EQ(contacts->begun, 1) << "the ball has landed on the ground";
  ASSERT_GT(trail->points().size(), 10u);
  auto draw = [] {
    DrawList list;
    BuildDrawList(Letterbox::Fit(1080, 1920), DrawSettings{}, list);
    return list;
  };
  const DrawList before = draw();
  const Vector2 velocity = flight->velocity();
  const Vector2 trailEnd = trail->points().back().position;

  const Vector2 back{-1024, -3072};
  ShiftWorld(back);
  EXPECT_EQ(Vector2(cam->transform()->position()), far + back);
  EXPECT_EQ(trail->points().back().position, trailEnd + back);
  EXPECT_EQ(Vector2(panel->transform()->position()), Vector2(540, 960)) << "the canvas stays";
  // To a tenth of a pixel: 3 km out a float places a point to a quarter of a millimetre,
  // and the trail's corners are worked out from its points.
  constexpr float kPixel = 0.1f;
  const DrawList after = draw();
  ASSERT_EQ(after.commands.size(), before.commands.size());
  for (size_t i = 0; i < before.commands.size(); ++i) {
    EXPECT_EQ(after.commands[i].kind, before.commands[i].kind) << i;
    EXPECT_NEAR(after.commands[i].rect.x, before.commands[i].rect.x, kPixel) << i;
    EXPECT_NEAR(after.commands[i].rect.y, before.commands[i].rect.y, kPixel) << i;
  }
  ASSERT_EQ(after.vertices.size(), before.vertices.size());
  for (size_t i = 0; i < before.vertices.size(); ++i) {
    EXPECT_NEAR(after.vertices[i].position.x, before.vertices[i].position.x, kPixel) << i;
    EXPECT_NEAR(after.vertices[i].position.y, before.vertices[i].position.y, kPixel) << i;
  }

  Step(20);
  EXPECT_EQ(contacts->begun, 1) << "still resting: no new contact";
  EXPECT_NEAR(resting->transform()->position().y, ground->transform()->position().y + 1.0f, 0.02f);  // on its top
  EXPECT_EQ(flight->velocity(), velocity);
  EXPECT_NEAR(flyer->transform()->position().x, far.x + back.x - 3 + 3 * 40 / 60.0f, 0.01f);
  EXPECT_EQ(WorldShifted().x, back.x);
  EXPECT_EQ(WorldShifted().y, back.y);
}

}  // namespace
