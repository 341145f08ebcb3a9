#include <gtest/gtest.h>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "game/vehicle/VehicleMeshes.h"
#include "game/vehicle/VehicleTuning.h"
#include "VehicleTestKit.h"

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
  std::vector<Case> cases = {
      {"car", VehicleMeshes::CarBody({1.8f, 1.45f, 4.3f}), {1.8f, 1.45f, 4.3f}},
      {"bus", VehicleMeshes::BusBody({2.5f, 3.1f, 11.f}), {2.5f, 3.1f, 11.f}},
      {"truck", VehicleMeshes::TruckCab({2.5f, 3.1f, 2.6f}), {2.5f, 3.1f, 2.6f}},
      {"trailer", VehicleMeshes::TrailerBody({2.5f, 3.4f, 10.f}), {2.5f, 3.4f, 10.f}},
  };
  for (const char* style : game::kCarStyles) {
    cases.push_back({style, VehicleMeshes::CarBody(game::CarShape::Typical({1.85f, 1.5f, 4.5f}, style)), {1.85f, 1.5f, 4.5f}});
  }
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

TEST(VehicleMeshes, WheelsTurnAboutXAndEveryRimFitsInsideTheTyre) {
  const Bounds tyre = VehicleMeshes::Tyre(0.35f, 0.25f)->bounds();
  EXPECT_NEAR(tyre.extents.y, 0.35f, 0.01f);
  EXPECT_NEAR(tyre.extents.z, 0.35f, 0.01f);
  EXPECT_LT(tyre.extents.x, 0.2f);
  EXPECT_NEAR(glm::length(tyre.center), 0.f, 1e-3f);
  for (int style = 0; style < VehicleMeshes::kRimStyles; ++style) {
    SCOPED_TRACE(style);
    const Bounds rim = VehicleMeshes::Rim(0.35f, 0.25f, style)->bounds();
    EXPECT_NEAR(glm::length(rim.center), 0.f, 1e-3f);
    EXPECT_LT(rim.extents.y, 0.35f * 0.7f) << "the rim shows inside the tyre's sidewall";
    EXPECT_LE(rim.extents.x, tyre.extents.x);
  }
}

// A distant wheel is the far wheel's tread and outer side only: no face of it looks inward (under
// the car, where nothing sees it), its rim still faces out, its outline is the far wheel's, and
// it takes at most half the triangles.
TEST(VehicleMeshes, ADistantWheelKeepsOnlyTheTreadAndTheOuterSide) {
  const auto far = VehicleMeshes::FarWheel(0.34f, 0.22f);
  for (const float outward : {-1.f, 1.f}) {
    SCOPED_TRACE(outward);
    const auto wheel = VehicleMeshes::DistantWheel(0.34f, 0.22f, outward);
    ASSERT_GT(wheel->triangleCount(), 0u);
    EXPECT_LE(wheel->triangleCount() * 2, far->triangleCount());
    bool rimOut = false;
    for (size_t t = 0; t < wheel->triangles().size(); t += 3) {
      const glm::vec3 n = glm::normalize(FaceNormal(*wheel, t));
      EXPECT_GE(n.x * outward, -1e-4f) << "face " << t / 3 << " looks inward";
      rimOut = rimOut || n.x * outward > 0.999f;
    }
    EXPECT_TRUE(rimOut);
    const Bounds b = wheel->bounds(), f = far->bounds();
    EXPECT_NEAR(b.extents.y, f.extents.y, 1e-3f);
    EXPECT_NEAR(b.min().x, f.min().x, 1e-3f);
    EXPECT_NEAR(b.max().x, f.max().x, 1e-3f);
  }
}

// Every shipped car's body leaves room for its wheels: no part of the body reaches into the
// space a wheel sweeps as it turns, so the wheels show in their arches and never poke through.
TEST(VehicleMeshes, ShippedCarBodiesClearTheirWheels) {
  const auto all = game::VehicleDataLoader::LoadDirectory(std::filesystem::path(BAYMARK_SOURCE_DATA_DIR) / "vehicles");
  for (const auto& tuning : all) {
    if (tuning.body.mesh != "CarBody") continue;
    SCOPED_TRACE(tuning.name);
    const game::CarShape shape = game::CarShape::Of(tuning);
    const auto body = VehicleMeshes::CarBody(shape);
    const float halfWidth = tuning.wheel.width * 0.5f;
    for (int w = 0; w < 4; ++w) {
      const glm::vec3 p = tuning.wheelPositions[static_cast<size_t>(w)];
      const glm::vec2 centre(shape.wheelCentre, w < 2 ? shape.frontAxle : shape.rearAxle);
      int inside = 0;
      for (const glm::vec3& v : body->vertices()) {
        if (std::abs(std::abs(v.x) - std::abs(p.x)) > halfWidth) continue;
        if (glm::distance(glm::vec2(v.y, v.z), centre) < tuning.wheel.radius + 0.02f) ++inside;
      }
      EXPECT_EQ(inside, 0) << "wheel " << w;
    }
  }
}

}  // namespace
