/*
 * Turns Box2D's begin and end callbacks into one enter event per new touch between two colliders.
 * During the step, BeginContact counts touching fixtures per pair in touching_ and, on the first,
 * records the meeting in begins_; EndContact counts back down, so a later touch is new again.
 * After the step, Dispatch empties begins_ and calls the handlers on each side.
 */
#include "engine/physics/ContactBuffer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Bodies.h"

namespace engine::detail {

namespace {

Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool Live(const Collider2D* c) { return c && c->alive() && c->isActiveAndEnabled(); }

template <class Fn>
void TellObject(GameObject* go, const Fn& fn) {
  // The size is fixed up front and each component looked up by index, so the list may grow while a
  // handler runs.
  size_t n = go->components().size();
  for (size_t i = 0; i < n; ++i) {
    Component* k = go->components()[i].get();
    if (k->alive() && k->isActiveAndEnabled()) fn(k);
  }
}

// The components of the collider's object, and of its body's object when that is an
// ancestor. Objects and components are only freed at the end of the frame, so the
// pointers hold for the whole dispatch; components added by a handler are not told.
template <class Fn>
void Tell(Collider2D* c, const Fn& fn) {
  GameObject* own = c->gameObject();
  // attachedTo is null for a collider on its own static body; then only its own object is told.
  Rigidbody2D* rb = c->impl()->attachedTo ? c->impl()->attachedTo->owner : nullptr;
  GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
  TellObject(own, fn);
  if (bodyObject && bodyObject != own) TellObject(bodyObject, fn);
}

}  // namespace

void ContactBuffer::Reset() {
  begins_.clear();
  touching_.clear();
}

ContactBuffer::Pair ContactBuffer::PairOf(b2Contact* contact) {
  auto* a = reinterpret_cast<const Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* b = reinterpret_cast<const Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  // Ordered by address, so a pair has one key whichever fixture Box2D calls A.
  return a < b ? Pair{a, b} : Pair{b, a};
}

void ContactBuffer::EndContact(b2Contact* contact) {
  auto it = touching_.find(PairOf(contact));
  // A ball over two chain segments counts 2; leaving one gives 1 and the entry stays, leaving both
  // erases it.
  if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
}

void ContactBuffer::BeginContact(b2Contact* contact) {
  if (++touching_[PairOf(contact)] > 1) return;  // already touching through another part
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Begin e;
  e.a = Ref<Collider2D>(reinterpret_cast<Collider2D*>(fa->GetUserData().pointer));
  e.b = Ref<Collider2D>(reinterpret_cast<Collider2D*>(fb->GetUserData().pointer));
  e.sensor = fa->IsSensor() || fb->IsSensor();
  if (!e.sensor) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    // Stands in as the meeting point when the manifold has no points.
    b2Vec2 point = fa->GetBody()->GetWorldCenter();
    if (n > 0) {
      point.SetZero();
      for (int i = 0; i < n; ++i) point += wm.points[i];
      point *= 1.0f / static_cast<float>(n);
    }
    e.point = FromB2(point);
    e.normal = FromB2(wm.normal);
    e.velocityOfBRelativeToA = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                                      fa->GetBody()->GetLinearVelocityFromWorldPoint(point));
  }
  begins_.push_back(std::move(e));
}

void ContactBuffer::Dispatch() {
  if (begins_.empty()) return;
  // Moved out first, so handlers that change begins_ cannot disturb this loop.
  std::vector<Begin> events = std::move(begins_);
  begins_.clear();
  for (const Begin& e : events) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!Live(a) || !Live(b)) continue;
    if (e.sensor) {
      Tell(a, [&](Component* k) { k->OnTriggerEnter2D(b); });
      // Checked again because a's handlers may have disabled or destroyed either collider.
      if (Live(a) && Live(b)) Tell(b, [&](Component* k) { k->OnTriggerEnter2D(a); });
    } else {
      // With a still, b moving at (-3, 0) and normal (1, 0), a gets normal (-1, 0) and velocity
      // (-3, 0); b gets both negated.
      Collision2D toA{Ref<GameObject>(b->gameObject()), e.b, e.a, e.point, -e.normal, e.velocityOfBRelativeToA};
      Collision2D toB{Ref<GameObject>(a->gameObject()), e.a, e.b, e.point, e.normal, -e.velocityOfBRelativeToA};
      Tell(a, [&](Component* k) { k->OnCollisionEnter2D(toA); });
      if (Live(a) && Live(b)) Tell(b, [&](Component* k) { k->OnCollisionEnter2D(toB); });
    }
  }
}

}  // namespace engine::detail
