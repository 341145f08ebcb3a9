#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject()->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  world_->OnActiveChanged(this, was);
}

void GameObject::DontDestroyOnLoad() {
  if (transform_.parent()) transform_.SetParent(nullptr, true);
  survivesLoads_ = true;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAdded(raw);
}

bool GameObject::IsGone(const Component* c) { return c->destroyed(); }

}  // namespace engine
