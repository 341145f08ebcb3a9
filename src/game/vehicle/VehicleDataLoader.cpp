/*
 * Reads vehicle tunings from JSON and refuses unknown fields, wrong types and values out of range.
 * LoadDirectory lists and sorts the files and hands each to LoadFile, which parses it and runs an
 * EntryReader over every element of its "vehicles" array. The reader throws a VehicleDataError at
 * the first bad field, so an entry is taken whole or not at all. With a refused list, bad entries
 * and files are noted there and loading goes on; without one, the first error ends it.
 * TryLoadDirectory collects, logs and returns what was good.
 */
#include "game/vehicle/VehicleDataLoader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/ContentFile.h"
#include "engine/core/Log.h"
#include "game/vehicle/VehicleDataError.h"

namespace game {

namespace {

using nlohmann::json;

// Leaves out the parts that are empty. A full message reads: car.json: entry vehicles[0] "Van":
// field "mass": is missing.
std::string Describe(const std::string& file, const std::string& entry, const std::string& field,
                     const std::string& problem) {
  std::string s = file;
  if (!entry.empty()) s += ": entry " + entry;
  if (!field.empty()) s += ": field \"" + field + "\"";
  return s + ": " + problem;
}

// An empty prefix stands for the top level of the entry, so the path gets no leading dot.
std::string Join(const std::string& prefix, const std::string& key) { return prefix.empty() ? key : prefix + "." + key; }

// Limits for one number. The upper bound is always allowed; only the lower one can be excluded.
struct Range {
  double lo;
  double hi;
  bool loOpen;            // lo itself not allowed
  const char* unit = "";  // for the message: "kg", "m", "N m" ...
};

// Positions on a vehicle's body, from its centre.
constexpr Range kPoint{-50.0, 50.0, false, "m"};

// to_string writes six decimals, so "0.500000" is cut to "0.5". In "30.000000" the erase stops at
// the point, which protects the zero of 30, and the point is then dropped.
std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Reads one vehicle entry, naming every bad field with its dotted path.
class EntryReader {
 public:
  EntryReader(std::string file, std::string entry) : file_(std::move(file)), entry_(std::move(entry)) {}

  // Being noreturn, it lets Choice end in a Fail without returning a value.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw VehicleDataError(file_, entry_, field, problem);
  }

