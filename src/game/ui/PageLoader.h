#pragma once
// Reads a page file of data/ui/ and checks it against the theme: every element has a unique
// name, anchors and pivots lie in 0..1, styles, icons and colours exist, tween records and
// toggle graphics name elements of the page. The first fault is thrown as a UiDataError
// naming the file, the page, the element and the field.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/ui/PageDesc.h"

namespace game {

class Theme;

class PageLoader {
 public:
  static PageDesc LoadFile(const std::filesystem::path& path, const std::string& label, const Theme& theme);
  static PageDesc ParseText(const std::string& text, const std::string& label, const Theme& theme);
  static PageDesc Parse(const nlohmann::json& j, const std::string& label, const Theme& theme);
};

}  // namespace game
