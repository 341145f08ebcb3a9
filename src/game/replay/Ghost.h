#pragma once
// The ghost: the level's best run driven again beside the player's as a translucent copy of
// the player's vehicle, from the track its replay keeps, while the player has it switched on. It has no body and no collider, so
// nothing touches it and it changes nothing of the run; it keeps time with the level's fixed
// steps, and once its run is over it stands where that run parked.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/replay/Replay.h"

namespace engine {
class GameObject;
}

namespace game {

class Ghost : public engine::Component {
 public:
  // The best run kept for the level, if there is one, it can be read and it has a track;
  // nothing otherwise. A best run that cannot be read is logged and left out.
  static std::optional<Replay> BestRunFor(VehicleType vehicle, int level);
  // The player's switch on the settings page ("Ghost"), read every frame.
  static bool SwitchedOn();
  static void Switch(bool on);

  std::vector<TrackPose> track;

  // The ghost's copy of the vehicle, once it started.
  engine::GameObject* body() const { return body_.get(); }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void Place();

  engine::Ref<engine::GameObject> body_;
  int64_t step_ = 0;
};

}  // namespace game
