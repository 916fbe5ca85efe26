#pragma once
// 2D physics over Box2D: bodies, colliders, contact-begin events and ray casts. Units are
// metres and seconds; world gravity is (0, -9.8) m/s². A collider without a Rigidbody2D
// on its object (or an ancestor) is a static collider. Moving a transform teleports its
// body; changing a scale resizes its colliders. Contacts found during a step are buffered
// and delivered after it, once per new touch, to the components of both objects:
// OnCollisionEnter2D for solid contacts, OnTriggerEnter2D when either collider is a trigger.
// Free flight under constant gravity is exact at the step points: a body launched with the
// ballistic formula passes where the formula says (see the step in PhysicsSystem.cpp).
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// What a contact handler receives: the other object, its collider, and where they met.
struct Collision2D {
  Ref<GameObject> gameObject;   // the other object
  Ref<Collider2D> collider;     // the other collider
  Ref<Collider2D> otherCollider;  // this side's collider
  Vector2 point{};             // where they met, world metres
  Vector2 normal{};            // unit, pointing from the other collider towards this one
  Vector2 relativeVelocity{};  // the other side's velocity minus this side's, m/s, at first touch
  Transform* transform() const;  // the other object's transform, nullptr once destroyed
};

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  // m/s, at the step point. A body resting on something reads half a step of gravity
  // downwards (0.08 m/s at scale 1) until it falls asleep.
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  float mass() const;  // kg; the colliders' shapes set the inertia, scaled to this mass
  void SetMass(float kg);  // kg > 0
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float d);  // per second: v shrinks by 1 / (1 + dt·d) each step
  bool isSleeping() const;
  void WakeUp();
  void AddForce(Vector2 force);      // newtons, applied over the next step
  void AddImpulse(Vector2 impulse);  // N·s, changes the velocity at once
  Vector2 position() const;  // the body's position, metres
  // Puts the body at p (metres) before the next step, as a teleport.
  void MovePosition(Vector2 p);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The Box2D side (the body while the component is live, and the values kept meanwhile).
  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  float mass_ = 1.0f;
  bool freezeRotation_ = false;
  float linearDrag_ = 0.0f;
  std::unique_ptr<Impl> impl_;  // its body belongs to the physics world while live
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  // The body this collider belongs to (its own object's or an ancestor's), or nullptr.
  Rigidbody2D* attachedRigidbody() const;
  bool OverlapPoint(Vector2 worldPoint) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Impl;
  Impl* impl() const { return impl_.get(); }
  // Shape must be rebuilt (size, radius, points or offset changed); done before the next
  // step or query. Scale changes are found without it.
  void MarkShapeDirty();

 protected:
  Collider2D();
  bool isTrigger_ = false;
  Vector2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

 private:
  std::unique_ptr<Impl> impl_;  // its fixtures belong to the physics world while live
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; MarkShapeDirty(); }  // metres, before scale
  // Rounds the corners; the box grows by this much on every side (metres, before scale).
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float r) { edgeRadius_ = r < 0 ? 0 : r; MarkShapeDirty(); }
 private:
  Vector2 size_{1, 1};
  float edgeRadius_ = 0.0f;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  // Metres, before scale (the larger of the x and y scales applies).
  void SetRadius(float r) { radius_ = r < 0 ? -r : r; MarkShapeDirty(); }
 private:
  float radius_ = 0.5f;
};

class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  // A convex outline in local space, 3 to 8 points enclosing an area (a concave outline
  // takes its convex hull). Anything else is refused with an error and the old points stay.
  void SetPoints(std::vector<Vector2> p);
 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  // An open chain of segments in local space, solid from both sides. Fewer than two points
  // is refused with an error and the old points stay.
  void SetPoints(std::vector<Vector2> p);
  bool loop() const { return loop_; }
  void SetLoop(bool closeTheChain) { loop_ = closeTheChain; MarkShapeDirty(); }
 private:
  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vector2 point{};
  Vector2 normal{};
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const { return static_cast<bool>(collider); }
  Transform* transform() const;
};

class Physics2D {
 public:
  static Vector2 gravity();  // m/s²
  static void SetGravity(Vector2 g);  // wakes every body; back to (0, -9.8) on Engine::Reset
  // First collider hit along the ray within distance metres (triggers included when
  // queriesHitTriggers), or an empty hit. A collider the ray starts inside is not hit.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e6f);
  static inline bool queriesHitTriggers = true;  // back to true on Engine::Reset
  // Bodies alive in the world (for tests and benchmarks).
  static int bodyCount();
};

}  // namespace engine
