/*
 * Checks the text form of a first-draw record, both in memory and as a file. A sample must survive
 * writing and reading unchanged, while a text that breaks the format gives no record at all, not
 * the part that could be read, and sets an error. The text is a header line, a quality line, then
 * five whole numbers for each draw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/FirstDraws.h"

using engine::FirstDraw;
using engine::FirstDrawRecord;

namespace {

FirstDrawRecord Sample() {
  FirstDrawRecord r;
  r.quality = 3;
  r.draws.push_back({FirstDraw::Pass::Shadow});
  r.draws.push_back({FirstDraw::Pass::Scene, 0x89, FirstDraw::kNoCull,
                     {FirstDraw::kTexture | FirstDraw::kMipmaps | FirstDraw::kRepeat, 0}});
  // The shift binds before the or, so this is bit 30 together with 0x89, which still fits a
  // positive 32-bit int.
  r.draws.push_back({FirstDraw::Pass::Scene, 1 << 30 | 0x89, 0, {FirstDraw::kTexture, 0}});  // the highest switch
  r.draws.push_back({FirstDraw::Pass::Overlay, 1, 0, {FirstDraw::kTexture, 0}});
  return r;
}

TEST(FirstDraws, ARecordReadsBackAsWrittenAndIsSavedWhole) {
  const FirstDrawRecord r = Sample();
  std::string error;
  const auto back = FirstDrawRecord::Parse(r.Text(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->quality, 3);
  EXPECT_EQ(back->draws, r.draws);

  const auto dir = std::filesystem::temp_directory_path() / ("first-draws-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an earlier run under the same name may have left, since the count of files below
  // must be exactly one.
  std::filesystem::remove_all(dir);
  const auto file = dir / "made" / "here.txt";
  ASSERT_TRUE(r.Save(file));  // its folder made too
  const auto loaded = FirstDrawRecord::Load(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->draws, r.draws);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
  EXPECT_FALSE(FirstDrawRecord::Load(dir / "missing.txt"));
  std::filesystem::remove_all(dir);
}

TEST(FirstDraws, AnythingElseIsNoRecord) {
  const std::string good = Sample().Text();
  // A valid start for the cases below, so that what is refused is the draw line after it.
  const std::string head = "baymark first frame 1\nquality 3\n";
  const struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"another file", "hello\nquality 3\n"},
      {"another version", "baymark first frame 2\nquality 3\n"},
      {"no quality", "baymark first frame 1\n"},
      {"quality out of range", "baymark first frame 1\nquality 9\n"},
      {"a pass that does not exist", head + "6 0 0 0 0\n"},
      {"a negative key", head + "1 -1 0 0 0\n"},
      {"a key past the largest whole number", head + "1 2147483648 0 0 0\n"},
      {"a state out of range", head + "1 9 8 0 0\n"},
      {"a texture kind out of range", head + "1 137 0 64 0\n"},
      {"a field missing", head + "1 9 0 0\n"},
      {"a field too many", head + "1 9 0 0 0 0\n"},
      {"not a number", head + "1 nine 0 0 0\n"},
      {"cut short in a line", good.substr(0, good.size() - 3)},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(FirstDrawRecord::Parse(c.text, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string many = head;
  // The <= adds one line more than kMostDraws. Each line has the shape of a proper draw, so it is
  // their number that must be refused.
  for (size_t i = 0; i <= FirstDrawRecord::kMostDraws; ++i) many += "1 9 0 0 0\n";
  std::string error;
  EXPECT_FALSE(FirstDrawRecord::Parse(many, error));
}

}  // namespace
