// AI classes ("ai.tbl" and "*-aic.tbm"), skill level names, the per-mission AI reset and the AI
// set-up of a new ship.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "cfile/cfile.h"
#include "globalincs/safe_strings.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

// Loads the AI classes from tables and combines them with the mission's AI profile to give each
// new ship its working AI values. ai_init reads the base table and then the modular ones through
// parse_aitbl, which hands each entry to parse_ai_class to fill Ai_classes. Values a class leaves
// out keep a marker, and class_or_profile later replaces that marker with the profile's value for
// the current skill level. Classes must therefore be loaded before init_ai_object sets up a ship,
// and the ship must already own a slot in Ai_info. The tables are read once, while ai_level_init
// clears the per-mission state on each ai_init call and can be called on its own.
TQX_vector<ai_class> Ai_classes;
// Kept equal to Ai_classes.size(): parse_ai_class updates it after each added class, so it is
// right even if a table fails halfway.
int Num_ai_classes = 0;
// Copies of the class names in the same order as Ai_classes, so one index serves both lists. It is
// filled after the last table has been read.
TQX_vector<TQX_string> Ai_class_names;

namespace {

using PF = AI::Profile_Flags;

// Becomes true after the first load and nothing sets it back, so later ai_init calls keep the
// classes they find.
bool Ai_classes_loaded = false;
// Set by parse_aitbl for each file from its extension; parse_ai_class reads it to decide how to
// treat new, repeated and +nocreate entries.
bool Reading_modular_table = false;
// Latched by parse_ai_class when a modular table adds a class, so that ai_init logs one summary
// after all tables instead of one per class.
bool Modular_class_added = false;

// Puts the unset markers into the per-level arrays, so that a value missing from the table can be
// told from one that was given. The name is left alone. A new per-level field in ai_class needs a
// line here too, or class_or_profile would compare an uninitialised value with the marker.
void init_ai_class(ai_class* aicp)
{
	auto unset = [](float* a) {
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			a[i] = AI_CLASS_UNSET_FLOAT;
		}
	};
	auto unset_int = [](int* a) {
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			a[i] = AI_CLASS_UNSET_INT;
		}
	};
	unset(aicp->ai_accuracy);
	unset(aicp->ai_evasion);
	unset(aicp->ai_courage);
	unset(aicp->ai_patience);
	unset(aicp->ai_cmeasure_fire_chance);
	unset(aicp->ai_in_range_time);
	unset(aicp->ai_link_ammo_levels_maybe);
	unset(aicp->ai_link_ammo_levels_always);
	unset(aicp->ai_primary_ammo_burst_mult);
	unset(aicp->ai_link_energy_levels_maybe);
	unset(aicp->ai_link_energy_levels_always);
	// This field is a fix, not a float, so it takes the integer marker, and
	// init_aip_from_class_and_profile must compare it with the same one.
	unset_int(aicp->ai_predict_position_delay);
	unset(aicp->ai_shield_manage_delay);
	unset(aicp->ai_ship_fire_delay_scale_friendly);
	unset(aicp->ai_ship_fire_delay_scale_hostile);
	unset(aicp->ai_ship_fire_secondary_delay_scale_friendly);
	unset(aicp->ai_ship_fire_secondary_delay_scale_hostile);
	unset(aicp->ai_turn_time_scale);
	unset(aicp->ai_glide_attack_percent);
	unset(aicp->ai_circle_strafe_percent);
	unset(aicp->ai_glide_strafe_percent);
	unset(aicp->ai_random_sidethrust_percent);
	unset(aicp->ai_stalemate_time_thresh);
	unset(aicp->ai_stalemate_dist_thresh);
	unset_int(aicp->ai_chance_to_use_missiles_on_plr);
	unset(aicp->ai_max_aim_update_delay);
	unset(aicp->ai_turret_max_aim_update_delay);
	unset_int(aicp->ai_aburn_use_factor);
	unset(aicp->ai_shockwave_evade_chance);
	unset(aicp->ai_get_away_chance);
	unset(aicp->ai_secondary_range_mult);
	aicp->ai_profile_flags.reset();
	aicp->ai_profile_flags_set.reset();
	// Classes take part in autoscaling unless a table turns it off.
	aicp->ai_class_autoscale = true;
}

// When the key is missing the array is left as it was: still unset for a new class, or with the
// earlier table's values for a class that a modular table changes. When the key is present, one
// number per skill level is read.
void read_floats(const char* key, float* out)
{
	if (optional_string(key)) {
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			stuff_float(&out[i]);
		}
	}
}

