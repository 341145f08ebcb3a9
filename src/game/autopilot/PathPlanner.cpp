/*
 * Searches best-first over poses, cheapest estimated total first, and turns the winning chain of
 * arcs into a finely sampled path. The constructor fills a grid of ground distances to the bay,
 * which Heuristic reads to steer Search round walls. Search drives each candidate move with Drive,
 * drops those that collide and stops at the first pose Goal accepts. PlanPark runs a new planner
 * for each pair of margin and tolerance until one finds a way.
 */
#include "game/autopilot/PathPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_set>

namespace game {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGrid = 0.5f;        // cells of the distance field
constexpr float kSample = 0.1f;      // spacing of the returned path
constexpr float kReverseCost = 1.2f;  // a metre backwards counts this much
constexpr float kSteerChangeCost = 0.3f;

// One pose reached by the search. Nodes sit in a growing vector and name their parent by index,
// since pointers would not survive its reallocation; following the parents leads back to the
// start, whose parent is -1.
struct Node {
  CarPose pose;
  float g = 0.f;
  int parent = -1;
  int direction = 0;  // +1 forwards, -1 backwards, 0 the start
  float curvature = 0.f;
  float move = 0.f;  // length driven from the parent
};
}  // namespace

// The map is kept by reference, so it must outlive the planner, and the distances are computed
// here once: blockers or a bay changed later would not show in them.
PathPlanner::PathPlanner(const ParkingMap& map, PlannerOptions options) : map_(map), options_(options) {
  gridSide_ = static_cast<int>(2.f * map_.groundHalfSize / kGrid);
  FillDistances();
}

CarPose PathPlanner::Drive(const CarPose& p, float s, float curvature, float rearAxle) {
  glm::vec2 rear = p.position() - rearAxle * p.forward();
  const float heading = p.heading + curvature * s;
  if (std::abs(curvature) < 1e-6f) {
    rear += s * p.forward();
  } else {
    // The rear axle rolls along its heading without slipping, so its travel is the exact integral
    // of (sin, cos) of the heading over the arc. Division by the curvature is why near-straight
    // moves take the other branch.
    rear += glm::vec2(std::cos(p.heading) - std::cos(heading), std::sin(heading) - std::sin(p.heading)) / curvature;
  }
  const glm::vec2 centre = rear + rearAxle * glm::vec2(std::sin(heading), std::cos(heading));
  return {centre.x, centre.y, WrapAngle(heading)};
}

CarPose PathPlanner::Drive(const CarPose& p, float s, float curvature, const CarShape& shape) {
  if (!shape.hasTrailer) return Drive(p, s, curvature, shape.rearAxle);
  constexpr float kTrailerStep = 0.05f;  // [m] of the rear axle's travel per integration step
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(s) / kTrailerStep)));
  // The trailer has no such closed form here, so its heading is integrated in equal steps of at
  // most 0.05 m: a move of 0.12 m becomes three of 0.04. ds keeps the sign of s.
  const float ds = s / static_cast<float>(steps);
  CarPose at = p;
  for (int i = 0; i < steps; ++i) {
    const CarPose mid = Drive(at, 0.5f * ds, curvature, shape.rearAxle);
    // How the hitch moves per metre of the rear axle: along the truck, and sideways as the
    // truck turns about its rear axle.
    const glm::vec2 hitchRate = mid.forward() + curvature * shape.hitchAhead * mid.right();
    const glm::vec2 trailerRight{std::cos(at.trailer), -std::sin(at.trailer)};
    // Only the hitch's motion across the trailer turns it, the more slowly the longer the trailer.
    // With the truck driving straight at heading 0 and the trailer at 0.1, an 8 m axle distance
    // gives about -0.0125 rad per metre, swinging it back into line.
    const float trailer = at.trailer + ds * glm::dot(hitchRate, trailerRight) / shape.trailerAxle;
    at = Drive(at, ds, curvature, shape.rearAxle);
    // The rigid Drive returns a pose with a trailer heading of 0, so the value worked out above
    // has to be put back after it.
    at.trailer = WrapAngle(trailer);
  }
  return at;
}

bool PathPlanner::Goal(const CarPose& p) const { return map_.ParkedWithin(p, options_.goalTolerance); }

int PathPlanner::GridIndex(float x, float z) const {
  // floor rather than a plain cast, which would round a point just outside the low edge up into
  // cell 0.
  const int ix = static_cast<int>(std::floor((x + map_.groundHalfSize) / kGrid));
  const int iz = static_cast<int>(std::floor((z + map_.groundHalfSize) / kGrid));
  if (ix < 0 || iz < 0 || ix >= gridSide_ || iz >= gridSide_) return -1;
  return iz * gridSide_ + ix;
}

