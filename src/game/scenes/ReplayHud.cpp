/*
 * Connects the replay bar's buttons to the running replay and keeps the bar in step with it.
 * Waking looks up the bar and the player once and registers the handlers; player_ is set only when
 * both exist, and the per-frame step does nothing without it. A press flips the player's flags or
 * calls the camera, session or level, and the labels follow those flags in the late update.
 */
#include "game/scenes/ReplayHud.h"

#include "engine/core/World.h"
#include "game/camera/CameraManager.h"
#include "game/level/Success.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySession.h"
#include "game/scenes/SceneKeys.h"
#include "game/ui/UiPage.h"

namespace game {

void ReplayHud::Awake() {
  engine::World& w = world();
  UiPage* bar = UiPage::Of(w, "ReplayBar");
  ReplayPlayer* player = w.FindObjectOfType<ReplayPlayer>(true);
  if (!bar) return;
  // The bar's handlers are there in every level; it shows only where a replay plays.
  engine::Ref<ReplayPlayer> p(player);
  bar->On("ReplayPause", [p] {
    if (ReplayPlayer* r = p.get()) r->paused = !r->paused;
  });
  bar->On("ReplayFast", [p] {
    if (ReplayPlayer* r = p.get()) r->fast = !r->fast;
  });
  engine::Ref<CameraManager> cameras(w.FindObjectOfType<CameraManager>(true));
  bar->On("ReplayCamera", [cameras] {
    if (CameraManager* c = cameras.get()) c->NextCam();
  });
  engine::World* wp = &w;
  bar->On("ReplayAgain", [p, wp] {
    if (ReplayPlayer* r = p.get()) ReplaySession::Watch(*wp, r->replay);
  });
  // On with the player's own save: what the completion page's buttons would have done.
  engine::Ref<Success> success(w.FindObjectOfType<Success>(true));
  // Leave comes before Continue or Exit, which would otherwise act on the save the replay plays
  // on.
  bar->On("ReplayNext", [success] {
    ReplaySession::Leave();
    if (Success* s = success.get()) s->Continue();
  });
  bar->On("ReplayMenu", [success] {
    ReplaySession::Leave();
    if (Success* s = success.get()) s->Exit();
  });
  bar->gameObject()->SetActive(player != nullptr);
  if (!player) return;
  player_ = player;
  pauseLabel_ = bar->Find<engine::Text>("ReplayPauseButtonLabel");
  fastLabel_ = bar->Find<engine::Text>("ReplayFastButtonLabel");
  title_ = bar->Find<engine::Text>("ReplayTitle");
  progress_ = bar->Find<engine::Slider>("ReplayProgress");
  // A replay the program was started with has no game of the player's to go on to.
  if (!ReplaySession::watching()) {
    for (const char* name : {"ReplayMenuButton", "ReplayNextButton"}) {
      if (engine::GameObject* b = bar->Element(name)) b->SetActive(false);
    }
  }
  // Inactive pages are looked up too, since one may open only later; a name not found is skipped.
  for (const char* name : {"Controls", "LevelCompletePage", "FailedPage", "PausePage", "SettingsPage", "StorePage"}) {
    if (engine::GameObject* o = w.FindIncludingInactive(name)) hidden_.push_back(o);
  }
  // With the pause and settings pages hidden, SceneKeys falls through to pauseButton, so the Pause
  // key toggles the replay.
  if (auto* keys = w.FindObjectOfType<SceneKeys>(true)) {
    keys->pauseButton = bar->Element("ReplayPauseButton");
    keys->cameraButton = bar->Element("ReplayCameraButton");
  }
}

void ReplayHud::LateUpdate() {
  ReplayPlayer* p = player_.get();
  if (!p) return;
  // Repeated each frame, so a page the level shows mid-run is hidden again.
  for (const auto& ref : hidden_) {
    if (engine::GameObject* o = ref.get(); o && o->activeSelf()) o->SetActive(false);
  }
  // The labels name what the next press does, so a paused run reads PLAY; in the title, ended
  // outranks paused.
  if (auto* t = pauseLabel_.get()) t->setText(p->paused ? "PLAY" : "PAUSE");
  if (auto* t = fastLabel_.get()) t->setText(p->fast ? "NORMAL" : "FAST");
  if (auto* t = title_.get()) t->setText(p->ended() ? "REPLAY ENDED" : (p->paused ? "PAUSED" : "REPLAY"));
  if (auto* s = progress_.get()) s->setValue(p->progress());
}

}  // namespace game
