// The level's car spawner: which template it copies, where, and when.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/garage/CarLoader.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Records whether the car already existed when this component started.
class SeesPlayer : public engine::Component {
 public:
  bool sawPlayer = false;
  void Start() override { sawPlayer = world().FindWithTag("Player") != nullptr; }
};

// A catalogue of three cars, so that ownership can be told apart from the templates.
void InstallThreeCars() {
  std::vector<game::VehicleTuning> cars(3);
  for (int i = 0; i < 3; ++i) cars[static_cast<size_t>(i)].name = "Car" + std::to_string(i);
  game::VehicleCatalogue::Install(game::VehicleCatalogue(cars));
}

class CarLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    InstallThreeCars();
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  // Three templates, each tagged "Player" and named after its index.
  game::CarLoader* Build(glm::vec3 pos = {3.f, 0.1f, -4.f}, float yaw = 90.f) {
    engine::World::BuildScope scope(w.world());
    // Made first, so it starts before the loader would if the loader waited for its start.
    watcher = w->CreateGameObject("Watcher")->AddComponent<SeesPlayer>();
    GameObject* spawner = w->CreateGameObject("CarSpawn");
    spawner->transform()->SetPositionAndRotation(pos, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    auto* loader = spawner->AddComponent<game::CarLoader>();
    for (int i = 0; i < 3; ++i) {
      loader->Car.emplace_back("Car" + std::to_string(i), [](GameObject& root) { root.setTag("Player"); });
    }
    return loader;
  }

  testsupport::TestWorld w;
  SeesPlayer* watcher = nullptr;
};

TEST_F(CarLoaderTest, NothingStoredPlacesCarZeroAtTheLoadersPose) {
  auto* loader = Build();
  GameObject* car = loader->spawned();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "Car0");
  EXPECT_EQ(w->FindGameObjectsWithTag("Player").size(), 1u);
  const glm::vec3 p = car->transform()->position();
  EXPECT_NEAR(glm::distance(p, glm::vec3(3.f, 0.1f, -4.f)), 0.f, 1e-5f);
  EXPECT_NEAR(car->transform()->forward().x, 1.f, 1e-5f) << "turned with the loader";
}

TEST_F(CarLoaderTest, StoredIdPicksTheTemplateOfAnOwnedCar) {
  struct Case {
    int stored;
    const char* name;
    bool logged;
  };
  // Car 2 is owned, car 1 only browsed. Ids without a template, or of a car never bought, fall
  // back to car 0 with an error line, rather than no car or one the player does not have.
  game::VehicleCatalogue::Get().MarkOwned(game::VehicleType::Car, 2);
  const Case cases[] = {{0, "Car0", false}, {2, "Car2", false}, {1, "Car0", true}, {3, "Car0", true}, {-1, "Car0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::SetInt("CarID", c.stored);
    engine::Log::ClearCaptured();
    testsupport::TestWorld local;
    game::CarLoader* loader;
    {
      engine::World::BuildScope scope(local.world());
      loader = local->CreateGameObject("CarSpawn")->AddComponent<game::CarLoader>();
      for (int i = 0; i < 3; ++i) loader->Car.emplace_back("Car" + std::to_string(i), [](GameObject&) {});
    }
    ASSERT_NE(loader->spawned(), nullptr);
    EXPECT_EQ(loader->spawned()->name(), c.name);
    EXPECT_EQ(engine::Log::Contains("is not a car the player owns; placing car 0"), c.logged);
  }
}

TEST_F(CarLoaderTest, ReadsOnlyTheCarClassKey) {
  for (int i : {1, 2}) game::VehicleCatalogue::Get().MarkOwned(game::VehicleType::Car, i);
  engine::Prefs::SetInt("BusID", 2);
  engine::Prefs::SetInt("TruckID", 1);
  auto* loader = Build();
  EXPECT_EQ(loader->spawned()->name(), "Car0");
}

TEST_F(CarLoaderTest, TheCarExistsBeforeTheRestOfTheSceneStarts) {
  Build();
  w.Frames(1);
  ASSERT_TRUE(watcher->started());
  EXPECT_TRUE(watcher->sawPlayer);
}

TEST_F(CarLoaderTest, NoTemplatesPlacesNothingAndSaysSo) {
  engine::Log::ClearCaptured();
  game::CarLoader* loader;
  {
    engine::World::BuildScope scope(w.world());
    loader = w->CreateGameObject("CarSpawn")->AddComponent<game::CarLoader>();
  }
  EXPECT_EQ(loader->spawned(), nullptr);
  EXPECT_TRUE(engine::Log::Contains("has no car templates"));
}

}  // namespace
