#pragma once
// Position, rotation about the view axis and scale of a scene object, in a parent/child
// hierarchy. Every GameObject owns exactly one; children are listed in sibling order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // Local values, relative to the parent.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; Touch(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }

  // World values.
  Vector3 position() const { return parent_ ? ChildPose().position : localPosition_; }
  void SetPosition(Vector3 p);
  Quaternion rotation() const { return parent_ ? ChildPose().rotation : localRotation_; }
  void SetRotation(Quaternion q);
  // World scale, ignoring any skew a rotated parent would add.
  Vector3 lossyScale() const { return parent_ ? ChildPose().scale : localScale_; }
  float eulerZ() const { return rotation().zAngle(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
  void Translate(Vector3 d) { SetPosition(position() + d); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; keeps the world position, rotation and scale when worldPositionStays.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const {  // nullptr when out of range
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
  }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();
  Transform* Find(std::string_view childName) const;
  // Moves with every change to any parent and child link or sibling order (objects made
  // under a parent, re-parented or destroyed included): unchanged, every Find finds what it
  // found, unless an object was renamed.
  static uint64_t hierarchyChangeCount() { return hierarchyChanges_; }

  // Bumped on every change to this transform or an ancestor; physics uses it to teleport
  // bodies and resize colliders only when something moved.
  uint64_t version() const {
    // Every change stamps a fresh, larger number, so the largest stamp on the chain moves
    // whenever this transform or any ancestor changes.
    uint64_t v = localVersion_;
    for (const Transform* t = parent_; t; t = t->parent_) v = v > t->localVersion_ ? v : t->localVersion_;
    return v;
  }
  // The stamp of the latest change to any transform: unchanged means nothing anywhere moved.
  static uint64_t changeCount() { return changeCounter_; }

  // Watches, for whatever must follow this transform's pose (physics, for its bodies and
  // colliders): each one added is taken away again with Watch(-1) on the same transform.
  // A change to a watched transform, or to an ancestor of one, is counted apart, so a
  // watcher can tell that nothing it follows has moved while eyes, labels and the camera
  // move every frame.
  void Watch(int delta);
  static uint64_t watchedChangeCount() { return watchedChanges_; }
  // Something below this transform is watched (it carries a watched child along).
  bool carriesWatched() const { return watchedBelow_ > watches_; }

 private:
  friend class GameObject;
  friend class Engine;
  void Touch() {
    localVersion_ = ++changeCounter_;
    if (watchedBelow_ != 0) ++watchedChanges_;
  }
  // Adds n to the watched counts of this transform's parent and every ancestor above it.
  void AddWatchedAbove(int n);
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // World position, rotation and scale in one walk up the parents: a point needs all three
  // at every level, and asking each of them alone walks the rest of the way up again. The
  // result is kept until the version moves, so asking again in the same frame, or for a
  // child of an object already asked about, reads versions instead of multiplying.
  Pose WorldPose() const { return parent_ ? ChildPose() : Pose{localPosition_, localRotation_, localScale_}; }
  // The same for a transform with a parent, read in place where it is still current.
  const Pose& ChildPose() const { return version() == poseVersion_ ? pose_ : NewChildPose(); }
  const Pose& NewChildPose() const;
  void DetachFromParent();

  GameObject* gameObject_;  // owner
  Transform* parent_ = nullptr;  // weak: the scene owns every object
  std::vector<Transform*> children_;  // weak, sibling order
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  uint64_t localVersion_ = ++changeCounter_;
  mutable Pose pose_{};            // the world pose as of poseVersion_
  mutable uint64_t poseVersion_ = 0;  // 0: none kept (stamps start at 1)
  int watches_ = 0;       // Watch()es on this transform
  int watchedBelow_ = 0;  // watches on this transform and every descendant
  static inline uint64_t changeCounter_ = 0;
  static inline uint64_t watchedChanges_ = 0;
  static inline uint64_t hierarchyChanges_ = 0;
};

}  // namespace engine
