/*
 * Builds the objects that scenes share: camera, sun, scenery parts and sound sources. Each call
 * creates new objects in the given world and remembers nothing, so a second call makes a second
 * object. Sounds picks rows from a fixed table and hands each to Source, which makes a child
 * object whose clip does not start on wake.
 */
#include "game/scenes/SceneKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/FullScreenKey.h"
#include "game/menu/SoundManager.h"
#include "game/sounds/AudioClips.h"

namespace game {

namespace {

// One row ties a SoundManager member, given as a pointer to member, to the child object and clip
// that fill it.
struct SoundEntry {
  SceneKit::SoundSlot slot;
  const char* name;
  const char* clip;
  bool loop;
};

// Every source the sound manager knows, with the object name scripts ask for.
constexpr SoundEntry kSounds[] = {
    {&SoundManager::ClickSound, "ClickSound", "click", false},
    {&SoundManager::ItemPurchase, "ItemPurchaseSound", "purchase", false},
    {&SoundManager::quickTrans, "QuickTransitionSound", "quickTransition", false},
    {&SoundManager::SnapCamera, "CameraSnapSound", "cameraSnap", false},
    {&SoundManager::CarUnlock, "CarUnlockSound", "unlock", false},
    {&SoundManager::MenuClip, "MenuMusic", "menuMusic", true},
    {&SoundManager::LevelBG1, "LevelMusic1", "level1Music", true},
    {&SoundManager::LevelBG2, "LevelMusic2", "level2Music", true},
};

}  // namespace

engine::Camera* SceneKit::MainCamera(engine::World& world, const CameraPlacement& placement) {
  engine::GameObject* o = world.CreateGameObject("MainCamera");
  o->setTag("MainCamera");
  o->transform()->setPosition(placement.position);
  // A target at the camera's own position gives no direction to look in, so the rotation is then
  // left as created.
  if (placement.lookAt != placement.position) o->transform()->LookAt(placement.lookAt);
  auto* camera = o->AddComponent<engine::Camera>();
  camera->setFieldOfView(placement.fieldOfView);
  camera->setFarClipPlane(placement.farClip);
  o->AddComponent<FullScreenKey>();  // F11 and Alt+Enter in every scene
  return camera;
}

engine::GameObject* SceneKit::Part(engine::World& world, engine::GameObject* parent, const std::string& name,
                                   std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                   const glm::vec3& position) {
  engine::GameObject* o = world.CreateGameObject(name);
  // Parented before the position is set, so that position counts in the parent's frame; without a
  // parent it is the world position.
  if (parent) o->transform()->SetParent(parent->transform(), false);
  o->transform()->setLocalPosition(position);
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

engine::Light* SceneKit::Sun(engine::World& world, const SunLight& sun) {
  engine::GameObject* o = world.CreateGameObject("Sun");
  o->transform()->setEulerAngles(sun.eulerAngles);
  auto* light = o->AddComponent<engine::Light>(engine::LightType::Directional);
  light->setColor(sun.colour);
  light->setIntensity(sun.intensity);
  return light;
}

engine::AudioSource* SceneKit::Source(engine::GameObject& parent, const std::string& name, const char* clip, bool loop) {
  engine::GameObject* o = parent.world().CreateGameObject(name, parent.transform());
  auto* s = o->AddComponent<engine::AudioSource>();
  s->clip = game::AudioClips::Get(clip);
  s->loop = loop;
  s->playOnAwake = false;
  return s;
}

SoundManager* SceneKit::Sounds(engine::World& world, std::initializer_list<SoundSlot> slots) {
  engine::GameObject* o = world.CreateGameObject("SoundManager");
  auto* sounds = o->AddComponent<SoundManager>();
  // Walks the table, not the request, so children are created in table order: {MenuClip,
  // ClickSound} makes ClickSound first, then MenuMusic, and assigns no other member. List a slot
  // once, as a repeat adds another child and the member keeps the last.
  for (const SoundEntry& e : kSounds) {
    for (SoundSlot wanted : slots) {
      if (wanted == e.slot) (sounds->*e.slot) = Source(*o, e.name, e.clip, e.loop);
    }
  }
  return sounds;
}

}  // namespace game
