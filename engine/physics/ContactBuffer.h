#pragma once
// The physics world's contact buffer. Box2D reports contacts from inside its step, where
// nothing may be created, destroyed or moved; the buffer only writes down each new touch
// there, and hands them to the components of both objects once the step is over, so a
// handler may destroy, move, retype or resize anything. Private to engine/physics.
#include <box2d/box2d.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

namespace engine::detail {

class ContactBuffer : public b2ContactListener {
 public:
  // Forgets every touch and every undelivered begin (the world they came from is gone).
  void Reset();

  // Called by Box2D during the step.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // After the step: delivers the begins buffered during it, each once, to both sides
  // (OnCollisionEnter2D, or OnTriggerEnter2D when either collider is a trigger). A side
  // whose collider has meanwhile been destroyed, disabled or deactivated (by an earlier
  // handler) is not told, and neither is the other side about it.
  void Dispatch();

  size_t pending() const { return begins_.size(); }

 private:
  struct Begin {
    Ref<Collider2D> a, b;
    bool sensor = false;
    Vector2 point{};
    Vector2 normal{};  // from a towards b
    Vector2 velocityOfBRelativeToA{};
  };
  // Touches are counted per pair of colliders: a collider made of several fixtures (an
  // edge chain's segments) is touched once, however many of its parts a body crosses.
  // Box2D ends every touching contact it destroys, so the counts stay true when fixtures go.
  using Pair = std::pair<const Collider2D*, const Collider2D*>;
  static Pair PairOf(b2Contact* contact);

  std::vector<Begin> begins_;
  std::map<Pair, int> touching_;  // touching contacts per pair of colliders
};

}  // namespace engine::detail
