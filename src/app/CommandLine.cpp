/*
 * Turns the program's arguments into the Options that the run is built from, using CLI11. Options
 * are bound to their fields and most values pass a validator, which returns an empty string to
 * accept a value or the message to refuse it with. Ad network values take a longer way: they are
 * kept as text, tried on a throwaway settings object, and handed on as name and value pairs for
 * the run to set on the real one. What only the parser knows, such as whether an option was given
 * at all, is worked out after the parse.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "BuildInfo.h"
#include "Commit.h"
#include "app/App.h"
#include "engine/ads/AdNetwork.h"
#include "game/scenes/LevelLayoutLoader.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Every value check names what it wants, so the message and --help say the same thing.
// CLI11 puts the flag's name in front of the message.

// A whole number from lo to hi.
CLI::Validator WholeNumber(long long lo, long long hi) {
  const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& v) -> std::string {
        long long n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number must use up the whole text: "800px" parses as 800 but stops at the p, so it
        // is refused. A number too large for long long sets ec and is refused too.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) {
          return "expects a whole number from " + range + ", not '" + v + "'";
        }
        return {};
      },
      range);
}

// A finite number of seconds from lo to hi ("nan" and "inf" are numbers only to a parser).
CLI::Validator Seconds(double lo, double hi) {
  // A stream writes the bounds in short form, "0.0001 to 1 s", where std::to_string would pad them
  // with zeros.
  std::ostringstream r;
  r << lo << " to " << hi << " s";
  const std::string range = r.str();
  return CLI::Validator(
      [lo, hi, range](std::string& v) -> std::string {
        double x = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        // isfinite is needed besides the bounds, because NaN compares false with both and would
        // pass them.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x) || x < lo || x > hi) {
          // Drops the trailing " s", as the sentence already says seconds: "0.0001 to 1 s" becomes
          // "0.0001 to 1".
          return "expects a number of seconds from " + range.substr(0, range.size() - 2) + ", not '" + v + "'";
        }
        return {};
      },
      range);
}

// One of a list of names (an empty name given would quietly mean the default).
CLI::Validator OneOf(const std::vector<std::string>& names, const std::string& what) {
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  // The names are copied into the lambda, which runs during the parse, when the vector the caller
  // passed may be gone. The match is exact, including case.
  return CLI::Validator(
      [names, list, what](std::string& v) -> std::string {
        for (const auto& n : names) {
          if (v == n) return {};
        }
        if (v.empty()) return "expects a " + what + " name, not an empty one; the " + what + "s are " + list;
        return "no " + what + " '" + v + "'; the " + what + "s are " + list;
      },
      list);
}

// A folder that exists or can be made: not empty, not a file.
const CLI::Validator kFolder(
    [](std::string& v) -> std::string {
      if (v.empty()) return "expects a folder, not an empty name";
      std::error_code ec;
      // Climbs to the nearest part of the path that exists and judges that. For "saves/new/run"
      // with only "saves" present, it takes two steps up and accepts if "saves" is a folder, or
      // refuses if it is a file.
      for (fs::path p = fs::path(v); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec)) {
          if (!fs::is_directory(p, ec)) return "expects a folder, but '" + p.string() + "' is a file";
          return {};
        }
        // The root is its own parent, so without this the climb would never end there.
        if (p == p.parent_path()) break;
      }
      // Nothing along the path exists, as with a relative name like "new", whose parent is empty;
      // it is accepted as a folder still to be made.
      return {};
    },
    "FOLDER");

// A file that exists and can be read.
const CLI::Validator kExistingFile(
    [](std::string& v) -> std::string {
      if (v.empty()) return "expects a file, not an empty name";
      std::error_code ec;
      // Tested before the regular-file check so that a folder gets its own message, not "there is
      // no".
      if (fs::is_directory(v, ec)) return "expects a file, but '" + v + "' is a folder";
      if (!fs::is_regular_file(v, ec)) return "expects an existing file, but there is no '" + v + "'";
      return {};
    },
    "FILE");

// A file to write into a folder that exists.
const CLI::Validator kNewFile(
    [](std::string& v) -> std::string {
      if (v.empty()) return "expects a file name, not an empty one";
      std::error_code ec;
      if (fs::is_directory(v, ec)) return "expects a file name, but '" + v + "' is a folder";
      // A bare name such as "shot.png" has an empty parent and means the current folder, so there
      // is nothing to look up.
      const fs::path dir = fs::path(v).parent_path();
      if (!dir.empty() && !fs::is_directory(dir, ec)) return "expects a file in an existing folder, but there is no folder '" + dir.string() + "'";
      return {};
    },
    "FILE");

}  // namespace

// Returns nothing when the program should go on with o, or the exit code to end with. Options that
// were not given leave their fields in o at the defaults.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out, std::ostream& err) {
  // Levels count from zero, so the last one is the count less one.
  const int lastLevel = game::LevelLayoutLoader::kLevelCount - 1;
  CLI::App cli{"Baymark, a 3D parking game.", "baymark"};
  cli.set_version_flag("--version", std::string("baymark ") + BAYMARK_VERSION + " (commit " + BAYMARK_COMMIT + ")");
  cli.get_formatter()->column_width(24);
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed frame time");
  auto* fixedDt = cli.add_option("--fixed-dt", o.fixedDt,
                                 "Fixed frame time (default 1/60 s in headless and scripted runs)")
                      ->check(Seconds(0.0001, 1.0));
  // The -1 that means no limit is only the default and cannot be typed; 0 ends the loop before its
  // first frame.
  cli.add_option("--frames", o.frames, "Quit after N frames")->check(WholeNumber(0, 1'000'000'000'000));
  cli.add_option("--scene", o.scene, "First scene to load (default: Start, which leads on to the menu; GameScene when --level is given)")
      ->check(OneOf(SceneNames(), "scene"));
  cli.add_option("--level", o.level,
                 "Level stored as the current level before the first scene loads")
      ->check(WholeNumber(0, lastLevel));
  cli.add_option("--script", o.script, "Automation script to run")->check(kExistingFile);
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved game, made if missing (default: the user's data directory)")
      ->check(kFolder);
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE, in an existing folder")
      ->check(kNewFile);
  auto* width = cli.add_option("--width", o.width, "Window width in pixels (default: as last time)")
                    ->check(WholeNumber(160, 7680));
  auto* height = cli.add_option("--height", o.height, "Window height in pixels (default: as last time)")
                     ->check(WholeNumber(120, 4320));
  auto* fullscreen = cli.add_flag("--fullscreen", o.fullscreen, "Start full screen (default: as last time)");
  cli.add_flag("--autopilot", o.autopilot, "The autopilot drives every level (the pause page's SHOW ME does the same)");
  cli.add_flag("--developer-keys", o.developerKeys,
               "Developer keys in the garages: H wipes the saved game, E adds 14000 coins");
  cli.add_flag("--trace-start", o.traceStart, "Log each phase of the start, up to the first frame, with its time");
  cli.add_option("--replay", o.replay, "Play back a recorded run (P pauses, F fast-forwards); runs are kept in the data folder's replays/")
      ->check(kExistingFile);
  // These two only give the flags somewhere to write; the decision below reads the options'
  // counts.
  bool adsOnValue = false, adsOffValue = false;
  auto* adsOn = cli.add_flag("--ads", adsOnValue, "Run the simulated ad network (default: on, off in headless and scripted runs)");
  auto* adsOff = cli.add_flag("--no-ads", adsOffValue, "Run without the ad network")->excludes(adsOn);
  cli.add_option("--ad-settings", o.adSettings, "The ad network's settings file (default: ads.json in the game's content)")
      ->check(kExistingFile);
  // The flag is what the player types, the name is the key that AdNetworkSettings::Set takes.
  struct AdFlag {
    const char* flag;
    const char* name;
    const char* help;
  };
  static const AdFlag kAdFlags[] = {
      {"--ad-fill-rate", "fill-rate", "Share of ad loads that are filled, 0 to 1"},
      {"--ad-latency", "latency", "Seconds from an ad request to its answer, 0 to 60"},
      {"--ad-fail-loads", "fail-loads", "The next N ad loads fail"},
      {"--ad-fail-opens", "fail-opens", "The next N full-screen ads fail to open"},
      {"--ad-consent", "consent", "Whether the player's region asks for consent: required or not-required"},
      {"--ad-init-status", "init-status", "Whether the ad SDK's start reports a status: yes or no"},
  };
  std::vector<std::pair<CLI::Option*, const AdFlag*>> adOptions;
  std::vector<std::string> adValues(std::size(kAdFlags));  // CLI writes into these; never resized
  for (size_t i = 0; i < std::size(kAdFlags); ++i) {
    const AdFlag& f = kAdFlags[i];
    auto* opt = cli.add_option(f.flag, adValues[i], f.help)->check(CLI::Validator(
        [name = std::string(f.name)](std::string& v) {
          // A fresh settings object judges each value by itself, with the same Set the run uses
          // later, so the rules for a value are kept in one place.
          engine::ads::AdNetworkSettings probe;
          std::string why;
          return probe.Set(name, v, why) ? std::string() : why;
        },
        "VALUE"));
    adOptions.push_back({opt, &f});
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    // Keeps the first line only, so an error is one line on the terminal.
    if (auto nl = msg.find('\n'); nl != std::string::npos) msg = msg.substr(0, nl);
    err << "baymark: " << msg << " (see --help)" << std::endl;
    return 2;
  }
  // The value alone cannot tell a typed default from an absent option, so the count decides.
  o.fixedDtGiven = fixedDt->count() > 0;
  // One dimension is enough: --width 800 alone gives 800 by the default 720, not the remembered
  // height.
  o.sizeGiven = width->count() > 0 || height->count() > 0;
  o.fullscreenGiven = fullscreen->count() > 0;
  // The same index reaches an option and its text. The pairs come out in the table's order,
  // whatever order they were typed in.
  for (size_t i = 0; i < adOptions.size(); ++i) {
    if (adOptions[i].first->count() > 0) o.adFlags.emplace_back(adOptions[i].second->name, adValues[i]);
  }
  // --no-ads wins over the ad values: with --ad-latency 2 beside it the ads stay off, while
  // --ad-latency 2 alone turns them on. With none of these o.ads stays empty and the run chooses.
  if (adsOff->count() > 0) o.ads = false;
  else if (adsOn->count() > 0 || !o.adFlags.empty()) o.ads = true;
  return std::nullopt;
}

}  // namespace app
