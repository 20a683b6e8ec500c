#pragma once

// Least version of the loaded mission record: the values read so far. The mission loader fills
// in the rest in place.

#include "sound/sound.h"
#include "ai/ai_profiles.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "globalincs/version.h"
#include "math/vecmat.h"
#include "utils/reset_on_move.h"

#include <utility>

namespace Mission {
enum class Mission_Flags {
	Mission_2d,
	Red_alert,
	Neb2_fog_color_override,
	Fullneb,
	Subspace, // the mission takes place in subspace
	Preload_subspace, // a formula may switch to subspace: its effects are paged in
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

// Game type bits of a mission.
#define MISSION_TYPE_SINGLE (1 << 0)
#define MISSION_TYPE_MULTI (1 << 1)
#define MISSION_TYPE_TRAINING (1 << 2)

struct mission {
	TQX_string name; // the mission's title
	flagset<Mission::Mission_Flags> flags;
	int game_type = MISSION_TYPE_SINGLE;
	// Music names a player's settings put in place of the mission's own; "None" for none.
	char substitute_briefing_music_name[32] = "None";
	char substitute_event_music_name[32] = "None";
	// World gravity handed to the integrator each frame.
	vec3d gravity = vmd_zero_vector;
	ai_profile_t profile;
	// The oldest engine version the mission runs on.
	gameversion::version required_vno_version;
	// The mission's own loading screen per resolution class; empty for the default.
	char loading_screen[2][32] = {};
	// Red in bits 0-7, green in 8-15, blue in 16-23.
	int ambient_light_level = 0;
	sound_env sound_environment;

	ai_profile_t* ai_profile() { return &profile; }
	const ai_profile_t* ai_profile() const { return &profile; }
};

extern mission The_mission;
// Unknown ship or weapon classes met in the current mission's loadout lists.
extern int Num_unknown_loadout_classes;


void mission_parse_close();

class object;
// Starts the ship's departure through its anchor's bay or by warp; false when it cannot go.
bool mission_do_departure(object* objp, bool goal_is_to_warp = false);

// ---- Parse objects -----------------------------------------------------------------------------

struct p_dock_instance;

// A ship as read from the mission file, before it is created. Least version: what docking needs.
class p_object {
  public:
	char name[NAME_LENGTH] = {};
	flagset<Mission::Parse_Object_Flags> flags;
	int ship_class = -1;
	// Partners by dock point name; resets on move so only the new owner frees the entries.
	util::reset_on_move<p_dock_instance*, nullptr> dock_list;

	p_object() = default;
	p_object(const p_object&) = delete;
	p_object& operator=(const p_object&) = delete;
	p_object(p_object&&) noexcept = default;
	p_object& operator=(p_object&& other) noexcept;
	~p_object();
};

extern TQX_vector<p_object> Parse_objects;

// Docks the created ship of objp to the created ship of its walk parent at the dock points their
// entries name.
void parse_dock_one_docked_object(p_object* pobjp, p_object* parent_pobjp);
// Least record until ships are created: each (child, parent) pair docked, in walk order.
extern TQX_vector<std::pair<p_object*, p_object*>> Parse_docked_pairs;
