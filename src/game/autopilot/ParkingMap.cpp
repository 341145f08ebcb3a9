/*
 * Answers questions about a pose by laying rectangles on the ground and measuring how far they
 * overlap. The body, the trailer and the end colliders are built from the pose by GroundBox::Make
 * and compared through Penetration. Collides does so for outlines grown by a margin, and Clearance
 * calls it repeatedly to find the largest margin that fits. ParkedWithin leans on Parked in the
 * same way.
 */
#include "game/autopilot/ParkingMap.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kPi = 3.14159265358979f;
}

glm::vec2 CarPose::forward() const { return {std::sin(heading), std::cos(heading)}; }

glm::vec2 CarPose::right() const { return {std::cos(heading), -std::sin(heading)}; }

glm::vec2 CarPose::ToWorld(glm::vec2 local) const { return position() + local.x * right() + local.y * forward(); }

// fmod keeps the sign of its input, so a negative remainder gets a full turn added; the result
// lies in [-pi, pi). An angle of 3.5 becomes 6.64, then 0.36, then -2.78.
float WrapAngle(float a) {
  a = std::fmod(a + kPi, 2.f * kPi);
  if (a < 0.f) a += 2.f * kPi;
  return a - kPi;
}

GroundBox GroundBox::Make(glm::vec2 centre, float heading, glm::vec2 size) {
  const float c = std::cos(heading), s = std::sin(heading);
  return {centre, {c, -s}, {s, c}, size * 0.5f};
}

float GroundBox::Extent(glm::vec2 axis) const {
  return half.x * std::abs(glm::dot(across, axis)) + half.y * std::abs(glm::dot(along, axis));
}

// Two rectangles are apart exactly when their shadows on one of their four side directions are.
// Each axis gives the summed half shadows less the distance between centres: two 2 by 4 boxes side
// by side, 1.5 apart, give the lesser of 1 + 1 - 1.5 and 2 + 2 - 0, so 0.5.
float Penetration(const GroundBox& a, const GroundBox& b) {
  const glm::vec2 d = b.centre - a.centre;
  float least = 1e9f;
  for (const glm::vec2& axis : {a.across, a.along, b.across, b.along}) {
    least = std::min(least, a.Extent(axis) + b.Extent(axis) - std::abs(glm::dot(d, axis)));
  }
  return least;
}

glm::vec2 CarShape::Hitch(const CarPose& p) const { return p.ToWorld({0.f, hitchAhead - rearAxle}); }

glm::vec2 CarShape::TrailerCentre(const CarPose& p) const {
  return Hitch(p) - trailerCentre * glm::vec2(std::sin(p.trailer), std::cos(p.trailer));
}

namespace {
bool BoxCollides(const GroundBox& body, const std::vector<GroundBox>& blockers, float groundHalfSize) {
  // The lot is a convex square, so a box lies inside it when its four corners do.
  for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)}) {
    const glm::vec2 q = body.centre + corner.x * body.half.x * body.across + corner.y * body.half.y * body.along;
    if (std::abs(q.x) > groundHalfSize || std::abs(q.y) > groundHalfSize) return true;
  }
  const float reach = body.radius();
  for (const GroundBox& b : blockers) {
    // Boxes whose surrounding circles do not meet cannot overlap, which spares far blockers the
    // four-axis test.
    if (glm::distance(body.centre, b.centre) >= reach + b.radius()) continue;
    if (Penetration(body, b) > 0.f) return true;
  }
  return false;
}
}  // namespace

bool ParkingMap::Collides(const CarPose& p, float margin) const {
  // The margin counts on both sides: 1.8 by 4.3 grown by 0.15 is 2.1 by 4.6.
  if (BoxCollides(GroundBox::Make(p.position(), p.heading, car.size + 2.f * margin), blockers, groundHalfSize)) {
    return true;
  }
  if (!car.hasTrailer) return false;
  if (std::abs(WrapAngle(p.heading - p.trailer)) > car.maxHitchAngle) return true;
  return BoxCollides(GroundBox::Make(car.TrailerCentre(p), p.trailer, car.trailerSize + 2.f * margin), blockers,
                     groundHalfSize);
}

float ParkingMap::Clearance(const CarPose& p, float cap) const {
  // Bisection on the margin: the separating-axis depth is not a distance for boxes apart.
  if (Collides(p, 0.f)) return -1.f;
  float lo = 0.f, hi = cap;
  if (!Collides(p, hi)) return cap;
  // lo stays a margin that is clear and hi one that collides. Eight halvings leave a gap of cap /
  // 256, and returning lo keeps the answer on the clear side.
  for (int i = 0; i < 8; ++i) {
    const float mid = 0.5f * (lo + hi);
    (Collides(p, mid) ? hi : lo) = mid;
  }
  return lo;
}

bool ParkingMap::Parked(const CarPose& p, float bite) const {
  const GroundBox body = GroundBox::Make(p.position(), p.heading, car.size);
  // A truck's trailer opens the corner sensors as its cab does; its tail carries the back
  // collider.
  const GroundBox trailer =
      car.hasTrailer ? GroundBox::Make(car.TrailerCentre(p), p.trailer, car.trailerSize) : body;
  for (const GroundBox& s : cornerSensors) {
    if (Penetration(body, s) < bite && Penetration(trailer, s) < bite) return false;
  }
  // With a 4.3 m body the collider's centre sits at 2.05 and, being 0.2 deep, ends flush with the
  // bumper at 2.15.
  const float endZ = car.size.y * 0.5f - car.endInset;
  const glm::vec2 endSize{car.size.x * car.endWidthShare, car.endDepth};
  const GroundBox front = GroundBox::Make(p.ToWorld({0.f, endZ}), p.heading, endSize);
  GroundBox back = GroundBox::Make(p.ToWorld({0.f, -endZ}), p.heading, endSize);
  if (car.hasTrailer) {
    const glm::vec2 along{std::sin(p.trailer), std::cos(p.trailer)};
    const glm::vec2 tail = car.TrailerCentre(p) - (car.trailerSize.y * 0.5f - car.endInset) * along;
    back = GroundBox::Make(tail, p.trailer, {car.trailerSize.x * car.endWidthShare, car.endDepth});
  }
  return Penetration(front, frontSensor) >= bite && Penetration(back, backSensor) >= bite;
}

bool ParkingMap::ParkedWithin(const CarPose& p, float tolerance) const {
  if (!Parked(p)) return false;
  if (tolerance <= 0.f) return true;
  for (const glm::vec2 shift : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
    // Only the position moves; both headings stay, so a trailer shifts along with its truck.
    const glm::vec2 at = p.ToWorld(shift * tolerance);
    if (!Parked({at.x, at.y, p.heading, p.trailer})) return false;
  }
  return true;
}

}  // namespace game
