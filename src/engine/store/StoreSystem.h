#pragma once
// Ties the store to the frame: commits at the end of every frame, a durable point when the
// application is paused (the world pauses it on focus loss too, once), and the clean-quit
// close on quit.
#include "engine/core/System.h"
#include "engine/store/Store.h"

namespace engine {

class StoreSystem : public System {
 public:
  explicit StoreSystem(Store& s) : store_(s) {}

  void EndOfFrame(World&) override { store_.Commit(); }
  void ApplicationPause(World&, bool paused) override;
  void ApplicationQuit(World&) override { store_.Close(); }

  Store& store() { return store_; }

 private:
  Store& store_;
};

}  // namespace engine
