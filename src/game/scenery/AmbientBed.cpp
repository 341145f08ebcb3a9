/*
 * Compares what the stored switches ask for with what the source is doing, and starts or stops it
 * to match.
 */
#include "game/scenery/AmbientBed.h"

#include "engine/store/Prefs.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"

namespace game {

bool AmbientBed::Wanted() {
  return engine::Prefs::GetInt(Keys::kAmbientSound) == Keys::kYes && GameData::IsSoundOn();
}

void AmbientBed::Start() { Apply(); }

void AmbientBed::Update() {
  // The switches are read again only when some stored value changed.
  if (engine::Prefs::Current().changes() != seen_) Apply();
}

void AmbientBed::Apply() {
  seen_ = engine::Prefs::Current().changes();
  auto* s = source.get();
  if (!s) return;
  s->volume = volume;
  const bool wanted = Wanted();
  // Acts only on a mismatch, so an unrelated stored change does not restart the loop.
  if (wanted && !s->isPlaying()) s->Play();
  if (!wanted && s->isPlaying()) s->Stop();
}

}  // namespace game
