#pragma once
// The sea beyond the car park's far side: a wide sheet of drifting water out to the horizon,
// drawn with a glossy lit material, and SettingsLoader, which applies the player's sea switch to
// it when the scene starts: with the switch off ("Sea" other than 3) the sea is drawn with
// the plain diffuse shader, on this renderer's own material, so no other sea changes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
class World;
}  // namespace engine

namespace game {

class Sea {
 public:
  static constexpr const char* kObjectName = "Sea";
  // Where the shore lies (z) and how far the water reaches beyond it.
  static constexpr float kShore = 120.f;
  static constexpr float kReach = 300.f;

  static engine::MeshRenderer* Build(engine::World& world);
};

class SettingsLoader : public engine::Component {
 public:
  static constexpr const char* kPlainShader = "Mobile/Diffuse";

  engine::Ref<engine::MeshRenderer> Sea;

  static bool SeaOn();
  void Start() override;
};

}  // namespace game
