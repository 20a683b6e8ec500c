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
// The object flags a mission can give a ship; least list until the mission loader lands, holding
// the flags the team table names.
enum class Parse_Object_Flags {
	SF_Cargo_known,
	SF_Ignore_count,
	OF_Protected,
	SF_Reinforcement,
	OF_No_shields,
	SF_Escort,
	OF_Player_start,
	SF_No_arrival_music,
	SF_No_arrival_warp,
	SF_No_departure_warp,
	SF_Locked,
	OF_Invulnerable,
	SF_Hidden_from_sensors,
	SF_Scannable,
	AIF_Kamikaze,
	AIF_No_dynamic,
	SF_Red_alert_store_status,
	OF_Beam_protected,
	SF_Guardian,
	Orvath_warp_in,
	SF_Vaporize,
	SF_Stealth,
	OF_No_collide,
	SF_Cannot_perform_scan_hide_cargo,
	SF_Dock_leader,
	Already_handled,
	NUM_VALUES
};
} // namespace Mission

struct parse_object_flag_name {
	const char* name;
	Mission::Parse_Object_Flags flag;
};
extern const parse_object_flag_name Parse_object_flags[];
extern const size_t Num_parse_object_flags;

// Non-zero while the loaded mission sets all teams at war.
extern int Mission_all_attack;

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
// Unknown ship or weapon classes met in the current mission's loadout lists.
extern int Num_unknown_loadout_classes;


void mission_parse_close();
