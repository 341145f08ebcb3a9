#pragma once
// Each test gets an empty in-memory store behind engine::Prefs.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/state/GameData.h"

namespace statetest {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Bind(store_.get());
    game::GameData::currentLevel = 0;
  }
  void TearDown() override { engine::Prefs::Bind(nullptr); }
  engine::Store& store() { return *store_; }

 private:
  std::unique_ptr<engine::Store> store_ = engine::Store::InMemory();
};

}  // namespace statetest
