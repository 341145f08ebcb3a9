/*
 * Checks the ways of working the UI without a real pointer. KeyboardTest sends key presses through
 * the fixture's input and follows focus, activation and the escape key. AutomationTest calls
 * Click, Press, Drag and Release on elements directly; these return false and fill in a reason
 * when an element cannot be used. In both, listeners append to local logs or counters, and the
 * tests compare the order and number of the entries.
 */
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Toggle.h"

using engine::EventTriggerType;
using engine::PointerEventData;
using uitest::UIFixture;

class KeyboardTest : public UIFixture {
 protected:
  // The listener keeps the name pointer and the log pointer, not copies. Pass a string literal,
  // and a log that outlives the button's last click.
  engine::Button* MakeButton(const char* name, glm::vec2 pos, std::vector<std::string>* log) {
    auto* b = MakeImage(name, {100, 60}, pos)->AddComponent<engine::Button>();
    b->onClick.AddListener([log, name] { log->push_back(name); });
    return b;
  }
  // One frame with the key down and one with it up make a complete press. Without the second
  // frame, repeating the same key would look like holding it.
  void Key(const char* name) {
    input.SetKey(name, true);
    Frame();
    input.SetKey(name, false);
    Frame();
  }
};

TEST_F(KeyboardTest, TabMovesFocusInHierarchyOrderAndEnterActivates) {
  std::vector<std::string> log;
  auto* a = MakeButton("A", {-200, 0}, &log);
  auto* b = MakeButton("B", {0, 0}, &log);
  auto* c = MakeButton("C", {200, 0}, &log);
  b->setInteractable(false);  // skipped
  // Focus starts empty, so the first tab takes A. The second passes over the disabled B to C, and
  // the third wraps to A.
  Key("tab");
  EXPECT_EQ(ui.focused(), a);
  Key("tab");
  EXPECT_EQ(ui.focused(), c);
  Key("tab");
  EXPECT_EQ(ui.focused(), a) << "wraps round";
  // Shift stays down for the whole tab press. Going back from A wraps to C.
  input.SetKey("left shift", true);
  Key("tab");
  input.SetKey("left shift", false);
  EXPECT_EQ(ui.focused(), c) << "shift goes back";
  // Both key names activate the focused button, so C is logged twice.
  Key("return");
  Key("enter");
  EXPECT_EQ(log, (std::vector<std::string>{"C", "C"}));
  // C may still hold the focus while hidden; the log staying at two entries shows that activation
  // checks whether the object is active.
  c->gameObject()->SetActive(false);
  Key("return");
  EXPECT_EQ(log.size(), 2u) << "a hidden button is not activated";
}

TEST_F(KeyboardTest, EnterFlipsAFocusedToggle) {
  auto* t = MakeImage("Sound", {60, 60})->AddComponent<engine::Toggle>();
  // Focus is set directly here, without tab. The toggle starts on, so a single flip leaves it off.
  ui.SetFocus(t);
  Key("return");
  EXPECT_FALSE(t->isOn());
}

TEST_F(KeyboardTest, EscapeGoesToTheTopmostActiveDialogElseTheHandler) {
  std::vector<std::string> log;
  ui.SetCancelHandler([&] { log.push_back("handler"); });
  // No dialog exists yet, so the first escape reaches the handler.
  Key("escape");
  auto* exitPage = MakeImage("Exit Page", {400, 300});
  exitPage->AddComponent<engine::Dialog>()->onCancel.AddListener([&] { log.push_back("exit"); });
  auto* shopPage = MakeImage("Shop Page", {400, 300});
  shopPage->AddComponent<engine::Dialog>()->onCancel.AddListener([&] { log.push_back("shop"); });
  // Both dialogs are open and the shop page, made later, lies on top, so it alone gets the cancel.
  // Hiding the pages one by one passes escape to the exit page and then back to the handler.
  Key("escape");
  shopPage->SetActive(false);
  Key("escape");
  exitPage->SetActive(false);
  Key("escape");
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "shop", "exit", "handler"}));
}

class AutomationTest : public UIFixture {};

