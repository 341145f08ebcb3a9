/*
 * Turns a level file into one checked layout per level number. Each entry goes through ParseLevel,
 * which checks types and wide ranges, and then ValidateLevel, which applies the rules of the
 * vehicle class and tests flat outlines on the ground against each other. Accepted layouts are put
 * in slots by level number, so the order of the entries in the file does not matter. Faults travel
 * as LevelDataError; when the caller passes a list for them, a faulty entry is noted there and a
 * plain fallback layout takes the place of any level left without one.
 */
#include "game/scenes/LevelLayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/ContentFile.h"
#include "game/scenes/LevelDataError.h"

namespace game {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;
// Metres: a height of up to 1 cm above or below zero still counts as the ground.
constexpr float kGroundTolerance = 0.01f;
constexpr float kBayClearance = 0.1f;  // nothing may stand this close to the bay's lines

// Stream formatting drops trailing zeros, so 60 reads "60" in a message where std::to_string would
// give "60.000000".
std::string Text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The range a field's number must lie in, with its unit for the message.
struct Bound {
  // Both ends are allowed. A rule such as "above 0" needs its own check after the number has been
  // read.
  double lo;
  double hi;
  const char* unit;
};
// Wide bounds for reading; the checks of a level then say what fits the car park.
constexpr Bound kCoordinate{-1000., 1000., "m"};
constexpr Bound kHeading{-360., 360., "degrees"};
constexpr Bound kSize{0., 100., "m"};
constexpr Bound kColour{0., 1., "(a fraction)"};

// Reads the fields of one level, each failure naming file, level and field.
class Reader {
 public:
  Reader(const std::string& file, std::string where) : file_(file), where_(std::move(where)) {}

  // Builds messages such as "levels.json: level 3: bay.size: missing". LoadText looks for the part
  // up to the level's colon to tell whether a level was already reported, so the two must change
  // together. Since it never returns, callers need no return value after it.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw LevelDataError(file_ + ": " + where_ + ": " + field + ": " + what);
  }

  // `key` is what is looked up in obj, `field` the full path shown in the message. The result
  // refers into obj, so the document has to outlive it.
  const json& Field(const json& obj, const std::string& key, const std::string& field) const {
    if (!obj.is_object()) Fail(field, "expected an object");
    auto it = obj.find(key);
    if (it == obj.end()) Fail(field, "missing");
    return *it;
  }

  // A number within the field's bounds, checked before it becomes a float.
  float Number(const json& v, const std::string& field, Bound b) const {
    if (!v.is_number()) Fail(field, "expected a number, got " + Shown(v));
    const double d = v.get<double>();
    // NaN compares false with both bounds and would slip through them, hence the separate test for
    // a finite number.
    if (!std::isfinite(d) || d < b.lo || d > b.hi) {
      Fail(field, "must lie from " + Text(b.lo) + " to " + Text(b.hi) + " " + b.unit + ", got " + v.dump());
    }
    return static_cast<float>(d);
  }

  // A whole number; the bounds say what it counts.
  int Integer(const json& v, const std::string& field, const std::string& bounds, long long lo, long long hi) const {
    // JSON text such as 3.0 is held as a floating number and refused here; 3 passes.
    if (!v.is_number_integer()) Fail(field, "expected a whole number, got " + Shown(v));
    const auto i = v.get<long long>();
    if (i < lo || i > hi) Fail(field, bounds + ", got " + v.dump());
    return static_cast<int>(i);
  }

  // A value as the message shows it: long lists and texts are cut short.
  static std::string Shown(const json& v) {
    // Up to 40 characters are shown whole; anything longer becomes its first 37 and three dots,
    // again 40.
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
  }

