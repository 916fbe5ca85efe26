/*
 * Keeps a scene object's component list and its cached activeInHierarchy flag up to date.
 * SetActive and OnParentChanged both end in RefreshHierarchy, which recomputes the flag from the
 * object's own switch and its parent's flag, then carries a change down to components and
 * children.
 */
#include "engine/core/GameObject.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene)
    : name(std::move(n)), transform_(this), scene_(scene) {}

GameObject::~GameObject() = default;

namespace detail {
uint32_t ClassIndexOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> indices;
  // The size is read before the insertion, so the first class gets 0 and the next 1.
  return indices.try_emplace(std::type_index(type), static_cast<uint32_t>(indices.size())).first->second;
}
}  // namespace detail

bool GameObject::IsDestroyed(const Component* c) { return c->destroyed_; }

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // Set before the component joins the list, because detail::As looks up its answers by this
  // index.
  raw->classIndex_ = detail::ClassIndexOf(typeid(*raw));
  components_.push_back(std::move(c));
  Engine::Get().NoteComponentChange(raw);
  raw->RefreshLive();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshHierarchy();
}

void GameObject::OnParentChanged() { RefreshHierarchy(); }

void GameObject::RefreshHierarchy() {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy());
  if (now == activeInHierarchy_) return;
  // Stored before the walk because children read it through their parent.
  activeInHierarchy_ = now;
  Engine::Get().NoteActiveChange(*this);
  // Index loops: a hook may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshLive();
  auto kids = transform_.children();
  for (Transform* c : kids) c->gameObject()->RefreshHierarchy();
}

}  // namespace engine
