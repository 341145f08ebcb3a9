/*
 * Keeps an object's tag, active state and component list in step with its world. Whether an object
 * is active in the hierarchy is cached, and a change is passed down the transform tree before the
 * world hears of it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

#include <atomic>

namespace engine {

uint32_t detail::NextComponentClassId() {
  // Starts at 1 because ComponentAs takes 0 as "no id" and falls back to dynamic_cast.
  static std::atomic<uint32_t> next{1};
  return next++;
}

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  // Called before the move below, which empties `t`.
  world_->OnTagChanged(this, tag_, t);
  tag_ = std::move(t);
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // Descendants depend on this object only through this flag, so if it is unchanged the whole
  // subtree is still right.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto* child : transform_.children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  world_->OnActiveChanged(this, was);
}

void GameObject::DontDestroyOnLoad() {
  if (transform_.parent()) transform_.SetParent(nullptr, true);
  survivesLoads_ = true;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  // Taken before the move empties `c`; the object owns the component by the time the world is
  // told.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAdded(raw);
}

// Defined here because the header only declares Component.
bool GameObject::IsGone(const Component* c) { return c->destroyed(); }

}  // namespace engine
