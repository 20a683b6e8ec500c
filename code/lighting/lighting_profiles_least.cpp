/*
 * Supplies a load_profiles that reads no tables and changes no state.
 */
#include "lighting/lighting_profiles.h"

namespace lighting_profiles {
void load_profiles() {}
} // namespace lighting_profiles
