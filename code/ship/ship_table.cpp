// The ship table: files, sections, entry heads (templates, removal, modifying entries), class
// lookups, the checks after loading, engine wash, wing formations and warp parameter sets.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "fireball/fireballs.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "radar/radarsetup.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

// A class is known elsewhere by its index here, so erasing an entry shifts the index of each class
// after it.
TQX_vector<ship_info> Ship_info;
// Needed only while tables load; ship_parse_post_cleanup empties it.
TQX_vector<ship_info> Ship_templates;
// Names removed by one table stay here for the rest of the load, so that later tables cannot bring
// them back.
TQX_vector<TQX_string> Removed_ships;
char default_player_ship[255] = "";
// Holds pointers into the name fields of Ship_info, so they stay valid only while that vector
// neither grows nor shrinks.
TQX_vector<const char*> Ship_class_names;
TQX_vector<std::pair<TQX_string, TQX_string>> Hud_parsed_ships;
bool Ships_inited = false;
flagset<Ship::Ship_Flags> Ignore_List;
bool ship_show_velocity_dot = false;

TQX_vector<engine_wash_info> Engine_wash_info;
int Num_engine_wash_types = 0;
TQX_vector<wing_formation> Wing_formations;

namespace {
// Name to index, built once the classes are final; a table changed since falls back to a scan.
TQX_unordered_map<TQX_string, int> Ship_name_index;
// The number of classes the index was built for. The largest size_t means no index, since the
// table can never have that size.
size_t Ship_name_index_size = static_cast<size_t>(-1);

// Takes each character as unsigned char because tolower is undefined for negative values, which a
// plain char may hold for non-ASCII letters.
TQX_string lowered(const char* name)
{
	TQX_string out = name;
	std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
	return out;
}
} // namespace

DCF(show_velocity_dot, "Sets or toggles the boolean: ship_show_velocity_dot")
{
	dc_boolean_command("show_velocity_dot", "ship_show_velocity_dot", &ship_show_velocity_dot);
}

namespace {

// A class name cut at its first '#', blanks before the cut dropped; "##" does not cut and
// becomes a single '#'.
bool display_name_from_hash(const char* name, TQX_string& out)
{
	// For example "Scout ##2 #b" is cut at the last '#', giving "Scout ##2" once the blank is
	// dropped, and then "Scout #2". A name without a single '#' returns false and leaves out
	// untouched.
	TQX_string text = name;
	size_t cut = TQX_string::npos;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '#') {
			if (i + 1 < text.size() && text[i + 1] == '#') {
				// Steps over the second '#' of a pair so that it is not taken for a cut.
				++i;
				continue;
			}
			cut = i;
			break;
		}
	}
	if (cut == TQX_string::npos) {
		return false;
	}
	text.resize(cut);
	while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
		text.pop_back();
	}
	// The search resumes behind the '#' that was kept, so "####" becomes "##" and not a single
	// '#'.
	for (size_t at = text.find("##"); at != TQX_string::npos; at = text.find("##", at + 1)) {
		text.erase(at, 1);
	}
	out = text;
	return true;
}

