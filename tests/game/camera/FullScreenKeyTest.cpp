/*
 * Presses keys on an InputSystem added to a test world and checks which of them make a
 * FullScreenKey component flip the mode held by Screen. Screen is static and outlives a test, so
 * both tests reset it first and last. Frames are stepped after a key change to let the component
 * see it.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "game/camera/FullScreenKey.h"
#include "support/TestWorld.h"

namespace {

TEST(FullScreenKeyTest, F11TogglesFullScreenOncePerPressAndKeepsTheSize) {
  engine::Screen::Reset();
  engine::Screen::SetResolution(1600, 900, false);
  engine::InputSystem input;
  testsupport::TestWorld w;
  w->AddSystem(&input);
  w->CreateGameObject("Keys")->AddComponent<game::FullScreenKey>();
  const bool expected[] = {true, false, true};
  for (bool full : expected) {
    // Starting windowed, the three presses end in full screen, which the F10 check below relies
    // on.
    input.SetKey("f11", true);
    w.Frames(3);  // held: one switch only
    input.SetKey("f11", false);
    w.Frames(1);
    EXPECT_EQ(engine::Screen::fullScreen(), full);
    EXPECT_EQ(engine::Screen::width(), 1600);
    EXPECT_EQ(engine::Screen::height(), 900);
  }
  input.SetKey("f10", true);
  w.Frames(2);
  EXPECT_TRUE(engine::Screen::fullScreen()) << "other keys leave it alone";
  engine::Screen::Reset();
}

TEST(FullScreenKeyTest, AltEnterSwitchesAndEnterAloneDoesNot) {
  engine::Screen::Reset();
  engine::InputSystem input;
  testsupport::TestWorld w;
  w->AddSystem(&input);
  w->CreateGameObject("Keys")->AddComponent<game::FullScreenKey>();
  struct Case {
    const char* modifier;  // held before the key goes down; "" for none
    const char* key;
    bool switches;
  };
  const Case cases[] = {{"left alt", "return", true}, {"right alt", "enter", true}, {"", "return", false},
                        {"left ctrl", "return", false}, {"left alt", "space", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.modifier) + " + " + c.key);
    const bool before = engine::Screen::fullScreen();
    if (*c.modifier) input.SetKey(c.modifier, true);
    w.Frames(1);
    input.SetKey(c.key, true);
    w.Frames(2);
    input.SetKey(c.key, false);
    if (*c.modifier) input.SetKey(c.modifier, false);
    w.Frames(1);
    // For two bools != is exclusive or: a switching case must flip the mode, any other must keep
    // it. The mode carries over between cases, hence the reading taken before each press.
    EXPECT_EQ(engine::Screen::fullScreen(), before != c.switches);
  }
  engine::Screen::Reset();
}

}  // namespace
