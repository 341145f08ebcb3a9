#pragma once
// The camera of a garage: it keeps facing its look-at point and glides between the garage's
// stations (0 the vehicle on display, then the level page, then the settings) when asked.
// When the garage opens it stores the garage's class as the game mode ("car", "bus" or
// "truck") and shows that class's menu panel and spawn point, hiding the other classes'.
//
// A glide takes 1 / cameraMoveSpeed seconds of unscaled time, so a garage entered from a
// paused level (time scale 0) still moves; a new glide replaces the one under way, starting
// from wherever the camera is. With no stations every request does nothing.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/state/VehicleType.h"

namespace game {

class GarageCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;  // faced every frame; may be absent
  std::vector<glm::vec3> camPosition;     // stations in world space; 0 is home
  float cameraMoveSpeed = 1.f;            // glides per second
  // The class this garage serves, and each class's panel and spawn point (any may be absent).
  VehicleType vehicleType = VehicleType::Car;
  std::array<engine::Ref<engine::GameObject>, 3> menus;
  std::array<engine::Ref<engine::GameObject>, 3> spawnPoints;
  int targetPosition = 0;  // the station last asked for

  // The stored game-mode word of a class: "car", "bus", "truck" (empty for no class).
  static std::string GameMode(VehicleType type);

  void Start() override;
  void Update() override;

  // The next station, after the last station 0.
  void NextTarget();
  // From station 1 back home; elsewhere nothing.
  void DeActivateTarget();
  // Station `number`; a number without a station is refused (logged) and nothing moves.
  void GoTarget(int number);
  void SetTarget(engine::GameObject* t) { target = t; }
  // Whether a glide is under way.
  bool gliding() const { return !glide_.done(); }

  // One glide of `resource` to `endPosition` over 1 / speed seconds of unscaled time, linear,
  // landing exactly on the end; a speed that is not above 0 lands at once.
  engine::Routine MoveResource(engine::Ref<engine::GameObject> resource, glm::vec3 endPosition, float speed);

 private:
  void Glide(int station);
  engine::Coroutine glide_;
};

}  // namespace game
