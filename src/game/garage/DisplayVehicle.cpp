/*
 * Works out where a vehicle's root must stand so that its wheels rest on a display point with its
 * whole length centred there, then places a frozen copy. Place takes the position from
 * StandOffset, instantiates the copy, freezes it and only then parents it to the point. Extent
 * supplies the front and tail that both StandOffset and RigSize use.
 */
#include "game/garage/DisplayVehicle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/EasySuspension.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/TrailerHitch.h"

namespace game {

namespace {

template <class T>
void Disable(engine::GameObject& o) {
  for (T* c : o.GetComponentsInChildren<T>(true)) c->setEnabled(false);
}

// Kinematic bodies are not moved by gravity or forces, so the copy stays put although its
// suspension is off.
void Still(engine::GameObject& o) {
  for (auto* body : o.GetComponentsInChildren<engine::RigidBody>(true)) body->setKinematic(true);
  Disable<CarController>(o);
  Disable<CarAudio>(o);
  Disable<EasySuspension>(o);
  Disable<SkidMarks>(o);
  Disable<Trailer>(o);
}

}  // namespace

void DisplayVehicle::Freeze(engine::GameObject& vehicle) {
  Still(vehicle);
  if (auto* helper = vehicle.transform()->Find("Helper")) helper->gameObject()->SetActive(false);
  // The trailer is reached through the hitch and stilled separately, because the first call covers
  // just the vehicle's own hierarchy.
  if (auto* hitch = vehicle.GetComponent<TrailerHitch>()) {
    if (auto* trailer = hitch->trailer.get()) Still(*trailer);
  }
}

namespace {
// The rig's front and tail along the vehicle's length, in its root's frame.
glm::vec2 Extent(const VehicleTuning& t) {
  const float front = t.body.size.z * 0.5f;
  float tail = -front;
  if (t.trailer) {
    const TrailerTuning& tr = *t.trailer;
    // Where the trailer's origin lies when the two hitch points meet: -2 on the truck and 4 on the
    // trailer give -6, so a trailer 10 long ends at -11.
    const float trailerCentre = tr.hitchOnTruck.z - tr.hitchOnTrailer.z;
    tail = std::min(tail, trailerCentre - tr.body.size.z * 0.5f);
  }
  return {tail, front};
}
}  // namespace

glm::vec3 DisplayVehicle::StandOffset(const VehicleTuning& t) {
  // The tyres' lowest point at rest, as the factory builds the wheels.
  const float restTravel = t.wheel.suspensionDistance * (1.f - t.wheel.targetPosition);
  // A radius of 0.35, a rest travel of 0.1 and a wheel mounted at 0.4 give a lift of 0.05. Just
  // the first wheel is measured, so the result relies on the wheels being mounted equally high.
  const float lift = t.wheel.radius + restTravel - t.wheelPositions[0].y;
  const glm::vec2 e = Extent(t);
  return {0.f, lift, -(e.x + e.y) * 0.5f};
}

glm::vec2 DisplayVehicle::RigSize(const VehicleTuning& t) {
  const glm::vec2 e = Extent(t);
  float height = t.body.clearance + t.body.size.y;
  if (t.trailer) height = std::max(height, t.trailer->body.clearance + t.trailer->body.size.y);
  return {e.y - e.x, height};
}

engine::GameObject* DisplayVehicle::Place(const engine::Prefab& prefab, const VehicleTuning& tuning,
                                          engine::Transform& point) {
  if (!prefab) return nullptr;
  const glm::vec3 at = point.TransformPoint(StandOffset(tuning));
  engine::GameObject* copy = prefab.Instantiate(point.gameObject()->world(), at, point.rotation());
  if (!copy) return nullptr;
  Freeze(*copy);
  copy->transform()->SetParent(&point, true);
  if (auto* hitch = copy->GetComponent<TrailerHitch>()) {
    if (auto* trailer = hitch->trailer.get()) trailer->transform()->SetParent(&point, true);
  }
  return copy;
}

}  // namespace game
