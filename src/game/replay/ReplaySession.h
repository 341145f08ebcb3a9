#pragma once
// Watching a run from inside the game (the completion page's "Replay"): the run plays in its
// own scene on a copy of the save it started from, held in memory, so nothing the replayed
// level writes (coins, results, the level reached) reaches the player's save. Leave() puts
// the player's save back; the program calls it as it quits, too.
#include <memory>

#include "game/replay/Replay.h"

namespace engine {
class Store;
class World;
}  // namespace engine

namespace game {

class ReplaySession {
 public:
  // Plays `run` from its start: its scene is loaded at the end of this frame. Called again
  // while a replay plays, it starts over on a fresh copy.
  static void Watch(engine::World& world, Replay run);
  // The player's own save again; nothing when no replay was watched.
  static void Leave();
  // A replay watched from inside the game holds the save aside right now.
  static bool watching();
};

}  // namespace game