void read_ints(const char* key, int* out)
{
	if (optional_string(key)) {
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			stuff_int(&out[i]);
		}
	}
}

// Turns table percentages into fractions: 25 is stored as 0.25, while 130 is reported and stored
// as 0. The early return matters, because dividing the unset marker by 100 would stop it from
// matching in class_or_profile.
void read_percents(const char* key, const char* key_name, float* out)
{
	if (!optional_string(key)) {
		return;
	}
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		stuff_float(&out[i]);
		// The range is checked on the raw table number, before the division; the limits 0 and 100
		// themselves are accepted.
		if (out[i] < 0.0f || out[i] > 100.0f) {
			error_display(0, "%s should be between 0 and 100.0 (read %f). Setting to 0.", key_name,
			              static_cast<double>(out[i]));
			out[i] = 0.0f;
		}
		out[i] /= 100.0f;
	}
}

// The flag keys an AI class may give, in table order.
const std::pair<const char*, PF> Class_flag_keys[] = {
    {"$big ships can attack beam turrets on untargeted ships:",
     PF::Big_ships_can_attack_beam_turrets_on_untargeted_ships},
    {"$smart primary weapon selection:", PF::Smart_primary_weapon_selection},
    {"$smart secondary weapon selection:", PF::Smart_secondary_weapon_selection},
    {"$smart shield management:", PF::Smart_shield_management},
    {"$smart afterburner management:", PF::Smart_afterburner_management},
    {"$free afterburner use:", PF::Free_afterburner_use},
    {"$allow rapid secondary dumbfire:", PF::Allow_rapid_secondary_dumbfire},
    {"$huge turret weapons ignore bombs:", PF::Huge_turret_weapons_ignore_bombs},
    {"$don't insert random turret fire delay:", PF::Dont_insert_random_turret_fire_delay},
    {"$prevent turrets targeting too distant bombs:", PF::Prevent_targeting_bombs_beyond_range},
    {"$smart subsystem targeting for turrets:", PF::Smart_subsystem_targeting_for_turrets},
    {"$allow turrets target weapons freely:", PF::Allow_turrets_target_weapons_freely},
    {"$allow vertical dodge:", PF::Allow_vertical_dodge},
    {"$no extra collision avoidance vs player:", PF::No_special_player_avoid},
    {"$all ships manage shields:", PF::All_ships_manage_shields},
    {"$ai can slow down when attacking big ships:", PF::Ai_can_slow_down_attacking_big_ships},
    {"$use actual primary range:", PF::Use_actual_primary_range},
    {"$firing requires exact los:", PF::Require_exact_los},
    {"$AI balances shields instead of directs when attacked:", PF::AI_balances_shields_when_attacked},
};

