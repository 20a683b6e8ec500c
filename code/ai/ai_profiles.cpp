// AI profile tables: the built-in profile, "ai_profiles.tbl" or "mission_profiles.tbl", and the
// "*-aip.tbm" and "*-msp.tbm" modular tables.

#include "ai/ai_profiles.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/safe_strings.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"

#include <cstring>
#include <functional>

// The first entry is the template for later new profiles, so its position matters. Growing the
// vector can move the entries, so don't hold a pointer to one across a push_back.
TQX_vector<ai_profile_t> Ai_profiles;
int Default_ai_profile = 0;
// Each table that has "$Default Profile:" overwrites this name; it is turned into an index once,
// after the last table is read.
char Default_profile_name[NAME_LENGTH] = {};

// The position in the array is the number stored in ai_path_mode, so reordering the words changes
// what a table entry selects.
const char* const AI_path_types[3] = {"normal", "alt1", "alt2"};
const char* const AI_secondary_range_aware_select_modes[2] = {"retail", "aware"};

namespace {

using PF = AI::Profile_Flags;

// A flag's table key and the mod version from which the flag is on by default. Version 0.0.0 means
// that no version turns it on.
struct flag_row {
	const char* key;
	int major, minor, build;
};

// Row i must belong to flag bit i, because the defaults, the key list and the lookups all index
// this table by the bit number.
const flag_row Flag_rows[] = {
#define AI_PROFILE_FLAG(name, key, major, minor, build, builtin_no) {key, major, minor, build},
#include "ai/ai_profile_flags.def"
#undef AI_PROFILE_FLAG
};
// This compares the counts; the order of rows and enum values has to agree as well.
static_assert(sizeof(Flag_rows) / sizeof(Flag_rows[0]) == static_cast<size_t>(PF::NUM_VALUES));

// The order in which the flag keys are tried within a pass; it decides which of two keys for one
// flag wins when both stand in one pass.
const int Flag_try_order[] = {14, 46, 47, 48, 45, 28, 7,  31, 20, 30, 44, 36, 15, 37, 16, 17, 18, 19, 56, 57,
                              32, 33, 12, 5,  24, 25, 42, 49, 23, 34, 35, 8,  58, 9,  27, 21, 53, 38, 40, 0,
                              43, 4,  1,  6,  13, 41, 11, 3,  52, 67, 74, 75, 91, 92, 93, 39, 22, 50, 10, 29,
                              2,  54, 55, 59, 60, 61, 62, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73, 76, 77, 78,
                              79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 26, 94, 95, 96, 97, 98, 99, 100,
                              101, 102, 103, 104, 105, 106, 107, 108, 109, 51, 110, 111, 112, 113, 114, 115,
                              116, 117};
// The count is checked here, but each bit must also stand exactly once, since a bit left out would
// have no key to read it.
static_assert(sizeof(Flag_try_order) / sizeof(Flag_try_order[0]) == static_cast<size_t>(PF::NUM_VALUES));

// Bit 84 copies an old shield bug that later versions stopped copying.
bool flag_on_by_version(int bit, const flag_row& row)
{
	// An all-zero version marks a flag that is off until a table sets it.
	if (row.major == 0 && row.minor == 0 && row.build == 0) {
		return false;
	}
	if (!mod_supports_version(row.major, row.minor, row.build)) {
		return false;
	}
	// Every other bit stays on for all versions from its row's version up; this one bit is
	// switched off again from 23.1.0.
	return bit != static_cast<int>(PF::Carry_shield_difficulty_scaling_bug) || !mod_supports_version(23, 1, 0);
}

// Expects one number for each skill level, lowest index first, and overwrites the whole array.
void read_floats(float* out)
{
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		stuff_float(&out[i]);
	}
}

void read_ints(int* out)
{
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		stuff_int(&out[i]);
	}
}

