#include "game/replay/Ghost.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/replay/ReplayRecorder.h"
#include "game/state/Keys.h"
#include "game/vehicle/TrailerHitch.h"

namespace game {

namespace {

constexpr glm::vec4 kGhostColour{0.6f, 0.85f, 1.f, 0.38f};

glm::vec3 PositionOf(const TrackPose& p) { return {p[0], p[1], p[2]}; }
glm::quat RotationOf(const TrackPose& p) { return glm::normalize(glm::quat(p[6], p[3], p[4], p[5])); }

// The guide arrow over the vehicle is the player's, not the ghost's.
bool OnTheGuide(const engine::Transform& part, const engine::Transform& vehicle) {
  for (const engine::Transform* t = &part; t && t != &vehicle; t = t->parent()) {
    if (t->gameObject()->CompareTag("Helper")) return true;
  }
  return false;
}

// A translucent copy of what is drawn of `source`, part by part where it sits on it now, as a
// new root named `name`; it casts no shadow.
engine::GameObject* CopyLook(engine::World& world, engine::GameObject& source, const char* name,
                             const std::shared_ptr<engine::Material>& paint) {
  engine::GameObject* root = world.CreateGameObject(name);
  const engine::Transform* from = source.transform();
  const glm::quat unturn = glm::inverse(from->rotation());
  for (engine::MeshRenderer* part : source.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!part->mesh() || OnTheGuide(*part->transform(), *from)) continue;
    const engine::Transform* t = part->transform();
    engine::GameObject* copy = world.CreateGameObject("GhostPart", root->transform());
    copy->transform()->setLocalPosition(from->InverseTransformPoint(t->position()));
    copy->transform()->setLocalRotation(unturn * t->rotation());
    copy->transform()->setLocalScale(t->lossyScale());
    copy->AddComponent<engine::MeshRenderer>(part->mesh(), paint)->setCastShadows(false);
  }
  return root;
}

}  // namespace

std::optional<Replay> Ghost::BestRunFor(VehicleType vehicle, int level) {
  if (ReplayRecorder::folder.empty()) return std::nullopt;
  const std::filesystem::path file = ReplayRecorder::folder / Replay::FileName(vehicle, level, true);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string error;
  auto run = Replay::Load(file, error);
  if (!run) {
    engine::Log::Error("Ghost: the best run is left out: " + error);
    return std::nullopt;
  }
  if (run->vehicle != vehicle || run->level != level || run->track.empty()) return std::nullopt;
  return run;
}

void Ghost::Start() {
  engine::GameObject* player = world().FindWithTag("Player");
  if (!player || track.empty()) return;
  auto paint = engine::Material::Create("Transparent", kGhostColour);
  body_ = CopyLook(world(), *player, "Ghost", paint);
  // The trailer is a root of its own beside the truck, as the player's is.
  const auto* hitch = player->GetComponent<TrailerHitch>();
  if (hitch && hitch->trailer && trailerTrack.size() == track.size()) {
    trailer_ = CopyLook(world(), *hitch->trailer.get(), "GhostTrailer", paint);
  }
  for (engine::GameObject* root : {body_.get(), trailer_.get()}) {
    if (root) root->SetActive(SwitchedOn());
  }
  Place();
}

void Ghost::FixedUpdate() { ++step_; }

bool Ghost::SwitchedOn() { return engine::Prefs::GetInt(Keys::kGhost, 0) == Keys::kYes; }

void Ghost::Switch(bool on) { engine::Prefs::SetInt(Keys::kGhost, on ? Keys::kYes : 0); }

void Ghost::LateUpdate() {
  // The settings page switches it on and off at once.
  for (engine::GameObject* root : {body_.get(), trailer_.get()}) {
    if (root && root->activeSelf() != SwitchedOn()) root->SetActive(SwitchedOn());
  }
  Place();
}

// Between the two samples of the track round the level's clock: its fixed steps so far and
// the part of the next one already waiting.
void Ghost::Place() {
  if (!body_ || track.empty()) return;
  const float h = world().time().fixedDeltaTime;
  const double into = h > 0.f ? std::clamp(world().fixedStepPhase() / h, 0.f, 1.f) : 0.f;
  const double at = (static_cast<double>(step_) + into) / Replay::kTrackEvery;
  const size_t last = track.size() - 1;
  const size_t i = std::min(static_cast<size_t>(at), last);
  const size_t j = std::min(i + 1, last);
  const float f = i == j ? 0.f : static_cast<float>(at - static_cast<double>(i));
  const auto put = [&](engine::GameObject* root, const std::vector<TrackPose>& poses) {
    if (!root || poses.size() != track.size()) return;
    root->transform()->SetPositionAndRotation(glm::mix(PositionOf(poses[i]), PositionOf(poses[j]), f),
                                              glm::slerp(RotationOf(poses[i]), RotationOf(poses[j]), f));
  };
  put(body_.get(), track);
  put(trailer_.get(), trailerTrack);
}

}  // namespace game
