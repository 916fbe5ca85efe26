#pragma once
// A scene object: a name, an active flag, one Transform and the components it owns.
// Objects are owned by their Scene and created through CreateGameObject or Instantiate.
#include <memory>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

namespace detail {
// A number for each class of component, given when the first of the class is attached.
uint32_t ClassIndexOf(const std::type_info& type);
// The component as a T, or nullptr: dynamic_cast answers once per class of component, and
// a table by class afterwards, so a search by type costs a few loads a component (a cast
// that fails compares type names all the way up the classes).
template <class T, class C>  // C: Component, complete where this is used
T* As(C* c) {
  static std::vector<signed char> isT;  // per class: 0 not asked yet, 1 a T, -1 not
  const uint32_t index = c->classIndex();
  if (index >= isT.size()) isT.resize(index + 1, 0);
  if (isT[index] == 0) isT[index] = dynamic_cast<T*>(c) ? 1 : -1;
  return isT[index] > 0 ? dynamic_cast<T*>(c) : nullptr;
}
}  // namespace detail

class GameObject : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  std::string name;
  std::string tag;

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool pendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  // First component of type T on this object (enabled or not), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::As<T>(c.get()); t && !IsDestroyed(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::As<T>(c.get()); t && !IsDestroyed(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children())
      c->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  static bool IsDestroyed(const Component* c);
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  void RefreshHierarchy();

  Transform transform_;
  Scene* scene_;  // weak: the owner
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