// Seconds are read as floats first and then turned into 16.16 fixed point, where 65536 is one
// second.
void read_fix_seconds(fix* out)
{
	float seconds[NUM_SKILL_LEVELS];
	read_floats(seconds);
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		// The cast drops the remainder: 0.5 seconds gives 32768, and 1.25 gives 81920.
		out[i] = static_cast<fix>(seconds[i] * 65536.0f);
	}
}

// Percent values become fractions; out-of-range ones are reported and read as 0.
void read_percents(float* out, const char* key_name)
{
	read_floats(out);
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		if (out[i] < 0.0f || out[i] > 100.0f) {
			error_display(0, "%s should be between 0 and 100.0 (read %f). Setting to 0.", key_name,
			        static_cast<double>(out[i]));
			out[i] = 0.0f;
		}
		// A listed 25 ends as 0.25, while 120 was set to 0 above and stays 0.
		out[i] /= 100.0f;
	}
}

// With invert set, the stored flag is the opposite of the value in the table. That serves an old
// key whose meaning is the reverse of the flag that replaced it.
void read_flag(ai_profile_t* p, PF flag, bool invert = false)
{
	bool value = false;
	stuff_boolean(&value);
	p->flags.set(flag, invert ? !value : value);
}

// One table key and the function that reads its value. The reader runs after optional_string has
// matched the name, so the parse position is already at the value.
struct profile_key {
	const char* name;
	std::function<void(ai_profile_t*)> read;
};

// Each row names just a key and a field; the lambda captures nothing and reaches the field through
// the profile it is given.
#define LIST(key, field) {key, [](ai_profile_t* p) { read_floats(p->field); }}
#define ILIST(key, field) {key, [](ai_profile_t* p) { read_ints(p->field); }}

