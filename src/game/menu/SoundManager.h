#pragma once
// The scene's player of interface sounds and music. Every play request is silent while the
// stored sound switch is off; sounds already playing are muted by the listener volume instead.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static engine::Ref<SoundManager> instance;

  engine::Ref<engine::AudioSource> ClickSound;
  engine::Ref<engine::AudioSource> ItemPurchase;
  engine::Ref<engine::AudioSource> quickTrans;
  engine::Ref<engine::AudioSource> SnapCamera;
  engine::Ref<engine::AudioSource> CarUnlock;
  engine::Ref<engine::AudioSource> MenuClip;
  engine::Ref<engine::AudioSource> LevelBG1;
  engine::Ref<engine::AudioSource> LevelBG2;

  void Awake() override;
  void Start() override;

  void OnClick();
  void ItemPurchaseClip();
  void quickTransClip();
  void OnCameraClick();
  void CarUnlockedClip();
  void Menu();  // leaves menu music that is already playing alone
  void LevelCLip1();
  void LevelCLip2();

 private:
  static void PlayIfSoundOn(const engine::Ref<engine::AudioSource>& source);
};

}  // namespace game
