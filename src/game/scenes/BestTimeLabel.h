#pragma once
// Keeps a text showing the best time of the level being played (the completion page's line).
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class BestTimeLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> label;  // the text on this object when not set

  void Update() override;

 private:
  // The line as last made, and what it was made from: it is made again only when the save's
  // values or the level's vehicle type may have changed.
  std::string line_;
  uint64_t storeSerial_ = 0;
  uint64_t storeChanges_ = 0;
  int vehicleType_ = -1;
};

}  // namespace game
