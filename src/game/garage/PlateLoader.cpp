#include "game/garage/PlateLoader.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/garage/PlateFolder.h"

namespace game {

void PlateLoader::Start() { StartCoroutine(Load()); }

engine::Routine PlateLoader::Load() {
  const std::filesystem::path folder = path.empty() ? PlateFolder::Current() : std::filesystem::path(path);
  const auto pictures = PlateFolder::List(folder);
  if (FileIndex < 0 || static_cast<size_t>(FileIndex) >= pictures.size()) {
    settled_ = true;
    co_return;
  }
  request_ = engine::TextureRequest::Get(PlateFolder::RequestFor(pictures[static_cast<size_t>(FileIndex)]));
  auto request = request_;
  while (!request->done()) co_await engine::NextFrame{};
  if (auto tex = request->texture()) {
    for (engine::GameObject* target : {target1.get(), target2.get()}) {
      if (!target) continue;
      if (auto* r = target->GetComponent<engine::Renderer>()) {
        auto m = r->material();
        m->setMainTexture(tex);
        m->setColor(glm::vec4(1.f));  // the picture as it is, not tinted by the plain plate's colour
      }
    }
  } else {
    engine::Log::Info("Plate pictures: " + request->error());
  }
  settled_ = true;
}

}  // namespace game
