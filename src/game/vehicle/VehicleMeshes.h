#pragma once
// The vehicles' bodies and wheels, modelled in code. Sizes are metres. Bodies stand on y = 0
// (their lowest point), centred in x and z, front toward +Z; their paint is white vertex
// colour with alpha 1 (tinted by the material's main colour) and the parts paint leaves alone
// (glass, lamps, rubber, chrome) carry alpha 0.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace game {

struct VehicleTuning;

// What a car body is modelled from: its box, its style and where its wheels are, so the
// arches sit over them.
struct CarShape {
  glm::vec3 size{1.8f, 1.45f, 4.3f};  // width, height, length of the body
  std::string style = "Hatchback";    // one of kCarStyles
  float frontAxle = 1.33f;            // z of the front wheel centres
  float rearAxle = -1.32f;            // z of the rear wheel centres
  float wheelRadius = 0.34f;
  float wheelCentre = 0.2f;           // height of the wheel centres above the body's lowest point
  bool far = false;                   // fewer points round the arches, for cars seen from afar
  bool plates = true;                 // number plates modelled on the bumpers; off where they are their own objects

  // A car of that size and style with wheels where most cars have them.
  static CarShape Typical(const glm::vec3& size, const std::string& style = "Hatchback");
  // The shape of a catalogue vehicle, its wheels where they rest on their springs.
  static CarShape Of(const VehicleTuning& tuning);
  // A truck's cab, `cabZ` ahead of the vehicle's centre: only its front wheels are under it.
  static CarShape Cab(const VehicleTuning& tuning, float cabZ);
};

// Where a car's lamps are, in the body mesh's frame: the head lamps' centres at (±x, headY,
// front face), the tail lamps' at (±x, tailY, back face).
struct CarLamps {
  float x = 0.65f;
  float headY = 0.5f;
  float tailY = 0.6f;
};

// Where a car's number plates are, in the body mesh's frame: centred at (0, y, z) on the
// bumper's face, the front one facing +Z, the back one -Z.
struct CarPlates {
  glm::vec2 size{0.52f, 0.11f};  // width, height
  float frontY = 0.2f, frontZ = 2.2f;
  float backY = 0.2f, backZ = -2.2f;
};

// Where a car's windscreen is, in the body mesh's frame (y from its lowest point): its foot on
// the bonnet and its top at the roof, each a (half width, height, z); and the bonnet's front
// edge (its height and z at the middle). A roadster's top is its windscreen frame.
struct CarWindscreen {
  glm::vec3 foot{0.75f, 0.77f, 0.97f};
  glm::vec3 top{0.6f, 1.37f, 0.06f};
  glm::vec2 bonnetFront{0.65f, 2.f};
};

class VehicleMeshes {
 public:
  static std::shared_ptr<engine::Mesh> CarBody(const CarShape& shape);
  static std::shared_ptr<engine::Mesh> CarBody(const glm::vec3& size = {1.8f, 1.45f, 4.3f}) {
    return CarBody(CarShape::Typical(size));
  }
  static CarLamps Lamps(const CarShape& shape);
  static CarPlates Plates(const CarShape& shape);
  static CarWindscreen Windscreen(const CarShape& shape);
  // Where the plates of a bus body, a truck's cab or a trailer's body of that size are: on the
  // bumpers of a bus and a cab (a cab's back one on its back wall), on a trailer's underrun
  // bar at the back (its front values are unused).
  static CarPlates HeavyPlates(const std::string& mesh, const glm::vec3& size);
  // A plate surface of that size facing +Z, white, its texture coordinates 0..1 over it so a
  // picture reads the right way round from in front.
  static std::shared_ptr<engine::Mesh> Plate(const glm::vec2& size);
  // A bus and a truck's cab open round the wheels of the shape (its style is not used).
  static std::shared_ptr<engine::Mesh> BusBody(const CarShape& shape);
  static std::shared_ptr<engine::Mesh> TruckCab(const CarShape& shape);
  static std::shared_ptr<engine::Mesh> BusBody(const glm::vec3& size = {2.5f, 3.1f, 11.f});
  static std::shared_ptr<engine::Mesh> TruckCab(const glm::vec3& size = {2.5f, 3.1f, 2.6f});
  static std::shared_ptr<engine::Mesh> TrailerBody(const glm::vec3& size = {2.5f, 3.4f, 10.f});

  // Wheels turn about X (the axle) and are centred. The tyre is rubber with a shoulder and a
  // sidewall down to the rim; the rim is a separate mesh (painted, so a material tints it) that
  // fits inside any tyre of the same size, in one of kRimStyles styles.
  static constexpr int kRimStyles = 4;  // five spokes, ten thin spokes, a dish with vents, a six-point star
  static std::shared_ptr<engine::Mesh> Tyre(float radius = 0.35f, float width = 0.25f);
  static std::shared_ptr<engine::Mesh> Rim(float radius = 0.35f, float width = 0.25f, int style = 0);
  // Tyre and rim in one mesh, for copies merged into one draw.
  static std::shared_ptr<engine::Mesh> Wheel(float radius = 0.35f, float width = 0.25f, int rimStyle = 0);
  // A cheap wheel for cars seen from afar: a few segments, a flat rim.
  static std::shared_ptr<engine::Mesh> FarWheel(float radius = 0.35f, float width = 0.25f);
  // The far wheel as a car parked a long way off shows it: fewer segments, and only the tread
  // and the side facing `outward` (+1 or -1 along X), the inner side being hidden under the car.
  static std::shared_ptr<engine::Mesh> DistantWheel(float radius, float width, float outward);

  // Appends `body` to `into`, its painted parts in `paint` and the rest as modelled (a plain
  // Mesh::Append would tint the glass and lamps too).
  static void AppendPainted(engine::Mesh& into, const engine::Mesh& body, const glm::mat4& m, const glm::vec4& paint);
};

}  // namespace game
