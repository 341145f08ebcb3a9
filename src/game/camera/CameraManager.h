#pragma once
// The five cameras of a level and the camera button that steps through them. Slot 0 is the
// scene's follow camera, slots 1 to 4 ride on the vehicle (dashboard, top, front, orbit).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class CameraManager : public engine::Component {
 public:
  static constexpr int kSlots = 5;

  std::array<engine::Ref<engine::Camera>, kSlots> Cams;
  int CameraID = 0;

  void Start() override;

  // Bound to the camera button: the next slot (wrapping to 0), then a click.
  void NextCam();

 private:
  engine::Routine StartUp();
  void ShowOnly(int slot);
};

}  // namespace game
