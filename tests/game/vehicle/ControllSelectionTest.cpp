// The settings screen's control choice: the stored type is what the next level's driver
// input applies.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/ControllSelection.h"
#include "support/TestWorld.h"

namespace {

// Plays both sides in turn: a menu world stores the choice, then a fresh level world reads it
// during start-up.
TEST(ControllSelection, StoredChoiceArrangesTheNextLevelsControls) {
  struct Case {
    int id;
    bool arrows, wheel;
  };
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    engine::Prefs::DeleteAll();
    {
      // This world is gone before the level is built, so the choice can travel only through Prefs.
      testsupport::TestWorld menu;
      game::ControllSelection* sel;
      {
        engine::World::BuildScope scope(menu.world());
        sel = menu->CreateGameObject("Settings")->AddComponent<game::ControllSelection>();
      }
      sel->SelectControl(c.id);
    }
    EXPECT_EQ(engine::Prefs::GetInt("Controll"), c.id);
    testsupport::TestWorld level;
    engine::GameObject *arrows, *wheel;
    {
      engine::World::BuildScope scope(level.world());
      arrows = level->CreateGameObject("Arrows");
      // Both groups start visible, so type 0 has to hide the wheel, type 1 the arrows and type 2
      // both.
      wheel = level->CreateGameObject("Wheel");
      auto* input = level->CreateGameObject("Controls")->AddComponent<game::CarInput>();
      input->arrowControlls = arrows;
      input->steeringWheelControll = wheel;
    }
    level.Seconds(0.1);
    EXPECT_EQ(arrows->activeSelf(), c.arrows);
    EXPECT_EQ(wheel->activeSelf(), c.wheel);
  }
  // Leaves no stored type behind for tests that run later.
  engine::Prefs::DeleteAll();
}

// SetFalse hides its target and does not toggle it, so the second call on the same page must leave
// it hidden.
TEST(ControllSelection, SetFalseHidesTheTargetAndToleratesNone) {
  testsupport::TestWorld w;
  engine::GameObject* page;
  game::ControllSelection* sel;
  {
    engine::World::BuildScope scope(w.world());
    page = w->CreateGameObject("Page");
    sel = w->CreateGameObject("Settings")->AddComponent<game::ControllSelection>();
  }
  sel->SetFalse(page);
  EXPECT_FALSE(page->activeSelf());
  sel->SetFalse(page);
  EXPECT_FALSE(page->activeSelf());
  sel->SetFalse(nullptr);  // an unset target is no crash
}

}  // namespace