// Reads one entry, starting at its $Name: line, and either creates a class or writes over the
// fields of an existing one. The keys are looked for once each in a fixed sequence, so moving a
// read changes the order in which a table is expected to give them.
void parse_ai_class()
{
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);

	bool no_create = false;
	if (optional_string("+nocreate")) {
		if (!Reading_modular_table) {
			mprintf(("+nocreate flag used for ai class in non-modular table\n"));
		} else {
			// Only a modular table can set this; it means that the entry may change a class but
			// must not add one.
			no_create = true;
		}
	}

	// The lookup ignores case, so "Captain" and "captain" are the same class.
	ai_class* aicp = get_ai_class_pointer(name);
	if (aicp == nullptr) {
		if (no_create) {
			// Let the table reader find the next entry.
			skip_to_start_of_string_either("$Name:", "#End");
			return;
		}
		Ai_classes.emplace_back();
		// The pointer is taken after the list has grown, since growing can move the elements. For
		// the same reason a pointer from get_ai_class_pointer should not be kept across the adding
		// of another class.
		aicp = &Ai_classes.back();
		strcpy_s(aicp->name, name);
		init_ai_class(aicp);
		Num_ai_classes = static_cast<int>(Ai_classes.size());
		if (Reading_modular_table) {
			mprintf(("New Ai Class '%s' found in modular table\n", name));
			Modular_class_added = true;
		}
	} else if (!Reading_modular_table) {
		// After the report the code reads on, so the fields of the second entry replace those of
		// the first. In a modular table an existing class is changed without a report, with or
		// without +nocreate.
		error_display(0, "Error:  AI Class %s already exists.  All class names must be unique.", name);
	}

	read_floats("$accuracy:", aicp->ai_accuracy);
	read_floats("$evasion:", aicp->ai_evasion);
	read_floats("$courage:", aicp->ai_courage);
	read_floats("$patience:", aicp->ai_patience);
	read_ints("$Afterburner Use Factor:", aicp->ai_aburn_use_factor);
	read_floats("$Shockwave Evade Chances Per Second:", aicp->ai_shockwave_evade_chance);
	read_floats("$Get Away Chance:", aicp->ai_get_away_chance);
	read_floats("$Secondary Range Multiplier:", aicp->ai_secondary_range_mult);
	if (optional_string("$Autoscale by AI Class Index:")) {
		stuff_boolean(&aicp->ai_class_autoscale);
	}
	read_floats("$AI Countermeasure Firing Chance:", aicp->ai_cmeasure_fire_chance);
	read_floats("$AI In Range Time:", aicp->ai_in_range_time);
	read_floats("$AI Always Links Ammo Weapons:", aicp->ai_link_ammo_levels_always);
	read_floats("$AI Maybe Links Ammo Weapons:", aicp->ai_link_ammo_levels_maybe);
	read_floats("$Primary Ammo Burst Multiplier:", aicp->ai_primary_ammo_burst_mult);
	read_floats("$AI Always Links Energy Weapons:", aicp->ai_link_energy_levels_always);
	read_floats("$AI Maybe Links Energy Weapons:", aicp->ai_link_energy_levels_maybe);
	if (optional_string("$Predict Position Delay:")) {
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			float seconds = 0.0f;
			stuff_float(&seconds);
			// Seconds become 16.16 fixed point, where 65536 is one second: 1.5 in the table is
			// stored as 98304.
			aicp->ai_predict_position_delay[i] = static_cast<fix>(seconds * 65536.0f);
		}
	}
	// Two spellings of the key are accepted. This test only looks ahead, and read_floats then
	// consumes whichever key is there.
	if (check_for_string("$AI Shield Manage Delays:")) {
		read_floats("$AI Shield Manage Delays:", aicp->ai_shield_manage_delay);
	} else {
		read_floats("$AI Shield Manage Delay:", aicp->ai_shield_manage_delay);
	}
	read_floats("$Friendly AI Fire Delay Scale:", aicp->ai_ship_fire_delay_scale_friendly);
	read_floats("$Hostile AI Fire Delay Scale:", aicp->ai_ship_fire_delay_scale_hostile);
	read_floats("$Friendly AI Secondary Fire Delay Scale:", aicp->ai_ship_fire_secondary_delay_scale_friendly);
	read_floats("$Hostile AI Secondary Fire Delay Scale:", aicp->ai_ship_fire_secondary_delay_scale_hostile);
	read_floats("$AI Turn Time Scale:", aicp->ai_turn_time_scale);
	read_percents("$Glide Attack Percent:", "$Glide Attack Percent", aicp->ai_glide_attack_percent);
	read_percents("$Circle Strafe Percent:", "$Circle Strafe Percent", aicp->ai_circle_strafe_percent);
	read_percents("$Glide Strafe Percent:", "$Glide Strafe Percent", aicp->ai_glide_strafe_percent);
	read_percents("$Random Sidethrust Percent:", "$Random Sidethrust Percent", aicp->ai_random_sidethrust_percent);
	read_floats("$Stalemate Time Threshold:", aicp->ai_stalemate_time_thresh);
	read_floats("$Stalemate Distance Threshold:", aicp->ai_stalemate_dist_thresh);
	read_ints("$Chance AI Has to Fire Missiles at Player:", aicp->ai_chance_to_use_missiles_on_plr);
	read_floats("$Max Aim Update Delay:", aicp->ai_max_aim_update_delay);
	read_floats("$Turret Max Aim Update Delay:", aicp->ai_turret_max_aim_update_delay);

	// Two bits are kept per flag: its value and whether the key was given. The value alone could
	// not tell a key set to false from a key that is missing.
	for (const auto& [key, flag] : Class_flag_keys) {
		if (optional_string(key)) {
			bool value = false;
			stuff_boolean(&value);
			aicp->ai_profile_flags.set(flag, value);
			aicp->ai_profile_flags_set.set(flag);
		} else {
			aicp->ai_profile_flags_set.remove(flag);
		}
	}
}

// Chooses between class and profile for one value. With level 3, a class value of 0.4 wins over a
// profile value of 0.6, but if the class holds the marker the result is 0.6. The exact comparison
// works because the marker is stored unchanged, never calculated. Neither array is bounds-checked,
// so the caller must pass a valid level.
template <typename T>
T class_or_profile(const T* class_values, const T* profile_values, int level, T unset)
{
	return class_values[level] == unset ? profile_values[level] : class_values[level];
}

} // namespace

