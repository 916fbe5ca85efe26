// The Box2D world behind Rigidbody2D, the colliders and Physics2D: one world for the
// process, emptied by Engine::Reset. This is its step-and-sync part: bodies and fixtures
// come and go as their components go live and dead; transforms are compared with what the
// world last saw before every step and query; poses are written back after it. What Box2D
// reports during a step goes to the contact buffer (ContactBuffer.cpp), which hands it to
// components once the step is over.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/ContactBuffer.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsStep.h"

namespace engine {

namespace {

constexpr Vector2 kDefaultGravity{0.0f, -9.8f};  // m/s²
// Box2D's recommended solver iterations for a game step.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Fixtures are made at unit density (kg/m²); the body is then rescaled to its set mass.
constexpr float kFixtureDensity = 1.0f;
// Box2D merges polygon points closer than this (metres); an outline must survive it.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// Smallest triangle (m²) an outline must contain to make a polygon Box2D accepts.
constexpr float kMinOutlineArea = 1e-6f;
// Turns (radians) closer than this count as the same when a moved transform is compared
// with its body: a degree to quaternion and back loses about 1e-5 on a spinning body.
constexpr float kSameTurn = 1e-4f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

bool SameTurn(float a, float b) {
  return std::fabs(std::remainder(a - b, 2.0f * b2_pi)) < kSameTurn;
}

// A transform's pose as Box2D sees it: world position, and the turn about z in radians.
struct Pose {
  b2Vec2 position;
  float angle;
};
Pose PoseOf(const Transform* t) {
  Vector3 p = t->position();
  return {b2Vec2(p.x, p.y), t->eulerZ() * Mathf::Deg2Rad};
}

std::string NameOf(const Component* c) {
  return c->gameObject() ? "'" + c->gameObject()->name + "'" : "an unattached object";
}

// True when Box2D can make a polygon of these points: 3 to 8 finite points that still
// enclose an area once Box2D has merged near neighbours the way b2PolygonShape::Set does.
bool PolygonPossible(const b2Vec2* points, int count) {
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  b2Vec2 kept[b2_maxPolygonVertices];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!points[i].IsValid()) return false;
    bool unique = true;
    for (int j = 0; j < n && unique; ++j)
      unique = b2DistanceSquared(points[i], kept[j]) >= kWeldDistance * kWeldDistance;
    if (unique) kept[n++] = points[i];
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = j + 1; k < n; ++k)
        if (0.5f * std::fabs(b2Cross(kept[j] - kept[i], kept[k] - kept[i])) > kMinOutlineArea) return true;
  return false;
}

using detail::LocalFrame;

Rigidbody2D* FindRigidbody(const Collider2D* c, const Rigidbody2D* exclude) {
  if (!c->gameObject()) return nullptr;
  for (Transform* t = c->transform(); t; t = t->parent())
    for (Rigidbody2D* rb : t->gameObject()->GetComponents<Rigidbody2D>())
      if (rb != exclude) return rb;
  return nullptr;
}

// Box2D resets a body's mass from its fixtures' density whenever they change; this puts
// the mass the component asks for back, keeping the shapes' distribution of inertia.
void ApplyMass(Rigidbody2D::Impl* rb) {
  b2Body* b = rb->body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b2MassData md;
  b->GetMassData(&md);
  float mass = rb->owner->mass();
  float centreSq = b2Dot(md.center, md.center);
  float inertiaAtCentre = md.I - md.mass * centreSq;
  float factor = md.mass > 0 ? mass / md.mass : 1.0f;
  md.mass = mass;
  md.I = inertiaAtCentre * factor + mass * centreSq;
  b->SetMassData(&md);
}

class World {
 public:
  static World& Get() {
    static World* world = new World();  // lives for the process: components may outlive statics
    return *world;
  }

  b2World& b2() { return *world_; }

  // A fresh, empty world (Engine::Reset has destroyed every object by now).
  void Reset() {
    for (auto* c : colliders_) {
      c->fixtures.clear();
      c->body = c->ownStatic = nullptr;
      c->attachedTo = nullptr;
      c->rigidbody = nullptr;
      c->registered = false;
    }
    for (auto* rb : bodies_) {
      rb->body = nullptr;
      rb->colliders.clear();
    }
    colliders_.clear();
    bodies_.clear();
    movers_.clear();
    contacts_.Reset();
    pending_ = true;
    world_ = std::make_unique<b2World>(ToB2(kDefaultGravity));
    world_->SetContactListener(&contacts_);
    Physics2D::queriesHitTriggers = true;
  }

