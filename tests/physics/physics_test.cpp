#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

// Writes down every contact-begin its object is told about; optional hooks act on them.
struct Recorder : Component {
  int collisions = 0;
  int triggers = 0;
  std::vector<std::string> log;  // "collision:<other>" or "trigger:<other>"
  Collision2D last;
  std::function<void(Recorder&, const Collision2D&)> onCollision;
  std::function<void(Recorder&, Collider2D*)> onTrigger;

  void OnCollisionEnter2D(const Collision2D& c) override {
    ++collisions;
    log.push_back("collision:" + c.gameObject->name);
    last = c;
    if (onCollision) onCollision(*this, c);
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    ++triggers;
    log.push_back("trigger:" + other->gameObject()->name);
    if (onTrigger) onTrigger(*this, other);
  }
};

class PhysicsTest : public testing_support::HeadlessGame {
 protected:
  static GameObject* Ball(const std::string& name, Vector2 at, float radius = 0.25f) {
    GameObject* go = CreateGameObject(name);
    go->transform()->SetPosition(at);
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    go->AddComponent<Recorder>();
    return go;
  }
  // A collider with no body: the world gives it a static one.
  static GameObject* Box(const std::string& name, Vector2 at, Vector2 size) {
    GameObject* go = CreateGameObject(name);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    go->AddComponent<Recorder>();
    return go;
  }
  static Rigidbody2D* Body(GameObject* go) { return go->GetComponent<Rigidbody2D>(); }
  static Recorder* Rec(GameObject* go) { return go->GetComponent<Recorder>(); }
};

// ---------------------------------------------------------------------------------------
// Ballistic launches

struct LaunchCase {
  float gravityScale;
  Vector2 target;  // aim point relative to the ball, metres
};

class BallisticLaunch : public PhysicsTest, public ::testing::WithParamInterface<LaunchCase> {
 protected:
  static constexpr float kUp = 2.0f;  // apex height above the aim point, metres

  // The jump mode's launch: rise kUp above the target and come down through it.
  struct Launch {
    Vector2 velocity;
    float flightTime;
  };
  static Launch Compute(float g, Vector2 target) {
    float a = 9.8f * g;
    float vy = std::sqrt(((g + g) * 9.8f) * (target.y + kUp));
    float t = std::sqrt((kUp + kUp) / (g * 9.8f)) + vy / a;
    return {{target.x / t, vy}, t};
  }
};

TEST_P(BallisticLaunch, FreeFlightFollowsTheArcAndCrossesTheAimPoint) {
  const LaunchCase& c = GetParam();
  GameObject* ball = Ball("ball", {0, 0}, 0.1f);
  Body(ball)->SetGravityScale(c.gravityScale);
  Launch launch = Compute(c.gravityScale, c.target);
  Body(ball)->SetVelocity(launch.velocity);

  float a = 9.8f * c.gravityScale;
  std::vector<Vector2> path{{0, 0}};
  int frames = static_cast<int>(launch.flightTime / kFrame) + 10;
  for (int k = 1; k <= frames; ++k) {
    Step();
    Vector2 p = ball->transform()->position();
    float t = k * kFrame;
    // Exact at every step point, not merely close at the end.
    ASSERT_NEAR(p.x, launch.velocity.x * t, 2e-3f) << "frame " << k;
    ASSERT_NEAR(p.y, launch.velocity.y * t - 0.5f * a * t * t, 2e-3f) << "frame " << k;
    path.push_back(p);
  }
  // Where the descent crosses the aim point's height, interpolated between step points.
  float apex = launch.velocity.y / a;
  bool crossed = false;
  for (size_t k = 1; k < path.size() && !crossed; ++k) {
    if (k * kFrame < apex || path[k - 1].y < c.target.y || path[k].y >= c.target.y) continue;
    float f = (path[k - 1].y - c.target.y) / (path[k - 1].y - path[k].y);
    float x = path[k - 1].x + f * (path[k].x - path[k - 1].x);
    EXPECT_NEAR(x, c.target.x, 0.05f);
    crossed = true;
  }
  EXPECT_TRUE(crossed);
}

