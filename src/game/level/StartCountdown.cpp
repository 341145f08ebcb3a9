/*
 * Count times the words as a coroutine, Say puts each one up with its sound and resets age_, and
 * Update turns age_ into the text's scale. A negative age_ means no word is showing and keeps
 * Update idle.
 */
#include "game/level/StartCountdown.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level/ParkingManager.h"
#include "game/sounds/AudioClips.h"

namespace game {

void StartCountdown::Start() {
  auto* p = parking.get();
  if (p && p->timeLimit && text) StartCoroutine(Count());
}

void StartCountdown::Say(const char* what, const char* clip) {
  auto* t = text.get();
  if (!t) return;
  t->setText(what);
  t->gameObject()->SetActive(true);
  age_ = 0.f;
  if (auto* s = beeps.get()) s->PlayOneShot(AudioClips::Get(clip));
}

engine::Routine StartCountdown::Count() {
  co_await engine::WaitForSeconds{kDelay};
  for (const char* n : {"3", "2", "1"}) {
    Say(n, "countBeep");
    co_await engine::WaitForSeconds{kStep};
  }
  Say("GO!", "go");
  co_await engine::WaitForSeconds{kGoSeconds};
  if (auto* t = text.get()) t->gameObject()->SetActive(false);
  age_ = -1.f;
}

void StartCountdown::Update() {
  if (age_ < 0.f) return;
  age_ += world().time().deltaTime;
  auto* t = text.get();
  if (!t) return;
  const float k = std::clamp(age_ / 0.2f, 0.f, 1.f);
  // Shrinks from 1.6 to 1 within 0.2 s, slowing towards the end: at 0.1 s k is 0.5 and the scale 1
  // + 0.6 * 0.25 = 1.15.
  const float scale = 1.f + 0.6f * (1.f - k) * (1.f - k);
  t->transform()->setLocalScale({scale, scale, 1.f});
}

}  // namespace game