// Builds the keys in the order in which a pass tries them. Several keys may write one field, as
// the two spellings of the missile lock limit do; if a profile has both, the one read later wins.
TQX_vector<profile_key> build_keys()
{
	TQX_vector<profile_key> k = {
	    ILIST("$Max Incoming Asteroids:", max_incoming_asteroids),
	    ILIST("$Max Missiles Locked on Player:", max_allowed_player_homers),
	    ILIST("$Max Missles Locked on Player:", max_allowed_player_homers),
	    ILIST("$Max Player Attackers:", max_attackers),
	    {"$Predict Position Delay:", [](ai_profile_t* p) { read_fix_seconds(p->predict_position_delay); }},
	    LIST("$AI In Range Time:", in_range_time),
	    LIST("$AI Shield Manage Delay:", shield_manage_delay),
	    LIST("$AI Shield Manage Delays:", shield_manage_delay),
	    LIST("$AI Always Links Energy Weapons:", link_energy_levels_always),
	    LIST("$AI Maybe Links Energy Weapons:", link_energy_levels_maybe),
	    LIST("$AI Always Links Ammo Weapons:", link_ammo_levels_always),
	    LIST("$AI Maybe Links Ammo Weapons:", link_ammo_levels_maybe),
	    LIST("$Primary Ammo Burst Multiplier:", primary_ammo_burst_mult),
	    LIST("$Player Countermeasure Life Scale:", cmeasure_life_scale),
	    LIST("$AI Countermeasure Firing Chance:", cmeasure_fire_chance),
	    LIST("$Player Weapon Recharge Scale:", weapon_energy_scale),
	    LIST("$Player Shield Recharge Scale:", shield_energy_scale),
	    LIST("$Player Afterburner Recharge Scale:", afterburner_recharge_scale),
	    LIST("$Player Damage Factor:", player_damage_scale),
	    LIST("$AI Damage Reduction to Player Hull:", player_damage_scale),
	    LIST("$Player Damage Inflicted Factor:", player_damage_inflicted_scale),
	    LIST("$Player Subsys Damage Factor:", subsys_damage_scale),
	    LIST("$AI Damage Reduction to Player Subsys:", subsys_damage_scale),
	    LIST("$Max Beam Friendly Fire Damage:", beam_friendly_damage_cap),
	    LIST("$Max Weapon Friendly Fire Damage:", weapon_friendly_damage_cap),
	    LIST("$Max Weapon Self Damage:", weapon_self_damage_cap),
	    LIST("$AI Turn Time Scale:", turn_time_scale),
	    {"$Glide Attack Percent:",
	     [](ai_profile_t* p) { read_percents(p->glide_attack_percent, "$Glide Attack Percent"); }},
	    {"$Circle Strafe Percent:",
	     [](ai_profile_t* p) { read_percents(p->circle_strafe_percent, "$Circle Strafe Percent"); }},
	    {"$Glide Strafe Percent:",
	     [](ai_profile_t* p) { read_percents(p->glide_strafe_percent, "$Glide Strafe Percent"); }},
	    {"$Random Sidethrust Percent:",
	     [](ai_profile_t* p) { read_percents(p->random_sidethrust_percent, "$Random Sidethrust Percent"); }},
	    LIST("$Stalemate Time Threshold:", stalemate_time_thresh),
	    LIST("$Stalemate Distance Threshold:", stalemate_dist_thresh),
	    LIST("$Max Aim Update Delay:", max_aim_update_delay),
	    LIST("$Turret Max Aim Update Delay:", turret_max_aim_update_delay),
	    LIST("$Hostile AI Fire Delay Scale:", ship_fire_delay_scale_hostile),
	    LIST("$Friendly AI Fire Delay Scale:", ship_fire_delay_scale_friendly),
	    LIST("$Hostile AI Secondary Fire Delay Scale:", ship_fire_secondary_delay_scale_hostile),
	    LIST("$Friendly AI Secondary Fire Delay Scale:", ship_fire_secondary_delay_scale_friendly),
	    ILIST("$Max Turret Target Ownage:", max_turret_ownage_target),
	    ILIST("$Max Turret Player Ownage:", max_turret_ownage_player),
	    LIST("$Percentage Required For Kill Scale:", kill_percentage_scale),
	    LIST("$Percentage Required For Assist Scale:", assist_percentage_scale),
	    LIST("$Percentage Awarded For Capship Assist:", assist_award_percentage_scale),
	    ILIST("$Repair Penalty:", repair_penalty),
	    LIST("$Delay Before Allowing Bombs to Be Shot Down:", delay_bomb_arm_timer),
	    ILIST("$Chance AI Has to Fire Missiles at Player:", chance_to_use_missiles_on_plr),
	    {"$Player Autoaim FOV:",
	     [](ai_profile_t* p) {
		     // The whole list is read before any value is checked, so a bad number doesn't disturb
		     // the reading of those after it.
		     read_floats(p->player_autoaim_fov);
		     for (float& v : p->player_autoaim_fov) {
			     if (v < 0.0f || v >= 360.0f) {
				     error_display(0, "$Player Autoaim FOV should be >= 0 and < 360.0 (read %f). Setting to 0.",
				             static_cast<double>(v));
				     v = 0.0f;
			     }
			     // Stored in radians: 90 degrees becomes about 1.571.
			     v = v * 3.1415927f / 180.0f;
		     }
	     }},
	    LIST("$Detail Distance Multiplier:", detail_distance_mult),
	};

	// The flag keys follow the value keys. The lambda copies flag, since the loop variable is gone
	// by the time the key is read.
	for (const int bit : Flag_try_order) {
		const PF flag = static_cast<PF>(bit);
		k.push_back({Flag_rows[bit].key, [flag](ai_profile_t* p) { read_flag(p, flag); }});
		// Some value keys belong directly behind a certain flag in the try order. Moving one
		// changes which keys a single pass can pick up and, for keys that share a flag, which of
		// them wins.
		switch (static_cast<PF>(bit)) {
		case PF::Support_dont_add_primaries:
			k.push_back({"$max allies rearming threshold:",
			             [](ai_profile_t* p) { stuff_int(&p->max_allies_rearming_threshold); }});
			break;
		case PF::Require_exact_los:
			k.push_back({"$exact los minimum detection radius:",
			             [](ai_profile_t* p) { stuff_float(&p->los_min_detection_radius); }});
			break;
		case PF::Guards_ignore_protected_attackers:
			k.push_back({"$ai path mode:", [](ai_profile_t* p) {
				             char word[NAME_LENGTH];
				             stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
				             const int mode = ai_path_type_match(word);
				             // An unknown word is reported and the profile keeps the mode it had,
				             // whether copied from the first profile or set by an earlier table.
				             if (mode < 0) {
					             error_display(0, "Invalid AI path mode '%s' specified", word);
				             } else {
					             p->ai_path_mode = mode;
				             }
			             }});
			break;
		case PF::Use_actual_primary_range:
			k.push_back({"$override radius for subsystem path points:", [](ai_profile_t* p) {
				             int value = 0;
				             stuff_int(&value);
				             // A radius below 1 is dropped, so the field keeps its former value
				             // and subsys_path_goal_dist falls back accordingly.
				             if (value < 1) {
					             mprintf(("Warning: \"$override radius for subsystem path points:\" should be >= %i "
					                      "(read %i). Value will not be used.\n",
					                      1, value));
				             } else {
					             p->subsystem_path_radii = value;
				             }
			             }});
			break;
		case PF::Use_subsystem_path_point_radii:
			k.push_back({"$bay arrive speed multiplier:",
			             [](ai_profile_t* p) { stuff_float(&p->bay_arrive_speed_mult); }});
			k.push_back({"$bay depart speed multiplier:",
			             [](ai_profile_t* p) { stuff_float(&p->bay_depart_speed_mult); }});
			k.push_back({"$perform less checks for death screams:", [](ai_profile_t* p) {
				             mprintf(("Warning: \"$perform less checks for death screams\" flag is deprecated in "
				                      "favor of \"$perform fewer checks for death screams\"\n"));
				             // The deprecated spelling writes the same flag as the new key, so old
				             // tables keep working.
				             read_flag(p, PF::Perform_fewer_scream_checks);
			             }});
			k.push_back({"$allow primary link delay:", [](ai_profile_t* p) {
				             mprintf(("Warning: \"$allow primary link delay\" flag is deprecated in favor of "
				                      "\"$allow primary link at mission start\"\n"));
				             // The old key asked for a delay and the new flag allows linking at
				             // once, so a true value here clears the flag.
				             read_flag(p, PF::Allow_primary_link_at_start, true);
			             }});
			k.push_back({"$lead indicator second-order prediction factor:", [](ai_profile_t* p) {
				             stuff_float(&p->second_order_lead_predict_factor);
				             // The factor is stored first and then replaced by 0 when it lies
				             // outside 0 to 1; the profile's former value is lost in that case.
				             if (p->second_order_lead_predict_factor < 0.0f ||
				                 p->second_order_lead_predict_factor > 1.0f) {
					             mprintf(("Warning: \"$lead indicator second-order prediction factor\" must be 0 - 1, "
					                      "resetting to 0.\"\n"));
					             p->second_order_lead_predict_factor = 0.0f;
				             }
			             }});
			k.push_back({"$ships with no shields can manage ETS:", [](ai_profile_t* p) {
				             mprintf(("Warning: \"$ships with no shields can manage ETS\" flag is deprecated in "
				                      "favor of \"$any ship with no shields can manage ETS\"\n"));
				             read_flag(p, PF::All_nonshielded_ships_can_manage_ets);
			             }});
			break;
		case PF::Better_combat_collision_avoidance:
			k.push_back({"+combat collision avoidance aggression for fightercraft:",
			             [](ai_profile_t* p) { stuff_float(&p->better_collision_avoid_aggression_combat); }});
			break;
		case PF::Better_guard_collision_avoidance:
			k.push_back({"+guard collision avoidance aggression for fightercraft:",
			             [](ai_profile_t* p) { stuff_float(&p->better_collision_avoid_aggression_guard); }});
			break;
		case PF::Improved_missile_avoidance:
			k.push_back({"$friendly ships use AI profile countermeasure chance:",
			             [](ai_profile_t* p) { read_flag(p, PF::Unify_usage_countermeasure_firechance); }});
			break;
		case PF::Fixed_ship_weapon_collision:
			k.push_back({"$AI secondary range awareness:", [](ai_profile_t* p) {
				             char word[NAME_LENGTH];
				             stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
				             const int mode = ai_secondary_range_select_mode_match(word);
				             if (mode < 0) {
					             error_display(0, "Invalid AI secondary range awareness mode '%s' specified", word);
				             } else {
					             p->ai_range_aware_secondary_select_mode = mode;
				             }
			             }});
			break;
		case PF::Reset_last_hit_target_time_for_player_hits:
			k.push_back({"$turret target recheck time:", [](ai_profile_t* p) {
				             stuff_float(&p->turret_target_recheck_time);
				             // Zero is accepted; a negative time is reported and replaced by 2000.
				             if (p->turret_target_recheck_time < 0.0f) {
					             error_display(0, "Turret target recheck time must be positive.");
					             p->turret_target_recheck_time = 2000.0f;
				             }
			             }});
			break;
		case PF::Align_to_target_when_guarding_still:
			k.push_back({"$rotation factor multiplier for player collisions:",
			             [](ai_profile_t* p) { stuff_float(&p->rot_fac_multiplier_ply_collisions); }});
			break;
		case PF::Standard_strafe_used_more:
			k.push_back({"$standard strafe triggers under this speed:",
			             [](ai_profile_t* p) { stuff_float(&p->standard_strafe_when_below_speed); }});
			k.push_back({"$strafe distance from target bounding box:",
			             [](ai_profile_t* p) { stuff_float(&p->strafe_retreat_box_dist); }});
			k.push_back({"$strafe stops after time unhit:",
			             [](ai_profile_t* p) { stuff_float(&p->strafe_max_unhit_time); }});
			k.push_back({"$strafe retreat collide time:",
			             [](ai_profile_t* p) { stuff_float(&p->strafe_retreat_collide_time); }});
			k.push_back({"$strafe retreat collide distance:",
			             [](ai_profile_t* p) { stuff_float(&p->strafe_retreat_collide_distance); }});
			k.push_back({"$guard uses big-orbit for target radius above:",
			             [](ai_profile_t* p) { stuff_float(&p->guard_big_orbit_above_target_radius); }});
			k.push_back({"$guard with big-orbit uses max speed percent:", [](ai_profile_t* p) {
				             float value = 0.0f;
				             stuff_float(&value);
				             // Zero is refused but exactly 1 is accepted. A refused value leaves
				             // the profile's percentage as it was.
				             if (value <= 0.0f || value > 1.0f) {
					             mprintf(("Warning: \"$guard with big-orbit uses max speed percent:\" should be > 0 "
					                      "and <= 1 (read %f). Value will not be used.\n",
					                      static_cast<double>(value)));
				             } else {
					             p->guard_big_orbit_max_speed_percent = value;
				             }
			             }});
			k.push_back({"$attack-any idle circle distance:",
			             [](ai_profile_t* p) { stuff_float(&p->attack_any_idle_circle_distance); }});
			break;
		case PF::Dont_form_on_wing_at_mission_start:
			k.push_back({"$default form-on-wing priority:", [](ai_profile_t* p) {
				             int value = 0;
				             stuff_int(&value);
				             if (value < 1) {
					             mprintf(("Warning: $default form-on-wing priority: should be > 0 (read %d).  Value "
					                      "will not be used.\n",
					                      value));
				             } else {
					             p->default_form_on_wing_priority = value;
				             }
			             }});
			break;
		default:
			break;
		}
	}
	return k;
}

