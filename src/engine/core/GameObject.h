#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

namespace detail {
// Components are looked up by type far more often than they are made. A component knows the
// class it was made as (a dense id), and the answer of dynamic_cast for a class and a looked-up
// type is a fixed offset, so it is worked out once per pair and read back from a table.
uint32_t NextComponentClassId();
template <class T>
uint32_t ComponentClassId() {
  static const uint32_t id = NextComponentClassId();
  return id;
}
constexpr int32_t kCastUnknown = INT32_MIN, kCastNone = INT32_MIN + 1;
// C is always Component: a template parameter so that Component may be incomplete here.
template <class T, class C>
T* ComponentAs(C* c) {
  if constexpr (std::is_base_of_v<T, C>) {
    return c;
  } else {
    const uint32_t cls = c->classId_;
    if (cls == 0) return dynamic_cast<T*>(c);
    thread_local std::vector<int32_t> offsets;  // by class id; one table per looked-up type
    if (cls < offsets.size() && offsets[cls] != kCastUnknown) {
      if (offsets[cls] == kCastNone) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offsets[cls]);
    }
    T* t = dynamic_cast<T*>(c);
    if (cls >= offsets.size()) offsets.resize(cls + 1, kCastUnknown);
    offsets[cls] = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kCastNone;
    return t;
  }
}
}  // namespace detail

class GameObject : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer = 0;

  // Own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Marks the object (a root) to stay when a scene is loaded.
  void DontDestroyOnLoad();
  bool survivesLoads() const { return survivesLoads_; }

  // Adds a component. On an active object outside a scene build its creation step runs now.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->classId_ = detail::ComponentClassId<T>();
    Attach(std::move(c));
    return raw;
  }

  // First component of type T on this object (enabled or not), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (includeInactive || activeInHierarchy()) {
      if (auto* t = GetComponent<T>()) return t;
    }
    for (auto* child : transform_.children()) {
      if (auto* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent()) {
      if (auto* c = t->gameObject()->template GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  void Attach(std::shared_ptr<Component> c);
  static bool IsGone(const Component* c);
  // Recomputes the cached hierarchy flag from the parent's and passes a change down.
  void RefreshActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (includeInactive || activeInHierarchy()) {
      for (auto* c : GetComponents<T>()) out.push_back(c);
    }
    for (auto* child : transform_.children()) {
      child->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every ancestor
  bool survivesLoads_ = false;
  bool destroyRequested_ = false;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