TEST_P(BallisticLaunch, LandsOnTheTargetWallAndNotItsNeighbours) {
  const LaunchCase& c = GetParam();
  GameObject* ball = Ball("ball", {0, 0}, 0.15f);
  // Three walls side by side; the aim point is the middle one's centre.
  Box("left", c.target + Vector2{-0.7f, 0}, {0.5f, 0.25f});
  Box("target", c.target, {0.5f, 0.25f});
  Box("right", c.target + Vector2{0.7f, 0}, {0.5f, 0.25f});
  Body(ball)->SetGravityScale(c.gravityScale);
  Body(ball)->SetVelocity(Compute(c.gravityScale, c.target).velocity);
  Step(static_cast<int>(Compute(c.gravityScale, c.target).flightTime / kFrame) + 20);
  ASSERT_FALSE(Rec(ball)->log.empty());
  EXPECT_EQ(Rec(ball)->log.front(), "collision:target");
}

INSTANTIATE_TEST_SUITE_P(Arcs, BallisticLaunch,
                         ::testing::Values(LaunchCase{0.3f, {3.0f, 1.5f}}, LaunchCase{0.3f, {-2.5f, -1.0f}},
                                           LaunchCase{2.0f, {3.0f, 1.5f}}, LaunchCase{2.0f, {-2.5f, 4.0f}},
                                           LaunchCase{1.25f, {1.2f, -0.5f}}));

// ---------------------------------------------------------------------------------------
// Contacts

TEST_F(PhysicsTest, OneCollisionBeginPerTouchNotPerStep) {
  GameObject* ball = Ball("ball", {0, 1.0f});
  GameObject* floor = Box("floor", {0, 0}, {4, 0.5f});
  Step(240);  // falls, lands, rests (and falls asleep) on the floor
  EXPECT_EQ(Rec(ball)->collisions, 1);
  EXPECT_EQ(Rec(floor)->collisions, 1);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);

  Body(ball)->SetVelocity({0, 4});  // off the floor, and back down onto it
  Step(240);
  EXPECT_EQ(Rec(ball)->collisions, 2);
  EXPECT_EQ(Rec(floor)->collisions, 2);
  EXPECT_THAT(Rec(ball)->log, ::testing::ElementsAre("collision:floor", "collision:floor"));
}

TEST_F(PhysicsTest, BouncingBallGetsABeginForEveryBounce) {
  GameObject* ball = Ball("ball", {0, 2.0f});
  ball->GetComponent<CircleCollider2D>()->SetBounciness(0.8f);
  Box("floor", {0, 0}, {4, 0.5f});
  bool airborne = true;
  int touchesWhileOnTheFloor = 0;
  Rec(ball)->onCollision = [&](Recorder&, const Collision2D&) {
    if (!airborne) ++touchesWhileOnTheFloor;
    airborne = false;
  };
  for (int i = 0; i < 180; ++i) {
    Step();
    if (ball->transform()->position().y > 0.52f) airborne = true;  // resting height is 0.5
  }
  EXPECT_GE(Rec(ball)->collisions, 3);
  EXPECT_EQ(touchesWhileOnTheFloor, 0);
}

