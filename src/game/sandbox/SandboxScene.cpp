/*
 * Builds the sandbox in one pass: the yard, the UI pages with one shared theme, the sound sources
 * and last the controller, which is handed the yard and the sounds. The controller looks the pages
 * up by name itself, so they must be loaded before it wakes.
 */
#include "game/sandbox/SandboxScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/menu/SoundManager.h"
#include "game/sandbox/SandboxController.h"
#include "game/sounds/AudioClips.h"
#include "game/ui/PageBuilder.h"

namespace game {

namespace {

// Each clip gets a child object and a source of its own, so the music and the click keep separate
// loop settings.
engine::AudioSource* Source(engine::World& w, engine::GameObject* parent, const char* name, const char* clip, bool loop) {
  engine::GameObject* o = w.CreateGameObject(name, parent->transform());
  auto* s = o->AddComponent<engine::AudioSource>();
  s->clip = game::AudioClips::Get(clip);
  s->loop = loop;
  s->playOnAwake = false;  // the controller decides, through the sound switch
  return s;
}

}  // namespace

void BuildSandbox(engine::World& world, const std::filesystem::path& dataDir) {
  engine::World::BuildScope scope(world);
  SandboxYard yard = SandboxYard::Build(world, dataDir);
  const Theme theme = PageBuilder::LoadTheme(dataDir);
  for (const char* file : SandboxPage::kPageFiles) PageBuilder::Load(world, dataDir, file, theme);

  engine::GameObject* soundObject = world.CreateGameObject("SoundManager");
  auto* sounds = soundObject->AddComponent<SoundManager>();
  sounds->MenuClip = Source(world, soundObject, "MenuMusic", "menuMusic", true);
  sounds->ClickSound = Source(world, soundObject, "ClickSound", "click", false);

  // Made last so its start step runs after the vehicles' own (which set their lamps).
  auto* controller = world.CreateGameObject("Sandbox")->AddComponent<SandboxController>();
  // The yard is moved out here, so the local one must not be read after this.
  controller->yard = std::move(yard);
  controller->sounds = sounds;
}

}  // namespace game
