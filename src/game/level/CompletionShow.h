#pragma once
// The completion page's show: the reward counts up from 0 with a tick per step, then one to
// three stars come in one after another with a chime each: three for a clean park, one less
// for every hit.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class CompletionShow : public engine::Component {
 public:
  static engine::Ref<CompletionShow> instance;
  static constexpr float kCountSeconds = 1.f;
  static constexpr float kStarGap = 0.3f;
  static constexpr float kStarPop = 0.25f;  // a star shrinks from large to its size in this time

  engine::Ref<engine::Text> rewardText;
  std::array<engine::Ref<engine::GameObject>, 3> stars;
  engine::Ref<engine::AudioSource> ticks;
  engine::Ref<engine::AudioSource> chimes;

  // Stars for a park with that many counted hits: 3, 2, 1, never fewer than 1.
  static int StarsFor(int collisions);
  // The reward's text `t` seconds into the count.
  static std::string CountText(int reward, float t);

  void Play(int reward, int starCount);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Show(int reward, int starCount);
  std::array<float, 3> popAge_{{-1.f, -1.f, -1.f}};
};

}  // namespace game
