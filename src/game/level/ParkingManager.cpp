/*
 * Runs one parking attempt to its result. Update polls the six sensor flags, and each frame that
 * finds them all set starts a CompletionCheck; the first check to wake with isFinish still set
 * calls Complete, which pays coins and score, records progress and opens the result page. FinisheD
 * then ends the work of Update, the countdown included. The other way out is TimeFailed, which
 * shows the failed page and disables the component.
 */
#include "game/level/ParkingManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/level/ClockText.h"
#include "game/level/CompletionShow.h"
#include "game/level/GameManager.h"
#include "game/level/HitFeedback.h"
#include "game/menu/PageTween.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/state/Progress.h"

namespace game {

engine::Ref<ParkingManager> ParkingManager::instance;

namespace {
constexpr float kSettleSeconds = 0.5f;
const glm::vec4 kBayInside{0.f, 1.f, 0.f, 1.f};
const glm::vec4 kBayOutside{1.f, 1.f, 1.f, 1.f};
const glm::vec4 kBayPulse{0.7f, 1.f, 0.7f, 1.f};

void Play(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
  if (!source) return;
  source->clip = clip;
  source->Play();
}
}  // namespace

void ParkingManager::Start() {
  instance = this;
  auto* source = gameObject()->AddComponent<engine::AudioSource>();
  source->spatialBlend = 0.f;
  source->playOnAwake = false;
  source->loop = false;
  As = source;
}

void ParkingManager::OnDestroy() {
  // Another manager's Start may already have taken over the reference, so only its current holder
  // clears it.
  if (instance.get() == this) instance.reset();
}

void ParkingManager::Update() {
  if (FinisheD) return;
  if (t0 && t2 && t3 && t1 && tFront && tBack) {
    CheckTimeToFinisheD();
    // isFinish still holds the last frame's answer here, so the settling time starts only on the
    // frame the sixth flag comes true. Setting isFinish first would leave settleStart_ at its old
    // value.
    if (!isFinish) settleStart_ = world().time().time;
    isFinish = true;
    if (auto* r = ParkRenderer.get()) {
      r->material()->setColor(SettlingColour(static_cast<float>(world().time().time - settleStart_)));
    }
  } else {
    // Checks already pending stay; they find isFinish false and end.
    isFinish = false;
    if (auto* r = ParkRenderer.get()) r->material()->setColor(kBayOutside);
  }
  // The clock also runs while the vehicle settles, so time can run out before a pending check
  // completes the level.
  if (timeLimit) TimeDown();
}

// At t = 0 the cosine is 1 and k is 0; at 3 Hz k reaches 1 after 1/6 s and is back at 0 after 1/3
// s. Only red and blue move, between 0 and 0.7.
glm::vec4 ParkingManager::SettlingColour(float t) {
  // From the plain green up to a pale one and back, starting on the plain green.
  const float k = 0.5f - 0.5f * std::cos(t * kPulseHz * 2.f * 3.14159265f);
  return glm::mix(kBayInside, kBayPulse, k);
}

void ParkingManager::ShowFailed(const std::string& reason) {
  if (auto* t = failReason.get()) t->setText(reason);
  if (auto* page = FailedMenu.get()) page->SetActive(true);
  HitFeedback::HideAll();
}

void ParkingManager::CheckTimeToFinisheD() { StartCoroutine(CompletionCheck()); }

engine::Routine ParkingManager::CompletionCheck() {
  co_await engine::WaitForSeconds{kSettleSeconds};
  // One check starts per frame, so many are still pending when the first one completes the level.
  // Score makes the later ones end here instead of paying the reward again.
  if (!isFinish || Score) co_return;
  Complete();
}

void ParkingManager::Complete() {
  FinisheD = true;
  Score = true;
  if (auto* r = ParkRenderer.get()) r->material()->setColor(kBayInside);

  GameManager* gm = GameManager::instance.get();
  const int level = GameData::GetLevel();
  // Never below 0: a count past 3 must not take coins away.
  const int factor = std::max(0, 3 - CollisionCount);
  // A level reward of 50 with one hit on level 4 pays 50 * 2 * 4 = 400 coins; three hits, or no
  // game manager, pay 0.
  const int reward = (gm ? gm->LevelRewardFor(GameData::currentLevel) : 0) * factor * level;
  if (gm && gm->RewardText) gm->RewardText->setText(std::to_string(reward) + " ");
  GameData::SetCoins(GameData::GetCoins() + reward);
  if (gm) gm->currentRewardCoins = reward;

  int score = 0;
  // With the default scores, one hit on level 4 gives 2 * 4 = 8 points; a count outside 0 to 3
  // adds none.
  switch (CollisionCount) {
    case 0: score = CollisionScore0 * level; break;
    case 1: score = CollisionScore1 * level; break;
    case 2: score = CollisionScore2 * level; break;
    case 3: score = CollisionScore3 * level; break;
    default: break;
  }
  GameData::SetTotalScore(GameData::GetTotalScore() + score);
  if (auto* t = FinishScoreText.get()) t->setText("  " + std::to_string(score));
  // Both totals are read back after being stored above, so the labels include what this level
  // earned.
  if (gm && gm->TotalScoreText) gm->TotalScoreText->setText(std::to_string(GameData::GetTotalScore()));
  if (gm && gm->TotalCoinsText) gm->TotalCoinsText->setText(std::to_string(GameData::GetCoins()) + " ");

  // Three hits still record the time and freeze the vehicle, but with the losing clip, matching
  // the coin factor of 0.
  if (CollisionCount >= 0 && CollisionCount <= 3) {
    Play(As.get(), CollisionCount == 3 ? clipLost : clipSucces);
    UpdateBestTime();
    FreezePlayer();
  }
  Progress::CompleteLevel(vType);
  TweenLevelComplete();
  if (auto* show = CompletionShow::instance.get()) show->Play(reward, CompletionShow::StarsFor(CollisionCount));
  if (auto* c = Controller.get()) c->SetActive(false);
}

// With a time limit the two fields count down, so they hold the time left, not the time used.
void ParkingManager::UpdateBestTime() { Progress::UpdateBestTime(vType, minutes, seconds); }

void ParkingManager::FreezePlayer() {
  auto* player = world().FindWithTag("Player");
  if (!player) return;
  auto* body = player->GetComponent<engine::RigidBody>();
  // The tagged object may be a child of the one that carries the body, so the parents are searched
  // next.
  if (!body) body = player->GetComponentInParent<engine::RigidBody>();
  if (body) body->setKinematic(true);
}

void ParkingManager::TimeDown() {
  const std::string shown = ClockText::CountDown(minutes, seconds, world().time().deltaTime, true);
  // An empty string from the clock helper leaves the label as it is.
  if (auto* t = _text.get(); t && !shown.empty()) t->setText(shown);
  if (minutes <= 0.f && seconds <= 0.f) TimeFailed();
}

void ParkingManager::TimeFailed() {
  Play(As.get(), clipLost);
  // If the failed page is already up, its reason stays and no further ad is requested.
  if (auto* page = FailedMenu.get(); page && !page->activeInHierarchy()) {
    ShowFailed(kOutOfTime);
    if (auto* ads = AdController::instance.get()) ads->ShowInterstitialAd();
  }
  if (auto* c = Controller.get()) c->SetActive(false);
  // Stops Update, which would otherwise call this again every frame while the clock stands at
  // zero.
  setEnabled(false);
  if (auto* t = _text.get()) t->setText("00:00");
  FreezePlayer();
}

void ParkingManager::TweenLevelComplete() {
  engine::Log::Info("TweenLevelCompleted");
  if (auto* page = LevelComplete.get()) page->TweenPage();
  if (auto* ads = AdController::instance.get()) ads->ShowInterstitialAd();
}

void ParkingManager::DeTweenLevelComplete() {
  if (auto* page = LevelComplete.get()) page->DeTweenPage();
}

// Reads the record of the class's picked level. Seconds are floored, so 7.9 shows as 7, and a part
// below 10 gets a leading zero; testing the unfloored value is equivalent, as 9.9 floors to 9.
std::string ParkingManager::ReadBestTime() const {
  const int id = engine::Prefs::GetInt(Keys::LevelID(vType));
  const BestTime best = Progress::Best(vType, id);
  std::string m = ClockText::Float(best.minutes);
  if (best.minutes < 10.f) m = "0" + m;
  std::string s = ClockText::Float(std::floor(best.seconds));
  if (best.seconds < 10.f) s = "0" + s;
  return "Best Time : " + m + ":" + s;
}

std::string ParkingManager::ReadCurrentTIme() const {
  return "CurrentTime : " + ClockText::Padded(minutes, seconds);
}

}  // namespace game
