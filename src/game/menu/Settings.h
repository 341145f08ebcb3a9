#pragma once
// The garage's settings page (data/ui/garage-settings.json, wired by SettingsHud): switches for the ambient sound,
// the sea and the colour grading, a rendering-quality choice and a resolution choice, each
// shown from the save when the page starts and saved the moment it changes. Every choice
// takes effect: quality switches the renderer's preset at once, the resolution sizes the window
// (ResolutionChoice), colour grading switches the renderer's grading step, and the ambient
// sound and the sea are heard and seen in the levels (AmbientBed, SettingsLoader).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class Toggle;
class World;
}  // namespace engine

namespace game {

class Settings : public engine::Component {
 public:
  static constexpr const char* kPage = "GarageSettingsPage";

  // The page's controls (SettingsHud finds them by name and hands them over).
  engine::Ref<engine::Toggle> AmbientSound;
  engine::Ref<engine::Toggle> Sea;
  engine::Ref<engine::Toggle> amplifyColor;
  engine::Ref<engine::Text> resolutionState;
  engine::Ref<engine::Text> qualityState;

  void Start() override;

  // Store the switch's state: "AmbientSound", "Sea", "amplifyColor" = 3 when on, else 0.
  void Set_AmbientSound();
  void Set_Sea();
  void amplifyColor_Sea();
  // Only the offered ids (0, 3, 5 and 506, 720, 1080) are stored and applied; any other is
  // refused with a log line and changes nothing. Returns whether the id was taken.
  bool SetQualityLevel(int id);
  bool SetResolution(int id);

  // "Fastest", "Good", "Fantastic" for 0, 3, 5; nullptr for any other id.
  static const char* QualityLabel(int id);
  // "506", "720P", "1080P" for 506, 720, 1080; nullptr for any other id.
  static const char* ResolutionLabel(int id);
  // The resolution the page shows: the stored pick; without one, the offered size the window
  // has now (0 when it has none of them).
  static int ShownResolution();
  // The renderer's colour grading on while "amplifyColor" is 3 (the program's start, every
  // garage's start and each change of the switch); nothing without a renderer.
  static void ApplyColourGrading(engine::World& world);

 private:
  void ShowQuality(int id);
  void ShowResolution(int id);
};

}  // namespace game
