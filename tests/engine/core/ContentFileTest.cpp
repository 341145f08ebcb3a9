// Content files: every way a file or a JSON document can fail is told with its place, and no
// error of the JSON library escapes as anything else.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ContentFile.h"

namespace {

using engine::ContentFile;
using engine::ContentFileError;

// Gives the message of the failure, or an empty text when the document parses. Only
// ContentFileError is caught, so an exception of another type leaves here and fails the test.
std::string ParseError(const std::string& text) {
  try {
    ContentFile::ParseJson(text);
  } catch (const ContentFileError& e) {
    return e.what();
  }
  return "";
}

TEST(ContentFile, DocumentsTheLibraryCannotReadNameLineAndPlace) {
  struct Case {
    std::string text;
    const char* message;  // start of the error
  };
  const Case cases[] = {
      {"{\"levels\": [", "line 1, at levels[0]: syntax error"},
      {"{\"a\": {\n\"b\": [1, 2,\n]}}", "line 3, at a.b[2]: syntax error"},
      {"{\"a\": \"\xff\"}", "line 1, at a: syntax error"},  // not UTF-8
      {"{\"a\": 1} x", "line 1: syntax error"},
      {"", "line 1: syntax error"},
      {std::string(100, '['), "line 1, at [0][0]"},  // nested too deep
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string error = ParseError(c.text);
    // rfind from position 0 finds the message only at the very start, so the rest of the wording
    // is left open. An empty error, meaning nothing was thrown, fails too.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  // The 100 brackets are also never closed, so this makes sure that the depth limit is what gets
  // reported.
  EXPECT_NE(ParseError(std::string(100, '[')).find("nested deeper than 64"), std::string::npos);
}

TEST(ContentFile, NumbersTooLargeForADoubleAreListedWithTheirPlaceAndTheRestReads) {
  // Both 1e999 and -1E+400 lie outside the range of a double, which ends near 1.8e308.
  const auto doc = ContentFile::ParseJson(
      "{\"levels\": [\n {\"level\": 0, \"minutes\": 2},\n {\"level\": 1, \"bay\": {\"size\": [1e999, 5]}},\n"
      " {\"level\": 2, \"minutes\": -1E+400}\n]}");
  ASSERT_EQ(doc.overflows.size(), 2u);
  EXPECT_EQ(doc.overflows[0].PathText(), "levels[1].bay.size[0]");
  // The argument leaves out that many leading steps, here "levels" and its index, giving a path
  // relative to the level.
  EXPECT_EQ(doc.overflows[0].PathText(2), "bay.size[0]");
  EXPECT_EQ(doc.overflows[0].line, 3u);
  EXPECT_EQ(doc.overflows[0].problem, "1e999 is too large for a number");
  EXPECT_EQ(doc.overflows[1].PathText(), "levels[2].minutes");
  EXPECT_EQ(doc.OverflowsWithin("levels", 1).size(), 1u);
  EXPECT_TRUE(doc.OverflowsWithin("levels", 0).empty());
  // The number that did not fit leaves a null in its place, so the 5 after it keeps index 1.
  EXPECT_TRUE(doc.root["levels"][1]["bay"]["size"][0].is_null());
  EXPECT_EQ(doc.root["levels"][1]["bay"]["size"][1], 5);
  EXPECT_EQ(doc.root["levels"][0]["minutes"], 2);
}

TEST(ContentFile, FilesThatCannotBeReadSayWhy) {
  // mkdtemp writes the folder's final name over the X's, so it needs a modifiable string.
  std::string tmpl = (std::filesystem::temp_directory_path() / "baymark-content-XXXXXX").string();
  const std::filesystem::path dir = ::mkdtemp(tmpl.data());
  std::filesystem::create_directory(dir / "levels.json");
  // The content does not matter, only the size: twice the limit of 1000 passed to ReadText below.
  std::ofstream(dir / "big.json") << std::string(2000, ' ');
  std::ofstream(dir / "ok.json") << "{}";
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"absent.json", ": is missing"},
      {"levels.json", ": is a folder, not a file"},
      {"big.json", ": is 2000 bytes, more than the 1000 allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ContentFile::ReadText(dir / c.name, 1000);
      // Reached only when ReadText returns, which is a failure for these files.
      ADD_FAILURE() << "read";
    } catch (const ContentFileError& e) {
      EXPECT_EQ(std::string(e.what()), (dir / c.name).string() + c.message);
    }
  }
  EXPECT_EQ(ContentFile::ReadText(dir / "ok.json", 1000), "{}");
  std::filesystem::remove_all(dir);
}

}  // namespace