// Reads the head of one class entry and decides whether it adds, changes, removes or skips a
// class. Each path that returns early first moves the parser past the entry, because the loop in
// parse_shiptbl expects the next $Name: or #End. The remaining paths hand the class to
// parse_ship_values.
void parse_ship(const char* filename, bool replace)
{
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	if (name[0] == '@') {
		// The length before the shift equals the remaining characters plus the terminator, so the
		// moved name stays terminated.
		memmove(name, name + 1, strlen(name));
	}
	diag_printf("Ship name -- %s\n", name);

	bool create_if_not_found = true;
	if (optional_string("+nocreate")) {
		if (!replace) {
			table_warning("+nocreate flag used for ship in non-modular table");
		}
		create_if_not_found = false;
	}

	// This is also true for a name that an earlier table removed, even if this entry has no
	// +remove of its own.
	const bool remove = class_table_remove_flag(Removed_ships, name, replace, "ship");

	const int existing = ship_info_lookup_sub(name);
	if (remove) {
		if (existing >= 0) {
			mprintf(("Removing previously parsed ship '%s'\n", name));
			Ship_info.erase(Ship_info.begin() + existing);
		}
		class_table_skip_entry("Missing [#End] or [$Name] after ship class %s", name);
		return;
	}

	ship_info* sip = nullptr;
	bool first_time = false;
	bool new_name = false;
	if (existing < 0) {
		// +nocreate suppresses a new class only in a modular table; in the main table the class is
		// still created after the warning.
		if (!create_if_not_found && replace) {
			class_table_skip_entry("Missing [#End] or [$Name] after ship class %s", name);
			return;
		}
		// Growing the vector may move the classes, so the pointer is taken only afterwards.
		Ship_info.emplace_back();
		sip = &Ship_info.back();
		strcpy_s(sip->name, name);
		first_time = true;
		new_name = true;
	} else {
		// Only a modular table may change an existing class; a second definition in the main table
		// is skipped and the first one stands.
		if (!replace) {
			table_warning("Error:  Ship name %s already exists in %s.  All ship class names must be unique.", name,
			              filename);
			class_table_skip_entry("Missing [#End] or [$Name] after duplicate ship class %s", name);
			return;
		}
		sip = &Ship_info[existing];
	}

	if (optional_string("+Use Template:")) {
		if (!create_if_not_found) {
			table_warning("Both '+nocreate' and '+Use Template:' were specified for ship class '%s', ignoring '+Use "
			              "Template:'\n",
			              name);
			// The ignored key's value must not be left for the entry body to trip over.
			char ignored[NAME_LENGTH];
			stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
		} else {
			char template_name[NAME_LENGTH];
			stuff_string(template_name, STRING_TYPE_NAME, NAME_LENGTH);
			const int t = ship_template_lookup(template_name);
			if (t < 0) {
				table_warning(
				    "Unable to find ship template '%s' requested by ship class '%s', ignoring template request...",
				    template_name, name);
			} else {
				// The name is written again after the clone so that the class keeps its own and
				// not the template's. Clearing first_time tells parse_ship_values that the class
				// already carries values.
				sip->clone(Ship_templates[t]);
				strcpy_s(sip->name, name);
				first_time = false;
				new_name = true;
				// Makes the following '+Use Ship as Template:' be refused, since a second clone
				// would replace what the template just supplied.
				create_if_not_found = false;
			}
		}
	}

	if (optional_string("+Use Ship as Template:")) {
		if (!create_if_not_found) {
			table_warning(
			    "Either '+nocreate' or '+Use Template:' were specified with '+Use Ship as Template:' for ship "
			    "class '%s', ignoring '+Use Ship as Template:'\n",
			    name);
			// The ignored key's value must not be left for the entry body to trip over.
			char ignored[NAME_LENGTH];
			stuff_string(ignored, STRING_TYPE_NAME, NAME_LENGTH);
		} else {
			char base_name[NAME_LENGTH];
			stuff_string(base_name, STRING_TYPE_NAME, NAME_LENGTH);
			// The base must already be in Ship_info, so a class can build only on one parsed
			// before it.
			const int base = ship_info_lookup_sub(base_name);
			if (base < 0) {
				table_warning(
				    "Unable to find ship class '%s' (name must be exact, check table loading order) requested by "
				    "ship class '%s', ignoring template request...",
				    base_name, name);
			} else {
				sip->clone(Ship_info[base]);
				strcpy_s(sip->name, name);
				first_time = false;
				new_name = true;
			}
		}
	}

	// Display names are derived only for a newly added or cloned class; a plain modification keeps
	// what it has. The '#' rule goes first, and the German translation applies only if there is
	// still no display name.
	if (new_name) {
		if (!sip->has_display_name() && display_name_from_hash(sip->name, sip->display_name)) {
			sip->flags.set(Ship::Info_Flags::Has_display_name);
		}
		if (Lcl_gr && !Disable_built_in_translations && !sip->has_display_name()) {
			TQX_string translated = sip->name;
			lcl_translate_ship_name_gr(translated);
			sip->display_name = translated;
			sip->flags.set(Ship::Info_Flags::Has_display_name);
		}
	}

	parse_ship_values(sip, false, first_time, replace);
}

