/*
 * Puts the chosen picture of the plate folder on the renderers of up to two target objects, and
 * takes it off again. Start and Show both run Load, which waits over frames for the read and drops
 * the result when `generation_` has moved on. `changed_` records that a picture is on, so Plain
 * knows whether there is anything to undo.
 */
#include "game/garage/PlateLoader.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/Prefs.h"
#include "game/garage/PlateFolder.h"
#include "game/state/Keys.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

PlateLoader* PlateLoader::Fit(engine::GameObject& holder, engine::GameObject* front, engine::GameObject* back) {
  auto* plates = holder.AddComponent<PlateLoader>();
  plates->target1 = front;
  plates->target2 = back;
  plates->FileIndex = engine::Prefs::GetInt(Keys::kPlateIndex, 0);
  return plates;
}

PlateLoader* PlateLoader::FitOn(engine::GameObject& vehicle) {
  const PlateObjects plates = VehicleFactory::FindPlates(vehicle);
  // One plate is enough: the missing one is passed on as null, and the loops over the targets skip
  // it.
  if (!plates.front && !plates.back) return nullptr;
  return Fit(vehicle, plates.front, plates.back);
}

void PlateLoader::Start() { StartCoroutine(Load(++generation_)); }

void PlateLoader::Show(int index) {
  // Stored before the hidden check, so several calls on a hidden object end in one Show of the
  // last index from OnEnable.
  FileIndex = index;
  if (!gameObject()->activeInHierarchy()) {
    showWhenEnabled_ = true;  // routines do not run on a hidden object
    return;
  }
  settled_ = false;
  Plain();
  StartCoroutine(Load(++generation_));
}

void PlateLoader::OnEnable() {
  if (!showWhenEnabled_) return;
  // Cleared before the call, because Show sets it again if the object is still inactive.
  showWhenEnabled_ = false;
  Show(FileIndex);
}

void PlateLoader::Plain() {
  if (!changed_) return;
  for (engine::GameObject* target : {target1.get(), target2.get()}) {
    if (!target) continue;
    if (auto* r = target->GetComponent<engine::Renderer>()) {
      auto m = r->material();
      m->setMainTexture(nullptr);
      m->setColor(plainColour_);
    }
  }
  changed_ = false;
  shown_.clear();
}

engine::Routine PlateLoader::Load(int generation) {
  const std::filesystem::path folder = path.empty() ? PlateFolder::Current() : std::filesystem::path(path);
  const auto pictures = PlateFolder::List(folder);
  if (FileIndex < 0 || static_cast<size_t>(FileIndex) >= pictures.size()) {
    settled_ = true;
    co_return;
  }
  const std::filesystem::path file = pictures[static_cast<size_t>(FileIndex)];
  request_ = engine::TextureRequest::Get(PlateFolder::RequestFor(file));
  // The routine's own hold on its request: a newer Load replaces `request_` while this one may
  // still be waiting.
  auto request = request_;
  while (!request->done()) co_await engine::NextFrame{};
  if (generation != generation_) co_return;  // another picture was asked for meanwhile
  if (auto tex = request->texture()) {
    for (engine::GameObject* target : {target1.get(), target2.get()}) {
      if (!target) continue;
      if (auto* r = target->GetComponent<engine::Renderer>()) {
        auto m = r->material();
        // Saved only while no picture is on. Later the material is already white from the line
        // below, and saving that would lose the colour Plain puts back.
        if (!changed_) plainColour_ = m->color();
        m->setMainTexture(tex);
        m->setColor(glm::vec4(1.f));  // the picture as it is, not tinted by the plain plate's colour
      }
    }
    changed_ = true;
    shown_ = file.filename().string();
  } else {
    engine::Log::Info("Plate pictures: " + request->error());
  }
  settled_ = true;
}

}  // namespace game