// Distance on the ground from every cell to the bay going round what stands in the way, for
// the car's centre, which never comes nearer anything than half the car's width. Without it
// the search fills the whole dead end behind a wall that stands between the car and the bay.
void PathPlanner::FillDistances() {
  const int cells = gridSide_ * gridSide_;
  std::vector<char> blocked(static_cast<size_t>(cells), 0);
  const float probeSize = map_.car.size.x * 0.5f;
  for (int i = 0; i < cells; ++i) {
    const glm::vec2 c{(static_cast<float>(i % gridSide_) + 0.5f) * kGrid - map_.groundHalfSize,
                      (static_cast<float>(i / gridSide_) + 0.5f) * kGrid - map_.groundHalfSize};
    const GroundBox probe = GroundBox::Make(c, 0.f, glm::vec2(probeSize));
    for (const GroundBox& b : map_.blockers) {
      if (glm::distance(c, b.centre) < b.radius() + map_.car.size.x && Penetration(probe, b) > 0.f) {
        blocked[static_cast<size_t>(i)] = 1;
        break;
      }
    }
  }
  distance_.assign(static_cast<size_t>(cells), 1e9f);
  const int goal = GridIndex(map_.bay.x, map_.bay.z);
  // With the bay off the grid every distance stays at 1e9, and Heuristic falls back on the
  // straight line.
  if (goal < 0) return;
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  distance_[static_cast<size_t>(goal)] = 0.f;
  open.push({0.f, goal});
  while (!open.empty()) {
    const auto [d, at] = open.top();
    open.pop();
    // A cell is pushed again whenever a shorter way to it turns up, so an entry longer than the
    // recorded distance is out of date.
    if (d > distance_[static_cast<size_t>(at)]) continue;
    const int ax = at % gridSide_, az = at / gridSide_;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = ax + dx, nz = az + dz;
        if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= gridSide_ || nz >= gridSide_) continue;
        const auto next = static_cast<size_t>(nz * gridSide_ + nx);
        if (blocked[next]) continue;
        const float nd = d + kGrid * ((dx != 0 && dz != 0) ? 1.4142f : 1.f);
        if (nd < distance_[next]) {
          distance_[next] = nd;
          open.push({nd, static_cast<int>(next)});
        }
      }
    }
  }
}

float PathPlanner::Heuristic(const CarPose& p) const {
  float d = glm::distance(p.position(), map_.bay.position());
  const int cell = GridIndex(p.x, p.z);
  if (cell >= 0 && distance_[static_cast<size_t>(cell)] < 1e8f) d = std::max(d, distance_[static_cast<size_t>(cell)]);
  // Adds half the arc length needed to turn to the bay's heading at full lock: a quarter turn at
  // 5.3 m counts about 4.2 m.
  return d + 0.5f * options_.turnRadius * std::abs(WrapAngle(p.heading - map_.bay.heading));
}

// Packs the rounded pose into one key: x from bit 40, z from bit 16, the hitch fold in seven bits
// from bit 9, the heading below that, so headingBins may not exceed 512. The offset of 100000
// keeps x and z from going negative. The heading must come wrapped; one just under +pi rounds to
// bin 72, and the remainder makes it bin 0, the same as -pi.
unsigned long long PathPlanner::Cell(const CarPose& p) const {
  const auto ix = static_cast<int64_t>(std::lround(p.x / options_.cell)) + 100000;
  const auto iz = static_cast<int64_t>(std::lround(p.z / options_.cell)) + 100000;
  const float turn = (p.heading + kPi) / (2.f * kPi) * static_cast<float>(options_.headingBins);
  const auto ih = static_cast<int64_t>(std::lround(turn)) % options_.headingBins;
  uint64_t hitch = 0;
  if (map_.car.hasTrailer) {
    // The fold between truck and trailer in bins of about 6 degrees.
    hitch = static_cast<uint64_t>(std::lround(WrapAngle(p.heading - p.trailer) / 0.1f) + 64) & 0x7f;
  }
  return (static_cast<uint64_t>(ix) << 40) | (static_cast<uint64_t>(iz) << 16) | (hitch << 9) |
         static_cast<uint64_t>(ih);
}

