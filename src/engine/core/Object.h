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
      Object* o = static_cast<Object*>(target);
      weak_ = o->shared_from_this();
      object_ = o;
      ptr_ = target;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    // Objects are made, destroyed and let go of on the main thread only, so a target that has
    // not expired stays alive while this reads it: no need to take a share of it.
    if (!ptr_ || weak_.expired()) return nullptr;
    return object_->destroyed() ? nullptr : ptr_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    weak_.reset();
    ptr_ = nullptr;
    object_ = nullptr;
  }

 private:
  std::weak_ptr<Object> weak_;
  T* ptr_ = nullptr;
  const Object* object_ = nullptr;  // the target as an Object, read where T is only declared
};

}  // namespace engine
