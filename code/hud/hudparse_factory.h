#pragma once

// The gauge factory's templates, shared by the loaders of every gauge type.

#include "hud/hudparse.h"
