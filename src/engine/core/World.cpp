/*
 * Owns the scene objects and drives them through a frame. Step runs systems, fixed steps, frame
 * steps, routines, delayed calls, late steps and drawing in turn, and only then queued destruction
 * and a requested scene load. A component goes through awake, enable and start, with start held
 * back until RunPendingStarts. Registries and step lists depend on SetEnableSent and stepVersion_,
 * so changes to the enabled state must pass through there. Destruction first sets a flag;
 * PurgeDestroyed later drops the world's references, so loops within a phase can still test what
 * they hold.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Objects in creation order, then each one's components in the order they were added: the
// order objects() and GameObject::components() list them in.
bool SceneOrder(const Component* a, const Component* b) {
  // Ids come from one rising counter, so comparing them compares age. The binary searches on
  // registry members rely on this order.
  const uint64_t oa = a->gameObject()->instanceId(), ob = b->gameObject()->instanceId();
  return oa != ob ? oa < ob : a->instanceId() < b->instanceId();
}
}  // namespace

World::World() = default;

World::~World() {
  // Systems may already be gone; components see their destroy step without them.
  systems_.clear();
  systemCache_.clear();
  // A coroutine handle does not free its frame, so suspended routines are destroyed by hand.
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  auto objs = objects_;
  for (auto& o : objs) {
    // Starting from the roots is enough, as DestroyObjectNow goes down into the children. The
    // copied list stays intact if a destroy step creates objects.
    if (!o->destroyed() && !o->transform()->parent()) DestroyObjectNow(o.get());
  }
  objects_.clear();
  moved_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_shared<GameObject>(this, std::move(name));
  go->id_ = nextId_++;
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  if (parent) {
    // Linked directly instead of through SetParent: the local values keep their defaults under the
    // new parent, and no enable callbacks are sent.
    raw->transform()->parent_ = parent;
    parent->children_.push_back(raw->transform());
    raw->transform()->MarkDirty();
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  }
  return raw;
}

void World::Destroy(Object* target, float delaySeconds) {
  if (!target || target->destroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) go->destroyRequested_ = true;
  // Queued by weak reference, so a waiting request does not keep the target alive. The due time is
  // in scaled time: a delay of 2 asked at 10 falls due at 12, and not while timeScale is 0.
  // Negative delays count as 0.
  destroys_.push_back({target->weak_from_this(), time_.time + std::max(0.f, delaySeconds)});
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
bool CreatedBefore(const GameObject* a, const GameObject* b) { return a->instanceId() < b->instanceId(); }
}  // namespace

void World::OnTagChanged(GameObject* o, const std::string& from, const std::string& to) {
  if (o->destroyed()) return;
  if (from != kUntagged) {
    if (auto it = tagged_.find(from); it != tagged_.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), o), v.end());
      // Dropping the empty list lets Tagged answer null for a tag nobody carries.
      if (v.empty()) tagged_.erase(it);
    }
  }
  if (to != kUntagged) {
    auto& v = tagged_[to];
    // Inserted by age rather than at the end, so a late tag change still gives the same search
    // order as a scan of objects_.
    v.insert(std::upper_bound(v.begin(), v.end(), o, CreatedBefore), o);
  }
}

const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? nullptr : &it->second;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  if (tag != kUntagged) {
    if (const auto* v = Tagged(tag)) {
      for (auto* o : *v) {
        if (o->activeInHierarchy()) return o;
      }
    }
    return nullptr;
  }
  // Untagged objects are not indexed, so this one tag needs a scan of all objects.
  for (auto& o : objects_) {
    if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (tag != kUntagged) {
    if (const auto* v = Tagged(tag)) {
      for (auto* o : *v) {
        if (o->activeInHierarchy()) out.push_back(o);
      }
    }
    return out;
  }
  for (auto& o : objects_) {
    if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
  }
  return out;
}

GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyed() && o->name() == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyed() && o->name() == name) return o.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------- life cycle

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  // Only the end of the outermost scope awakens components, so an Awake can find everything built
  // in nested scopes too.
  if (--world_.buildDepth_ > 0) return;
  while (!world_.pendingAwake_.empty()) {
    // Taken out as a batch because an Awake may open another scope and fill pendingAwake_ again
    // while this loop runs.
    auto batch = std::move(world_.pendingAwake_);
    world_.pendingAwake_.clear();
    for (auto* c : batch) {
      // An earlier Awake in the batch may have destroyed, deactivated or already awoken this one.
      // Components on inactive objects are dropped here; ActivateTree awakens them later.
      if (!c->destroyed() && !c->awoken_ && c->gameObject()->activeInHierarchy()) world_.Awaken(c);
    }
  }
}

void World::OnComponentAdded(Component* c) {
  // The id must be set before the insertions below, which sort by it.
  c->id_ = nextId_++;
  ++stepVersion_;
  // Live registries also list disabled and not yet awoken components, so they are filled here and
  // not on enable.
  for (auto& r : liveRegistries_) {
    if (!r || !r->matches(c)) continue;
    auto& m = r->members;
    m.insert(std::upper_bound(m.begin(), m.end(), c, SceneOrder), c);
  }
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(c);
  } else if (c->gameObject()->activeInHierarchy()) {
    Awaken(c);
  }
}

void World::Awaken(Component* c) {
  // Set before the call, so that an activation triggered inside Awake does not awaken the
  // component a second time.
  c->awoken_ = true;
  c->Awake();
  // Awake may have destroyed or disabled the component, switched its object off, or caused the
  // enable step to be sent already.
  if (c->destroyed() || !c->enabled_ || c->enableSent_ || !c->gameObject()->activeInHierarchy()) return;
  SetEnableSent(c, true);
  c->OnEnable();
  // Start is left to the next RunPendingStarts, after the current callbacks.
  if (!c->started_) pendingStart_.emplace_back(c);
}

void World::OnActiveChanged(GameObject* o, bool wasActive) {
  bool now = o->activeInHierarchy();
  if (now && !wasActive) {
    ActivateTree(o);
  } else if (!now && wasActive) {
    DeactivateTree(o);
  }
}

void World::ActivateTree(GameObject* o) {
  if (o->destroyed() || !o->activeInHierarchy()) return;
  // Iterates over a copy, since Awake and OnEnable may add components to this object.
  auto comps = o->components_;
  for (auto& c : comps) {
    if (c->destroyed()) continue;
    if (!c->awoken_) {
      // During a build, awakening is left to the end of the outermost scope.
      if (buildDepth_ == 0) Awaken(c.get());
      continue;
    }
    if (c->enabled_ && !c->enableSent_) {
      SetEnableSent(c.get(), true);
      c->OnEnable();
      if (!c->started_) pendingStart_.emplace_back(c.get());
    }
  }
  auto children = o->transform()->children();
  for (auto* t : children) {
    // A child switched off itself stays inactive whatever its parent does, so its whole branch is
    // skipped.
    if (t->gameObject()->activeSelf()) ActivateTree(t->gameObject());
  }
}

void World::DeactivateTree(GameObject* o) {
  auto comps = o->components_;
  for (auto& c : comps) {
    if (c->destroyed()) continue;
    // Deactivating the object stops routines even of disabled components, whereas disabling a
    // component alone leaves them running. Delayed calls are not cancelled here.
    StopRoutinesOf(c.get());
    if (c->enableSent_) {
      SetEnableSent(c.get(), false);
      c->OnDisable();
    }
  }
  auto children = o->transform()->children();
  for (auto* t : children) {
    if (t->gameObject()->activeSelf()) DeactivateTree(t->gameObject());
  }
}

void World::OnEnabledChanged(Component* c, bool /*was*/) {
  // Before Awake there is nothing to send: Awaken reads enabled_ itself.
  if (!c->awoken_ || c->destroyed()) return;
  bool active = c->gameObject()->activeInHierarchy();
  if (c->enabled_ && active && !c->enableSent_) {
    SetEnableSent(c, true);
    c->OnEnable();
    if (!c->started_) pendingStart_.emplace_back(c);
  } else if (!c->enabled_ && c->enableSent_) {
    SetEnableSent(c, false);
    c->OnDisable();
  }
}

