/*
 * Turns a recorded run into text and back, and keeps that text in a file. Writing goes from Save
 * through ToText to Body, which builds the JSON, and Sealed, which adds the version line and a
 * check value. Reading goes from Load to FromText, which tests the version line, the JSON, the
 * check and then each field, and yields a run only when all of them pass. Body and FromText mirror
 * each other, so a change to a row's layout has to be made in both.
 */
#include "game/replay/Replay.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/store/Store.h"

namespace game {

namespace {

using nlohmann::json;

// A 64-bit FNV-1a hash of the compact dump. The JSON library keeps object keys sorted, so a body
// that is parsed and dumped again gives the same text, and the same hash, whatever order its
// fields were written in.
std::string Check(const json& body) {
  const std::string text = body.dump();
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  // Sixteen hex digits, padded with zeros, and the closing null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Runs of equal entries as [count, ...fields].
template <class T, class F>
json RunLength(const std::vector<T>& items, F fields) {
  // Entries A, A, B become [2, A...], [1, B...]. Only neighbours are merged, so the order of the
  // run survives.
  json out = json::array();
  for (size_t i = 0; i < items.size();) {
    // Starting at one makes i advance on every pass, so the loop ends.
    size_t n = 1;
    while (i + n < items.size() && items[i + n] == items[i]) ++n;
    json row = fields(items[i]);
    row.insert(row.begin(), n);
    out.push_back(std::move(row));
    i += n;
  }
  return out;
}

// The type is written as a word because ValueOf needs it to choose the same kind of value on
// reading.
json ValueRow(const std::string& key, const StoredValue& value) {
  if (const int* v = std::get_if<int>(&value)) return {key, "int", *v};
  if (const float* v = std::get_if<float>(&value)) return {key, "float", *v};
  return {key, "string", std::get<std::string>(value)};
}

// The track to a millimetre and a ten-thousandth of the rotation: plenty for a vehicle to
// look at, and a third of the text.
double Rounded(float v, double perUnit) { return std::round(static_cast<double>(v) * perUnit) / perUnit; }

json Body(const Replay& r) {
  json keys = json::array();
  for (const auto& [key, value] : r.keys) keys.push_back(ValueRow(key, value));
  json events = json::array();
  for (const ReplayEvent& e : r.events) {
    if (e.kind == ReplayEvent::Kind::Hold) events.push_back({e.step, "hold"});
    if (e.kind == ReplayEvent::Kind::Release) events.push_back({e.step, "release"});
    if (e.kind == ReplayEvent::Kind::Key) {
      json row = ValueRow(e.key, e.value);
      // Both inserts go to the front, so the step, put in last, comes first: [step, "key", name,
      // type, value].
      row.insert(row.begin(), "key");
      row.insert(row.begin(), e.step);
      events.push_back(std::move(row));
    }
  }
  const auto flat = [](const std::vector<TrackPose>& poses) {
    json out = json::array();
    for (const TrackPose& p : poses) {
      // Seven numbers a pose with no nesting: three of position, then four of rotation. Two poses
      // make a list of 14, and a position of 1.23456 is written as 1.235.
      for (size_t i = 0; i < p.size(); ++i) out.push_back(Rounded(p[i], i < 3 ? 1e3 : 1e4));
    }
    return out;
  };
  json body = {{"scene", r.scene},
          {"vehicle", Replay::ClassName(r.vehicle)},
          {"level", r.level},
          {"car", r.car},
          {"seed", r.seed},
          {"clock",
           {{"time", r.clock.time},
            {"unscaledTime", r.clock.unscaledTime},
            {"fixedTime", r.clock.fixedTime},
            {"fixedPhase", r.clock.fixedPhase},
            {"frameCount", r.clock.frameCount}}},
          {"keys", keys},
          {"frames", RunLength(r.frames, [](const ReplayFrame& f) { return json{f.seconds, f.timeScale}; })},
          {"steps", RunLength(r.steps,
                              [](const ReplayStep& s) {
                                return json{s.drove ? 1 : 0, s.steer, s.accel, s.footbrake, s.handbrake,
                                            s.reverse ? 1 : 0};
                              })},
          {"events", events},
          {"track", flat(r.track)},
          {"completed", r.completed},
          {"endStep", r.endStep},
          {"endHash", r.endHash}};
  // Left out when empty, so that a missing field, not an empty list, tells the reader there was no
  // trailer.
  if (!r.trailerTrack.empty()) body["trailer"] = flat(r.trailerTrack);
  return body;
}

// Thrown by the reading helpers below and caught at the end of FromText, which puts `why` into its
// error text.
struct Damaged {
  std::string why;
};

// The reference points into `o`, which must outlive it.
const json& Field(const json& o, const char* name) {
  if (!o.is_object() || !o.contains(name)) throw Damaged{"it has no \"" + std::string(name) + "\""};
  return o.at(name);
}

template <class T>
T Number(const json& o, const char* name) {
  const json& v = Field(o, name);
  if (!v.is_number()) throw Damaged{"\"" + std::string(name) + "\" is not a number"};
  return v.get<T>();
}

const json& Array(const json& o, const char* name) {
  const json& v = Field(o, name);
  if (!v.is_array()) throw Damaged{"\"" + std::string(name) + "\" is not a list"};
  return v;
}

// A run-length row: its count, checked against what a run can hold.
size_t Count(const json& row, size_t fields, const char* what) {
  // The row holds the count and then its fields, so a step with 6 fields has 7 entries. Asking for
  // an unsigned number turns away a negative count.
  if (!row.is_array() || row.size() != fields + 1 || !row[0].is_number_unsigned()) {
    throw Damaged{std::string("a ") + what + " is malformed"};
  }
  for (size_t i = 1; i <= fields; ++i) {
    if (!row[i].is_number()) throw Damaged{std::string("a ") + what + " is malformed"};
  }
  // Checked here because the caller inserts this many copies straight away. The limit is 24 x 3600
  // x 1000.
  const size_t n = row[0].get<size_t>();
  // A day of frames at a thousand a second: anything longer is no run of this game.
  if (n > size_t{86'400'000}) throw Damaged{std::string("a ") + what + " repeats beyond any run"};
  return n;
}

// The word and the value must agree, except that a "float" may also be written as a whole number.
StoredValue ValueOf(const json& kind, const json& value, const std::string& key) {
  if (kind == "int" && value.is_number_integer()) return value.get<int>();
  if (kind == "float" && value.is_number()) return value.get<float>();
  if (kind == "string" && value.is_string()) return value.get<std::string>();
  throw Damaged{"key \"" + key + "\" is malformed"};
}

}  // namespace

// These words go into the file and its name, and FromText compares against the same ones, so they
// must change together. A number outside the enum gives "car" too.
const char* Replay::ClassName(VehicleType vehicle) {
  switch (vehicle) {
    case VehicleType::Bus:
      return "bus";
    case VehicleType::Truck:
      return "truck";
    case VehicleType::Car:
      break;
  }
  return "car";
}

// The best bus run of level 3 is "bus-level3.best.replay"; without `best` it is
// "bus-level3.replay".
std::string Replay::FileName(VehicleType vehicle, int level, bool best) {
  return std::string(ClassName(vehicle)) + "-level" + std::to_string(level) + (best ? ".best" : "") + ".replay";
}

// The variant holds one alternative at a time, so just one of these calls runs.
void Replay::Put(engine::Store& store, const std::string& key, const StoredValue& value) {
  if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Writes only the run's own keys, in their recorded order, and clears nothing else from the store.
void Replay::WriteKeys(engine::Store& store) const {
  for (const auto& [key, value] : keys) Put(store, key, value);
}

std::string Replay::ToText() const { return Sealed(kVersion, Body(*this).dump()); }

// The body has to be valid JSON text, or parse throws.
std::string Replay::Sealed(int version, const std::string& body) {
  json j = json::parse(body);
  // The right side is worked out before j["check"] adds its entry, so the hash covers the body
  // alone. FromText takes the key out before hashing to match this.
  j["check"] = Check(j);
  return std::string(kFormat) + " " + std::to_string(version) + "\n" + j.dump() + "\n";
}

bool Replay::Save(const std::filesystem::path& file, std::string& error) const {
  std::error_code ec;
  // A failure here is not tested on its own: without the folder the file below cannot open, and
  // that is reported.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + ".part";
  {
    // The inner block closes the stream before the rename, which Windows may refuse while the file
    // is open.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << ToText();
    // A failed open or write leaves the stream in a failed state, so this one test covers them as
    // well as the flush.
    if (!out.flush()) {
      error = "cannot write " + part.string();
      return false;
    }
  }
  // Written whole, then put in place: a run cut short never leaves half a replay.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::optional<Replay> Replay::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto r = FromText(ss.str(), error);
  // Puts the path in front, as FromText knows only the text.
  if (!r) error = file.string() + ": " + error;
  return r;
}

std::optional<Replay> Replay::FromText(const std::string& text, std::string& error) {
  // The first line names the format and its version; the rest is the run.
  const std::string head = std::string(kFormat) + " ";
  const size_t eol = text.find('\n');
  if (text.compare(0, head.size(), head) != 0 || eol == std::string::npos) {
    error = "not a replay file";
    return std::nullopt;
  }
  const std::string versionText = text.substr(head.size(), eol - head.size());
  // At most nine digits keeps stoi within an int: 999999999 still fits, while a longer number
  // could make it throw.
  if (versionText.empty() || versionText.find_first_not_of("0123456789") != std::string::npos ||
      versionText.size() > 9) {
    error = "a damaged replay (its version is unreadable)";
    return std::nullopt;
  }
  const int version = std::stoi(versionText);
  if (version != kVersion && version != 1) {
    error = "a replay of version " + versionText + "; this game plays versions 1 and " + std::to_string(kVersion) +
            " only";
    return std::nullopt;
  }
  // With false as the last argument, bad text gives a discarded value instead of an exception.
  json j = json::parse(text.substr(eol + 1), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "a damaged replay (it is cut short or garbled)";
    return std::nullopt;
  }
  try {
    const json& check = Field(j, "check");
    // A copy, because `check` refers into j and would dangle if the key were erased there.
    json body = j;
    body.erase("check");
    if (!check.is_string() || check.get<std::string>() != Check(body)) throw Damaged{"its check does not match"};
    Replay r;
    // Version 1 text is not asked for these two fields, so r keeps the values it was created with.
    if (version >= 2) {
      const json& scene = Field(j, "scene");
      const json& vehicle = Field(j, "vehicle");
      if (!scene.is_string() || scene.get<std::string>().empty()) throw Damaged{"\"scene\" is not a name"};
      r.scene = scene.get<std::string>();
      if (vehicle == "car") {
        r.vehicle = VehicleType::Car;
      } else if (vehicle == "bus") {
        r.vehicle = VehicleType::Bus;
      } else if (vehicle == "truck") {
        r.vehicle = VehicleType::Truck;
      } else {
        throw Damaged{"\"vehicle\" is not car, bus or truck"};
      }
    }
    r.level = Number<int>(j, "level");
    r.car = Number<int>(j, "car");
    r.seed = Number<uint32_t>(j, "seed");
    const json& clock = Field(j, "clock");
    r.clock.time = Number<double>(clock, "time");
    r.clock.unscaledTime = Number<double>(clock, "unscaledTime");
    r.clock.fixedTime = Number<double>(clock, "fixedTime");
    r.clock.fixedPhase = Number<float>(clock, "fixedPhase");
    r.clock.frameCount = Number<int64_t>(clock, "frameCount");
    for (const json& k : Array(j, "keys")) {
      if (!k.is_array() || k.size() != 3 || !k[0].is_string() || !k[1].is_string()) throw Damaged{"a key is malformed"};
      const std::string key = k[0].get<std::string>();
      r.keys.push_back({key, ValueOf(k[1], k[2], key)});
    }
    // Version 1 frames hold their length only: the clock ran at full speed through them.
    const size_t frameFields = version >= 2 ? 2 : 1;
    for (const json& f : Array(j, "frames")) {
      const size_t n = Count(f, frameFields, "frame");
      const ReplayFrame frame{f[1].get<float>(), version >= 2 ? f[2].get<float>() : 1.f};
      // Written as a negated >=, so that NaN is refused along with negative numbers.
      if (!(frame.seconds >= 0.f) || !(frame.timeScale >= 0.f)) throw Damaged{"a frame is malformed"};
      r.frames.insert(r.frames.end(), n, frame);
    }
    for (const json& s : Array(j, "steps")) {
      const size_t n = Count(s, 6, "step");
      const ReplayStep step{s[1].get<int>() != 0, s[2].get<float>(), s[3].get<float>(), s[4].get<float>(),
                            s[5].get<float>(), s[6].get<int>() != 0};
      // Rows are unfolded to one entry per fixed step: a count of 120 adds 120 equal steps.
      r.steps.insert(r.steps.end(), n, step);
    }
    if (version >= 2) {
      for (const json& e : Array(j, "events")) {
        if (!e.is_array() || e.size() < 2 || !e[0].is_number_integer() || !e[1].is_string()) {
          throw Damaged{"an event is malformed"};
        }
        ReplayEvent event;
        event.step = e[0].get<int64_t>();
        // The length is tested with the kind: two entries for hold and release, five for a key.
        if (e[1] == "hold" && e.size() == 2) {
          event.kind = ReplayEvent::Kind::Hold;
        } else if (e[1] == "release" && e.size() == 2) {
          event.kind = ReplayEvent::Kind::Release;
        } else if (e[1] == "key" && e.size() == 5 && e[2].is_string()) {
          event.kind = ReplayEvent::Kind::Key;
          event.key = e[2].get<std::string>();
          event.value = ValueOf(e[3], e[4], event.key);
        } else {
          throw Damaged{"an event is malformed"};
        }
        // Several events may share a step and keep their order in the file; only a step lower than
        // the one before is refused.
        if (!r.events.empty() && event.step < r.events.back().step) throw Damaged{"its events are out of order"};
        r.events.push_back(std::move(event));
      }
      const auto poses = [](const json& flat, const char* what) {
        // A remainder means a pose lacks numbers: 20 numbers would be two poses and six left over.
        // An empty list passes and gives no poses.
        if (flat.size() % 7 != 0) throw Damaged{std::string("its ") + what + " is cut short"};
        std::vector<TrackPose> out;
        for (size_t i = 0; i < flat.size(); i += 7) {
          TrackPose p;
          for (size_t c = 0; c < 7; ++c) {
            if (!flat[i + c].is_number()) throw Damaged{std::string("its ") + what + " is malformed"};
            p[c] = flat[i + c].get<float>();
          }
          out.push_back(p);
        }
        return out;
      };
      r.track = poses(Array(j, "track"), "track");
      // A run recorded before trailers were tracked has none.
      if (j.contains("trailer")) {
        r.trailerTrack = poses(Array(j, "trailer"), "trailer's track");
        // Poses of both tracks are paired by index, so unequal lengths would leave some without a
        // partner.
        if (r.trailerTrack.size() != r.track.size()) throw Damaged{"its trailer's track does not match its track"};
      }
      const json& completed = Field(j, "completed");
      if (!completed.is_boolean()) throw Damaged{"\"completed\" is not true or false"};
      r.completed = completed.get<bool>();
    }
    r.endStep = Number<int64_t>(j, "endStep");
    const json& hash = Field(j, "endHash");
    if (!hash.is_string()) throw Damaged{"\"endHash\" is not text"};
    r.endHash = hash.get<std::string>();
    // Compared after unfolding: rows counting 100 and 20 need an endStep of 120.
    if (r.endStep != static_cast<int64_t>(r.steps.size())) throw Damaged{"its steps do not reach its end"};
    return r;
  } catch (const Damaged& d) {
    error = "a damaged replay (" + d.why + ")";
  } catch (const json::exception& e) {
    // Errors raised by the JSON library itself, such as a failed conversion, end up as the same
    // kind of message.
    error = "a damaged replay (" + std::string(e.what()) + ")";
  }
  return std::nullopt;
}

}  // namespace game
