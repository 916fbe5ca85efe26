// Walls and bursts on real scenes: the corner wall's aim point, body types and lifetimes by
// game mode, the live-wall count, and the bursts' colour, shape and independence.
#include <set>

#include "engine/core/Random.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/play_fixture.h"
#include "state/MyData.h"

namespace {

using play_test::JumpLevel;
using play_test::PlayTest;

// Both walls offer the same three aim points and differ only in how one is picked: at random for
// "Wall 0", by number for "Wall 1". That number counts from one, so a mainTarget of 3 means "Aim
// point 3".
constexpr const char* kCornerWalls = R"([
      {"position": [0, 0], "scale": [1.8, 1], "aimPoints": [[-0.3, 0.8], [0, 0.8], [0.3, 0.8]],
       "corner": {"isRandomTarget": true}},
      {"position": [3, 3], "scale": [1.8, 1], "aimPoints": [[-0.3, 0.8], [0, 0.8], [0.3, 0.8]],
       "corner": {"mainTarget": 3}}
    ])";

// The pick is made while the level loads, so each round seeds the generator first and then loads
// afresh. With three candidates and an even draw, 30 rounds would miss one about once in 60,000
// tries; the seeds are fixed, so the outcome repeats from run to run.
TEST_F(PlayTest, CornerWallMakesACandidateTheAimPointNeverTheFrame) {
  std::set<std::string> chosen;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    engine::Random::InitState(seed);
    LoadJson(9, JumpLevel("", kCornerWalls));
    engine::Transform* wall = WallNamed("Wall 0")->transform();
    // The frame plus three aim points. Stopping here on a mismatch keeps the child lookups below
    // within range.
    ASSERT_EQ(wall->childCount(), 4);
    EXPECT_EQ(wall->GetChild(0)->gameObject()->name, "Frame");
    chosen.insert(wall->GetChild(1)->gameObject()->name);
    EXPECT_EQ(WallNamed("Wall 1")->aimPoint()->gameObject()->name, "Aim point 3");
  }
  // Equality checks both directions: each candidate turned up at least once, and nothing else,
  // such as "Frame", was ever picked.
  EXPECT_EQ(chosen, (std::set<std::string>{"Aim point 1", "Aim point 2", "Aim point 3"}));
}

// The wall asks for a kinematic body, so mode 1 shows that the request is honoured, and a static
// body in modes 2 and 3 can only come from the mode overriding it.
TEST_F(PlayTest, InBoxAndCannonWallsAreStaticOthersKeepTheirBody) {
  const std::string walls = R"([{"position": [0, 0], "body": "kinematic"}])";
  for (int mode : {1, 2, 3}) {
    LoadJson(9, JumpLevel("", walls, mode));
    const auto type = WallNamed("Wall 0")->GetComponent<engine::Rigidbody2D>()->bodyType();
    EXPECT_EQ(type, mode == 1 ? engine::RigidbodyType2D::Kinematic : engine::RigidbodyType2D::Static) << mode;
  }
}

TEST_F(PlayTest, FallWallsLeaveAfterFifteenSecondsAndTheCountFollows) {
  // The walls sit above the ball, which falls away from them in this mode.
  LoadJson(9, JumpLevel("\"noOfHits\": 3", R"([
      {"position": [0, 4]}, {"position": [2.5, 6]}, {"position": [0, 8]}, {"position": [2.5, 10]}, {"position": [0, 12]}
    ])", 4));
  EXPECT_EQ(Wall::counter, 5);
  StartPlay();
  // At 60 steps to the second, this stops at 14 s with all five walls still there; the next 120
  // steps reach 16 s, so the two checks bracket the fifteen-second limit.
  Step(14 * 60);
  EXPECT_EQ(engine::FindAll<Wall>().size(), 5u);
  Step(2 * 60);
  EXPECT_TRUE(engine::FindAll<Wall>().empty());
  // The counter is kept apart from the scene's objects, so it is checked separately from the
  // search: it must come down with the walls.
  EXPECT_EQ(Wall::counter, 0);
}

