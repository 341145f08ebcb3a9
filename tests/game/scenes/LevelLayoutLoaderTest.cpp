// The level file's checks: the shipped file passes, and each kind of fault stops the load
// with a message naming the file, the level and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SceneFixture.h"
#include "game/scenes/LevelDataError.h"
#include "game/scenes/LevelLayoutLoader.h"

namespace {

using game::LevelDataError;
using game::LevelLayoutLoader;
using nlohmann::json;

// Parses the file on the first call and hands out a copy each time, so a case can spoil its
// document without touching the next one. If the parse throws, the static stays unset and the next
// call tries again.
json ShippedJson() {
  static const json doc = [] {
    std::ifstream in(scenetest::DataDir() / "levels" / "levels.json");
    return json::parse(in);
  }();
  return doc;
}

// Runs a document through the loader with no refusal list, the form in which a fault comes out as
// a LevelDataError. An empty result means the document loaded; any other exception type passes
// through and fails the test.
std::string LoadError(const json& doc) {
  try {
    // The document goes back to text first, so the parse and the checks both run as they do for a
    // file. The second argument is the name the messages begin with.
    LevelLayoutLoader::LoadText(doc.dump(), "levels.json");
  } catch (const LevelDataError& e) {
    return e.what();
  }
  return "";
}

TEST(LevelLayoutLoader, ShippedFileHasEveryLevelWithARewardAndRisingDifficulty) {
  const auto levels = LevelLayoutLoader::LoadFile(scenetest::DataDir() / "levels" / "levels.json");
  // Levels run from 0 to 50, hence 51. This is an ASSERT because the lines below index up to
  // levels[50] and must not run on a shorter list.
  ASSERT_EQ(levels.size(), 51u);
  for (int n = 0; n < 51; ++n) {
    // Position and level number must agree: levels[n] is level n.
    EXPECT_EQ(levels[static_cast<size_t>(n)].level, n);
    EXPECT_GT(levels[static_cast<size_t>(n)].levelReward, 0);
  }
  // Early levels: open car park, no clock. Late ones: parked cars round the bay, a tight clock.
  EXPECT_FALSE(levels[0].timeLimit);
  EXPECT_TRUE(levels[0].parkedCars.empty());
  EXPECT_TRUE(levels[50].timeLimit);
  EXPECT_FALSE(levels[50].parkedCars.empty());
  EXPECT_LT(levels[50].minutes, levels[10].minutes);
  // Both sides of the bay must shrink between the first and the last level, so narrowing it while
  // making it longer would fail.
  EXPECT_LT(levels[50].baySize.x, levels[0].baySize.x);
  EXPECT_LT(levels[50].baySize.y, levels[0].baySize.y);
}

TEST(LevelLayoutLoader, FaultsNameFileLevelAndField) {
  // One fault per case: spoil edits a fresh copy of the shipped document, and message is the start
  // of the expected error. Where the message ends at the field name, as in "level 9: bay.size:",
  // the wording after it is left open.
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* message;
  };
  // The edits index the array by position while the messages give the entry's own number, so the
  // table relies on the shipped file listing its levels in order from 0. "level twice" shows the
  // difference: entry 14 is renumbered 13, and the error names level 13.
  const Case cases[] = {
      {"bay in the air", [](json& d) { d["levels"][7]["bay"]["position"][1] = 0.5; },
       "levels.json: level 7: bay.position: the bay must lie on the ground"},
      {"bay off the ground's edge", [](json& d) { d["levels"][3]["bay"]["position"][0] = 80; },
       "levels.json: level 3: bay.position:"},
      {"bay too small for a car", [](json& d) { d["levels"][9]["bay"]["size"] = json::array({2.0, 6.0}); },
       "levels.json: level 9: bay.size:"},
      {"cone in the bay",
       [](json& d) {
         // The reference matters: a plain auto would edit a copy and leave the document unspoiled.
         // Copying the bay's own position guarantees the overlap wherever the shipped file puts
         // that bay.
         auto& l = d["levels"][4];
         l["obstacles"][0]["position"] = l["bay"]["position"];
       },
       "levels.json: level 4: obstacles[0].position: overlaps the bay"},
      {"parked car on the spawn",
       [](json& d) {
         auto& l = d["levels"][12];
         l["parkedCars"][0]["position"] = l["spawn"]["position"];
       },
       "levels.json: level 12: parkedCars[0].position: overlaps the spawn"},
      {"spawn in the bay",
       [](json& d) {
         auto& l = d["levels"][2];
         l["spawn"]["position"] = l["bay"]["position"];
       },
       "levels.json: level 2: spawn.position: the car would start in the bay"},
      {"no reward", [](json& d) { d["levels"][20]["levelReward"] = 0; }, "levels.json: level 20: levelReward:"},
      {"reward missing", [](json& d) { d["levels"][21].erase("levelReward"); },
       "levels.json: level 21: levelReward: missing"},
      {"reward as text", [](json& d) { d["levels"][22]["levelReward"] = "100"; },
       "levels.json: level 22: levelReward: expected a whole number"},
      {"half minutes", [](json& d) { d["levels"][30]["minutes"] = 1.5; }, "levels.json: level 30: minutes:"},
      {"time limit as a number", [](json& d) { d["levels"][5]["timeLimit"] = 1; },
       "levels.json: level 5: timeLimit: expected true or false"},
      {"no distance to hide", [](json& d) { d["levels"][6]["DistanceToHide"] = 0; },
       "levels.json: level 6: DistanceToHide:"},
      {"unknown obstacle", [](json& d) { d["levels"][11]["obstacles"][1]["type"] = "tree"; },
       "levels.json: level 11: obstacles[1].type: unknown obstacle type \"tree\""},
      {"short position", [](json& d) { d["levels"][8]["spawn"]["position"] = json::array({1, 2}); },
       "levels.json: level 8: spawn.position: expected 3 numbers"},
      {"level twice", [](json& d) { d["levels"][14]["level"] = 13; }, "levels.json: level 13: level: appears twice"},
      {"level missing", [](json& d) { d["levels"].erase(d["levels"].begin() + 40); },
       "levels.json: level 40: level: missing"},
      {"level past the last", [](json& d) { d["levels"][50]["level"] = 51; }, "levels.json: level 51: level:"},
      {"colour out of range", [](json& d) { d["levels"][10]["parkedCars"][0]["colour"][0] = 3; },
       "levels.json: level 10: parkedCars[0].colour:"},
      {"no list", [](json& d) { d.erase("levels"); }, "levels.json: levels: missing"},
  };
  for (const auto& c : cases) {
    // The cases share one EXPECT line, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.what);
    json doc = ShippedJson();
    c.spoil(doc);
    const std::string error = LoadError(doc);
    // rfind with position 0 is a starts-with test. If the spoiled document loads after all, error
    // is empty, rfind gives npos and the check fails, so a fault that slips through is caught too.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(LevelLayoutLoader, BrokenJsonAndMissingFileNameTheFile) {
  try {
    // The text breaks off inside the array, so it fails in the parser before any level is looked
    // at.
    LevelLayoutLoader::LoadText("{\"levels\": [", "levels.json");
    // FAIL returns from the test, so when this half finds no error the missing-file half does not
    // run.
    FAIL() << "no error";
  } catch (const LevelDataError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("levels.json: not valid JSON", 0), 0u) << e.what();
  }
  try {
    LevelLayoutLoader::LoadFile(scenetest::DataDir() / "levels" / "no-such-levels.json");
    FAIL() << "no error";
  } catch (const LevelDataError& e) {
    const auto file = scenetest::DataDir() / "levels" / "no-such-levels.json";
    // LoadFile names the file by its full path, where LoadText uses the short name it is given.
    // The whole message is compared here, not just its start.
    EXPECT_EQ(std::string(e.what()), file.string() + ": is missing");
  }
}

