#pragma once
// Checked reading of one JSON object of a page or theme file: every read names its field, a
// wrong type or a field nobody reads is a UiDataError naming the file, page, element and field.
#include <optional>
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "game/ui/UiDataError.h"

namespace game {

class UiJson {
 public:
  // `prefix` is put before every field name ("button." for the fields of a button block).
  UiJson(const nlohmann::json& object, std::string file, std::string page, std::string element,
         std::string prefix = "");

  bool Has(const std::string& key) const { return j_.contains(key); }
  const nlohmann::json& Raw(const std::string& key);

  std::optional<std::string> String(const std::string& key);
  std::string RequiredString(const std::string& key);
  std::optional<bool> Bool(const std::string& key);
  std::optional<float> Number(const std::string& key);
  std::optional<int> Int(const std::string& key);
  // [x, y]
  std::optional<glm::vec2> Vec2(const std::string& key);
  // [a, b, c, d]
  std::optional<glm::vec4> Vec4(const std::string& key);
  // A nested object read with the same context and "key." before its fields.
  std::optional<UiJson> Object(const std::string& key);

  // Fails on the first field that no read asked for (a misspelt field never goes unnoticed).
  void Finish() const;
  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

  const std::string& file() const { return file_; }
  const std::string& page() const { return page_; }
  const std::string& element() const { return element_; }

 private:
  const nlohmann::json& j_;
  std::string file_, page_, element_, prefix_;
  std::set<std::string> read_;
};

}  // namespace game
