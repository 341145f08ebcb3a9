/*
 * Checks that vehicle files turn into tuning entries and that a faulty one is refused with a
 * message that leads straight to the fault. The tests take known good JSON, spoil one spot, write
 * it to a folder of their own and load that. LoadFile throws at a fault; LoadDirectory throws too,
 * unless it is given a list, in which case it records the refusal there and keeps the remaining
 * vehicles. TryLoadDirectory reports through an error string instead. The last test reads the
 * shipped data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "BuildInfo.h"
#include "game/vehicle/VehicleDataError.h"
#include "game/vehicle/VehicleDataLoader.h"

using game::VehicleDataError;
using game::VehicleDataLoader;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A small, valid catalogue that each case breaks in one place.
json ValidCatalogue() {
  // Parsed anew on each call, so a caller may change its copy freely. Price, level, style,
  // suspension, friction stiffness and trailer are left out on purpose: they are optional, and
  // tests check their defaults. The wheel order matters: the steered front pair (z = 1.2) comes
  // first, left before right.
  return json::parse(R"({
    "vehicles": [{
      "name": "Tiny", "class": "Car", "mass": 1000, "centreOfMass": [0, 0.4, 0],
      "body": {"mesh": "CarBody", "size": [1.8, 1.4, 4.0], "colour": [1, 0, 0]},
      "drive": {"type": "FourWheelDrive", "engineTorque": 1400, "reverseTorque": 140, "brakeTorque": 0,
                "maxSteerInput": 25, "steerHelper": 0.5, "slipLimit": 0.3,
                "gearRatio": [2, 1.6, 1.3, 1.1, 0.9]},
      "wheels": {"radius": 0.3, "mass": 20, "suspensionDistance": 0.2, "targetPosition": 0.5,
                 "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.5},
                 "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1, "asymptoteSlip": 0.5, "asymptoteValue": 0.75},
                 "positions": [[-0.7, 0.4, 1.2], [0.7, 0.4, 1.2], [-0.7, 0.4, -1.2], [0.7, 0.4, -1.2]]}
    }]
  })");
}

// Belongs under a vehicle's "trailer" key and is not a file by itself. Two wheels are enough here,
// while a vehicle needs exactly four. The key is spelled "centerOfMass" in a trailer but
// "centreOfMass" in a vehicle, where the other spelling is refused as an unknown field.
json ValidTrailer() {
  return json::parse(R"({
    "mass": 3000, "centerOfMass": [0, 1, -0.5],
    "body": {"mesh": "TrailerBody", "size": [2.5, 3, 8], "colour": [1, 1, 1]},
    "wheels": {"radius": 0.5, "mass": 50, "suspensionDistance": 0.25, "targetPosition": 0.5,
               "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.5},
               "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1, "asymptoteSlip": 0.5, "asymptoteValue": 0.75},
               "positions": [[-1, 0.6, -3], [1, 0.6, -3]]},
    "hitchOnTruck": [0, 1, -1.5], "hitchOnTrailer": [0, 1, 3.6], "jointLimit": 80
  })");
}

class VehicleDataLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side in separate processes out
    // of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("baymark_vehicle_data_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that crashed before TearDown may have left a folder of the same name, and stray files
    // would change what LoadDirectory finds.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(p) << text;
    return p;
  }

  fs::path dir_;
};

TEST_F(VehicleDataLoaderTest, ReadsEveryFieldOfAValidEntry) {
  json j = ValidCatalogue();
  // These values differ from the base entry, so the checks below cannot pass on a class or drive
  // type that was never read from the file.
  j["vehicles"][0]["class"] = "Truck";
  j["vehicles"][0]["body"]["mesh"] = "TruckCab";
  j["vehicles"][0]["drive"]["type"] = "RearWheelDrive";
  j["vehicles"][0]["trailer"] = ValidTrailer();
  // Comes from a fresh catalogue, not from the changed entry, so it is still a car with a
  // "CarBody", the only mesh that may carry a style.
  j["vehicles"].push_back(ValidCatalogue()["vehicles"][0]);
  // A second "Tiny" would be refused as a duplicate name.
  j["vehicles"][1]["name"] = "Priced";
  j["vehicles"][1]["price"] = 2500;
  j["vehicles"][1]["levelRequired"] = 13;
  j["vehicles"][1]["body"]["style"] = "Estate";
  auto entries = VehicleDataLoader::LoadFile(Write("t.json", j.dump()));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].price, 2500);
  EXPECT_EQ(entries[1].levelRequired, 13);
  EXPECT_EQ(entries[1].body.style, "Estate");
  // The priced entry is done with; what follows looks at the truck, whose price and level were
  // left out.
  entries.pop_back();
  ASSERT_EQ(entries.size(), 1u);
  const auto& s = entries[0];
  EXPECT_EQ(s.name, "Tiny");
  EXPECT_EQ(s.vehicleClass, game::VehicleType::Truck);
  EXPECT_EQ(s.driveType, game::CarDriveType::RearWheelDrive);
  EXPECT_FLOAT_EQ(s.mass, 1000.f);
  EXPECT_FLOAT_EQ(s.centreOfMass.y, 0.4f);
  EXPECT_EQ(s.gearRatio, (std::vector<float>{2.f, 1.6f, 1.3f, 1.1f, 0.9f}));
  // The last of the four positions, the right rear wheel.
  EXPECT_FLOAT_EQ(s.wheelPositions[3].x, 0.7f);
  EXPECT_FLOAT_EQ(s.wheel.sidewaysFriction.asymptoteValue, 0.75f);
  EXPECT_FLOAT_EQ(s.wheel.forwardFriction.stiffness, 1.f);  // optional, defaulted
  EXPECT_FLOAT_EQ(s.suspension.naturalFrequency, 10.f);     // block absent: component defaults
  EXPECT_EQ(s.price, 0);                                    // absent: free, and no level needed
  EXPECT_EQ(s.levelRequired, 1);
  ASSERT_TRUE(s.trailer.has_value());
  EXPECT_EQ(s.trailer->wheelPositions.size(), 2u);
  EXPECT_FLOAT_EQ(s.trailer->hitchOnTrailer.z, 3.6f);
  EXPECT_NE(s.sourceFile.find("t.json"), std::string::npos);
}

// One way to spoil a catalogue. The function receives the vehicle object itself, not the whole
// file. The field must match exactly, while the problem need only appear somewhere in the message.
struct BadCase {
  const char* what;
  std::function<void(json&)> breakIt;
  const char* field;    // expected field path in the message
  const char* problem;  // expected fragment of the problem
};

TEST_F(VehicleDataLoaderTest, BadFieldStopsTheLoadNamingFileEntryAndField) {
  // A fault in a list as a whole names the list ("drive.gearRatio" with three gears); a fault in
  // one element names that element ("drive.gearRatio[2]" for a zero). Some rules compare two
  // values: a centre of mass at z = 9 lies outside a body 4 long, and an asymptote slip of 0.1
  // falls short of the extremum slip of 0.2.
  const BadCase cases[] = {
      {"missing mass", [](json& v) { v.erase("mass"); }, "mass", "is missing"},
      {"mass as text", [](json& v) { v["mass"] = "heavy"; }, "mass", "must be a number"},
      {"zero mass", [](json& v) { v["mass"] = 0; }, "mass", "greater than 0"},
      {"negative torque", [](json& v) { v["drive"]["engineTorque"] = -5; }, "drive.engineTorque", "greater than 0"},
      {"too few gears", [](json& v) { v["drive"]["gearRatio"] = {2, 1.5, 1}; }, "drive.gearRatio", "needs 5 entries"},
      {"zero gear", [](json& v) { v["drive"]["gearRatio"][2] = 0; }, "drive.gearRatio[2]", "greater than 0"},
      {"unknown drive type", [](json& v) { v["drive"]["type"] = "AllWheel"; }, "drive.type", "\"AllWheel\" is not one of"},
      {"unknown class", [](json& v) { v["class"] = "Tram"; }, "class", "is not one of"},
      {"typo in a key", [](json& v) { v["centerOfMass"] = v["centreOfMass"]; }, "centerOfMass", "not a known field"},
      {"short vector", [](json& v) { v["centreOfMass"] = {0, 1}; }, "centreOfMass", "array of 3 numbers"},
      {"centre of mass outside", [](json& v) { v["centreOfMass"] = {0, 0.4, 9}; }, "centreOfMass", "outside the body"},
      {"colour over 1", [](json& v) { v["body"]["colour"][1] = 2; }, "body.colour[1]", "at most 1"},
      {"unknown mesh", [](json& v) { v["body"]["mesh"] = "Boat"; }, "body.mesh", "is not one of"},
      {"three wheels", [](json& v) { v["wheels"]["positions"].erase(3); }, "wheels.positions", "exactly 4"},
      {"steered pair at the back",
       [](json& v) { std::swap(v["wheels"]["positions"][0], v["wheels"]["positions"][2]); }, "wheels.positions",
       "must be ahead"},
      {"zero radius", [](json& v) { v["wheels"]["radius"] = 0; }, "wheels.radius", "greater than 0"},
      {"target position over 1", [](json& v) { v["wheels"]["targetPosition"] = 1.5; }, "wheels.targetPosition",
       "at most 1"},
      {"curve folds back",
       [](json& v) { v["wheels"]["sidewaysFriction"]["asymptoteSlip"] = 0.1; }, "wheels.sidewaysFriction.asymptoteSlip",
       "greater than extremumSlip"},
      {"steer helper over 1", [](json& v) { v["drive"]["steerHelper"] = 1.5; }, "drive.steerHelper", "at most 1"},
      {"negative price", [](json& v) { v["price"] = -1; }, "price", "at least 0"},
      {"price in parts of a coin", [](json& v) { v["price"] = 99.5; }, "price", "whole number"},
      {"price as text", [](json& v) { v["price"] = "1000"; }, "price", "must be a number"},
      {"level 0 required", [](json& v) { v["levelRequired"] = 0; }, "levelRequired", "at least 1"},
      {"level past the last", [](json& v) { v["levelRequired"] = 51; }, "levelRequired", "at most 50"},
      {"unknown style", [](json& v) { v["body"]["style"] = "Tank"; }, "body.style", "\"Tank\" is not one of"},
      {"style on a bus",
       [](json& v) {
         v["class"] = "Bus";
         // The style rule looks at the mesh, so changing the class alone would leave a "CarBody",
         // which may have a style.
         v["body"]["mesh"] = "BusBody";
         v["body"]["style"] = "Coupe";
       },
       "body.style", "only a \"CarBody\""},
      {"trailer without wheels",
       [](json& v) {
         // A complete trailer goes in first, so that the emptied wheel list is the only thing
         // wrong with it.
         v["trailer"] = ValidTrailer();
         v["trailer"]["wheels"]["positions"] = json::array();
       },
       "trailer.wheels.positions", "non-empty"},
      {"trailer with zero joint limit",
       [](json& v) {
         v["trailer"] = ValidTrailer();
         v["trailer"]["jointLimit"] = 0;
       },
       "trailer.jointLimit", "greater than 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh catalogue per case keeps the faults from piling up; otherwise the loader could
    // report an earlier case's field.
    json j = ValidCatalogue();
    c.breakIt(j["vehicles"][0]);
    fs::path file = Write("bad.json", j.dump());
    try {
      VehicleDataLoader::LoadFile(file);
      // Records the failure and goes on to the next case, where FAIL would leave the whole test.
      ADD_FAILURE() << "loaded";
    } catch (const VehicleDataError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
      // The entry is named by its place in the list, counted from 0, and by its name, which none
      // of the cases changes.
      EXPECT_NE(msg.find("vehicles[0] \"Tiny\""), std::string::npos) << msg;
      // The quotes are part of the search, so "mass" is not satisfied by a longer path such as
      // "wheels.mass".
      EXPECT_NE(msg.find(std::string("\"") + c.field + "\""), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
    }
  }
}

TEST_F(VehicleDataLoaderTest, BadFilesAreReportedByFile) {
  struct FileCase {
    const char* text;
    const char* problem;
  };
  // These faults lie outside any single vehicle, so only the file name and the problem are
  // checked, not an entry.
  const FileCase cases[] = {
      {"{ \"vehicles\": [ ", "is not valid JSON"},
      {"[1, 2]", "must hold an object"},
      {"{\"vehicles\": []}", "must be a non-empty array"},
      {"{\"cars\": []}", "not a known field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fs::path file = Write("broken.json", c.text);
    try {
      VehicleDataLoader::LoadFile(file);
      ADD_FAILURE() << "loaded";
    } catch (const VehicleDataError& e) {
      EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // A file that cannot be found is reported with the same exception type as bad content, so
  // callers need only one handler.
  EXPECT_THROW(VehicleDataLoader::LoadFile(dir_ / "absent.json"), VehicleDataError);
}

TEST_F(VehicleDataLoaderTest, SecondEntryIsNamedByIndexAndName) {
  json j = ValidCatalogue();
  // A copy, not a reference: changing it leaves the first entry valid, so the error can only come
  // from the second.
  json second = j["vehicles"][0];
  // With the name unchanged, the entry could be refused as a duplicate before its wheel mass was
  // reported.
  second["name"] = "Other";
  second["wheels"]["mass"] = -1;
  j["vehicles"].push_back(second);
  try {
    VehicleDataLoader::LoadFile(Write("two.json", j.dump()));
    FAIL() << "loaded";
  } catch (const VehicleDataError& e) {
    EXPECT_EQ(e.entry(), "vehicles[1] \"Other\"");
    EXPECT_EQ(e.field(), "wheels.mass");
  }
}

TEST_F(VehicleDataLoaderTest, DuplicateNamesAreRefusedWithinAndAcrossFiles) {
  json j = ValidCatalogue();
  j["vehicles"].push_back(j["vehicles"][0]);
  try {
    VehicleDataLoader::LoadFile(Write("dup.json", j.dump()));
    FAIL() << "loaded";
  } catch (const VehicleDataError& e) {
    // The later of the two entries is blamed; the first holder of a name keeps it.
    EXPECT_EQ(e.entry(), "vehicles[1] \"Tiny\"");
    EXPECT_EQ(e.field(), "name");
  }
  // LoadDirectory would read this file too and could report its inner duplicate instead of the
  // clash between the two files below.
  fs::remove(dir_ / "dup.json");
  Write("a.json", ValidCatalogue().dump());
  Write("b.json", ValidCatalogue().dump());
  try {
    // Called without a list for refusals, so the clash is thrown. Each file is valid alone; only
    // together do they repeat a name.
    VehicleDataLoader::LoadDirectory(dir_);
    FAIL() << "loaded";
  } catch (const VehicleDataError& e) {
    // Both files must be named, since either one may be the one to rename.
    EXPECT_NE(std::string(e.what()).find("b.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("a.json"), std::string::npos) << e.what();
  }
}

TEST_F(VehicleDataLoaderTest, TryLoadDirectoryLogsAndReturnsNothingForABadFolder) {
  std::string error;
  // A missing folder gives an empty result and a text instead of an exception, so the caller has
  // to look at the error to learn why nothing loaded.
  auto entries = VehicleDataLoader::TryLoadDirectory(dir_ / "missing", &error);
  EXPECT_TRUE(entries.empty());
  EXPECT_NE(error.find("missing"), std::string::npos);
  // Its content would fail as JSON, but a .txt is not taken for a vehicle file at all. The
  // complaint is therefore about an empty folder and not about a syntax error.
  Write("empty.txt", "not json");
  entries = VehicleDataLoader::TryLoadDirectory(dir_, &error);
  EXPECT_TRUE(entries.empty());
  EXPECT_NE(error.find("no vehicle files"), std::string::npos);
}

// A folder of catalogues where one file is bad: that file (or entry) is refused alone with
// file, entry, field and unit, and every other vehicle loads.
TEST_F(VehicleDataLoaderTest, ABadFileOrEntryIsRefusedAloneAndTheRestLoads) {
  // Only name and class change. The mesh stays "CarBody" and a truck gets no trailer; the loader
  // accepts both, so these files are good until a case spoils one.
  const auto named = [](const char* name, const char* cls) {
    json j = ValidCatalogue();
    j["vehicles"][0]["name"] = name;
    j["vehicles"][0]["class"] = cls;
    return j;
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path& bus)> spoil;  // makes bus.json bad
    const char* message;
    // The car and the truck make 2; it is 3 where bus.json also holds a good entry next to the bad
    // one.
    size_t loaded;  // vehicles that still load
  };
  const Case cases[] = {
      {"a number too large for a double",
       [&](const fs::path& bus) {
         // The indented form puts a space after each colon, which the search on the next line
         // relies on.
         std::string text = named("Bus", "Bus").dump(1);
         // Edited as text because a JSON number held as a double cannot store 1e999. The 12 is the
         // length of the replaced piece, "mass" with its quotes, colon, space and 1000; the
         // wheels' mass of 20 does not match the search.
         text.replace(text.find("\"mass\": 1000"), 12, "\"mass\": 1e999");
         std::ofstream(bus) << text;
       },
       "bus.json: entry vehicles[0] \"Bus\": field \"mass\": 1e999 is too large for a number (line ", 2},
      {"a mass of 1e308 kg",
       [&](const fs::path& bus) {
         json j = named("Bus", "Bus");
         // This one does fit a double, so it gets past the parser and is stopped by the upper
         // limit for mass instead.
         j["vehicles"][0]["mass"] = 1e308;
         std::ofstream(bus) << j.dump();
       },
       "field \"mass\": must be at most 100000 kg, got 1e+308 kg", 2},
      {"a gear list of a million entries",
       [&](const fs::path& bus) {
         json j = named("Bus", "Bus");
         // The message gives the count of a million and need not list the entries.
         j["vehicles"][0]["drive"]["gearRatio"] = json(std::vector<double>(1000000, 1.0));
         std::ofstream(bus) << j.dump();
       },
       "field \"drive.gearRatio\": needs 5 entries, one per gear, but has 1000000", 2},
      {"a bad second entry beside a good one",
       [&](const fs::path& bus) {
         json j = named("Bus", "Bus");
         json second = j["vehicles"][0];
         second["name"] = "Coach";
         // Ten times the limit of 3 m. The first entry in the same file stays good, so three
         // vehicles load and only "Coach" is refused.
         second["wheels"]["radius"] = 30;
         j["vehicles"].push_back(second);
         std::ofstream(bus) << j.dump();
       },
       "bus.json: entry vehicles[1] \"Coach\": field \"wheels.radius\": must be at most 3 m", 3},
      {"broken JSON", [](const fs::path& bus) { std::ofstream(bus) << "{\"vehicles\": [\n{\"name\": }"; },
       "bus.json: field \"vehicles[0].name\": is not valid JSON: line 2, at vehicles[0].name: syntax error", 2},
      {"a folder named bus.json", [](const fs::path& bus) { fs::create_directory(bus); },
       "bus.json: is a folder, not a file", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole folder goes each time, because one case leaves a directory called bus.json, and a
    // file could not be written over that.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("car.json", named("Car", "Car").dump());
    Write("truck.json", named("Truck", "Truck").dump());
    c.spoil(dir_ / "bus.json");
    std::vector<std::string> refused;
    // Passing the list is what keeps a bad file from throwing: its message lands in refused and
    // loading carries on.
    const auto loaded = VehicleDataLoader::LoadDirectory(dir_, &refused);
    EXPECT_EQ(loaded.size(), c.loaded);
    EXPECT_TRUE(VehicleDataLoader::FindByName(loaded, "Car"));
    EXPECT_TRUE(VehicleDataLoader::FindByName(loaded, "Truck"));
    // Exactly one message, even when a file has good entries too. It is an ASSERT because the
    // lines below read refused[0].
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(c.message), std::string::npos) << refused[0];
    // The full path is expected, not just the file name, so the file can be found whichever folder
    // was loaded.
    EXPECT_NE(refused[0].find((dir_ / "bus.json").string()), std::string::npos) << refused[0];
  }
}

TEST(VehicleCatalogue, ShippedDataLoadsWithOneVehiclePerClassAndATrailerOnTheTruck) {
  auto entries = VehicleDataLoader::LoadDirectory(fs::path(BAYMARK_SOURCE_DATA_DIR) / "vehicles");
  int perClass[3] = {0, 0, 0};
  for (const auto& s : entries) {
    // The class value is used directly as an index, so the array must grow if a further vehicle
    // class is added.
    ++perClass[static_cast<int>(s.vehicleClass)];
    // Holds in both directions: a truck without a trailer fails, and so does a car or bus that has
    // one. The loader does not insist on this itself; it is a rule for the shipped data.
    EXPECT_EQ(s.trailer.has_value(), s.vehicleClass == game::VehicleType::Truck) << s.name;
  }
  EXPECT_GE(perClass[0], 1);
  EXPECT_GE(perClass[1], 1);
  EXPECT_GE(perClass[2], 1);
}

}  // namespace