// Adds a template to Ship_templates, where parse_ship can find it later. Templates cannot be
// modified, so a repeated name is skipped in modular tables too.
void parse_ship_template()
{
	char name[NAME_LENGTH * 4];
	required_string("$Template:");
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	// The flag is still read, so that it does not stay in front of the keys that follow.
	if (optional_string("+nocreate")) {
		table_warning("+nocreate flag used on ship template. Ship templates can not be modified. Ignoring +nocreate.");
	}
	diag_printf("Ship template name -- %s\n", name);

	const int existing = ship_template_lookup(name);
	if (existing >= 0) {
		table_warning("WARNING: Ship template %s already exists. All ship template names must be unique.",
		              Ship_templates[existing].name);
		// The section's entries begin with $Template:, so that key is named here in place of the
		// $Name: used for classes.
		class_table_skip_entry("Missing [#End] or [$Template] after duplicate ship template %s", name, "$Template:");
		return;
	}

	Ship_templates.emplace_back();
	ship_info* sip = &Ship_templates.back();
	strcpy_s(sip->name, name);
	bool first_time = true;

	if (optional_string("+Use Template:")) {
		char template_name[NAME_LENGTH];
		stuff_string(template_name, STRING_TYPE_NAME, NAME_LENGTH);
		const int t = ship_template_lookup(template_name);
		if (t < 0) {
			table_warning(
			    "Unable to find ship template '%s' requested by ship template '%s', ignoring template request...",
			    template_name, name);
		} else {
			// The clone would otherwise leave the new template under the name of the one it was
			// built from, so its own name is kept aside.
			const TQX_string own = sip->name;
			sip->clone(Ship_templates[t]);
			strcpy_s(sip->name, own.c_str());
			first_time = false;
		}
	}
	parse_ship_values(sip, true, first_time, false);
}

// A ballistic primary can go in a bank by default or by a bank's own allowed list.
bool can_carry_ballistic_primary(const ship_info& sip)
{
	// A ship without primary banks needs no ammunition capacity, whatever weapons are listed for
	// it.
	if (sip.num_primary_banks <= 0) {
		return false;
	}
	for (int bank = 0; bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
		// A negative or too large weapon number means no usable weapon and must not index
		// Weapon_info.
		const int w = sip.primary_bank_weapons[bank];
		if (w >= 0 && w < weapon_info_size() && Weapon_info[w].wi_flags[Weapon::Info_Flags::Ballistic]) {
			return true;
		}
		if (!sip.allowed_bank_restricted_weapons.empty()) {
			for (const auto& pair : sip.allowed_bank_restricted_weapons[bank].weapons()) {
				if (pair.first >= 0 && pair.first < weapon_info_size() &&
				    Weapon_info[pair.first].wi_flags[Weapon::Info_Flags::Ballistic]) {
					return true;
				}
			}
		}
	}
	return false;
}

