#pragma once

// Least version of the AI profiles: the profile flags the object layer tests. The AI subsystem
// fills in the table and the remaining flags in place.

#include "globalincs/flagset.h"

namespace AI {
enum class Profile_Flags {
	Smart_shield_management,
	Glide_decay_requires_thrust,
	Dont_limit_change_in_speed_due_to_physics_whack,
	NUM_VALUES
};
} // namespace AI

struct ai_profile_t {
	flagset<AI::Profile_Flags> flags;
};

void ai_profiles_init();
