#pragma once

// Least version of the loaded mission record: the values read so far. The mission loader fills
// in the rest in place.

#include "ai/ai_profiles.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "globalincs/version.h"
#include "math/vecmat.h"

namespace Mission {
enum class Mission_Flags {
	Mission_2d,
	NUM_VALUES
};
} // namespace Mission

struct mission {
	TQX_string name; // the mission's title
	flagset<Mission::Mission_Flags> flags;
	// World gravity handed to the integrator each frame.
	vec3d gravity = vmd_zero_vector;
	ai_profile_t profile;
	// The oldest engine version the mission runs on.
	gameversion::version required_vno_version;

	ai_profile_t* ai_profile() { return &profile; }
	const ai_profile_t* ai_profile() const { return &profile; }
};

extern mission The_mission;

void mission_parse_close();
