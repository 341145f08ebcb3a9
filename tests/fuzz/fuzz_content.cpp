// Fuzz target: the content loaders (levels, vehicles, pages, the theme), one per build of this
// file (BAYMARK_FUZZ_CONTENT names which). Any input either loads or is refused with the
// loader's own error naming file, entry and field; anything else (a crash, another exception)
// is a fault.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/scenes/LevelDataError.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/ui/PageLoader.h"
#include "game/ui/Theme.h"
#include "game/ui/UiDataError.h"
#include "game/vehicle/VehicleDataError.h"
#include "game/vehicle/VehicleDataLoader.h"
#include "FuzzScratch.h"

namespace fs = std::filesystem;

namespace {

#define BAYMARK_MODE_(x) #x
#define BAYMARK_MODE(x) BAYMARK_MODE_(x)
const std::string kMode = BAYMARK_MODE(BAYMARK_FUZZ_CONTENT);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsole(false);
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (kMode == "levels") {
      std::vector<std::string> refused;
      game::LevelLayoutLoader::LoadText(text, "levels.json", &refused);
    } else if (kMode == "vehicles") {
      // The vehicle loader reads files only: each input becomes one in a scratch folder.
      const fs::path& dir = fuzz::Scratch::Folder("fuzz-content");
      if (dir.empty()) return 0;
      const fs::path file = dir / "car.json";
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      std::vector<std::string> refused;
      game::VehicleDataLoader::LoadFile(file, &refused);
    } else if (kMode == "pages") {
      static const game::Theme theme = game::Theme::Fallback();
      game::PageLoader::ParseText(text, "page.json", theme);
    } else if (kMode == "theme") {
      const auto j = nlohmann::json::parse(text, nullptr, false);
      if (!j.is_discarded()) game::Theme::Parse(j, "theme.json");
    }
  } catch (const game::LevelDataError&) {
  } catch (const game::VehicleDataError&) {
  } catch (const game::UiDataError&) {
  }
  return 0;
}
