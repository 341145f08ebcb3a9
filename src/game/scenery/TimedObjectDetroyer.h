#pragma once
// Removes its object `destroyTime` seconds of game time after it starts: puffs, sparks and
// other short-lived effects clean up after themselves.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class TimedObjectDetroyer : public engine::Component {
 public:
  float destroyTime = 3.f;  // seconds

  void Start() override;

 private:
  engine::Routine DestroyLater();
};

}  // namespace game
