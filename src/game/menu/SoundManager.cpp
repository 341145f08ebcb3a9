/*
 * Plays the scene's interface sounds and music through named sources, each request passing the
 * stored sound switch first. The sources follow the main camera once Start has run, and other code
 * reaches the manager through the shared instance.
 */
#include "game/menu/SoundManager.h"

#include "engine/core/World.h"
#include "game/state/GameData.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() { instance = this; }

void SoundManager::Start() {
  // Ride with the listener so every source is heard from where the camera is.
  if (auto* cam = world().FindWithTag("MainCamera")) {
    transform()->setPosition(cam->transform()->position());
    transform()->SetParent(cam->transform());
  }
  // Claimed again after Awake, so of two managers the one whose Start runs last holds it.
  instance = this;
}

void SoundManager::PlayIfSoundOn(const engine::Ref<engine::AudioSource>& source) {
  if (!GameData::IsSoundOn()) return;
  if (auto* s = source.get()) s->Play();
}

void SoundManager::OnClick() { PlayIfSoundOn(ClickSound); }
void SoundManager::ItemPurchaseClip() { PlayIfSoundOn(ItemPurchase); }
void SoundManager::quickTransClip() { PlayIfSoundOn(quickTrans); }
void SoundManager::OnCameraClick() { PlayIfSoundOn(SnapCamera); }
void SoundManager::CarUnlockedClip() { PlayIfSoundOn(CarUnlock); }
void SoundManager::LevelCLip1() { PlayIfSoundOn(LevelBG1); }
void SoundManager::LevelCLip2() { PlayIfSoundOn(LevelBG2); }

// Has its own path because PlayIfSoundOn does not ask whether the source is already playing.
void SoundManager::Menu() {
  if (!GameData::IsSoundOn()) return;
  auto* s = MenuClip.get();
  if (!s || s->isPlaying()) return;
  s->Play();
}

}  // namespace game
