#pragma once
// What a counted hit shows: the cameras shake, the life it cost blinks out (Health), and a
// banner under the clock says what is left ("HIT!  2 LIVES LEFT") for a moment.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace game {

class HitFeedback : public engine::Component {
 public:
  static engine::Ref<HitFeedback> instance;
  static constexpr float kBannerSeconds = 1.8f;
  static constexpr float kShakeStrength = 0.22f;  // metres
  static constexpr float kShakeSeconds = 0.5f;

  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::Text> message;

  // Every counted hit: `count` is the level's collision count with it, `failAt` the count at
  // which the obstacle hit fails the attempt. With `takesLife` the life icon of the hit goes
  // after `iconSeconds` (an obstacle; a parked car takes none).
  static void Report(engine::World& world, int count, int failAt, bool takesLife, float iconSeconds);
  // "HIT!  2 LIVES LEFT", "HIT!  1 LIFE LEFT", "TOO MANY HITS"; for a hit that takes no life
  // "HIT!  2 HITS LEFT".
  static std::string MessageFor(int count, int failAt, bool takesLife);

  void Show(const std::string& text);
  // Takes the banner down at once (the failure page says the same in full).
  void Hide();
  static void HideAll();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float bannerLeft_ = 0.f;
};

}  // namespace game
