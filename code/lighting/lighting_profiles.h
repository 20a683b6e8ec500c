#pragma once

// Lighting profiles. Least version until the lighting module lands: one profile whose
// adjustments pass every value through unchanged.

namespace lighting_profiles {

class adjustment {
  public:
	float handle(float input) const { return input; }
};

struct profile {
	adjustment missile_light_brightness;
	adjustment missile_light_radius;
	adjustment laser_light_brightness;
	adjustment laser_light_radius;
};

const profile* current();

// Lighting profiles: the least the start-up sequence calls.

void load_profiles();
// The name of the profile used when a mission names none.
const char* default_name();
// Makes the named profile current.
void switch_to(const char* name);
} // namespace lighting_profiles