  bool Bool(const json& v, const std::string& field) const {
    if (!v.is_boolean()) Fail(field, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }

  template <int N>
  glm::vec<N, float> Vector(const json& v, const std::string& field, Bound b) const {
    // The count must match exactly, which also keeps the indexing below within the list. One bound
    // serves all components.
    if (!v.is_array() || v.size() != N) Fail(field, "expected " + std::to_string(N) + " numbers, got " + Shown(v));
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = Number(v[static_cast<size_t>(i)], field, b);
    return out;
  }

  LayoutPose Pose(const json& obj, const std::string& field) const {
    // Position and heading are read from obj itself, so a bay or an obstacle keeps its size right
    // beside them and not next to a nested pose.
    LayoutPose p;
    p.position = Vector<3>(Field(obj, "position", field + ".position"), field + ".position", kCoordinate);
    p.heading = Number(Field(obj, "heading", field + ".heading"), field + ".heading", kHeading);
    return p;
  }

 private:
  // Held by reference, so the file name must outlive the Reader. where_ is a copy because callers
  // pass temporary strings.
  const std::string& file_;
  std::string where_;
};

std::string Level(int n) { return "level " + std::to_string(n); }

ObstacleType ParseType(const Reader& r, const json& v, const std::string& field) {
  // The names are compared exactly, so "Cone" with a capital is refused.
  if (!v.is_string()) r.Fail(field, "expected \"cone\", \"barrier\" or \"wall\", got " + Reader::Shown(v));
  const auto s = v.get<std::string>();
  if (s == "cone") return ObstacleType::Cone;
  if (s == "barrier") return ObstacleType::Barrier;
  if (s == "wall") return ObstacleType::Wall;
  r.Fail(field, "unknown obstacle type \"" + s + "\" (cone, barrier or wall)");
}

LevelLayout ParseLevel(const json& entry, size_t index, const std::string& file) {
  // Until the level number is known, failures name the entry by its position, counted from 0. The
  // second Reader below names the level instead.
  Reader pre(file, "entry " + std::to_string(index));
  if (!entry.is_object()) pre.Fail("level", "expected an object");
  LevelLayout l;
  // Read widely: the checks of the level say which numbers exist, naming the level.
  l.level = pre.Integer(pre.Field(entry, "level", "level"), "level", "not a level number", -1000000, 1000000);
  Reader r(file, Level(l.level));
  l.spawn = r.Pose(r.Field(entry, "spawn", "spawn"), "spawn");
  const json& bay = r.Field(entry, "bay", "bay");
  l.bay = r.Pose(bay, "bay");
  l.baySize = r.Vector<2>(r.Field(bay, "size", "bay.size"), "bay.size", kSize);
  l.timeLimit = r.Bool(r.Field(entry, "timeLimit", "timeLimit"), "timeLimit");
  // Needed even when timeLimit is false. A fraction such as 2.5 passes here and is refused by
  // ValidateLevel.
  l.minutes = r.Number(r.Field(entry, "minutes", "minutes"), "minutes", {0., LevelLayoutLoader::kMaxMinutes, "min"});
  l.levelReward = r.Integer(r.Field(entry, "levelReward", "levelReward"), "levelReward",
                            "every level needs a reward from 1 to " + std::to_string(LevelLayoutLoader::kMaxReward) +
                                " coins",
                            1, LevelLayoutLoader::kMaxReward);
  l.DistanceToHide = r.Number(r.Field(entry, "DistanceToHide", "DistanceToHide"), "DistanceToHide", kSize);

  const json& obstacles = r.Field(entry, "obstacles", "obstacles");
  if (!obstacles.is_array()) r.Fail("obstacles", "expected a list");
  // Checked before the loop, so an overlong list is refused without reading its entries.
  if (obstacles.size() > LevelLayoutLoader::kMaxObstacles) {
    r.Fail("obstacles", "at most " + std::to_string(LevelLayoutLoader::kMaxObstacles) + " per level, got " +
                            std::to_string(obstacles.size()));
  }
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const std::string f = "obstacles[" + std::to_string(i) + "]";
    const json& o = obstacles[i];
    LayoutObstacle ob;
    ob.type = ParseType(r, r.Field(o, "type", f + ".type"), f + ".type");
    ob.pose = r.Pose(o, f);
    ob.size = r.Vector<3>(r.Field(o, "size", f + ".size"), f + ".size", kSize);
    // kSize lets 0 through, so the stricter limits are applied here, on the floats: a tiny number
    // that rounds to 0 as a float is refused too. Reading o["size"] for the message is possible
    // because Field has already found the key.
    for (int c = 0; c < 3; ++c) {
      if (!(ob.size[c] > 0.f && ob.size[c] <= LevelLayoutLoader::kMaxObstacleSize)) {
        r.Fail(f + ".size", "every size must lie above 0 and at most 50 m, got " + Reader::Shown(o["size"]));
      }
    }
    l.obstacles.push_back(ob);
  }
  const json& cars = r.Field(entry, "parkedCars", "parkedCars");
  if (!cars.is_array()) r.Fail("parkedCars", "expected a list");
  if (cars.size() > LevelLayoutLoader::kMaxParkedCars) {
    r.Fail("parkedCars", "at most " + std::to_string(LevelLayoutLoader::kMaxParkedCars) + " per level, got " +
                             std::to_string(cars.size()));
  }
  for (size_t i = 0; i < cars.size(); ++i) {
    const std::string f = "parkedCars[" + std::to_string(i) + "]";
    LayoutParkedCar car;
    car.pose = r.Pose(cars[i], f);
    car.colour = r.Vector<3>(r.Field(cars[i], "colour", f + ".colour"), f + ".colour", kColour);
    l.parkedCars.push_back(car);
  }
  return l;
}

