#include "game/replay/Replay.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

std::string Check(const json& body) {
  const std::string text = body.dump();
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

json Body(const Replay& r) {
  json frames = json::array();
  for (size_t i = 0; i < r.frames.size();) {
    size_t n = 1;
    while (i + n < r.frames.size() && r.frames[i + n] == r.frames[i]) ++n;
    frames.push_back({n, r.frames[i]});
    i += n;
  }
  json steps = json::array();
  for (size_t i = 0; i < r.steps.size();) {
    size_t n = 1;
    while (i + n < r.steps.size() && r.steps[i + n] == r.steps[i]) ++n;
    const ReplayStep& s = r.steps[i];
    steps.push_back({n, s.drove ? 1 : 0, s.steer, s.accel, s.footbrake, s.handbrake, s.reverse ? 1 : 0});
    i += n;
  }
  json keys = json::array();
  for (const auto& [key, value] : r.keys) {
    if (const int* v = std::get_if<int>(&value)) keys.push_back({key, "int", *v});
    if (const float* v = std::get_if<float>(&value)) keys.push_back({key, "float", *v});
    if (const std::string* v = std::get_if<std::string>(&value)) keys.push_back({key, "string", *v});
  }
  return {{"level", r.level},
          {"car", r.car},
          {"seed", r.seed},
          {"clock",
           {{"time", r.clock.time},
            {"unscaledTime", r.clock.unscaledTime},
            {"fixedTime", r.clock.fixedTime},
            {"fixedPhase", r.clock.fixedPhase},
            {"frameCount", r.clock.frameCount}}},
          {"keys", keys},
          {"frames", frames},
          {"steps", steps},
          {"endStep", r.endStep},
          {"endHash", r.endHash}};
}

struct Damaged {
  std::string why;
};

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

}  // namespace

std::string Replay::ToText() const {
  json body = Body(*this);
  body["check"] = Check(body);
  return std::string(kFormat) + " " + std::to_string(kVersion) + "\n" + body.dump() + "\n";
}

bool Replay::Save(const std::filesystem::path& file, std::string& error) const {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << ToText();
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
  if (versionText.empty() || versionText.find_first_not_of("0123456789") != std::string::npos ||
      versionText.size() > 9) {
    error = "a damaged replay (its version is unreadable)";
    return std::nullopt;
  }
  const int version = std::stoi(versionText);
  if (version != kVersion) {
    error = "a replay of version " + versionText + "; this game plays version " + std::to_string(kVersion) + " only";
    return std::nullopt;
  }
  json j = json::parse(text.substr(eol + 1), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "a damaged replay (it is cut short or garbled)";
    return std::nullopt;
  }
  try {
    const json& check = Field(j, "check");
    json body = j;
    body.erase("check");
    if (!check.is_string() || check.get<std::string>() != Check(body)) throw Damaged{"its check does not match"};
    Replay r;
    r.level = Number<int>(j, "level");
    r.car = Number<int>(j, "car");
    r.seed = Number<uint32_t>(j, "seed");
    const json& clock = Field(j, "clock");
    r.clock.time = Number<double>(clock, "time");
    r.clock.unscaledTime = Number<double>(clock, "unscaledTime");
    r.clock.fixedTime = Number<double>(clock, "fixedTime");
    r.clock.fixedPhase = Number<float>(clock, "fixedPhase");
    r.clock.frameCount = Number<int64_t>(clock, "frameCount");
    for (const json& k : Field(j, "keys")) {
      if (!k.is_array() || k.size() != 3 || !k[0].is_string() || !k[1].is_string()) throw Damaged{"a key is malformed"};
      const std::string kind = k[1].get<std::string>();
      if (kind == "int" && k[2].is_number_integer()) {
        r.keys.push_back({k[0].get<std::string>(), k[2].get<int>()});
      } else if (kind == "float" && k[2].is_number()) {
        r.keys.push_back({k[0].get<std::string>(), k[2].get<float>()});
      } else if (kind == "string" && k[2].is_string()) {
        r.keys.push_back({k[0].get<std::string>(), k[2].get<std::string>()});
      } else {
        throw Damaged{"key \"" + k[0].get<std::string>() + "\" is malformed"};
      }
    }
    for (const json& f : Field(j, "frames")) {
      if (!f.is_array() || f.size() != 2 || !f[0].is_number_unsigned() || !f[1].is_number()) {
        throw Damaged{"a frame is malformed"};
      }
      r.frames.insert(r.frames.end(), f[0].get<size_t>(), f[1].get<float>());
    }
    for (const json& s : Field(j, "steps")) {
      if (!s.is_array() || s.size() != 7 || !s[0].is_number_unsigned()) throw Damaged{"a step is malformed"};
      for (size_t i = 1; i < 7; ++i) {
        if (!s[i].is_number()) throw Damaged{"a step is malformed"};
      }
      const ReplayStep step{s[1].get<int>() != 0, s[2].get<float>(), s[3].get<float>(), s[4].get<float>(),
                            s[5].get<float>(), s[6].get<int>() != 0};
      r.steps.insert(r.steps.end(), s[0].get<size_t>(), step);
    }
    r.endStep = Number<int64_t>(j, "endStep");
    const json& hash = Field(j, "endHash");
    if (!hash.is_string()) throw Damaged{"\"endHash\" is not text"};
    r.endHash = hash.get<std::string>();
    if (r.endStep != static_cast<int64_t>(r.steps.size())) throw Damaged{"its steps do not reach its end"};
    return r;
  } catch (const Damaged& d) {
    error = "a damaged replay (" + d.why + ")";
  } catch (const json::exception& e) {
    error = "a damaged replay (" + std::string(e.what()) + ")";
  }
  return std::nullopt;
}

}  // namespace game