TEST_F(PhysicsTest, TriggersAndSolidsReachBothSidesByTheirOwnHook) {
  GameObject* ball = Ball("ball", {0, 3});
  GameObject* gate = Box("gate", {0, 1.5f}, {2, 0.5f});
  gate->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  GameObject* floor = Box("floor", {0, 0}, {4, 0.5f});
  Step(180);

  EXPECT_THAT(Rec(ball)->log, ::testing::ElementsAre("trigger:gate", "collision:floor"));
  EXPECT_THAT(Rec(gate)->log, ::testing::ElementsAre("trigger:ball"));
  EXPECT_THAT(Rec(floor)->log, ::testing::ElementsAre("collision:ball"));
  EXPECT_LT(ball->transform()->position().y, 1.0f);  // went through the trigger

  // Each side sees the other side, and a normal pointing from the other towards itself.
  const Collision2D& seenByBall = Rec(ball)->last;
  EXPECT_EQ(seenByBall.gameObject.get(), floor);
  EXPECT_EQ(seenByBall.collider.get(), floor->GetComponent<BoxCollider2D>());
  EXPECT_EQ(seenByBall.otherCollider.get(), ball->GetComponent<CircleCollider2D>());
  EXPECT_EQ(seenByBall.transform(), floor->transform());
  EXPECT_NEAR(seenByBall.normal.y, 1.0f, 1e-4f);
  EXPECT_GT(seenByBall.relativeVelocity.y, 3.0f);  // the floor rushes up at the falling ball
  const Collision2D& seenByFloor = Rec(floor)->last;
  EXPECT_EQ(seenByFloor.gameObject.get(), ball);
  EXPECT_NEAR(seenByFloor.normal.y, -1.0f, 1e-4f);
  EXPECT_NEAR(seenByFloor.point.y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, HandlerMayTurnTheBallIntoATriggerAndLaunchIt) {
  // What a won jump does: the ball becomes a trigger and flies up through everything.
  GameObject* ball = Ball("ball", {0, 1});
  Box("floor", {0, 0}, {4, 0.5f});
  GameObject* ceiling = Box("ceiling", {0, 4}, {4, 0.5f});
  Rec(ball)->onCollision = [](Recorder& r, const Collision2D&) {
    r.GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    r.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    r.GetComponent<Rigidbody2D>()->SetVelocity({0, 30});
  };
  Step(30);
  EXPECT_THAT(Rec(ball)->log, ::testing::ElementsAre("collision:floor", "trigger:ceiling"));
  EXPECT_THAT(Rec(ceiling)->log, ::testing::ElementsAre("trigger:ball"));
  EXPECT_GT(ball->transform()->position().y, 5.0f);
}

TEST_F(PhysicsTest, HandlerMayChangeBodyTypes) {
  // At its first touch the ball freezes as a static body; made dynamic again later, it
  // falls once the floor under it is gone.
  GameObject* ball = Ball("ball", {0, 1});
  GameObject* floor = Box("floor", {0, 0}, {4, 0.5f});
  Rec(ball)->onCollision = [](Recorder& r, const Collision2D&) {
    r.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  };
  Step(30);
  Vector2 stuck = ball->transform()->position();
  EXPECT_GT(stuck.y, 0.45f);
  Step(30);
  EXPECT_EQ(Vector2(ball->transform()->position()), stuck);
  EXPECT_EQ(Body(ball)->velocity(), Vector2(0, 0));

  Body(ball)->SetBodyType(RigidbodyType2D::Dynamic);
  floor->SetActive(false);
  Step(30);
  EXPECT_LT(ball->transform()->position().y, 0.0f);
}

TEST_F(PhysicsTest, DestroyingAndDeactivatingInsideAHandlerIsSafe) {
  // The ball lands on two walls in the same step; its handler deactivates and destroys
  // both at the first contact, and destroys itself.
  GameObject* ball = Ball("ball", {0, 1}, 0.3f);
  Ref<GameObject> left(Box("left", {-0.5f, 0}, {1, 0.5f}));
  Ref<GameObject> right(Box("right", {0.5f, 0}, {1, 0.5f}));
  Ref<GameObject> ballRef(ball);
  Rec(ball)->onCollision = [&](Recorder& r, const Collision2D& c) {
    for (GameObject* wall : {left.get(), right.get()}) {
      wall->SetActive(false);
      Destroy(wall);
    }
    Destroy(r.gameObject());
    EXPECT_TRUE(c.gameObject);  // still reachable until the end of the frame
  };
  int frames = 0;
  while (ballRef && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(ballRef);
  EXPECT_FALSE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(Physics2D::bodyCount(), 0);
  Step(5);  // nothing left dangling in the world
}

TEST_F(PhysicsTest, BeginsAreHeldUntilTheStepEndsSoAHandlerMayAddAndRemoveBodies) {
  // Box2D reports the touch from inside its step, where the world is locked; the handler
  // runs once the step is over: the ball's transform already shows where the step left it,
  // and bodies made or taken out there enter or leave the world at once.
  GameObject* ball = Ball("ball", {0, 0.6f});
  Ref<GameObject> floor(Box("floor", {0, 0}, {4, 0.5f}));
  Ref<GameObject> spawned;
  int before = -1, afterSpawn = -1, afterRemoval = -1;
  Vector2 seenAt, bodyAt;
  Rec(ball)->onCollision = [&](Recorder&, const Collision2D&) {
    seenAt = ball->transform()->position();
    bodyAt = Body(ball)->position();
    before = Physics2D::bodyCount();
    spawned = Ref<GameObject>(Ball("spawned", {0, 2}));
    afterSpawn = Physics2D::bodyCount();
    floor->SetActive(false);
    afterRemoval = Physics2D::bodyCount();
  };
  int frames = 0;
  while (Rec(ball)->collisions == 0 && frames < 60) {
    Step();
    ++frames;
  }
  ASSERT_EQ(Rec(ball)->collisions, 1);
  EXPECT_EQ(seenAt, bodyAt);
  EXPECT_EQ(afterSpawn, before + 1);
  EXPECT_EQ(afterRemoval, before);
  ASSERT_TRUE(spawned);
  // The floor has gone from under both: they fall on, and nothing else was told.
  const float ballY = ball->transform()->position().y, spawnedY = spawned->transform()->position().y;
  Step(30);
  EXPECT_LT(ball->transform()->position().y, ballY - 0.5f);
  EXPECT_LT(spawned->transform()->position().y, spawnedY - 0.5f);
  EXPECT_EQ(Rec(ball)->collisions, 1);
  EXPECT_EQ(Rec(spawned.get())->collisions, 0);
}

TEST_F(PhysicsTest, WallDestroyedByTheOtherSideIsNotToldAndTheRestGoOn) {
  // Two balls land on one wall in the same step; the first ball's handler deactivates the
  // wall, so the wall hears nothing further and the second ball's begin is dropped with it.
  GameObject* a = Ball("a", {-1, 1});
  GameObject* b = Ball("b", {1, 1});
  GameObject* wall = Box("wall", {0, 0}, {4, 0.5f});
  auto knockOut = [wall](Recorder&, const Collision2D&) { wall->SetActive(false); };
  Rec(a)->onCollision = knockOut;
  Rec(b)->onCollision = knockOut;
  Step(60);
  EXPECT_EQ(Rec(a)->collisions + Rec(b)->collisions, 1);
  EXPECT_LE(Rec(wall)->collisions, 1);  // told of the first, if it was told before the ball
  EXPECT_LT(a->transform()->position().y, -1.0f);  // the wall is gone; both fall on
  EXPECT_LT(b->transform()->position().y, -1.0f);
}

// ---------------------------------------------------------------------------------------
// Queries

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitWithinTheDistance) {
  GameObject* near = Box("near", {3, 0}, {1, 1});
  Box("far", {6, 0}, {1, 1});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.get(), near->GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));   // stops short of it
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));        // nothing that way
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10.0f));  // no direction, no hit
}

