#pragma once
// A headless world with every system the level scene uses (input, UI, tweens, physics, game
// clock audio), stepped at a fixed 60 frames per second, and the shipped content.
#include <filesystem>
#include <memory>

#include "BuildInfo.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/level/ParkingManager.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/SceneContent.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace scenetest {

inline std::filesystem::path DataDir() { return BAYMARK_SOURCE_DATA_DIR; }

// The shipped layouts, read once for the whole test program; each call also makes the shipped
// vehicle catalogue the one the scenes use again (a test may have installed another).
inline const game::SceneContent& Shipped() {
  static const game::VehicleCatalogue vehicles = [] {
    game::VehicleCatalogue::Load(DataDir());
    return game::VehicleCatalogue::Get();
  }();
  game::VehicleCatalogue::Install(vehicles);
  static const game::SceneContent content = [] {
    game::SceneContent c;
    c.layouts = game::LevelLayoutLoader::LoadFile(DataDir() / "levels" / "levels.json");
    c.busLayouts = game::LevelLayoutLoader::LoadFile(DataDir() / "levels" / "bus.json", nullptr,
                                                     game::LevelRules::For(game::VehicleType::Bus));
    c.truckLayouts = game::LevelLayoutLoader::LoadFile(DataDir() / "levels" / "truck.json", nullptr,
                                                       game::LevelRules::For(game::VehicleType::Truck));
    c.dataDir = DataDir();
    return c;
  }();
  return content;
}

class SceneWorld {
 public:
  static constexpr float kDt = 1.f / 60.f;

  SceneWorld() {
    engine::Log::ClearCaptured();
    ui.setScreenSize({1280.f, 720.f});
    input.SetScreenSize(1280, 720);
    for (engine::System* s : std::initializer_list<engine::System*>{&input, &ui, &tweens, &physics, &audio}) {
      world.AddSystem(s);
    }
  }
  // Builds a level scene (GameScene unless told) from `content` for the stored level.
  void Load(const game::SceneContent& content,
            const game::LevelSceneKind& kind = game::GameSceneBuilder::kGameScene) {
    // The main camera reloads a level entered with "Loaded" other than 3; start as that
    // second copy, so the objects the test looks at are the ones that play.
    engine::Prefs::SetInt("Loaded", 3);
    auto shared = std::make_shared<game::SceneContent>(content);
    world.RegisterScene(kind.name, 2, [shared, kind](engine::World& w) { game::GameSceneBuilder::Build(w, *shared, kind); });
    world.LoadSceneNow(kind.name);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Steps until the condition holds or the seconds of game time run out; true if it held.
  template <class F>
  bool StepUntil(F done, double seconds) {
    const double end = world.time().unscaledTime + seconds;
    while (world.time().unscaledTime < end) {
      if (done()) return true;
      world.Step(kDt);
    }
    return done();
  }
  void Seconds(double s) { StepUntil([] { return false; }, s); }
  game::ParkingManager* parking() const { return world.FindObjectOfType<game::ParkingManager>(); }
  engine::GameObject* player() const { return world.FindWithTag("Player"); }

  // Declared before the world: systems outlive it.
  engine::InputSystem input;
  engine::UISystem ui{nullptr};
  engine::Tweens tweens;
  engine::PhysicsWorld physics;
  engine::AudioSystem audio{engine::AudioBackend::GameClock};
  engine::World world;
};

// The level scene a replay was recorded in.
inline game::LevelSceneKind KindOf(const std::string& scene) {
  for (const auto& k : {game::GameSceneBuilder::kGameScene, game::GameSceneBuilder::kMainLevel,
                        game::GameSceneBuilder::kBusLevel, game::GameSceneBuilder::kTruckLevel}) {
    if (scene == k.name) return k;
  }
  return game::GameSceneBuilder::kGameScene;
}

// Plays `run` back as the program does: on a save holding only the keys it started from, in
// the scene it was recorded in, frame by recorded frame. Whether it ended in the state the
// run ended in.
inline bool PlaysBack(game::Replay run) {
  engine::Prefs::DeleteAll();
  run.WriteKeys(engine::Prefs::Current());
  const game::LevelSceneKind kind = KindOf(run.scene);
  game::ReplayPlayer::pending = std::move(run);
  SceneWorld w;
  w.Load(Shipped(), kind);
  game::ReplayPlayer::pending.reset();
  auto* player = w.world.FindObjectOfType<game::ReplayPlayer>();
  if (!player) return false;
  while (game::ReplayPlayer::PlayFrame(w.world)) {
  }
  return player->ended() && player->matched();
}

}  // namespace scenetest
