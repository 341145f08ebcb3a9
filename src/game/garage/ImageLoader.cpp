#include "game/garage/ImageLoader.h"

#include "engine/core/Log.h"
#include "game/garage/PlateFolder.h"

namespace game {

void ImageLoader::Start() { StartCoroutine(Load()); }

engine::Routine ImageLoader::Load() {
  const std::filesystem::path folder = path.empty() ? PlateFolder::Current() : std::filesystem::path(path);
  PlateFolder::Ensure(folder);
  const auto pictures = PlateFolder::List(folder);
  if (pictures.empty()) {
    if (auto* t = FolderText.get()) t->setText("Put PNG or JPEG pictures in " + folder.string());
    settled_ = true;
    co_return;
  }
  request_ = engine::TextureRequest::Get(PlateFolder::RequestFor(pictures.front()));
  auto request = request_;
  while (!request->done()) co_await engine::NextFrame{};
  if (auto tex = request->texture()) {
    if (auto* img = Plate.get()) {
      img->sprite = tex;
      img->uvRect = glm::vec4(0.f, 0.f, 1.f, 1.f);  // the whole picture
    }
    if (auto* t = FolderText.get()) t->setText(pictures.front().filename().string());
  } else {
    engine::Log::Info("Plate pictures: " + request->error());
  }
  settled_ = true;
}

}  // namespace game
