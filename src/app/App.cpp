#include "app/App.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/CoreCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"

namespace app {
namespace {

// Makes a durable point of the save whenever the player leaves the game.
class SaveOnLeave : public engine::System {
 public:
  explicit SaveOnLeave(engine::Store& s) : store_(s) {}
  void ApplicationFocus(engine::World&, bool focused) override {
    if (!focused) store_.MakeDurable();
  }
  void ApplicationPause(engine::World&, bool paused) override {
    if (paused) store_.MakeDurable();
  }

 private:
  engine::Store& store_;
};

const char* kEmptyScene = "Empty";

}  // namespace

int Run(const Options& o) {
  engine::Log::OpenFile(engine::Log::DefaultDirectory());
  const auto dataDir = o.dataDir.empty() ? engine::Store::DefaultDirectory() : o.dataDir;
  std::unique_ptr<engine::Store> store = engine::Store::Open(dataDir);
  engine::Prefs::Bind(store.get());

  // Systems are declared before the world so they outlive it.
  engine::StoreSystem storeSystem(*store);
  SaveOnLeave saveOnLeave(*store);
  engine::World world;
  world.AddSystem(&storeSystem);
  world.AddSystem(&saveOnLeave);

  // The game registers its scenes; until it does there is one empty scene.
  world.RegisterScene(kEmptyScene, 0, [](engine::World&) {});

  if (o.level) engine::Prefs::SetInt("currentLevel", *o.level);

  std::unique_ptr<ScriptRunner> runner;
  if (!o.script.empty()) {
    runner = std::make_unique<ScriptRunner>(world, std::cout);
    RegisterCoreCommands(*runner, world);
    std::string error;
    if (!runner->Load(o.script, error)) {
      std::cerr << "baymark: " << error << std::endl;
      engine::Prefs::Bind(nullptr);
      return 2;
    }
  }

  std::string first = o.scene.empty() ? kEmptyScene : o.scene;
  if (!world.HasScene(first)) {
    std::cerr << "baymark: unknown scene '" << first << "'" << std::endl;
    engine::Prefs::Bind(nullptr);
    return 2;
  }
  world.LoadSceneNow(first);

  int exitCode = 0;
  long frame = 0;
  auto last = std::chrono::steady_clock::now();
  while (!world.quitRequested()) {
    if (runner) {
      runner->BeforeFrame();
      if (runner->failed()) {
        exitCode = 1;
        break;
      }
      if (runner->quitRequested() || runner->finished()) break;
    }
    if (o.frames >= 0 && frame >= o.frames) break;
    float dt = o.fixedDt;
    if (!o.headless) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    world.Step(dt);
    ++frame;
  }

  world.SendApplicationQuit();
  store->Close();
  engine::Prefs::Bind(nullptr);
  return exitCode;
}

}  // namespace app