TEST_F(PlayTest, RemovingTheFrameHidesIt) {
  LoadJson(9, JumpLevel("", R"([{"position": [0, 0], "hasFrame": true}])"));
  Wall* wall = WallNamed("Wall 0");
  EXPECT_TRUE(wall->transform()->GetChild(0)->gameObject()->activeSelf());
  // No step follows: this call must clear the flag and hide the frame at once, unlike a plain
  // write to the flag, which waits for the next step.
  wall->RemoveWallFrame();
  EXPECT_FALSE(wall->hasFrame);
  EXPECT_FALSE(wall->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(PlayTest, TheFrameFollowsItsFlagWrittenByAnyRouteAndWhenShownAgain) {
  LoadJson(9, JumpLevel("", R"([{"position": [0, 0]}])"));
  Wall* wall = WallNamed("Wall 0");
  engine::GameObject* frame = wall->transform()->GetChild(0)->gameObject();
  // This component carries the flag over to the frame object as the game steps, which is why every
  // write below is followed by Step(1) before the frame is looked at.
  auto* follower = wall->GetComponent<WallFrame>();
  ASSERT_NE(follower, nullptr);
  EXPECT_FALSE(frame->activeSelf());
  wall->hasFrame = true;
  Step(1);
  EXPECT_TRUE(frame->activeSelf());
  wall->hasFrame = false;
  Step(1);
  EXPECT_FALSE(frame->activeSelf());
  // Written while its follower is off, the flag shows once the follower is back.
  follower->SetEnabled(false);
  wall->hasFrame = true;
  Step(1);
  EXPECT_FALSE(frame->activeSelf());
  follower->SetEnabled(true);
  Step(1);
  EXPECT_TRUE(frame->activeSelf());
  // The flag changes while the whole wall is inactive and no step runs, so the frame can only
  // catch up after the wall is shown again.
  wall->gameObject()->SetActive(false);
  wall->hasFrame = false;
  wall->gameObject()->SetActive(true);
  Step(1);
  EXPECT_FALSE(frame->activeSelf());
}

// Relies on FindAll listing the oldest first, so that the last particle system is the newest
// burst. Returns null when the scene has none.
engine::ParticleSystem* LatestBurst() {
  auto bursts = engine::FindAll<engine::ParticleSystem>();
  return bursts.empty() ? nullptr : bursts.back();
}

TEST_F(PlayTest, BurstsTakeTheColourShapeAndPlaceOfTheirObject) {
  LoadJson(9, JumpLevel("", R"([{"position": [1, 2], "scale": [1.5, 1], "rotation": 10}])"));
  Wall* wall = WallNamed("Wall 0");
  wall->code(1);
  MyFunctions::ExplosionEffect::Wall(wall->gameObject());
  engine::ParticleSystem* p = LatestBurst();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->main.startColor, MyFunctions::MyData::colors()[1]);
  EXPECT_EQ(p->shape.scale, wall->transform()->localScale());
  EXPECT_EQ(p->shape.sprite, wall->GetComponent<engine::SpriteRenderer>()->sprite);
  EXPECT_EQ(p->transform()->position(), wall->transform()->position());
  EXPECT_NEAR(p->transform()->eulerZ(), 10.0f, 1e-3);
  // Having no parent is what lets the burst stay when its wall is destroyed.
  EXPECT_EQ(p->transform()->parent(), nullptr);

  // A frame's burst has a fixed grey rather than the wall's colour, yet still takes its shape from
  // the wall's sprite.
  MyFunctions::ExplosionEffect::Frame(wall->gameObject());
  EXPECT_EQ(LatestBurst()->main.startColor, engine::Color(0.4f, 0.4f, 0.4f, 1.0f));
  EXPECT_EQ(LatestBurst()->shape.sprite, wall->GetComponent<engine::SpriteRenderer>()->sprite);

  // Two codes in turn on the same ball show that the colour is read when each burst is made.
  for (int code : {6, 4}) {
    TheBall()->code(code);
    MyFunctions::ExplosionEffect::Ball(TheBall()->gameObject());
    EXPECT_EQ(LatestBurst()->main.startColor, MyFunctions::MyData::colors()[code]) << code;
  }
}

TEST_F(PlayTest, BurstOutlivesTheObjectDestroyedWithIt) {
  LoadJson(9, JumpLevel());
  engine::GameObject* wall = WallNamed("Wall 0")->gameObject();
  MyFunctions::ExplosionEffect::Wall(wall);
  engine::Destroy(wall);
  Step();
  ASSERT_NE(LatestBurst(), nullptr);
  EXPECT_TRUE(LatestBurst()->hasPlayed());
}

// The menus' buttons carry their own template; the burst spawns it without tuning.
struct FakeLevelButton : engine::Component {
  // The button bursts take the component type as a template argument, so a component with just
  // this field is enough for them.
  engine::PrefabPtr explosionTemplate;
};

TEST_F(PlayTest, ButtonBurstsSpawnTheButtonsTemplate) {
  LoadJson(9, JumpLevel());
  engine::GameObject* go = engine::CreateGameObject("Level button");
  go->transform()->SetPosition({3, 4, 0});
  go->AddComponent<FakeLevelButton>()->explosionTemplate =
      engine::MakePrefab("Button burst", [](engine::GameObject& o) { o.AddComponent<engine::ParticleSystem>(); });
  MyFunctions::ExplosionEffect::LevelButton<FakeLevelButton>(go);
  MyFunctions::ExplosionEffect::FaceButton<FakeLevelButton>(go);
  int spawned = 0;
  // Matched by name, so other particle systems in the scene don't count; the total of two is one
  // for each call.
  for (auto* p : engine::FindAll<engine::ParticleSystem>())
    if (p->gameObject()->name == "Button burst") {
      ++spawned;
      EXPECT_EQ(p->transform()->position(), (engine::Vector3{3, 4, 0}));
    }
  EXPECT_EQ(spawned, 2);
}

}  // namespace