void World::RunPendingStarts() {
  // Repeats until the queue is empty, because a Start may enable further components that must
  // start in the same pass.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      // A component disabled while waiting is dropped and queued again on its next enable. One
      // queued twice by enable, disable, enable starts once, thanks to started_.
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      ++stepVersion_;
      c->Start();
    }
  }
}

void World::ForEachLiveComponent(GameObject* o, const std::function<void(Component&)>& fn) {
  if (!o || o->destroyed()) return;
  auto comps = o->components_;
  for (auto& c : comps) {
    if (!c->destroyed() && c->awoken_) fn(*c);
  }
}

// ---------------------------------------------------------------- registries

size_t World::NextRegistrySlot() {
  static size_t next = 0;
  return next++;
}

World::ComponentRegistry& World::RegistryFor(size_t slot, bool (*matches)(Component*)) {
  // Each slot is one bit of the component's 64-bit registries_ mask, so slots run from 0 to 63.
  if (slot >= 64) throw std::logic_error("World: too many component registries");
  if (registries_.size() <= slot) registries_.resize(slot + 1);
  auto& r = registries_[slot];
  if (!r) {
    // First use: the components already enabled, in scene order; kept up to date from here on.
    r = std::make_unique<ComponentRegistry>();
    r->matches = matches;
    r->members = MatchingComponents(matches, true);
    // The bit records membership, letting SetEnableSent remove a component without asking matches
    // again.
    for (Component* c : r->members) c->registries_ |= uint64_t{1} << slot;
  }
  return *r;
}

