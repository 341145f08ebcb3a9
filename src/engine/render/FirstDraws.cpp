/*
 * Turns a FirstDrawRecord into text and back, and keeps that text in a file. The layout is a
 * header line, a quality line, then five numbers for each draw, and Text and Parse must agree on
 * it. Parse gives up at the first bad line, so a caller gets a whole record or none; Load adds the
 * file checks before it.
 */
#include "engine/render/FirstDraws.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Parse compares the whole first line with this, so changing it makes every older file read as no
// record.
constexpr const char* kHeader = "baymark first frame 1";

}  // namespace

std::string FirstDrawRecord::Text() const {
  std::ostringstream out;
  out << kHeader << "\nquality " << quality << "\n";
  for (const FirstDraw& d : draws) {
    out << static_cast<int>(d.pass) << ' ' << d.key << ' ' << d.state << ' ' << d.textures[0] << ' ' << d.textures[1]
        << "\n";
  }
  return out.str();
}

std::optional<FirstDrawRecord> FirstDrawRecord::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    error = "line 1: not a first-frame record";
    return std::nullopt;
  }
  FirstDrawRecord r;
  {
    std::string word;
    if (!std::getline(in, line) || !(std::istringstream(line) >> word >> r.quality) || word != "quality" ||
        r.quality < 0 || r.quality > 5) {
      error = "line 2: the quality level (0 to 5) is missing or out of range";
      return std::nullopt;
    }
  }
  // Two lines are read already; the count goes on from them, blank lines included, so errors name
  // the file's real line.
  int number = 2;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream fields(line);
    int pass = -1;
    FirstDraw d;
    std::string extra;
    // Reading one more word must fail: it catches a sixth field.
    if (!(fields >> pass >> d.key >> d.state >> d.textures[0] >> d.textures[1]) || (fields >> extra)) {
      error = "line " + std::to_string(number) + ": five whole numbers expected";
      return std::nullopt;
    }
    // Checked while still a plain int, so the cast below only makes passes that exist.
    if (pass < 0 || pass > static_cast<int>(FirstDraw::Pass::Overlay) || d.key < 0 || d.state < 0 ||
        d.state > 7 || d.textures[0] < 0 || d.textures[0] > FirstDraw::kMostKind || d.textures[1] < 0 ||
        d.textures[1] > FirstDraw::kMostKind) {
      error = "line " + std::to_string(number) + ": a field out of range";
      return std::nullopt;
    }
    // Tested before adding: draw 256 is accepted and a 257th refuses the text.
    if (r.draws.size() == kMostDraws) {
      error = "line " + std::to_string(number) + ": more than " + std::to_string(kMostDraws) + " draws";
      return std::nullopt;
    }
    d.pass = static_cast<FirstDraw::Pass>(pass);
    r.draws.push_back(d);
  }
  return r;
}

std::optional<FirstDrawRecord> FirstDrawRecord::Load(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // A record is a few kilobytes; anything much larger is not one.
  if (std::filesystem::file_size(file, ec) > 64 * 1024 || ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto r = Parse(text.str(), error);
  if (!r) Log::Info("First frame's draws: " + file.string() + ": " + error + "; made again");
  return r;
}

bool FirstDrawRecord::Save(const std::filesystem::path& file) const {
  std::error_code ec;
  // The result is not looked at here: without the folder the stream below fails to open, and Save
  // returns false.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Beside it under a name of this process's own, then renamed over it: two programs starting
  // at once each leave a whole record.
  const std::filesystem::path part = file.string() + "." + std::to_string(::getpid()) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << Text();
    // Flushing brings out write errors, such as a full disk, before the check.
    out.flush();
    if (!out) {
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  // The stream's scope has ended, so the file is closed and complete before it takes the real
  // name.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace engine