// Each case turns two poses and sizes into footprints and compares the overlap answer. Sizes are
// width across x and length along z at heading 0, and headings are in degrees.
TEST(LevelLayoutLoader, FootprintsOverlapOnlyWhenTheyMeet) {
  struct Case {
    game::LayoutPose a;
    glm::vec2 sizeA;
    game::LayoutPose b;
    glm::vec2 sizeB;
    bool overlap;
  };
  using P = game::LayoutPose;
  // Worked along x: widths 2 and 1 have half widths 1 and 0.5, so they meet below 1.5 apart; 1.4
  // overlaps and 1.6 does not. Turned by 90 the first reaches 2, and 2 + 0.5 is past 1.6. A unit
  // square at 45 reaches about 0.707, so the limit is about 1.207, between the 1.1 and 1.3 of the
  // last two cases.
  const Case cases[] = {
      {P{{0, 0, 0}, 0}, {2, 4}, P{{0, 0, 0}, 0}, {1, 1}, true},
      {P{{0, 0, 0}, 0}, {2, 4}, P{{1.6f, 0, 0}, 0}, {1, 1}, false},    // side by side with a gap
      {P{{0, 0, 0}, 0}, {2, 4}, P{{1.4f, 0, 0}, 0}, {1, 1}, true},
      {P{{0, 0, 0}, 90}, {2, 4}, P{{1.6f, 0, 0}, 0}, {1, 1}, true},    // turned: now 4 wide
      {P{{0, 0, 0}, 45}, {1, 1}, P{{1.1f, 0, 0}, 0}, {1, 1}, true},    // a corner reaches over
      {P{{0, 0, 0}, 45}, {1, 1}, P{{1.3f, 0, 0}, 0}, {1, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelLayoutLoader::Overlap(LevelLayoutLoader::Footprint(c.a, c.sizeA),
                                         LevelLayoutLoader::Footprint(c.b, c.sizeB)),
              c.overlap)
        << c.a.heading << " " << c.b.position.x;
  }
}

}  // namespace

