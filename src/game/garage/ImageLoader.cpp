/*
 * Shows one picture of a folder on a UI image, with its name in a text, through a routine that
 * spans frames. Each Show raises `generation_` and starts a Load, which lists the folder afresh,
 * requests the file and looks once a frame whether it has been read. After that wait it touches
 * the widgets only if its number is still the latest.
 */
#include "game/garage/ImageLoader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/garage/PlateFolder.h"

namespace game {

void ImageLoader::Start() { Show(index); }

void ImageLoader::Show(int i) {
  index = i;
  settled_ = false;
  StartCoroutine(Load(++generation_));
}

engine::Routine ImageLoader::Load(int generation) {
  auto say = [this](const std::string& text) {
    if (auto* t = FolderText.get()) t->setText(text);
  };
  auto picture = [this](std::shared_ptr<engine::Texture> tex) {
    // Read before the move below, which leaves `tex` empty.
    showing_ = tex != nullptr;
    if (auto* img = Plate.get()) {
      img->sprite = std::move(tex);
      img->uvRect = glm::vec4(0.f, 0.f, 1.f, 1.f);  // the whole picture
    }
  };
  folder_ = path.empty() ? PlateFolder::Current() : std::filesystem::path(path);
  PlateFolder::Ensure(folder_);
  pictures_ = PlateFolder::List(folder_);
  if (pictures_.empty()) {
    picture(nullptr);
    say("Put PNG or JPEG pictures in " + folder_.string());
    settled_ = true;
    co_return;
  }
  // Needs the non-empty listing ensured above. Index 7 with 3 pictures becomes 2, and the stored
  // value lets callers step on from there.
  index = std::clamp(index, 0, static_cast<int>(pictures_.size()) - 1);
  const std::filesystem::path file = pictures_[static_cast<size_t>(index)];
  request_ = engine::TextureRequest::Get(PlateFolder::RequestFor(file));
  auto request = request_;
  while (!request->done()) co_await engine::NextFrame{};
  if (generation != generation_) co_return;  // another picture was asked for meanwhile
  if (auto tex = request->texture()) {
    picture(std::move(tex));
    say(file.filename().string());
  } else {
    picture(nullptr);
    say(file.filename().string() + " cannot be read");
    engine::Log::Info("Plate pictures: " + request->error());
  }
  settled_ = true;
}

}  // namespace game
