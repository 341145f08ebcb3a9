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

TEST(CarPlates, EveryCarHasAFrontAndABackPlateOfItsOwn) {
  Shipped();
  for (const auto& car : game::VehicleCatalogue::Get().Entries(game::VehicleType::Car)) {
    SCOPED_TRACE(car.name);
    SceneWorld w;
    engine::GameObject* root = game::VehicleFactory::MakePrefab(car.tuning).Instantiate(w.world, {}, {});
    auto* front = root->transform()->Find("Body/PlateFront");
    auto* back = root->transform()->Find("Body/PlateBack");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    for (auto* plate : {front, back}) ASSERT_NE(plate->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    const float halfLength = car.tuning.body.size.z * 0.5f;
    // On the ends, facing out of them.
    EXPECT_GT(front->position().z, halfLength * 0.9f);
    EXPECT_LT(back->position().z, -halfLength * 0.9f);
    EXPECT_GT(front->forward().z, 0.99f);
    EXPECT_LT(back->forward().z, -0.99f);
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

// The player's car takes the picture at the stored index on both plates; the rest of the
// level (parked cars included) keeps its plain plates, and an index outside the listing
// or an empty folder leaves the player's plates plain too.
TEST_F(LevelPlatesTest, ThePlayersCarWearsThePictureAtTheStoredIndex) {
  struct Case {
    std::vector<unsigned char> pictures;  // red of each file, in name order
    int index;
    int red;  // on the player's plates; -1 plain
  } cases[] = {{{40, 220}, 1, 220}, {{40}, 0, 40}, {{40}, 1, -1}, {{40}, -1, -1}, {{}, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pictures.size()) + " pictures, index " + std::to_string(c.index));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (size_t i = 0; i < c.pictures.size(); ++i) WritePng(folder / (std::to_string(i) + ".png"), c.pictures[i]);
    engine::Prefs::SetInt("PlateIndex", c.index);
    SceneWorld w;
    w.Load(Shipped());
    auto* loader = w.world.FindObjectOfType<game::PlateLoader>();
    ASSERT_NE(loader, nullptr);
    // The picture is read on another thread: real time has to pass while the frames go on.
    for (int i = 0; i < 5000 && !loader->settled(); ++i) {
      w.Frames(1);
      usleep(1000);
    }
    ASSERT_TRUE(loader->settled());
    auto* player = loader->gameObject();
    const std::set<const engine::GameObject*> plates = {player->transform()->Find("Body/PlateFront")->gameObject(),
                                                        player->transform()->Find("Body/PlateBack")->gameObject()};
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
