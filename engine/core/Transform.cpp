#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

// The same sums, in the same order, as the parent's TransformPoint, so a position read
// either way has the same bits. Every change to this transform or an ancestor, and every new
// parent, stamps a larger version, so a kept pose with the chain's current version is the
// pose these sums would give now.
const Transform::Pose& Transform::NewChildPose() const {
  const Pose p = parent_->WorldPose();
  pose_ = {p.position + p.rotation * Vector3::Scale(p.scale, localPosition_), p.rotation * localRotation_,
           Vector3::Scale(p.scale, localScale_)};
  poseVersion_ = version();
  return pose_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = parent_ ? parent_->rotation().inverse() * q : q;
  Touch();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Pose w = WorldPose();
  return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Pose w = WorldPose();
  Vector3 d = w.rotation.inverse() * (world - w.position);
  Vector3 s = w.scale;
  auto safe = [](float v) { return v == 0.0f ? 1.0f : v; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::Watch(int delta) {
  watches_ += delta;
  watchedBelow_ += delta;
  AddWatchedAbove(delta);
}

void Transform::AddWatchedAbove(int n) {
  if (n == 0) return;
  for (Transform* t = parent_; t; t = t->parent_) t->watchedBelow_ += n;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  AddWatchedAbove(watchedBelow_);
  ++hierarchyChanges_;
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safe = [](float v) { return v == 0.0f ? 1.0f : v; };
    localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
  }
  Touch();
  gameObject_->OnParentChanged();
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  AddWatchedAbove(-watchedBelow_);
  parent_ = nullptr;
  ++hierarchyChanges_;
  Touch();  // no parent is a new pose for this transform and anything still below it
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  ++hierarchyChanges_;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject()->name == childName) return c;
  return nullptr;
}


}  // namespace engine
