#include "game/ui/FocusNavigator.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace game {

namespace {

constexpr float kStickStep = 0.6f;

struct Candidate {
  engine::Selectable* control;
  glm::vec2 at;
};

std::vector<Candidate> Visible(engine::World& world, engine::UISystem& ui) {
  std::vector<Candidate> out;
  for (auto* s : world.FindObjectsOfType<engine::Selectable>()) {
    if (!s->IsInteractable()) continue;
    glm::vec2 at{0.f};
    if (ui.Aim(s->gameObject(), engine::UISystem::PointerAim::Click, at)) out.push_back({s, at});
  }
  return out;
}

}  // namespace

bool FocusNavigator::Move(glm::vec2 direction) {
  auto* ui = world().GetSystem<engine::UISystem>();
  if (!ui) return false;
  const auto visible = Visible(world(), *ui);
  if (visible.empty()) return false;
  engine::Selectable* current = ui->focused();
  const Candidate* from = nullptr;
  for (const auto& c : visible) {
    if (c.control == current) from = &c;
  }
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (!from) {
    // Nothing visible has the focus: start at the control nearest the middle of the screen,
    // where each page keeps its main one.
    const glm::vec2 middle = ui->screenSize() * 0.5f;
    for (const auto& c : visible) {
      // Ties go to the control further left, then further up.
      const float score = glm::length(c.at - middle) + c.at.x * 1e-3f - c.at.y * 1e-6f;
      if (score < bestScore) bestScore = score, best = &c;
    }
  } else {
    // Controls within 45 degrees of the direction, straight ahead preferred over nearer ones
    // far to the side; when none lies in that cone, the nearest anywhere that way.
    const glm::vec2 dir = glm::normalize(direction);
    for (bool cone : {true, false}) {
      for (const auto& c : visible) {
        if (c.control == current) continue;
        const glm::vec2 d = c.at - from->at;
        const float along = glm::dot(d, dir);
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (along <= 1.f || (cone && across > along)) continue;
        const float score = along + across * 2.5f;
        if (score < bestScore) bestScore = score, best = &c;
      }
      if (best) break;
    }
  }
  if (!best) return false;
  ui->SetFocus(best->control);
  return true;
}

bool FocusNavigator::Submit() {
  auto* ui = world().GetSystem<engine::UISystem>();
  if (!ui) return false;
  engine::Selectable* f = ui->focused();
  glm::vec2 at{0.f};
  if (!f || !f->IsInteractable() || !ui->Aim(f->gameObject(), engine::UISystem::PointerAim::Click, at)) return false;
  f->Submit();
  return true;
}

void FocusNavigator::Update() {
  auto* input = engine::Input::Of(world());
  if (!input || (suspended && suspended())) return;
  auto* ui = world().GetSystem<engine::UISystem>();
  // A control that slid away or was covered gives the focus up, so Enter cannot press it.
  if (ui && ui->focused()) {
    glm::vec2 at{0.f};
    if (!ui->Aim(ui->focused()->gameObject(), engine::UISystem::PointerAim::Click, at)) ui->SetFocus(nullptr);
  }
  const bool pad = input->controllerConnected(0);
  auto padDown = [&](const char* b) { return pad && input->GetControllerButtonDown(b, 0); };
  glm::vec2 step{0.f};
  if (input->GetKeyDown("up") || padDown("dpup")) step = {0.f, 1.f};
  if (input->GetKeyDown("down") || padDown("dpdown")) step = {0.f, -1.f};
  if (input->GetKeyDown("left") || padDown("dpleft")) step = {-1.f, 0.f};
  if (input->GetKeyDown("right") || padDown("dpright")) step = {1.f, 0.f};
  if (pad) {
    const glm::vec2 stick{input->GetControllerAxis("leftx", 0), -input->GetControllerAxis("lefty", 0)};
    const bool pushed = glm::length(stick) >= kStickStep;
    if (pushed && !padHeld_ && step == glm::vec2(0.f)) {
      step = std::abs(stick.x) > std::abs(stick.y) ? glm::vec2(stick.x > 0.f ? 1.f : -1.f, 0.f)
                                                   : glm::vec2(0.f, stick.y > 0.f ? 1.f : -1.f);
    }
    padHeld_ = pushed;
  }
  if (step != glm::vec2(0.f)) Move(step);
  if (padDown("a")) {
    // A with nothing focused focuses first, as a first arrow would.
    if (!Submit()) Move({0.f, -1.f});
  }
}

}  // namespace game