TEST_F(PhysicsTest, RaycastSeesTriggersOnlyWhenAskedTo) {
  GameObject* gate = Box("gate", {1.5f, 0}, {0.2f, 1});
  gate->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  GameObject* wall = Box("wall", {3, 0}, {1, 1});
  Physics2D::queriesHitTriggers = true;
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider.get(), gate->GetComponent<BoxCollider2D>());
  Physics2D::queriesHitTriggers = false;
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider.get(), wall->GetComponent<BoxCollider2D>());
  Engine::Reset();
  EXPECT_TRUE(Physics2D::queriesHitTriggers);
}

// ---------------------------------------------------------------------------------------
// Transforms and bodies

TEST_F(PhysicsTest, ScalingAColliderResizesItsShape) {
  for (bool doubled : {false, true}) {
    SCOPED_TRACE(doubled ? "scale doubled" : "scale kept");
    Engine::Reset();
    GameObject* ball = Ball("ball", {0, 0.7f}, 0.1f);
    Body(ball)->SetGravityScale(0);
    GameObject* box = Box("box", {3, 0}, {1, 1});
    Step(5);  // the shape has been built and stepped at scale 1
    EXPECT_FALSE(Physics2D::Raycast({3.75f, 2}, {0, -1}, 4));  // just beside the small box
    if (doubled) box->transform()->SetLocalScale({2, 2, 1});
    EXPECT_EQ(static_cast<bool>(Physics2D::Raycast({3.75f, 2}, {0, -1}, 4)), doubled);

    Body(ball)->SetVelocity({4, 0});
    Step(120);
    EXPECT_EQ(Rec(ball)->collisions, doubled ? 1 : 0);
    EXPECT_EQ(ball->transform()->position().x < 3, doubled);  // stopped by it, or sailed past
  }
}

