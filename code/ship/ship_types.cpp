// The object types table: ship types, AI target priority groups and weapon targeting priorities.

#include "ai/ai.h"
#include "def_files/def_files.h"
#include "fireball/fireballs.h"
#include "hud/hudsquadmsg.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// A type's position in this list is its id: the lookups return it, and priority groups and the
// pursue and cripple lists store it. Anything that reorders or removes entries invalidates ids
// stored earlier.
TQX_vector<ship_type_info> Ship_types;
// Weapons store positions in this list in their targeting_priorities, so a redefined group has to
// keep its slot.
TQX_vector<ai_target_priority> Ai_tp_list;
const char* const Fighter_bomber_type_name = "fighter/bomber";
// These three ids and the flag below are filled in by ship_types_post_parse(); until then they
// stay at -1 and false.
int Ship_type_fighter_bomber = -1;
int Ship_type_fighter = -1;
int Ship_type_bomber = -1;
bool Fighter_bomber_valid = false;

namespace {

struct object_flag_name {
	const char* name;
	Object::Object_Flags flag;
};
// Spellings accepted by "+Object Flags:" in a target priority group. A name must match a whole
// entry, ignoring case.
const object_flag_name Ai_tgt_obj_flags[] = {
    {"no shields", Object::Object_Flags::No_shields},
    {"targetable as bomb", Object::Object_Flags::Targetable_as_bomb},
    {"renders", Object::Object_Flags::Renders},
    {"collides", Object::Object_Flags::Collides},
    {"physics", Object::Object_Flags::Physics},
    {"invulnerable", Object::Object_Flags::Invulnerable},
    {"player ship", Object::Object_Flags::Player_ship},
    {"special warpin", Object::Object_Flags::Special_warpin},
    {"immobile", Object::Object_Flags::Immobile},
    {"don't-change-position", Object::Object_Flags::Dont_change_position},
    {"don't-change-orientation", Object::Object_Flags::Dont_change_orientation}};

using SIF = Ship::Info_Flags;
struct ship_flag_name {
	const char* name;
	SIF flag;
};
// Spellings accepted by "+Ship Class Flags:" in a target priority group, matched in the same way
// as the object flags above.
const ship_flag_name Ai_tgt_ship_flags[] = {
    {"afterburners", SIF::Afterburner},
    {"big damage", SIF::Big_damage},
    {"has awacs", SIF::Has_awacs},
    {"no collide", SIF::No_collide},
    {"player ship", SIF::Player_ship},
    {"default player ship", SIF::Default_player_ship},
    {"path fixup", SIF::Path_fixup},
    {"support", SIF::Support},
    {"cargo", SIF::Cargo},
    {"fighter", SIF::Fighter},
    {"bomber", SIF::Bomber},
    {"cruiser", SIF::Cruiser},
    {"freighter", SIF::Freighter},
    {"capital", SIF::Capital},
    {"transport", SIF::Transport},
    {"navbuoy", SIF::Navbuoy},
    {"sentrygun", SIF::Sentrygun},
    {"escapepod", SIF::Escapepod},
    {"no type", SIF::No_ship_type},
    {"ship copy", SIF::Ship_copy},
    {"in tech database", SIF::In_tech_database},
    {"in tech database multi", SIF::In_tech_database_m},
    {"stealth", SIF::Stealth},
    {"supercap", SIF::Supercap},
    {"drydock", SIF::Drydock},
    {"dont collide invisible", SIF::Ship_class_dont_collide_invis},
    {"corvette", SIF::Corvette},
    {"gas miner", SIF::Gas_miner},
    {"awacs", SIF::Awacs},
    {"orvath", SIF::Orvath_device},
    {"no quim", SIF::No_quim},
    {"default in tech database", SIF::Default_in_tech_database},
    {"default in tech database multi", SIF::Default_in_tech_database_m},
    {"flash", SIF::Flash},
    {"show ship", SIF::Show_ship_model},
    {"surface shields", SIF::Surface_shields},
    {"generate icon", SIF::Generate_hud_icon},
    {"no weapon damage scaling", SIF::Disable_weapon_damage_scaling},
    {"gun convergence", SIF::Gun_convergence},
    {"no thruster geometry noise", SIF::No_thruster_geo_noise},
    {"intrinsic no shields", SIF::Intrinsic_no_shields},
    {"no primary linking", SIF::No_primary_linking},
    {"no pain flash", SIF::No_pain_flash},
    {"allow landings", SIF::Allow_landings},
    {"no ets", SIF::No_ets},
    {"no lighting", SIF::No_lighting},
    {"dyn primary linking", SIF::Dyn_primary_linking},
    {"auto spread shields", SIF::Auto_spread_shields},
    {"draw weapon models", SIF::Draw_weapon_models},
    {"model point shields", SIF::Model_point_shields},
    {"repair disabled subsystems", SIF::Subsys_repair_when_disabled},
};

// Each pair holds the retired spelling first and the current one second. renamed_type() searches
// only the first column, so a current name such as "support" yields no redirect.
const char* const Old_type_names[][2] = {{"sentrygun", "sentry gun"},
                                         {"escapepod", "escape pod"},
                                         {"repair_rearm", "support"},
                                         {"supercap", "super cap"},
                                         {"orvath", "orvath device"}};

// Case-insensitive scan for the name exactly as given, without trying retired spellings. Returns
// the index of the first match, or -1. The name must not be null; ship_type_name_lookup() filters
// that out before calling here.
int ship_type_name_lookup_sub(const char* name)
{
	for (size_t i = 0; i < Ship_types.size(); ++i) {
		if (!stricmp(name, Ship_types[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Returns the current spelling of a retired type name, or null if the name is not a retired one.
// The result points into the static table, so the caller must not free it.
const char* renamed_type(const char* name)
{
	for (const auto& pair : Old_type_names) {
		if (!stricmp(name, pair[0])) {
			return pair[1];
		}
	}
	return nullptr;
}

// Reads one optional yes/no key into a type flag. When the key is absent the flag is left alone,
// which lets a modular entry change a few settings and keep the rest.
void type_flag_key(ship_type_info* stp, const char* key, Ship::Type_Info_Flags flag)
{
	if (optional_string(key)) {
		stuff_boolean_flag(stp->flags, flag);
	}
}

// Parses one "$Name:" entry into a fresh group and stores it in Ai_tp_list only at the end. The
// optional keys are tested one after another, so they have to appear in the table in this order.
// Unknown weapon or flag names cost only a warning; the remaining names in the list still count.
void parse_ai_target_priorities()
{
	ai_target_priority group = init_ai_target_priorities();
	required_string("$Name:");
	stuff_string(group.name, STRING_TYPE_NAME, NAME_LENGTH);

	// A group of the same name is noted here and overwritten once the new one is complete.
	int replace_index = -1;
	for (size_t i = 0; i < Ai_tp_list.size(); ++i) {
		if (!strnicmp(group.name, Ai_tp_list[i].name, NAME_LENGTH)) {
			replace_index = static_cast<int>(i);
		}
	}

	// An unrecognized object type gives no warning and leaves obj_type at its default.
	if (optional_string("+Object Type:")) {
		char type[NAME_LENGTH];
		stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
		if (!stricmp(type, "ship")) {
			group.obj_type = OBJ_SHIP;
		} else if (!stricmp(type, "asteroid")) {
			group.obj_type = OBJ_ASTEROID;
		} else if (!stricmp(type, "weapon")) {
			group.obj_type = OBJ_WEAPON;
		} else if (!stricmp(type, "debris")) {
			group.obj_type = OBJ_DEBRIS;
		}
	}
	if (optional_string("+Weapon Class:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& n : names) {
			const int index = weapon_info_lookup(n.c_str());
			if (index >= 0) {
				group.weapon_class.push_back(index);
			} else {
				table_warning("Unidentified weapon class '%s' set for target priority group '%s'\n", n.c_str(),
				              group.name);
			}
		}
	}
	if (optional_string("+Object Flags:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& n : names) {
			bool found = false;
			for (const auto& row : Ai_tgt_obj_flags) {
				if (!stricmp(n.c_str(), row.name)) {
					// The flag's enum value is used as a bit position, so value 3 sets mask 8. The
					// 64-bit one is needed because shifting a plain int could not reach positions
					// past 31.
					group.obj_flags |= uint64(1) << static_cast<int>(row.flag);
					found = true;
				}
			}
			if (!found) {
				table_warning("Unidentified object flag '%s' set for target priority group '%s'\n", n.c_str(),
				              group.name);
			}
		}
	}
	if (optional_string("+Ship Class Flags:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& n : names) {
			bool found = false;
			for (const auto& row : Ai_tgt_ship_flags) {
				if (!stricmp(n.c_str(), row.name)) {
					group.sif_flags.set(row.flag);
					found = true;
				}
			}
			if (!found) {
				table_warning("Unidentified ship class flag '%s' set for target priority group '%s'\n", n.c_str(),
				              group.name);
			}
		}
	}
	if (optional_string("+Weapon Class Flags:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& n : names) {
			// "Cycle" is only logged and skipped, so that older tables do not get the unidentified
			// flag warning.
			if (!stricmp(n.c_str(), "Cycle")) {
				mprintf(("Weapon flag \"Cycle\" is deprecated for target priorities in ships.tbl.\n"));
				continue;
			}
			const int flag = weapon_target_priority_flag_lookup(n.c_str());
			if (flag >= 0) {
				group.wif_flags.push_back(flag);
			} else {
				table_warning("Unidentified weapon class flag '%s' set for target priority group '%s'\n", n.c_str(),
				              group.name);
			}
		}
	}

	// Redefinition replaces the whole group rather than merging: settings the new entry leaves out
	// fall back to defaults, and ship types added to the old group are gone. Assigning in place
	// keeps the group's index, which weapons may already hold.
	if (replace_index >= 0) {
		Ai_tp_list[replace_index] = std::move(group);
	} else {
		Ai_tp_list.push_back(std::move(group));
	}
}

// Sets the ordered list of target groups for one weapon. Groups are resolved to indices at once,
// so they must have been parsed before this entry.
void parse_weapon_targeting_priorities()
{
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	const int index = weapon_info_lookup(name);
	if (index < 0) {
		error_display(0, "Unrecognized weapon '%s' found when setting weapon targeting priorities.\n", name);
		// The list of an unknown weapon is still read and thrown away; otherwise the parser would
		// stop at this key instead of the next "$Name:" or "#End".
		if (optional_string("+Target Priority:")) {
			TQX_vector<TQX_string> dropped;
			stuff_string_list(dropped);
		}
		return;
	}
	weapon_info& wi = Weapon_info[index];
	// The count restarts at zero, so an entry replaces the weapon's earlier priorities, and an
	// entry without "+Target Priority:" clears them.
	wi.num_targeting_priorities = 0;
	if (optional_string("+Target Priority:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		// The cut protects the fixed-size targeting_priorities array. It happens before the names
		// are checked, so an unrecognized name within the limit still uses up a place that a valid
		// name beyond the limit does not get.
		if (names.size() > MAX_TARGET_PRIORITIES) {
			names.resize(MAX_TARGET_PRIORITIES);
		}
		for (const auto& n : names) {
			bool found = false;
			for (size_t g = 0; g < Ai_tp_list.size(); ++g) {
				if (!stricmp(n.c_str(), Ai_tp_list[g].name)) {
					wi.targeting_priorities[wi.num_targeting_priorities++] = static_cast<int>(g);
					found = true;
					break;
				}
			}
			if (!found) {
				error_display(0, "Unrecognized string '%s' found when setting weapon targeting priorities.\n",
				              n.c_str());
			}
		}
	}
}

// Together with is_huge_type_name(), picks the types that start with the "targeted by huge,
// ignored by small only" flag when their entry does not set it.
bool is_big_type_name(const char* n)
{
	for (const char* big : {"cruiser", "freighter", "transport", "corvette", "gas miner", "awacs"}) {
		if (!stricmp(n, big)) {
			return true;
		}
	}
	return false;
}

bool is_huge_type_name(const char* n)
{
	for (const char* huge : {"capital", "super cap", "orvath device", "drydock"}) {
		if (!stricmp(n, huge)) {
			return true;
		}
	}
	return false;
}

// Packs dock names into a mask: cargo is 1, rearm 2 and generic 4, so "cargo" with "generic" gives
// 5. Repeated names change nothing and unknown ones are ignored without a warning.
int dock_bits(const TQX_vector<TQX_string>& names)
{
	int bits = 0;
	for (const auto& n : names) {
		if (!stricmp(n.c_str(), "cargo")) {
			bits |= 1;
		} else if (!stricmp(n.c_str(), "rearm")) {
			bits |= 2;
		} else if (!stricmp(n.c_str(), "generic")) {
			bits |= 4;
		}
	}
	return bits;
}

// Parses one "$Name:" entry, either adding a type or, in a modular table, editing an existing one
// in place. Keys are tried in a fixed order, and settings whose keys are absent keep their current
// values. A skipped entry has its remaining text consumed so that the caller's loop lands on the
// next "$Name:" or "#End".
void parse_ship_type(const char* filename, bool replace)
{
	using TF = Ship::Type_Info_Flags;
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (!replace) {
			table_warning("+nocreate flag used for ship type '%s' in non-modular table", name);
		}
		nocreate = true;
	}

	// This lookup also follows retired names: a modular entry for "supercap" edits "super cap" if
	// that type exists and no type is stored as "supercap".
	const int existing = ship_type_name_lookup(name);
	ship_type_info* stp = nullptr;
	bool first_time = false;
	if (existing < 0) {
		// With +nocreate, a modular entry may only edit; if the type does not exist, the entry is
		// skipped instead of creating it.
		if (replace && nocreate) {
			class_table_skip_entry("Missing [#End] or [$Name] after ship type %s", name);
			return;
		}
		Ship_types.emplace_back();
		// The pointer is taken after the list has grown, since growing may move the elements. It
		// stays valid for the rest of this function because nothing below adds a type.
		stp = &Ship_types.back();
		strcpy_s(stp->name, name);
		first_time = true;
	} else {
		// Outside modular tables the first definition wins and a duplicate is skipped with a
		// warning.
		if (!replace) {
			table_warning("ship type '%s' already exists in %s; ship type names must be unique.", name, filename);
			class_table_skip_entry("Missing [#End] or [$Name] after duplicate ship type %s", name);
			return;
		}
		stp = &Ship_types[existing];
	}
	const int type_index = static_cast<int>(stp - Ship_types.data());

	// Tests the stored name, not the one just read, so the warning appears when the type itself
	// lives under a retired spelling. The type keeps that spelling.
	if (const char* renamed = renamed_type(stp->name)) {
		table_warning(
		    "Bad ship type name in %s\n\nUsed ship type is redirected to another ship type.\nReplace \"%s\" with "
		    "\"%s\"\nin %s to fix this.\n",
		    filename, stp->name, renamed, filename);
	}
	const bool big_or_huge = is_big_type_name(stp->name) || is_huge_type_name(stp->name);

	// Groups are searched in Ai_tp_list right away, so they must be defined in this table's
	// "#Target Priorities" section or in a table read earlier.
	if (optional_string("$Target Priority Groups:")) {
		TQX_vector<TQX_string> groups;
		stuff_string_list(groups);
		bool override_pending = optional_string("+Override") != 0;
		for (const auto& g : groups) {
			bool found = false;
			for (auto& group : Ai_tp_list) {
				if (!stricmp(g.c_str(), group.name)) {
					if (override_pending) {
						group.ship_type.clear();
						override_pending = false;
					}
					group.ship_type.push_back(ship_type_name_lookup(name));
					found = true;
					break;
				}
			}
			if (!found) {
				table_warning("Unidentified priority group '%s' set for ship type '%s' in %s\n", g.c_str(), stp->name,
				              filename);
			}
		}
	}

	type_flag_key(stp, "$Counts for Alone:", TF::Counts_for_alone);
	type_flag_key(stp, "$Praise Destruction:", TF::Praise_destruction);
	type_flag_key(stp, "$On Hotkey list:", TF::Hotkey_on_list);
	type_flag_key(stp, "$Target as Threat:", TF::Target_as_threat);
	type_flag_key(stp, "$Show Attack Direction:", TF::Show_attack_direction);
	// Both keys set the same flag, and either spelling is accepted.
	if (optional_string_either("$Scannable:", "$Targetable as unscanned:") >= 0) {
		stuff_boolean_flag(stp->flags, TF::Targetable_as_unscanned);
	}
	type_flag_key(stp, "$Scannable by default:", TF::Scannable_by_default);
	type_flag_key(stp, "$Warp Pushes:", TF::Warp_pushes);
	type_flag_key(stp, "$Warp Pushable:", TF::Warp_pushable);
	type_flag_key(stp, "$Turrets prioritize ship target:", TF::Turret_tgt_ship_tgt);
	if (optional_string("$Max Debris Speed:")) {
		stuff_float(&stp->debris_max_speed);
	}
	if (optional_string("$FF Multiplier:")) {
		stuff_float(&stp->ff_multiplier);
	}
	if (optional_string("$EMP Multiplier:")) {
		stuff_float(&stp->emp_multiplier);
	}
	if (optional_string("$Warp Sound Range Multiplier:")) {
		stuff_float(&stp->warp_sound_range_multiplier);
	}
	type_flag_key(stp, "$Beams Easily Hit:", TF::Beams_easily_hit);
	type_flag_key(stp, "$Protected on cripple:", TF::AI_protected_on_cripple);
	type_flag_key(stp, "$No Huge Beam Impact Effects:", TF::No_huge_impact_eff);
	type_flag_key(stp, "$Don't display class in briefing:", TF::No_class_display);
	if (optional_string("$Fog:")) {
		if (optional_string("+Start dist:")) {
			stuff_float(&stp->fog_start_dist);
		}
		if (optional_string("+Compl dist:")) {
			stuff_float(&stp->fog_complete_dist);
		}
	}
	if (optional_string("$AI:")) {
		if (optional_string("+Valid goals:")) {
			TQX_vector<TQX_string> goals;
			stuff_string_list(goals);
			// Goals are inserted into what the type already has, so a modular entry can add goals
			// but not take any away. Unknown names are dropped silently; player orders below work
			// the same way.
			for (const auto& g : goals) {
				const int mode = ai_goal_name_lookup(g.c_str());
				if (mode >= 0) {
					stp->ai_valid_goals.insert(mode);
				}
			}
		}
		type_flag_key(stp, "+Accept Player Orders:", TF::AI_accept_player_orders);
		if (optional_string("+Player Orders:")) {
			TQX_vector<TQX_string> orders;
			stuff_string_list(orders);
			for (const auto& o : orders) {
				const int order = player_order_lookup(o.c_str());
				if (order >= 0) {
					stp->ai_player_orders.insert(order);
				}
			}
		}
		type_flag_key(stp, "+Auto attacks:", TF::AI_auto_attacks);
		type_flag_key(stp, "+Attempt broadside:", TF::AI_attempt_broadside);
		// Only the names are kept for now, because they may refer to types defined further down or
		// in a later table. ship_types_post_parse() turns them into indices; "+Ignored on cripple
		// by:" is deferred likewise.
		if (optional_string("+Actively Pursues:")) {
			stuff_string_list(stp->ai_actively_pursues_temp);
		}
		type_flag_key(stp, "+Guards attack this:", TF::AI_guards_attack);
		type_flag_key(stp, "+Turrets attack this:", TF::AI_turrets_attack);
		type_flag_key(stp, "+Can form wing:", TF::AI_can_form_wing);
		if (optional_string("+Active docks:")) {
			TQX_vector<TQX_string> docks;
			stuff_string_list(docks);
			// The bits are OR-ed in, so an entry adds dock kinds to those already set: a type
			// holding 1 that lists "rearm" ends up with 3.
			stp->ai_active_dock |= dock_bits(docks);
		}
		if (optional_string("+Passive docks:")) {
			TQX_vector<TQX_string> docks;
			stuff_string_list(docks);
			stp->ai_passive_dock |= dock_bits(docks);
		}
		if (optional_string("+Ignored on cripple by:")) {
			stuff_string_list(stp->ai_cripple_ignores_temp);
		}
		if (optional_string("+Targeted by 'Huge' weapons and Ignored by 'small only' weapons:")) {
			stuff_boolean_flag(stp->flags, TF::Targeted_by_huge_Ignored_by_small_only);
		} else if (first_time && big_or_huge) {
			stp->flags.set(TF::Targeted_by_huge_Ignored_by_small_only);
		}
	}
	if (optional_string("$Explosion Animations:")) {
		stuff_fireball_index_list(stp->explosion_bitmap_anims, stp->name);
	}
	const int chance_key = optional_string_either("$Skip Death Roll Percent Chance:", "$Vaporize Percent Chance:");
	// A result of 0 means the current key and 1 the deprecated one, which is logged but still read
	// in the same way.
	if (chance_key >= 0) {
		const char* key = chance_key == 0 ? "$Skip Death Roll Percent Chance:" : "$Vaporize Percent Chance:";
		if (chance_key == 1) {
			mprintf(("Found %s for ship type '%s'.  This has been deprecated; use %s instead.\n", key, stp->name,
			         "$Skip Death Roll Percent Chance:"));
		}
		float chance = 0.0f;
		stuff_float(&chance);
		if (chance < 0.0f || chance > 100.0f) {
			table_warning("%s should be between 0 and 100.0 (read %f) for ship type '%s'. Setting to 0.", key, chance,
			              stp->name);
			chance = 0.0f;
		}
		// The table holds a percentage and the field a fraction: 25 becomes 0.25, while 150 is
		// warned about above and stored as 0.
		stp->skip_deathroll_chance = chance / 100.0f;
	}
	(void)type_index;
}

} // namespace

// Reads one object types table, or the built-in default when filename is null. The sections must
// come in the order tested here, and the order matters for the data too: weapon priorities and
// ship types both look up groups that the first section creates. On a parse exception the error is
// logged and entries completed before it remain.
void parse_shiptype_tbl(const char* filename)
{
	const char* shown = filename != nullptr ? filename : "built-in objecttypes.tbl";
	try {
		if (filename == nullptr) {
			read_file_text_from_default(defaults_get_file("objecttypes.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		reset_parse();
		// Modular tables may edit existing ship types; other tables may only add new ones.
		const bool replace = Parsing_modular_table;
		if (optional_string("#Target Priorities")) {
			// The test only looks ahead: the entry parser consumes its own "$Name:", and "#End" is
			// consumed after the loop.
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_ai_target_priorities();
			}
			required_string("#End");
		}
		if (optional_string("#Weapon Targeting Priorities")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_weapon_targeting_priorities();
			}
			required_string("#End");
		}
		if (optional_string("#Ship Types")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_ship_type(shown, replace);
			}
			required_string("#End");
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
	}
}

// Finds a type by name, trying the spelling as given before the current form of a retired name. A
// type really stored under an old name is therefore still found. Null, empty and unknown names
// give -1.
int ship_type_name_lookup(const char* name)
{
	if (name == nullptr || *name == '\0') {
		return -1;
	}
	const int index = ship_type_name_lookup_sub(name);
	if (index >= 0) {
		return index;
	}
	const char* renamed = renamed_type(name);
	return renamed != nullptr ? ship_type_name_lookup_sub(renamed) : -1;
}

ai_target_priority init_ai_target_priorities()
{
	return ai_target_priority();
}

// Finishes the type list once all tables are read: drops the reserved "stealth" type, sets the
// fighter/bomber ids and resolves the deferred type names.
void ship_types_post_parse()
{
	const int stealth = ship_type_name_lookup_sub("stealth");
	if (stealth >= 0) {
		table_warning(
		    "A ship type \"stealth\" was found in objecttypes.tbl or *-obt.tbm.  This ship type will be removed "
		    "since it will conflict with the \"stealth\" ship class flag.  Please update your mod files.");
		// Erasing moves later types down by one, so it has to happen before the index lookups
		// below.
		Ship_types.erase(Ship_types.begin() + stealth);
	}

	Fighter_bomber_valid = false;
	Ship_type_fighter_bomber = Ship_type_fighter = Ship_type_bomber = -1;
	if (ship_type_name_lookup_sub(Fighter_bomber_type_name) < 0) {
		// With no real type of that name, "fighter/bomber" gets an id outside the list: with 15
		// types, indices run from 0 to 14 and the id is 16. It must not be used to index
		// Ship_types. If the table does define the type, all three ids stay at -1.
		Ship_type_fighter_bomber = static_cast<int>(Ship_types.size()) + 1;
		Ship_type_fighter = ship_type_name_lookup_sub("fighter");
		Ship_type_bomber = ship_type_name_lookup_sub("bomber");
		Fighter_bomber_valid = Ship_type_fighter >= 0 && Ship_type_bomber >= 0;
	}

	for (auto& type : Ship_types) {
		for (const auto& n : type.ai_actively_pursues_temp) {
			const int index = ship_type_name_lookup(n.c_str());
			if (index >= 0) {
				type.ai_actively_pursues.push_back(index);
			}
		}
		// Clearing the names keeps a second call from appending the same indices again.
		type.ai_actively_pursues_temp.clear();
		for (const auto& n : type.ai_cripple_ignores_temp) {
			const int index = ship_type_name_lookup(n.c_str());
			if (index >= 0) {
				type.ai_cripple_ignores.push_back(index);
			}
		}
		type.ai_cripple_ignores_temp.clear();
	}
}
