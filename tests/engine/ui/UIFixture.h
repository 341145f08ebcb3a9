#pragma once
// A world with script input, a UI system drawing into a local overlay, and a 1280 x 720
// canvas; helpers make elements the way scene builders do.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace uitest {

class UIFixture : public ::testing::Test {
 protected:
  UIFixture() : ui(&overlay) {
    tw->AddSystem(&input);
    tw->AddSystem(&ui);
    ui.setScreenSize({1280, 720});
    canvasObject = tw->CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
  }

  // A fixed-size image anchored at `anchor` of its parent.
  engine::GameObject* MakeImage(const char* name, glm::vec2 size, glm::vec2 pos = {0, 0},
                                engine::GameObject* parent = nullptr, glm::vec2 anchor = {0.5f, 0.5f}) {
    auto* o = tw->CreateGameObject(name, (parent ? parent : canvasObject)->transform());
    o->AddComponent<engine::RectTransform>()->Place(anchor, size, pos);
    o->AddComponent<engine::Image>();
    return o;
  }

  engine::RectTransform* RT(engine::GameObject* o) { return o->GetComponent<engine::RectTransform>(); }

  void Frame() {
    overlay.Clear();
    tw.Frames(1);
  }
  // Mouse press, then release, each in its own frame.
  void MouseDown(glm::vec2 p) {
    input.SetMouse(p);
    input.SetMouseButton(0, true);
    Frame();
  }
  void MouseMove(glm::vec2 p) {
    input.SetMouse(p);
    Frame();
  }
  void MouseUp(glm::vec2 p) {
    input.SetMouse(p);
    input.SetMouseButton(0, false);
    Frame();
  }

  testsupport::TestWorld tw;
  engine::InputSystem input;
  engine::Overlay overlay;
  engine::UISystem ui;
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