// Returns the first class whose name matches without regard to case, or null if there is none. The
// pointer leads into Ai_classes itself, so changes through it change the stored class.
ai_class* get_ai_class_pointer(const char* name)
{
	for (auto& c : Ai_classes) {
		if (!stricmp(c.name, name)) {
			return &c;
		}
	}
	return nullptr;
}

// Reads one table file, and also serves as the callback that parse_modular_table runs for the
// modular files. A parse error ends this file only: it is logged, and classes already added stay
// in the list.
void parse_aitbl(const char* filename)
{
	// Modular tables may only change classes marked +nocreate and report the classes they add.
	const size_t len = strlen(filename);
	// The length test keeps the pointer arithmetic inside the string; a name must have at least
	// one character before ".tbm" to count as modular.
	Reading_modular_table = len > 4 && !stricmp(filename + len - 4, ".tbm");
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#AI Classes");
		// The result is the position of the string that was found, so 1 means another $Name: entry
		// and 0 means #End. Each pass depends on parse_ai_class stopping at one of the two.
		while (required_string_either("#End", "$Name:", false) == 1) {
			parse_ai_class();
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The first call loads the tables; every call, including the first, also restarts the random
// source and the per-mission state.
void ai_init()
{
	if (!Ai_classes_loaded) {
		Ai_classes.clear();
		Ai_class_names.clear();
		Num_ai_classes = 0;
		Modular_class_added = false;

		// The base table is optional, but it has to come before the modular ones, because
		// +nocreate entries are dropped when their class does not exist yet.
		if (cf_exists_full("ai.tbl", CF_TYPE_TABLES)) {
			parse_aitbl("ai.tbl");
		}
		parse_modular_table("*-aic.tbm", parse_aitbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
		if (Modular_class_added) {
			mprintf(("One or more Ai Classes were added in a modular table. This may affect ai autoscaling. If "
			         "that's not desired then use a tbl instead of a tbm!\n"));
		}

		// Autoscaling ranks classes against each other, so a single autoscaled class has nothing
		// to be ranked against and is switched off. The saved pointer stays valid because the list
		// does not grow after this point.
		ai_class* only_autoscaled = nullptr;
		int autoscaled = 0;
		for (auto& c : Ai_classes) {
			if (c.ai_class_autoscale) {
				++autoscaled;
				only_autoscaled = &c;
			}
		}
		if (autoscaled == 1) {
			Warning(LOCATION,
			        "Autoscaling is meaningless when only one AI class has autoscaling enabled.  Turning off "
			        "autoscaling for %s.",
			        only_autoscaled->name);
			only_autoscaled->ai_class_autoscale = false;
		}

		// The names are collected only now because modular tables can still append classes.
		for (const auto& c : Ai_classes) {
			Ai_class_names.emplace_back(c.name);
		}
		Ai_classes_loaded = true;
	}
	init_semirand();
	ai_level_init();
}

// Clears what must not carry over from one mission to the next: the ship held by each AI slot, the
// goal signature counter, the rearm times of each team and the docking names. Class data is
// untouched. The team loop covers only the entries already in Iff_info.
void ai_level_init()
{
	for (auto& a : Ai_info) {
		a.shipnum = -1;
	}
	Ai_goal_signature = 0;
	for (auto& team : Iff_info) {
		team.ai_good_rearm_timestamp = TIMESTAMP::invalid();
		team.ai_bad_rearm_timestamp = TIMESTAMP::invalid();
	}
	ai_init_secondary_info();
	Ai_last_arrive_path = 0;
	ai_dock_names_reset();
}

// Gives the rank of a class among the autoscaled ones by counting those before it. With
// autoscaling on, off, on, on for classes 0 to 3, index 3 gives 2, because classes 0 and 2 come
// before it. A negative index asks for the total, here 3.
int ai_get_autoscale_index(int absolute_index)
{
	if (absolute_index < 0) {
		absolute_index = Num_ai_classes;
	}
	int index = 0;
	for (int i = 0; i < absolute_index && i < Num_ai_classes; ++i) {
		if (Ai_classes[static_cast<size_t>(i)].ai_class_autoscale) {
			++index;
		}
	}
	// A zero rank is normal for the first classes, but when the whole list was counted it means
	// that no class autoscales, which leaves the caller nothing to scale by.
	Assertion(index > 0 || absolute_index != Num_ai_classes,
	          "When called for autoscaling calculations, there must be at least one autoscaling AI class!");
	return index;
}

// Without the profile flag the index comes back unchanged, even a negative one; with the flag a
// negative index becomes the number of autoscaled classes.
int ai_maybe_autoscale(int absolute_index)
{
	if (The_mission.ai_profile()->flags[PF::Adjusted_AI_class_autoscale]) {
		return ai_get_autoscale_index(absolute_index);
	}
	return absolute_index;
}

// The text comes from a static table or from XSTR, so the caller does not own it. The translate
// argument selects the localized text and also the wording of the warning.
const char* Skill_level_names(int level, int translate)
{
	static const std::pair<const char*, int> names[NUM_SKILL_LEVELS] = {
	    {"Very Easy", 469}, {"Easy", 470}, {"Medium", 471}, {"Hard", 472}, {"Insane", 473}};
	// Mission formulas can hand any number here, so a bad level is reported and clamped.
	if (level < 0 || level >= NUM_SKILL_LEVELS) {
		if (translate) {
			Warning(LOCATION, "Unhandled difficulty level of '%d' was passed to Skill_level_names().", level);
		} else {
			Warning(LOCATION, "An invalid difficulty level of '%d' was passed to Skill_level_names().", level);
		}
		// The nearest end is used: -2 becomes level 0, "Very Easy", and 7 becomes the last level,
		// "Insane".
		level = level < 0 ? 0 : NUM_SKILL_LEVELS - 1;
	}
	return translate ? XSTR(names[level].first, names[level].second) : names[level].first;
}

// ---- Set-up of a ship ---------------------------------------------------------------------------

void ai_object_init(object* obj, int ai_index)
{
	Assertion(ai_index >= 0 && ai_index < MAX_AI_INFO, "ai_index >= 0 && ai_index < MAX_AI_INFO");
	// The index is tested again as a real branch, so a bad one is still turned away if execution
	// continues past the assertion.
	if (obj == nullptr || ai_index < 0 || ai_index >= MAX_AI_INFO || obj->instance < 0) {
		return;
	}
	const int si = Ships[obj->instance].ship_info_index;
	if (si >= 0 && si < static_cast<int>(Ship_info.size())) {
		// The class is copied from the ship type. If the type index is out of range the slot keeps
		// its earlier class, but the mode below is still reset.
		Ai_info[ai_index].ai_class = Ship_info[static_cast<size_t>(si)].ai_class;
	}
	Ai_info[ai_index].mode = AIM_NONE;
}

// Fills the working values of one ship for the current skill level. All three pointers must be
// valid, as none is checked. The values are copies, so a later change of skill level does not
// reach the ship until this runs again.
void init_aip_from_class_and_profile(ai_info* aip, const ai_class* aicp, const ai_profile_t* profile)
{
	// This repairs the global itself, not just a local copy, so later readers also see a valid
	// level. It must come first because L indexes every array below. If the default is out of
	// range too, level 2 is used.
	if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
		Warning(LOCATION, "Invalid skill level %i! Valid range 0 to %i. Resetting to default.", Game_skill_level,
		        NUM_SKILL_LEVELS - 1);
		Game_skill_level = Default_skill_level >= 0 && Default_skill_level < NUM_SKILL_LEVELS ? Default_skill_level : 2;
	}
	const int L = Game_skill_level;
	// These eight values come from the class alone, with no profile to fall back on. That is why
	// init_ai_object has to put real numbers into them when it builds its neutral class.
	aip->ai_accuracy = aicp->ai_accuracy[L];
	aip->ai_evasion = aicp->ai_evasion[L];
	aip->ai_courage = aicp->ai_courage[L];
	aip->ai_patience = aicp->ai_patience[L];
	aip->ai_aburn_use_factor = aicp->ai_aburn_use_factor[L];
	aip->ai_shockwave_evade_chance = aicp->ai_shockwave_evade_chance[L];
	aip->ai_get_away_chance = aicp->ai_get_away_chance[L];
	aip->ai_secondary_range_mult = aicp->ai_secondary_range_mult[L];
	aip->ai_class_autoscale = aicp->ai_class_autoscale;

	constexpr float U = AI_CLASS_UNSET_FLOAT;
	constexpr int UI = AI_CLASS_UNSET_INT;
	// From here on an unset class value gives way to the profile's value for the same level. The
	// integer fields must be passed UI and the float fields U.
	aip->ai_cmeasure_fire_chance = class_or_profile(aicp->ai_cmeasure_fire_chance, profile->cmeasure_fire_chance, L, U);
	aip->ai_in_range_time = class_or_profile(aicp->ai_in_range_time, profile->in_range_time, L, U);
	aip->ai_link_ammo_levels_maybe =
	    class_or_profile(aicp->ai_link_ammo_levels_maybe, profile->link_ammo_levels_maybe, L, U);
	aip->ai_link_ammo_levels_always =
	    class_or_profile(aicp->ai_link_ammo_levels_always, profile->link_ammo_levels_always, L, U);
	aip->ai_primary_ammo_burst_mult =
	    class_or_profile(aicp->ai_primary_ammo_burst_mult, profile->primary_ammo_burst_mult, L, U);
	aip->ai_link_energy_levels_maybe =
	    class_or_profile(aicp->ai_link_energy_levels_maybe, profile->link_energy_levels_maybe, L, U);
	aip->ai_link_energy_levels_always =
	    class_or_profile(aicp->ai_link_energy_levels_always, profile->link_energy_levels_always, L, U);
	aip->ai_predict_position_delay =
	    class_or_profile(aicp->ai_predict_position_delay, profile->predict_position_delay, L, UI);
	aip->ai_shield_manage_delay = class_or_profile(aicp->ai_shield_manage_delay, profile->shield_manage_delay, L, U);
	aip->ai_ship_fire_delay_scale_friendly =
	    class_or_profile(aicp->ai_ship_fire_delay_scale_friendly, profile->ship_fire_delay_scale_friendly, L, U);
	aip->ai_ship_fire_delay_scale_hostile =
	    class_or_profile(aicp->ai_ship_fire_delay_scale_hostile, profile->ship_fire_delay_scale_hostile, L, U);
	aip->ai_ship_fire_secondary_delay_scale_friendly =
	    class_or_profile(aicp->ai_ship_fire_secondary_delay_scale_friendly,
	                     profile->ship_fire_secondary_delay_scale_friendly, L, U);
	aip->ai_ship_fire_secondary_delay_scale_hostile =
	    class_or_profile(aicp->ai_ship_fire_secondary_delay_scale_hostile,
	                     profile->ship_fire_secondary_delay_scale_hostile, L, U);
	aip->ai_turn_time_scale = class_or_profile(aicp->ai_turn_time_scale, profile->turn_time_scale, L, U);
	aip->ai_glide_attack_percent =
	    class_or_profile(aicp->ai_glide_attack_percent, profile->glide_attack_percent, L, U);
	aip->ai_circle_strafe_percent =
	    class_or_profile(aicp->ai_circle_strafe_percent, profile->circle_strafe_percent, L, U);
	aip->ai_glide_strafe_percent =
	    class_or_profile(aicp->ai_glide_strafe_percent, profile->glide_strafe_percent, L, U);
	aip->ai_random_sidethrust_percent =
	    class_or_profile(aicp->ai_random_sidethrust_percent, profile->random_sidethrust_percent, L, U);
	aip->ai_stalemate_time_thresh =
	    class_or_profile(aicp->ai_stalemate_time_thresh, profile->stalemate_time_thresh, L, U);
	aip->ai_stalemate_dist_thresh =
	    class_or_profile(aicp->ai_stalemate_dist_thresh, profile->stalemate_dist_thresh, L, U);
	aip->ai_chance_to_use_missiles_on_plr =
	    class_or_profile(aicp->ai_chance_to_use_missiles_on_plr, profile->chance_to_use_missiles_on_plr, L, UI);
	aip->ai_max_aim_update_delay =
	    class_or_profile(aicp->ai_max_aim_update_delay, profile->max_aim_update_delay, L, U);
	aip->ai_turret_max_aim_update_delay =
	    class_or_profile(aicp->ai_turret_max_aim_update_delay, profile->turret_max_aim_update_delay, L, U);

	// The profile's flags are the starting point, and a bit is switched on when the class gave
	// that key as true. In every other case the profile's bit stays as it is.
	aip->ai_profile_flags = profile->flags;
	// Walking the enum by number relies on its values running from 0 without gaps up to
	// NUM_VALUES.
	for (int bit = 0; bit < static_cast<int>(PF::NUM_VALUES); ++bit) {
		const PF flag = static_cast<PF>(bit);
		if (aicp->ai_profile_flags_set[flag] && aicp->ai_profile_flags[flag]) {
			aip->ai_profile_flags.set(flag);
		}
	}
}

// Resets a ship's AI slot to a fresh state and then fills its values from class and profile. The
// object must be a ship whose ai_index is already assigned, because objnum and instance are used
// as array indexes unchecked. The current mode is not set here; ai_object_init does that.
void init_ai_object(int objnum)
{
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	const int ai_index = shipp->ai_index;
	Assertion((ai_index >= 0) && (ai_index < MAX_AI_INFO), "(ai_index >= 0) && (ai_index < MAX_AI_INFO)");
	if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
		return;
	}
	ai_info* aip = &Ai_info[ai_index];

	vec3d near_vec;
	// A point 100 units ahead and 10 to the right. For a ship at the origin with an identity
	// orientation it is (10, 0, 100). It gives the goal points a place near the ship, not at the
	// world origin.
	vm_vec_scale_add(&near_vec, &objp->pos, &objp->orient.vec.fvec, 100.0f);
	vm_vec_scale_add2(&near_vec, &objp->orient.vec.rvec, 10.0f);

	aip->ai_flags.reset();
	aip->previous_mode = AIM_NONE;
	aip->mode_time = -1;
	// Object numbers and their signatures are cleared together here and below, so no new number is
	// left paired with an old signature.
	aip->target_objnum = -1;
	aip->target_signature = -1;
	aip->previous_target_objnum = -1;
	aip->target_time = 0.0f;
	aip->enemy_wing = -1;
	aip->attacker_objnum = -1;
	aip->goal_objnum = -1;
	aip->goal_signature = -1;
	aip->guard_objnum = -1;
	aip->guard_signature = -1;
	aip->guard_wingnum = -1;
	aip->ignore_objnum = UNUSED_OBJNUM;
	aip->ignore_signature = -1;
	for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
		aip->ignore_new_objnums[i] = UNUSED_OBJNUM;
		aip->ignore_new_signatures[i] = -1;
	}
	aip->submode = 0;
	aip->previous_submode = 0;
	aip->best_dot_to_enemy = -1.0f;
	aip->best_dot_from_enemy = -1.0f;
	aip->best_dot_to_time = 0;
	aip->best_dot_from_time = 0;
	aip->submode_start_time = 0;
	aip->submode_parm0 = 0;
	aip->submode_parm1 = 0;
	aip->submode_float0 = 0.0f;
	aip->next_predict_pos_time = 0;
	aip->next_dynamic_path_check_time = timestamp(0);
	aip->last_dynamic_path_goal = vmd_zero_vector;
	aip->next_aim_pos_time = 0;
	aip->active_goal = AI_ACTIVE_GOAL_NONE;
	aip->goal_check_time = timestamp(0);
	aip->last_predicted_enemy_pos = near_vec;
	aip->last_predicted_enemy_pos.xyz.x = 0.0f;
	aip->goal_point = near_vec;
	aip->prev_goal_point = near_vec;
	aip->time_enemy_in_range = 0.0f;
	aip->time_enemy_near = 0.0f;
	aip->last_attack_time = 0;
	// The hit times start at the present mission time, not at zero, so a ship created late in a
	// mission does not seem to have gone unhit since the start.
	aip->last_hit_time = Missiontime;
	aip->danger_shield_quadrant = 0;
	aip->last_hit_target_time = Missiontime;
	aip->hitter_objnum = -1;
	aip->hitter_signature = -1;
	aip->resume_goal_time = -1;
	aip->prev_accel = 0.0f;
	aip->prev_dot_to_goal = 0.0f;

	const int si = shipp->ship_info_index;
	// A bad ship type gives -1, which sends the code below to the neutral class instead of
	// indexing Ai_classes.
	const int class_index = si >= 0 && si < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<size_t>(si)].ai_class : -1;
	if (class_index >= 0 && class_index < Num_ai_classes) {
		init_aip_from_class_and_profile(aip, &Ai_classes[static_cast<size_t>(class_index)], The_mission.ai_profile());
	} else {
		// No class table: a neutral class lets the profile fill every value.
		ai_class neutral;
		init_ai_class(&neutral);
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			// init_ai_class leaves the markers in place for the profile to replace, so only the
			// values without a profile fallback need numbers here.
			neutral.ai_accuracy[i] = neutral.ai_evasion[i] = neutral.ai_courage[i] = neutral.ai_patience[i] = 0.0f;
			neutral.ai_aburn_use_factor[i] = 0;
			neutral.ai_shockwave_evade_chance[i] = neutral.ai_get_away_chance[i] = 0.0f;
			neutral.ai_secondary_range_mult[i] = 1.0f;
		}
		neutral.ai_class_autoscale = false;
		init_aip_from_class_and_profile(aip, &neutral, The_mission.ai_profile());
	}

	aip->wp_list_index = -1;
	aip->wp_index = 2147483647;
	aip->waypoint_speed_cap = -1;
	aip->path_start = -1;
	aip->path_length = 0;
	aip->path_next_create_time = timestamp(1);
	// The path starts out recorded at the ship's own position and orientation, with zero length.
	aip->path_create_pos = objp->pos;
	aip->path_create_orient = objp->orient;
	aip->mp_randomized_vert = -1;
	aip->path_goal_dist = -1;
	aip->path_subsystem_next_check = 1;
	aip->path_depart_rvec = vmd_zero_vector;
	aip->targeted_subsys = nullptr;
	aip->last_subsys_target = nullptr;
	aip->targeted_subsys_parent = -1;
	aip->support_ship_objnum = -1;
	aip->support_ship_signature = -1;
	aip->danger_weapon_objnum = -1;
	aip->danger_weapon_signature = -1;
	aip->nearest_locked_object = -1;
	aip->nearest_locked_distance = 99999.0f;
	aip->rearm_first_missile = 1;
	aip->rearm_first_ballistic_primary = 1;
	aip->rearm_release_delay = 0;
	aip->afterburner_stop_time = 0;
	aip->last_objsig_hit = -1;
	aip->ignore_expire_timestamp = timestamp(1);
	aip->warp_out_timestamp = 0;
	aip->next_rearm_request_timestamp = timestamp(1);
	aip->primary_select_timestamp = timestamp(1);
	aip->secondary_select_timestamp = timestamp(1);
	aip->scan_for_enemy_timestamp = timestamp(1);
	aip->shockwave_object = -1;
	aip->shield_manage_timestamp = timestamp(1);
	aip->self_destruct_timestamp = -1;
	aip->ok_to_target_timestamp = timestamp(1);
	aip->big_attack_point = vmd_zero_vector;
	aip->pick_big_attack_point_timestamp = timestamp(1);
	aip->avoid_check_timestamp = timestamp(1);
	aip->abort_rearm_timestamp = -1;
	aip->artillery_objnum = -1;
	aip->artillery_sig = -1;
	aip->lethality = 0.0f;
	aip->ai_override_flags.reset();
	aip->ai_override_ci = control_info();
	aip->form_obj_slotnum = -1;
	aip->multilock_check_timestamp = timestamp(1);
	aip->ai_missile_locks_firing.clear();

	// The class set-up above has already repaired an invalid skill level; this check keeps the
	// factor below positive on its own account.
	const int level = Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS ? Game_skill_level : 2;
	// Higher skill shortens the wait before the first choice of enemy, and the random part keeps
	// ships created together from choosing at the same moment. With a random part of 0 to 499,
	// level 0 gives 15 * 500 to 15 * 999, or 7500 to 14985, and level 4 gives 3 * 500 to 3 * 999,
	// or 1500 to 2997.
	aip->choose_enemy_timestamp = timestamp((15 - 3 * level) * (500 + static_rand_alt() % 500));
}

// Clears what earlier orders left behind, as far as the mission's profile allows. With neither
// flag nothing changes, with Fix_ai_target_recovery alone only enemy_wing is cleared, and with
// Fix_stale_ai_order_state everything below is cleared as well.
void ai_reset_order_state(ai_info* aip)
{
	const ai_profile_t* profile = The_mission.ai_profile();
	const bool fix_stale = profile->flags[PF::Fix_stale_ai_order_state];
	if (fix_stale || profile->flags[PF::Fix_ai_target_recovery]) {
		aip->enemy_wing = -1;
	}
	if (!fix_stale) {
		return;
	}
	// All three guard fields go together, so that neither a guarded object nor a guarded wing
	// survives from the old order.
	aip->guard_objnum = -1;
	aip->guard_signature = -1;
	aip->guard_wingnum = -1;
	aip->previous_mode = AIM_NONE;
	aip->previous_submode = 0;
	aip->resume_goal_time = -1;
	// While the player flies the ship without AI control, the targeted subsystem is left alone, so
	// resetting orders does not drop it. It is cleared for every other ship, and for the player's
	// own when Player_use_ai is on.
	if (aip != Player_ai || Player_use_ai) {
		set_targeted_subsys(aip, nullptr, -1);
	}
}