std::vector<Component*> World::MatchingComponents(bool (*matches)(Component*), bool enabledOnly) const {
  std::vector<Component*> out;
  // Walking objects and then their components yields scene order directly, so registries built
  // from this need no sort.
  for (auto& o : objects_) {
    if (o->destroyed()) continue;
    for (auto& c : o->components_) {
      if ((!enabledOnly || c->enableSent_) && !c->destroyed() && matches(c.get())) out.push_back(c.get());
    }
  }
  return out;
}

size_t World::NextLiveRegistrySlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

World::ComponentRegistry& World::LiveRegistryFor(size_t slot, bool (*matches)(Component*)) const {
  if (liveRegistries_.size() <= slot) liveRegistries_.resize(slot + 1);
  auto& r = liveRegistries_[slot];
  if (!r) {
    r = std::make_unique<ComponentRegistry>();
    r->matches = matches;
    // Includes disabled components. Membership is kept without the bit mask, so the limit of 64
    // slots does not apply here.
    r->members = MatchingComponents(matches, false);
  }
  return *r;
}

void World::SetEnableSent(Component* c, bool on) {
  // Makes repeated calls harmless; otherwise a second enable would insert the component twice.
  if (c->enableSent_ == on) return;
  c->enableSent_ = on;
  ++stepVersion_;
  for (size_t slot = 0; slot < registries_.size(); ++slot) {
    auto* r = registries_[slot].get();
    if (!r) continue;
    const uint64_t bit = uint64_t{1} << slot;
    auto& m = r->members;
    if (on) {
      if (!r->matches(c)) continue;
      m.insert(std::upper_bound(m.begin(), m.end(), c, SceneOrder), c);
      c->registries_ |= bit;
    } else if (c->registries_ & bit) {
      // The binary search finds a member at its sorted place; the linear removal covers one that
      // is not there.
      auto it = std::lower_bound(m.begin(), m.end(), c, SceneOrder);
      if (it != m.end() && *it == c) {
        m.erase(it);
      } else {
        m.erase(std::remove(m.begin(), m.end(), c), m.end());
      }
      c->registries_ &= ~bit;
    }
  }
}

// Components due a step this phase, leaving out those whose step was found empty. Collected
// when the phase starts, so that objects made during the phase wait for the next frame, as
// their start step must come first. The list stays valid while no component is enabled,
// disabled (destruction disables first) or started; a step found empty since is skipped by
// the flag the phase checks.
const std::vector<Component*>& World::Steppable(int phase, uint8_t emptyStep) {
  StepList& list = stepLists_[phase];
  // stepVersion_ rises whenever a component is added, enabled, disabled, started or destroyed.
  // While it stands still, the list is reused without a scan.
  if (list.version == stepVersion_) return list.members;
  const auto& all = EnabledComponentList<Component>();
  list.members.clear();
  for (auto* c : all) {
    if (c->started_ && !(c->noStep_ & emptyStep) && !c->destroyed()) list.members.push_back(c);
  }
  list.version = stepVersion_;
  return list.members;
}

// ---------------------------------------------------------------- the frame