#undef LIST
#undef ILIST

// The list is built on the first call and shared by all later ones, so parsing many profiles
// doesn't rebuild it.
const TQX_vector<profile_key>& profile_keys()
{
	static const TQX_vector<profile_key> keys = build_keys();
	return keys;
}

// Drops whole lines until one begins with "$" or "#". A line beginning with "+" is dropped too, so
// a "+" key is read only if a pass reaches it directly, after a key that is tried before it.
void skip_to_next_key()
{
	ignore_white_space();
	while (*Mp != '\0' && *Mp != '$' && *Mp != '#') {
		advance_to_eoln(nullptr);
		ignore_white_space();
	}
}

// Reads the keys of one profile in passes until its entry ends.
void parse_profile_keys(ai_profile_t* profile, const char* filename)
{
	for (;;) {
		ignore_white_space();
		// The marker that ends the entry is left in place, because the table loop looks for it
		// next.
		if (*Mp == '\0' || check_for_string("$Profile Name:") || check_for_string("#End")) {
			return;
		}
		// One pass tries each key once in list order, and each match moves Mp on. Keys written in
		// that order are all read in one pass; two keys in the reverse order need two passes, and
		// then the later line in the file wins.
		const char* const pass_start = Mp;
		for (const auto& key : profile_keys()) {
			if (optional_string(key.name)) {
				key.read(profile);
			}
		}
		// Mp has not moved, so no key matched the text here.
		if (Mp == pass_start) {
			char excerpt[60] = {};
			// Copying at most 59 characters into the zeroed buffer leaves room for the terminator.
			strncpy(excerpt, Mp, 59);
			mprintf(("WARNING: Unrecognized parameter in %s: %s\n", filename, excerpt));
			// Stepping past the first character is what lets skip_to_next_key leave this line; it
			// would otherwise stop at the same "$" and the loop would never end.
			++Mp;
		}
		skip_to_next_key();
	}
}

} // namespace

