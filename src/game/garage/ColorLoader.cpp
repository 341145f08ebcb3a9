/*
 * Applies a stored colour index to one vehicle's paint material. Palette puts the vehicle's own
 * colour ahead of the shop's seven, so index 3 is kShop[2], the yellow. Stored checks the saved
 * index, and Start hands it to Paint unless it is -1.
 */
#include "game/garage/ColorLoader.h"

#include <array>

#include "engine/render/Material.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {

namespace {

// The paint shop's colours after the vehicle's own: red, blue, yellow, green, black, white, orange.
constexpr std::array<glm::vec3, ColorLoader::kColours - 1> kShop{{
    {0.78f, 0.06f, 0.10f},
    {0.10f, 0.28f, 0.66f},
    {0.95f, 0.75f, 0.15f},
    {0.14f, 0.50f, 0.28f},
    {0.07f, 0.07f, 0.08f},
    {0.93f, 0.93f, 0.92f},
    {0.90f, 0.40f, 0.09f},
}};

}  // namespace

std::vector<glm::vec4> ColorLoader::Palette(const glm::vec3& own) {
  std::vector<glm::vec4> out{glm::vec4(own, 1.f)};
  for (const glm::vec3& c : kShop) out.emplace_back(c, 1.f);
  return out;
}

int ColorLoader::Stored(VehicleType type, int vehicle) {
  const std::string key = Keys::Color(type, vehicle);
  if (key.empty()) return -1;
  // With nothing stored this reads 0, the vehicle's own colour, so -1 comes only from an empty key
  // or an index outside 0 to 7.
  const int v = engine::Prefs::GetInt(key, 0);
  return v >= 0 && v < kColours ? v : -1;
}

void ColorLoader::Start() {
  const int v = Stored(vehicleType, CarID);
  if (v >= 0) Paint(v);
}

bool ColorLoader::Paint(int index) {
  if (index < 0 || index >= kColours || static_cast<size_t>(index) >= Colors.size() || !mat) return false;
  mat->setColor(Colors[static_cast<size_t>(index)]);
  painted_ = index;
  return true;
}

}  // namespace game
