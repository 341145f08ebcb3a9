#pragma once
// The paint of one vehicle copy: eight colours, of which colour 0 is the vehicle's own (as the
// catalogue paints it) and 1 to 7 the paint shop's. When the copy starts it wears the colour
// stored for it ("CarColor3", "BusColor0"); an index that is no colour leaves the paint as it
// is. The paint material is the copy's own, so no other vehicle changes with it.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/state/VehicleType.h"

namespace engine {
class Material;
}

namespace game {

class ColorLoader : public engine::Component {
 public:
  static constexpr int kColours = 8;

  // Index = colour index; Palette() makes it.
  std::vector<glm::vec4> Colors;
  std::shared_ptr<engine::Material> mat;
  // The vehicle this copy is, within its class, as the catalogue counts; set on the template.
  int CarID = 0;
  VehicleType vehicleType = VehicleType::Car;

  void Start() override;

  // Paints colour 0 to kColours - 1; false, and nothing changed, for another index or when
  // the palette has no such entry or there is no material.
  bool Paint(int index);
  // The colour index last painted by Paint, -1 before any.
  int painted() const { return painted_; }

  // The stored colour of a vehicle, or -1 when the stored value is no colour.
  static int Stored(VehicleType type, int vehicle);
  // The eight colours of a vehicle whose own paint is `own`.
  static std::vector<glm::vec4> Palette(const glm::vec3& own);

 private:
  int painted_ = -1;
};

}  // namespace game
