/*
 * Turns a counted hit into a lost life icon, a camera shake and a timed banner. Report is the
 * static entry point and reaches Health and the banner through their shared instances; if either
 * is missing, the rest still happens.
 */
#include "game/level/HitFeedback.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraShake.h"
#include "game/level/Health.h"

namespace game {

engine::Ref<HitFeedback> HitFeedback::instance;

void HitFeedback::Awake() { instance = this; }

void HitFeedback::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

std::string HitFeedback::MessageFor(int count, int failAt, bool takesLife) {
  // The count is shared by the level but the limit depends on what was hit: a second hit leaves 1
  // with a limit of 3, and 2 with a limit of 4.
  const int left = failAt - count;
  if (left <= 0) return "TOO MANY HITS";
  const char* what = takesLife ? (left == 1 ? " LIFE LEFT" : " LIVES LEFT") : (left == 1 ? " HIT LEFT" : " HITS LEFT");
  return "HIT!  " + std::to_string(left) + what;
}

void HitFeedback::Report(engine::World& world, int count, int failAt, bool takesLife, float iconSeconds) {
  // Hit 1 takes icon 0; a count of 0 would wrap to a huge index.
  if (takesLife && count >= 1) {
    if (auto* h = Health::instance.get()) h->LoseLife(static_cast<size_t>(count - 1), iconSeconds);
  }
  CameraShake::ShakeAll(world, kShakeStrength, kShakeSeconds);
  if (auto* f = instance.get()) f->Show(MessageFor(count, failAt, takesLife));
}

void HitFeedback::Show(const std::string& text) {
  if (auto* t = message.get()) t->setText(text);
  if (auto* b = banner.get()) b->SetActive(true);
  // A new hit restarts the full 1.8 s.
  bannerLeft_ = kBannerSeconds;
}

void HitFeedback::Hide() {
  bannerLeft_ = 0.f;
  if (auto* b = banner.get()) b->SetActive(false);
}

void HitFeedback::HideAll() {
  if (auto* f = instance.get()) f->Hide();
}

void HitFeedback::Update() {
  if (bannerLeft_ <= 0.f) return;
  // Unscaled time lets the banner expire even while the game is paused.
  bannerLeft_ -= world().time().unscaledDeltaTime;
  if (bannerLeft_ <= 0.f) {
    if (auto* b = banner.get()) b->SetActive(false);
  }
}

}  // namespace game
