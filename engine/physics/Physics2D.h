#pragma once
// 2D physics over Box2D: bodies, colliders, contact-begin events and ray casts. Units are
// metres and seconds; world gravity is (0, -9.8) m/s². A collider without a Rigidbody2D
// on its object (or an ancestor) is a static collider. Moving a transform teleports its
// body; changing a scale resizes its colliders. Contacts found during a step are buffered
// and delivered after it, once per new touch, to the components of both objects:
// OnCollisionEnter2D for solid contacts, OnTriggerEnter2D when either collider is a trigger.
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
  Vector2 point{};
  Vector2 normal{};
  Vector2 relativeVelocity{};
  Transform* transform() const;  // the other object's transform, nullptr once destroyed
};

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  float mass() const;
  void SetMass(float kg);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float d);
  bool isSleeping() const;
  void WakeUp();
  void AddForce(Vector2 force);
  void AddImpulse(Vector2 impulse);
  Vector2 position() const;  // the body's position, metres
  void MovePosition(Vector2 p);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Impl;
  Impl* impl() const { return impl_; }

 private:
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  float mass_ = 1.0f;
  bool freezeRotation_ = false;
  float linearDrag_ = 0.0f;
  Impl* impl_ = nullptr;  // owned by the physics world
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
  Impl* impl() const { return impl_; }
  // Shape must be rebuilt (size, radius, points or scale changed).
  void MarkShapeDirty();

 protected:
  Collider2D() = default;
  bool isTrigger_ = false;
  Vector2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

 private:
  Impl* impl_ = nullptr;  // owned by the physics world
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; MarkShapeDirty(); }
  float edgeRadius = 0.0f;
 private:
  Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; MarkShapeDirty(); }
 private:
  float radius_ = 0.5f;
};

class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  // A convex outline in local space, at most 8 points.
  void SetPoints(std::vector<Vector2> p) { points_ = std::move(p); MarkShapeDirty(); }
 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  // An open chain of segments in local space (at least two points).
  void SetPoints(std::vector<Vector2> p) { points_ = std::move(p); MarkShapeDirty(); }
  bool loop = false;  // close the chain
 private:
  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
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
  static Vector2 gravity();
  static void SetGravity(Vector2 g);
  // First collider hit along the ray within distance metres (triggers included when
  // queriesHitTriggers), or an empty hit.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e6f);
  static inline bool queriesHitTriggers = true;
  // Bodies alive in the world (for tests and benchmarks).
  static int bodyCount();
};

}  // namespace engine