// A bad entry is refused alone: it is named once, its level plays the open car park and
// every other level is as written. The text is spoiled as a file would be, so values JSON
// cannot hold (1e999) are covered too.
TEST(LevelLayoutLoader, ABadEntryIsRefusedAloneAndTheRestPlays) {
  struct Case {
    const char* what;
    int level;
    std::function<std::string(json&)> spoil;  // returns the file's text
    const char* message;
  };
  const auto dump = [](json& d) { return d.dump(1); };
  // Puts a bare literal into the file's text. The field is set to the string "@@", the document is
  // dumped, and the marker with its quotes, four characters, is swapped for text: "minutes": "@@"
  // becomes "minutes": 1e308. The marker must not occur earlier in the file, since the first match
  // is replaced.
  const auto replaced = [](json& d, int level, const char* field, const std::string& text) {
    d["levels"][level][field] = "@@";
    std::string s = d.dump(1);
    s.replace(s.find("\"@@\""), 4, text);
    return s;
  };
  // The refusal count below picks out the entry that is no object as cases[7], so adding or
  // removing a case before it means changing that index.
  const Case cases[] = {
      {"a number too large for a double", 7,
       [&](json& d) {
         // The same marker trick by hand, because replaced reaches a field directly under the
         // level and this value sits deeper, in bay.size[0].
         d["levels"][7]["bay"]["size"][0] = "@@";
         std::string s = d.dump(1);
         return s.replace(s.find("\"@@\""), 4, "1e999");
       },
       "levels.json: level 7: bay.size[0]: 1e999 is too large for a number (line "},
      {"a time limit of 1e308 minutes", 5, [&](json& d) { return replaced(d, 5, "minutes", "1e308"); },
       "levels.json: level 5: minutes: must lie from 0 to 60 min, got 1e+308"},
      {"a bay 1e308 m wide", 9, [&](json& d) {
         d["levels"][9]["bay"]["size"][0] = 1e308;
         return dump(d);
       },
       "levels.json: level 9: bay.size: must lie from 0 to 100 m"},
      {"a bay wider than the car park allows", 11, [&](json& d) {
         // 40 m passes the general range of 0 to 100 m and is stopped by the tighter limit of 20 x
         // 30 m, so this case reaches a later check than the 1e308 one.
         d["levels"][11]["bay"]["size"][0] = 40;
         return dump(d);
       },
       "levels.json: level 11: bay.size: at most 20 x 30 m, got 40 x"},
      {"a reward beyond reason", 3, [&](json& d) {
         // Two thousand million still fits a 32-bit int, so it is the range of 1 to 100000 that
         // refuses it, not an overflow.
         d["levels"][3]["levelReward"] = 2000000000;
         return dump(d);
       },
       "levels.json: level 3: levelReward: every level needs a reward from 1 to 100000 coins"},
      {"a heading of a billion degrees", 4, [&](json& d) {
         d["levels"][4]["spawn"]["heading"] = 1e9;
         return dump(d);
       },
       "levels.json: level 4: spawn.heading: must lie from -360 to 360 degrees"},
      {"a thousand cones", 6, [&](json& d) {
         // The cones are copies of one shipped obstacle. The level must give a single refusal
         // about the count, not one for each cone.
         d["levels"][6]["obstacles"] = json::array();
         for (int i = 0; i < 1000; ++i) d["levels"][6]["obstacles"].push_back(d["levels"][0]["obstacles"][0]);
         return dump(d);
       },
       "levels.json: level 6: obstacles: at most 200 per level, got 1000"},
      {"an entry that is no object", 13, [&](json& d) {
         // A bare number has no level field, so the refusal names the entry by its position in the
         // array. Level 13 is then also reported as missing, which makes two refusals.
         d["levels"][13] = 42;
         return dump(d);
       },
       "levels.json: entry 13: level: expected an object"},
  };
  const auto& shipped = scenetest::Shipped().layouts;
  // The layout for level 0 stands in for whichever level is refused, so the bay position, obstacle
  // count and reward compared below must not vary with the level number.
  const auto fallback = LevelLayoutLoader::FallbackLayout(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = ShippedJson();
    std::vector<std::string> refused;
    // Passing a list changes how faults are handled: they are collected in it and the load returns
    // a full set of levels instead of throwing.
    const auto levels = LevelLayoutLoader::LoadText(c.spoil(doc), "levels.json", &refused);
    ASSERT_EQ(levels.size(), 51u);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[0].rfind(c.message, 0), 0u) << refused[0];
    // An entry with no level number to go by leaves its level missing: named as such too.
    EXPECT_EQ(refused.size(), c.message == std::string(cases[7].message) ? 2u : 1u) << refused.back();
    for (int n = 0; n < 51; ++n) {
      const auto& l = levels[static_cast<size_t>(n)];
      EXPECT_EQ(l.level, n);
      // The refused level is held against the fallback and the other 50 against the shipped
      // layouts, so a fault that spills into a neighbouring level shows up here.
      const auto& want = n == c.level ? fallback : shipped[static_cast<size_t>(n)];
      EXPECT_EQ(l.bay.position, want.bay.position) << "level " << n;
      EXPECT_EQ(l.obstacles.size(), want.obstacles.size()) << "level " << n;
      EXPECT_EQ(l.levelReward, want.levelReward) << "level " << n;
    }
  }
}

