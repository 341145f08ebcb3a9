#pragma once
// Hands a garage's pages (by name) to the garage's components and runs the garage's own
// actions: the garage page ("GaragePage") over the showroom's ("ShowroomPage", whose title
// names the garage) is home; "OpenPage" with a page's name shows that
// page in its place and sends the camera to the page's station, "ClosePage" brings the garage
// page and the home station back; "NextView" moves the camera on; "LeaveGarage" goes back to
// the main menu. Escape, a pad's B or Back close the open page, or leave the garage from home.
// The level page ("LevelSelectPage") is the class's LevelSelect's: its locks, best times,
// level buttons ("PickLevel" with the level's number from 0) and night switch ("NightMode").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

struct GarageKind;
class GarageCamera;

class GarageHud : public engine::Component {
 public:
  const GarageKind* kind = nullptr;
  engine::Ref<GarageCamera> camera;

  void Awake() override;
  void Update() override;

  // Shows the named page (one of the garage's station pages) in place of the garage page.
  void Open(const std::string& page);
  // Closes the open page; false when the garage page was already home.
  bool Close();
  void Back();
  // The page open now, or empty at home.
  const std::string& openPage() const { return open_; }

 private:
  struct Station {
    std::string page;
    int station;
    engine::Ref<engine::GameObject> root;
  };
  std::vector<Station> stations_;
  std::vector<engine::Ref<engine::GameObject>> home_;
  std::string open_;
  int64_t closedOnFrame_ = -1;
};

}  // namespace game
