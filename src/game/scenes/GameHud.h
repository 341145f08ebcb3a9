#pragma once
// The level's screen: driving controls, the top bar (level, clock, coins, lives, guide,
// camera, settings, pause) and the pages (completion, failure, pause, settings, store,
// loading). Every control is wired to the level's components here; names are listed in
// docs/automation.md.
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Slider;
class Text;
class World;
}  // namespace engine

namespace game {

class CameraManager;
class CarInput;
class GameManager;
class PageTween;
class PauseMen;
class Success;

// The components the controls talk to.
struct HudTargets {
  CarInput* input = nullptr;
  GameManager* game = nullptr;
  PauseMen* pause = nullptr;
  Success* success = nullptr;
  CameraManager* cameras = nullptr;  // when set, the camera button steps through its views
};

// What the level's components are given to work with.
struct HudParts {
  engine::GameObject* controls = nullptr;       // everything hidden when the attempt ends
  engine::GameObject* arrowControls = nullptr;
  engine::GameObject* wheelControls = nullptr;
  engine::GameObject* pauseButton = nullptr;
  engine::GameObject* resumeButton = nullptr;
  engine::GameObject* cameraButton = nullptr;
  engine::Image* gearMarker = nullptr;
  engine::Image* wheelImage = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* timerText = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Text* finishScoreText = nullptr;
  engine::Text* totalScoreText = nullptr;
  std::vector<engine::GameObject*> lives;
  PageTween* completePage = nullptr;
  engine::GameObject* failedPage = nullptr;
  engine::GameObject* pausePage = nullptr;
  engine::GameObject* settingsPage = nullptr;
  engine::Image* steeringTick = nullptr;
  engine::Image* arrowsTick = nullptr;
  PageTween* storePage = nullptr;
  PageTween* loadingPage = nullptr;
  engine::Slider* loadingSlider = nullptr;
};

class GameHud {
 public:
  // How far a page's panel waits off screen while the page is hidden.
  static constexpr float kPageOffset = 2048.f;
  static constexpr float kPageTime = 0.35f;

  static HudParts Build(engine::World& world, const HudTargets& targets);
};

}  // namespace game