  // Catches misspelt keys. Without it, a typo in an optional field would pass unnoticed and the
  // fallback would be used.
  void AllowOnly(const json& obj, const std::string& prefix, std::initializer_list<const char*> keys) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
      if (!known) Fail(Join(prefix, it.key()), "is not a known field");
    }
  }

  // The reference points into the parsed document, which must outlive it.
  const json& Need(const json& obj, const std::string& prefix, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(prefix, key), "is missing");
    return *it;
  }

  const json& Object(const json& obj, const std::string& prefix, const char* key) const {
    const json& v = Need(obj, prefix, key);
    if (!v.is_object()) Fail(Join(prefix, key), "must be an object");
    return v;
  }

  // Range checks run on the double, before it is narrowed to float. The path is used only in
  // messages, such as "must be greater than 0 kg, got 0 kg" for a zero mass.
  float Number(const json& v, const std::string& path, Range r) const {
    if (!v.is_number()) Fail(path, "must be a number");
    double d = v.get<double>();
    const std::string unit = *r.unit ? std::string(" ") + r.unit : "";
    const std::string got = ", got " + v.dump() + unit;
    // A NaN would pass both range comparisons below, so it has to be stopped here.
    if (!std::isfinite(d)) Fail(path, "must be finite" + got);
    if (r.loOpen ? d <= r.lo : d < r.lo) {
      Fail(path, std::string("must be ") + (r.loOpen ? "greater than " : "at least ") + Num(r.lo) + unit + got);
    }
    if (d > r.hi) Fail(path, "must be at most " + Num(r.hi) + unit + got);
    return static_cast<float>(d);
  }

  float Number(const json& obj, const std::string& prefix, const char* key, Range r) const {
    return Number(Need(obj, prefix, key), Join(prefix, key), r);
  }

  // Only a missing key gives the fallback; a key that is present, even with null, must hold a
  // valid number. The fallback itself is not range-checked.
  float NumberOr(const json& obj, const std::string& prefix, const char* key, float fallback, Range r) const {
    if (!obj.contains(key)) return fallback;
    return Number(obj, prefix, key, r);
  }

  // Each component is checked under its own path, so a bad height in a body's size is reported as
  // body.size[1].
  glm::vec3 Vec3(const json& v, const std::string& path, Range r = kPoint) const {
    if (!v.is_array() || v.size() != 3) Fail(path, "must be an array of 3 numbers");
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = Number(v[i], path + "[" + std::to_string(i) + "]", r);
    return out;
  }

  glm::vec3 Vec3(const json& obj, const std::string& prefix, const char* key, Range r = kPoint) const {
    return Vec3(Need(obj, prefix, key), Join(prefix, key), r);
  }

  // A whole number in [lo, hi]; absent gives the fallback.
  int WholeOr(const json& obj, const char* key, int fallback, int lo, int hi, const char* unit) const {
    if (!obj.contains(key)) return fallback;
    const json& v = obj.at(key);
    const float d = Number(v, key, {static_cast<double>(lo), static_cast<double>(hi), false, unit});
    // Here 2.0 passes and 2.5 is refused. A float holds whole numbers exactly up to 16,777,216,
    // above the largest limit passed in (kMaxPrice), so whole values survive the trip through
    // Number.
    if (std::floor(d) != d) Fail(key, "must be a whole number, got " + v.dump());
    return static_cast<int>(d);
  }

  // The result is one of the given choices, compared with case, so callers can map it without
  // handling an unexpected word.
  std::string Choice(const json& obj, const std::string& prefix, const char* key,
                     std::initializer_list<const char*> choices) const {
    const json& v = Need(obj, prefix, key);
    std::string list;
    for (const char* c : choices) list += std::string(list.empty() ? "" : ", ") + "\"" + c + "\"";
    if (!v.is_string()) Fail(Join(prefix, key), "must be one of " + list);
    std::string s = v.get<std::string>();
    for (const char* c : choices) {
      if (s == c) return s;
    }
    Fail(Join(prefix, key), "\"" + s + "\" is not one of " + list);
  }

  // The caller names the meshes it accepts, which keeps a trailer body off a vehicle and the
  // reverse.
  BodyTuning Body(const json& obj, const std::string& prefix, const char* key,
                std::initializer_list<const char*> meshes) const {
    const json& b = Object(obj, prefix, key);
    const std::string p = Join(prefix, key);
    AllowOnly(b, p, {"mesh", "size", "colour", "clearance", "style"});
    BodyTuning out;
    out.mesh = Choice(b, p, "mesh", meshes);
    if (b.contains("style")) {
      if (out.mesh != "CarBody") Fail(Join(p, "style"), "only a \"CarBody\" has a style");
      // An initializer_list cannot be made from an array, so the styles are listed singly; a style
      // added to kCarStyles must be added here as well or it is refused.
      out.style = Choice(b, p, "style", {kCarStyles[0], kCarStyles[1], kCarStyles[2], kCarStyles[3], kCarStyles[4],
                                          kCarStyles[5], kCarStyles[6], kCarStyles[7], kCarStyles[8], kCarStyles[9],
                                          kCarStyles[10]});
    }
    out.size = Vec3(b, p, "size", {0.0, 30.0, true, "m"});
    out.colour = Vec3(b, p, "colour", {0.0, 1.0, false});
    // The fallback is the value the struct starts with, so the default is defined in one place,
    // BodyTuning.
    out.clearance = NumberOr(b, p, "clearance", out.clearance, {0.0, 3.0, false, "m"});
    return out;
  }

  FrictionCurveTuning Friction(const json& obj, const std::string& prefix, const char* key) const {
    const json& f = Object(obj, prefix, key);
    const std::string p = Join(prefix, key);
    AllowOnly(f, p, {"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"});
    FrictionCurveTuning out;
    out.extremumSlip = Number(f, p, "extremumSlip", {0.0, 10.0, true});
    out.extremumValue = Number(f, p, "extremumValue", {0.0, 10.0, true});
    out.asymptoteSlip = Number(f, p, "asymptoteSlip", {0.0, 20.0, true});
    out.asymptoteValue = Number(f, p, "asymptoteValue", {0.0, 10.0, false});
    out.stiffness = NumberOr(f, p, "stiffness", 1.f, {0.0, 10.0, false});
    // The asymptote must lie strictly past the peak: with an extremumSlip of 0.4, 0.4 is refused
    // and 0.8 passes. Equal slips would leave no width between the two points of the curve. The
    // two values are not compared.
    if (out.asymptoteSlip <= out.extremumSlip) Fail(Join(p, "asymptoteSlip"), "must be greater than extremumSlip");
    return out;
  }

  // The set-up shared by a vehicle's wheels, without the positions.
  WheelSetupTuning WheelSetup(const json& w, const std::string& p) const {
    // The caller has already run AllowOnly on this object, with a list that also covers the
    // positions read separately.
    WheelSetupTuning out;
    out.radius = Number(w, p, "radius", {0.0, 3.0, true, "m"});
    out.width = NumberOr(w, p, "width", 0.25f, {0.0, 2.0, true, "m"});
    out.mass = Number(w, p, "mass", {0.0, 1000.0, true, "kg"});
    out.suspensionDistance = Number(w, p, "suspensionDistance", {0.0, 3.0, true, "m"});
    out.targetPosition = Number(w, p, "targetPosition", {0.0, 1.0, true, "(a fraction of the travel)"});
    out.forwardFriction = Friction(w, p, "forwardFriction");
    out.sidewaysFriction = Friction(w, p, "sidewaysFriction");
    return out;
  }

  // Gives between one and kMaxWheels points in file order. A trailer may use that whole span,
  // while Vehicle goes on to demand exactly four.
  std::vector<glm::vec3> Positions(const json& w, const std::string& p) const {
    const json& v = Need(w, p, "positions");
    const std::string path = Join(p, "positions");
    if (!v.is_array() || v.empty()) Fail(path, "must be a non-empty array of [x, y, z]");
    if (v.size() > kMaxWheels) {
      Fail(path, "at most " + std::to_string(kMaxWheels) + " wheels, has " + std::to_string(v.size()));
    }
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Vec3(v[i], path + "[" + std::to_string(i) + "]"));
    return out;
  }

  // For a body 2 m wide, 1.5 m high and 4 m long, x may reach 1 either way, z may reach 2 either
  // way, and y may run from -1 to 4.5. Points exactly on a limit pass.
  void InsideBody(const glm::vec3& point, const glm::vec3& size, const std::string& path) const {
    // Bodies are centred in x and z; height is loose since the mesh sits above its clearance.
    if (std::abs(point.x) > size.x * 0.5f || std::abs(point.z) > size.z * 0.5f || point.y < -1.f ||
        point.y > size.y + 3.f) {
      Fail(path, "lies outside the body");
    }
  }

  // Called only when the entry has a trailer key. The body is read before the centre of mass
  // because InsideBody needs its size. The hitch points are held to the kPoint range but not to
  // the body, so they may stick out beyond it.
  TrailerTuning Trailer(const json& obj, const std::string& prefix) const {
    const json& t = Object(obj, prefix, "trailer");
    const std::string p = "trailer";
    AllowOnly(t, p, {"mass", "centerOfMass", "body", "wheels", "hitchOnTruck", "hitchOnTrailer", "jointLimit"});
    TrailerTuning out;
    out.mass = Number(t, p, "mass", {0.0, 100000.0, true, "kg"});
    out.body = Body(t, p, "body", {"TrailerBody"});
    out.centerOfMass = Vec3(t, p, "centerOfMass");
    InsideBody(out.centerOfMass, out.body.size, Join(p, "centerOfMass"));
    const json& w = Object(t, p, "wheels");
    const std::string wp = Join(p, "wheels");
    AllowOnly(w, wp, {"radius", "width", "mass", "suspensionDistance", "targetPosition", "forwardFriction",
                      "sidewaysFriction", "positions"});
    out.wheel = WheelSetup(w, wp);
    out.wheelPositions = Positions(w, wp);
    out.hitchOnTruck = Vec3(t, p, "hitchOnTruck");
    out.hitchOnTrailer = Vec3(t, p, "hitchOnTrailer");
    out.jointLimit = Number(t, p, "jointLimit", {0.0, 180.0, true, "degrees"});
    return out;
  }

  // Builds one tuning from one entry. Optional fields that are absent keep a default, and the body
  // is read before the centre of mass that is checked against it. sourceFile is left for LoadFile
  // to fill in.
  VehicleTuning Vehicle(const json& v) const {
    if (!v.is_object()) Fail("", "must be an object");
    AllowOnly(v, "", {"name", "class", "price", "levelRequired", "mass", "centreOfMass", "drag", "angularDrag", "body",
                      "drive", "wheels", "suspension", "trailer"});
    VehicleTuning out;
    const json& name = Need(v, "", "name");
    if (!name.is_string() || name.get<std::string>().empty()) Fail("name", "must be a non-empty string");
    out.name = name.get<std::string>();
    std::string cls = Choice(v, "", "class", {"Car", "Bus", "Truck"});
    // Choice has let through just three words, so the last branch can only mean Truck. A new class
    // has to be added to both the list and this mapping.
    out.vehicleClass = cls == "Car" ? VehicleType::Car : cls == "Bus" ? VehicleType::Bus : VehicleType::Truck;
    out.price = WholeOr(v, "price", 0, 0, kMaxPrice, "coins");
    out.levelRequired = WholeOr(v, "levelRequired", 1, 1, kMaxLevel, "(a level number)");
    out.mass = Number(v, "", "mass", {0.0, 100000.0, true, "kg"});
    out.drag = NumberOr(v, "", "drag", out.drag, {0.0, 10.0, false});
    out.angularDrag = NumberOr(v, "", "angularDrag", out.angularDrag, {0.0, 10.0, false});
    out.body = Body(v, "", "body", {"CarBody", "BusBody", "TruckCab"});
    out.centreOfMass = Vec3(v, "", "centreOfMass");
    InsideBody(out.centreOfMass, out.body.size, "centreOfMass");

    const json& d = Object(v, "", "drive");
    AllowOnly(d, "drive", {"type", "engineTorque", "reverseTorque", "brakeTorque", "maxSteerInput", "steerHelper",
                           "slipLimit", "downforce", "gearRatio"});
    std::string type = Choice(d, "drive", "type", {"FrontWheelDrive", "RearWheelDrive", "FourWheelDrive"});
    // The last branch relies on the list above in the same way.
    out.driveType = type == "FrontWheelDrive"  ? CarDriveType::FrontWheelDrive
                    : type == "RearWheelDrive" ? CarDriveType::RearWheelDrive
                                               : CarDriveType::FourWheelDrive;
    out.engineTorque = Number(d, "drive", "engineTorque", {0.0, 1e6, true, "N m"});
    out.reverseTorque = Number(d, "drive", "reverseTorque", {0.0, 1e6, true, "N m"});
    out.brakeTorque = Number(d, "drive", "brakeTorque", {0.0, 1e7, false, "N m"});
    out.maxSteerInput = Number(d, "drive", "maxSteerInput", {0.0, 60.0, true, "degrees"});
    out.steerHelper = Number(d, "drive", "steerHelper", {0.0, 1.0, false});
    out.slipLimit = Number(d, "drive", "slipLimit", {0.0, 10.0, true});
    out.downforce = NumberOr(d, "drive", "downforce", out.downforce, {0.0, 1e5, false, "N per m/s"});
    const json& gears = Need(d, "drive", "gearRatio");
    if (!gears.is_array()) Fail("drive.gearRatio", "must be an array of numbers");
    // Checked before the loop, so a finished tuning has exactly kGears ratios, each greater than 0
    // and at most 100.
    if (gears.size() != kGears) {
      Fail("drive.gearRatio", "needs " + std::to_string(kGears) + " entries, one per gear, but has " +
                                  std::to_string(gears.size()));
    }
    for (size_t i = 0; i < gears.size(); ++i) {
      out.gearRatio.push_back(Number(gears[i], "drive.gearRatio[" + std::to_string(i) + "]", {0.0, 100.0, true}));
    }

    const json& w = Object(v, "", "wheels");
    AllowOnly(w, "wheels", {"radius", "width", "mass", "suspensionDistance", "targetPosition", "forwardFriction",
                            "sidewaysFriction", "positions"});
    out.wheel = WheelSetup(w, "wheels");
    std::vector<glm::vec3> positions = Positions(w, "wheels");
    // The copy below indexes 0 to 3 without a check, so the count has to be settled here.
    if (positions.size() != 4) {
      Fail("wheels.positions", "needs exactly 4 wheels (front left, front right, rear left, rear right), has " +
                                   std::to_string(positions.size()));
    }
    // The steered pair must really be the front one, or the vehicle steers with its tail.
    if (std::max(positions[2].z, positions[3].z) >= std::min(positions[0].z, positions[1].z)) {
      // The rear pair's foremost wheel is compared with the front pair's rearmost. Fronts at z 1.4
      // and 1.3 with rears at 1.3 and -1.2 are refused, since 1.3 is not ahead of 1.3.
      Fail("wheels.positions", "wheels 0 and 1 must be ahead (greater z) of wheels 2 and 3");
    }
    for (int i = 0; i < 4; ++i) out.wheelPositions[i] = positions[i];

    // Both the block and each field in it are optional; whatever is absent keeps the defaults
    // already in out.
    if (v.contains("suspension")) {
      const json& s = Object(v, "", "suspension");
      AllowOnly(s, "suspension", {"naturalFrequency", "dampingRatio", "forceShift"});
      out.suspension.naturalFrequency =
          NumberOr(s, "suspension", "naturalFrequency", out.suspension.naturalFrequency, {0.0, 100.0, true, "Hz"});
      out.suspension.dampingRatio =
          NumberOr(s, "suspension", "dampingRatio", out.suspension.dampingRatio, {0.0, 10.0, false});
      out.suspension.forceShift =
          NumberOr(s, "suspension", "forceShift", out.suspension.forceShift, {-1.0, 1.0, false});
    }
    if (v.contains("trailer")) out.trailer = Trailer(v, "");
    return out;
  }

  static constexpr size_t kGears = 5;  // CarController::NoOfGears
  static constexpr int kMaxPrice = 10'000'000;
  static constexpr int kMaxLevel = 50;  // the level page holds fifty levels
  // In effect the limit for trailers, as a vehicle must have exactly four.
  static constexpr size_t kMaxWheels = 8;

 private:
  std::string file_;
  std::string entry_;
};

