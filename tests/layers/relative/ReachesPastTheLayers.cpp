// A game file reaching an engine internal by a path relative to itself: the check refuses it.
#include "../../../src/engine/physics/PhysicsInternal.h"
