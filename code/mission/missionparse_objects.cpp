// The #Objects section: one parse object per "$Name:" entry, with the defaults its class gives,
// the corrections the reader makes to out-of-range values, and the initially docked records.

#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionparse_cues.h"
#include "mission/missionparse_sections.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Records link ships by name, because the other ship may not have been read yet.
initial_dock_instance Initially_docked[MAX_SHIPS_PER_DOCK_RECORDS];
int Total_initially_docked = 0;

// An entry's position is the number mission_location_lookup returns, so the order matters:
// "Docking Bay" is 8 here and 1 in the departure list.
const char* const Arrival_location_names[9] = {"Hyperspace", "Near Ship", "In front of ship", "In back of ship",
                                               "Above ship", "Below ship", "To left of ship", "To right of ship",
                                               "Docking Bay"};
const char* const Departure_location_names[2] = {"Hyperspace", "Docking Bay"};

int mission_location_lookup(const char* name, const char* const* names, int count)
{
	for (int i = 0; i < count; ++i) {
		if (!stricmp(names[i], name)) {
			return i;
		}
	}
	return -1;
}

// Returns the delay negated: 30 in the file gives -30, while -5 is reported and gives 0. The
// message is used as a format and must hold exactly one %s, for the name.
int mission_stuff_delay(const char* message, const char* name)
{
	int delay = 0;
	stuff_int(&delay);
	if (delay < 0) {
		parse_warning_or_record(message, name);
		delay = 0;
	}
	return -delay;
}

// If the key is optional and absent, anchor keeps the value the caller passed in. path_mask is
// overwritten either way, with -1 when no path list follows.
void parse_cue_anchor(bool anchor_required, const char* anchor_key, const char* paths_key, anchor_t& anchor, int& path_mask)
{
	if (anchor_required ? required_string(anchor_key) != 0 : optional_string(anchor_key) != 0) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		anchor = get_anchor(name);
	}
	path_mask = -1;
	if (optional_string(paths_key)) {
		path_mask = add_path_restriction();
	}
}