TEST_F(PhysicsTest, MovingATransformTeleportsItsBody) {
  GameObject* ball = Ball("ball", {0, 1});
  GameObject* floor = Box("floor", {0, 0}, {4, 0.5f});
  Step(180);
  ASSERT_TRUE(Body(ball)->isSleeping());

  // A sleeping body moved into the air wakes and falls from there.
  ball->transform()->SetPosition({10, 3});
  Step();
  Vector2 p = Body(ball)->position();
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_NEAR(p.y, 3.0f, 0.01f);
  Step(30);
  EXPECT_LT(ball->transform()->position().y, 2.0f);

  // A static collider moved is found in its new place, by queries at once and by bodies.
  floor->transform()->SetPosition({10, -5});
  RaycastHit2D hit = Physics2D::Raycast({10, 0}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, -4.75f, 1e-4f);
  Step(120);
  EXPECT_NEAR(ball->transform()->position().y, -4.5f, 0.02f);
  EXPECT_EQ(Rec(ball)->collisions, 2);
}

TEST_F(PhysicsTest, FloorPulledFromUnderASleepingBodyLetsItFall) {
  GameObject* ball = Ball("ball", {0, 1});
  GameObject* floor = Box("floor", {0, 0}, {4, 0.5f});
  Step(180);
  ASSERT_TRUE(Body(ball)->isSleeping());
  floor->transform()->SetPosition({0, -3});
  Step(60);
  EXPECT_NEAR(ball->transform()->position().y, -2.5f, 0.02f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUpright) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    Engine::Reset();
    // A crate dropped half over the edge of a ledge tips over unless its rotation is frozen.
    GameObject* crate = CreateGameObject("crate");
    crate->transform()->SetPosition({2.2f, 1.0f});
    auto* rb = crate->AddComponent<Rigidbody2D>();
    rb->SetFreezeRotation(frozen);
    crate->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    Box("ledge", {0, 0}, {4, 0.5f});
    Step(120);
    float turned = std::fabs(Mathf::DeltaAngle(0, crate->transform()->eulerZ()));
    if (frozen) {
      EXPECT_EQ(turned, 0.0f);
      rb->SetAngularVelocity(90);  // a frozen body does not take a spin either
      Step(10);
      EXPECT_EQ(crate->transform()->eulerZ(), 0.0f);
    } else {
      EXPECT_GT(turned, 20.0f);
    }
  }
}

TEST_F(PhysicsTest, ChildColliderRidesOnItsParentsBody) {
  GameObject* cart = CreateGameObject("cart");
  cart->transform()->SetPosition({0, 5});
  auto* rb = cart->AddComponent<Rigidbody2D>();
  rb->SetFreezeRotation(true);
  GameObject* flag = CreateGameObject("flag", cart->transform());
  flag->transform()->SetLocalPosition({1, 0, 0});
  flag->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  EXPECT_EQ(flag->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(Physics2D::bodyCount(), 1);  // one body carries the child's shape
  Step(30);
  float y = cart->transform()->position().y;
  EXPECT_LT(y, 4.0f);
  RaycastHit2D hit = Physics2D::Raycast({1, 10}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, y + 0.25f, 0.01f);
  EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
}

// A flying ball writes its pose back after every step, and other objects move between
// steps; a collider must follow whatever carries it, however far up, and stop following
// an object it has been taken off. Each case moves one object between two steps and says
// where the post (a static box whose parent and grandparent have no body) must be found
// by the steps and queries after it.
TEST_F(PhysicsTest, CollidersFollowWhatCarriesThemAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(Transform& post, Transform& cart, Transform& truck, Transform& other)> move;
    float postX;  // metres
  };
  const Case cases[] = {
      {"the cart under it", [](Transform&, Transform& cart, Transform&, Transform&) { cart.SetLocalPosition({2, 0, 0}); }, 7},
      {"the truck two up", [](Transform&, Transform&, Transform& truck, Transform&) { truck.SetPosition({8, 0, 0}); }, 8},
      {"a cart it was taken off",
       [](Transform& post, Transform& cart, Transform&, Transform&) {
         post.SetParent(nullptr);
         cart.SetLocalPosition({2, 0, 0});
       },
       5},
      {"a new carrier",
       [](Transform& post, Transform&, Transform&, Transform& other) {
         post.SetParent(&other);
         other.SetPosition({-3, 0, 0});
       },
       2},
      {"an empty sibling", [](Transform&, Transform&, Transform&, Transform& other) { other.SetPosition({9, 0, 0}); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    GameObject* ball = Ball("ball", {-20, 0});
    Body(ball)->SetGravityScale(0);
    Body(ball)->SetVelocity({0, 1});
    GameObject* truck = CreateGameObject("truck");
    truck->transform()->SetPosition({5, 0});
    GameObject* cart = CreateGameObject("cart", truck->transform());
    GameObject* post = Box("post", {5, 0}, {0.5f, 0.5f});
    post->transform()->SetParent(cart->transform());
    GameObject* other = CreateGameObject("other");
    other->transform()->SetPosition({0, 0});
    Step(3);  // the ball's write-backs are all the world has seen move
    c.move(*post->transform(), *cart->transform(), *truck->transform(), *other->transform());
    Step(2);
    EXPECT_FLOAT_EQ(post->transform()->position().x, c.postX);
    RaycastHit2D hit = Physics2D::Raycast({c.postX, 3}, {0, -1}, 6);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), post);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    if (c.postX != 5) {
      EXPECT_FALSE(Physics2D::Raycast({5, 3}, {0, -1}, 6));  // gone from the old place
    }
  }
}

