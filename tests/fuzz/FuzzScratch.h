#pragma once
// A scratch folder for a fuzz target that must write its input into a file: made on first use
// in the temporary directory, removed when the run ends. Empty when it could not be made.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class Scratch {
 public:
  // The one folder of this run, named after the target.
  static const std::filesystem::path& Folder(const char* target) {
    static const Scratch folder(target);
    return folder.dir_;
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  explicit Scratch(const char* target) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("baymark-") + target + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
  }
  std::filesystem::path dir_;
};

}  // namespace fuzz