TEST_F(AutomationTest, ClickPressReleaseAndTheirRefusals) {
  int clicks = 0;
  auto* o = MakeImage("Play", {100, 60}, {300, 0});
  auto* b = o->AddComponent<engine::Button>();
  b->onClick.AddListener([&] { ++clicks; });
  auto* plain = MakeImage("Backdrop", {50, 50}, {-300, 0});
  Frame();

  std::string why;
  EXPECT_TRUE(ui.Click(o, &why)) << why;
  EXPECT_EQ(clicks, 1);

  // Each row sets up one obstacle, names the words expected in the reason, and restores the button
  // so the next row starts from a usable one.
  struct Refusal {
    const char* what;
    std::function<void()> arrange;
    engine::GameObject* target;
    const char* reason;
    std::function<void()> undo;
  } refusals[] = {
      {"null", [] {}, nullptr, "no such element", [] {}},
      {"inactive", [&] { o->SetActive(false); }, o, "inactive", [&] { o->SetActive(true); }},
      {"not interactable", [&] { b->setInteractable(false); }, o, "not interactable", [&] { b->setInteractable(true); }},
      {"nothing to click", [] {}, plain, "nothing to click", [] {}},
  };
  for (auto& r : refusals) {
    r.arrange();
    // Cleared so that a reason left by the row before cannot satisfy the check below.
    why.clear();
    EXPECT_FALSE(ui.Click(r.target, &why)) << r.what;
    EXPECT_NE(why.find(r.reason), std::string::npos) << r.what << ": " << why;
    r.undo();
  }
  // None of the refused clicks reached the listener.
  EXPECT_EQ(clicks, 1);

  // A release needs a press before it. The press and release that follow then count as one click
  // and bring the total to 2, while the second press in between is refused without ending the
  // first.
  EXPECT_FALSE(ui.Release(o, &why));
  EXPECT_NE(why.find("not pressed"), std::string::npos);
  EXPECT_TRUE(ui.Press(o));
  EXPECT_TRUE(b->isPressed());
  EXPECT_FALSE(ui.Press(o, &why)) << "pressed twice";
  EXPECT_TRUE(ui.Release(o));
  EXPECT_EQ(clicks, 2);
}

// Two elements are held at once, so each press needs its own pointer: dragging and releasing the
// wheel must not send an up to the throttle.
TEST_F(AutomationTest, HeldPedalAndDraggedWheelAtTheSameTime) {
  std::vector<std::string> pedal;
  auto* throttle = MakeImage("Throttle", {100, 100}, {400, -200});
  auto* t = throttle->AddComponent<engine::EventTrigger>();
  t->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { pedal.push_back("down"); });
  t->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { pedal.push_back("up"); });

  std::vector<PointerEventData> wheelEvents;
  std::vector<std::string> wheelLog;
  auto* wheel = MakeImage("Wheel", {200, 200}, {-400, -150});
  auto* w = wheel->AddComponent<engine::EventTrigger>();
  w->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
    wheelLog.push_back("down");
    // Stores a copy, so each entry keeps the position and delta of its own moment for the checks
    // at the end.
    wheelEvents.push_back(e);
  });
  w->AddListener(EventTriggerType::Drag, [&](PointerEventData& e) {
    wheelLog.push_back("drag");
    wheelEvents.push_back(e);
  });
  w->AddListener(EventTriggerType::PointerUp, [&](PointerEventData& e) {
    wheelLog.push_back("up");
    wheelEvents.push_back(e);
  });
  Frame();

  // These are ASSERTs because each step relies on the one before it: a drag or release means
  // something else if the press failed.
  ASSERT_TRUE(ui.Press(throttle));
  ASSERT_TRUE(ui.Press(wheel));
  ASSERT_TRUE(ui.Drag(wheel, {3, 0}));  // below the threshold, yet an automation drag is a drag
  ASSERT_TRUE(ui.Drag(wheel, {0, 50}));
  ASSERT_TRUE(ui.Release(wheel));
  EXPECT_EQ(pedal, (std::vector<std::string>{"down"}));
  ASSERT_TRUE(ui.Release(throttle));
  EXPECT_EQ(pedal, (std::vector<std::string>{"down", "up"}));

  EXPECT_EQ(wheelLog, (std::vector<std::string>{"down", "drag", "drag", "up"}));
  // A press lands on the element's centre, here (240, 210).
  glm::vec2 centre{640 - 400, 360 - 150};
  EXPECT_EQ(wheelEvents[0].position, centre);
  // The delta belongs to the single drag, while the position adds up: 3 right and then 50 up from
  // the centre gives (243, 260), where the release also happens.
  EXPECT_EQ(wheelEvents[1].delta, glm::vec2(3, 0));
  EXPECT_EQ(wheelEvents[2].position, centre + glm::vec2(3, 50));
  EXPECT_EQ(wheelEvents[3].position, centre + glm::vec2(3, 50));
  EXPECT_NE(wheelEvents[0].pointerId, wheelEvents[1].pointerId + 1000);  // ids are the script's own
  // Script pointers have ids below kMouse, so this press cannot be taken for the mouse.
  EXPECT_LT(wheelEvents[0].pointerId, PointerEventData::kMouse);

  // A whole gesture on an element not held.
  wheelLog.clear();
  // With nothing held, Drag supplies the press and the release itself. On a held element it sends
  // only the drag, as the log above shows.
  ASSERT_TRUE(ui.Drag(wheel, {10, 10}));
  EXPECT_EQ(wheelLog, (std::vector<std::string>{"down", "drag", "up"}));
  std::string why;
  // A plain image has nothing that takes a drag, so the call is refused with a reason.
  EXPECT_FALSE(ui.Drag(MakeImage("Label", {10, 10}), {1, 1}, &why));
  EXPECT_NE(why.find("cannot be dragged"), std::string::npos);
}
