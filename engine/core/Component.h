#pragma once
// The base of every behaviour attached to a GameObject. The engine calls the hooks below
// in the order of its frame (input, Start, fixed steps with contacts, routines, Update,
// LateUpdate, animation, end-of-frame destruction, render).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  bool started() const { return started_; }
  // The same number for every component of one class (the lookups by type use it).
  uint32_t classIndex() const { return classIndex_; }

  // Start-ups run in ascending order of this value, then in creation order. Per type.
  virtual int executionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The three per-frame hooks as the base leaves them say so when called, and the engine
  // calls them no more: most components have none, and a frame pays only for those there are.
  virtual void FixedUpdate() { BaseHookRan(kBaseFixedUpdate); }
  virtual void Update() { BaseHookRan(kBaseUpdate); }
  virtual void LateUpdate() { BaseHookRan(kBaseLateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}

  template <class T>
  T* GetComponent() const;

  // Routines and timed calls; all stop when this component's object is destroyed.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();
  // Calls fn after delay seconds of scaled time.
  void Invoke(std::function<void()> fn, float delay);
  // Calls fn after firstDelay, then every period seconds of scaled time.
  void InvokeRepeating(std::function<void()> fn, float firstDelay, float period);
  void CancelInvoke();

 private:
  friend class GameObject;
  friend class Engine;
  void RefreshLive();

  GameObject* gameObject_ = nullptr;  // owner
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;       // OnEnable has run and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  static constexpr unsigned char kBaseFixedUpdate = 1, kBaseUpdate = 2, kBaseLateUpdate = 4;
  unsigned char baseHooks_ = 0;  // which of them ran as the base's
  // Any base hook ran since the engine last looked: it then drops those from its lists,
  // without looking at each component after each call.
  static inline bool baseHookRan_ = false;
  void BaseHookRan(unsigned char bit) {
    baseHooks_ |= bit;
    baseHookRan_ = true;
  }
  uint32_t classIndex_ = 0;      // detail::ClassIndexOf its class, set when attached
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
inline Transform* Component::transform() const { return gameObject_->transform(); }
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