// Checks and completes the classes after all tables are read, because a later modular table may
// still change any value tested here. It must run once per load: the hitpoint conversion below
// would otherwise be applied to its own result.
void ship_parse_post_cleanup()
{
	Ship_class_names.clear();
	for (auto& si : Ship_info) {
		Ship_class_names.push_back(si.name);

		bool has_capacity = false;
		for (int bank = 0; bank < si.num_primary_banks && bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
			has_capacity |= si.primary_bank_ammo_capacity[bank] > 0;
		}
		// One bank with a capacity is enough to leave the class alone. Otherwise the whole array
		// is set to 1, including banks beyond num_primary_banks.
		if (!has_capacity && can_carry_ballistic_primary(si)) {
			table_warning(
			    "Pbank capacity not specified for ballistic-primary-enabled ship %s.\nDefaulting to capacity of 1 "
			    "per bank.\n",
			    si.name);
			for (int& cap : si.primary_bank_ammo_capacity) {
				cap = 1;
			}
		}

		if (si.shield_icon_index == 255 && si.flags[Ship::Info_Flags::Afterburner] &&
		    si.flags[Ship::Info_Flags::Player_ship] && !si.flags[Ship::Info_Flags::Generate_hud_icon]) {
			table_warning(
			    "Compatibility warning:\nNo shield icon specified for '%s' but the \"generate icon\" flag is not "
			    "specified.\nEnabling flag by default.\n",
			    si.name);
			si.flags.set(Ship::Info_Flags::Generate_hud_icon);
		}

		// A copy must be named after its base: "Scout#2" needs a class "Scout". If the '#' or the
		// base is missing, the class stays but loses the copy flag. The name index is not built
		// yet, so this lookup scans the table.
		if (si.flags[Ship::Info_Flags::Ship_copy]) {
			const char* hash = strchr(si.name, '#');
			if (hash == nullptr) {
				table_warning(
				    "Ship %s is defined as a copy (ship flag 'ship copy' is set), but is not named like one (no "
				    "'#').\n",
				    si.name);
				si.flags.remove(Ship::Info_Flags::Ship_copy);
			} else {
				const TQX_string base(si.name, hash - si.name);
				if (ship_info_lookup(base.c_str()) < 0) {
					table_warning("Ship %s is a copy, but base ship %s couldn't be found.", si.name, base.c_str());
					si.flags.remove(Ship::Info_Flags::Ship_copy);
				}
			}
		}

		const double rx = si.max_rotvel.xyz.x, ry = si.max_rotvel.xyz.y, rz = si.max_rotvel.xyz.z;
		// Uses the squared length of the rotation velocity. With 4.5 on all three axes the left
		// side is 60.75 * 0.04 = 2.43 and passes; with 4.6 it is about 2.54 and warns. The values
		// themselves are not changed.
		if (!si.flags[Ship::Info_Flags::No_collide] && (rx * rx + ry * ry + rz * rz) * 0.04 >= 2.4674012660980225) {
			table_warning(
			    "$Rotation time: too low; this will disable rotational collisions. All three variables should be "
			    ">= 1.39.\nFix this in ship '%s'\n",
			    si.name);
		}

		// Pointers are used so that a bad minimum can be corrected in the class itself.
		float* mins[3] = {&si.min_vel.xyz.x, &si.min_vel.xyz.y, &si.min_vel.xyz.z};
		const float maxs[3] = {si.max_vel.xyz.x, si.max_vel.xyz.y, si.max_vel.xyz.z};
		const char axis[3] = {'X', 'Y', 'Z'};
		for (int a = 0; a < 3; ++a) {
			// For instance a minimum of 80 against a maximum of 60 becomes 0, and so does a
			// minimum of -10.
			if (*mins[a] > maxs[a] || *mins[a] < 0.0f) {
				error_display(
				    0,
				    "$Player Minimum Velocity %c-value (%f) is negative or greater than max velocity %c-value "
				    "(%f), setting to zero\nFix for ship '%s'\n",
				    axis[a], *mins[a], axis[a], maxs[a], si.name);
				*mins[a] = 0.0f;
			}
		}

		if (Calculate_subsystem_hitpoints_after_parsing) {
			for (int i = 0; i < si.n_subsystems && i < static_cast<int>(si.subsystems.size()); ++i) {
				auto& sub = si.subsystems[i];
				// The table value is a percentage of the hull here: 25 with a hull of 4000 becomes
				// 1000 hitpoints. It waits until now because a later table could still change the
				// hull strength.
				sub.max_subsys_strength = si.max_hull_strength * (sub.max_subsys_strength / 100.0f);
			}
		}
	}

	// A group with none of these criteria can match nothing specific, so it is reported but kept.
	for (const auto& group : Ai_tp_list) {
		if (group.obj_flags == 0 && !group.sif_flags.any_set() && group.wif_flags.empty() && group.obj_type == -1 &&
		    group.ship_class.empty() && group.ship_type.empty() && group.weapon_class.empty()) {
			table_warning("Target priority group '%s' had no targeting rules issued for it.\n", group.name);
		}
	}
	// The classes have made their clones by now, so the templates are no longer needed and a later
	// load starts without them.
	Ship_templates.clear();
}

} // namespace

// A missing key leaves the colour as it was. Components are clamped, so 300, -5, 128 becomes 255,
// 0, 128.
void class_table_color_key(const char* key, color* out)
{
	if (!optional_string(key)) {
		return;
	}
	int rgb[3] = {0, 0, 0};
	stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
	for (int& c : rgb) {
		c = std::clamp(c, 0, 255);
	}
	gr_init_color(out, rgb[0], rgb[1], rgb[2]);
}

void class_table_selection_effect(int* effect)
{
	if (!optional_string("$Selection Effect:")) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	// An unknown name changes nothing, so the caller's value doubles as the default.
	if (!stricmp(name, "VT2")) {
		*effect = 2;
	} else if (!stricmp(name, "VT1")) {
		*effect = 1;
	} else if (!stricmp(name, "off")) {
		*effect = 0;
	}
}