TEST_F(PhysicsTest, BodiesLiveWhileTheirComponentsAreEnabledAndObjectsActive) {
  GameObject* ball = Ball("ball", {0, 5});
  GameObject* wall = Box("wall", {0, 0}, {1, 1});
  EXPECT_EQ(Physics2D::bodyCount(), 2);
  wall->SetActive(false);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  wall->SetActive(true);
  EXPECT_EQ(Physics2D::bodyCount(), 2);

  // A disabled body takes its colliders out of play; they do not become static walls.
  Body(ball)->SetVelocity({1, 0});
  Body(ball)->SetEnabled(false);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  EXPECT_FALSE(Physics2D::Raycast({-3, 5}, {1, 0}));
  Body(ball)->SetEnabled(true);
  EXPECT_EQ(Body(ball)->velocity().x, 1.0f);  // kept while it was away
  EXPECT_TRUE(Physics2D::Raycast({-3, 5}, {1, 0}));

  // Without its Rigidbody2D the ball's collider is a static collider.
  Destroy(Body(ball));
  Step();
  EXPECT_EQ(Physics2D::bodyCount(), 2);
  Vector2 at = ball->transform()->position();
  Step(30);
  EXPECT_EQ(Vector2(ball->transform()->position()), at);

  Engine::Reset();
  EXPECT_EQ(Physics2D::bodyCount(), 0);
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.8f));
}

TEST_F(PhysicsTest, BodySetBeforeItsColliderOrAfterEndsUpTheSame) {
  // Built as a template, the collider is added before the body; both orders give one
  // dynamic body that falls.
  auto prefab = MakePrefab("ball", [](GameObject& go) {
    go.AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    go.AddComponent<Rigidbody2D>()->SetMass(2.0f);
  });
  GameObject* go = Instantiate(prefab, Vector3{0, 3, 0}, Quaternion::identity());
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  EXPECT_EQ(go->GetComponent<CircleCollider2D>()->attachedRigidbody(), go->GetComponent<Rigidbody2D>());
  Step(30);
  EXPECT_LT(go->transform()->position().y, 2.0f);
  EXPECT_FLOAT_EQ(go->GetComponent<Rigidbody2D>()->mass(), 2.0f);
}

TEST_F(PhysicsTest, BadShapesAndValuesAreRefusedWithAnErrorAndChangeNothing) {
  size_t logged = Debug::entries().size();
  GameObject* go = CreateGameObject("shape");
  auto* poly = go->AddComponent<PolygonCollider2D>();
  auto before = poly->points();
  poly->SetPoints({{0, 0}, {1, 0}});          // too few
  poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});  // no area
  EXPECT_EQ(poly->points(), before);
  EXPECT_EQ(Debug::entries().size(), logged + 2);
  EXPECT_TRUE(Physics2D::Raycast({0, 3}, {0, -1}));  // the old outline is still there

  auto* rb = CreateGameObject("ball")->AddComponent<Rigidbody2D>();
  rb->SetVelocity({NAN, 0});
  rb->SetMass(0);
  EXPECT_EQ(rb->velocity(), Vector2(0, 0));
  EXPECT_EQ(rb->mass(), 1.0f);
  EXPECT_EQ(Debug::entries().size(), logged + 4);
  Step(5);  // the world is unharmed
}

