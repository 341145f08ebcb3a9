// Plate pictures from the player's folder: what is listed, what is refused, and where a
// picture ends up.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/ImageLoader.h"
#include "game/garage/PlateFolder.h"
#include "game/garage/PlateLoader.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A picture of one colour, so that which file was read shows in its pixels.
void WritePng(const fs::path& p, int w, int h, unsigned char red) {
  std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 255);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = red;
  ASSERT_TRUE(stbi_write_png(p.c_str(), w, h, 4, px.data(), w * 4));
}

void WriteJpeg(const fs::path& p, int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w * h * 3), 90);
  ASSERT_TRUE(stbi_write_jpg(p.c_str(), w, h, 3, px.data(), 90));
}

// A JPEG whose Huffman table declares more codes than a table holds (found by fuzzing; also
// in the fuzz corpus): refused, never decoded past the table.
const std::string kBadHuffmanJpeg(
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43"
    "\x00\x03\x02\x02\x02\x02\x02\x03\x02\x02\x02\x03\x03\x03\x03\x04\x06\x04\x04\x04\x04\x04\x08\x06"
    "\x06\x05\x06\x09\x08\x0a\x0a\xff\xff\xff\xff\x0a\x0c\x0f\x0c\x0a\x0b\x0e\x0b\x09\x09\x0d\x11\x0d"
    "\x0e\x0f\x10\x10\x13\x0c\x11\x12\x0a\x10\x12\x10\x13\x0f\x10\x10\x10\xff\xdb\x00\x43\x01\x03\x03"
    "\x03\x04\x03\x04\x08\x04\x04\x08\x10\x0b\x09\x0b\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10"
    "\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10"
    "\x10\x10\x10\x10\x03\x02\x02\x02\x10\x10\x10\x10\x10\x10\xff\xc0\x00\x11\x08\x00\x08\x00\x08\x03"
    "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\xff\xff\xff"
    "\xff\x00\x00\x00\x00\x00\x08\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\xff\xc4\x00\x15\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x07\x08\xff\xc4\x00\x14\x11\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\x39\x03\xd3\x7b\xff\xd9",
    286);

int SkipLines() {
  auto lines = engine::Log::Captured();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Plate pictures: skipped") != std::string::npos;
  }));
}

class PlateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("baymark-plates-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    folder = root / "plates";
    fs::create_directories(folder);
    engine::Prefs::DeleteAll();
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    fs::remove_all(root);
    engine::Prefs::DeleteAll();
  }
  // Runs frames until the loader has its answer: the picture is read on another thread, so
  // the frames go on meanwhile (a frame never waits for it) and real time has to pass.
  template <class L>
  void Settle(testsupport::TestWorld& w, L* loader) {
    for (int i = 0; i < 5000 && !loader->settled(); ++i) {
      w.Frames(1);
      usleep(1000);
    }
    ASSERT_TRUE(loader->settled());
  }
  fs::path root, folder;
};

// Only readable PNG and JPEG files within the limits, directly in the folder, by name; each
// other file costs one log line, a sub-folder none.
TEST_F(PlateFolderTest, ListsPicturesByNameAndSkipsTheRestWithALineEach) {
  WritePng(folder / "b.png", 8, 4, 10);
  WriteJpeg(folder / "a.jpg", 8, 8);
  WriteBytes(folder / "c.txt", "not a picture");
  WriteBytes(folder / "d.png", "\x89PNG\r\n\x1a\n" + std::string(40, 'x'));        // a damaged header
  WriteBytes(folder / "e.png", "\x89PNG\r\n\x1a\n" + std::string(5u << 20, '\0'));  // 5 MB
  WritePng(folder / "f.png", 3000, 2, 10);                                          // too wide
  fs::create_directories(folder / "g-folder");
  WritePng(folder / "g-folder" / "inner.png", 4, 4, 10);
  WritePng(root / "outside.png", 4, 4, 10);
  fs::create_symlink(root / "outside.png", folder / "h-link-out.png");
  fs::create_symlink(folder / "b.png", folder / "i-link-in.png");
  WritePng(folder / "j.png", 2048, 1, 10);  // exactly at the limit

  const auto list = game::PlateFolder::List(folder);
  std::vector<std::string> names;
  for (const auto& p : list) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.png", "i-link-in.png", "j.png"}));
  EXPECT_EQ(SkipLines(), 5) << "c.txt, d.png, e.png, f.png and the link out";
  game::PlateFolder::List(folder);
  EXPECT_EQ(SkipLines(), 5) << "listed again, the same files are not reported again";
  // A file replaced is checked again: a picture that became text goes, text that became a
  // picture comes.
  WriteBytes(folder / "b.png", "no longer a picture");
  WritePng(folder / "c.txt", 4, 4, 10);
  names.clear();
  for (const auto& p : game::PlateFolder::List(folder)) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "c.txt", "j.png"})) << "the link in follows b.png out";
  EXPECT_TRUE(game::PlateFolder::List(root / "missing").empty());
}

