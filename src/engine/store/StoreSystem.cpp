/*
 * Makes the store durable when a pause begins and ignores the resume.
 */
#include "engine/store/StoreSystem.h"

namespace engine {

void StoreSystem::ApplicationPause(World&, bool paused) {
  if (paused) {
    store_.MakeDurable();
  }
}

}  // namespace engine
