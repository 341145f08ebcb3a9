/*
 * Reads one JSON object field by field and turns each mismatch into a UiDataError that says where
 * it is. The typed readers give nullopt for an absent field and go through Raw, which notes the
 * key as read. Finish, called after the last read, compares those notes with the object's keys.
 */
#include "game/ui/UiJson.h"

#include <cmath>

namespace game {

namespace {
const char* TypeName(const nlohmann::json& v) { return v.type_name(); }
}  // namespace

// Only a reference to the object is kept, so the JSON must outlive this reader and those made from
// it.
UiJson::UiJson(const nlohmann::json& object, std::string file, std::string page, std::string element,
               std::string prefix)
    : j_(object), file_(std::move(file)), page_(std::move(page)), element_(std::move(element)), prefix_(std::move(prefix)) {
  if (!j_.is_object()) {
    // Drops the trailing dot, so the prefix "button." is reported as the field "button".
    std::string field = prefix_.empty() ? "" : prefix_.substr(0, prefix_.size() - 1);
    throw UiDataError(file_, page_, element_, field, std::string("expected an object, found ") + TypeName(j_));
  }
}

void UiJson::Fail(const std::string& key, const std::string& problem) const {
  throw UiDataError(file_, page_, element_, prefix_ + key, problem);
}

const nlohmann::json& UiJson::Raw(const std::string& key) {
  // Has leaves no such note, so a field that is only tested for still counts as unknown in Finish.
  // An absent key makes at() throw the JSON library's own exception, hence the Has test in the
  // callers.
  read_.insert(key);
  return j_.at(key);
}

std::optional<std::string> UiJson::String(const std::string& key) {
  // Only absence gives nullopt; a field written as null is present and fails the type check.
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  if (!v.is_string()) Fail(key, std::string("expected a string, found ") + TypeName(v));
  return v.get<std::string>();
}

std::string UiJson::RequiredString(const std::string& key) {
  auto s = String(key);
  if (!s) Fail(key, "missing");
  if (s->empty()) Fail(key, "empty");
  return *s;
}

std::optional<bool> UiJson::Bool(const std::string& key) {
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  if (!v.is_boolean()) Fail(key, std::string("expected true or false, found ") + TypeName(v));
  return v.get<bool>();
}

std::optional<float> UiJson::Number(const std::string& key) {
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  if (!v.is_number()) Fail(key, std::string("expected a number, found ") + TypeName(v));
  const double d = v.get<double>();
  if (!std::isfinite(d)) Fail(key, "not a finite number");
  return static_cast<float>(d);
}

std::optional<int> UiJson::Int(const std::string& key) {
  auto n = Number(key);
  if (!n) return std::nullopt;
  // 12 and 12.0 both pass as 12, while 12.5 fails.
  if (std::floor(*n) != *n) Fail(key, "expected a whole number");
  return static_cast<int>(*n);
}

std::optional<glm::vec2> UiJson::Vec2(const std::string& key) {
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  // The size is tested before the elements, so a shorter array is never indexed.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    Fail(key, "expected two numbers [x, y]");
  }
  return glm::vec2(v[0].get<float>(), v[1].get<float>());
}

std::optional<glm::vec4> UiJson::Vec4(const std::string& key) {
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  if (!v.is_array() || v.size() != 4) Fail(key, "expected four numbers");
  glm::vec4 out;
  for (int i = 0; i < 4; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) Fail(key, "expected four numbers");
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
  return out;
}

std::optional<UiJson> UiJson::Object(const std::string& key) {
  if (!Has(key)) return std::nullopt;
  const auto& v = Raw(key);
  if (!v.is_object()) Fail(key, std::string("expected an object, found ") + TypeName(v));
  // The nested reader starts with an empty set of read keys and needs its own Finish. Prefixes add
  // up: "colour" inside "shadow" is reported as "shadow.colour".
  return UiJson(v, file_, page_, element_, prefix_ + key + ".");
}

void UiJson::Finish() const {
  for (const auto& [key, value] : j_.items()) {
    if (!read_.count(key)) Fail(key, "unknown field");
  }
}

}  // namespace game
