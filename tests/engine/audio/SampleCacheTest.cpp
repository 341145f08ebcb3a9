// Made sounds kept on disk come back as they were stored, and only for the recipe that made
// them: any other file reads as missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/SampleCache.h"

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test programs running at the same time apart. SetUp
// removes the folder without making it again, so a cache starts with its directory missing and
// Save has to create it.
class SampleCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baymark-samplecache-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes away the right to write to the folder. It is given back first so that the
    // contents can be deleted, and the error codes keep the clean-up from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  // 3e-8 would round to zero in 16-bit samples, so the exact comparison holds only if the floats
  // are kept in full. The count, 7, is repeated as the default of Case::frames.
  const std::vector<float> samples_ = {0.f, 0.25f, -0.5f, 1.f, -1.f, 0.125f, 3e-8f};
};

TEST_F(SampleCacheTest, StoredSamplesComeBackForTheirRecipe) {
  engine::SampleCache cache(dir_ / "sounds");
  EXPECT_FALSE(cache.Load("engine", "recipe-a", samples_.size())) << "nothing stored yet";
  EXPECT_FALSE(cache.Holds("engine", "recipe-a", samples_.size())) << "nothing stored yet";
  ASSERT_TRUE(cache.Save("engine", "recipe-a", samples_));
  EXPECT_TRUE(cache.Holds("engine", "recipe-a", samples_.size()));
  auto back = cache.Load("engine", "recipe-a", samples_.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, samples_);
  // The temporary name is spelled out here, so this check has to follow any change in how the
  // cache names it.
  EXPECT_FALSE(fs::exists(cache.PathOf("engine").string() + "." + std::to_string(::getpid()) + ".new"))
      << "the file written aside is moved in place";

  // A later recipe stores over the older one.
  const std::vector<float> other = {1.f, 2.f};
  // A name has one file, whatever the recipe, so this save makes recipe-a read as missing.
  ASSERT_TRUE(cache.Save("engine", "recipe-b", other));
  EXPECT_FALSE(cache.Load("engine", "recipe-a", samples_.size()));
  EXPECT_EQ(cache.Load("engine", "recipe-b", other.size()).value_or(std::vector<float>{}), other);
}

TEST_F(SampleCacheTest, AnyOtherFileReadsAsMissing) {
  engine::SampleCache cache(dir_);
  ASSERT_TRUE(cache.Save("crash", "recipe-a", samples_));
  const fs::path path = cache.PathOf("crash");
  std::string good;
  {
    std::ifstream in(path, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    // The defaults match what was saved, so a case that gives only a spoil function is refused for
    // its bytes alone.
    std::string fingerprint = "recipe-a";
    size_t frames = 7;
    bool headIntact = false;  // only the samples are spoilt: Holds (which reads the head) still says yes
  };
  const Case cases[] = {
      {"another recipe", [](std::string&) {}, "recipe-b"},
      {"another length asked for", [](std::string&) {}, "recipe-a", 8},
      {"cut short", [](std::string& f) { f.resize(f.size() - 3); }},
      {"one sample bit flipped", [](std::string& f) { f[f.size() - 5] ^= 0x10; }, "recipe-a", 7, true},
      {"another file's magic", [](std::string& f) { f[0] = 'X'; }},
      {"a frame count that disagrees", [](std::string& f) { f[8 + 4 + 8] ^= 1; }},
      {"empty", [](std::string& f) { f.clear(); }},
      {"garbage at the end", [](std::string& f) { f += "tail"; }},
  };
  for (const auto& c : cases) {
    // Working on a fresh copy keeps the damage of one case out of the next.
    std::string bytes = good;
    c.spoil(bytes);
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before Load reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(cache.Load("crash", c.fingerprint, c.frames)) << c.what;
    // Holds leaves a flipped sample bit unnoticed but must still refuse a file that is cut short
    // or has bytes added.
    EXPECT_EQ(cache.Holds("crash", c.fingerprint, c.frames), c.headIntact) << c.what;
  }
  // A folder where the file should be.
  fs::remove(path);
  // The file has to be removed first, or a folder of the same name could not be made.
  fs::create_directories(path);
  EXPECT_FALSE(cache.Load("crash", "recipe-a", samples_.size())) << "a folder";
  EXPECT_FALSE(cache.Holds("crash", "recipe-a", samples_.size())) << "a folder";
  EXPECT_FALSE(cache.Save("crash", "recipe-a", samples_)) << "a folder cannot be replaced";
}

TEST_F(SampleCacheTest, AFolderThatCannotBeWrittenRefusesTheSave) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes through permissions";
  fs::create_directories(dir_);
  // Reading and entering are allowed but not writing, so the cache cannot create its "sounds"
  // folder inside.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  engine::SampleCache cache(dir_ / "sounds");
  EXPECT_FALSE(cache.Save("click", "recipe-a", samples_));
  EXPECT_FALSE(cache.Load("click", "recipe-a", samples_.size()));
}

TEST(SampleCacheDirectory, FollowsTheCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old only
  // tells whether the variable was set, so that an unset one is unset again.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", "/var/cache-home", 1);
  EXPECT_EQ(engine::SampleCache::DefaultDirectory(), fs::path("/var/cache-home/baymark/sounds"));
  setenv("XDG_CACHE_HOME", "relative", 1);
  EXPECT_EQ(engine::SampleCache::DefaultDirectory().filename(), "sounds");
  EXPECT_NE(engine::SampleCache::DefaultDirectory(), fs::path("relative/baymark/sounds")) << "only an absolute cache home";
  if (old) {
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
