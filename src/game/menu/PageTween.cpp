/*
 * Plays each record's animation in tweeContents, and on showing also starts a delayed activation
 * for the records that ask for it.
 */
#include "game/menu/PageTween.h"

namespace game {

void PageTween::TweenPage() {
  for (const auto& record : tweeContents) {
    gameObject()->SetActive(true);
    record.OnTween();
    if (record.enableOnTween) StartCoroutine(EnableTweenObj(record.tweenObj, record.inDelay));
  }
}

void PageTween::DeTweenPage() {
  for (const auto& record : tweeContents) record.OnDeTween();
}

engine::Routine PageTween::EnableTweenObj(engine::Ref<engine::GameObject> tweenObj, float inDelay) {
  co_await engine::WaitForSeconds{inDelay};
  // The element may have disappeared during the wait.
  if (auto* o = tweenObj.get()) o->SetActive(true);
}

}  // namespace game
