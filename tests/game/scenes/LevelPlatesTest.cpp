// The player's number plates in a level: every car has plate objects of its own, and the
// level puts the chosen picture of the plate folder on the player's car alone.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/garage/PlateLoader.h"
#include "game/vehicle/VehicleFactory.h"
#include "game/vehicle/VehicleMeshes.h"

namespace fs = std::filesystem;

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

void WritePng(const fs::path& p, unsigned char red) {
  std::vector<unsigned char> px(8 * 4 * 4, 255);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = red;
  ASSERT_TRUE(stbi_write_png(p.c_str(), 8, 4, 4, px.data(), 8 * 4));
}

// Cars, buses and trucks: a plate at each end, facing out of it; a truck's back plate rides on
// its trailer's tail.
TEST(CarPlates, EveryVehicleHasAFrontAndABackPlateOfItsOwn) {
  Shipped();
  for (auto type : {game::VehicleType::Car, game::VehicleType::Bus, game::VehicleType::Truck}) {
    for (const auto& car : game::VehicleCatalogue::Get().Entries(type)) {
      SCOPED_TRACE(car.name);
      SceneWorld w;
      engine::GameObject* root = game::VehicleFactory::MakePrefab(car.tuning).Instantiate(w.world, {}, {});
      const game::PlateObjects plates = game::VehicleFactory::FindPlates(*root);
      ASSERT_NE(plates.front, nullptr);
      ASSERT_NE(plates.back, nullptr);
      for (auto* plate : {plates.front, plates.back}) ASSERT_NE(plate->GetComponent<engine::MeshRenderer>(), nullptr);
      EXPECT_NE(plates.front->GetComponent<engine::MeshRenderer>()->material(),
                plates.back->GetComponent<engine::MeshRenderer>()->material())
          << "each plate takes its picture on a material of its own";
      const float halfLength = car.tuning.body.size.z * 0.5f;
      auto* front = plates.front->transform();
      auto* back = plates.back->transform();
      // On the ends, facing out of them.
      EXPECT_GT(front->position().z, halfLength * 0.9f);
      EXPECT_GT(front->forward().z, 0.99f);
      EXPECT_LT(back->forward().z, -0.99f);
      if (car.tuning.trailer) {
        ASSERT_TRUE(back->root()->gameObject()->CompareTag("Trailer"));
        const float trailerTail =
            back->root()->position().z - car.tuning.trailer->body.size.z * 0.5f;
        EXPECT_LT(back->position().z, trailerTail + 0.05f) << "behind the trailer's doors";
      } else {
        EXPECT_LT(back->position().z, -halfLength * 0.9f);
      }
    }
  }
}

class LevelPlatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("baymark-level-plates-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString("PlateFolder", folder.string());
  }
  void TearDown() override {
    fs::remove_all(folder);
    engine::Prefs::DeleteAll();
  }
  fs::path folder;
};

// The player's car takes the picture at the stored index on both plates (a bus on its own, a
// truck's on its cab and its trailer); the rest of the level (parked cars included) keeps its
// plain plates, and an index outside the listing or an empty folder leaves the player's
// plates plain too.
TEST_F(LevelPlatesTest, ThePlayersCarWearsThePictureAtTheStoredIndex) {
  struct Case {
    std::vector<unsigned char> pictures;  // red of each file, in name order
    int index;
    int red;  // on the player's plates; -1 plain
    game::LevelSceneKind kind = game::GameSceneBuilder::kGameScene;
  } cases[] = {{{40, 220}, 1, 220},
               {{40}, 0, 40},
               {{40}, 1, -1},
               {{40}, -1, -1},
               {{}, 0, -1},
               {{40, 220}, 1, 220, game::GameSceneBuilder::kBusLevel},
               {{40, 220}, 0, 40, game::GameSceneBuilder::kTruckLevel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind.name) + ", " + std::to_string(c.pictures.size()) + " pictures, index " +
                 std::to_string(c.index));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (size_t i = 0; i < c.pictures.size(); ++i) WritePng(folder / (std::to_string(i) + ".png"), c.pictures[i]);
    engine::Prefs::SetInt("PlateIndex", c.index);
    SceneWorld w;
    w.Load(Shipped(), c.kind);
    auto* loader = w.world.FindObjectOfType<game::PlateLoader>();
    ASSERT_NE(loader, nullptr);
    // The picture is read on another thread: real time has to pass while the frames go on.
    for (int i = 0; i < 5000 && !loader->settled(); ++i) {
      w.Frames(1);
      usleep(1000);
    }
    ASSERT_TRUE(loader->settled());
    auto* player = loader->gameObject();
    const game::PlateObjects found = game::VehicleFactory::FindPlates(*player);
    const std::set<const engine::GameObject*> plates = {found.front, found.back};
    std::shared_ptr<engine::Texture> picture;
    for (const auto* plate : plates) {
      const auto tex = plate->GetComponent<engine::MeshRenderer>()->drawMaterial()->mainTexture();
      if (c.red < 0) {
        EXPECT_EQ(tex, nullptr) << plate->name();
      } else {
        ASSERT_NE(tex, nullptr) << plate->name();
        EXPECT_EQ(tex->GetPixel(1, 1).r, c.red) << plate->name();
        picture = tex;
      }
    }
    if (!picture) continue;
    for (auto* r : w.world.FindObjectsOfType<engine::MeshRenderer>()) {
      if (plates.count(r->gameObject())) continue;
      EXPECT_NE(r->drawMaterial()->mainTexture(), picture) << r->gameObject()->name();
    }
  }
}

}  // namespace
