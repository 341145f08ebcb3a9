/*
 * Finds the content folder by building an ordered list of candidates and taking the first that
 * holds the marker file. The search and the list shown in messages share the same builder, so they
 * can't drift apart. ProgramContentSearch fills in what the process knows about itself; the
 * override and source tree are left for the caller to set before LocateContent runs.
 */
#include "engine/platform/ContentLocator.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Candidate {
  fs::path dir;
  ContentOrigin origin;
};

std::vector<Candidate> Candidates(const ContentSearch& s) {
  std::vector<Candidate> out;
  if (!s.override.empty()) {
    out.push_back({s.override, ContentOrigin::Environment});
    return out;
  }
  if (!s.program.empty()) {
    // Works on the text of the path alone: "/opt/x/bin/game" with app "game" gives
    // "/opt/x/share/game".
    out.push_back({(s.program.parent_path() / ".." / "share" / s.appName).lexically_normal(),
                   ContentOrigin::BesideProgram});
  }
  if (!s.sourceTree.empty()) out.push_back({s.sourceTree, ContentOrigin::SourceTree});
  // The desktop's rule: an unset or empty variable means these two.
  const std::string dirs = s.dataDirs.empty() ? "/usr/local/share:/usr/share" : s.dataDirs;
  std::stringstream in(dirs);
  // List order is search order, so an earlier folder wins; empty pieces, as from "::", are
  // skipped.
  for (std::string d; std::getline(in, d, ':');) {
    // Relative entries are invalid by the rule and ignored.
    if (d.empty() || d.front() != '/') continue;
    out.push_back({fs::path(d) / s.appName, ContentOrigin::DataDirs});
  }
  return out;
}

}  // namespace

std::optional<ContentLocation> LocateContent(const ContentSearch& search) {
  // An explicit folder is taken as it is: its loaders name what it lacks.
  if (!search.override.empty()) return ContentLocation{search.override, ContentOrigin::Environment};
  for (const auto& c : Candidates(search)) {
    // With an error code, a folder that can't be examined counts as lacking the marker and the
    // search goes on instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(c.dir / search.marker, ec)) return ContentLocation{c.dir, c.origin};
  }
  return std::nullopt;
}

std::vector<fs::path> ContentCandidates(const ContentSearch& search) {
  std::vector<fs::path> out;
  for (const auto& c : Candidates(search)) out.push_back(c.dir);
  return out;
}

ContentSearch ProgramContentSearch(std::string appName, fs::path marker) {
  ContentSearch s;
  s.appName = std::move(appName);
  s.marker = std::move(marker);
  std::error_code ec;
  s.program = fs::read_symlink("/proc/self/exe", ec);
  // An empty path makes the search skip the place beside the program.
  if (ec) s.program.clear();
  if (const char* d = std::getenv("XDG_DATA_DIRS")) s.dataDirs = d;
  return s;
}

const char* Describe(ContentOrigin origin) {
  switch (origin) {
    case ContentOrigin::Environment: return "named in the environment";
    case ContentOrigin::BesideProgram: return "installed beside the program";
    case ContentOrigin::DataDirs: return "found in XDG_DATA_DIRS";
    case ContentOrigin::SourceTree: return "the source tree's, for development";
  }
  return "";
}

}  // namespace engine
