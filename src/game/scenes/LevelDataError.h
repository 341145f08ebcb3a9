#pragma once
// A level file that cannot be played. The message names the file, the level and the field.
#include <stdexcept>
#include <string>

namespace game {

class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game