  // ---- bodies

  void EnableBody(Rigidbody2D* rb) {
    Rigidbody2D::Impl* im = rb->impl();
    if (im->body) return;
    Transform* t = im->transform = rb->transform();
    t->Watch(+1);
    Pose pose = PoseOf(t);
    if (!pose.position.IsValid() || !std::isfinite(pose.angle)) {
      Debug::LogError("Rigidbody2D on " + NameOf(rb) + ": the object's position is not finite; the body starts at the origin");
      pose = {b2Vec2(0, 0), 0};
    }
    b2BodyDef d;
    d.type = ToB2(rb->bodyType());
    d.position = pose.position;
    d.angle = pose.angle;
    d.linearVelocity = ToB2(im->velocity);
    d.angularVelocity = im->angularVelocity;
    d.linearDamping = rb->linearDrag();
    d.gravityScale = rb->gravityScale();
    d.fixedRotation = rb->freezeRotation();
    d.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    im->body = world_->CreateBody(&d);
    im->syncedVersion = t->version();
    im->syncedPosition = pose.position;
    im->syncedAngle = pose.angle;
    bodies_.push_back(im);
    if (d.type != b2_staticBody) movers_.push_back(im);
    for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>())
      if (c->impl()->registered) Bind(c->impl(), nullptr);
    ApplyMass(im);
  }

  void DisableBody(Rigidbody2D* rb) {
    Rigidbody2D::Impl* im = rb->impl();
    if (!im->body) return;
    im->velocity = FromB2(im->body->GetLinearVelocity());
    im->angularVelocity = im->body->GetAngularVelocity();
    for (auto* c : im->colliders) {  // the body takes its fixtures with it
      c->fixtures.clear();
      c->body = nullptr;
      c->attachedTo = nullptr;
    }
    im->colliders.clear();
    WakeTouching(im->body);
    world_->DestroyBody(im->body);
    im->body = nullptr;
    std::erase(bodies_, im);
    std::erase(movers_, im);
    im->transform->Watch(-1);
  }

  // The component itself is going: its colliders fall back to the next body up, or to
  // static bodies of their own.
  void ForgetBody(Rigidbody2D* rb) {
    if (!rb->gameObject()) return;
    for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>(true)) {
      Collider2D::Impl* ci = c->impl();
      if (ci->rigidbody != rb) continue;
      if (!ci->registered || c->gameObject()->pendingDestroy()) ci->rigidbody = nullptr;  // going too
      else Bind(ci, rb);
    }
  }

  // ---- colliders

  void EnableCollider(Collider2D* c) {
    Collider2D::Impl* ci = c->impl();
    if (ci->registered) return;
    ci->registered = true;
    ci->transform = c->transform();
    ci->transform->Watch(+1);
    colliders_.push_back(ci);
    Bind(ci, nullptr);
  }

  void DisableCollider(Collider2D* c) {
    Collider2D::Impl* ci = c->impl();
    if (!ci->registered) return;
    Unbind(ci);
    ci->registered = false;
    std::erase(colliders_, ci);
    ci->transform->Watch(-1);
  }

  // Puts the collider's fixtures on the body it belongs to now (its nearest Rigidbody2D,
  // ignoring exclude, or a static body of its own); nothing changes if that is where they are.
  void Bind(Collider2D::Impl* c, const Rigidbody2D* exclude) {
    Rigidbody2D* rb = FindRigidbody(c->owner, exclude);
    if (rb == c->rigidbody && (rb ? c->body == rb->impl()->body : c->ownStatic != nullptr)) return;
    Unbind(c);
    Transform* t = c->transform;
    c->rigidbody = rb;
    c->seenParent = t->parent();
    c->seenVersion = t->version();
    if (rb) {
      if (!rb->impl()->body) return;  // a disabled Rigidbody2D: its colliders are out of play
      c->attachedTo = rb->impl();
      c->body = rb->impl()->body;
      c->attachedTo->colliders.push_back(c);
    } else {
      Pose pose = PoseOf(t);
      if (!pose.position.IsValid() || !std::isfinite(pose.angle)) pose = {b2Vec2(0, 0), 0};
      b2BodyDef d;
      d.type = b2_staticBody;
      d.position = pose.position;
      d.angle = pose.angle;
      c->ownStatic = world_->CreateBody(&d);
      c->body = c->ownStatic;
    }
    Build(c);
  }

  void Unbind(Collider2D::Impl* c) {
    if (c->body) WakeTouching(c->body);
    if (c->ownStatic) {
      world_->DestroyBody(c->ownStatic);  // and its fixtures
      c->ownStatic = nullptr;
    } else if (c->body) {
      for (b2Fixture* f : c->fixtures) c->body->DestroyFixture(f);
    }
    c->fixtures.clear();
    if (c->attachedTo) {
      std::erase(c->attachedTo->colliders, c);
      ApplyMass(c->attachedTo);
      c->attachedTo = nullptr;
    }
    c->body = nullptr;
    c->rigidbody = nullptr;
  }

  LocalFrame FrameOf(const Collider2D::Impl* c) const {
    const Transform* t = c->transform;
    LocalFrame f;
    if (!c->attachedTo || c->attachedTo->owner->gameObject() == c->owner->gameObject()) {
      Vector3 s = t->lossyScale();
      f.ex = b2Vec2(s.x, 0);
      f.ey = b2Vec2(0, s.y);
      return f;
    }
    const b2Transform& bodyPose = c->body->GetTransform();
    auto local = [&](Vector3 p) {
      Vector3 w = t->TransformPoint(p);
      return b2MulT(bodyPose, b2Vec2(w.x, w.y));
    };
    f.origin = local({0, 0, 0});
    f.ex = local({1, 0, 0}) - f.origin;
    f.ey = local({0, 1, 0}) - f.origin;
    return f;
  }

  void Build(Collider2D::Impl* c) {
    Collider2D* col = c->owner;
    LocalFrame frame = FrameOf(c);
    c->built = frame;
    c->dirty = false;
    if (!c->body) return;
    b2FixtureDef def;
    def.density = kFixtureDensity;
    def.friction = col->friction();
    def.restitution = col->bounciness();
    def.isSensor = col->isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(col);
    auto add = [&](const b2Shape& shape) {
      def.shape = &shape;
      c->fixtures.push_back(c->body->CreateFixture(&def));
    };
    Vector2 off = col->offset();
    // A shape squashed to nothing by its scale simply has no fixture until it grows again.
    if (auto* circle = dynamic_cast<CircleCollider2D*>(col)) {
      b2CircleShape s;
      s.m_p = frame.Map(off);
      s.m_radius = circle->radius() * frame.scale();
      if (s.m_radius > 0 && std::isfinite(s.m_radius) && s.m_p.IsValid()) add(s);
    } else if (auto* box = dynamic_cast<BoxCollider2D*>(col)) {
      float hx = std::fabs(box->size().x) * 0.5f, hy = std::fabs(box->size().y) * 0.5f;
      b2Vec2 corners[4] = {frame.Map(off + Vector2{-hx, -hy}), frame.Map(off + Vector2{hx, -hy}),
                           frame.Map(off + Vector2{hx, hy}), frame.Map(off + Vector2{-hx, hy})};
      if (PolygonPossible(corners, 4)) {
        b2PolygonShape s;
        s.Set(corners, 4);
        s.m_radius = b2_polygonRadius + box->edgeRadius() * frame.scale();
        add(s);
      }
    } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(col)) {
      b2Vec2 pts[b2_maxPolygonVertices];
      int n = static_cast<int>(std::min<size_t>(poly->points().size(), b2_maxPolygonVertices));
      for (int i = 0; i < n; ++i) pts[i] = frame.Map(off + poly->points()[i]);
      if (PolygonPossible(pts, n)) {
        b2PolygonShape s;
        s.Set(pts, n);
        add(s);
      }
    } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(col)) {
      // Box2D smooths the joints of one-sided edges only (bare two-sided segments make a
      // sliding ball hop on every joint), so each segment is two one-sided edges back to
      // back, each knowing its neighbours. At an open end the neighbour folds back onto
      // the segment, which leaves the end point solid.
      std::vector<b2Vec2> p;
      for (Vector2 v : edge->points()) {
        b2Vec2 m = frame.Map(off + v);
        if (!m.IsValid()) continue;
        if (p.empty() || b2DistanceSquared(m, p.back()) > b2_linearSlop * b2_linearSlop) p.push_back(m);
      }
      bool loop = edge->loop() && p.size() > 2;
      if (loop && b2DistanceSquared(p.front(), p.back()) <= b2_linearSlop * b2_linearSlop) p.pop_back();
      loop = loop && p.size() > 2;
      size_t n = p.size();
      size_t segments = n < 2 ? 0 : (loop ? n : n - 1);
      for (size_t i = 0; i < segments; ++i) {
        b2Vec2 a = p[i], b = p[(i + 1) % n];
        b2Vec2 before = (loop || i > 0) ? p[(i + n - 1) % n] : b;
        b2Vec2 after = (loop || i + 2 < n) ? p[(i + 2) % n] : a;
        b2EdgeShape front, back;
        front.SetOneSided(before, a, b, after);
        back.SetOneSided(after, b, a, before);
        add(front);
        add(back);
      }
    }
    if (c->attachedTo) ApplyMass(c->attachedTo);
    if (c->ownStatic) WakeAround(c->ownStatic);
  }

  void Rebuild(Collider2D::Impl* c) {
    if (c->body) {
      WakeTouching(c->body);
      for (b2Fixture* f : c->fixtures) c->body->DestroyFixture(f);
    }
    c->fixtures.clear();
    Build(c);
  }

  // Box2D neither wakes a sleeping body when what it rests on moves, shrinks or goes away,
  // nor looks for contacts between a static and a sleeping body. These wake the bodies
  // touching a body now, and those its fixtures overlap after a move or a rebuild.
  static void WakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
      if (e->other->GetType() == b2_dynamicBody) e->other->SetAwake(true);
  }
  void WakeAround(b2Body* body) {
    struct Waker : b2QueryCallback {
      bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
        return true;
      }
    } waker;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&waker, f->GetAABB(i));
  }

  // Moves the body to the transform's pose if the two differ.
  void Teleport(b2Body* b, const Transform* t, const Component* owner) {
    Pose pose = PoseOf(t);
    if (!pose.position.IsValid() || !std::isfinite(pose.angle)) {
      Debug::LogError("Physics on " + NameOf(owner) + ": refused a move to a position that is not finite");
      return;
    }
    bool samePlace = b->GetPosition() == pose.position;
    bool sameTurn = SameTurn(b->GetAngle(), pose.angle);
    if (samePlace && sameTurn) return;
    WakeTouching(b);
    b->SetTransform(pose.position, sameTurn ? b->GetAngle() : pose.angle);
    if (b->GetType() == b2_staticBody) WakeAround(b);
    else b->SetAwake(true);
  }

  // ---- the step

  // Brings the world up to date with the scene: moved transforms teleport their bodies,
  // changed shapes or scales rebuild their fixtures, a re-parented collider finds its body.
  // Checking costs one version read per body and collider, and nothing at all when no
  // transform that a body or collider sits on, nor any above one, has changed since the
  // last look (the eyes, the labels and the camera move every frame, the walls do not).
  void Sync() {
    if (!pending_ && Transform::watchedChangeCount() == syncedChanges_) return;
    for (auto* rb : bodies_) {
      Transform* t = rb->transform;
      uint64_t v = t->version();
      if (v != rb->syncedVersion) {
        rb->syncedVersion = v;
        Teleport(rb->body, t, rb->owner);
        rb->syncedPosition = rb->body->GetPosition();
        rb->syncedAngle = rb->body->GetAngle();
      }
      if (rb->moveTo) {
        rb->body->SetTransform(ToB2(*rb->moveTo), rb->body->GetAngle());
        rb->body->SetAwake(true);
        rb->moveTo.reset();
      }
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
      Collider2D::Impl* c = colliders_[i];
      const Transform* t = c->transform;
      uint64_t v = t->version();
      if (v == c->seenVersion && !c->dirty) continue;
      c->seenVersion = v;
      if (t->parent() != c->seenParent) {
        c->seenParent = t->parent();
        Bind(c, nullptr);
      }
      if (!c->body) continue;
      if (c->ownStatic) Teleport(c->ownStatic, t, c->owner);
      if (c->dirty || !(FrameOf(c) == c->built)) Rebuild(c);
    }
    syncedChanges_ = Transform::watchedChangeCount();
    pending_ = false;
  }

  // A shape to rebuild or a move to make: the next sync looks at everything.
  void NotePending() { pending_ = true; }

  // The bodies that can move, in the order of bodies_: the steps' kicks and write-backs
  // have nothing to do for the rest (most of a level's walls).
  void RefreshMovers() {
    movers_.clear();
    for (auto* rb : bodies_)
      if (rb->body->GetType() != b2_staticBody) movers_.push_back(rb);
  }

  void Step(float dt) {
    Sync();

    // Box2D integrates with symplectic Euler (v += a·dt, then x += v·dt), which leaves a
    // body in free flight a·dt·t/2 behind the ballistic arc after t seconds: a launch
    // computed with the textbook formula would fall short of its target. Splitting each
    // step's gravity kick in halves around the Box2D step (velocity Verlet) makes flight
    // under constant gravity exact at the step points: Box2D then moves the body with the
    // mid-step velocity v + a·dt/2, and the velocity left between steps is the true one at
    // the step point. Inside the step Box2D sees exactly the velocities it would without
    // the split, so contacts, restitution and sleeping behave as usual. Only bodies that
    // are awake on both sides of the step are kicked (one put to sleep has no velocity).
    // The kicks go in as impulses without waking: SetLinearVelocity would restart the
    // body's sleep timer and keep a resting body awake for ever.
    b2Vec2 g = world_->GetGravity();
    float half = 0.5f * dt;
    for (auto* rb : movers_) {
      b2Body* b = rb->body;
      rb->kicked = b->GetType() == b2_dynamicBody && b->IsAwake() && b->GetGravityScale() != 0.0f;
      if (rb->kicked) b->ApplyLinearImpulseToCenter((-half * b->GetGravityScale() * b->GetMass()) * g, false);
    }
    if (timeSteps_) {
      const auto t0 = std::chrono::steady_clock::now();
      world_->Step(dt, kVelocityIterations, kPositionIterations);
      stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } else {
      world_->Step(dt, kVelocityIterations, kPositionIterations);
    }
    for (auto* rb : movers_) {
      b2Body* b = rb->body;
      if (rb->kicked) b->ApplyLinearImpulseToCenter((half * b->GetGravityScale() * b->GetMass()) * g, false);
    }

    WriteBack();
    if (contacts_.pending() > 0) contacts_.Dispatch();
  }

  // Moving bodies put their pose on their transforms; the versions written are remembered
  // so they do not read as moves at the next sync.
  void WriteBack() {
    bool movedChildren = false;
    for (auto* rb : movers_) {
      b2Body* b = rb->body;
      const b2Vec2& p = b->GetPosition();
      float a = b->GetAngle();
      if (p == rb->syncedPosition && a == rb->syncedAngle) continue;
      Transform* t = rb->transform;
      movedChildren |= t->carriesWatched();
      if (!(p == rb->syncedPosition)) t->SetPosition({p.x, p.y, t->position().z});
      if (a != rb->syncedAngle) t->SetRotation(Quaternion::Euler(a * Mathf::Rad2Deg));
      rb->syncedPosition = p;
      rb->syncedAngle = a;
      rb->syncedVersion = t->version();
      // Nothing but this write touched the colliders riding on the body since the sync.
      for (auto* c : rb->colliders) c->seenVersion = c->transform->version();
    }
    // Only these writes happened since the sync, and they are accounted for, unless they
    // carried a watched child along (it may have a body of its own to follow).
    if (!movedChildren) syncedChanges_ = Transform::watchedChangeCount();
  }

  const std::vector<Rigidbody2D::Impl*>& bodies() const { return bodies_; }
  const std::vector<Collider2D::Impl*>& colliders() const { return colliders_; }

  bool timeSteps_ = false;    // the benchmarks' probe (detail::TimeBox2DSteps)
  double stepSeconds_ = 0;

 private:
  World() { Reset(); }

  detail::ContactBuffer contacts_;  // the world's listener (declared first: it outlives the world)
  std::unique_ptr<b2World> world_;
  std::vector<Rigidbody2D::Impl*> bodies_;      // weak, in the order they went live
  std::vector<Collider2D::Impl*> colliders_;    // weak, in the order they went live
  std::vector<Rigidbody2D::Impl*> movers_;      // weak: those of bodies_ that are not static
  uint64_t syncedChanges_ = 0;  // Transform::watchedChangeCount() when the world was last in step
  bool pending_ = true;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Rigidbody2D