void World::Step(float unscaledDt) {
  if (unscaledDt < 0.f) unscaledDt = 0.f;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDt;
  time_.unscaledTime += unscaledDt;
  // Kept apart because callbacks later in the frame may change timeScale.
  time_.frameTimeScale = time_.timeScale;
  // The cap comes before the scale: a 0.5 s frame with a cap of 1/3 s and timeScale 2 advances
  // game time by about 0.67 s, while unscaledTime takes the full 0.5 s.
  const float scaled = std::min(unscaledDt, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = scaled;
  time_.time += scaled;

  // 1, 2
  for (auto* s : systems_) s->PollEvents(*this);
  for (auto* s : systems_) s->DispatchPointer(*this);

  // 3 fixed steps; the accumulator caps at the frame cap so a stall does not spiral
  RunPendingStarts();
  fixedAccumulator_ += scaled;
  const float h = time_.fixedDeltaTime;
  // With h = 0.01, a scaled frame of 0.025 s runs two steps and carries 0.005 s over. The
  // tolerance accepts a sum that rounding left just short of h; the tiny negative rest it can
  // leave is zeroed after the loop. A step length of 0 or less runs none.
  while (h > 0.f && fixedAccumulator_ >= h - 1e-6f) {
    fixedAccumulator_ -= h;
    time_.fixedTime += h;
    time_.inFixedStep = true;
    time_.deltaTime = h;
    // Fetched again for each fixed step, so a component disabled in one step is missing from the
    // next. The checks in the loop cover changes made within the step.
    for (auto* c : Steppable(0, Component::kNoFixedUpdate)) {
      if (!(c->noStep_ & Component::kNoFixedUpdate) && !c->destroyed() && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (auto* s : systems_) s->FixedStep(*this, h);
    time_.inFixedStep = false;
    time_.deltaTime = scaled;
  }
  if (fixedAccumulator_ < 0.f) fixedAccumulator_ = 0.f;

  // 4
  RunPendingStarts();
  for (auto* c : Steppable(1, Component::kNoUpdate)) {
    if (!(c->noStep_ & Component::kNoUpdate) && !c->destroyed() && c->isActiveAndEnabled()) c->Update();
  }
  for (auto* s : systems_) s->AfterFrameStep(*this);

  // 5
  ResumeDue(false);
  RunInvokes();

  // 6
  for (auto* c : Steppable(2, Component::kNoLateUpdate)) {
    if (!(c->noStep_ & Component::kNoLateUpdate) && !c->destroyed() && c->isActiveAndEnabled()) c->LateUpdate();
  }

  // 7
  movedBeforeRender_.swap(moved_);
  moved_.clear();
  // Flags are cleared before drawing, so a transform moved during Render enters the fresh moved_
  // list for the next frame.
  for (auto* t : movedBeforeRender_) t->listedMove_ = false;
  for (auto* s : systems_) s->Render(*this);
  movedBeforeRender_.clear();
  ++renderPhases_;

  // 8
  ResumeDue(true);

  // 9
  RunDestroys();
  // A load waits until here, when no phase is walking the component lists. The purge follows it
  // and drops what both steps destroyed.
  if (pendingScene_) PerformSceneLoad();
  PurgeDestroyed();

  // 10
  for (auto* s : systems_) s->EndOfFrame(*this);
}

void World::AddSystem(System* s) {
  // Systems are called in the order they were added, and a second add is ignored. The world keeps
  // bare pointers and does not delete them, so a system must be removed before it dies if the
  // world lives on.
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
  systemCache_.clear();
}

void World::RemoveSystem(System* s) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
  systemCache_.clear();
}

size_t World::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

// ---------------------------------------------------------------- routines

Coroutine World::StartRoutine(Component* owner, Routine routine) {
  // From here the frame is held by a bare handle, so each early exit below has to destroy it.
  auto h = routine.Release();
  if (!h) return {};
  auto status = std::make_shared<RoutineStatus>();
  if (!owner || owner->destroyed() || !owner->gameObject()->activeInHierarchy()) {
    // A routine cannot start on an inactive object.
    Log::Error("Coroutine couldn't be started because the game object '" +
               (owner ? owner->name() : std::string("?")) + "' is inactive!");
    h.destroy();
    status->done = true;
    return Coroutine(status);
  }
  // Set before the first resume, which already runs the routine's own code.
  h.promise().world = this;
  h.promise().owner = owner;
  RoutineEntry e{Ref<Component>(owner), owner, h, status, true};
  // Runs synchronously up to the first wait; it is listed only afterwards, so a stop during
  // that first run is noticed through the owner's state.
  h.resume();
  e.running = false;
  if (h.promise().error) {
    // The exception lives in the promise, so it is copied out before the frame is destroyed. An
    // error in the first run reaches the caller; later ones are logged by ResumeDue.
    auto err = h.promise().error;
    h.destroy();
    status->done = true;
    std::rethrow_exception(err);
  }
  if (h.done() || status->cancelled || !e.owner || !owner->gameObject()->activeInHierarchy()) {
    h.destroy();
    status->done = true;
    return Coroutine(status);
  }
  routines_.push_back(std::move(e));
  return Coroutine(status);
}

void World::StopRoutine(const Coroutine& c) {
  if (!c.status()) return;
  c.status()->cancelled = true;
  for (auto& e : routines_) {
    // A running frame cannot be destroyed from inside itself. It is only marked cancelled, and
    // ResumeDue destroys it once control returns. Stopped entries keep their place with an empty
    // handle, so indexes in that loop stay valid.
    if (e.status == c.status() && e.handle && !e.running) {
      e.handle.destroy();
      e.handle = {};
      e.status->done = true;
    }
  }
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& e : routines_) {
    if (e.ownerRaw != owner || !e.handle) continue;
    e.status->cancelled = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
      e.status->done = true;
    }
  }
}

