#include "game/replay/ReplaySession.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/replay/ReplayRecorder.h"

namespace game {

namespace {

engine::Store* saved = nullptr;           // the player's save while a replay plays
std::unique_ptr<engine::Store> copy;      // the save the replay plays on

}  // namespace

void ReplaySession::Watch(engine::World& world, Replay run) {
  engine::Store& current = engine::Prefs::Current();
  if (world.FindObjectOfType<ReplayPlayer>() && !copy) {
    // A replay the program was started with plays on its own copy already: start it over.
    current.DeleteAll();
    run.WriteKeys(current);
  } else {
    if (!copy) saved = &current;
    copy = engine::Store::InMemory();
    run.WriteKeys(*copy);
    engine::Prefs::Bind(copy.get());
  }
  engine::Log::Info("Replay: watching " + std::string(Replay::ClassName(run.vehicle)) + " level " +
                    std::to_string(run.level));
  const std::string scene = run.scene;
  ReplayPlayer::pending = std::move(run);
  world.LoadScene(scene);
}

void ReplaySession::Leave() {
  if (!copy) return;
  engine::Prefs::Bind(saved);
  saved = nullptr;
  copy.reset();
}

bool ReplaySession::watching() { return copy != nullptr; }

}  // namespace game
