/*
 * Waits in a coroutine begun at Start, then destroys the whole object, not just this component.
 */
#include "game/scenery/TimedObjectDetroyer.h"

#include "engine/core/World.h"

namespace game {

void TimedObjectDetroyer::Start() { StartCoroutine(DestroyLater()); }

engine::Routine TimedObjectDetroyer::DestroyLater() {
  co_await engine::WaitForSeconds{destroyTime};
  world().Destroy(gameObject());
}

}  // namespace game