// Tells whether the entry must be dropped, either by its own +remove or by one in an earlier
// table. It has to be called where the flag stands in the entry, since the flag is read at the
// current parse position.
bool class_table_remove_flag(TQX_vector<TQX_string>& removed, const char* name, bool modular, const char* kind)
{
	bool remove = std::find(removed.begin(), removed.end(), TQX_string(name)) != removed.end();
	if (optional_string("+remove")) {
		if (!modular) {
			table_warning("+remove flag used for %s in non-modular table", kind);
		}
		// Keeps a name from being listed twice when several tables remove it.
		if (!remove) {
			removed.emplace_back(name);
		}
		remove = true;
	}
	return remove;
}

// Stops in front of the next entry's key or #End, which is where the section loops carry on. The
// message takes the entry's name as its one argument.
void class_table_skip_entry(const char* message, const char* name, const char* key)
{
	if (!skip_to_start_of_string_either(key, "#End")) {
		error_display(1, message, name);
	}
}

void table_warning(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	// A longer message is cut to fit and still terminated by vsnprintf.
	char text[2048];
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	// File and line can be given only while a table text is loaded; checks that run outside
	// parsing get the bare message.
	if (Mp != nullptr && Parse_text != nullptr) {
		Warning(LOCATION, "%s(line %i):\n%s", Current_filename, get_line_num(), text);
	} else {
		Warning(LOCATION, "%s", text);
	}
}

