#include <gtest/gtest.h>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "game/vehicle/VehicleMeshes.h"

using engine::Bounds;
using engine::Mesh;
using game::VehicleMeshes;

namespace {

glm::vec3 FaceNormal(const Mesh& m, size_t t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  // Clockwise seen from the front, in the engine's left-handed frame.
  return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

TEST(VehicleMeshes, VehicleBodiesStandOnTheGroundFacingPlusZ) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 size;
  };
  const Case cases[] = {
      {"car", VehicleMeshes::CarBody({1.8f, 1.45f, 4.3f}), {1.8f, 1.45f, 4.3f}},
      {"bus", VehicleMeshes::BusBody({2.5f, 3.1f, 11.f}), {2.5f, 3.1f, 11.f}},
      {"truck", VehicleMeshes::TruckCab({2.5f, 3.1f, 2.6f}), {2.5f, 3.1f, 2.6f}},
      {"trailer", VehicleMeshes::TrailerBody({2.5f, 3.4f, 10.f}), {2.5f, 3.4f, 10.f}},
  };
  for (const auto& c : cases) {
    const Mesh& m = *c.mesh;
    const Bounds b = m.bounds();
    EXPECT_NEAR(b.min().y, 0.f, 1e-4f) << c.name;
    EXPECT_NEAR(b.center.x, 0.f, 0.01f) << c.name << " is symmetric";
    // Within a few centimetres of the asked size (mirrors, lamps and trim stand proud).
    EXPECT_NEAR(b.size().x, c.size.x, 0.3f) << c.name;
    EXPECT_NEAR(b.size().y, c.size.y, 0.2f) << c.name;
    EXPECT_NEAR(b.size().z, c.size.z, 0.2f) << c.name;
    // Red lamps at the back (-Z); white head lamps, where there are any, at the front.
    float redZ = 0.f, whiteZ = 0.f;
    int red = 0, white = 0;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
      const glm::vec4 col = m.colors()[i];
      if (col.a > 0.5f) continue;  // painted body
      if (col.r > 0.8f && col.g < 0.1f) {
        redZ += m.vertices()[i].z;
        ++red;
      }
      if (col.r > 0.95f && col.g > 0.9f && col.b > 0.8f) {
        whiteZ += m.vertices()[i].z;
        ++white;
      }
    }
    ASSERT_GT(red, 0) << c.name;
    EXPECT_LT(redZ / static_cast<float>(red), 0.f) << c.name << " tail lamps at the back";
    if (white > 0) {
      EXPECT_GT(whiteZ / static_cast<float>(white), 0.f) << c.name << " head lamps at the front";
    }
    for (size_t t = 0; t < m.triangles().size(); t += 3) {
      ASSERT_GT(glm::dot(m.normals()[m.triangles()[t]], FaceNormal(m, t)), 0.f) << c.name;
    }
  }
  // The classes differ in shape, not only in size: the bus is far longer for its height.
  EXPECT_GT(cases[1].mesh->bounds().size().z / cases[1].mesh->bounds().size().y,
            cases[2].mesh->bounds().size().z / cases[2].mesh->bounds().size().y * 2.f);
}

TEST(VehicleMeshes, WheelTurnsAboutX) {
  auto w = VehicleMeshes::Wheel(0.35f, 0.25f);
  const Bounds b = w->bounds();
  EXPECT_NEAR(b.extents.y, 0.35f, 0.01f);
  EXPECT_NEAR(b.extents.z, 0.35f, 0.01f);
  EXPECT_LT(b.extents.x, 0.2f);
  EXPECT_NEAR(glm::length(b.center), 0.f, 1e-3f);
}

}  // namespace