// x and z are tested separately, so the ground is a square and its corners belong to it. The test
// is on the centre of a pose, not its outline.
bool OnGround(const glm::vec3& p) {
  return std::fabs(p.y) <= kGroundTolerance && std::fabs(p.x) <= LevelLayoutLoader::kGroundHalfSize &&
         std::fabs(p.z) <= LevelLayoutLoader::kGroundHalfSize;
}

}  // namespace

// Gives the four corners of a turned rectangle in (x, z), with margin added on every side. They go
// round the outline, so neighbours in the list share an edge, which Overlap relies on. At heading
// 90, across is (0, -1) and along is (1, 0): a 2 by 4 m rectangle then reaches 2 m either way in x
// and 1 m in z.
std::vector<glm::vec2> LevelLayoutLoader::Footprint(const LayoutPose& pose, glm::vec2 size, float margin) {
  const float a = pose.heading * kPi / 180.f;
  const glm::vec2 across(std::cos(a), -std::sin(a));  // local +x in (x, z)
  const glm::vec2 along(std::sin(a), std::cos(a));    // local +z, the heading
  const float hw = size.x * 0.5f + margin;
  const float hl = size.y * 0.5f + margin;
  const glm::vec2 c(pose.position.x, pose.position.z);
  return {c - across * hw - along * hl, c - across * hw + along * hl, c + across * hw + along * hl,
          c + across * hw - along * hl};
}

// Separating axis test for convex outlines: they are apart exactly when their shadows on the
// normal of some edge do not overlap. The edges of both outlines are tried, since two turned
// rectangles may be separated only along an axis of one of them.
bool LevelLayoutLoader::Overlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
  for (const auto* poly : {&a, &b}) {
    for (size_t k = 0; k < poly->size(); ++k) {
      const glm::vec2 e = (*poly)[(k + 1) % poly->size()] - (*poly)[k];
      // Not scaled to length 1: both outlines are projected on the same n and only the order of
      // the results counts.
      const glm::vec2 n(e.y, -e.x);
      float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
      for (auto& p : a) {
        minA = std::min(minA, glm::dot(n, p));
        maxA = std::max(maxA, glm::dot(n, p));
      }
      for (auto& p : b) {
        minB = std::min(minB, glm::dot(n, p));
        maxB = std::max(maxB, glm::dot(n, p));
      }
      // Touching is not overlapping: shadows from 0 to 2 and from 2 to 5 count as apart.
      if (maxA <= minB || maxB <= minA) return false;
    }
  }
  return true;
}