TEST(LevelLayoutLoader, AFolderInPlaceOfTheFileIsSaidSo) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("baymark-levels-folder-" + std::to_string(::getpid()));
  // The folder itself is called levels.json, so the path exists but cannot be read as a file.
  std::filesystem::create_directories(dir / "levels.json");
  try {
    LevelLayoutLoader::LoadFile(dir / "levels.json");
    // ADD_FAILURE lets the test go on, where FAIL would return and leave the folder behind.
    ADD_FAILURE() << "loaded";
  } catch (const LevelDataError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "levels.json").string() + ": is a folder, not a file");
  }
  std::filesystem::remove_all(dir);
}

// The bus and truck yards are checked against their own class: the number of levels, the
// smallest bay, and the vehicle's outline at the spawn, which for a truck reaches back over
// its trailer.
TEST(LevelLayoutLoader, BusAndTruckYardsAreCheckedForTheirOwnVehicle) {
  using game::LevelRules;
  using game::VehicleType;
  // Builds a yard that passes for both vehicles, then applies one change, so a refusal can be
  // traced to that change. The spawn is at the origin facing +z, and the 16 m long bay centred at
  // z 24 covers z 16 to 32.
  const auto one = [](const std::function<void(game::LevelLayout&)>& change) {
    game::LevelLayout l;
    l.level = 3;
    l.spawn = {{0.f, 0.f, 0.f}, 0.f};
    l.bay = {{0.f, 0.f, 24.f}, 0.f};
    l.baySize = {4.f, 16.f};
    l.levelReward = 100;
    change(l);
    return l;
  };
  const auto cone = [](float x, float z) {
    game::LayoutObstacle o;
    o.pose = {{x, 0.f, z}, 0.f};
    return o;
  };
  // The sizes single out one limit each. A 3 x 8 bay meets the bus's 3 m width and fails on 12.5 m
  // length; moving the bay to z 13 brings its near edge to 13 - 8 = 5, within reach of the bus's
  // front.
  struct Case {
    const char* what;
    VehicleType type;
    std::function<void(game::LevelLayout&)> change;
    const char* message;  // empty: accepted
  } cases[] = {
      {"a fitting yard", VehicleType::Truck, [](game::LevelLayout&) {}, ""},
      {"a cone behind the cab, where the trailer stands", VehicleType::Truck,
       [&](game::LevelLayout& l) { l.obstacles.push_back(cone(0.f, -8.f)); }, "obstacles[0].position: overlaps the spawn"},
      {"the same cone for a bus", VehicleType::Bus, [&](game::LevelLayout& l) { l.obstacles.push_back(cone(0.f, -8.f)); },
       ""},
      {"a bay a car fits but a bus does not", VehicleType::Bus, [](game::LevelLayout& l) { l.baySize = {3.f, 8.f}; },
       "bay.size: a bus needs at least 3 x 12.5 m"},
      {"a bay the bus's nose reaches", VehicleType::Bus, [](game::LevelLayout& l) { l.bay.position.z = 13.f; },
       "spawn.position: the bus would start in the bay"},
      {"a level past the last", VehicleType::Truck, [](game::LevelLayout& l) { l.level = 21; },
       "level: truck levels run from 0 to 20"},
      {"a negative level", VehicleType::Bus, [](game::LevelLayout& l) { l.level = -1; },
       "level: bus levels run from 0 to 20"},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      // ValidateLevel reports by throwing, so error stays empty when the yard is accepted.
      LevelLayoutLoader::ValidateLevel(one(c.change), "yard.json", LevelRules::For(c.type));
    } catch (const LevelDataError& e) {
      error = e.what();
    }
    if (*c.message == '\0') {
      EXPECT_EQ(error, "") << c.what;
    } else {
      // The field part is looked for anywhere in the message, and the next check pins the file and
      // level prefix separately, so the table need not repeat the level number.
      EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
      EXPECT_EQ(error.rfind("yard.json: level ", 0), 0u) << c.what << ": " << error;
    }
  }
}

