// baymark: the game, windowed or headless and scripted.
#include <malloc.h>

#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  // One malloc arena for every thread: the few worker threads (scenery cells, texture painting,
  // sound and picture reads) allocate in bursts, and arenas of their own keep the freed pages
  // resident beside the main one, which a frame of the game never needs.
  mallopt(M_ARENA_MAX, 1);
  app::Options o;
  if (auto status = app::ParseCommandLine(argc, argv, o, std::cout, std::cerr)) return *status;
  return app::Run(o);
}
