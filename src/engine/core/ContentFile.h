#pragma once
// Reading content files (JSON data, scripts) so that every failure names its place: a file
// that is missing, a folder, too large or unreadable; a JSON document the library cannot read (bad syntax,
// bad UTF-8, nesting too deep), with the line and the path of the value where reading
// stopped; and numbers too large for a double, which are read as null and listed with their
// path so that a loader can refuse just the entry holding one.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// One step from the root to a value: a key of an object, or an index of an array.
struct JsonStep {
  std::string key;
  long index = -1;  // >= 0 for an array element
};

// A place in a document and what is wrong there.
struct JsonFault {
  std::vector<JsonStep> path;
  std::string problem;
  size_t line = 0;  // 1-based; 0 when unknown

  // "bay.size[0]" for the steps from `from` on; "" for the document itself.
  std::string PathText(size_t from = 0) const;
  // True when the path starts with `key`[index], e.g. levels[3].
  bool Within(const std::string& key, long index) const;
};

// A file or document that cannot be read at all.
class ContentFileError : public std::runtime_error {
 public:
  explicit ContentFileError(const std::string& message, JsonFault fault = {})
      : std::runtime_error(message), fault_(std::move(fault)) {}
  const JsonFault& fault() const { return fault_; }

 private:
  JsonFault fault_;
};

struct JsonDocument {
  nlohmann::json root;
  // Numbers beyond a double's range, left as null in `root`.
  std::vector<JsonFault> overflows;

  // The overflows inside `key`[index].
  std::vector<const JsonFault*> OverflowsWithin(const std::string& key, long index) const;
};

class ContentFile {
 public:
  static constexpr size_t kMaxBytes = 16u << 20;

  // The whole file as text. Throws ContentFileError("<file>: is missing" / "is a folder, not a
  // file" / "cannot be read (...)" / "is N bytes, more than the M allowed").
  static std::string ReadText(const std::filesystem::path& file, size_t maxBytes = kMaxBytes);
  // Parses a document. Throws ContentFileError("line L, at <path>: <problem>") when it cannot
  // be read; numbers too large for a double become null and are listed in `overflows`.
  static JsonDocument ParseJson(const std::string& text);
};

}  // namespace engine