void ai_profile_t::reset()
{
	*this = ai_profile_t();
	// The assignment above restores the member defaults; the values from here on replace those
	// that must start differently for a table-driven profile.
	rot_fac_multiplier_ply_collisions = 0.0f;
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		ship_fire_delay_scale_hostile[i] = ship_fire_delay_scale_friendly[i] = 0.0f;
		ship_fire_secondary_delay_scale_hostile[i] = ship_fire_secondary_delay_scale_friendly[i] = 0.0f;
		// A negative cap means that the damage is not limited.
		beam_friendly_damage_cap[i] = -1.0f;
		weapon_friendly_damage_cap[i] = -1.0f;
		weapon_self_damage_cap[i] = -1.0f;
	}
	// Flags are only switched on here, which works because the assignment has already cleared
	// them. The result depends on the mod version in force at this moment.
	for (int bit = 0; bit < static_cast<int>(PF::NUM_VALUES); ++bit) {
		if (flag_on_by_version(bit, Flag_rows[bit])) {
			flags.set(static_cast<PF>(bit));
		}
	}
}

// Returns the index into AI_path_types without regard to case, or -1 for an unknown word.
int ai_path_type_match(const char* p)
{
	for (int i = 0; i < 3; ++i) {
		if (!stricmp(AI_path_types[i], p)) {
			return i;
		}
	}
	return -1;
}