Rigidbody2D::Rigidbody2D() : impl_(std::make_unique<Impl>(this)) {}

Rigidbody2D::~Rigidbody2D() {
  World& w = World::Get();
  if (impl_->body) w.DisableBody(this);
  for (auto* c : w.colliders())
    if (c->rigidbody == this) c->rigidbody = nullptr;
}

void Rigidbody2D::Awake() {}
void Rigidbody2D::OnEnable() { World::Get().EnableBody(this); }
void Rigidbody2D::OnDisable() { World::Get().DisableBody(this); }
void Rigidbody2D::OnDestroy() { World::Get().ForgetBody(this); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (b2Body* b = impl_->body; b && b->GetType() != ToB2(type)) {
    b->SetType(ToB2(type));
    ApplyMass(impl_.get());
    World::Get().RefreshMovers();
  }
}

Vector2 Rigidbody2D::velocity() const {
  return impl_->body ? FromB2(impl_->body->GetLinearVelocity()) : impl_->velocity;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!Finite(v)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a velocity that is not finite");
    return;
  }
  impl_->velocity = v;
  if (impl_->body) impl_->body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return (impl_->body ? impl_->body->GetAngularVelocity() : impl_->angularVelocity) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused an angular velocity that is not finite");
    return;
  }
  if (freezeRotation_) return;  // Box2D would still turn a fixed-rotation body that is spun
  impl_->angularVelocity = degreesPerSecond * Mathf::Deg2Rad;
  if (impl_->body) impl_->body->SetAngularVelocity(impl_->angularVelocity);
}

