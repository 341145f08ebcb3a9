#include "game/camera/CameraManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/menu/SoundManager.h"

namespace game {

namespace {

struct VehicleSlot {
  const char* tag;
  const char* missing;
};

constexpr VehicleSlot kVehicleSlots[] = {
    {"Camera1", "Please add dashboard camera to car"},
    {"Camera2", "Please add top view camera to car"},
    {"Camera3", "Please add front view camera to car"},
    {"Camera4", "Please add orbit view camera to car"},
};

engine::Camera* CameraOf(engine::World& world, const char* tag) {
  engine::GameObject* go = world.FindWithTag(tag);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

void CameraManager::Start() { StartCoroutine(StartUp()); }

engine::Routine CameraManager::StartUp() {
  if (world().FindWithTag("MainCamera")) {
    Cams[0] = CameraOf(world(), "MainCamera");
  } else {
    engine::Log::Info("Please place the main camera object in the scene");
  }
  // The vehicle is spawned by its loader in the same frame; give it a moment to exist.
  co_await engine::WaitForSeconds{0.1f};
  for (int i = 0; i < 4; ++i) {
    const VehicleSlot& s = kVehicleSlots[i];
    if (world().FindWithTag(s.tag)) {
      Cams[static_cast<size_t>(i + 1)] = CameraOf(world(), s.tag);
    } else {
      engine::Log::Info(s.missing);
    }
  }
  ShowOnly(CameraID);
}

void CameraManager::NextCam() {
  // A slot left empty (a vehicle without that camera) is passed over: showing it would
  // switch every view off and leave the player with a black screen.
  int next = CameraID;
  for (int tries = 0; tries < kSlots; ++tries) {
    next = next < kSlots - 1 ? next + 1 : 0;
    if (Cams[static_cast<size_t>(next)]) break;
  }
  CameraID = next;
  ShowOnly(CameraID);
  if (SoundManager* sound = SoundManager::instance.get()) sound->OnCameraClick();
}

void CameraManager::ShowOnly(int slot) {
  for (auto& cam : Cams) {
    if (engine::Camera* c = cam.get()) c->setEnabled(false);
  }
  if (slot < 0 || slot >= kSlots || !Cams[static_cast<size_t>(slot)]) {
    // Same reason as in NextCam: fall back to the follow camera rather than to nothing.
    slot = 0;
  }
  if (engine::Camera* c = Cams[static_cast<size_t>(slot)].get()) {
    c->setEnabled(true);
    CameraID = slot;
  }
}

}  // namespace game
