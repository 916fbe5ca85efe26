#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;


void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshLive();
}

void Component::RefreshLive() {
  if (destroyed_) return;
  Engine& e = Engine::Get();
  if (e.building()) {
    // A scene or template under construction wakes as a whole once it is complete, so
    // Awake sees every field the builder set and every sibling object.
    e.QueueWake(this);
    return;
  }
  if (gameObject_->activeInHierarchy() && !awoken_) {
    awoken_ = true;
    Awake();
    if (destroyed_) return;
  }
  bool live = awoken_ && enabled_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
  if (live == live_) return;
  live_ = live;
  if (live) {
    OnEnable();
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      e.QueueStart(this);
    }
  } else {
    OnDisable();
  }
}

void Component::StartCoroutine(Routine routine) { Engine::Get().AddRoutine(this, std::move(routine)); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }
void Component::Invoke(std::function<void()> fn, float delay) {
  Engine::Get().AddTimer(this, std::move(fn), delay, 0.0f);
}
void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
  Engine::Get().AddTimer(this, std::move(fn), firstDelay, period > 0 ? period : 1e-4f);
}
void Component::CancelInvoke() { Engine::Get().CancelTimers(this); }

}  // namespace engine
