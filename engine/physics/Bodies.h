#pragma once
// The Box2D side of the physics components, shared by the world's step-and-sync part
// (PhysicsSystem.cpp) and its contact buffer (ContactBuffer.cpp). Private to engine/physics.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Physics2D.h"

namespace engine {

namespace detail {
// The linear map from a collider object's local space into its body's frame: a local
// point p lands at origin + p.x·ex + p.y·ey. It carries the object's scale and, for a
// collider on a child of its body's object, the child's offset and turn.
struct LocalFrame {
  b2Vec2 origin{0, 0}, ex{1, 0}, ey{0, 1};
  b2Vec2 Map(Vector2 p) const { return origin + p.x * ex + p.y * ey; }
  float scale() const { return std::max(ex.Length(), ey.Length()); }
  bool operator==(const LocalFrame& o) const { return origin == o.origin && ex == o.ex && ey == o.ey; }
};

}  // namespace detail

struct Rigidbody2D::Impl {
  explicit Impl(Rigidbody2D* o) : owner(o) {}
  Rigidbody2D* owner;
  Transform* transform = nullptr;  // the owner's, cached while live
  b2Body* body = nullptr;  // the world's, while the component is live
  // What the world last saw of the transform, so only real moves teleport.
  uint64_t syncedVersion = 0;
  b2Vec2 syncedPosition{0, 0};
  float syncedAngle = 0;
  // Kept while there is no body, and across a disable.
  Vector2 velocity{};            // m/s
  float angularVelocity = 0;     // rad/s
  std::optional<Vector2> moveTo;  // MovePosition's target, metres
  bool kicked = false;  // got the first half of this step's gravity kick
  std::vector<Collider2D::Impl*> colliders;  // weak: colliders whose fixtures are on body
};

struct Collider2D::Impl {
  explicit Impl(Collider2D* o) : owner(o) {}
  Collider2D* owner;
  Transform* transform = nullptr;  // the owner's, cached while live
  bool registered = false;  // live: OnEnable ran, OnDisable has not
  Rigidbody2D* rigidbody = nullptr;          // weak: the nearest body component, live or not
  Rigidbody2D::Impl* attachedTo = nullptr;  // weak: whose body carries the fixtures
  b2Body* ownStatic = nullptr;  // the implicit static body of a collider without a Rigidbody2D
  b2Body* body = nullptr;       // where the fixtures are: attachedTo->body or ownStatic
  std::vector<b2Fixture*> fixtures;
  bool dirty = true;
  uint64_t seenVersion = 0;
  const Transform* seenParent = nullptr;
  detail::LocalFrame built;  // the frame the fixtures were made in
};

}  // namespace engine
