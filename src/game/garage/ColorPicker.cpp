/*
 * Saves the colour picked for the vehicle last given to Show and applies it to that vehicle's
 * copy. Show has to come first: until then vehicleID_ is -1 and SetColor stores nothing.
 */
#include "game/garage/ColorPicker.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/garage/ColorLoader.h"
#include "game/state/Keys.h"

namespace game {

void ColorPicker::Show(int vehicleID, ColorLoader* paint) {
  vehicleID_ = vehicleID;
  paint_ = paint;
  // The id is kept even without a paint, so a pick is still stored; the swatches just keep their
  // earlier colours.
  if (!paint) return;
  for (size_t i = 0; i < swatches.size() && i < paint->Colors.size(); ++i) {
    if (auto* g = swatches[i].get()) g->setColor(paint->Colors[i]);
  }
}

void ColorPicker::SetColor(int id) {
  if (id < 0 || id >= ColorLoader::kColours) {
    engine::Log::Error("ColorPicker: there is no colour " + std::to_string(id) + " (colours 0 to " +
                       std::to_string(ColorLoader::kColours - 1) + ")");
    return;
  }
  const std::string key = Keys::Color(vehicleType, vehicleID_);
  if (key.empty() || vehicleID_ < 0) return;
  engine::Prefs::SetInt(key, id);
  if (auto* paint = paint_.get()) paint->Paint(id);
}

}  // namespace game
