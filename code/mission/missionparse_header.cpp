// The header of a mission file (#Mission Info) and the two legacy sections read after it.

#include <cmath>

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "lighting/lighting_profiles.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"
#include "nebula/volumetrics.h"
#include "parse/parselo.h"
#include "sound/ds.h"
#include "sound/sound.h"

// These stay at the origin and the identity unless the header sets them.
// mission_parse_reset_sections() puts them back before another mission.
vec3d Parse_viewer_pos = vmd_zero_vector;
matrix Parse_viewer_orient = vmd_identity_matrix;

namespace {

struct game_type_name {
	const char* name;
	int type;
};
// "Single/Multi Player" sets both bits, so tests for multiplayer hold for it as well.
constexpr game_type_name Game_type_names[] = {
	{"Single Player Only", MISSION_TYPE_SINGLE},
	{"Multiplayer Only", MISSION_TYPE_MULTI},
	{"Single/Multi Player", MISSION_TYPE_SINGLE | MISSION_TYPE_MULTI},
	{"Training mission", MISSION_TYPE_TRAINING},
};

// Reads the two legacy multipliers first, then the four newer keys. If there is no newer key, the
// fog values are derived from the multipliers.
void parse_fog(bool basic)
{
	(void)basic;
	if (optional_string("+Fog Near Mult:")) {
		stuff_float(&Neb2_fog.near_mult);
	}
	if (optional_string("+Fog Far Mult:")) {
		stuff_float(&Neb2_fog.far_mult);
	}
	bool any_new = false;
	// Reads one of the newer keys and notes that at least one was present.
	const auto new_key = [&any_new](const char* key, float* value) {
		if (optional_string(key)) {
			stuff_float(value);
			any_new = true;
		}
	};
	new_key("+Fog 1000m Visibility:", &Neb2_fog.visibility_1000m);
	new_key("+Fog Near Distance:", &Neb2_fog.near_distance);
	new_key("+Fog Skybox Clip Distance:", &Neb2_fog.skybox_clip_distance);
	new_key("+Fog Clip Distance:", &Neb2_fog.clip_distance);
	// A single newer key is enough to turn the derivation off. Newer values that the file does not
	// give then keep what they held before.
	if (any_new) {
		Neb2_fog_save_legacy_values = false;
		return;
	}
	// With both multipliers at 1, d is 75 - 1 = 74, which gives a visibility of 10^(-100/74),
	// about 0.045, and a near distance of 10. The lower limit of 1 prevents a division by zero or
	// a negative d when the near value reaches the far one.
	const float d = std::max(Neb2_fog.far_mult * 75.0f - Neb2_fog.near_mult, 1.0f);
	Neb2_fog.visibility_1000m = std::pow(10.0f, -100.0f / d);
	Neb2_fog.near_distance = 10.0f * Neb2_fog.near_mult;
	Neb2_fog.skybox_clip_distance = 0.0f;
	Neb2_fog.clip_distance = Max_draw_distance;
	// Records that the values came from the legacy keys; the early return above sets the opposite.
	Neb2_fog_save_legacy_values = true;
}

void parse_support_settings(mission* pm)
{
	support_ship_info& support = pm->support_ships;
	int value = 0;
	if (optional_string("+Disallow Support:")) {
		stuff_int(&value);
		// The file's sense is inverted: 1 or more sets the maximum to 0 ships, while 0 or less
		// sets it to -1. Without the key the maximum is not touched.
		support.max_support_ships = value >= 1 ? 0 : -1;
	}
	// The target is written only if the key is present, so a missing key keeps the existing
	// setting.
	const auto flag = [&value](const char* key, bool* out) {
		if (optional_string(key)) {
			stuff_int(&value);
			*out = value != 0;
		}
	};
	flag("+Disallow Support Rearm:", &support.disallow_rearm);
	flag("+Allow Support Rearm Weapon Precedence:", &support.allow_rearm_weapon_precedence);
	flag("+Support Rearm Pool From Loadout:", &support.rearm_pool_from_loadout);
	float ceiling = 0.0f;
	if (optional_string("+Hull Repair Ceiling:")) {
		stuff_float(&ceiling);
		// Ceilings are percentages. A value outside 0 to 100, such as 120, is ignored rather than
		// clamped, and the earlier ceiling stays.
		if (ceiling >= 0.0f && ceiling <= 100.0f) {
			support.max_hull_repair_val = ceiling;
		}
	}
	if (optional_string("+Subsystem Repair Ceiling:")) {
		stuff_float(&ceiling);
		if (ceiling >= 0.0f && ceiling <= 100.0f) {
			support.max_subsys_repair_val = ceiling;
		}
	}
}

// The count must not exceed the number of rows in the names array. Without the key the existing
// names remain.
void parse_wing_name_list(const char* key, char (*names)[NAME_LENGTH], size_t count)
{
	if (optional_string(key)) {
		stuff_string_list(names, count);
	}
}

// Expects its keys in this order: AI profile, lighting, sound environment, gravity.
void parse_environment_settings(mission* pm)
{
	if (optional_string("$AI Profile:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int index = ai_profile_lookup(name);
		if (index >= 0) {
			pm->profile = Ai_profiles[static_cast<size_t>(index)];
		} else {
			// An unknown profile only gives a warning; pm->profile keeps the value it had.
			Warning(LOCATION, "Mission: %s\nUnknown AI profile %s!", pm->name.c_str(), name);
		}
	}

	TQX_string lighting;
	if (optional_string("$Lighting Profile:")) {
		stuff_string(lighting, STRING_TYPE_NAME);
	}
	// A missing key and an empty value both lead to the default profile. The switch below always
	// happens, so the lighting of an earlier mission does not linger.
	if (lighting.empty()) {
		lighting = lighting_profiles::default_name();
	}
	lighting_profiles::switch_to(lighting.c_str());

	if (optional_string("$Sound Environment:")) {
		char preset[65];
		stuff_string(preset, STRING_TYPE_NAME, sizeof(preset));
		const int id = ds_eax_get_preset_id(preset);
		if (id >= 0) {
			// The preset goes into a local first, so a failed lookup leaves the mission's sound
			// environment as it was.
			sound_env env;
			if (sound_env_get(&env, id) == 0) {
				pm->sound_environment = env;
			}
		}
		// The three overrides are read only after a "$Sound Environment:" key. They come after the
		// preset because copying it would overwrite them.
		if (optional_string("+Volume:")) {
			stuff_float(&pm->sound_environment.volume);
		}
		if (optional_string("+Damping:")) {
			stuff_float(&pm->sound_environment.damping);
		}
		if (optional_string("+Decay Time:")) {
			stuff_float(&pm->sound_environment.decay);
		}
	}

	if (optional_string("$Gravity Acceleration:")) {
		float g = 0.0f;
		stuff_float(&g);
		// The file gives a downward acceleration as a positive number: 9.8 becomes the vector (0,
		// -9.8, 0).
		pm->gravity = vec3d{{{0.0f, -g, 0.0f}}};
	}
}

} // namespace

// Removes flags that must not come from a mission file. It has to run after the raw bits are set,
// as they may contain these positions.
void mission_clear_inactive_flags(flagset<Mission::Mission_Flags>& flags)
{
	using Mission::Mission_Flags;
	for (const Mission_Flags f : {Mission_Flags::Unused_1, Mission_Flags::Unused_2, Mission_Flags::Unused_3,
	                              Mission_Flags::Unused_4, Mission_Flags::Unused_5,
	                              Mission_Flags::Has_transient_ai_profile}) {
		flags.remove(f);
	}
}

// Reads the file names for two screen sizes. Both destination buffers must hold the smaller of
// MAX_FILENAME_LEN and 32 characters.
void parse_custom_bitmap(const char* key_640, const char* key_1024, char* field_640, char* field_1024)
{
	if (optional_string(key_640)) {
		stuff_string(field_640, STRING_TYPE_NAME, MAX_FILENAME_LEN < 32 ? MAX_FILENAME_LEN : 32);
	}
	if (optional_string(key_1024)) {
		stuff_string(field_1024, STRING_TYPE_NAME, MAX_FILENAME_LEN < 32 ? MAX_FILENAME_LEN : 32);
	}
}

// Reads the header in a fixed order of keys. With basic set it returns after the scramble flag and
// leaves out the support, viewer, squad, wing name, skybox and environment settings, but it has by
// then already written to globals such as Neb2_awacs and the fog.
void parse_mission_info(mission* pm, bool basic)
{
	skip_to_start_of_string("#Mission Info");
	required_string("#Mission Info");
	required_string("$Version:");
	pm->required_vno_version = gameversion::parse_version_inline();
	// Checked before the rest of the header is read, so a mission for a newer version stops here
	// instead of failing on an unknown key. The exception carries the required version for the
	// caller.
	if (!gameversion::check_at_least(pm->required_vno_version)) {
		throw parse::VersionException("Mission requires version " + gameversion::format_version(pm->required_vno_version),
		                              pm->required_vno_version);
	}
	required_string("$Name:");
	stuff_string(pm->name, STRING_TYPE_NAME);
	required_string("$Author:");
	stuff_string(pm->author, STRING_TYPE_NAME);
	required_string("$Created:");
	stuff_string(pm->created, STRING_TYPE_DATE, DATE_TIME_LENGTH);
	required_string("$Modified:");
	stuff_string(pm->modified, STRING_TYPE_DATE, DATE_TIME_LENGTH);
	required_string("$Notes:");
	stuff_string(pm->notes, STRING_TYPE_NOTES, NOTES_LENGTH);
	if (optional_string("$Mission Desc:")) {
		stuff_string(pm->mission_desc, STRING_TYPE_MULTI_TEXT, MISSION_DESC_LENGTH);
	}

	if (optional_string("+Game Type:")) {
		char type_name[NAME_LENGTH];
		stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
		// An unknown type name matches nothing and leaves game_type unchanged.
		for (const auto& t : Game_type_names) {
			if (!stricmp(type_name, t.name)) {
				pm->game_type = t.type;
			}
		}
		// The names in the table cannot tell the kinds of multiplayer apart, so cooperative is
		// assumed. The numeric flags below can still replace this.
		if (pm->game_type & MISSION_TYPE_MULTI) {
			pm->game_type |= MISSION_TYPE_MULTI_COOP;
		}
	}
	if (optional_string("+Game Type Flags:")) {
		// Overwrites the whole value, including what the type name set above.
		stuff_int(&pm->game_type);
	}
	// Has to come after both game type keys, since either can change the bits tested here.
	if ((pm->game_type & MISSION_TYPE_MULTI) && (pm->game_type & MISSION_TYPE_MULTI_TEAMS)) {
		Num_teams = 2;
	}

	if (optional_string("+Flags:")) {
		uint64 bits = 0;
		stuff_uint64(&bits);
		// Bit n of the number stands for enum value n: 5 (binary 101) sets values 0 and 2. The
		// limit of 64 keeps the shift within the width of the integer.
		for (size_t bit = 0; bit < static_cast<size_t>(Mission::Mission_Flags::NUM_VALUES) && bit < 64; ++bit) {
			if (bits & (uint64{1} << bit)) {
				pm->flags.set(static_cast<Mission::Mission_Flags>(bit));
			}
		}
		mission_clear_inactive_flags(pm->flags);
	}

	if (optional_string("+NebAwacs:")) {
		stuff_float(&Neb2_awacs);
	}
	if (optional_string("+Storm:")) {
		char storm[NAME_LENGTH];
		stuff_string(storm, STRING_TYPE_NAME, NAME_LENGTH);
		// The name is read in basic mode too, so the parser gets past it, but the storm is set
		// only for a full load.
		if (!basic) {
			nebl_set_storm(storm);
		}
	}
	parse_fog(basic);

	if (optional_string("$Contrail Speed Threshold:")) {
		stuff_int(&pm->contrail_threshold);
	}
	if (optional_string("+Large Ship Collision Group:")) {
		int group = 0;
		stuff_int(&group);
		// Valid groups are 0 to 31; anything else is reported and becomes 0.
		if (group < 0 || group > 31) {
			Warning(LOCATION,
			        "Invalid large ship collision group id %d specified. Valid IDs range from 0 to 31. Using group %d instead.\n",
			        group, 0);
			group = 0;
		}
		pm->large_ship_no_collide_collision_group = group;
	}
	if (optional_string("+Volumetric Nebula:")) {
		pm->volumetrics = std::make_shared<volumetric_nebula>();
		pm->volumetrics->parse_volumetric_nebula();
	}

	// These keys are looked for only in multiplayer missions, so game_type must be final by now.
	if (pm->game_type & MISSION_TYPE_MULTI) {
		if (optional_string("+Num Players:")) {
			stuff_int(&pm->num_players);
		}
		if (optional_string("+Num Respawns:")) {
			int respawns = 0;
			stuff_int(&respawns);
			// Read as a signed number so that a negative count can be raised to 0 before the cast;
			// -1 would otherwise turn into 4294967295.
			pm->num_respawns = static_cast<unsigned int>(std::max(respawns, 0));
		}
		if (optional_string("+Max Respawn Time:")) {
			stuff_int(&pm->max_respawn_delay);
		}
	}

	int value = 0;
	if (optional_string("+Red Alert:")) {
		stuff_int(&value);
		// Comes after "+Flags:" and therefore overrides the bit set there, in both directions. The
		// scramble key does the same.
		pm->flags.set(Mission::Mission_Flags::Red_alert, value != 0);
	}
	if (optional_string("+Scramble:")) {
		stuff_int(&value);
		pm->flags.set(Mission::Mission_Flags::Scramble, value != 0);
	}

	if (basic) {
		return;
	}

	parse_support_settings(pm);

	if (optional_string("+All Teams Attack")) {
		Mission_all_attack = 1;
	}
	if (optional_string("+Player Entry Delay:")) {
		// Seconds are turned into 16.16 fixed point: 2.5 becomes 163840. The upper limit of 30000
		// gives 1966080000, which still fits into a signed 32-bit integer.
		float seconds = 0.0f;
		stuff_float(&seconds);
		// A negative delay would start the mission before it was entered.
		Entry_delay_time = static_cast<fix>(std::min(std::max(seconds, 0.0f), 30000.0f) * 65536.0f);
	}
	if (optional_string("+Viewer pos:")) {
		stuff_vec3d(&Parse_viewer_pos);
	}
	if (optional_string("+Viewer orient:")) {
		stuff_matrix(&Parse_viewer_orient);
	}

	if (optional_string("+SquadReassignName:")) {
		// Name and logo are read into locals in any game mode to move the parser past them. They
		// are copied to the mission only outside multiplayer.
		char squad_name[NAME_LENGTH];
		stuff_string(squad_name, STRING_TYPE_NAME, NAME_LENGTH);
		char squad_logo[MAX_FILENAME_LEN] = {};
		const bool has_logo = optional_string("+SquadReassignLogo:") != 0;
		if (has_logo) {
			stuff_string(squad_logo, STRING_TYPE_NAME, MAX_FILENAME_LEN);
		}
		if (!(Game_mode & GM_MULTIPLAYER)) {
			snprintf(pm->squad_name, sizeof(pm->squad_name), "%s", squad_name);
			if (has_logo) {
				snprintf(pm->squad_filename, sizeof(pm->squad_filename), "%s", squad_logo);
			}
		}
	}

	// The counts are the numbers of rows in the three global arrays and have to change together
	// with them.
	parse_wing_name_list("$Starting wing names:", Starting_wing_names, 3);
	parse_wing_name_list("$Squadron wing names:", Squadron_wing_names, 5);
	parse_wing_name_list("$Team-versus-team wing names:", TVT_wing_names, 2);

	parse_custom_bitmap("$Load Screen 640:", "$Load Screen 1024:", pm->loading_screen[0], pm->loading_screen[1]);

	if (optional_string("$Skybox Model:")) {
		stuff_string(pm->skybox_model, STRING_TYPE_NAME, sizeof(pm->skybox_model));
	}
	if (optional_string("+Skybox Orientation:")) {
		stuff_matrix(&pm->skybox_orientation);
	}
	if (optional_string("+Skybox Flags:")) {
		stuff_int(&pm->skybox_flags);
	}

	parse_environment_settings(pm);
}

// The section may be missing, but once it starts, its six keys are required in this order. Their
// values are read and dropped.
void parse_plot_info(mission*)
{
	if (!optional_string("#Plot Info")) {
		return;
	}
	TQX_string discard;
	for (const char* key : {"$Tour:", "$Pre-Briefing Cutscene:", "$Pre-Mission Cutscene:", "$Next Mission Success:",
	                        "$Next Mission Partial:", "$Next Mission Failure:"}) {
		required_string(key);
		stuff_string(discard, STRING_TYPE_NAME);
	}
}

// Skips the old briefing section by reading a voice and a text for each of three briefings, then
// for three debriefings. The first key it requires is "$Briefing Voice 1:", the last "$Debriefing
// Text 3:".
void parse_briefing_info(mission*)
{
	if (!optional_string("#Briefing Info")) {
		return;
	}
	TQX_string discard;
	for (const char* kind : {"Briefing", "Debriefing"}) {
		for (int i = 1; i <= 3; ++i) {
			const TQX_string n = std::to_string(i);
			required_string(("$" + TQX_string(kind) + " Voice " + n + ":").c_str());
			stuff_string(discard, STRING_TYPE_NAME);
			required_string(("$" + TQX_string(kind) + " Text " + n + ":").c_str());
			// The text is read up to the end marker, which the next line then consumes; without
			// that step the following voice key would not be found.
			stuff_string_until(discard, "$End Briefing Text:");
			required_string("$End Briefing Text:");
		}
	}
}
