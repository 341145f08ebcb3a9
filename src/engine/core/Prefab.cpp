/*
 * Copies a template into the world: the object gets its tag, scale and pose first, so the builder,
 * which runs last, already finds them set.
 */
#include "engine/core/Prefab.h"

#include "engine/core/World.h"

namespace engine {

GameObject* Prefab::Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) const {
  // Lives until the return, so the builder's work falls inside it too.
  World::BuildScope scope(world);
  GameObject* go = world.CreateGameObject(name_, parent);
  if (!tag.empty()) go->setTag(tag);
  go->transform()->setLocalScale(localScale);
  go->transform()->SetPositionAndRotation(position, rotation);
  if (build_) build_(*go);
  return go;
}

}  // namespace engine
