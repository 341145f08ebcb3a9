#pragma once
// The program's flags: each checked against its range, with a one-line message naming the
// flag and its valid values.
#include <optional>
#include <ostream>

#include "app/App.h"

namespace app {

// Fills `o` from the command line. Nothing when the program should run; otherwise the exit
// status (0 after --help or --version, 2 for a bad flag, its message on `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out, std::ostream& err);

}  // namespace app