// Reads one table, main or modular. The sections are optional but must come in this order, because
// each is looked for only at the current position. Templates stand before classes so that the
// classes can clone them.
void parse_shiptbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		const bool replace = Parsing_modular_table;

		if (optional_string("#Default Player Ship")) {
			required_string("$Name:");
			stuff_string(default_player_ship, STRING_TYPE_NAME, sizeof(default_player_ship));
			required_string("#End");
		}
		if (optional_string("#Engine Wash Info")) {
			// A result of 0 means that #End comes next; anything else is another entry.
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_engine_wash(replace);
			}
			required_string("#End");
		}
		if (optional_string("#Ship Templates")) {
			while (required_string_either("#End", "$Template:", false) != 0) {
				parse_ship_template();
			}
			required_string("#End");
		}
		if (optional_string("#Ship Classes")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_ship(filename, replace);
			}
			required_string("#End");
		}
		if (optional_string("#Wing Formations")) {
			while (required_string_either("#End", "$Name:", false) != 0) {
				parse_wing_formation(replace);
			}
			required_string("#End");
		}
		// Runs after each file but does nothing once a default is set, so the first table that
		// supplies classes decides, unless a later one names a default explicitly.
		ship_set_default_player_ship();
	} catch (const parse::ParseException& e) {
		// A parse error ends only this file; what was read before it stays in the tables.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Loads everything once; later calls return at once while Ships_inited is set. The ship types come
// first, then the main ship table, then the modular tables that may alter it, and only then the
// final checks and the name index.
void ship_init()
{
	if (Ships_inited) {
		return;
	}
	set_default_ignore_list();

	Ship_types.clear();
	Ai_tp_list.clear();
	if (cf_exists_full("objecttypes.tbl", CF_TYPE_TABLES)) {
		parse_shiptype_tbl("objecttypes.tbl");
	} else {
		parse_shiptype_tbl(nullptr);
	}
	parse_modular_table("*-obt.tbm", parse_shiptype_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	ship_types_post_parse();

	Num_engine_wash_types = 0;
	Engine_wash_info.clear();
	default_player_ship[0] = '\0';
	Removed_ships.clear();
	Ship_info.clear();
	// Drops the old index. Otherwise a reload that reached the same number of classes would make
	// it look current.
	Ship_name_index_size = static_cast<size_t>(-1);
	Wing_formations.clear();
	Hud_parsed_ships.clear();

	if (cf_exists_full("ships.tbl", CF_TYPE_TABLES)) {
		parse_shiptbl("ships.tbl");
	}
	parse_modular_table("*-shp.tbm", parse_shiptbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	ship_parse_post_cleanup();
	// Must follow the last change to the class list, since the index stores positions in
	// Ship_info.
	ship_build_name_index();
	Ships_inited = true;

	// A support ship named by the species takes precedence. Without a name, the first class of
	// that species with the Support flag is used; if there is none, support_ship_index keeps its
	// value.
	for (auto& species : Species_info) {
		if (species.support_ship_name[0] != '\0') {
			const int index = ship_info_lookup(species.support_ship_name);
			if (index >= 0) {
				species.support_ship_index = index;
			} else {
				table_warning("Could not find support ship class '%s' for species species '%s'",
				              species.support_ship_name, species.species_name);
			}
			continue;
		}
		// The species number is its position in Species_info, which is what a class stores in its
		// species field.
		const int own = static_cast<int>(&species - Species_info.data());
		for (size_t i = 0; i < Ship_info.size(); ++i) {
			if (Ship_info[i].species == own && Ship_info[i].flags[Ship::Info_Flags::Support]) {
				species.support_ship_index = static_cast<int>(i);
				break;
			}
		}
	}

	radar_check_2d_icon_options();
	weapon_post_ship_init();
}

// Ignores case and gives -1 for a null or unknown name. It is of use only during loading, as the
// templates are discarded afterwards.
int ship_template_lookup(const char* token)
{
	Assertion(token != nullptr, "NULL token passed to ship_template_lookup");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_templates.size(); ++i) {
		if (!stricmp(token, Ship_templates[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void ship_build_name_index()
{
	Ship_name_index.clear();
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		// emplace keeps the first entry for a key, so among equal names the lowest index wins,
		// just as in the scan.
		Ship_name_index.emplace(lowered(Ship_info[i].name), static_cast<int>(i));
	}
	Ship_name_index_size = Ship_info.size();
}

// Uses the index only while its size matches the table; during loading the size never matches, so
// the scan below does the work. The token must not be null; ship_info_lookup makes that check.
int ship_info_lookup_sub(const char* token)
{
	if (Ship_name_index_size == Ship_info.size()) {
		const auto it = Ship_name_index.find(lowered(token));
		if (it == Ship_name_index.end()) {
			return -1;
		}
		// Confirms that the class at the stored position still has this name; if not, the scan
		// decides.
		if (!stricmp(token, Ship_info[it->second].name)) {
			return it->second;
		}
	}
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (!stricmp(token, Ship_info[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_info_lookup(const char* token)
{
	Assertion(token != nullptr, "NULL token passed to ship_info_lookup");
	if (token == nullptr) {
		return -1;
	}
	return ship_info_lookup_sub(token);
}

// Falls back to class 0 when no default is set or its name is unknown, so with an empty table the
// result is not a valid index.
int get_default_player_ship_index()
{
	if (default_player_ship[0] == '\0') {
		return 0;
	}
	const int index = ship_info_lookup_sub(default_player_ship);
	return index >= 0 ? index : 0;
}

void ship_set_default_player_ship()
{
	if (default_player_ship[0] != '\0') {
		return;
	}
	// The flag is the outer loop, so a Default_player_ship anywhere in the table beats a
	// Player_ship listed before it. If neither flag occurs, the first class is taken.
	for (const auto flag : {Ship::Info_Flags::Default_player_ship, Ship::Info_Flags::Player_ship}) {
		for (const auto& si : Ship_info) {
			if (si.flags[flag]) {
				strcpy_s(default_player_ship, si.name);
				return;
			}
		}
	}
	if (!Ship_info.empty()) {
		strcpy_s(default_player_ship, Ship_info[0].name);
	}
}

void set_default_ignore_list()
{
	using F = Ship::Ship_Flags;
	// Clears the list first, so flags set by others do not survive the return to the defaults.
	Ignore_List.reset();
	for (const auto f : {F::Exploded, F::Depart_warp, F::Dying, F::Arriving_stage_1, F::Arriving_stage_1_dock_follower,
	                     F::Hidden_from_sensors}) {
		Ignore_List.set(f);
	}
}

// The result is the position in the list: 0 for "None", 1 for "Default", -1 for anything else.
int lightningtype_match(const char* name)
{
	static const char* const names[] = {"None", "Default"};
	for (int i = 0; i < 2; ++i) {
		if (!stricmp(name, names[i])) {
			return i;
		}
	}
	return -1;
}

// ---- Engine wash and wing formations ------------------------------------------------------------

void engine_wash_info_init(engine_wash_info* ewi)
{
	*ewi = engine_wash_info();
}

// The pointer is into Engine_wash_info and does not survive a later addition to that vector.
engine_wash_info* get_engine_wash_pointer(const char* name)
{
	for (int i = 0; i < Num_engine_wash_types && i < static_cast<int>(Engine_wash_info.size()); ++i) {
		if (!stricmp(name, Engine_wash_info[i].name)) {
			return &Engine_wash_info[i];
		}
	}
	return nullptr;
}

// Adds an engine wash type or, in a modular table, changes an existing one. Only the keys present
// are written, so a modified type keeps its other values and a new one keeps the defaults of
// engine_wash_info.
void parse_engine_wash(bool replace)
{
	engine_wash_info fresh;
	required_string("$Name:");
	stuff_string(fresh.name, STRING_TYPE_NAME, NAME_LENGTH);
	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (!replace) {
			table_warning("+nocreate flag used for engine wash in non-modular table");
		}
		nocreate = true;
	}

	engine_wash_info* ewp = get_engine_wash_pointer(fresh.name);
	if (ewp != nullptr) {
		if (replace) {
			nprintf(("Warning", "More than one version of engine wash %s exists; using newer version.", fresh.name));
		} else {
			error_display(1, "Error:  Engine wash %s already exists.  All engine wash names must be unique.",
			              fresh.name);
		}
	} else {
		if (nocreate && replace) {
			class_table_skip_entry("Missing [#End] or [$Name] after engine wash %s", fresh.name);
			return;
		}
		Engine_wash_info.push_back(fresh);
		Num_engine_wash_types = static_cast<int>(Engine_wash_info.size());
		// Taken after the push, which may have moved the whole vector.
		ewp = &Engine_wash_info.back();
	}

	if (optional_string("$Angle:")) {
		stuff_float(&ewp->angle);
		// The table gives degrees and the struct keeps radians: 90 becomes about 1.5708.
		ewp->angle *= 3.14159265f / 180.0f;
	}
	if (optional_string("$Radius Mult:")) {
		stuff_float(&ewp->radius_mult);
	}
	if (optional_string("$Length:")) {
		stuff_float(&ewp->length);
	}
	if (optional_string("$Intensity:")) {
		stuff_float(&ewp->intensity);
	}
}

int wing_formation_lookup(const char* name)
{
	for (size_t i = 0; i < Wing_formations.size(); ++i) {
		if (!stricmp(name, Wing_formations[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// The whole entry is read before it is checked, so a rejected formation leaves the parser at the
// next one.
void parse_wing_formation(bool replace)
{
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	TQX_vector<vec3d> positions;
	stuff_vec3d_list(positions);

	// The positions are later copied into storage of fixed size, so any other count is refused.
	if (positions.size() != MAX_WING_FORMATION_POSITIONS) {
		error_display(0, "Wing formation %s did not have %zu positions.  Ignoring.", name,
		              static_cast<size_t>(MAX_WING_FORMATION_POSITIONS));
		return;
	}
	// Both names are reserved for the built-in formation.
	if (!stricmp(name, "Retail") || !stricmp(name, "Default")) {
		error_display(0, "A wing formation cannot be named \"Retail\" or \"Default\".  Overriding the default "
		                 "formation is not currently supported.");
		return;
	}
	wing_formation* formation = nullptr;
	const int existing = wing_formation_lookup(name);
	if (existing >= 0) {
		if (!replace) {
			error_display(0, "Formation %s already exists.  All formation names must be unique.", name);
		}
		formation = &Wing_formations[existing];
	} else {
		Wing_formations.emplace_back();
		formation = &Wing_formations.back();
	}
	strcpy_s(formation->name, name);
	std::copy(positions.begin(), positions.end(), formation->positions.begin());
}

// ---- Warp parameter sets ----------------------------------------------------------------------

int parse_warp_params(int inherit_index, WarpDirection direction, const char* info_type_name, const char* name,
                      bool set_supercap_warp_physics)
{
	Assertion(info_type_name != nullptr && name != nullptr, "Info type name and name must not be null!");
	// Works on a copy, so the keys read here do not alter the set it inherits from. An
	// inherit_index out of range starts from the defaults.
	WarpParams params;
	if (inherit_index >= 0 && inherit_index < static_cast<int>(Warp_params.size())) {
		params = Warp_params[inherit_index];
	}
	// Set after the copy, because the inherited set may belong to the other direction.
	params.direction = direction;
	const bool in = direction == WarpDirection::WARP_IN;
	const char* prefix = in ? "$Warpin" : "$Warpout";
	char key[NAME_LENGTH * 2];

	// Captures key by reference, so the message names whichever key was composed last.
	auto positive = [&](float value) {
		if (value > 0.0f) {
			return true;
		}
		error_display(0, "%s specified as 0 or less on %s '%s'; value ignored", key, info_type_name, name);
		return false;
	};

	snprintf(key, sizeof(key), "%s type:", prefix);
	if (optional_string(key)) {
		char type_name[NAME_LENGTH];
		stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
		const int style = warptype_match(type_name);
		if (style >= 0) {
			params.warp_type = style;
		} else {
			const int fireball = fireball_info_lookup(type_name);
			if (fireball >= 0) {
				// The top bit marks the number as a fireball index and not a built-in style:
				// fireball 3 is stored as 0x80000003, a negative int. Built-in styles are tried
				// first, so they win over a fireball of the same name.
				params.warp_type = fireball | (1 << 31);
			} else {
				error_display(0, "Invalid %s '%s' specified for %s '%s'", key, type_name, info_type_name, name);
				params.warp_type = 0;
			}
		}
	}
	snprintf(key, sizeof(key), "%s Start Sound:", prefix);
	parse_game_sound(key, &params.snd_start);
	snprintf(key, sizeof(key), "%s End Sound:", prefix);
	parse_game_sound(key, &params.snd_end);
	if (!in) {
		snprintf(key, sizeof(key), "%s engage time:", prefix);
		if (optional_string(key)) {
			float t = 0.0f;
			stuff_float(&t);
			if (positive(t)) {
				// Seconds in the table, whole milliseconds in the set: 2.5 becomes 2500.
				params.warpout_engage_time = static_cast<int>(t * 1000.0f);
			}
		}
	}
	snprintf(key, sizeof(key), "%s speed:", prefix);
	if (optional_string(key)) {
		float speed = 0.0f;
		stuff_float(&speed);
		if (positive(speed)) {
			params.speed = speed;
		}
	}
	snprintf(key, sizeof(key), "%s time:", prefix);
	if (optional_string(key)) {
		float t = 0.0f;
		stuff_float(&t);
		if (positive(t)) {
			params.time = static_cast<int>(t * 1000.0f);
		}
	}
	snprintf(key, sizeof(key), "%s %s exp:", prefix, in ? "decel" : "accel");
	if (optional_string(key)) {
		float e = 0.0f;
		stuff_float(&e);
		// Zero is allowed for the exponent, unlike the values checked by positive.
		if (e >= 0.0f) {
			params.accel_exp = e;
		} else {
			error_display(0, "%s specified as less than 0 on %s '%s'; value ignored", key, info_type_name, name);
		}
	}
	snprintf(key, sizeof(key), "%s radius:", prefix);
	if (optional_string(key)) {
		float r = 0.0f;
		stuff_float(&r);
		if (positive(r)) {
			params.radius = r;
		}
	}
	snprintf(key, sizeof(key), "%s animation:", prefix);
	if (optional_string(key)) {
		stuff_string(params.anim, STRING_TYPE_NAME, NAME_LENGTH);
	}
	// Comes before the table key, so an explicit key can still switch the physics off.
	if (set_supercap_warp_physics) {
		params.supercap_warp_physics = true;
	}
	snprintf(key, sizeof(key), "$Supercap warp%s physics:", in ? "in" : "out");
	if (optional_string(key)) {
		stuff_boolean(&params.supercap_warp_physics);
	}
	if (!in && optional_string("$Player warpout speed:")) {
		// This key was matched without being composed in key, so it is copied there for the
		// message of positive.
		strcpy_s(key, "$Player warpout speed:");
		float speed = 0.0f;
		stuff_float(&speed);
		if (positive(speed)) {
			params.warpout_player_speed = speed;
		}
	}
	return find_or_add_warp_params(params);
}