PlanResult PathPlanner::Search(const CarPose& start) const {
  PlanResult result;
  if (map_.Collides(start, options_.margin)) return result;
  const CarShape& shape = map_.car;
  std::vector<Node> nodes{{start, 0.f, -1, 0, 0.f, 0.f}};
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  open.push({Heuristic(start), 0});
  std::unordered_set<unsigned long long> closed;
  int goalNode = Goal(start) ? 0 : -1;

  const float k = 1.f / options_.turnRadius;
  const std::array<float, 5> curvatures{-k, -0.5f * k, 0.f, 0.5f * k, k};
  const float sub = options_.step / static_cast<float>(options_.subSteps);
  while (goalNode < 0 && !open.empty() && result.expansions < options_.maxExpansions) {
    const int at = open.top().second;
    open.pop();
    // The first node taken from a cell claims it; later ones in the same cell are dropped here.
    if (!closed.insert(Cell(nodes[static_cast<size_t>(at)].pose)).second) continue;
    ++result.expansions;
    for (int direction : {1, -1}) {
      if (direction < 0 && !options_.allowReverse) continue;
      for (float curvature : curvatures) {
        // A copy, because the push_back below may move the vector's storage.
        const Node from = nodes[static_cast<size_t>(at)];
        CarPose p = from.pose;
        bool blocked = false, reached = false;
        float moved = 0.f;
        for (int i = 1; i <= options_.subSteps; ++i) {
          moved = sub * static_cast<float>(i);
          p = Drive(from.pose, static_cast<float>(direction) * moved, curvature, shape);
          if (map_.Collides(p, options_.margin)) {
            blocked = true;
            break;
          }
          if (Goal(p)) {
            reached = true;
            break;
          }
        }
        if (blocked) continue;
        // A goal pose is let through even in a closed cell, since a short last move can end in the
        // cell it began in.
        if (!reached && closed.count(Cell(p))) continue;
        float cost = moved * (direction < 0 ? kReverseCost : 1.f);
        // The start has direction 0 and so pays for neither gear nor steering. Going from forwards
        // at full left to 0.6 m backwards at full right costs 0.72 + 5 + 0.6 = 6.32.
        if (from.direction != 0 && from.direction != direction) cost += options_.gearChangeCost;
        if (from.direction != 0) cost += kSteerChangeCost * std::abs(curvature - from.curvature) * options_.turnRadius;
        nodes.push_back({p, from.g + cost, at, direction, curvature, moved});
        const int index = static_cast<int>(nodes.size()) - 1;
        if (reached) {
          goalNode = index;
          break;
        }
        // The weight of 1.5 draws the search towards the bay and saves expansions, at the price
        // that the path found need not be the cheapest.
        open.push({from.g + cost + 1.5f * Heuristic(p), index});
      }
      if (goalNode >= 0) break;
    }
  }
  if (goalNode < 0) return result;

  std::vector<int> chain;
  for (int i = goalNode; i >= 0; i = nodes[static_cast<size_t>(i)].parent) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());
  result.found = true;
  result.end = nodes[static_cast<size_t>(goalNode)].pose;
  // The start takes the direction of the first move, so a path that begins backwards says so from
  // its first point. A start already parked yields this single point.
  result.path.push_back({start, chain.size() > 1 ? nodes[static_cast<size_t>(chain[1])].direction : 1, 0.f});
  int previous = 0;
  for (size_t c = 1; c < chain.size(); ++c) {
    const Node& n = nodes[static_cast<size_t>(chain[c])];
    const Node& parent = nodes[static_cast<size_t>(n.parent)];
    if (previous != 0 && n.direction != previous) ++result.directionChanges;
    if (n.direction < 0) ++result.reverseMoves;
    previous = n.direction;
    result.length += n.move;
    const int samples = std::max(1, static_cast<int>(std::ceil(n.move / kSample)));
    // Each sample is driven afresh from the parent's pose with the same arc, so the points follow
    // the curve that was checked and the last one meets the node's own pose.
    for (int s = 1; s <= samples; ++s) {
      const float along = n.move * static_cast<float>(s) / static_cast<float>(samples);
      result.path.push_back(
          {Drive(parent.pose, static_cast<float>(n.direction) * along, n.curvature, shape), n.direction, n.curvature});
    }
  }
  return result;
}

PlanResult PlanPark(const ParkingMap& map, const CarPose& start, float turnRadius, int maxExpansions) {
  struct Try {
    float margin, tolerance;
  };
  static constexpr Try kTries[] = {{0.4f, 0.12f}, {0.3f, 0.08f}, {0.2f, 0.05f}, {0.15f, 0.f}, {0.08f, 0.f}};
  PlanResult last;
  for (const Try& t : kTries) {
    PlannerOptions o;
    o.turnRadius = turnRadius;
    o.margin = t.margin;
    o.goalTolerance = t.tolerance;
    o.maxExpansions = maxExpansions;
    o.allowReverse = !map.car.hasTrailer;
    // A start closer to a blocker than the margin fails at once: with 0.25 m of room the first two
    // tries expand nothing and the third is the first to search. The expansion limit applies to
    // each try separately.
    PlanResult r = PathPlanner(map, o).Search(start);
    if (r.found) return r;
    last.expansions += r.expansions;
  }
  return last;
}

}  // namespace game