void World::StopRoutinesOfObject(GameObject* o) {
  for (auto& c : o->components_) StopRoutinesOf(c.get());
}

bool World::RoutineDue(const Routine::promise_type& p, bool endOfFrame) const {
  using W = Routine::Wait;
  // The pass after drawing resumes only routines waiting for the end of the frame; the earlier
  // pass leaves those alone.
  if (endOfFrame) return p.wait == W::EndOfFrame;
  switch (p.wait) {
    case W::None: return true;
    // The small tolerance keeps rounding in the summed time from delaying a wait by a frame.
    case W::Seconds: return time_.time + 1e-7 >= p.until;
    case W::Realtime: return time_.unscaledTime + 1e-7 >= p.until;
    // Strictly greater: a wait recorded with frame 7 is due from frame 8 on.
    case W::NextFrame: return time_.frameCount > p.frame;
    case W::EndOfFrame: return false;
    case W::Until: return !p.condition || p.condition();
  }
  return false;
}

void World::ResumeDue(bool endOfFrame) {
  // The count is fixed up front, so routines started by a resumed one wait for a later pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle) continue;
    if (!routines_[i].owner) {  // owner destroyed
      routines_[i].handle.destroy();
      routines_[i].handle = {};
      routines_[i].status->done = true;
      continue;
    }
    if (!RoutineDue(routines_[i].handle.promise(), endOfFrame)) continue;
    // Handle and status are copied because resuming may start routines, and growing routines_
    // would invalidate references into it.
    auto h = routines_[i].handle;
    auto status = routines_[i].status;
    routines_[i].running = true;
    // Cleared before resuming, so an old wait is not mistaken for a new one at the next
    // suspension.
    h.promise().wait = Routine::Wait::None;
    h.resume();
    // routines_ may have grown; index again.
    routines_[i].running = false;
    std::exception_ptr err = h.promise().error;
    if (h.done() || status->cancelled || err) {
      h.destroy();
      routines_[i].handle = {};
      status->done = true;
    }
    if (err) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Routine failed: ") + ex.what());
      } catch (...) {
        Log::Error("Routine failed");
      }
    }
  }
  // Finished entries are removed only after the loop, which works by index.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                  routines_.end());
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleInvoke(Component* owner, const std::string& name, float delay, float repeat, bool realtime) {
  // The due time is measured on the chosen clock, so a realtime call still comes while timeScale
  // is 0.
  const double now = realtime ? time_.unscaledTime : time_.time;
  invokes_.push_back({Ref<Component>(owner), owner, name, now + std::max(0.f, delay), repeat, false, realtime});
}