// Stops at the first fault. It repeats limits that ParseLevel has applied, because Validate also
// passes in layouts that need not come from a file.
void LevelLayoutLoader::ValidateLevel(const LevelLayout& l, const std::string& file, const LevelRules& rules) {
  Reader r(file, Level(l.level));
  // Comes first because Validate and LoadText use the level number as an index once this function
  // has returned.
  if (l.level < 0 || l.level >= rules.levelCount) {
    r.Fail("level", std::string(rules.vehicle) + " levels run from 0 to " + std::to_string(rules.levelCount - 1));
  }
  if (l.levelReward <= 0 || l.levelReward > kMaxReward) {
    r.Fail("levelReward", "every level needs a reward from 1 to " + std::to_string(kMaxReward) + " coins, got " +
                              std::to_string(l.levelReward));
  }
  // Written as a negated "within range" so that NaN fails as well. Comparing with floor refuses
  // fractions: 2.5 differs from 2, while 0 and 3 pass.
  if (!(l.minutes >= 0.f && l.minutes <= kMaxMinutes) || l.minutes != std::floor(l.minutes)) {
    r.Fail("minutes", "expected whole minutes from 0 to " + Text(kMaxMinutes) + " min, got " + Text(l.minutes) + " min");
  }
  if (!(l.DistanceToHide > 0.f && l.DistanceToHide <= kMaxDistanceToHide)) {
    r.Fail("DistanceToHide", "must lie above 0 and at most " + Text(kMaxDistanceToHide) + " m, got " +
                                 Text(l.DistanceToHide) + " m");
  }
  const auto heading = [&](const LayoutPose& p, const std::string& field) {
    if (std::fabs(p.heading) > 360.f) r.Fail(field, "must lie from -360 to 360 degrees, got " + Text(p.heading));
  };
  heading(l.spawn, "spawn.heading");
  heading(l.bay, "bay.heading");
  if (!OnGround(l.bay.position)) {
    r.Fail("bay.position", "the bay must lie on the ground (y = 0, within " + Text(kGroundHalfSize) + " m of the centre)");
  }
  if (l.baySize.x < rules.minBaySize.x || l.baySize.y < rules.minBaySize.y) {
    r.Fail("bay.size", std::string("a ") + rules.vehicle + " needs at least " + Text(rules.minBaySize.x) + " x " +
                           Text(rules.minBaySize.y) + " m, got " +
                           Text(l.baySize.x) + " x " + Text(l.baySize.y) + " m");
  }
  if (l.baySize.x > kMaxBaySize.x || l.baySize.y > kMaxBaySize.y) {
    r.Fail("bay.size", "at most " + Text(kMaxBaySize.x) + " x " + Text(kMaxBaySize.y) + " m, got " + Text(l.baySize.x) +
                           " x " + Text(l.baySize.y) + " m");
  }
  if (!OnGround(l.spawn.position)) {
    r.Fail("spawn.position", "the car must start on the ground (y = 0, within " + Text(kGroundHalfSize) + " m of the centre)");
  }
  // The clearance is added on every side, so a bay of 3 by 6 m is tested as 3.2 by 6.2 m.
  const auto bay = Footprint(l.bay, l.baySize, kBayClearance);
  // The vehicle's centre may lie away from the spawn point, so the outline comes from the rules
  // and not straight from Footprint.
  const auto spawn = rules.Outline(l.spawn, kSpawnMargin);
  if (Overlap(spawn, bay)) r.Fail("spawn.position", std::string("the ") + rules.vehicle + " would start in the bay");
  // Obstacles are compared with the bay and the spawn only; they may overlap one another and the
  // parked cars.
  for (size_t i = 0; i < l.obstacles.size(); ++i) {
    const std::string f = "obstacles[" + std::to_string(i) + "]";
    const auto& o = l.obstacles[i];
    if (!OnGround(o.pose.position)) r.Fail(f + ".position", "must stand on the ground (y = 0, within 60 m of the centre)");
    heading(o.pose, f + ".heading");
    const auto fp = Footprint(o.pose, {o.size.x, o.size.z});
    if (Overlap(fp, bay)) r.Fail(f + ".position", "overlaps the bay");
    if (Overlap(fp, spawn)) r.Fail(f + ".position", "overlaps the spawn");
  }
  for (size_t i = 0; i < l.parkedCars.size(); ++i) {
    const std::string f = "parkedCars[" + std::to_string(i) + "]";
    const auto& c = l.parkedCars[i];
    if (!OnGround(c.pose.position)) r.Fail(f + ".position", "must stand on the ground (y = 0, within 60 m of the centre)");
    heading(c.pose, f + ".heading");
    // A parked car has no size in the data. It takes the fixed car footprint whichever vehicle
    // class the level is for.
    const auto fp = Footprint(c.pose, kCarFootprint);
    if (Overlap(fp, bay)) r.Fail(f + ".position", "overlaps the bay");
    if (Overlap(fp, spawn)) r.Fail(f + ".position", "overlaps the spawn");
  }
}

