#pragma once
// Base of everything that lives in a world and can be referred to after it is gone.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True from the moment the world actually destroyed it (end of the frame of the request).
  bool destroyed() const { return destroyed_; }
  uint64_t instanceId() const { return id_; }

 protected:
  friend class World;
  bool destroyed_ = false;
  uint64_t id_ = 0;
};

// A live reference: reads empty once its target has been destroyed. The pointer it hands out
// is valid for the current frame only; keep the Ref, not the pointer, across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a reference in a scene
    if (target) {
      weak_ = std::static_pointer_cast<Object>(static_cast<Object*>(target)->shared_from_this());
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!ptr_) return nullptr;
    auto locked = weak_.lock();
    if (!locked || locked->destroyed()) return nullptr;
    return ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    weak_.reset();
    ptr_ = nullptr;
  }

 private:
  std::weak_ptr<Object> weak_;
  T* ptr_ = nullptr;
};

}  // namespace engine