// Runs before the entry is validated, so it tests every type itself. It gives vehicles[2] "Van",
// or plain vehicles[2] when there is no usable name, which still lets the entry be found.
std::string EntryLabel(const json& v, size_t index) {
  std::string label = "vehicles[" + std::to_string(index) + "]";
  if (v.is_object()) {
    auto it = v.find("name");
    if (it != v.end() && it->is_string()) label += " \"" + it->get<std::string>() + "\"";
  }
  return label;
}

}  // namespace

// The base class is initialised before the members, so Describe reads the strings while they are
// still whole and the moves come after.
VehicleDataError::VehicleDataError(std::string file, std::string entry, std::string field, const std::string& problem)
    : std::runtime_error(Describe(file, entry, field, problem)),
      file_(std::move(file)),
      entry_(std::move(entry)),
      field_(std::move(field)) {}

// Trouble with the file as a whole is thrown even when refused is given; only errors in single
// entries are collected there. The list is appended to, not cleared, so one list can serve several
// files.
std::vector<VehicleTuning> VehicleDataLoader::LoadFile(const std::filesystem::path& file,
                                                      std::vector<std::string>* refused) {
  const std::string label = file.string();
  engine::JsonDocument doc;
  try {
    doc = engine::ContentFile::ParseJson(engine::ContentFile::ReadText(file));
  } catch (const engine::ContentFileError& e) {
    const std::string what = e.what();
    // ReadText names the file itself; a document error gets it put in front.
    if (what.rfind(label, 0) == 0) throw VehicleDataError(label, "", "", what.substr(label.size() + 2));
    throw VehicleDataError(label, "", e.fault().PathText(), "is not valid JSON: " + what);
  }
  const json& root = doc.root;
  if (!root.is_object()) throw VehicleDataError(label, "", "", "must hold an object with a \"vehicles\" array");
  for (auto it = root.begin(); it != root.end(); ++it) {
    // One stray key at the top level refuses the whole file, not just an entry.
    if (it.key() != "vehicles") throw VehicleDataError(label, "", it.key(), "is not a known field");
  }
  auto list = root.find("vehicles");
  if (list == root.end() || !list->is_array() || list->empty()) {
    throw VehicleDataError(label, "", "vehicles", "must be a non-empty array");
  }
  std::vector<VehicleTuning> out;
  std::set<std::string> names;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& v = (*list)[i];
    EntryReader reader(label, EntryLabel(v, i));
    try {
      // The first overflow recorded for this entry refuses it before Vehicle reads any field.
      for (const auto* overflow : doc.OverflowsWithin("vehicles", static_cast<long>(i))) {
        reader.Fail(overflow->PathText(2), overflow->problem + " (line " + std::to_string(overflow->line) + ")");
      }
      VehicleTuning tuning = reader.Vehicle(v);
      // The name is recorded only after the entry has passed its checks, so a refused entry does
      // not block a later one with the same name.
      if (!names.insert(tuning.name).second) reader.Fail("name", "\"" + tuning.name + "\" is used by an earlier entry");
      // LoadDirectory quotes this when a later file repeats the name.
      tuning.sourceFile = label;
      out.push_back(std::move(tuning));
    } catch (const VehicleDataError& e) {
      if (!refused) throw;
      refused->push_back(e.what());
    }
  }
  return out;
}