// The strict check of a whole set: the first fault throws, and every level number must appear
// exactly once.
void LevelLayoutLoader::Validate(const std::vector<LevelLayout>& levels, const std::string& file,
                                 const LevelRules& rules) {
  const int count = rules.levelCount;
  std::vector<int> seen(static_cast<size_t>(count), 0);
  for (const auto& l : levels) {
    ValidateLevel(l, file, rules);
    // The count is 0 at the first visit and 1 at the second, which then fails. ValidateLevel must
    // run before this, as it proves the index to be in range.
    if (seen[static_cast<size_t>(l.level)]++) Reader(file, Level(l.level)).Fail("level", "appears twice");
  }
  for (int n = 0; n < count; ++n) {
    if (!seen[static_cast<size_t>(n)]) {
      throw LevelDataError(file + ": " + Level(n) + ": level: missing (every level from 0 to " +
                           std::to_string(count - 1) + " needs a layout)");
    }
  }
}

// Returns levelCount layouts, with each level at the index of its number. Faults of the document
// as a whole throw even when `refused` is given; only faults of single entries and absent levels
// are collected there.
std::vector<LevelLayout> LevelLayoutLoader::LoadText(const std::string& text, const std::string& file,
                                                     std::vector<std::string>* refused, const LevelRules& rules) {
  const int count = rules.levelCount;
  engine::JsonDocument doc;
  try {
    doc = engine::ContentFile::ParseJson(text);
  } catch (const engine::ContentFileError& e) {
    throw LevelDataError(file + ": not valid JSON: " + e.what());
  }
  if (!doc.root.is_object() || !doc.root.contains("levels")) throw LevelDataError(file + ": levels: missing");
  const json& list = doc.root["levels"];
  if (!list.is_array()) throw LevelDataError(file + ": levels: expected a list");
  // Limits the work and the number of messages: for 21 levels, up to 84 entries are accepted.
  if (list.size() > static_cast<size_t>(count) * 4) {
    throw LevelDataError(file + ": levels: " + std::to_string(list.size()) + " entries for " +
                         std::to_string(count) + " levels");
  }
  // A fault of one entry refuses that entry, or everything when nobody collects them.
  const auto refuse = [&](const LevelDataError& e) {
    if (!refused) throw e;
    refused->push_back(e.what());
  };
  std::vector<std::optional<LevelLayout>> byLevel(static_cast<size_t>(count));
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    try {
      // Asked before parsing, so that an overflowing number is reported with its line in the file.
      // Only the first one in an entry is named.
      const auto overflows = doc.OverflowsWithin("levels", static_cast<long>(i));
      if (!overflows.empty()) {
        // The entry has not been parsed yet, so its level number is looked up directly. Without a
        // whole number there, the message gives the entry's position.
        const json* n = entry.is_object() && entry.contains("level") ? &entry["level"] : nullptr;
        Reader r(file, n && n->is_number_integer() ? Level(n->get<int>()) : "entry " + std::to_string(i));
        r.Fail(overflows[0]->PathText(2), overflows[0]->problem + " (line " + std::to_string(overflows[0]->line) + ")");
      }
      LevelLayout l = ParseLevel(entry, i, file);
      ValidateLevel(l, file, rules);
      // The first valid entry for a level keeps the slot. A second one fails here, is caught below
      // and refused, and the layout already stored stays.
      auto& slot = byLevel[static_cast<size_t>(l.level)];
      if (slot) Reader(file, Level(l.level)).Fail("level", "appears twice");
      slot = std::move(l);
    } catch (const LevelDataError& e) {
      refuse(e);
    }
  }
  std::vector<LevelLayout> out;
  for (int n = 0; n < count; ++n) {
    auto& slot = byLevel[static_cast<size_t>(n)];
    if (!slot) {
      // A refused level is missing as well; it is named once.
      const std::string prefix = file + ": " + Level(n) + ": ";
      // The colon and space that end the prefix keep level 2 from matching a message about level
      // 20. An entry refused by position does not match, so its level is reported as missing too.
      const bool named = refused && std::any_of(refused->begin(), refused->end(),
                                                [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
      if (!named) {
        refuse(LevelDataError(prefix + "level: missing (every level from 0 to " + std::to_string(count - 1) +
                              " needs a layout)"));
      }
      // Reached only when faults are collected; without a list, refuse has thrown by now.
      slot = FallbackLayout(n, rules);
    }
    out.push_back(std::move(*slot));
  }
  return out;
}

std::vector<LevelLayout> LevelLayoutLoader::LoadFile(const std::filesystem::path& file,
                                                     std::vector<std::string>* refused, const LevelRules& rules) {
  // Messages carry the file's name without its folder.
  const std::string name = file.filename().string();
  std::string text;
  try {
    text = engine::ContentFile::ReadText(file);
  } catch (const engine::ContentFileError& e) {
    throw LevelDataError(e.what());
  }
  return LoadText(text, name, refused, rules);
}

LevelRules LevelRules::For(VehicleType type) {
  // The car's values are the defaults of LevelRules; the other classes replace what differs. A
  // value that is no class keeps the car's.
  LevelRules r;
  switch (type) {
    case VehicleType::Car:
      break;
    case VehicleType::Bus:
      r.vehicle = "bus";
      r.levelCount = 21;
      r.vehicleSize = {2.7f, 12.5f};
      r.minBaySize = {3.f, 12.5f};
      break;
    case VehicleType::Truck:
      // The cab's nose 3.1 m ahead of its centre, the longest trailer's tail 11.2 m behind it.
      r.vehicle = "truck";
      r.levelCount = 21;
      // With the centre 4 m behind the spawn point, half of 14.8 m reaches 3.4 m ahead and 11.4 m
      // behind, which leaves 0.3 m to spare at the nose and 0.2 m at the tail.
      r.vehicleSize = {2.7f, 14.8f};
      r.vehicleCentreAhead = -4.f;
      r.minBaySize = {3.2f, 15.f};
      break;
  }
  return r;
}

// Moves the centre along the heading before taking the footprint; a negative vehicleCentreAhead
// moves it backwards. A truck at the origin with heading 90 gets its centre at x = -4, z = 0.
std::vector<glm::vec2> LevelRules::Outline(const LayoutPose& spawn, float margin) const {
  LayoutPose centre = spawn;
  const float a = spawn.heading * kPi / 180.f;
  centre.position.x += std::sin(a) * vehicleCentreAhead;
  centre.position.z += std::cos(a) * vehicleCentreAhead;
  return LevelLayoutLoader::Footprint(centre, vehicleSize, margin);
}

// Fields not set here keep the defaults of LevelLayout: headings of 0, no time limit, no obstacles
// and no parked cars.
LevelLayout LevelLayoutLoader::FallbackLayout(int level, const LevelRules& rules) {
  LevelLayout l;
  l.level = level;
  l.spawn.position = {0.f, 0.f, 0.f};
  // The maximum is taken per component. For the truck, 3.2 by 15 m grows to 3.8 by 16.5 m, and
  // both exceed 3.6 by 7.
  l.baySize = glm::max(glm::vec2(3.6f, 7.f), rules.minBaySize + glm::vec2(0.6f, 1.5f));
  // Ahead of the spawn with a few metres between the vehicle's nose and the bay.
  const float nose = rules.vehicleCentreAhead + rules.vehicleSize.y * 0.5f;
  // Keeps at least 6 m between the nose and the near edge of the bay. For the truck the nose is at
  // 3.4 m, so the centre goes to 3.4 + 6 + 8.25 = 17.65 m, beyond the minimum of 16.
  l.bay.position = {0.f, 0.f, std::max(16.f, nose + 6.f + l.baySize.y * 0.5f)};
  // The default reward is 0, which ValidateLevel would refuse, so a fallback has to set one.
  l.levelReward = 50;
  l.DistanceToHide = 6.f;
  return l;
}

}  // namespace game