void World::CancelInvokes(const Component* owner, const std::string* name) {
  for (auto& e : invokes_) {
    // Only marks the entry, as RunInvokes may be in the middle of the list. A null name cancels
    // all of the owner's calls.
    if (e.ownerRaw == owner && (!name || e.name == *name)) e.cancelled = true;
  }
}

bool World::IsInvoking(const Component* owner, const std::string& name) const {
  for (auto& e : invokes_) {
    if (e.ownerRaw == owner && !e.cancelled && e.name == name && e.owner) return true;
  }
  return false;
}

void World::RunInvokes() {
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    Component* c = invokes_[i].owner.get();
    if (!c) {
      invokes_[i].cancelled = true;
      continue;
    }
    if ((invokes_[i].realtime ? time_.unscaledTime : time_.time) + 1e-7 < invokes_[i].at) continue;
    std::string name = invokes_[i].name;
    if (invokes_[i].repeat > 0.f) {
      // Counts from the due time and not from now, so repeats do not drift: due at 1.0 with repeat
      // 0.5 and run at 1.02, the next is due at 1.5. After a long frame it runs once per frame
      // until it has caught up.
      invokes_[i].at += invokes_[i].repeat;
    } else {
      // Marked before the call, so a function that schedules itself again adds a new entry that
      // survives the clean-up.
      invokes_[i].cancelled = true;
    }
    // The name is looked up when the call is due, so the function may be registered after
    // scheduling. A missing one is logged and skipped.
    auto it = c->invokables_.find(name);
    if (it == c->invokables_.end()) {
      Log::Error("Trying to Invoke method: " + name + " couldn't be called.");
      continue;
    }
    auto fn = it->second;  // the call may re-register or destroy
    fn();
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                 invokes_.end());
}

// ---------------------------------------------------------------- destruction

void World::RunDestroys() {
  // Destroy steps may ask for more destruction; those wait for the next pass of this loop.
  while (true) {
    std::vector<std::shared_ptr<Object>> due;
    auto it = std::remove_if(destroys_.begin(), destroys_.end(), [&](const PendingDestroy& d) {
      auto t = d.target.lock();
      if (!t || t->destroyed()) return true;
      if (time_.time + 1e-7 >= d.at) {
        // The strong reference keeps the target alive through the callbacks of this batch.
        due.push_back(t);
        return true;
      }
      return false;
    });
    destroys_.erase(it, destroys_.end());
    if (due.empty()) break;
    for (auto& t : due) {
      // An earlier entry may have taken this one with it, as a parent does its children.
      if (t->destroyed()) continue;
      if (auto* go = dynamic_cast<GameObject*>(t.get())) {
        DestroyObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(t.get())) {
        DestroyComponentNow(c);
      }
    }
  }
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed()) return;
  // Routines and delayed calls stop first, so none is left to run on a component that has been
  // through its destroy step.
  StopRoutinesOf(c);
  CancelInvokes(c, nullptr);
  if (c->enableSent_) {
    SetEnableSent(c, false);
    c->OnDisable();
  }
  // A component that never had Awake gets no OnDestroy either.
  if (c->awoken_) c->OnDestroy();
  // Set after the callbacks, so the component still counts as live during its own OnDisable and
  // OnDestroy.
  c->destroyed_ = true;
  ++stepVersion_;
  purgeNeeded_ = true;
  for (auto& r : liveRegistries_) {
    if (!r || !r->matches(c)) continue;
    auto& m = r->members;
    auto it = std::lower_bound(m.begin(), m.end(), c, SceneOrder);
    if (it != m.end() && *it == c) m.erase(it);
  }
}

void World::DestroyObjectNow(GameObject* o) {
  if (o->destroyed()) return;
  // Must come before the flag below: OnTagChanged ignores destroyed objects, and the tag index
  // would keep a pointer to freed memory.
  if (o->tag() != kUntagged) OnTagChanged(o, o->tag(), std::string(kUntagged));
  o->destroyed_ = true;  // first, so lookups during destroy steps skip it
  auto comps = o->components_;
  for (auto& c : comps) DestroyComponentNow(c.get());
  // Copied because each child removes itself from this list when it detaches.
  auto children = o->transform()->children();
  for (auto* t : children) DestroyObjectNow(t->gameObject());
  // Systems hear of it after the components and children are gone, but while the object is still
  // linked to its parent.
  for (auto* s : systems_) s->ObjectDestroyed(*this, *o);
  o->transform()->Detach();
  purgeNeeded_ = true;
}