TEST(LevelLayoutLoader, ShippedBusAndTruckYardsLoadWithoutARefusal) {
  for (auto [type, file] : {std::pair{game::VehicleType::Bus, "bus.json"}, std::pair{game::VehicleType::Truck, "truck.json"}}) {
    std::vector<std::string> refused;
    const auto rules = game::LevelRules::For(type);
    const auto levels = LevelLayoutLoader::LoadFile(scenetest::DataDir() / "levels" / file, &refused, rules);
    // The conditional keeps front() from being called on an empty list, since the failure text is
    // built from it.
    EXPECT_TRUE(refused.empty()) << file << ": " << (refused.empty() ? "" : refused.front());
    // The count comes from the class's own rules, and a mismatch stops the test before front() and
    // back() are used on what might be an empty list.
    ASSERT_EQ(static_cast<int>(levels.size()), rules.levelCount) << file;
    // Graded: open yards first, tighter bays and a clock later.
    EXPECT_FALSE(levels.front().timeLimit) << file;
    EXPECT_TRUE(levels.back().timeLimit) << file;
    EXPECT_TRUE(levels.front().parkedCars.empty()) << file;
    EXPECT_LT(levels.back().baySize.x, levels.front().baySize.x) << file;
    // The fallback for a refused yard is itself a yard the class's checks accept.
    EXPECT_NO_THROW(LevelLayoutLoader::ValidateLevel(LevelLayoutLoader::FallbackLayout(4, rules), file, rules)) << file;
  }
}
