// baymark: the game, windowed or headless and scripted.
#include <CLI/CLI.hpp>
#include <iostream>

#include "BuildInfo.h"
#include "app/App.h"

namespace {
// A whole number of 0 or more, said plainly when it is not.
const CLI::Validator kCount(
    [](std::string& v) -> std::string {
      if (v.empty() || v.size() > 12 || v.find_first_not_of("0123456789") != std::string::npos) {
        return "expects a whole number of 0 or more, not '" + v + "'";
      }
      return {};
    },
    "N");
}  // namespace

int main(int argc, char** argv) {
  app::Options o;
  CLI::App cli{"Baymark, a 3D parking game.", "baymark"};
  cli.set_version_flag("--version", std::string("baymark ") + BAYMARK_VERSION);
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed frame time");
  auto* fixedDt = cli.add_option("--fixed-dt", o.fixedDt, "Fixed frame time in seconds (default 1/60 in headless and scripted runs)")
                     ->check(CLI::Range(0.0001, 1.0));
  cli.add_option("--frames", o.frames, "Quit after N frames")->check(kCount);
  cli.add_option("--scene", o.scene, "First scene to load");
  cli.add_option("--level", o.level, "Level number stored as the current level before the first scene loads")
      ->check(CLI::Range(0, 1000));
  cli.add_option("--script", o.script, "Automation script to run")->check(CLI::ExistingFile);
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved game (default: the user's data directory)");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE");
  cli.add_option("--width", o.width, "Window width")->check(CLI::Range(160, 7680));
  cli.add_option("--height", o.height, "Window height")->check(CLI::Range(120, 4320));
  cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    if (auto nl = msg.find('\n'); nl != std::string::npos) msg = msg.substr(0, nl);
    std::cerr << "baymark: " << msg << " (see --help)" << std::endl;
    return 2;
  }
  o.fixedDtGiven = fixedDt->count() > 0;
  return app::Run(o);
}