void Rigidbody2D::SetGravityScale(float g) {
  if (!std::isfinite(g)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a gravity scale that is not finite");
    return;
  }
  gravityScale_ = g;
  if (b2Body* b = impl_->body) {
    b->SetGravityScale(g);
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
  }
}

float Rigidbody2D::mass() const { return mass_; }

void Rigidbody2D::SetMass(float kg) {
  if (!(kg > 0) || !std::isfinite(kg)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a mass of " + std::to_string(kg) +
                    " kg (it must be above 0)");
    return;
  }
  mass_ = kg;
  ApplyMass(impl_.get());
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (freeze) impl_->angularVelocity = 0;
  if (b2Body* b = impl_->body) {
    b->SetFixedRotation(freeze);
    ApplyMass(impl_.get());
  }
}

void Rigidbody2D::SetLinearDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a drag of " + std::to_string(d));
    return;
  }
  linearDrag_ = d;
  if (impl_->body) impl_->body->SetLinearDamping(d);
}

bool Rigidbody2D::isSleeping() const { return impl_->body && !impl_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (impl_->body) impl_->body->SetAwake(true);
}

void Rigidbody2D::AddForce(Vector2 force) {
  if (!Finite(force)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a force that is not finite");
    return;
  }
  if (impl_->body) impl_->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddImpulse(Vector2 impulse) {
  if (!Finite(impulse)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused an impulse that is not finite");
    return;
  }
  if (impl_->body) impl_->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

Vector2 Rigidbody2D::position() const {
  if (impl_->moveTo) return *impl_->moveTo;
  return impl_->body ? FromB2(impl_->body->GetPosition()) : Vector2(transform()->position());
}

void Rigidbody2D::MovePosition(Vector2 p) {
  if (!Finite(p)) {
    Debug::LogError("Rigidbody2D on " + NameOf(this) + ": refused a position that is not finite");
    return;
  }
  // A moving body carries its transform along after the step; any other follows its transform.
  if (impl_->body && impl_->body->GetType() != b2_staticBody) {
    impl_->moveTo = p;
    World::Get().NotePending();
  } else transform()->SetPosition({p.x, p.y, transform()->position().z});
}

// ---------------------------------------------------------------------------------------
// Colliders

Collider2D::Collider2D() : impl_(std::make_unique<Impl>(this)) {}

Collider2D::~Collider2D() {
  if (impl_->registered) World::Get().DisableCollider(this);
}

void Collider2D::Awake() {}
void Collider2D::OnEnable() { World::Get().EnableCollider(this); }
void Collider2D::OnDisable() { World::Get().DisableCollider(this); }
void Collider2D::OnDestroy() {}

void Collider2D::MarkShapeDirty() {
  impl_->dirty = true;
  World::Get().NotePending();
}

void Collider2D::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : impl_->fixtures) f->SetSensor(trigger);
}

