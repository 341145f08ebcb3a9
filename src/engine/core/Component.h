#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class World;

// Behaviour attached to a scene object. The world calls the hooks below in the order that
// World::Step documents; a hook never runs for a destroyed component.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const std::string& name() const { return owner_->name(); }
  const std::string& tag() const { return owner_->tag(); }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  // Life cycle.
  virtual void Awake() {}      // once, when the object is first active (creation step)
  virtual void OnEnable() {}   // each time it becomes active and enabled
  virtual void Start() {}      // once, before the first fixed or frame step
  // The world skips a component's step for good once it has run the empty one below: most
  // components have nothing to do in most steps. An override that calls one of these three
  // base versions would therefore not be stepped again, so none does.
  virtual void FixedUpdate() { noStep_ |= kNoFixedUpdate; }
  virtual void Update() { noStep_ |= kNoUpdate; }
  virtual void LateUpdate() { noStep_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}  // only for components whose creation step ran

  // Physics and visibility callbacks.
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  // Application events.
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

  // Routines: run now up to the first wait, then resumed by the world.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // Operations scheduled by name after a delay in scaled time.
  void RegisterInvoke(const std::string& name, std::function<void()> fn);
  void Invoke(const std::string& name, float delaySeconds);
  // The same on unscaled time: it runs on while the game is paused (time scale 0).
  void InvokeRealtime(const std::string& name, float delaySeconds);
  void InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class World;
  template <class T, class C>
  friend T* detail::ComponentAs(C* c);
  GameObject* owner_ = nullptr;
  uint32_t classId_ = 0;  // the class it was made as (detail::ComponentClassId); 0 unknown
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable delivered and not yet balanced by OnDisable
  static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
  uint8_t noStep_ = 0;       // the steps found empty
  uint64_t registries_ = 0;  // the world's enabled-component lists that hold it, by slot
  std::unordered_map<std::string, std::function<void()>> invokables_;
};

}  // namespace engine
