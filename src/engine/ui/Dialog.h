#pragma once
// Marks a page that the Escape key (or the phone's back button) closes: the topmost active
// dialog's onCancel runs.
#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Dialog : public Component {
 public:
  UIEvent<> onCancel;
};

}  // namespace engine
