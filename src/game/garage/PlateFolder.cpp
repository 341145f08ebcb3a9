#include "game/garage/PlateFolder.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/ImageFile.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A skipped file is reported once, not at every listing (a garage lists the folder for each
// car that wears a plate): again only when the reason changes.
bool FirstReport(const std::string& fileAndReason) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  return reported.insert(fileAndReason).second;
}

// What the check said of a regular file, kept while its size and time stay the same: a scene
// lists the folder once for each vehicle wearing a plate, and the check reads the file's
// header (a JPEG behind large metadata, all of it) on the frame.
std::string CheckedBefore(const fs::path& file, const fs::path& folder) {
  struct Seen {
    uintmax_t size;
    fs::file_time_type time;
    std::string why;
  };
  static std::mutex mutex;
  static std::map<std::string, Seen> seen;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(file, ec);
  const uintmax_t size = ec || !fs::is_regular_file(st) ? 0 : fs::file_size(file, ec);
  const fs::file_time_type time = ec ? fs::file_time_type{} : fs::last_write_time(file, ec);
  if (ec || !fs::is_regular_file(st)) return engine::CheckImageFile(file, {}, folder);  // links: every time
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = seen.find(file.string()); it != seen.end() && it->second.size == size && it->second.time == time)
      return it->second.why;
  }
  std::string why = engine::CheckImageFile(file, {}, folder);
  std::lock_guard<std::mutex> lock(mutex);
  seen[file.string()] = {size, time, why};
  return why;
}

}  // namespace

fs::path PlateFolder::DefaultPath() {
  fs::path base = engine::Application::persistentDataPath();
  if (base.empty()) base = engine::Store::DefaultDirectory();
  return base / "plates";
}

fs::path PlateFolder::Current() {
  const std::string stored = engine::Prefs::GetString("PlateFolder", "");
  return stored.empty() ? DefaultPath() : fs::path(stored);
}

bool PlateFolder::Ensure(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    engine::Log::Error("Plate pictures: the folder " + folder.string() + " could not be made (" +
                       (ec ? ec.message() : std::string("something else is there")) + ")");
    return false;
  }
  return true;
}

std::vector<fs::path> PlateFolder::List(const fs::path& folder) {
  std::vector<fs::path> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path());
  }
  std::sort(names.begin(), names.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  std::vector<fs::path> pictures;
  for (const fs::path& p : names) {
    if (fs::is_directory(fs::symlink_status(p, ec))) continue;  // folders are not pictures, nor worth a line
    const std::string why = CheckedBefore(p, folder);
    if (why.empty()) {
      pictures.push_back(p);
    } else if (FirstReport(p.string() + "\n" + why)) {
      engine::Log::Info("Plate pictures: skipped " + p.filename().string() + ": " + why);
    }
  }
  return pictures;
}

std::string PlateFolder::RequestFor(const fs::path& file) { return "file://" + file.string(); }

}  // namespace game
