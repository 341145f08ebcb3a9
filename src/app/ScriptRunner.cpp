#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/ContentFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

ScriptRunner::ScriptRunner(engine::World& world, std::ostream& out) : world_(world), out_(out) {}

void ScriptRunner::Register(const std::string& command, Handler handler) { handlers_[command] = std::move(handler); }

bool ScriptRunner::Has(const std::string& command) const { return handlers_.count(command) != 0; }

bool ScriptRunner::Tokenize(const std::string& text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string cur;
  bool quoted = false, any = false;
  size_t opened = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') {
      quoted = !quoted;
      opened = i;
      any = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (quoted) {
    error = "unterminated quote: the \" at column " + std::to_string(opened + 1) + " of the arguments is never closed";
    return false;
  }
  if (any) words.push_back(cur);
  return true;
}

std::vector<std::string> ScriptRunner::Split(const std::string& text) {
  std::vector<std::string> out;
  std::string error;
  Tokenize(text, out, error);
  return out;
}

namespace {

std::string Shown(const std::string& text) { return text.size() > 24 ? text.substr(0, 21) + "..." : text; }

std::string Plain(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The first byte that makes the line no UTF-8 text (a control character other than a tab,
// or a broken multi-byte sequence); npos for a line of text.
size_t FirstNonText(const std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t') || c == 0x7f) return i;
      ++i;
      continue;
    }
    const size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (n == 0 || c > 0xf4 || i + n > line.size()) return i;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return i;
    }
    i += n;
  }
  return std::string::npos;
}

}  // namespace

std::string ScriptRunner::ParseNumber(const std::string& text, double lo, double hi, double& out) {
  if (text.empty()) return "an empty word is not a number";
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) return Shown(text) + " is too large for a number";
  if (ec != std::errc() || end != text.data() + text.size()) return "'" + Shown(text) + "' is not a number";
  if (!std::isfinite(v)) return Shown(text) + " is not a finite number";
  if (v < lo || v > hi) return Shown(text) + " is out of range (" + Plain(lo) + " to " + Plain(hi) + ")";
  out = v;
  return {};
}

std::string ScriptRunner::ParseWhole(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return "an empty word is not a whole number";
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) return Shown(text) + " is out of range (" + std::to_string(lo) + " to " +
                                                   std::to_string(hi) + ")";
  if (ec != std::errc() || end != text.data() + text.size()) return "'" + Shown(text) + "' is not a whole number";
  if (v < lo || v > hi) return Shown(text) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
  out = v;
  return {};
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
  try {
    return LoadText(engine::ContentFile::ReadText(path, kMaxBytes), error);
  } catch (const engine::ContentFileError& e) {
    error = std::string("script ") + e.what();
    return false;
  }
}

bool ScriptRunner::LoadText(const std::string& whole, std::string& error) {
  if (whole.size() > kMaxBytes) {
    error = "script: " + std::to_string(whole.size()) + " bytes, more than the " + std::to_string(kMaxBytes) + " allowed";
    return false;
  }
  // Editors on some systems begin a UTF-8 file with a byte-order mark; it is no command.
  const std::string_view bom = "\xEF\xBB\xBF";
  const std::string text = whole.rfind(bom, 0) == 0 ? whole.substr(bom.size()) : whole;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  const auto fail = [&](const std::string& what) {
    error = "script line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > kMaxLine) {
      return fail("is " + std::to_string(raw.size()) + " characters long, more than the " + std::to_string(kMaxLine) +
                  " allowed");
    }
    if (const size_t bad = FirstNonText(raw); bad != std::string::npos) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(raw[bad]));
      return fail(std::string("holds binary data (byte ") + byte + " at column " + std::to_string(bad + 1) +
                  "); a script is UTF-8 text");
    }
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
      std::string why;
      if (!Tokenize(line.rest, line.args, why)) return fail(line.command + ": " + why);
    }
    if (!Has(line.command)) return fail("unknown command '" + Shown(line.command) + "'");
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
    failure_ = "script line " + std::to_string(line.number) + ": " + r.error;
    engine::Log::Error(failure_);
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
