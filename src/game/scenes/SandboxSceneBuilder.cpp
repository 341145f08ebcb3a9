#include "game/scenes/SandboxSceneBuilder.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/menu/SoundManager.h"
#include "game/sandbox/SandboxController.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/PageBuilder.h"

namespace game {

void SandboxSceneBuilder::Build(engine::World& world, const std::filesystem::path& dataDir) {
  engine::World::BuildScope scope(world);
  SandboxYard yard = SandboxYard::Build(world, dataDir);
  yard.sun = SceneKit::Sun(world, {{50.f, 30.f, 0.f}, {1.f, 0.96f, 0.88f, 1.f}, 1.f});
  // From the front left and above; aimed right of the vehicles so the page leaves them clear.
  yard.camera = SceneKit::MainCamera(world, {{-13.f, 8.f, -14.f}, {5.f, 0.f, 4.f}, 50.f, 1000.f})->gameObject();
  const Theme theme = PageBuilder::LoadTheme(dataDir);
  for (const char* file : SandboxPage::kPageFiles) PageBuilder::Load(world, dataDir, file, theme);
  SoundManager* sounds = SceneKit::Sounds(world, {&SoundManager::MenuClip, &SoundManager::ClickSound});

  // Made last so its start step runs after the vehicles' own (which set their lamps).
  auto* controller = world.CreateGameObject("Sandbox")->AddComponent<SandboxController>();
  controller->yard = std::move(yard);
  controller->sounds = sounds;
}

}  // namespace game