TEST_F(PhysicsTest, EdgeChainIsSolidFromBothSides) {
  GameObject* ground = CreateGameObject("ground");
  ground->AddComponent<EdgeCollider2D>()->SetPoints({{-3, 0}, {0, 0}, {3, 0}});
  GameObject* above = Ball("above", {1, 2});
  GameObject* below = Ball("below", {-1, -3});
  Body(below)->SetGravityScale(-1);  // falls upwards into the underside
  Step(120);
  EXPECT_NEAR(above->transform()->position().y, 0.25f, 0.02f);
  EXPECT_NEAR(below->transform()->position().y, -0.25f, 0.02f);
  EXPECT_EQ(Rec(above)->collisions, 1);
  EXPECT_EQ(Rec(below)->collisions, 1);
}

TEST_F(PhysicsTest, RollingAcrossTheSegmentsOfOneEdgeChainIsOneTouch) {
  GameObject* ground = CreateGameObject("ground");
  ground->AddComponent<EdgeCollider2D>()->SetPoints({{-4, 0}, {-2, 0}, {0, 0}, {2, 0}, {4, 0}});
  GameObject* ball = Ball("ball", {-3, 0.3f});
  ball->GetComponent<CircleCollider2D>()->SetFriction(0);
  Body(ball)->SetVelocity({2.5f, 0});
  Step(120);  // over three joints between segments
  EXPECT_GT(ball->transform()->position().x, 1.5f);
  EXPECT_EQ(Rec(ball)->collisions, 1);
}

// ---------------------------------------------------------------------------------------
// Determinism

uint64_t Mix(uint64_t h, float v) { return (h ^ std::bit_cast<uint32_t>(v)) * 0x100000001b3ull; }

// A scripted scene with random set-up and random reactions to contacts; returns a hash of
// every body's final pose and velocity.
uint64_t RunScriptedScene(uint64_t seed) {
  Engine::Reset();
  Random::InitState(seed);
  GameObject* pen = CreateGameObject("pen");
  auto* edge = pen->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
  edge->SetLoop(true);
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 8; ++i) {
    GameObject* go = CreateGameObject("body" + std::to_string(i));
    go->transform()->SetPosition({Random::Range(-4.0f, 4.0f), Random::Range(-4.0f, 4.0f)});
    auto* rb = go->AddComponent<Rigidbody2D>();
    Collider2D* col;
    if (i % 3 == 0) {
      col = go->AddComponent<PolygonCollider2D>();
      static_cast<PolygonCollider2D*>(col)->SetPoints({{-0.3f, -0.2f}, {0.3f, -0.2f}, {0, 0.4f}});
    } else {
      col = go->AddComponent<CircleCollider2D>();
      static_cast<CircleCollider2D*>(col)->SetRadius(Random::Range(0.2f, 0.5f));
    }
    col->SetBounciness(Random::Range(0.2f, 0.9f));
    rb->SetGravityScale(Random::Range(0.3f, 2.0f));
    rb->SetVelocity({Random::Range(-6.0f, 6.0f), Random::Range(-6.0f, 6.0f)});
    auto* rec = go->AddComponent<Recorder>();
    rec->onCollision = [](Recorder& r, const Collision2D&) {
      if (Random::Range(0, 4) == 0) r.GetComponent<Rigidbody2D>()->AddImpulse({Random::Range(-1.0f, 1.0f), 2.0f});
    };
    bodies.push_back(rb);
  }
  for (int f = 0; f < 600; ++f) Engine::Get().Frame(1.0f / 60.0f);
  uint64_t h = 0xcbf29ce484222325ull;
  for (Rigidbody2D* rb : bodies) {
    Vector2 p = rb->position(), v = rb->velocity();
    for (float x : {p.x, p.y, v.x, v.y, rb->transform()->eulerZ(), rb->angularVelocity()}) h = Mix(h, x);
  }
  return h;
}

TEST_F(PhysicsTest, SameSeedAndScriptGiveBitIdenticalRuns) {
  uint64_t first = RunScriptedScene(42);
  uint64_t second = RunScriptedScene(42);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, RunScriptedScene(43));  // the hash does see the state
}

}  // namespace
