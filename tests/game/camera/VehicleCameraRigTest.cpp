#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "game/camera/CameraMove.h"
#include "game/camera/VehicleCameraRig.h"
#include "game/vehicle/VehicleMeshes.h"
#include "game/vehicle/VehicleTuning.h"
#include "support/TestWorld.h"

using game::VehicleCameraRig;

namespace {

struct Body {
  const char* name;
  glm::vec3 size;
  float clearance;
  float overall;
};
const Body kBodies[] = {
    {"car", {1.8f, 1.45f, 4.3f}, 0.12f, 0.f},
    {"bus", {2.5f, 3.1f, 11.f}, 0.3f, 0.f},
    {"truck and trailer", {2.5f, 2.9f, 6.2f}, 0.55f, 16.f},
};

engine::Camera* Tagged(engine::World& w, const char* tag) {
  auto* go = w.FindWithTag(tag);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

TEST(VehicleCameraRigTest, MountsFourSwitchedOffCamerasThatSeeWhatTheirNamesPromise) {
  for (const Body& b : kBodies) {
    SCOPED_TRACE(b.name);
    testsupport::TestWorld w;
    auto* v = w->CreateGameObject("Vehicle");
    v->setTag("Player");
    v->transform()->SetPositionAndRotation({4.f, 0.f, -3.f}, engine::Transform::Euler({0.f, 120.f, 0.f}));
    VehicleCameraRig::Mount(*v, VehicleCameraRig::PlacementFor(b.size, b.clearance, b.overall));
    const engine::Transform* car = v->transform();
    for (const char* tag : {"Camera1", "Camera2", "Camera3", "Camera4"}) {
      engine::Camera* c = Tagged(w.world(), tag);
      ASSERT_NE(c, nullptr) << tag;
      EXPECT_FALSE(c->enabled()) << tag;
      EXPECT_TRUE(c->transform()->IsChildOf(car)) << tag;
    }

    // Dashboard: inside the body, looking ahead.
    engine::Camera* dash = Tagged(w.world(), "Camera1");
    const glm::vec3 dashLocal = car->InverseTransformPoint(dash->transform()->position());
    EXPECT_LT(std::abs(dashLocal.x), b.size.x * 0.5f);
    EXPECT_LT(dashLocal.y, b.clearance + b.size.y);
    EXPECT_LT(std::abs(dashLocal.z), b.size.z * 0.5f);
    EXPECT_GT(glm::dot(dash->transform()->forward(), car->forward()), 0.98f);

    // Top view: the whole length (trailer too) in view, nose at the top of the screen.
    engine::Camera* top = Tagged(w.world(), "Camera2");
    const float half = std::max(b.size.z, b.overall) * 0.5f;
    for (float z : {-half, half}) {
      const glm::vec3 vp = top->WorldToViewportPoint(car->TransformPoint({0.f, 0.f, z}));
      EXPECT_GT(vp.y, 0.05f) << z;
      EXPECT_LT(vp.y, 0.95f) << z;
      EXPECT_NEAR(vp.x, 0.5f, 1e-3f);
      EXPECT_GT(vp.z, 0.f);
    }
    EXPECT_GT(top->WorldToViewportPoint(car->TransformPoint({0.f, 0.f, half})).y, 0.5f);

    // Front view: from above, the nose's front edge in the lower half of the view and the
    // ground in front of it in view.
    engine::Camera* front = Tagged(w.world(), "Camera3");
    const glm::vec3 nose =
        front->WorldToViewportPoint(car->TransformPoint({0.f, b.clearance + b.size.y * 0.9f, b.size.z * 0.5f}));
    EXPECT_GT(nose.z, 0.f);
    EXPECT_GT(nose.y, 0.f);
    EXPECT_LT(nose.y, 0.5f);
    EXPECT_NEAR(nose.x, 0.5f, 1e-3f);
    const glm::vec3 ahead = front->WorldToViewportPoint(car->TransformPoint({0.f, 0.f, b.size.z * 0.5f + 3.f}));
    EXPECT_GT(ahead.z, 0.f);
    EXPECT_GT(ahead.y, 0.f);
    EXPECT_LT(ahead.y, 1.f);

    // Orbit: outside the vehicle, its zoom range starting clear of the body.
    auto* move = Tagged(w.world(), "Camera4")->GetComponent<game::CameraMove>();
    ASSERT_NE(move, nullptr);
    EXPECT_GT(move->minDistance, half + 1.f);
    EXPECT_GT(move->maxDistance, move->distance);
    EXPECT_GE(move->distance, move->minDistance);
    EXPECT_GT(move->pinchSpeed, 0.f);
  }
}

// The top view takes in the vehicle and the bay wherever the bay lies, nose up the screen,
// and comes down as the two come together.
TEST(VehicleCameraRigTest, TopViewFramesTheVehicleAndTheBay) {
  const struct {
    const char* where;
    glm::vec3 bay;  // in the vehicle's frame
  } cases[] = {{"far ahead", {0.f, 0.f, 40.f}}, {"behind", {0.f, 0.f, -30.f}}, {"to the side", {25.f, 0.f, 5.f}},
               {"close", {0.f, 0.f, 6.f}}};
  float closeHeight = 0.f, farHeight = 0.f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    testsupport::TestWorld w;
    auto* v = w->CreateGameObject("Vehicle");
    v->setTag("Player");
    v->transform()->SetPositionAndRotation({4.f, 0.f, -3.f}, engine::Transform::Euler({0.f, 120.f, 0.f}));
    auto* bay = w->CreateGameObject("Bay");
    bay->setTag("ParkPlace");
    bay->transform()->setPosition(v->transform()->TransformPoint(c.bay));
    VehicleCameraRig::Mount(*v, VehicleCameraRig::PlacementFor({1.8f, 1.45f, 4.3f}, 0.12f));
    engine::Camera* top = Tagged(w.world(), "Camera2");
    top->setAspect(16.f / 9.f);
    top->setEnabled(true);
    w.Frames(2);
    const engine::Transform* car = v->transform();
    for (const glm::vec3& p : {car->TransformPoint({0.f, 0.f, 2.15f}), car->TransformPoint({0.f, 0.f, -2.15f}),
                               bay->transform()->position()}) {
      const glm::vec3 vp = top->WorldToViewportPoint(p);
      EXPECT_GT(vp.z, 0.f);
      for (int i = 0; i < 2; ++i) {
        EXPECT_GT(vp[i], 0.03f);
        EXPECT_LT(vp[i], 0.97f);
      }
    }
    EXPECT_GT(top->WorldToViewportPoint(car->TransformPoint({0.f, 0.f, 2.15f})).y,
              top->WorldToViewportPoint(car->TransformPoint({0.f, 0.f, -2.15f})).y)
        << "nose up the screen";
    const float height = top->transform()->position().y;
    if (std::string(c.where) == "close") closeHeight = height;
    if (std::string(c.where) == "far ahead") farHeight = height;
  }
  EXPECT_LT(closeHeight, farHeight);
}

TEST(VehicleCameraRigTest, OrbitDoesNotJumpWhenTheFirstDragStarts) {
  for (const Body& b : kBodies) {
    SCOPED_TRACE(b.name);
    testsupport::TestWorld w;
    auto* v = w->CreateGameObject("Vehicle");
    v->setTag("Player");
    v->transform()->SetPositionAndRotation({-6.f, 0.f, 9.f}, engine::Transform::Euler({0.f, 250.f, 0.f}));
    VehicleCameraRig::Mount(*v, VehicleCameraRig::PlacementFor(b.size, b.clearance, b.overall));
    auto* orbit = w->FindWithTag("Camera4");
    auto* move = orbit->GetComponent<game::CameraMove>();
    w.Seconds(0.35);
    const glm::vec3 before = orbit->transform()->position();
    const glm::vec3 forward = orbit->transform()->forward();
    move->canDrag = true;
    w.Frames(1);
    EXPECT_LT(glm::distance(orbit->transform()->position(), before), 1e-3f);
    EXPECT_GT(glm::dot(orbit->transform()->forward(), forward), 0.99999f);
  }
}

TEST(VehicleCameraRigTest, PlacementFromTheCatalogueBodyMatchesThePlainSize) {
  game::BodyTuning body;
  body.size = {2.5f, 3.1f, 11.f};
  body.clearance = 0.3f;
  const auto a = VehicleCameraRig::PlacementFor(body);
  const auto b = VehicleCameraRig::PlacementFor(body.size, body.clearance);
  EXPECT_EQ(a.topView, b.topView);
  EXPECT_EQ(a.orbitDistance, b.orbitDistance);
}

// From the seat of every car style: the cabin stays behind the windscreen's foot and inside
// the body's sides (from outside nothing of it shows through the glass), and the line from the
// eyes to the bonnet's front edge passes over the dashboard, so the bonnet is in the view.
TEST(VehicleCameraRigTest, TheCabinStaysInsideTheGlassAndLeavesTheBonnetInView) {
  for (const char* style : game::kCarStyles) {
    SCOPED_TRACE(style);
    game::BodyTuning body;
    body.style = style;
    body.clearance = 0.12f;
    const game::VehicleCameraPlacement p = VehicleCameraRig::PlacementFor(body);
    const auto mesh = VehicleCameraRig::CabinMesh(p);
    const glm::vec3 eye = p.dashboard;
    EXPECT_LT(eye.z, p.windscreenFoot.z);
    EXPECT_LT(eye.y, p.windscreenTop.y) << "eyes under the roof";
    float dashFront = -1e9f;
    for (const glm::vec3& v : mesh->vertices()) {
      EXPECT_LE(v.z, p.windscreenFoot.z + 1e-4f);
      EXPECT_LT(std::abs(v.x), body.size.x * 0.5f);
      EXPECT_LT(v.y, p.windscreenTop.y);
      // The highest point of the cabin within the last 10 cm before the glass's foot.
      if (v.z > p.windscreenFoot.z - 0.1f && v.y < p.windscreenFoot.y + 0.2f) dashFront = std::max(dashFront, v.y);
    }
    const glm::vec3 nose{eye.x, p.bonnetFront.x, p.bonnetFront.y};
    const float t = (p.windscreenFoot.z - 0.05f - eye.z) / (nose.z - eye.z);
    EXPECT_GT(eye.y + (nose.y - eye.y) * t, dashFront) << "the sight line clears the dashboard";
  }
}

// Distance along the ray to the first face of the mesh that faces its origin (drawn, as the
// renderer culls faces seen from behind), or a negative number when none is hit.
float FirstFacingHit(const engine::Mesh& m, glm::vec3 from, glm::vec3 dir) {
  float best = -1.f;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (size_t k = 0; k + 2 < t.size(); k += 3) {
    const glm::vec3 a = v[t[k]], b = v[t[k + 1]], c = v[t[k + 2]];
    const glm::vec3 e1 = b - a, e2 = c - a, n = glm::cross(e1, e2);
    if (std::abs(glm::dot(n, dir)) < 1e-9f) continue;
    // Drawn only from the side the face's outward normal points to (from either winding: the
    // mesh's normals say which side is out).
    const glm::vec3 out = m.normals().empty() ? n : m.normals()[t[k]];
    if (glm::dot(out, dir) >= 0.f) continue;
    const glm::vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    const glm::vec3 s0 = from - a;
    const float u = glm::dot(s0, p) / det;
    const glm::vec3 q = glm::cross(s0, e1);
    const float w = glm::dot(dir, q) / det;
    const float d = glm::dot(e2, q) / det;
    if (u < 0.f || w < 0.f || u + w > 1.f || d <= 1e-4f) continue;
    if (best < 0.f || d < best) best = d;
  }
  return best;
}

// From a bus or truck driver's seat nothing of the body's own glass or panels stands in the
// way ahead or out of the side windows (once the windscreen was a solid box seen from inside).
TEST(VehicleCameraRigTest, ABusOrTruckDriverSeesOutOfTheWindscreenAndSideWindows) {
  const struct {
    const char* name;
    glm::vec3 size;
    bool bus;
  } cases[] = {{"bus", {2.5f, 3.1f, 11.f}, true}, {"truck cab", {2.5f, 3.1f, 2.6f}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shape = game::CarShape::Typical(c.size);
    const auto mesh = c.bus ? game::VehicleMeshes::BusBody(shape) : game::VehicleMeshes::TruckCab(shape);
    const float clearance = 0.3f;
    const glm::vec3 eye = VehicleCameraRig::PlacementFor(c.size, clearance).dashboard - glm::vec3(0.f, clearance, 0.f);
    for (const glm::vec3 dir : {glm::vec3(0.f, -0.05f, 1.f), glm::vec3(-1.f, -0.05f, 0.2f), glm::vec3(1.f, -0.05f, 0.2f)}) {
      EXPECT_LT(FirstFacingHit(*mesh, eye, glm::normalize(dir)), 0.f) << "looking along " << dir.x << ", " << dir.z;
    }
  }
}

}  // namespace
