#pragma once
// A world stepped with a fixed frame time, for tests that count simulated frames.
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testsupport {

class TestWorld {
 public:
  explicit TestWorld(float dt = 1.f / 60.f) : dt_(dt) { engine::Log::ClearCaptured(); }
  engine::World& world() { return world_; }
  engine::World* operator->() { return &world_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step(dt_);
  }
  // Steps until the game time has advanced by at least s seconds; returns frames stepped.
  int Seconds(double s) {
    double end = world_.time().time + s - 1e-9;
    int n = 0;
    while (world_.time().time < end) {
      world_.Step(dt_);
      ++n;
    }
    return n;
  }
  float dt() const { return dt_; }

 private:
  float dt_;
  engine::World world_;
};

}  // namespace testsupport
