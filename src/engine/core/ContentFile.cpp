/*
 * Reads content files and parses JSON so that a failure can say on which line and at which path it
 * happened. ParseJson runs the library's event parser into PathTracker, which passes each event to
 * the DOM builder and keeps a stack of the open objects and arrays beside it. When reading stops,
 * the tracker holds the position, token, message and path, and ParseJson turns them into a
 * JsonFault. A number out of range is overwritten with null in a working copy of the text, which
 * is then parsed again from the start.
 */
#include "engine/core/ContentFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

constexpr size_t kMaxDepth = 64;
// Also bounds the work: each overflow costs one more parse of the whole text.
constexpr size_t kMaxOverflows = 64;

// Builds the document through the library's own DOM builder while keeping the path of the
// value being read, so that a failure can say where it happened.
class PathTracker {
 public:
  // With false the builder does not throw on a syntax error; errors arrive at parse_error below
  // instead.
  explicit PathTracker(json& root) : dom_(root, false) {}

  bool null() { return dom_.null() && Done(); }
  bool boolean(bool v) { return dom_.boolean(v) && Done(); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v) && Done(); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v) && Done(); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s) && Done(); }
  bool string(json::string_t& v) { return dom_.string(v) && Done(); }
  bool binary(json::binary_t& v) { return dom_.binary(v) && Done(); }
  bool start_object(size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(json::string_t& k) {
    // The key stays in the frame until the next one replaces it, so a failure inside its value is
    // reported under this key.
    frames_.back().key = k;
    return dom_.key(k);
  }
  // The order matters: Close pops the object's own frame, then Done counts the finished object as
  // one element of the array around it, if there is one.
  bool end_object() { return Close() && dom_.end_object() && Done(); }
  bool start_array(size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() { return Close() && dom_.end_array() && Done(); }
  bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    failed_ = true;
    position_ = position;
    token_ = token;
    id_ = e.id;
    message_ = e.what();
    // Taken now, while the frames still stand as they did where reading stopped. Returning false
    // ends the parse.
    path_ = Path();
    return false;
  }

  std::vector<JsonStep> Path() const {
    std::vector<JsonStep> out;
    // `next` is the index of the element being read, and index -1 marks an object key.
    for (const auto& f : frames_) out.push_back(f.array ? JsonStep{"", f.next} : JsonStep{f.key, -1});
    return out;
  }

  bool failed_ = false;
  bool tooDeep_ = false;
  size_t position_ = 0;
  std::string token_;
  int id_ = 0;
  std::string message_;
  std::vector<JsonStep> path_;

 private:
  struct Frame {
    bool array;
    long next = 0;
    std::string key;
  };
  // Runs after each complete value. In [7, 8, x two values are done, so `next` is 2 and the
  // failure at x is reported as [2].
  bool Done() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
    return true;
  }
  // Checked before the push, so at most kMaxDepth frames are open and the 65th level is refused.
  // The path is saved here because a false return stops the parser without a call to parse_error.
  bool Open(bool array) {
    if (frames_.size() >= kMaxDepth) {
      tooDeep_ = true;
      path_ = Path();
      return false;
    }
    frames_.push_back(Frame{array, 0, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

size_t LineAt(const std::string& text, size_t position) {
  position = std::min(position, text.size());
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// The library's message without its "[json.exception.parse_error.101] parse error at line
// 1, column 5: " preamble: the line is given separately.
std::string Problem(const std::string& what) {
  std::string s = what;
  // rfind with position 0 tests only the start of the string. Each cut needs both its opening
  // words and its end mark, so a message of another shape passes through whole.
  if (auto p = s.find("] "); p != std::string::npos && s.rfind("[json.exception", 0) == 0) s = s.substr(p + 2);
  if (s.rfind("parse error", 0) == 0) {
    if (auto p = s.find(": "); p != std::string::npos) s = s.substr(p + 2);
  }
  return s;
}

std::string Where(const JsonFault& f) {
  std::string s = "line " + std::to_string(f.line);
  // A fault at the root has no steps, so only the line is given.
  if (!f.path.empty()) s += ", at " + f.PathText();
  return s;
}

}  // namespace

std::string JsonFault::PathText(size_t from) const {
  std::string s;
  for (size_t i = from; i < path.size(); ++i) {
    if (path[i].index >= 0) {
      s += "[" + std::to_string(path[i].index) + "]";
    } else {
      // The dot goes only between steps: levels, 3, size gives "levels[3].size", and from = 2
      // gives "size" alone.
      s += (s.empty() ? "" : ".") + path[i].key;
    }
  }
  return s;
}

bool JsonFault::Within(const std::string& key, long index) const {
  // Only the first two steps are compared, so levels[3].size[0] is within levels[3], while a fault
  // at `levels` itself is not.
  return path.size() >= 2 && path[0].index < 0 && path[0].key == key && path[1].index == index;
}

std::vector<const JsonFault*> JsonDocument::OverflowsWithin(const std::string& key, long index) const {
  std::vector<const JsonFault*> out;
  for (const auto& f : overflows) {
    // The pointers lead into `overflows`: they hold only while the document lives and that list is
    // not changed.
    if (f.Within(key, index)) out.push_back(&f);
  }
  return out;
}

std::string ContentFile::ReadText(const std::filesystem::path& file, size_t maxBytes) {
  namespace fs = std::filesystem;
  const std::string name = file.string();
  std::error_code ec;
  // A missing file may set `ec` as well, so its type is tested before the general error, which
  // would otherwise hide the clearer message.
  auto st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) throw ContentFileError(name + ": is missing");
  if (st.type() == fs::file_type::directory) throw ContentFileError(name + ": is a folder, not a file");
  if (ec) throw ContentFileError(name + ": cannot be read (" + ec.message() + ")");
  if (st.type() != fs::file_type::regular) throw ContentFileError(name + ": is not a regular file");
  const auto size = fs::file_size(file, ec);
  // Tested before opening, so an oversized file is not loaded into memory.
  if (!ec && size > maxBytes) {
    throw ContentFileError(name + ": is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                        " allowed");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentFileError(name + ": cannot be read (" + std::strerror(errno) + ")");
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, and so comes back as an empty string.
  text << in.rdbuf();
  if (in.bad()) throw ContentFileError(name + ": cannot be read (" + std::strerror(errno) + ")");
  return text.str();
}

JsonDocument ContentFile::ParseJson(const std::string& original) {
  JsonDocument doc;
  std::string text = original;
  for (;;) {
    // Root and tracker are new on each pass, since a stopped parse leaves both half filled. The
    // loop ends because each repeat adds an entry to the bounded overflow list.
    json root;
    PathTracker tracker(root);
    bool ok = json::sax_parse(text, &tracker);
    if (ok && !tracker.failed_ && !tracker.tooDeep_) {
      doc.root = std::move(root);
      return doc;
    }
    JsonFault fault;
    fault.path = tracker.path_;
    // Line numbers still match the original after replacements, because a number holds no newline.
    fault.line = LineAt(text, tracker.position_);
    if (tracker.tooDeep_) {
      fault.problem = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      throw ContentFileError(Where(fault) + ": " + fault.problem, fault);
    }
    // A number the library cannot hold: read as null, listed, and reading goes on.
    const size_t end = tracker.position_;
    const std::string& token = tracker.token_;
    // 406 is the library's id for a number out of range, and the position is just past its token.
    // In {"a": 1e999} the end is 11 and the token has 5 characters, so 6 to 10 become null. The
    // comparison makes sure that exactly the token is overwritten.
    if (tracker.id_ == 406 && !token.empty() && end >= token.size() &&
        text.compare(end - token.size(), token.size(), token) == 0 && doc.overflows.size() < kMaxOverflows) {
      fault.problem = token + " is too large for a number";
      doc.overflows.push_back(fault);
      text.replace(end - token.size(), token.size(), "null");
      continue;
    }
    fault.problem = tracker.failed_ ? Problem(tracker.message_) : "cannot be read";
    // With the list full, the next such number ends the reading instead of being listed.
    if (tracker.id_ == 406) fault.problem = "more than " + std::to_string(kMaxOverflows) + " numbers too large to read";
    throw ContentFileError(Where(fault) + ": " + fault.problem, fault);
  }
}

}  // namespace engine
