#include "app/ScriptRunner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

ScriptRunner::ScriptRunner(engine::World& world, std::ostream& out) : world_(world), out_(out) {}

void ScriptRunner::Register(const std::string& command, Handler handler) { handlers_[command] = std::move(handler); }

bool ScriptRunner::Has(const std::string& command) const { return handlers_.count(command) != 0; }

std::vector<std::string> ScriptRunner::Split(const std::string& text) {
  // Words split on blanks; a double-quoted word may hold blanks.
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char ch : text) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "script: cannot open " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), error);
}

bool ScriptRunner::LoadText(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    std::string body = raw.substr(first);
    ScriptLine line;
    line.number = number;
    auto sp = body.find_first_of(" \t");
    line.command = body.substr(0, sp);
    if (sp != std::string::npos) {
      auto restStart = body.find_first_not_of(" \t", sp);
      line.rest = restStart == std::string::npos ? "" : body.substr(restStart);
      while (!line.rest.empty() && (line.rest.back() == ' ' || line.rest.back() == '\t')) line.rest.pop_back();
      line.args = Split(line.rest);
    }
    if (!Has(line.command)) {
      error = "script line " + std::to_string(number) + ": unknown command '" + line.command + "'";
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

bool ScriptRunner::waiting() const {
  return framesLeft_ > 0 || pending_ || (untilTime_ >= 0.0 && world_.time().time + 1e-9 < untilTime_) ||
         (untilRealTime_ >= 0.0 && world_.time().unscaledTime + 1e-9 < untilRealTime_);
}

void ScriptRunner::BeforeFrame() {
  if (failed_ || quit_) return;
  if (framesLeft_ > 0) {
    --framesLeft_;
    if (framesLeft_ > 0) return;
  }
  if (untilTime_ >= 0.0) {
    if (world_.time().time + 1e-9 < untilTime_) {
      // Nothing the script says can happen during a wait, so a stopped clock never runs again.
      if (world_.time().timeScale <= 0.f) {
        char left[32];
        std::snprintf(left, sizeof left, "%.3f", untilTime_ - world_.time().time);
        Apply(*pendingLine_, Error(std::string("the game clock stopped (time scale 0, a paused game) with ") + left +
                                   " s of game time still to wait; wait-real-seconds or wait-frames let time "
                                   "pass while paused"));
      }
      return;
    }
    untilTime_ = -1.0;
  }
  if (untilRealTime_ >= 0.0) {
    if (world_.time().unscaledTime + 1e-9 < untilRealTime_) return;
    untilRealTime_ = -1.0;
  }
  if (pending_) {
    auto then = std::move(pending_);
    pending_ = nullptr;
    CommandResult r;
    try {
      r = then();
    } catch (const std::exception& e) {
      r = Error(e.what());
    }
    if (!Apply(*pendingLine_, std::move(r))) return;
  }
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_++];
    CommandResult r;
    try {
      r = handlers_.at(line.command)(line);
    } catch (const std::exception& e) {
      r = Error(e.what());
    }
    if (!Apply(line, std::move(r))) return;
  }
}

bool ScriptRunner::Apply(const ScriptLine& line, CommandResult r) {
  pendingLine_ = &line;
  if (!r.error.empty()) {
    nlohmann::json j{{"line", line.number}, {"cmd", line.command}, {"error", r.error}};
    out_ << j.dump() << std::endl;
    engine::Log::Error("script line " + std::to_string(line.number) + ": " + r.error);
    failed_ = true;
    return false;
  }
  if (r.output) {
    nlohmann::json j = *r.output;
    if (!j.is_object()) j = nlohmann::json{{"value", j}};
    j["line"] = line.number;
    j["cmd"] = line.command;
    out_ << j.dump() << std::endl;
  }
  if (r.quit) {
    quit_ = true;
    return false;
  }
  pending_ = std::move(r.then);
  if (r.waitFrames > 0) {
    framesLeft_ = r.waitFrames;
    return false;
  }
  if (r.waitSeconds > 0.0) {
    untilTime_ = world_.time().time + r.waitSeconds;
    return false;
  }
  if (r.waitRealSeconds > 0.0) {
    untilRealTime_ = world_.time().unscaledTime + r.waitRealSeconds;
    return false;
  }
  if (pending_) {
    // A continuation without a wait runs on the next frame.
    framesLeft_ = 1;
    return false;
  }
  return true;
}

CommandResult ScriptRunner::Error(const std::string& message) {
  CommandResult r;
  r.error = message;
  return r;
}

CommandResult ScriptRunner::Value(nlohmann::json value) {
  CommandResult r;
  r.output = std::move(value);
  return r;
}

}  // namespace app
