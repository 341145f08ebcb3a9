#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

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
  void setTag(std::string t) { tag_ = std::move(t); }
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
    Attach(std::move(c));
    return raw;
  }

  // First component of type T on this object (enabled or not), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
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
