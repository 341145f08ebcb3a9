/*
 * Builds a throwaway folder tree for each test and checks which copy of the game's content is
 * chosen, and in what order the places are tried. A copy counts as complete when the marker file
 * is in it. The tests start from Search(), fill in the fields they need and leave the others
 * unset, then compare LocateContent or ContentCandidates with paths under the tree.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/ContentLocator.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch tree: an installed prefix, two data dirs (only the second complete), a checkout.
class ContentLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture do not work in the same
    // folder.
    root = fs::temp_directory_path() / ("content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, as TearDown would not have run then.
    fs::remove_all(root);
    Complete(root / "prefix/share/game");
    fs::create_directories(root / "xdg-a/game/levels");  // a partial copy: no marker
    Complete(root / "xdg-b/game");
    Complete(root / "checkout/data");
  }
  void TearDown() override { fs::remove_all(root); }
  static void Complete(const fs::path& dir) {
    // The folders come first because ofstream creates none; the temporary stream closes at the end
    // of its statement, so the marker is on disk on return.
    fs::create_directories(dir / "levels");
    std::ofstream(dir / "levels/levels.json") << "[]";
  }
  ContentSearch Search() const {
    ContentSearch s;
    s.appName = "game";
    s.marker = "levels/levels.json";
    return s;
  }
  fs::path root;
};

TEST_F(ContentLocatorTest, TakesTheFirstCompleteCopyInOrder) {
  struct Case {
    const char* what;
    fs::path program;
    std::string dataDirs;
    bool sourceTree;
    fs::path want;
    ContentOrigin origin;
  };
  const Case cases[] = {
      {"installed beside the program", root / "prefix/bin/game", (root / "xdg-b").string(), true,
       root / "prefix/share/game", ContentOrigin::BesideProgram},
      {"a build run reads its checkout before the desktop's copies", root / "build/game", (root / "xdg-b").string(), true,
       root / "checkout/data", ContentOrigin::SourceTree},
      {"data dirs: relative and partial entries are passed over", root / "elsewhere/bin/game",
       "relative/dir::" + (root / "xdg-a").string() + ":" + (root / "xdg-b").string(), false, root / "xdg-b/game",
       ContentOrigin::DataDirs},
      {"program path unknown", fs::path(), (root / "xdg-b").string(), false, root / "xdg-b/game", ContentOrigin::DataDirs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentSearch s = Search();
    s.program = c.program;
    // The third row's list holds a relative entry, an empty one between the two colons and a
    // folder without the marker, all ahead of the one that wins.
    s.dataDirs = c.dataDirs;
    if (c.sourceTree) s.sourceTree = root / "checkout/data";
    const auto found = LocateContent(s);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->dir, c.want);
    EXPECT_EQ(found->origin, c.origin);
  }
}

TEST_F(ContentLocatorTest, NothingFoundListsWhereItLooked) {
  ContentSearch s = Search();
  s.program = root / "elsewhere/bin/game";
  s.dataDirs = (root / "xdg-a").string();
  EXPECT_FALSE(LocateContent(s).has_value());
  // Candidates are listed whether or not they exist: the first folder is missing, the second lacks
  // its marker. For a program in bin, the first is the share folder beside bin.
  const std::vector<fs::path> want{root / "elsewhere/share/game", root / "xdg-a/game"};
  EXPECT_EQ(ContentCandidates(s), want);
}

TEST_F(ContentLocatorTest, UnsetDataDirsMeanTheSystemFolders) {
  ContentSearch s = Search();
  // These are the XDG defaults. Listing candidates, rather than locating content, keeps the result
  // independent of what the machine has installed.
  const std::vector<fs::path> want{"/usr/local/share/game", "/usr/share/game"};
  EXPECT_EQ(ContentCandidates(s), want);
}

TEST_F(ContentLocatorTest, AnExplicitFolderIsTakenEvenWhenIncomplete) {
  ContentSearch s = Search();
  // A complete copy sits beside this program, so the override has to win over a valid find and
  // skip the marker check.
  s.program = root / "prefix/bin/game";
  s.override = root / "xdg-a/game";
  const auto found = LocateContent(s);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->dir, root / "xdg-a/game");
  EXPECT_EQ(found->origin, ContentOrigin::Environment);
}

}  // namespace
