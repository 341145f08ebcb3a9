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
  // A translucent copy of what is drawn of the player's vehicle, part by part where it sits
  // on the vehicle now; it casts no shadow.
  engine::GameObject* root = world().CreateGameObject("Ghost");
  body_ = root;
  root->SetActive(SwitchedOn());
  auto paint = engine::Material::Create("Transparent", kGhostColour);
  const engine::Transform* from = player->transform();
  const glm::quat unturn = glm::inverse(from->rotation());
  for (engine::MeshRenderer* part : player->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!part->mesh() || OnTheGuide(*part->transform(), *from)) continue;
    const engine::Transform* t = part->transform();
    engine::GameObject* copy = world().CreateGameObject("GhostPart", root->transform());
    copy->transform()->setLocalPosition(from->InverseTransformPoint(t->position()));
    copy->transform()->setLocalRotation(unturn * t->rotation());
    copy->transform()->setLocalScale(t->lossyScale());
    copy->AddComponent<engine::MeshRenderer>(part->mesh(), paint)->setCastShadows(false);
  }
  Place();
}

void Ghost::FixedUpdate() { ++step_; }

bool Ghost::SwitchedOn() { return engine::Prefs::GetInt(Keys::kGhost, 0) == Keys::kYes; }

void Ghost::Switch(bool on) { engine::Prefs::SetInt(Keys::kGhost, on ? Keys::kYes : 0); }

void Ghost::LateUpdate() {
  engine::GameObject* root = body_.get();
  if (!root) return;
  // The settings page switches it on and off at once.
  if (root->activeSelf() != SwitchedOn()) root->SetActive(SwitchedOn());
  Place();
}

// Between the two samples of the track round the level's clock: its fixed steps so far and
// the part of the next one already waiting.
void Ghost::Place() {
  engine::GameObject* root = body_.get();
  if (!root) return;
  const float h = world().time().fixedDeltaTime;
  const double into = h > 0.f ? std::clamp(world().fixedStepPhase() / h, 0.f, 1.f) : 0.f;
  const double at = (static_cast<double>(step_) + into) / Replay::kTrackEvery;
  const size_t last = track.size() - 1;
  const size_t i = std::min(static_cast<size_t>(at), last);
  const size_t j = std::min(i + 1, last);
  const float f = i == j ? 0.f : static_cast<float>(at - static_cast<double>(i));
  root->transform()->SetPositionAndRotation(glm::mix(PositionOf(track[i]), PositionOf(track[j]), f),
                                            glm::slerp(RotationOf(track[i]), RotationOf(track[j]), f));
}

}  // namespace game
