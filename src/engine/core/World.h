#pragma once
// One running game: its objects, clock, scenes, routines, delayed calls and systems.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Objects.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Destroys a GameObject (with its children) or a Component at the end of the frame in which
  // the delay runs out.
  void Destroy(Object* target, float delaySeconds = 0.f);
  GameObject* FindWithTag(std::string_view tag) const;  // first active object with the tag
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;        // first active object with the name
  GameObject* FindIncludingInactive(std::string_view name) const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

  // First component of type T on an active object (enabled or not), in scene order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto* c : LiveComponentList<T>()) {
      const GameObject* o = c->gameObject();
      if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      return detail::ComponentAs<T>(c);
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* c : LiveComponentList<T>()) {
      const GameObject* o = c->gameObject();
      if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      out.push_back(detail::ComponentAs<T>(c));
    }
    return out;
  }

  // Components of type T enabled on active objects (woken, OnEnable delivered and not yet
  // balanced by OnDisable), in scene order. Kept as components are enabled, disabled and
  // destroyed, so per-frame code never walks every object; the list is a copy, safe to keep
  // through callbacks that switch objects.
  template <class T>
  std::vector<T*> EnabledComponents() {
    const auto& members = EnabledComponentList<T>();
    std::vector<T*> out;
    out.reserve(members.size());
    for (auto* c : members) out.push_back(static_cast<T*>(c));
    return out;
  }

  // Grows whenever a component is added, enabled, disabled, started or destroyed: what a
  // cache over the components (the enabled ones, or which objects hold which) compares to
  // know it still holds.
  uint64_t componentStateVersion() const { return stepVersion_; }

  // The transforms that moved (themselves or through a parent) since the last render phase
  // began, each once, for caches kept over many transforms (the render system's boxes): one
  // that also ran in the previous render phase (renderPhases() grew by exactly one since)
  // hears of every move through these and need not look at the others. During the render
  // phase this also lists what moved in the phase so far.
  template <class F>
  void ForEachMovedTransform(F&& fn) const {
    for (const Transform* t : movedBeforeRender_) fn(*t);
    for (const Transform* t : moved_) fn(*t);
  }
  // Render phases completed so far.
  uint64_t renderPhases() const { return renderPhases_; }

  // Scenes, registered by name and build index; a load happens at the end of the frame.
  void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  bool HasScene(const std::string& name) const;
  // Every registered scene's name, by build index.
  std::vector<std::string> sceneNames() const;
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const { return activeSceneIndex_; }
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  // Scenes built so far, counting reloads of the same scene.
  int scenesLoaded() const { return scenesLoaded_; }
  // Builds a scene now, outside the frame (start-up and tests).
  void LoadSceneNow(const std::string& name);

  // Creation steps of objects made inside a build scope wait until the scope closes, so every
  // object of a scene or a copy exists before the first Awake.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // The frame, in order: 1 poll events, 2 pointer to UI, 3 fixed steps (components, then
  // systems: physics and its callbacks), 4 start steps due then frame steps, 5 routines and
  // delayed calls that are due, 6 late frame steps, 7 visibility and render, 8 end-of-frame
  // routines, 9 destruction then a requested scene load, 10 system commits (store).
  void Step(float unscaledDeltaSeconds);
  // Game time waiting in the fixed-step accumulator: a replay starts from the phase its run
  // started from, so that its fixed steps fall into the same frames.
  float fixedStepPhase() const { return fixedAccumulator_; }
  void setFixedStepPhase(float seconds) { fixedAccumulator_ = seconds; }

  // Systems are not owned; they are stepped in the order they were added.
  void AddSystem(System* s);
  void RemoveSystem(System* s);
  template <class T>
  T* GetSystem() const {
    // Looked up per ray and per input read: each type's answer is kept until the systems change.
    const size_t slot = SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot].known) return static_cast<T*>(systemCache_[slot].cast);
    T* found = nullptr;
    for (auto* s : systems_) {
      if ((found = dynamic_cast<T*>(s))) break;
    }
    if (systemCache_.size() <= slot) systemCache_.resize(slot + 1);
    systemCache_[slot] = {true, found};
    return found;
  }

  // Application events, delivered to every live component. The application is paused while
  // it is in the background, minimised or without focus: losing focus pauses it, regaining
  // focus resumes it, and a pause or resume that changes nothing (a window that loses focus
  // and is then minimised) is not delivered twice.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  bool applicationPaused() const { return applicationPaused_; }
  void SendApplicationQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Callback delivery for systems: every component of the object whose creation step ran.
  void ForEachLiveComponent(GameObject* o, const std::function<void(Component&)>& fn);

  // Internal hooks used by GameObject and Component.
  void OnComponentAdded(Component* c);
  void OnTagChanged(GameObject* o, const std::string& from, const std::string& to);
  void OnActiveChanged(GameObject* o, bool wasActive);
  void OnEnabledChanged(Component* c, bool was);
  Coroutine StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const Coroutine& c);
  void StopRoutinesOf(const Component* owner);
  void StopRoutinesOfObject(GameObject* o);
  void ScheduleInvoke(Component* owner, const std::string& name, float delay, float repeat, bool realtime = false);
  void CancelInvokes(const Component* owner, const std::string* name);
  bool IsInvoking(const Component* owner, const std::string& name) const;
  size_t pendingRoutineCount() const { return routines_.size(); }

 private:
  friend class Transform;
  void NoteMoved(Transform* t) { moved_.push_back(t); }

  struct RoutineEntry {
    Ref<Component> owner;
    const Component* ownerRaw;
    Routine::Handle handle;
    std::shared_ptr<RoutineStatus> status;
    bool running = false;
  };
  struct InvokeEntry {
    Ref<Component> owner;
    const Component* ownerRaw;
    std::string name;
    double at;
    float repeat;  // < 0: once
    bool cancelled = false;
    bool realtime = false;  // counts unscaled time: runs on while the game is paused
  };
  struct PendingDestroy {
    std::weak_ptr<Object> target;
    double at;
  };

  struct ComponentRegistry {
    bool (*matches)(Component*) = nullptr;
    std::vector<Component*> members;  // by object, then component, in creation order
  };
  template <class T>
  static bool IsA(Component* c) {
    return detail::ComponentAs<T>(c) != nullptr;
  }
  static size_t NextRegistrySlot();
  template <class T>
  static size_t RegistrySlot() {
    static const size_t slot = NextRegistrySlot();
    return slot;
  }
  template <class T>
  const std::vector<Component*>& EnabledComponentList() {
    static_assert(std::is_base_of_v<Component, T>);
    return RegistryFor(RegistrySlot<T>(), &IsA<T>).members;
  }
  ComponentRegistry& RegistryFor(size_t slot, bool (*matches)(Component*));
  // Every component of a type that is attached and not destroyed, active or not, in scene
  // order: what FindObjectOfType and FindObjectsOfType read instead of walking every object.
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  struct SystemCast {
    bool known = false;
    void* cast = nullptr;  // the T* of GetSystem<T>
  };
  mutable std::vector<SystemCast> systemCache_;
  static size_t NextLiveRegistrySlot();
  template <class T>
  static size_t LiveRegistrySlot() {
    static const size_t slot = NextLiveRegistrySlot();
    return slot;
  }
  template <class T>
  const std::vector<Component*>& LiveComponentList() const {
    static_assert(std::is_base_of_v<Component, T>);
    return LiveRegistryFor(LiveRegistrySlot<T>(), &IsA<T>).members;
  }
  ComponentRegistry& LiveRegistryFor(size_t slot, bool (*matches)(Component*)) const;
  // What a registry starts from: the live components that match, in scene order (only those
  // enabled when enabledOnly).
  std::vector<Component*> MatchingComponents(bool (*matches)(Component*), bool enabledOnly) const;
  // The one place the "enabled" state of a component changes, so the registries follow it.
  void SetEnableSent(Component* c, bool on);
  // The components due a step of a phase (0 fixed, 1 frame, 2 late), collected when the
  // phase starts; kept between phases until a component is enabled, disabled or started.
  const std::vector<Component*>& Steppable(int phase, uint8_t emptyStep);
  struct StepList {
    uint64_t version = ~uint64_t{0};
    std::vector<Component*> members;
  };
  StepList stepLists_[3];
  uint64_t stepVersion_ = 0;  // grows when a component is added, enabled, disabled, started or destroyed
  std::vector<Transform*> moved_;              // moved since the last render phase began
  std::vector<Transform*> movedBeforeRender_;  // during the render phase: moved before it
  uint64_t renderPhases_ = 0;

  void Awaken(Component* c);
  void ActivateTree(GameObject* o);
  void DeactivateTree(GameObject* o);
  void RunPendingStarts();
  void ResumeRoutine(RoutineEntry& e);
  void ResumeDue(bool endOfFrame);
  void RunInvokes();
  void RunDestroys();
  void DestroyObjectNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void PurgeDestroyed();
  void PerformSceneLoad();
  void BuildScene(const std::string& name);
  bool RoutineDue(const Routine::promise_type& p, bool endOfFrame) const;

  Time time_;
  float fixedAccumulator_ = 0.f;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<System*> systems_;
  std::vector<RoutineEntry> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<PendingDestroy> destroys_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Component*> pendingAwake_;
  std::vector<std::unique_ptr<ComponentRegistry>> registries_;
  mutable std::vector<std::unique_ptr<ComponentRegistry>> liveRegistries_;
  // Objects by tag (all but the default "Untagged"), in creation order, not destroyed.
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;
  int buildDepth_ = 0;
  bool purgeNeeded_ = false;

  struct SceneEntry {
    std::string name;
    int index;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  std::optional<std::string> pendingScene_;
  std::string activeScene_;
  int activeSceneIndex_ = -1;
  int scenesLoaded_ = 0;
  bool applicationPaused_ = false;
  bool quitRequested_ = false;
  uint64_t nextId_ = 1;
};

}  // namespace engine
