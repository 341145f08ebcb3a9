// The content as the program reads it at start: what is bad is named with its path and
// refused alone; everything else plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the data folder to damage, so the real content stays untouched
// and tests don't see each other's changes.
class ContentLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "baymark-content-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    dir_ = ::mkdtemp(tmpl.data());
    fs::copy(scenetest::DataDir(), dir_, fs::copy_options::recursive);
    // Start with no captured lines, so the error count at the end belongs to this test alone.
    engine::Log::ClearCaptured();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ContentLoad, AMissingCarFileIsNamedWithItsPath) {
  fs::remove(dir_ / "vehicles" / "car.json");
  engine::World world;
  game::RegisterScenes(world, dir_);
  EXPECT_TRUE(engine::Log::Contains("GameScene has no car to drive: " + (dir_ / "vehicles" / "car.json").string() +
                                    " is missing"));
}

TEST_F(ContentLoad, ABadBusAndABadLevelLeaveTheCarAndTheOtherLevels) {
  // 1e999 is valid JSON but beyond a double's largest value, about 1.8e308, so it is the range
  // check that refuses it.
  std::ofstream(dir_ / "vehicles" / "bus.json") << "{\"vehicles\": [{\"name\": \"CityBus\", \"mass\": 1e999}]}";
  std::ifstream in(dir_ / "levels" / "levels.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The first bay size of the file (level 0's) becomes a number no double holds.
  const auto at = s.find("\"size\"");
  const auto first = s.find_first_of("0123456789", at);
  // Replaces from the first digit after "size" up to the next comma or bracket, so exactly one
  // number changes and the file still parses.
  s.replace(first, s.find_first_of(",]", first) - first, "1e999");
  std::ofstream(dir_ / "levels" / "levels.json", std::ios::trunc) << s;

  engine::World world;
  game::RegisterScenes(world, dir_);
  EXPECT_FALSE(engine::Log::Contains("no car to drive"));
  EXPECT_TRUE(engine::Log::Contains("bus.json: entry vehicles[0] \"CityBus\": field \"mass\": 1e999 is too large"));
  EXPECT_TRUE(engine::Log::Contains("Level data: levels.json: level 0: bay.size[0]: 1e999 is too large for a number"));
  EXPECT_TRUE(engine::Log::Contains("that level plays the open car park"));
  EXPECT_FALSE(engine::Log::Contains("every level plays"));
  // One error for the bus and one for level 0; a third would mean the damage had spread.
  EXPECT_EQ(engine::Log::CapturedErrors().size(), 2u);
}

}  // namespace
