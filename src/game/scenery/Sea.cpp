#include "game/scenery/Sea.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"
#include "engine/store/Prefs.h"
#include "game/scenery/WaterScroll.h"
#include "game/state/Keys.h"

namespace game {

namespace {
constexpr float kWidth = 800.f;
// Above the grass field it covers, by enough for the depth buffer at the horizon.
constexpr float kLevel = 0.08f;
}  // namespace

engine::MeshRenderer* Sea::Build(engine::World& world) {
  engine::GameObject* sea = world.CreateGameObject(kObjectName);
  sea->transform()->setPosition({0.f, kLevel, kShore + kReach * 0.5f});
  auto water = engine::Material::Create("Standard", glm::vec4(0.85f, 0.95f, 1.f, 1.f));
  water->setName("Sea");
  water->setMainTexture(engine::Textures::Water());
  water->setMainTextureScale({kWidth / 12.f, kReach / 12.f});
  auto* renderer = sea->AddComponent<engine::MeshRenderer>(engine::Meshes::Plane(kWidth, kReach, 8), water);
  renderer->setCastShadows(false);
  // Waves drift slowly towards the shore.
  auto* waves = sea->AddComponent<WaterScroll>();
  waves->scrollSpeed1 = -0.01f;
  waves->scrollSpeed2 = -0.006f;
  return renderer;
}

bool SettingsLoader::SeaOn() { return engine::Prefs::GetInt(Keys::kSea) == 3; }

void SettingsLoader::Start() {
  if (SeaOn()) return;
  auto* sea = Sea.get();
  if (!sea) {
    engine::Log::Error("SettingsLoader on " + name() + " has no sea to switch");
    return;
  }
  // The renderer's own copy: the material this sea shares with any other stays as it is.
  sea->material()->setShader(kPlainShader);
}

}  // namespace game
