#pragma once
// Day or night for a level, from the stored "NightMode" (3 = night): the sky, ambient light
// and sun become a dark blue moonlit night (the moon throws no shadows) and the car park's
// lamps come on. The vehicle's own head lights follow the same key in its controller.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace game {

class NightLook : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Light>> lampLights;
  std::shared_ptr<engine::Material> lampGlass;
  // Leaves take the lamps' warm light as dark olive, not as a lawn's green; by day as painted.
  std::shared_ptr<engine::Material> foliage;
  static constexpr glm::vec4 kNightFoliage{0.45f, 0.44f, 0.5f, 1.f};
  std::vector<engine::Ref<engine::GameObject>> nightEffects;  // active only at night
  std::vector<engine::Ref<engine::GameObject>> dayOnly;       // active only by day
  engine::Ref<engine::Light> sun;  // the scene's first directional light when left empty
  float lampIntensity = 5.f;
  float moonIntensity = 0.22f;

  static bool NightModeOn();

  void Start() override;
  // Switches the look now; Start applies the stored choice.
  void Apply(bool night);
  bool night() const { return night_; }

 private:
  bool night_ = false;
  bool sunRead_ = false;
  glm::vec4 dayColour_{1.f};
  float dayIntensity_ = 1.f;
  bool dayShadows_ = true;
};

}  // namespace game
