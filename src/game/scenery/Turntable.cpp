/*
 * Turns the object by its rate times each frame's unscaled duration.
 */
#include "game/scenery/Turntable.h"

#include "engine/core/World.h"

namespace game {

void Turntable::Update() { transform()->Rotate({0.f, degreesPerSecond * world().time().unscaledDeltaTime, 0.f}); }

}  // namespace game
