#pragma once
// The pause page and its buttons: pause and resume by the time scale, retry, exit to the menu.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PauseMen : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PauseMenu;
  std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Baymark";

  void Pause();
  void Resume();
  void Retry();
  void Exit();
  void ButtonMoreGames();

  // A player who switches away mid-drive comes back to the pause page, not to a crash.
  void OnApplicationFocus(bool focused) override;

 private:
  void PauseNow(bool withAd);
};

}  // namespace game
