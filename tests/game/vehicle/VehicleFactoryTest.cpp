/*
 * Builds vehicles from the shipped tuning data and checks the resulting object tree against that
 * same tuning, so changed data moves the expected values with it. Each test makes its own world,
 * spawns through the kit or a prefab, and runs a frame before it reads the components. Two tests
 * run once per vehicle type. The two truck tests cover the trailer: how it is joined to the truck,
 * and how it follows the truck's active state and destruction.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/EasySuspension.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/TrailerHitch.h"
#include "support/TestWorld.h"
#include "VehicleTestKit.h"

using game::CarController;
using game::VehicleType;

namespace {

class VehicleFactoryTest : public ::testing::TestWithParam<VehicleType> {};

TEST_P(VehicleFactoryTest, BuildsACompleteDrivableVehicle) {
  testsupport::TestWorld tw;
  // Shipped returns the first catalogue entry of the class and throws if there is none. The
  // reference points into a function-local static list, so it stays valid for the whole test.
  const auto& tuning = vehicletest::Shipped(GetParam());
  // At 90 degrees of yaw the body's +Z lies along world +X, so world coordinates cannot tell front
  // from rear. The position checks below therefore go through InverseTransformPoint.
  auto built = vehicletest::Spawn(tw.world(), tuning, {5.f, 0.f, 5.f}, 90.f);
  tw.Frames(1);
  engine::GameObject* body = built.body;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(tw->FindWithTag("Player"), body);
  auto* rb = body->GetComponent<engine::RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), tuning.mass);
  // Sensors and obstacles read the tag of the touching collider: every body collider says "Player".
  for (auto* c : body->GetComponentsInChildren<engine::Collider>()) {
    // The two end markers carry their own tags and would fail the "Player" check; they are
    // examined separately further down.
    if (c->gameObject()->CompareTag("Front") || c->gameObject()->CompareTag("Back")) continue;
    EXPECT_EQ(c->tag(), "Player") << c->name();
  }

  auto* car = body->GetComponent<CarController>();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->ready());
  EXPECT_EQ(car->gearRatio, tuning.gearRatio);
  EXPECT_FLOAT_EQ(car->m_SlipLimit, tuning.slipLimit);
  EXPECT_FLOAT_EQ(car->m_SteerHelper, tuning.steerHelper);
  EXPECT_FLOAT_EQ(car->MaxSteerInput, tuning.maxSteerInput);
  EXPECT_EQ(car->m_CarDriveType, tuning.driveType);

  // Wheel order: 0,1 front (ahead of the body's middle), 2,3 rear; left before right.
  for (int i = 0; i < 4; ++i) {
    auto* w = car->Wheel_Colliders[static_cast<size_t>(i)].get();
    ASSERT_NE(w, nullptr);
    const glm::vec3 local = body->transform()->InverseTransformPoint(w->transform()->position());
    // Index 2, for example, gives i < 2 false and i % 2 == 0 true, so it must have z at or behind
    // the middle and x negative: rear left.
    EXPECT_EQ(local.z > 0.f, i < 2) << "wheel " << i;
    EXPECT_EQ(local.x < 0.f, i % 2 == 0) << "wheel " << i;
    EXPECT_FLOAT_EQ(w->radius, tuning.wheel.radius);
    ASSERT_TRUE(car->Wheel_Transforms[static_cast<size_t>(i)]);
    auto* tyre = car->Wheel_Transforms[static_cast<size_t>(i)]->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(tyre, nullptr);
    // The rim turns with the tyre but is drawn on its own, so it can be swapped or painted alone.
    engine::Transform* rim = car->Wheel_Transforms[static_cast<size_t>(i)]->transform()->Find("Rim");
    ASSERT_NE(rim, nullptr) << "wheel " << i;
    auto* rimRenderer = rim->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(rimRenderer, nullptr);
    EXPECT_NE(rimRenderer->sharedMaterial(), tyre->sharedMaterial());
  }
  // Full steering with no throttle or brake. Move is called directly, and the angles are read
  // straight after it with no frame in between, so it must set them itself.
  car->Move(1.f, 0.f, 0.f, 0.f, false);
  EXPECT_GT(car->Wheel_Colliders[0]->steerAngle, 0.f);
  EXPECT_GT(car->Wheel_Colliders[1]->steerAngle, 0.f);
  EXPECT_FLOAT_EQ(car->Wheel_Colliders[2]->steerAngle, 0.f);

  // The bay's end sensors look for solid colliders tagged "Front" and "Back" at the ends: a
  // truck's back is its trailer's tail.
  for (const char* tag : {"Front", "Back"}) {
    engine::GameObject* end = tw->FindWithTag(tag);
    ASSERT_NE(end, nullptr) << tag;
    // True only for the "Back" pass of a vehicle whose tuning has a trailer; a car, a bus and
    // every "Front" pass measure against the body.
    const bool onTrailer = std::string(tag) == "Back" && tuning.trailer;
    engine::GameObject* owner = onTrailer ? built.trailer : body;
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(end->transform()->IsChildOf(owner->transform()));
    auto* box = end->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    const float z = owner->transform()->InverseTransformPoint(end->transform()->position()).z;
    // Compares distance only, with 0.3 of play: a trailer 10 long needs its tail between 4.7 and
    // 5.3 from its origin. The sign is checked on the next line.
    EXPECT_NEAR(std::abs(z), (onTrailer ? tuning.trailer->body.size.z : tuning.body.size.z) * 0.5f, 0.3f);
    EXPECT_EQ(z > 0.f, std::string(tag) == "Front");
  }
  // A truck must not keep a second "Back" on its cab, or a lookup by tag could find the wrong end.
  EXPECT_EQ(tw->FindGameObjectsWithTag("Back").size(), 1u);

  ASSERT_EQ(car->backLights.size(), 2u);
  for (auto& l : car->backLights) EXPECT_FLOAT_EQ(l->intensity(), 0.f);
  ASSERT_NE(car->carBackLightMaterial, nullptr);
  EXPECT_FLOAT_EQ(car->carBackLightMaterial->GetFloat("_Intensity"), 0.1f);
  ASSERT_TRUE(car->nightLights);
  EXPECT_EQ(car->nightLights->GetComponentsInChildren<engine::Light>(true).size(), 2u);
  ASSERT_TRUE(car->helper);
  EXPECT_EQ(car->helper->tag(), "Helper");

  auto* audio = body->GetComponent<game::CarAudio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_NE(audio->EngineSound, nullptr);
  ASSERT_TRUE(audio->crashSound);
  ASSERT_TRUE(audio->reverseAlarm);
  // Controller and audio must hold the same source object, not two equal ones, so that both act on
  // one alarm.
  EXPECT_EQ(car->reverseAlram.get(), audio->reverseAlarm.get());
  EXPECT_FALSE(audio->crashSound->isPlaying());
  EXPECT_FALSE(audio->reverseAlarm->isPlaying());

  auto* suspension = body->GetComponent<game::EasySuspension>();
  ASSERT_NE(suspension, nullptr);
  EXPECT_FLOAT_EQ(suspension->naturalFrequency, tuning.suspension.naturalFrequency);
  auto skids = body->GetComponentsInChildren<game::SkidMarks>();
  ASSERT_EQ(skids.size(), 4u);
  // Pairs by index, so the order in which the child search finds the skid marks has to match the
  // wheel order. The size assertion above keeps the indexing in range.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(skids[i]->CorrespondingCollider.get(), car->Wheel_Colliders[i].get());

  EXPECT_EQ(built.trailer != nullptr, tuning.trailer.has_value());
}

// Both copies come from one prefab, so references between its components must be redirected to
// each copy's own objects. Different pointers alone would not show that; the IsChildOf checks
// prove each wheel belongs to its own vehicle.
TEST_P(VehicleFactoryTest, PrefabCopiesAreIndependentVehicles) {
  testsupport::TestWorld tw;
  auto prefab = game::VehicleFactory::MakePrefab(vehicletest::Shipped(GetParam()));
  engine::GameObject* a = prefab.Instantiate(tw.world(), {0.f, 0.f, 0.f});
  engine::GameObject* b = prefab.Instantiate(tw.world(), {0.f, 0.f, 30.f});
  tw.Frames(1);
  auto* ca = a->GetComponent<CarController>();
  auto* cb = b->GetComponent<CarController>();
  ASSERT_TRUE(ca->ready());
  ASSERT_TRUE(cb->ready());
  EXPECT_NE(ca->Wheel_Colliders[0].get(), cb->Wheel_Colliders[0].get());
  EXPECT_TRUE(ca->Wheel_Colliders[0]->transform()->IsChildOf(a->transform()));
  EXPECT_TRUE(cb->Wheel_Colliders[0]->transform()->IsChildOf(b->transform()));
}

INSTANTIATE_TEST_SUITE_P(Classes, VehicleFactoryTest,
                         ::testing::Values(VehicleType::Car, VehicleType::Bus, VehicleType::Truck),
                         [](const auto& info) {
                           // Every value other than Car and Bus is named "Truck". Another type
                           // added to the list needs its own branch, since GoogleTest rejects
                           // duplicate parameter names.
                           return std::string(info.param == VehicleType::Car   ? "Car"
                                              : info.param == VehicleType::Bus ? "Bus"
                                                                               : "Truck");
                         });

TEST(VehicleFactoryTruck, TrailerHangsOnTheHitch) {
  testsupport::TestWorld tw;
  const auto& tuning = vehicletest::Shipped(VehicleType::Truck);
  auto built = vehicletest::Spawn(tw.world(), tuning, {0.f, 0.f, 0.f}, 30.f);
  tw.Frames(1);
  ASSERT_NE(built.trailer, nullptr);
  EXPECT_EQ(built.trailer->tag(), "Trailer");
  // The trailer is a root object, held by the joint and not by the hierarchy, so hiding or
  // destroying the truck does not reach it through parenting.
  EXPECT_EQ(built.trailer->transform()->parent(), nullptr);
  EXPECT_EQ(tw->FindWithTag("Trailer"), built.trailer);
  for (auto* c : built.trailer->GetComponentsInChildren<engine::Collider>()) {
    if (c->gameObject()->CompareTag("Back")) continue;
    EXPECT_EQ(c->tag(), "Trailer") << c->name();
  }

  auto* hinge = built.trailer->GetComponent<engine::HingeJoint>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->connectedBody(), built.body->GetComponent<engine::RigidBody>());
  EXPECT_TRUE(hinge->useLimits());
  EXPECT_FLOAT_EQ(hinge->limits().max, tuning.trailer->jointLimit);
  // Both hitch points meet, and the trailer points the way the truck does.
  const glm::vec3 onTruck = built.body->transform()->TransformPoint(tuning.trailer->hitchOnTruck);
  // The anchor is in the trailer's local space and hitchOnTruck in the truck's, so each goes
  // through its own transform before the two are compared in world space.
  const glm::vec3 onTrailer = built.trailer->transform()->TransformPoint(hinge->anchor());
  EXPECT_NEAR(glm::length(onTruck - onTrailer), 0.f, 1e-4f);
  // With the truck at 30 degrees, a trailer left unrotated would give cos 30, about 0.87, and
  // fail.
  EXPECT_NEAR(glm::dot(built.trailer->transform()->forward(), built.body->transform()->forward()), 1.f, 1e-5f);

  auto* trailer = built.trailer->GetComponent<game::Trailer>();
  ASSERT_NE(trailer, nullptr);
  EXPECT_EQ(trailer->Wheel_Colliders.size(), tuning.trailer->wheelPositions.size());
  EXPECT_EQ(trailer->Wheel_Transforms.size(), trailer->Wheel_Colliders.size());
  EXPECT_EQ(trailer->rigid.get(), built.trailer->GetComponent<engine::RigidBody>());
  EXPECT_TRUE(trailer->rigid->interpolate());
  // Without a physics world no wheel touches ground: no rolling torque.
  tw.Frames(1);
  for (auto& w : trailer->Wheel_Colliders) EXPECT_FLOAT_EQ(w->motorTorque, 0.f);
}

TEST(VehicleFactoryTruck, TrailerIsHiddenShownAndRemovedWithItsTruck) {
  testsupport::TestWorld tw;
  auto built = vehicletest::Spawn(tw.world(), vehicletest::Shipped(VehicleType::Truck));
  tw.Frames(1);
  // A Ref tests false once its object is destroyed, which the last check relies on; the raw
  // pointer in built.trailer cannot report that.
  engine::Ref<engine::GameObject> trailer = built.trailer;
  ASSERT_NE(built.body->GetComponent<game::TrailerHitch>(), nullptr);
  built.body->SetActive(false);
  EXPECT_FALSE(trailer->activeSelf());
  built.body->SetActive(true);
  EXPECT_TRUE(trailer->activeSelf());
  tw->Destroy(built.body);
  tw.Frames(2);
  EXPECT_FALSE(trailer);
}

}  // namespace