void Collider2D::SetOffset(Vector2 o) {
  if (!Finite(o)) {
    Debug::LogError("Collider2D on " + NameOf(this) + ": refused an offset that is not finite");
    return;
  }
  offset_ = o;
  MarkShapeDirty();
}

void Collider2D::SetFriction(float f) {
  friction_ = f;
  for (b2Fixture* fix : impl_->fixtures) {
    fix->SetFriction(f);
    for (b2ContactEdge* e = fix->GetBody()->GetContactList(); e; e = e->next)
      if (e->contact->GetFixtureA() == fix || e->contact->GetFixtureB() == fix) e->contact->ResetFriction();
  }
}

void Collider2D::SetBounciness(float b) {
  bounciness_ = b;
  for (b2Fixture* fix : impl_->fixtures) {
    fix->SetRestitution(b);
    for (b2ContactEdge* e = fix->GetBody()->GetContactList(); e; e = e->next)
      if (e->contact->GetFixtureA() == fix || e->contact->GetFixtureB() == fix) e->contact->ResetRestitution();
  }
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return FindRigidbody(this, nullptr); }

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  World::Get().Sync();
  for (b2Fixture* f : impl_->fixtures)
    if (f->TestPoint(ToB2(worldPoint))) return true;
  return false;
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> p) {
  std::vector<b2Vec2> pts;
  for (Vector2 v : p) pts.push_back(ToB2(v));
  if (!PolygonPossible(pts.data(), static_cast<int>(pts.size()))) {
    Debug::LogError("PolygonCollider2D on " + NameOf(this) + ": refused an outline of " + std::to_string(p.size()) +
                    " points (it needs 3 to 8 finite points around an area); the old outline stays");
    return;
  }
  points_ = std::move(p);
  MarkShapeDirty();
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> p) {
  bool finite = std::all_of(p.begin(), p.end(), Finite);
  if (p.size() < 2 || !finite) {
    Debug::LogError("EdgeCollider2D on " + NameOf(this) + ": refused a chain of " + std::to_string(p.size()) +
                    " points (it needs at least 2 finite points); the old chain stays");
    return;
  }
  points_ = std::move(p);
  MarkShapeDirty();
}

