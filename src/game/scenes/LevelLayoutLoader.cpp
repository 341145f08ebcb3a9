#include "game/scenes/LevelLayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/scenes/LevelDataError.h"

namespace game {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr float kGroundTolerance = 0.01f;
constexpr float kBayClearance = 0.1f;  // nothing may stand this close to the bay's lines

// Reads the fields of one level, each failure naming file, level and field.
class Reader {
 public:
  Reader(const std::string& file, std::string where) : file_(file), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw LevelDataError(file_ + ": " + where_ + ": " + field + ": " + what);
  }

  const json& Field(const json& obj, const std::string& key, const std::string& field) const {
    if (!obj.is_object()) Fail(field, "expected an object");
    auto it = obj.find(key);
    if (it == obj.end()) Fail(field, "missing");
    return *it;
  }

  float Number(const json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number, got " + v.dump());
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "not a finite number");
    return static_cast<float>(d);
  }

  int Integer(const json& v, const std::string& field) const {
    if (!v.is_number_integer()) Fail(field, "expected a whole number, got " + v.dump());
    const auto i = v.get<long long>();
    if (i < -1000000000LL || i > 1000000000LL) Fail(field, "out of range: " + v.dump());
    return static_cast<int>(i);
  }

  bool Bool(const json& v, const std::string& field) const {
    if (!v.is_boolean()) Fail(field, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }

  template <int N>
  glm::vec<N, float> Vector(const json& v, const std::string& field) const {
    if (!v.is_array() || v.size() != N) Fail(field, "expected " + std::to_string(N) + " numbers, got " + v.dump());
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = Number(v[static_cast<size_t>(i)], field);
    return out;
  }

  LayoutPose Pose(const json& obj, const std::string& field) const {
    LayoutPose p;
    p.position = Vector<3>(Field(obj, "position", field + ".position"), field + ".position");
    p.heading = Number(Field(obj, "heading", field + ".heading"), field + ".heading");
    return p;
  }

 private:
  const std::string& file_;
  std::string where_;
};

std::string Level(int n) { return "level " + std::to_string(n); }

ObstacleType ParseType(const Reader& r, const json& v, const std::string& field) {
  if (!v.is_string()) r.Fail(field, "expected \"cone\", \"barrier\" or \"wall\", got " + v.dump());
  const auto s = v.get<std::string>();
  if (s == "cone") return ObstacleType::Cone;
  if (s == "barrier") return ObstacleType::Barrier;
  if (s == "wall") return ObstacleType::Wall;
  r.Fail(field, "unknown obstacle type \"" + s + "\" (cone, barrier or wall)");
}

LevelLayout ParseLevel(const json& entry, size_t index, const std::string& file) {
  Reader pre(file, "entry " + std::to_string(index));
  if (!entry.is_object()) pre.Fail("level", "expected an object");
  LevelLayout l;
  l.level = pre.Integer(pre.Field(entry, "level", "level"), "level");
  Reader r(file, Level(l.level));
  l.spawn = r.Pose(r.Field(entry, "spawn", "spawn"), "spawn");
  const json& bay = r.Field(entry, "bay", "bay");
  l.bay = r.Pose(bay, "bay");
  l.baySize = r.Vector<2>(r.Field(bay, "size", "bay.size"), "bay.size");
  l.timeLimit = r.Bool(r.Field(entry, "timeLimit", "timeLimit"), "timeLimit");
  l.minutes = r.Number(r.Field(entry, "minutes", "minutes"), "minutes");
  l.levelReward = r.Integer(r.Field(entry, "levelReward", "levelReward"), "levelReward");
  l.DistanceToHide = r.Number(r.Field(entry, "DistanceToHide", "DistanceToHide"), "DistanceToHide");

  const json& obstacles = r.Field(entry, "obstacles", "obstacles");
  if (!obstacles.is_array()) r.Fail("obstacles", "expected a list");
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const std::string f = "obstacles[" + std::to_string(i) + "]";
    const json& o = obstacles[i];
    LayoutObstacle ob;
    ob.type = ParseType(r, r.Field(o, "type", f + ".type"), f + ".type");
    ob.pose = r.Pose(o, f);
    ob.size = r.Vector<3>(r.Field(o, "size", f + ".size"), f + ".size");
    if (ob.size.x <= 0.f || ob.size.y <= 0.f || ob.size.z <= 0.f) r.Fail(f + ".size", "every size must be above 0");
    l.obstacles.push_back(ob);
  }
  const json& cars = r.Field(entry, "parkedCars", "parkedCars");
  if (!cars.is_array()) r.Fail("parkedCars", "expected a list");
  for (size_t i = 0; i < cars.size(); ++i) {
    const std::string f = "parkedCars[" + std::to_string(i) + "]";
    LayoutParkedCar car;
    car.pose = r.Pose(cars[i], f);
    car.colour = r.Vector<3>(r.Field(cars[i], "colour", f + ".colour"), f + ".colour");
    for (int c = 0; c < 3; ++c) {
      if (car.colour[c] < 0.f || car.colour[c] > 1.f) r.Fail(f + ".colour", "each channel must lie in 0..1");
    }
    l.parkedCars.push_back(car);
  }
  return l;
}

