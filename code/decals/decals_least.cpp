#include "decals/decals.h"

namespace decals {
void initialize() {}
void shutdown() {}
} // namespace decals