TEST_F(PlateFolderTest, ReadRequestsAreFileAddressesOfFullPaths) {
  EXPECT_EQ(game::PlateFolder::RequestFor("/mnt/sdcard/Quindle/Plate/a.png"), "file:///mnt/sdcard/Quindle/Plate/a.png");
  struct Case {
    const char* url;
    const char* path;
  } cases[] = {{"file:///a/b.png", "/a/b.png"}, {"file://relative.png", ""}, {"http://host/a.png", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(engine::TextureRequest::PathOf(c.url), fs::path(c.path)) << c.url;
}

// The preview shows the first picture of the listing; a missing folder is made and the
// preview then says where pictures go; a file where the folder should be is reported.
TEST_F(PlateFolderTest, PreviewShowsTheFirstPictureOrWhereToPutThem) {
  WritePng(folder / "2.png", 6, 3, 200);
  WritePng(folder / "1.png", 4, 2, 50);
  struct Case {
    fs::path path;
    bool picture;
    bool folderAfter;
  } cases[] = {{folder, true, true}, {root / "new" / "plates", false, true}, {root / "file-here", false, false}};
  WriteBytes(root / "file-here", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    testsupport::TestWorld w;
    auto* o = w->CreateGameObject("Preview");
    auto* img = o->AddComponent<engine::Image>();
    auto* text = o->AddComponent<engine::Text>();
    auto* loader = o->AddComponent<game::ImageLoader>();
    loader->Plate = img;
    loader->FolderText = text;
    loader->path = c.path.string();
    Settle(w, loader);
    EXPECT_EQ(fs::is_directory(c.path), c.folderAfter);
    if (c.picture) {
      ASSERT_NE(img->sprite, nullptr);
      EXPECT_EQ(img->sprite->width(), 4);
      EXPECT_EQ(img->sprite->GetPixel(0, 0).r, 50) << "the first file by name";
    } else {
      EXPECT_EQ(img->sprite, nullptr);
      EXPECT_NE(text->text().find(c.path.string()), std::string::npos) << text->text();
    }
  }
  EXPECT_EQ(engine::Log::CapturedErrors().size(), 1u) << "only the file in the folder's place";
}

// A plate takes the picture at FileIndex on each target's own material; indices outside the
// listing, a missing folder and an unreadable picture leave the plates alone.
TEST_F(PlateFolderTest, PlatesTakeThePictureAtTheirIndexOnTheirOwnMaterial) {
  WritePng(folder / "a.png", 4, 4, 50);
  WritePng(folder / "b.png", 4, 4, 200);
  struct Case {
    int index;
    fs::path path;
    int red;  // -1: unchanged
  } cases[] = {{1, folder, 200}, {0, folder, 50}, {3, folder, -1}, {-1, folder, -1}, {0, root / "missing", -1},
               {2, folder, -1}};  // c.jpg: refused by the decoder, the plates stay plain
  WriteBytes(folder / "c.jpg", kBadHuffmanJpeg);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    testsupport::TestWorld w;
    auto shared = std::make_shared<engine::Material>();
    auto* front = w->CreateGameObject("PlateFront");
    auto* back = w->CreateGameObject("PlateBack");
    auto* other = w->CreateGameObject("OtherCarPlate");
    for (auto* g : {front, back, other}) g->AddComponent<engine::MeshRenderer>()->setSharedMaterial(shared);
    auto* loader = w->CreateGameObject("Plates")->AddComponent<game::PlateLoader>();
    loader->target1 = front;
    loader->target2 = back;
    loader->FileIndex = c.index;
    loader->path = c.path.string();
    Settle(w, loader);
    EXPECT_EQ(shared->mainTexture(), nullptr) << "the shared material is never changed";
    EXPECT_EQ(other->GetComponent<engine::MeshRenderer>()->drawMaterial()->mainTexture(), nullptr);
    for (auto* g : {front, back}) {
      auto tex = g->GetComponent<engine::MeshRenderer>()->drawMaterial()->mainTexture();
      if (c.red < 0) {
        EXPECT_EQ(tex, nullptr) << g->name();
      } else {
        ASSERT_NE(tex, nullptr) << g->name();
        EXPECT_EQ(tex->GetPixel(1, 1).r, c.red) << g->name();
      }
    }
  }
  EXPECT_FALSE(fs::exists(root / "missing")) << "plates never make the folder";
}

TEST_F(PlateFolderTest, TheDefaultFolderIsUnderTheDataFolderAndTheStoredOneWins) {
  EXPECT_EQ(game::PlateFolder::Current().filename(), "plates");
  engine::Prefs::SetString("PlateFolder", folder.string());
  EXPECT_EQ(game::PlateFolder::Current(), folder);
}

}  // namespace
