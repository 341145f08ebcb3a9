#pragma once
// Builds pages from their files: one canvas per page (its sorting order from the file), the
// page root with its UiPage, the elements with their rect transforms, graphics and controls in
// the theme's look, the shade, and the page's PageTween records. Controls are connected to
// the page's actions by name; the builder hands no element to any component.
#include <filesystem>
#include <string>

#include "game/ui/PageDesc.h"
#include "game/ui/Theme.h"

namespace engine {
class World;
}

namespace game {

class UiPage;

class PageBuilder {
 public:
  // The theme of `dataDir`/ui/theme.json; a bad theme is logged (file, entry, field) and the
  // built-in one is used.
  static Theme LoadTheme(const std::filesystem::path& dataDir);
  // Builds `dataDir`/ui/`file` into the world. A missing or bad file is logged naming the file,
  // page, element and field, and nothing of it is built (nullptr): the scene starts without it.
  static UiPage* Load(engine::World& world, const std::filesystem::path& dataDir, const std::string& file,
                      const Theme& theme);
  static UiPage* Build(engine::World& world, const PageDesc& desc, const Theme& theme);
};

}  // namespace game
