#pragma once
// Script commands for the ads: what is held and on screen, closing or watching the ad on
// screen, failures of the next load or open, and the answer to the consent dialog.
#include "app/ScriptRunner.h"

namespace app {

void RegisterAdCommands(ScriptRunner& runner);

}  // namespace app