// A missing folder, a failed listing or a folder without usable files throws even when refused is
// given. Errors of single files and entries are collected there if it is set.
std::vector<VehicleTuning> VehicleDataLoader::LoadDirectory(const std::filesystem::path& dir,
                                                           std::vector<std::string>* refused) {
  std::error_code ec;
  // With the error_code overload a missing path gives false instead of a filesystem exception, so
  // it ends in the same error type as the rest.
  if (!std::filesystem::is_directory(dir, ec)) throw VehicleDataError(dir.string(), "", "", "is not a folder");
  std::vector<std::filesystem::path> files;
  // If the folder cannot be opened, the iterator equals the end and the loop is skipped; the test
  // of ec after the loop then reports it.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    // The match is exact, so a file ending in .JSON is passed over without a message.
    if (e.path().extension() != ".json") continue;
    std::error_code typeEc;
    if (e.is_regular_file(typeEc)) {
      files.push_back(e.path());
    } else {
      // A folder or special file named like a data file is reported rather than skipped, so its
      // absence from the result is explained.
      VehicleDataError error(e.path().string(), "", "",
                             e.is_directory(typeEc) ? "is a folder, not a file" : "is not a regular file");
      if (!refused) throw error;
      refused->push_back(error.what());
    }
  }
  if (ec) throw VehicleDataError(dir.string(), "", "", "cannot be listed: " + ec.message());
  if (files.empty()) throw VehicleDataError(dir.string(), "", "", "holds no vehicle files (*.json)");
  // Directory order is unspecified. Sorting fixes the order of the vehicles, and with it the
  // per-class indices that saved ownership and selection refer to, so a new file that sorts
  // earlier shifts the ones behind it.
  std::sort(files.begin(), files.end());
  std::vector<VehicleTuning> all;
  for (const auto& f : files) {
    std::vector<VehicleTuning> loaded;
    try {
      // If this throws and the error is collected, loaded stays empty and the loop below adds
      // nothing.
      loaded = LoadFile(f, refused);
    } catch (const VehicleDataError& e) {
      if (!refused) throw;
      refused->push_back(e.what());
    }
    for (auto& tuning : loaded) {
      // LoadFile has ruled out repeats within a file; this finds them across files, and the file
      // that sorts first wins. The pointer leads into all, so it must not be used after the
      // push_back below, which may reallocate.
      if (const VehicleTuning* earlier = FindByName(all, tuning.name)) {
        VehicleDataError error(f.string(), "\"" + tuning.name + "\"", "name", "is already used in " + earlier->sourceFile);
        if (!refused) throw error;
        refused->push_back(error.what());
        continue;
      }
      all.push_back(std::move(tuning));
    }
  }
  return all;
}

// Turns each VehicleDataError into a logged message. If LoadDirectory itself throws, the result is
// empty, but messages collected before that are still logged. The error argument gets the first
// message, or an empty string when nothing was refused.
std::vector<VehicleTuning> VehicleDataLoader::TryLoadDirectory(const std::filesystem::path& dir, std::string* error) {
  std::vector<std::string> refused;
  std::vector<VehicleTuning> out;
  try {
    out = LoadDirectory(dir, &refused);
  } catch (const VehicleDataError& e) {
    refused.push_back(e.what());
  }
  for (const auto& r : refused) engine::Log::Error("Vehicle data refused: " + r);
  if (error) *error = refused.empty() ? "" : refused.front();
  return out;
}

// Exact match, first hit wins, null when there is none. The pointer is valid only while the vector
// is left unchanged.
const VehicleTuning* VehicleDataLoader::FindByName(const std::vector<VehicleTuning>& entries, const std::string& name) {
  for (const auto& s : entries) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace game
