// Became-visible / became-invisible with the None back-end.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records what the renderer tells the object.
class VisibilityProbe : public Component {
 public:
  void OnBecameVisible() override { events.push_back('V'); }
  void OnBecameInvisible() override { events.push_back('I'); }
  std::string events;
};

class Visibility : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    QualitySettings::Reset();
    renderer_ = std::make_unique<RenderSystem>(RenderBackend::None);
    tw_->AddSystem(renderer_.get());
    camObj_ = tw_->CreateGameObject("Cam");
    camObj_->setTag("MainCamera");
    camera_ = camObj_->AddComponent<Camera>();  // at the origin looking along +Z
    target_ = tw_->CreateGameObject("Target");
    renderer = target_->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create());
    probe = target_->AddComponent<VisibilityProbe>();
  }
  void TearDown() override {
    tw_->RemoveSystem(renderer_.get());
    QualitySettings::Reset();
  }
  void Place(glm::vec3 p) { target_->transform()->setPosition(p); }

  testsupport::TestWorld tw_;
  std::unique_ptr<RenderSystem> renderer_;
  GameObject* camObj_ = nullptr;
  Camera* camera_ = nullptr;
  GameObject* target_ = nullptr;
  MeshRenderer* renderer = nullptr;
  VisibilityProbe* probe = nullptr;
};

TEST_F(Visibility, EnteringAndLeavingTheFrustumNotifiesOnceEach) {
  Place({0, 0, 10});
  tw_.Frames(3);
  EXPECT_EQ(probe->events, "V");
  EXPECT_TRUE(renderer->isVisible());
  Place({0, 0, -10});  // behind the camera
  tw_.Frames(3);
  EXPECT_EQ(probe->events, "VI");
  EXPECT_FALSE(renderer->isVisible());
  Place({0, 0, 10});
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VIV");
}

TEST_F(Visibility, FrustumEdgesAndClipPlanes) {
  struct Case {
    glm::vec3 position;
    bool visible;
    const char* what;
  };
  // 60 degrees vertical at 16:9: half-width at z = 10 is about 10.26.
  const Case cases[] = {
      {{0, 0, 10}, true, "straight ahead"},
      {{10.5f, 0, 10}, true, "box overlaps the right edge"},
      {{12.f, 0, 10}, false, "wholly right of the view"},
      {{0, 7.f, 10}, false, "above the top edge"},
      {{0, 0, 0.2f}, true, "straddles the near plane"},
      {{0, 0, 999.f}, true, "just inside the far plane"},
      {{0, 0, 1002.f}, false, "beyond the far plane"},
  };
  for (const auto& c : cases) {
    Place(c.position);
    tw_.Frames(1);
    EXPECT_EQ(renderer->isVisible(), c.visible) << c.what;
  }
}

TEST_F(Visibility, ADisabledCameraDoesNotCount) {
  Place({0, 0, 10});
  camera_->setEnabled(false);
  tw_.Frames(2);
  EXPECT_EQ(probe->events, "");
  // A second camera looking the other way sees nothing either.
  GameObject* other = tw_->CreateGameObject("Other");
  other->transform()->setEulerAngles({0, 180, 0});
  other->AddComponent<Camera>();
  tw_.Frames(2);
  EXPECT_EQ(probe->events, "");
  camera_->setEnabled(true);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "V");
  // Visible to either camera is visible: losing one view changes nothing.
  other->transform()->setEulerAngles({0, 0, 0});
  tw_.Frames(1);
  camera_->setEnabled(false);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "V");
  other->SetActive(false);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VI");
}

TEST_F(Visibility, DisablingTheRendererMakesItInvisible) {
  Place({0, 0, 10});
  tw_.Frames(1);
  renderer->setEnabled(false);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VI");
  renderer->setEnabled(true);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VIV");
}

TEST_F(Visibility, DeactivatedObjectForgetsSilentlyAndIsToldAgainWhenBack) {
  Place({0, 0, 10});
  tw_.Frames(1);
  target_->SetActive(false);
  tw_.Frames(1);
  EXPECT_FALSE(renderer->isVisible());
  EXPECT_EQ(probe->events, "V");
  target_->SetActive(true);
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VV");
}

TEST_F(Visibility, ChildRendererFollowsItsParentsMove) {
  GameObject* parent = tw_->CreateGameObject("Parent");
  GameObject* child = tw_->CreateGameObject("Child", parent->transform());
  child->transform()->setLocalPosition({0, 0, 5});
  auto* r = child->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create());
  auto* p = child->AddComponent<VisibilityProbe>();
  parent->transform()->setPosition({0, 0, 5});
  tw_.Frames(1);
  EXPECT_TRUE(r->isVisible());
  parent->transform()->setEulerAngles({0, 180, 0});  // swings the child behind the camera
  parent->transform()->setPosition({0, 0, 2});
  tw_.Frames(1);
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(p->events, "VI");
}

// The box seen is the mesh's as it is now: a mesh whose vertices move away, or another mesh,
// takes the renderer out of view though the object stands still.
TEST_F(Visibility, ChangedMeshMovesTheBoxSeen) {
  Place({0, 0, 10});
  tw_.Frames(1);
  ASSERT_TRUE(renderer->isVisible());
  auto mesh = renderer->mesh();
  std::vector<glm::vec3> behind = mesh->vertices();
  for (auto& v : behind) v.z -= 30.f;
  mesh->setVertices(behind);
  tw_.Frames(1);
  EXPECT_FALSE(renderer->isVisible()) << "vertices moved behind the camera";
  renderer->setMesh(Meshes::Box(glm::vec3(1.f)));
  tw_.Frames(1);
  EXPECT_TRUE(renderer->isVisible()) << "a new mesh where the object is";
  EXPECT_EQ(probe->events, "VIV");
}

