/*
 * Runs the reward count and the star entrance as one coroutine, with Update animating the size of
 * stars that have just appeared. Play hides the stars, stops a running show and starts Show, which
 * counts the reward first and then switches stars on one by one. Show hands each star to Update by
 * setting its popAge_ to 0; Update ages it and sets it back to -1 when the pop is over.
 */
#include "game/level/CompletionShow.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/sounds/AudioClips.h"

namespace game {

engine::Ref<CompletionShow> CompletionShow::instance;

void CompletionShow::Awake() { instance = this; }

void CompletionShow::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

int CompletionShow::StarsFor(int collisions) { return std::clamp(3 - collisions, 1, 3); }

std::string CompletionShow::CountText(int reward, float t) {
  const float k = std::clamp(t / kCountSeconds, 0.f, 1.f);
  // Eased out: fast at first, settling on the sum.
  const float eased = 1.f - (1.f - k) * (1.f - k);
  // A reward of 200 at half time gives k 0.5, eased 0.75 and 150 shown. The end returns the
  // integer itself, so float rounding can't alter the final sum.
  const int shown = k >= 1.f ? reward : static_cast<int>(std::floor(static_cast<float>(reward) * eased));
  return std::to_string(shown) + " ";
}

void CompletionShow::Play(int reward, int starCount) {
  for (auto& s : stars) {
    if (auto* o = s.get()) o->SetActive(false);
  }
  StopAllCoroutines();
  // The clamp keeps Show's index inside the three stars.
  StartCoroutine(Show(reward, std::clamp(starCount, 0, 3)));
}

engine::Routine CompletionShow::Show(int reward, int starCount) {
  // On the page's own clock: the show goes on whatever the game's time scale.
  auto* text = rewardText.get();
  if (text) text->setText(CountText(reward, 0.f));
  const float step = 0.05f;
  std::string last;
  for (float t = 0.f; t < kCountSeconds && reward > 0;) {
    co_await engine::WaitForSecondsRealtime{step};
    t += step;
    const std::string now = CountText(reward, t);
    // The text is fetched again after the wait, as it may have gone meanwhile. Comparing with the
    // last text keeps a small reward from ticking when its number hasn't moved.
    if ((text = rewardText.get()) != nullptr && now != last) {
      text->setText(now);
      if (auto* s = ticks.get()) s->PlayOneShot(AudioClips::Get("coinTick"));
      last = now;
    }
  }
  if ((text = rewardText.get()) != nullptr) text->setText(CountText(reward, kCountSeconds));
  for (int i = 0; i < starCount; ++i) {
    co_await engine::WaitForSecondsRealtime{kStarGap};
    if (auto* o = stars[static_cast<size_t>(i)].get()) o->SetActive(true);
    popAge_[static_cast<size_t>(i)] = 0.f;
    if (auto* s = chimes.get()) {
      s->pitch = 1.f + 0.12f * static_cast<float>(i);
      s->PlayOneShot(AudioClips::Get("star"));
    }
  }
}

void CompletionShow::Update() {
  const float dt = world().time().unscaledDeltaTime;
  for (size_t i = 0; i < stars.size(); ++i) {
    float& age = popAge_[i];
    if (age < 0.f) continue;
    age += dt;
    auto* o = stars[i].get();
    const float k = std::clamp(age / kStarPop, 0.f, 1.f);
    // Falls from 1.8 to 1, passing 1.2 at half time; the last step has k at 1, so the star ends at
    // exactly its normal size.
    const float scale = 1.f + 0.8f * (1.f - k) * (1.f - k);
    if (o) o->transform()->setLocalScale({scale, scale, 1.f});
    if (k >= 1.f) age = -1.f;
  }
}

}  // namespace game
