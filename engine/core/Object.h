#pragma once
// Identity and lifetime shared by scene objects and components, and Ref<T>, the non-owning
// handle everything outside the owner holds. A Ref reports a destroyed target as missing.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

struct Lifeline {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Lifeline>()), instanceId_(NextInstanceId()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
  bool alive() const { return life_->alive; }
  // Creation order across the whole process; lookups and start-ups use it to break ties.
  uint64_t instanceId() const { return instanceId_; }

 private:
  static uint64_t NextInstanceId() {
    static uint64_t next = 1;
    return next++;
  }
  std::shared_ptr<Lifeline> life_;
  uint64_t instanceId_;
};

// Weak, non-owning reference to a GameObject or Component. Null or destroyed reads as
// missing: get() returns nullptr and the handle converts to false.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : ptr_(p), life_(p ? p->lifeline() : nullptr) {}  // NOLINT: handles read like pointers
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->lifeline() : nullptr) {}  // NOLINT

  T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool missing() const { return get() == nullptr; }
  // True for a handle that once pointed at something now destroyed.
  bool destroyed() const { return ptr_ && life_ && !life_->alive; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const Lifeline> life_;
};

}  // namespace engine