bool OnGround(const glm::vec3& p) {
  return std::fabs(p.y) <= kGroundTolerance && std::fabs(p.x) <= LevelLayoutLoader::kGroundHalfSize &&
         std::fabs(p.z) <= LevelLayoutLoader::kGroundHalfSize;
}

std::string Text(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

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

bool LevelLayoutLoader::Overlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
  for (const auto* poly : {&a, &b}) {
    for (size_t k = 0; k < poly->size(); ++k) {
      const glm::vec2 e = (*poly)[(k + 1) % poly->size()] - (*poly)[k];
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
      if (maxA <= minB || maxB <= minA) return false;
    }
  }
  return true;
}

void LevelLayoutLoader::Validate(const std::vector<LevelLayout>& levels, const std::string& file) {
  std::vector<int> seen(kLevelCount, 0);
  for (const auto& l : levels) {
    Reader r(file, Level(l.level));
    if (l.level < 0 || l.level >= kLevelCount) {
      r.Fail("level", "levels run from 0 to " + std::to_string(kLevelCount - 1));
    }
    if (seen[static_cast<size_t>(l.level)]++) r.Fail("level", "appears twice");
    if (l.levelReward <= 0) r.Fail("levelReward", "every level needs a reward above 0, got " + std::to_string(l.levelReward));
    if (l.minutes < 0.f || l.minutes != std::floor(l.minutes)) {
      r.Fail("minutes", "expected whole minutes of 0 or more, got " + Text(l.minutes));
    }
    if (l.DistanceToHide <= 0.f) r.Fail("DistanceToHide", "must be above 0, got " + Text(l.DistanceToHide));
    if (!OnGround(l.bay.position)) {
      r.Fail("bay.position", "the bay must lie on the ground (y = 0, within " + Text(kGroundHalfSize) + " m of the centre)");
    }
    if (l.baySize.x < kMinBaySize.x || l.baySize.y < kMinBaySize.y) {
      r.Fail("bay.size", "a car needs at least " + Text(kMinBaySize.x) + " x " + Text(kMinBaySize.y) + " m, got " +
                             Text(l.baySize.x) + " x " + Text(l.baySize.y));
    }
    if (!OnGround(l.spawn.position)) r.Fail("spawn.position", "the car must start on the ground");
    const auto bay = Footprint(l.bay, l.baySize, kBayClearance);
    const auto spawn = Footprint(l.spawn, kCarFootprint, kSpawnMargin);
    if (Overlap(spawn, bay)) r.Fail("spawn.position", "the car would start in the bay");
    for (size_t i = 0; i < l.obstacles.size(); ++i) {
      const std::string f = "obstacles[" + std::to_string(i) + "]";
      const auto& o = l.obstacles[i];
      if (!OnGround(o.pose.position)) r.Fail(f + ".position", "must stand on the ground");
      const auto fp = Footprint(o.pose, {o.size.x, o.size.z});
      if (Overlap(fp, bay)) r.Fail(f + ".position", "overlaps the bay");
      if (Overlap(fp, spawn)) r.Fail(f + ".position", "overlaps the spawn");
    }
    for (size_t i = 0; i < l.parkedCars.size(); ++i) {
      const std::string f = "parkedCars[" + std::to_string(i) + "]";
      const auto& c = l.parkedCars[i];
      if (!OnGround(c.pose.position)) r.Fail(f + ".position", "must stand on the ground");
      const auto fp = Footprint(c.pose, kCarFootprint);
      if (Overlap(fp, bay)) r.Fail(f + ".position", "overlaps the bay");
      if (Overlap(fp, spawn)) r.Fail(f + ".position", "overlaps the spawn");
    }
  }
  for (int n = 0; n < kLevelCount; ++n) {
    if (!seen[static_cast<size_t>(n)]) {
      throw LevelDataError(file + ": " + Level(n) + ": level: missing (every level from 0 to " +
                           std::to_string(kLevelCount - 1) + " needs a layout)");
    }
  }
}

std::vector<LevelLayout> LevelLayoutLoader::LoadText(const std::string& text, const std::string& file) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw LevelDataError(file + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("levels")) throw LevelDataError(file + ": levels: missing");
  const json& list = doc["levels"];
  if (!list.is_array()) throw LevelDataError(file + ": levels: expected a list");
  std::vector<LevelLayout> out;
  for (size_t i = 0; i < list.size(); ++i) out.push_back(ParseLevel(list[i], i, file));
  Validate(out, file);
  std::sort(out.begin(), out.end(), [](const LevelLayout& a, const LevelLayout& b) { return a.level < b.level; });
  return out;
}

std::vector<LevelLayout> LevelLayoutLoader::LoadFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LevelDataError(name + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), name);
}

LevelLayout LevelLayoutLoader::FallbackLayout(int level) {
  LevelLayout l;
  l.level = level;
  l.spawn.position = {0.f, 0.f, 0.f};
  l.bay.position = {0.f, 0.f, 16.f};
  l.baySize = {3.6f, 7.f};
  l.levelReward = 50;
  l.DistanceToHide = 6.f;
  return l;
}

}  // namespace game
