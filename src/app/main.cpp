// baymark: the game, windowed or headless and scripted.
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  app::Options o;
  if (auto status = app::ParseCommandLine(argc, argv, o, std::cout, std::cerr)) return *status;
  return app::Run(o);
}
