#pragma once
// The referee of one parking level, on the object tagged "Manager". The bay sensors set the
// six flags; every frame with all six set turns the bay green, pulsing while the vehicle
// settles, and starts a check that completes the level half a second later if they still hold. It also runs the optional
// countdown and fails the attempt when the time runs out.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/state/VehicleType.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class Text;
}  // namespace engine

namespace game {

class PageTween;

class ParkingManager : public engine::Component {
 public:
  static engine::Ref<ParkingManager> instance;
  // Why an attempt failed, as the failed page says it.
  static constexpr const char* kOutOfTime = "OUT OF TIME";
  static constexpr const char* kTooManyHits = "TOO MANY HITS";
  // The bay marking pulses this often while the vehicle settles in it [Hz].
  static constexpr float kPulseHz = 3.f;

  bool t1 = false;
  bool t2 = false;
  bool t3 = false;
  bool t0 = false;
  bool tFront = false;
  bool tBack = false;
  engine::Ref<PageTween> LevelComplete;
  engine::Ref<engine::GameObject> Controller;
  engine::Ref<engine::GameObject> FailedMenu;
  int CollisionScore0 = 3;
  int CollisionScore1 = 2;
  int CollisionScore2 = 1;
  int CollisionScore3 = 0;
  bool isFinish = false;
  bool FinisheD = false;
  bool Score = false;
  engine::Ref<engine::Text> FinishScoreText;
  int CollisionCount = 0;
  engine::Ref<engine::MeshRenderer> ParkRenderer;
  engine::Ref<engine::GameObject> Helper;
  engine::Ref<engine::AudioSource> AlarmSound;
  engine::AudioClipPtr clipSucces;
  engine::AudioClipPtr clipLost;
  engine::Ref<engine::AudioSource> As;
  bool timeLimit = false;
  VehicleType vType = VehicleType::Car;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::Text> failReason;  // on the failed page
  float seconds = 59.f;
  float minutes = 0.f;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Starts one completion check (fires 0.5 s later).
  void CheckTimeToFinisheD();
  // One countdown step of the frame.
  void TimeDown();
  void TimeFailed();
  // Opens the failed page saying why.
  void ShowFailed(const std::string& reason);
  // The bay marking's colour `t` seconds into settling (all six sensors held).
  static glm::vec4 SettlingColour(float t);
  void TweenLevelComplete();
  void DeTweenLevelComplete();
  std::string ReadBestTime() const;
  std::string ReadCurrentTIme() const;

 private:
  engine::Routine CompletionCheck();
  void Complete();
  void UpdateBestTime();
  void FreezePlayer();
  double settleStart_ = 0.0;
};

}  // namespace game
