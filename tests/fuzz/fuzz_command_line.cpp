// Fuzz target: the command line. The bytes are split into arguments at newlines; parsing
// never throws or crashes, a refusal is one line naming the flag, and what it accepts lies
// within every flag's range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"baymark"};
  std::string cur;
  for (size_t i = 0; i < size && words.size() < 24; ++i) {
    if (data[i] == '\n') {
      words.push_back(cur);
      cur.clear();
    } else if (data[i] != '\0') {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) words.push_back(cur);
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  app::Options o;
  std::ostringstream out, err;
  const auto status = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, out, err);
  if (!status) {
    if (!std::isfinite(o.fixedDt) || o.fixedDt < 0.0001f || o.fixedDt > 1.f) std::abort();
    if (o.level && (*o.level < 0 || *o.level > 50)) std::abort();
    if (o.frames < -1) std::abort();
    if (o.width < 160 || o.width > 7680 || o.height < 120 || o.height > 4320) std::abort();
  } else if (*status == 2) {
    const std::string e = err.str();
    if (e.rfind("baymark: ", 0) != 0 || e.find('\n') != e.size() - 1) std::abort();
  } else if (*status != 0) {
    std::abort();
  }
  return 0;
}