Transform* Collision2D::transform() const {
  GameObject* g = gameObject.get();
  return g ? g->transform() : nullptr;
}

Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.get();
  return c ? c->transform() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Queries and settings

Vector2 Physics2D::gravity() { return FromB2(World::Get().b2().GetGravity()); }

void Physics2D::SetGravity(Vector2 g) {
  if (!Finite(g)) {
    Debug::LogError("Physics2D: refused a gravity that is not finite");
    return;
  }
  b2World& w = World::Get().b2();
  w.SetGravity(ToB2(g));
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
  RaycastHit2D hit;
  Vector2 dir = direction.normalized();
  if (!Finite(origin) || !Finite(dir) || dir == Vector2::zero() || !(distance > 0)) return hit;
  if (!std::isfinite(distance)) distance = 1e6f;
  World& world = World::Get();
  world.Sync();

  struct Closest : b2RayCastCallback {
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      if (f->IsSensor() && !Physics2D::queriesHitTriggers) return -1;  // look through it
      fixture = f;
      point = p;
      normal = n;
      fraction = fr;
      return fr;  // only nearer hits from now on
    }
  } closest;
  b2Vec2 from = ToB2(origin);
  world.b2().RayCast(&closest, from, from + distance * ToB2(dir));
  if (!closest.fixture) return hit;
  hit.collider = Ref<Collider2D>(reinterpret_cast<Collider2D*>(closest.fixture->GetUserData().pointer));
  hit.point = FromB2(closest.point);
  hit.normal = FromB2(closest.normal);
  hit.fraction = closest.fraction;
  hit.distance = closest.fraction * distance;
  return hit;
}

int Physics2D::bodyCount() { return World::Get().b2().GetBodyCount(); }

namespace detail {

void StepPhysics(float dt) { World::Get().Step(dt); }
void TimeBox2DSteps(bool on) { World::Get().timeSteps_ = on; }
double TakeBox2DStepSeconds() { return std::exchange(World::Get().stepSeconds_, 0.0); }

void RegisterPhysicsSystems(Engine& engine) {
  engine.AddSystem(Engine::Phase::FixedStep, StepPhysics);
  engine.AddSystem(Engine::Phase::Reset, [](float) { World::Get().Reset(); });
}

}  // namespace detail

}  // namespace engine
