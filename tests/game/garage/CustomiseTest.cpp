// Rims and paint on the copies the vehicle templates make, as a level places them.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/garage/CarLoader.h"
#include "game/garage/CarRings.h"
#include "game/garage/ColorLoader.h"
#include "game/vehicle/CarController.h"
#include "GarageTestKit.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::CarRings;
using game::ColorLoader;
using game::VehicleType;

class CustomiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    garagetest::InstallCatalogue();
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  GameObject* Copy(VehicleType type, int index) {
    auto templates = game::CarLoader::Templates(game::VehicleCatalogue::Get(), {}, type);
    GameObject* go = templates.at(static_cast<size_t>(index)).Instantiate(w.world());
    w.Frames(1);
    return go;
  }
  glm::vec4 PaintOf(GameObject* go) { return go->GetComponent<ColorLoader>()->mat->color(); }
  glm::vec4 Own(VehicleType type, int index) {
    return glm::vec4(game::VehicleCatalogue::Get().Entry(type, index).tuning.body.colour, 1.f);
  }

  testsupport::TestWorld w;
};

TEST_F(CustomiseTest, EveryCarWheelCarriesFourDistinctRimStylesOfWhichOneShows) {
  GameObject* car = Copy(VehicleType::Car, 0);
  auto* rings = car->GetComponent<CarRings>();
  ASSERT_NE(rings, nullptr);
  auto* drive = car->GetComponent<game::CarController>();
  const std::vector<engine::Ref<GameObject>>* styles[] = {&rings->rings_0, &rings->rings_1, &rings->rings_2,
                                                          &rings->rings_3};
  for (size_t wheel = 0; wheel < 4; ++wheel) {
    std::vector<const engine::Mesh*> meshes;
    for (int s = 0; s < CarRings::kStyles; ++s) {
      ASSERT_EQ(styles[s]->size(), 4u) << "style " << s;
      GameObject* rim = (*styles[s])[wheel].get();
      ASSERT_NE(rim, nullptr);
      // On the wheel that turns, so every style turns and steers with it.
      EXPECT_EQ(rim->transform()->parent(), drive->Wheel_Transforms[wheel]->transform()) << "style " << s;
      auto* r = rim->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr);
      for (const engine::Mesh* other : meshes) EXPECT_NE(r->mesh().get(), other) << "style " << s;
      meshes.push_back(r->mesh().get());
      EXPECT_EQ(rim->activeSelf(), s == 0) << "style " << s;
    }
  }
  EXPECT_EQ(rings->shown(), 0);
  // Buses change no rims.
  EXPECT_EQ(Copy(VehicleType::Bus, 0)->GetComponent<CarRings>(), nullptr);
}

TEST_F(CustomiseTest, ACopyWearsTheRimStyleFittedToItsOwnCar) {
  struct Case {
    int stored;
    int shown;
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{-1, 0}}) {
    engine::Prefs::SetInt("1RingID", c.stored);
    EXPECT_EQ(Copy(VehicleType::Car, 1)->GetComponent<CarRings>()->shown(), c.shown) << "stored " << c.stored;
  }
  // Car 0 keeps its own: another car's rims are not its.
  engine::Prefs::SetInt("1RingID", 2);
  EXPECT_EQ(Copy(VehicleType::Car, 0)->GetComponent<CarRings>()->shown(), 0);
  // Whatever car the class has chosen ("CarID"), each copy reads the rims of the car it is.
  engine::Prefs::SetInt("CarID", 1);
  engine::Prefs::SetInt("2RingID", 3);
  EXPECT_EQ(Copy(VehicleType::Car, 2)->GetComponent<CarRings>()->shown(), 3);
}

TEST_F(CustomiseTest, ACopyWearsTheColourStoredForItAndOnlyAColourIndexThatIsOne) {
  const auto palette = ColorLoader::Palette(glm::vec3(Own(VehicleType::Car, 1)));
  struct Case {
    int stored;
    glm::vec4 expected;
  };
  for (const Case c : {Case{0, Own(VehicleType::Car, 1)}, Case{3, palette[3]}, Case{7, palette[7]},
                       Case{8, Own(VehicleType::Car, 1)}, Case{-1, Own(VehicleType::Car, 1)}}) {
    engine::Prefs::SetInt("CarColor1", c.stored);
    EXPECT_EQ(PaintOf(Copy(VehicleType::Car, 1)), c.expected) << "stored " << c.stored;
  }
}

TEST_F(CustomiseTest, PaintIsKeptPerClassAndPerCopy) {
  // The bus with the same id has its own colour.
  engine::Prefs::SetInt("BusColor0", 2);
  EXPECT_EQ(PaintOf(Copy(VehicleType::Car, 0)), Own(VehicleType::Car, 0));
  GameObject* bus = Copy(VehicleType::Bus, 0);
  EXPECT_EQ(PaintOf(bus), ColorLoader::Palette(glm::vec3(Own(VehicleType::Bus, 0)))[2]);
  // Repainting one copy changes no other copy of the same vehicle, nor its template's next copy.
  GameObject* a = Copy(VehicleType::Car, 2);
  GameObject* b = Copy(VehicleType::Car, 2);
  ASSERT_TRUE(a->GetComponent<ColorLoader>()->Paint(5));
  EXPECT_EQ(PaintOf(a), ColorLoader::Palette(glm::vec3(Own(VehicleType::Car, 2)))[5]);
  EXPECT_EQ(PaintOf(b), Own(VehicleType::Car, 2));
  EXPECT_EQ(PaintOf(Copy(VehicleType::Car, 2)), Own(VehicleType::Car, 2));
  // Every painted part of the body takes the copy's paint.
  for (auto* r : a->transform()->Find("Body")->gameObject()->GetComponents<engine::MeshRenderer>()) {
    EXPECT_EQ(r->sharedMaterial(), a->GetComponent<ColorLoader>()->mat);
  }
  // No colour beyond the eight, and nothing painted for it.
  EXPECT_FALSE(a->GetComponent<ColorLoader>()->Paint(8));
  EXPECT_FALSE(a->GetComponent<ColorLoader>()->Paint(-1));
  EXPECT_EQ(a->GetComponent<ColorLoader>()->painted(), 5);
}

}  // namespace
