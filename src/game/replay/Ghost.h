#pragma once
// The ghost: the level's best run driven again beside the player's as a translucent copy of
// the player's rig (a truck with its trailer), from the tracks its replay keeps, while the
// player has it switched on. It has no body and no collider, so nothing touches it and it
// changes nothing of the run; it keeps time with the level's fixed steps, and once its run
// is over it stands where that run parked. A trailer drives its own recorded track; a best
// run recorded without one shows the vehicle alone.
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
  std::vector<TrackPose> trailerTrack;  // index-matched with `track`, or empty

  // The ghost's copy of the vehicle, once it started.
  engine::GameObject* body() const { return body_.get(); }
  // And of the trailer the player's vehicle tows, when the run tracked one.
  engine::GameObject* trailer() const { return trailer_.get(); }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void Place();

  engine::Ref<engine::GameObject> body_;
  engine::Ref<engine::GameObject> trailer_;
  int64_t step_ = 0;
};

}  // namespace game