void World::PurgeDestroyed() {
  if (!purgeNeeded_) return;
  purgeNeeded_ = false;
  // Their transforms go with them.
  std::erase_if(moved_, [](const Transform* t) { return t->gameObject()->destroyed(); });
  for (auto& o : objects_) {
    if (o->destroyed()) continue;
    auto& cs = o->components_;
    // Removes single destroyed components from objects that live on; those of a destroyed object
    // go with it below.
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed(); }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed(); }),
                 objects_.end());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
  for (auto& s : scenes_) {
    if (s.name == name) {
      s.index = buildIndex;
      s.builder = std::move(builder);
      return;
    }
  }
  scenes_.push_back({name, buildIndex, std::move(builder)});
}

bool World::HasScene(const std::string& name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
}

std::vector<std::string> World::sceneNames() const {
  std::vector<const SceneEntry*> sorted;
  for (auto& s : scenes_) sorted.push_back(&s);
  // Scenes with equal build indexes keep their registration order.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->index < b->index; });
  std::vector<std::string> names;
  for (auto* s : sorted) names.push_back(s->name);
  return names;
}

bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  // Only records the request. A later call in the same frame replaces it, and Step performs the
  // load near the end of the frame.
  pendingScene_ = name;
  return true;
}

bool World::LoadScene(int buildIndex) {
  for (auto& s : scenes_) {
    if (s.index == buildIndex) return LoadScene(s.name);
  }
  Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
  return false;
}

void World::LoadSceneNow(const std::string& name) {
  if (!LoadScene(name)) return;
  PerformSceneLoad();
  // Loads and purges at once, so it belongs outside Step: a running phase would be left with
  // pointers to freed components.
  PurgeDestroyed();
}

void World::PerformSceneLoad() {
  std::string name = *pendingScene_;
  // Cleared before anything is destroyed, so a LoadScene called from a destroy step is kept for a
  // later load.
  pendingScene_.reset();
  auto objs = objects_;
  for (auto& o : objs) {
    // Only roots are asked whether they survive; children share the fate of their root.
    if (o->destroyed() || o->transform()->parent()) continue;
    if (!o->survivesLoads()) DestroyObjectNow(o.get());
  }
  // Requests for objects now gone are dropped, while delayed ones on survivors stay queued.
  destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                 [](const PendingDestroy& d) {
                                   auto t = d.target.lock();
                                   return !t || t->destroyed();
                                 }),
                  destroys_.end());
  PurgeDestroyed();
  BuildScene(name);
}

void World::BuildScene(const std::string& name) {
  for (auto& s : scenes_) {
    if (s.name != name) continue;
    activeScene_ = s.name;
    activeSceneIndex_ = s.index;
    ++scenesLoaded_;
    {
      // The inner block ends the scope, so unless a wider one is open, components are awake and
      // enabled before systems hear that the scene is loaded.
      BuildScope scope(*this);
      if (s.builder) s.builder(*this);
    }
    for (auto* sys : systems_) sys->SceneLoaded(*this);
    return;
  }
}

// ---------------------------------------------------------------- application events

void World::SendApplicationPause(bool paused) {
  // Repeated reports of the same state send nothing.
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  for (auto* s : systems_) s->ApplicationPause(*this, paused);
  auto objs = objects_;
  for (auto& o : objs) ForEachLiveComponent(o.get(), [&](Component& c) { c.OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
  for (auto* s : systems_) s->ApplicationFocus(*this, focused);
  auto objs = objects_;
  for (auto& o : objs) ForEachLiveComponent(o.get(), [&](Component& c) { c.OnApplicationFocus(focused); });
  // Losing focus also pauses, and gaining it resumes, after the focus callbacks have run.
  SendApplicationPause(!focused);
}
void World::SendApplicationQuit() {
  auto objs = objects_;
  // Components come before systems here, the reverse of focus and pause, so they get their quit
  // step before the systems get theirs.
  for (auto& o : objs) ForEachLiveComponent(o.get(), [&](Component& c) { c.OnApplicationQuit(); });
  for (auto* s : systems_) s->ApplicationQuit(*this);
}

}  // namespace engine
