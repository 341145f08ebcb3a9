#pragma once
// Reads and checks the level file of GameScene: {"levels": [ {...}, ... ]} with one entry for
// every level from 0 to kLevelCount - 1. A fault reads "<file>: level <n>: <field>: <what is
// wrong>", with the unit of the field's bounds. Given a list for them, faults of one entry
// refuse that entry alone (its level plays the open car park) and the rest loads; without
// one, the first fault throws LevelDataError. A file that cannot be read at all always throws.
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/scenes/LevelLayout.h"
#include "game/state/VehicleType.h"

namespace game {

// What the layouts of one vehicle class must fit: how many levels there are, the outline of
// the class's largest vehicle (a truck's from the cab's nose to the trailer's tail, standing
// straight) and the smallest bay it parks in.
struct LevelRules {
  const char* vehicle = "car";  // as the messages name it
  int levelCount = 51;
  glm::vec2 vehicleSize{1.8f, 4.3f};  // width, length
  float vehicleCentreAhead = 0.f;     // [m] the outline's centre ahead of the spawn point
  glm::vec2 minBaySize{2.4f, 5.f};

  static LevelRules For(VehicleType type);
  // The outline at a spawn pose, as corners (x, z).
  std::vector<glm::vec2> Outline(const LayoutPose& spawn, float margin) const;
};

class LevelLayoutLoader {
 public:
  static constexpr int kLevelCount = 51;
  // The drivable ground is a square of this half size round the origin.
  static constexpr float kGroundHalfSize = 60.f;
  // Footprint of a car (the parked ones, and the player's in the car levels), width by length.
  static constexpr glm::vec2 kCarFootprint{1.8f, 4.3f};
  // Room kept free round the spawn, so the car never starts touching something.
  static constexpr float kSpawnMargin = 0.5f;
  // The smallest bay a car fits in with room to spare.
  static constexpr glm::vec2 kMinBaySize{2.4f, 5.f};
  static constexpr glm::vec2 kMaxBaySize{20.f, 30.f};
  static constexpr float kMaxMinutes = 60.f;
  static constexpr int kMaxReward = 100000;
  static constexpr float kMaxDistanceToHide = 100.f;
  static constexpr float kMaxObstacleSize = 50.f;
  static constexpr size_t kMaxObstacles = 200;
  static constexpr size_t kMaxParkedCars = 200;

  // Sorted by level, every level once. Throws LevelDataError (see above).
  static std::vector<LevelLayout> LoadFile(const std::filesystem::path& file, std::vector<std::string>* refused = nullptr,
                                           const LevelRules& rules = {});
  static std::vector<LevelLayout> LoadText(const std::string& text, const std::string& fileName,
                                           std::vector<std::string>* refused = nullptr, const LevelRules& rules = {});
  // The checks of a parsed set: every level once, bay on the ground and clear, spawn clear,
  // a reward for every level. Throws LevelDataError.
  static void Validate(const std::vector<LevelLayout>& levels, const std::string& fileName,
                       const LevelRules& rules = {});
  // The checks of one level on its own. Throws LevelDataError.
  static void ValidateLevel(const LevelLayout& level, const std::string& fileName, const LevelRules& rules = {});

  // Corners (x, z) of a rectangle of the given width and length (length along the heading).
  static std::vector<glm::vec2> Footprint(const LayoutPose& pose, glm::vec2 size, float margin = 0.f);
  static bool Overlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b);

  // A plain open car park with one bay ahead: what the game plays when the file is unusable.
  static LevelLayout FallbackLayout(int level, const LevelRules& rules = {});
};

}  // namespace game