// Boxes are kept between frames and looked at again only when their transform moved: a move
// made by a visibility callback, or while the render system was out of the world, still counts.
TEST_F(Visibility, MovesMadeInCallbacksOrWhileNotRenderingAreSeen) {
  class HideOnSight : public Component {
   public:
    void OnBecameVisible() override { transform()->setPosition({0, 0, -10}); }
  };
  Place({0, 0, 10});
  target_->AddComponent<HideOnSight>();
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "V");
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VI") << "moved behind the camera by its own callback";
  tw_->RemoveSystem(renderer_.get());
  Place({0, 0, 10});
  tw_.Frames(2);
  tw_->AddSystem(renderer_.get());
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "VIV") << "moved back while nothing rendered";
}

TEST_F(Visibility, RendererWithoutMaterialIsStillToldButNotDrawn) {
  renderer->setSharedMaterial(nullptr);
  Place({0, 0, 10});
  tw_.Frames(1);
  EXPECT_EQ(probe->events, "V");
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1) << "only the sky";
}

TEST_F(Visibility, CallbackThatDestroysItsObjectIsSafe) {
  class SelfDestroy : public Component {
   public:
    void OnBecameVisible() override { world().Destroy(gameObject()); }
  };
  Place({0, 0, 10});
  target_->AddComponent<SelfDestroy>();
  tw_.Frames(3);
  EXPECT_EQ(tw_->Find("Target"), nullptr);
}

TEST_F(Visibility, NoneBackEndCountsDrawsAndRefusesScreenshots) {
  Place({0, 0, 10});
  GameObject* hidden = tw_->CreateGameObject("Hidden");
  hidden->transform()->setPosition({0, 0, -10});
  hidden->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create());
  tw_.Frames(1);
  const auto& s = renderer_->lastFrameStats();
  EXPECT_EQ(s.cameras, 1);
  EXPECT_EQ(s.visibleRenderers, 1);
  EXPECT_EQ(s.triangles, 12);
  // Sky and the box; quality 0 draws no shadow map.
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.shadowCasters, 0);
  GameObject* sun = tw_->CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50, 0, 0});
  sun->AddComponent<Light>(LightType::Directional);
  renderer_->setQuality(3);
  tw_.Frames(1);
  EXPECT_GE(renderer_->lastFrameStats().shadowCasters, 1);
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2 + renderer_->lastFrameStats().shadowCasters);
  Log::ClearCaptured();
  EXPECT_FALSE(renderer_->Screenshot("never.png"));
  EXPECT_TRUE(Log::Contains("None back-end"));
}

// The shadow pass draws a caster only where its shadow can fall on what the camera shows: a box
// behind the camera is left out, a tall pole behind it whose shadow reaches into the view is
// drawn, and a sun near the horizon draws every caster in the light's reach.
TEST_F(Visibility, ShadowCastersAreThoseWhoseShadowCanReachTheView) {
  camObj_->transform()->setPosition({0, 10, -10});
  camObj_->transform()->LookAt({0, 0, 10});
  Place({0, 0.5f, 10});
  GameObject* ground = tw_->CreateGameObject("Ground");
  ground->AddComponent<MeshRenderer>(Meshes::Plane(80.f, 80.f), Material::Create());
  GameObject* sun = tw_->CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50, 0, 0});  // shadows fall away from the camera
  sun->AddComponent<Light>(LightType::Directional);
  renderer_->setQuality(3);
  auto casters = [&] {
    tw_.Frames(1);
    return renderer_->lastFrameStats().shadowCasters;
  };
  const int inView = casters();
  EXPECT_EQ(inView, 2) << "the ground and the box in view";
  GameObject* behind = tw_->CreateGameObject("Behind");
  behind->transform()->setPosition({0, 0.5f, -14});
  behind->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create());
  EXPECT_EQ(casters(), inView) << "its shadow stays behind the camera";
  GameObject* pole = tw_->CreateGameObject("Pole");
  pole->transform()->setPosition({0, 10, -13});
  pole->AddComponent<MeshRenderer>(Meshes::Box({0.5f, 20.f, 0.5f}), Material::Create());
  EXPECT_FALSE(pole->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(casters(), inView + 1) << "the pole is out of view, its shadow is not";
  sun->transform()->setEulerAngles({2, 0, 0});
  EXPECT_EQ(casters(), inView + 2) << "a low sun: every caster the light reaches";
}

}  // namespace

// A renderer's far mesh is what a view draws once its eye is farther than the far distance from
// the renderer's box (its nearest point, not its centre); nearer, and with no far mesh, the mesh.
TEST_F(Visibility, AFarMeshIsDrawnOnlyFromBeyondItsDistance) {
  auto far = Meshes::Plane(1.f, 1.f);  // 2 triangles beside the box's 12
  const struct {
    float z;
    bool withFar;
    size_t triangles;
    const char* what;
  } cases[] = {
      {5.f, true, 12, "near"},
      {20.4f, true, 12, "centre beyond the distance, nearest face within it"},
      {20.6f, true, 2, "nearest face beyond the distance"},
      {300.f, true, 2, "far off"},
      {300.f, false, 12, "far off, no far mesh"},
  };
  for (const auto& c : cases) {
    renderer->setFarMesh(c.withFar ? far : nullptr, 20.f);
    Place({0.f, 0.f, c.z});
    tw_.Frames(1);
    EXPECT_EQ(renderer_->lastFrameStats().triangles, static_cast<int>(c.triangles)) << c.what;
  }
}
