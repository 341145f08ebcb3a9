#pragma once
// What every scene is set up with: the main camera, the sun and the sound manager's sources.
// Scenes add their own behaviour to what these return; their pages (each on its own canvas)
// come from data/ui through PageBuilder.
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Camera;
class GameObject;
class Light;
class Material;
class Mesh;
class World;
}  // namespace engine

namespace game {

class SoundManager;

class SceneKit {
 public:
  struct CameraPlacement {
    glm::vec3 position{0.f};
    glm::vec3 lookAt{0.f, 0.f, 1.f};
    float fieldOfView = 60.f;  // vertical, degrees
    float farClip = 1000.f;
  };
  // "MainCamera", tagged "MainCamera" (what Camera::main finds), with the full-screen keys.
  static engine::Camera* MainCamera(engine::World& world, const CameraPlacement& placement);

  struct SunLight {
    glm::vec3 eulerAngles{50.f, 30.f, 0.f};
    glm::vec4 colour{1.f};
    float intensity = 1.f;
  };
  // "Sun": the directional light of the scene.
  static engine::Light* Sun(engine::World& world, const SunLight& sun);

  // The sound manager ("SoundManager") with the sources the scene plays, each on its own child
  // object named and voiced the same in every scene ("ClickSound", "MenuMusic", ...).
  using SoundSlot = engine::Ref<engine::AudioSource> SoundManager::*;
  static SoundManager* Sounds(engine::World& world, std::initializer_list<SoundSlot> slots);
  // A drawn part of the scenery: an object named `name` under `parent` (a root when null) at
  // `position` in the parent's frame, drawing `mesh` with `material`.
  static engine::GameObject* Part(engine::World& world, engine::GameObject* parent, const std::string& name,
                                  std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                  const glm::vec3& position);
  // One more source, not started on wake (its owner decides when it plays).
  static engine::AudioSource* Source(engine::GameObject& parent, const std::string& name, const char* clip, bool loop);
};

}  // namespace game