// Works as ai_path_type_match does, for the two selection modes.
int ai_secondary_range_select_mode_match(const char* p)
{
	for (int i = 0; i < 2; ++i) {
		if (!stricmp(AI_secondary_range_aware_select_modes[i], p)) {
			return i;
		}
	}
	return -1;
}

// Names are compared without regard to case, so two profiles can't differ by case alone: the table
// reader uses this lookup to find duplicates. A null name gives -1.
int ai_profile_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ai_profiles.size(); ++i) {
		if (!stricmp(Ai_profiles[i].profile_name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

const char* ai_profile_flag_key(AI::Profile_Flags flag)
{
	const int bit = static_cast<int>(flag);
	// Values outside the table, NUM_VALUES among them, give a null pointer, which callers must
	// expect.
	return bit >= 0 && bit < static_cast<int>(PF::NUM_VALUES) ? Flag_rows[bit].key : nullptr;
}

// On failure *flag is left untouched, so the result must be tested before it is used.
bool ai_profile_flag_lookup(const char* key, AI::Profile_Flags* flag)
{
	for (int bit = 0; bit < static_cast<int>(PF::NUM_VALUES); ++bit) {
		if (!stricmp(Flag_rows[bit].key, key)) {
			*flag = static_cast<PF>(bit);
			return true;
		}
	}
	return false;
}

// Reads one table on top of what is already loaded. A null filename selects the text built into
// the program, and shown then stands in for the name in messages.
void parse_ai_profiles_tbl(const char* filename)
{
	const char* const shown = filename != nullptr ? filename : "<default ai_profiles.tbl>";
	// A parse error ends this table alone. Profiles added or changed before the error stay, and
	// the tables that follow are still read.
	try {
		if (filename == nullptr) {
			const default_file builtin{"", "ai_profiles.tbl", Ai_profiles_builtin_text,
			                           std::strlen(Ai_profiles_builtin_text)};
			read_file_text_from_default(builtin);
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		reset_parse();

		required_string("#AI Profiles");
		if (optional_string("$Default Profile:")) {
			stuff_string(Default_profile_name, STRING_TYPE_NAME, NAME_LENGTH);
		}

		// A result of 1 means that the second string, "$Profile Name:", comes next; the loop ends
		// at "#End".
		while (required_string_either("#End", "$Profile Name:", false) == 1) {
			required_string("$Profile Name:");
			char name[NAME_LENGTH];
			stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
			const int existing = ai_profile_lookup(name);

			// Entries that must not take effect are still parsed, into this throwaway profile, so
			// that the reader gets past their keys. That covers a duplicate name and "+nocreate"
			// for an unknown one.
			ai_profile_t scratch;
			ai_profile_t* profile = &scratch;
			if (optional_string("+nocreate")) {
				if (existing >= 0) {
					// With "+nocreate" the keys change the existing profile in place, and fields
					// that are not listed keep their values.
					profile = &Ai_profiles[static_cast<size_t>(existing)];
				}
			} else if (existing >= 0) {
				error_display(0, "An AI profile named '%s' already exists!  The new one will not be created.\n", name);
			} else {
				ai_profile_t fresh;
				// The very first profile starts from the version defaults. Each later one starts
				// as a copy of the first, including whatever tables have changed in it by then.
				if (Ai_profiles.empty()) {
					fresh.reset();
				} else {
					fresh = Ai_profiles.front();
				}
				// The copy also brought the first profile's name along, so it must be replaced
				// before the entry is stored.
				strcpy_s(fresh.profile_name, name);
				Ai_profiles.push_back(fresh);
				profile = &Ai_profiles.back();
			}
			parse_profile_keys(profile, shown);
			if (*Mp == '\0') {
				break;
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
	}
}

// Can be run again, as it clears the old state first. The tables are read from general to
// specific, so a later one can adjust profiles from an earlier one.
void ai_profiles_init()
{
	Ai_profiles.clear();
	Default_ai_profile = 0;
	Default_profile_name[0] = '\0';

	// The built-in text goes first, so its first profile becomes the template for the new ones in
	// the tables after it.
	parse_ai_profiles_tbl(nullptr);
	const char* table = "ai_profiles.tbl";
	if (cf_exists_full("mission_profiles.tbl", CF_TYPE_TABLES)) {
		mprintf(("mission_profiles.tbl was found! Using that instead of ai_profiles.tbl...\n"));
		table = "mission_profiles.tbl";
	}
	if (cf_exists_full(table, CF_TYPE_TABLES)) {
		parse_ai_profiles_tbl(table);
	}
	// Modular tables come after the main table so that their "+nocreate" entries find the profiles
	// they change; "*-msp.tbm" has the last word.
	parse_modular_table("*-aip.tbm", parse_ai_profiles_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	parse_modular_table("*-msp.tbm", parse_ai_profiles_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// Resolved only now because the default may name a profile from any of the tables. An unknown
	// or empty name leaves index 0, the first profile.
	const int found = ai_profile_lookup(Default_profile_name);
	if (found >= 0) {
		Default_ai_profile = found;
	}
	// Until a mission names its own profile, the default one is in force.
	if (!Ai_profiles.empty()) {
		The_mission.profile = Ai_profiles[static_cast<size_t>(Default_ai_profile)];
	}
}