namespace {

using PF = Mission::Parse_Object_Flags;

int ai_class_lookup(const char* name)
{
	for (size_t i = 0; i < Ai_class_names.size(); ++i) {
		if (!stricmp(Ai_class_names[i].c_str(), name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// A name of the list, stored as a cargo index; full tables fall back to "Nothing".
char cargo_index_of(const char* name)
{
	const int index = mission_parse_lookup_or_add_cargo(name);
	if (index < 0) {
		Warning(LOCATION, "Maximum number of cargo names (%d) exceeded, defaulting to Nothing!", MAX_CARGO);
		return 0;
	}
	// The index is stored in a char, so MAX_CARGO must not grow past 128 where char is signed.
	return static_cast<char>(index);
}

int weapon_lookup_or_keep(const char* name)
{
	return weapon_info_lookup(name);
}

// Up to max weapon names; entries beyond the list keep -1.
void stuff_bank_list(int* banks, int max)
{
	// The buffer is sized by the secondary limit and serves primaries too, so max must not exceed
	// MAX_SHIP_SECONDARY_BANKS.
	char names[MAX_SHIP_SECONDARY_BANKS][NAME_LENGTH];
	const size_t n = stuff_string_list(names, static_cast<size_t>(max));
	for (size_t i = 0; i < n; ++i) {
		banks[i] = weapon_lookup_or_keep(names[i]);
	}
}

// Adds one record to Subsys_status and counts it for the ship. The ship keeps just the index of
// its first record and a count, so its records have to follow one another without a gap.
void parse_subsystem(p_object* p_objp)
{
	const int index = allocate_subsys_status();
	if (p_objp->subsys_count == 0 || p_objp->subsys_index < 0) {
		p_objp->subsys_index = index;
	}
	++p_objp->subsys_count;
	// Taken after allocate_subsys_status, because growing the table can move its records and would
	// leave an earlier reference dangling.
	subsys_status& ss = Subsys_status[static_cast<size_t>(index)];
	stuff_string(ss.name, STRING_TYPE_NAME, NAME_LENGTH);

	if (optional_string("$Damage:")) {
		stuff_float(&ss.percent);
	}
	if (optional_string("+Cargo Name:")) {
		char cargo[NAME_LENGTH];
		stuff_string(cargo, STRING_TYPE_NAME, NAME_LENGTH);
		ss.subsys_cargo_name = cargo_index_of(cargo);
	}
	if (optional_string("+Cargo Title:")) {
		stuff_string(ss.subsys_cargo_title, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+AI Class:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		ss.ai_class = ai_class_lookup(name);
		if (ss.ai_class < 0) {
			Warning(LOCATION, "AI Class for ship %s and subsystem %s does not exist in ai.tbl. Setting to first available class.\n",
			        p_objp->name, ss.name);
			ss.ai_class = 0;
		}
	}
	if (optional_string("+Primary Banks:")) {
		stuff_bank_list(ss.primary_banks, MAX_SHIP_PRIMARY_BANKS);
	}
	if (optional_string("+Pbank Ammo:")) {
		stuff_int_list(ss.primary_ammo, MAX_SHIP_PRIMARY_BANKS, RAW_INTEGER_TYPE);
	}
	if (optional_string("+Secondary Banks:")) {
		stuff_bank_list(ss.secondary_banks, MAX_SHIP_SECONDARY_BANKS);
	}
	if (optional_string("+Sbank Ammo:")) {
		stuff_int_list(ss.secondary_ammo, MAX_SHIP_SECONDARY_BANKS, RAW_INTEGER_TYPE);
	}
}

// An int that may be written with a fraction: the fraction and the rest of its line are skipped.
int stuff_int_noting_fraction(bool& had_fraction)
{
	int value = 0;
	stuff_int(&value);
	// stuff_int stops at the point, so 12.7 gives 12 and the ".7" is skipped with its line.
	// had_fraction is set here but not cleared, so one flag can gather several reads.
	if (*Mp == '.') {
		had_fraction = true;
		advance_to_eoln(nullptr);
	}
	return value;
}

// Once the heading is there, damage, blast and both radii are mandatory and in this order;
// shockwave speed and death roll time may be left out.
void parse_special_explosion(p_object* p_objp)
{
	if (!optional_string("$Special Explosion:")) {
		return;
	}
	bool had_fraction = false;
	p_objp->use_special_explosion = true;
	required_string("+Special Exp Damage:");
	p_objp->special_exp_damage = stuff_int_noting_fraction(had_fraction);
	required_string("+Special Exp Blast:");
	p_objp->special_exp_blast = stuff_int_noting_fraction(had_fraction);
	required_string("+Special Exp Inner Radius:");
	p_objp->special_exp_inner = stuff_int_noting_fraction(had_fraction);
	required_string("+Special Exp Outer Radius:");
	p_objp->special_exp_outer = stuff_int_noting_fraction(had_fraction);
	if (optional_string("+Special Exp Shockwave Speed:")) {
		p_objp->special_exp_shockwave_speed = stuff_int_noting_fraction(had_fraction);
		p_objp->use_shockwave = true;
	}
	if (optional_string("+Special Exp Death Roll Time:")) {
		p_objp->special_exp_deathroll_time = stuff_int_noting_fraction(had_fraction);
	}
	if (had_fraction) {
		nprintf(("Warning", "Special explosion attributes have been returned to integer format\n"));
	}
}

// Appends pairs to the textures copied from the ship class, and those count towards
// MAX_REPLACEMENT_TEXTURES.
void parse_texture_replacements(p_object* p_objp)
{
	if (optional_string_either("$Texture Replace:", "$Duplicate Model Texture Replace:") < 0) {
		return;
	}
	bool warned = false;
	while (optional_string("+old:")) {
		texture_replace tr;
		stuff_string(tr.old_texture, STRING_TYPE_NAME, NAME_LENGTH);
		required_string("+new:");
		stuff_string(tr.new_texture, STRING_TYPE_NAME, NAME_LENGTH);
		for (char* name : {tr.old_texture, tr.new_texture}) {
			// The last dot and what follows it are cut: "hull.dds" is stored as "hull" and
			// "a.b.dds" as "a.b".
			if (char* dot = strrchr(name, '.')) {
				mprintf(("Extraneous extension found on replacement texture %s!\n", name));
				*dot = '\0';
			}
		}
		// Pairs over the limit are still read and then dropped, because an unread "+old:" would
		// stop the readers that follow. The warning is given once per ship.
		if (p_objp->replacement_textures.size() >= MAX_REPLACEMENT_TEXTURES) {
			if (!warned) {
				warned = true;
				Warning(LOCATION, "Too many replacement textures specified for ship '%s'!\n", p_objp->name);
			}
			continue;
		}
		strcpy_s(tr.ship_name, p_objp->name);
		p_objp->replacement_textures.push_back(tr);
	}
}

} // namespace

void parse_common_object_data(p_object* p_objp)
{
	if (optional_string("+Initial Velocity:")) {
		stuff_int(&p_objp->initial_velocity);
	}
	if (optional_string("+Initial Hull:")) {
		stuff_int(&p_objp->initial_hull);
	}
	if (optional_string("+Initial Shields:")) {
		stuff_int(&p_objp->initial_shields);
	}
	// If no subsystem follows, this index belongs to no record of the ship, so subsys_count has to
	// be tested before the index is used, as swap_parse_object does.
	p_objp->subsys_index = Subsys_index;
	while (optional_string("+Subsystem:")) {
		parse_subsystem(p_objp);
	}
}

// Fills p_objp from one "$Name:" entry. Keys are read in the order of the file, and class defaults
// go in before the keys that override them. False means the ship is not to be kept, and
// parse_objects then drops the record.
bool parse_object(mission* pm, p_object* p_objp)
{
	(void)pm;
	required_string("$Name:");
	stuff_string(p_objp->name, STRING_TYPE_NAME, NAME_LENGTH);
	if (mission_parse_get_parse_object(p_objp->name) != nullptr) {
		error_display(0, "Redundant ship name: %s\n", p_objp->name);
	}
	// "Alpha 1#west" gives the display name "Alpha 1"; an explicit "$Display Name:" below replaces
	// it.
	if (const char* hash = strchr(p_objp->name, '#')) {
		p_objp->display_name.assign(p_objp->name, static_cast<size_t>(hash - p_objp->name));
		p_objp->flags.set(PF::SF_Has_display_name);
	}
	if (optional_string("$Display Name:")) {
		stuff_string(p_objp->display_name, STRING_TYPE_NAME);
		p_objp->flags.set(PF::SF_Has_display_name);
	}

	required_string("$Class:");
	char class_name[NAME_LENGTH];
	stuff_string(class_name, STRING_TYPE_NAME, NAME_LENGTH);
	p_objp->ship_class = ship_info_lookup(class_name);
	// An unknown class becomes class 0 and is counted, so that parse_mission can ask whether to go
	// on.
	if (p_objp->ship_class < 0) {
		mprintf(("MISSIONS: Ship \"%s\" has an invalid ship type (ships.tbl probably changed).  Making it type 0\n", p_objp->name));
		p_objp->ship_class = 0;
		++Num_unknown_ship_classes;
	}
	// Class 0 exists only if the table has entries, so this test must precede the indexing below.
	if (Ship_info.empty()) {
		error_display(1, "Ship %s needs a ship class, but no ship classes are loaded", p_objp->name);
		return false;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(p_objp->ship_class)];
	// The class values are defaults; later keys such as "+AI Class:" and "+Special Hitpoints:"
	// overwrite them.
	p_objp->ai_class = sip.ai_class;
	p_objp->warpin_params_index = sip.warpin_params_index;
	p_objp->warpout_params_index = sip.warpout_params_index;
	p_objp->ship_max_shield_strength = sip.max_shield_strength;
	// A class without a positive hull strength gives the ship 1 instead.
	p_objp->ship_max_hull_strength = sip.max_hull_strength > 0.0f ? sip.max_hull_strength : 1.0f;
	p_objp->max_shield_recharge = sip.max_shield_recharge;
	p_objp->replacement_textures = sip.replacement_textures;

	// File order matters: is_ship_assignable tries the alternates in the order they are stored
	// here.
	while (optional_string("$Alt Ship Class:")) {
		char alt_name[NAME_LENGTH];
		int variable_index = -1;
		alt_class entry;
		if (get_string_or_variable(alt_name, sizeof(alt_name)) == 1) {
			// A variable names the class through its current value.
			variable_index = get_index_sexp_variable_name(alt_name);
			entry.variable_index = variable_index;
			entry.ship_class = variable_index >= 0 ? ship_info_lookup(Sexp_variables[variable_index].text) : -1;
		} else {
			entry.ship_class = ship_info_lookup(alt_name);
		}
		// Read before the class is checked, so that a skipped entry does not leave its "+Default
		// Class:" behind for the next reader.
		const bool is_default = optional_string("+Default Class:") != 0;
		if (entry.ship_class < 0) {
			Warning(LOCATION, "Ship \"%s\" has an invalid Alternate Ship Class type (ships.tbl probably changed). Skipping this entry", p_objp->name);
			continue;
		}
		entry.default_to_this_class = is_default;
		p_objp->alt_classes.push_back(entry);
	}

	// Support ships are left out of multiplayer dogfights. The parse position has to reach the
	// next "$Name:" or "#Wings", which parse_objects expects after an entry.
	if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) &&
	    sip.flags[Ship::Info_Flags::Support]) {
		skip_to_start_of_string_either("$Name:", "#Wings");
		return false;
	}

	if (optional_string("$Alt:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		p_objp->alt_type_index = mission_parse_lookup_alt(name);
		if (p_objp->alt_type_index < 0) {
			Warning(LOCATION, "Mission %s\nError looking up alternate ship type name %s!\n", pm->name.c_str(), name);
		} else {
			mprintf(("Using alternate ship type name: %s\n", name));
		}
	}
	if (optional_string("$Callsign:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		p_objp->callsign_index = mission_parse_lookup_callsign(name);
		if (p_objp->callsign_index < 0) {
			Warning(LOCATION, "Mission %s\nError looking up callsign %s!\n", pm->name.c_str(), name);
		} else {
			mprintf(("Using callsign: %s\n", name));
		}
	}

	required_string("$Team:");
	char team_name[NAME_LENGTH];
	stuff_string(team_name, STRING_TYPE_NAME, NAME_LENGTH);
	p_objp->team = iff_lookup(team_name);
	if (p_objp->team < 0) {
		error_display(0, "Unknown team %s for ship %s; using the first team", team_name, p_objp->name);
		p_objp->team = 0;
	}
	p_objp->loadout_team = p_objp->team;

	if (optional_string("$Team Color Setting:")) {
		stuff_string(p_objp->team_color_setting, STRING_TYPE_NAME);
		// Two kinds of name pass: the class's own default and a key of Team_Colors. Anything else
		// falls back to the default.
		if (stricmp(p_objp->team_color_setting.c_str(), sip.default_team_name.c_str()) != 0 &&
		    Team_Colors.find(p_objp->team_color_setting) == Team_Colors.end()) {
			mprintf(("Invalid team color specified in mission file for ship %s, resetting to default\n", p_objp->name));
			p_objp->team_color_setting = sip.default_team_name;
		}
	}

	required_string("$Location:");
	stuff_vec3d(&p_objp->pos);
	required_string("$Orientation:");
	stuff_matrix(&p_objp->orient);

	// The values of "$IFF:", "$AI Behavior:", "$Cargo 2:", "$Misc Properties:" and
	// "$Determination:" are read and dropped; without the reads the next expected key would not be
	// found.
	if (optional_string("$IFF:")) {
		char ignored[NAME_LENGTH];
		stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$AI Behavior:")) {
		char ignored[NAME_LENGTH];
		stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+AI Class:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		p_objp->ai_class = ai_class_lookup(name);
		if (p_objp->ai_class < 0) {
			Warning(LOCATION, "AI Class for ship %s does not exist in ai.tbl. Setting to first available class.\n", p_objp->name);
			p_objp->ai_class = 0;
		}
	}
	while (optional_string("$AI Goals:")) {
		p_objp->ai_goals = get_sexp_main();
	}

	required_string("$Cargo 1:");
	char cargo[NAME_LENGTH];
	stuff_string(cargo, STRING_TYPE_NAME, NAME_LENGTH);
	p_objp->cargo1 = cargo_index_of(cargo);
	if (optional_string("$Cargo 2:")) {
		stuff_string(cargo, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("$Cargo Title:")) {
		stuff_string(p_objp->cargo_title, STRING_TYPE_NAME, NAME_LENGTH);
	}

	parse_common_object_data(p_objp);

	// The first message takes the name and then the distance; the two delay messages take just the
	// name.
	parse_arrival_departure(*p_objp, {"Arrival distance for ship %s cannot be %d \xe2\x80\x94 corrected to 1.", "+Arrival Delay:",
	                                  "Arrival delay on ship %s cannot be negative \xe2\x80\x94 corrected to 0.", "+Departure Delay:",
	                                  "Departure delay on ship %s cannot be negative \xe2\x80\x94 corrected to 0."});

	p_objp->warpin_params_index = parse_warp_params(p_objp->warpin_params_index, WarpDirection::WARP_IN, "Ship", p_objp->name);
	p_objp->warpout_params_index =
		parse_warp_params(p_objp->warpout_params_index, WarpDirection::WARP_OUT, "Ship", p_objp->name);

	if (optional_string("$Misc Properties:")) {
		char ignored[NAME_LENGTH];
		stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
	}
	required_string("$Determination:");
	int determination = 0;
	stuff_int(&determination);

	// Both keys go through the same table, and two more names are checked by hand after it. The
	// flags must be set ahead of the guardian and player start tests below, which read them.
	for (const char* key : {"+Flags:", "+Flags2:"}) {
		if (!optional_string(key)) {
			continue;
		}
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& name : names) {
			bool found = false;
			for (size_t i = 0; i < Num_parse_object_flags && !found; ++i) {
				if (!stricmp(name.c_str(), Parse_object_flags[i].name)) {
					p_objp->flags.set(Parse_object_flags[i].flag);
					found = true;
				}
			}
			if (!found && !stricmp(name.c_str(), "no-collide")) {
				p_objp->flags.set(PF::OF_No_collide);
				found = true;
			}
			if (!found && !stricmp(name.c_str(), "cannot-perform-scan")) {
				p_objp->flags.set(PF::SF_Cannot_perform_scan_hide_cargo);
				found = true;
			}
			if (!found) {
				Warning(LOCATION, "Unknown flag in parse object flags: %s", name.c_str());
			}
		}
	}

	if (optional_string("+Respawn Priority:")) {
		stuff_int(&p_objp->respawn_priority);
	}
	if (optional_string("+Escort Priority:")) {
		stuff_int(&p_objp->escort_priority);
	}
	// A guardian without a threshold of its own gets 1; a threshold in the file wins, even if it
	// is 0.
	if (optional_string("+Guardian Threshold:")) {
		stuff_int(&p_objp->ship_guardian_threshold);
	} else if (p_objp->flags[PF::SF_Guardian]) {
		p_objp->ship_guardian_threshold = 1;
	}

	if (p_objp->flags[PF::OF_Player_start]) {
		p_objp->flags.set(PF::SF_Cargo_known);
		++Player_starts;
		// The first player start in the file gives the name; later ones just add to the count.
		if (Player_start_shipname[0] == '\0') {
			strcpy_s(Player_start_shipname, p_objp->name);
		}
	}

	parse_special_explosion(p_objp);

	if (optional_string("+Special Hitpoints:")) {
		stuff_int(&p_objp->special_hitpoints);
	}
	if (optional_string("+Special Shield Points:")) {
		stuff_int(&p_objp->special_shield);
	}
	if (optional_string("+Special Exp index:")) {
		int variable_index = -1;
		stuff_int(&variable_index);
		fix_old_special_explosions(p_objp, variable_index);
	}
	if (optional_string("+Special Hitpoint index:")) {
		int variable_index = -1;
		stuff_int(&variable_index);
		fix_old_special_hits(p_objp, variable_index);
	}
	// -1 stands for no shield override, so 0 counts as one and sets the shield strength to 0; a
	// hull override has to be above 0.
	if (p_objp->special_shield != -1) {
		p_objp->ship_max_shield_strength = static_cast<float>(p_objp->special_shield);
	}
	if (p_objp->special_hitpoints > 0) {
		p_objp->ship_max_hull_strength = static_cast<float>(p_objp->special_hitpoints);
	}

	if (optional_string("+Kamikaze Damage:")) {
		stuff_int(&p_objp->kamikaze_damage);
	}
	if (optional_string("+Hotkey:")) {
		stuff_int(&p_objp->hotkey);
		// Valid keys are 0 to 9, with -1 for none.
		if (p_objp->hotkey < -1 || p_objp->hotkey > 9) {
			parse_warning_or_record("Hotkey %d for ship %s is out of range; the ship gets none.", p_objp->hotkey, p_objp->name);
			p_objp->hotkey = -1;
		}
	}

	while (optional_string("+Docked With:")) {
		char dockee[NAME_LENGTH], docker_point[NAME_LENGTH], dockee_point[NAME_LENGTH];
		stuff_string(dockee, STRING_TYPE_NAME, NAME_LENGTH);
		// "$Docker Point:" names the point on the other ship.
		required_string("$Docker Point:");
		stuff_string(dockee_point, STRING_TYPE_NAME, NAME_LENGTH);
		required_string("$Dockee Point:");
		stuff_string(docker_point, STRING_TYPE_NAME, NAME_LENGTH);
		// Checked after the three strings are read, so a record over the limit is dropped whole
		// and the loop can look for the next key.
		if (Total_initially_docked >= MAX_SHIPS_PER_DOCK_RECORDS) {
			mprintf(("Too many initially docked instances; skipping...\n"));
			continue;
		}
		initial_dock_instance& rec = Initially_docked[Total_initially_docked++];
		strcpy_s(rec.docker, p_objp->name);
		strcpy_s(rec.dockee, dockee);
		strcpy_s(rec.docker_point, docker_point);
		strcpy_s(rec.dockee_point, dockee_point);
	}

	// Such a ship gets a cue that is true from the start, whatever the file gave it. The block
	// overwrites the arrival cue and delay and so must stay after parse_arrival_departure.
	if (optional_string("+Destroy At:")) {
		int seconds = 0;
		stuff_int(&seconds);
		if (seconds < 0) {
			parse_warning_or_record("'Destroy before mission' value on ship %s cannot be negative \xe2\x80\x94 corrected to 0.", p_objp->name);
			seconds = 0;
		}
		p_objp->destroy_before_mission_time = seconds;
		p_objp->arrival_cue = Locked_sexp_true;
		p_objp->arrival_delay = TIMESTAMP::immediate().value();
	}

	if (optional_string("+Orders Accepted:")) {
		int mask = -1;
		stuff_int(&mask);
		// -1 means no restriction and leaves the flag off. Bit j stands for order j + 1, so mask
		// 5, with bits 0 and 2 set, accepts orders 1 and 3; mask 0 sets the flag and adds none.
		if (mask != -1) {
			p_objp->flags.set(PF::SF_Use_unique_orders);
			for (int j = 0; j < 31; ++j) {
				if ((mask & (1 << j)) && static_cast<size_t>(j) < Player_orders.size()) {
					p_objp->orders_accepted.insert(static_cast<uint64_t>(j + 1));
				}
			}
		}
	}
	if (optional_string("+Orders Accepted List:")) {
		TQX_vector<TQX_string> orders;
		stuff_string_list(orders);
		// The flag is set even for an empty list. Names must match parse_name exactly, case
		// included, and one that matches nothing is passed over without a report.
		p_objp->flags.set(PF::SF_Use_unique_orders);
		for (const auto& order : orders) {
			for (size_t i = 0; i < Player_orders.size(); ++i) {
				if (Player_orders[i].parse_name == order) {
					p_objp->orders_accepted.insert(static_cast<uint64_t>(i));
				}
			}
		}
	}

	if (optional_string("+Group:")) {
		stuff_int(&p_objp->group);
	}
	// A layer not yet known is added to The_mission, compared without regard to case so that it is
	// listed once; an empty name counts as "Default".
	if (optional_string("+Layer:")) {
		stuff_string(p_objp->quim_layer, STRING_TYPE_NAME);
		if (p_objp->quim_layer.empty()) {
			p_objp->quim_layer = "Default";
		}
		bool known = false;
		for (const auto& layer : The_mission.quim_layers) {
			known = known || !stricmp(layer.c_str(), p_objp->quim_layer.c_str());
		}
		if (!known) {
			The_mission.quim_layers.push_back(p_objp->quim_layer);
		}
	}

	// With this key the class score stands, and a "+Score:" value is read just to get past it.
	const bool use_table_score = optional_string("+Use Table Score:") != 0;
	p_objp->score = sip.score;
	if (optional_string("+Score:")) {
		int score = 0;
		stuff_int(&score);
		if (!use_table_score) {
			p_objp->score = score;
		}
	}
	if (optional_string("+Assist Score Percentage:")) {
		stuff_float(&p_objp->assist_score_pct);
		// Keeps the share between 0 and 1: 1.5 becomes 1 and -0.2 becomes 0.
		p_objp->assist_score_pct = std::fmax(0.0f, std::fmin(1.0f, p_objp->assist_score_pct));
	}

	if (optional_string("+Persona Index:")) {
		stuff_int(&p_objp->persona_index);
		if (p_objp->persona_index < -1 || p_objp->persona_index >= static_cast<int>(Personas.size())) {
			parse_warning_or_record("Persona index %d for ship %s is out of range \xe2\x80\x94 corrected to -1.",
			                        p_objp->persona_index, p_objp->name);
			p_objp->persona_index = -1;
		}
	}
	if (optional_string("+Persona Name:")) {
		char persona[NAME_LENGTH];
		stuff_string(persona, STRING_TYPE_NAME, NAME_LENGTH);
		// A name outranks an index given above: the index is cleared first, so an unknown name
		// leaves the ship without a persona.
		p_objp->persona_index = -1;
		for (size_t i = 0; i < Personas.size(); ++i) {
			if (!stricmp(Personas[i].name, persona)) {
				p_objp->persona_index = static_cast<int>(i);
			}
		}
	}

	parse_texture_replacements(p_objp);

	if (Game_mode & GM_MULTIPLAYER) {
		p_objp->net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
	}
	return true;
}

// Reads entries until "#Wings" comes up; a "$Name:" gives 1 and is left for parse_object to
// consume.
void parse_objects(mission* pm)
{
	required_string("#Objects");
	while (required_string_either("#Wings", "$Name:", false) == 1) {
		// A new record for each entry keeps one ship's values from leaking into the next.
		p_object p_temp;
		if (parse_object(pm, &p_temp)) {
			Parse_objects.push_back(std::move(p_temp));
		}
	}
	// Has to wait for the full list: it keeps pointers into Parse_objects, which another push_back
	// could invalidate, and it shares out the pool among the ships.
	process_loadout_objects();
}
