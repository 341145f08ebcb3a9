#pragma once
// One level of GameScene as read from data/levels: where the car starts, where the bay is,
// what stands around it, the countdown and the reward. Metres and degrees; the ground is
// y = 0; a heading turns about the vertical axis, 0 facing +z and 90 facing +x.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

struct LayoutPose {
  glm::vec3 position{0.f};
  float heading = 0.f;
};

enum class ObstacleType { Cone, Barrier, Wall };

struct LayoutObstacle {
  ObstacleType type = ObstacleType::Cone;
  LayoutPose pose;
  glm::vec3 size{0.45f, 0.75f, 0.45f};  // across, up, along the heading
};

struct LayoutParkedCar {
  LayoutPose pose;
  glm::vec3 colour{0.6f};
};

struct LevelLayout {
  int level = 0;
  LayoutPose spawn;
  LayoutPose bay;
  glm::vec2 baySize{3.f, 6.f};  // width, length
  bool timeLimit = false;
  float minutes = 0.f;
  int levelReward = 0;
  float DistanceToHide = 5.f;
  std::vector<LayoutObstacle> obstacles;
  std::vector<LayoutParkedCar> parkedCars;
};

}  // namespace game
