// List readers, name-to-index readers, name lookups and the int form of the flag lists.

#include <cstdlib>

#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Reads lists and named values at the parse cursor Mp and turns names into table indexes. The list
// functions pass stuff_token_list a small element reader, which returns false for an element to be
// left out. For int and loadout lists, one lookup type picks both the table to search and the list
// name given out here. The find_and_stuff functions read one token and hand it to string_lookup,
// where a negative result means not found.
const char* get_lookup_type_name(int lookup_type)
{
	switch (lookup_type) {
	case RAW_INTEGER_TYPE:
		return "Untyped integer list";
	case SHIP_TYPE:
		return "Ships";
	case SHIP_INFO_TYPE:
		return "Ship Classes";
	case WEAPON_LIST_TYPE:
		return "Weapon Types";
	case WEAPON_POOL_TYPE:
		return "Weapon Pool";
	case FIREBALL_INFO_TYPE:
		return "Fireball Types";
	case MISSION_LOADOUT_SHIP_LIST:
		return "Mission Loadout Ships";
	case MISSION_LOADOUT_WEAPON_LIST:
		return "Mission Loadout Weapons";
	case CAMPAIGN_LOADOUT_SHIP_LIST:
		return "Campaign Loadout Ships";
	case CAMPAIGN_LOADOUT_WEAPON_LIST:
		return "Campaign Loadout Weapons";
	default:
		return "Unknown lookup type, tell a coder!";
	}
}

namespace {
// Passing false keeps stuff_boolean from discarding the rest of the line, where more elements may
// stand.
bool stuff_one_bool(bool* item)
{
	stuff_boolean(item, false);
	return true;
}

// An element without an opening quote is reported and left out. The cursor then moves to the next
// comma, closing parenthesis or line end, so reading can go on with the element after it.
bool stuff_one_string(TQX_string* item)
{
	if (*Mp == '"') {
		get_string(*item);
		return true;
	}
	error_display(0, "Missing quotation marks in string list.");
	advance_to_eoln(",)");
	return false;
}

bool stuff_one_float(float* item)
{
	stuff_float(item);
	return true;
}
} // namespace

// Accepts a bare number or a quoted name. A name is looked up in the table chosen by lookup_type
// and its index stored; a name that is not found returns false and leaves *item unwritten.
bool StuffIntListParser::operator()(int* item) const
{
	if (*Mp != '"') {
		// A value that could not be read stays 0.
		*item = 0;
		stuff_int(item);
		return true;
	}

	TQX_string name;
	get_string(name);
	int num = -1;
	const char* what = nullptr;
	switch (lookup_type) {
	// Quoted digits are still numbers here: "12" stores 12, and text that does not start with a
	// number stores 0.
	case RAW_INTEGER_TYPE:
		*item = std::atoi(name.c_str());
		return true;
	case SHIP_TYPE:
		num = ship_name_lookup(name.c_str());
		what = "ship";
		break;
	case SHIP_INFO_TYPE:
		num = ship_info_lookup(name.c_str());
		what = "ship class";
		break;
	case WEAPON_LIST_TYPE:
	case WEAPON_POOL_TYPE:
		// An empty name is a real entry in a weapon list and stores -1, holding its place. In a
		// weapon pool it goes to the lookup like other names.
		if (lookup_type == WEAPON_LIST_TYPE && name.empty()) {
			*item = -1;
			return true;
		}
		num = weapon_info_lookup(name.c_str());
		what = "weapon class";
		break;
	case FIREBALL_INFO_TYPE:
		num = fireball_info_lookup(name.c_str());
		what = "fireball type";
		break;
	default:
		Error(LOCATION, "Unsupported lookup_type %d in stuff_int_list", static_cast<int>(lookup_type));
		return false;
	}

	if (num < 0) {
		if (warn_on_lookup_failure) {
			error_display(0, "Unable to find %s %s in stuff_int_list!", what, name.c_str());
		}
		return false;
	}
	*item = num;
	return true;
}

size_t stuff_bool_list(bool* blp, size_t max_bools)
{
	return stuff_token_list(blp, max_bools, stuff_one_bool, "bool");
}

void stuff_string_list(TQX_vector<TQX_string>& slp)
{
	stuff_token_list(slp, stuff_one_string, "string");
}

// Reads into a vector first, so that surplus strings never reach slp. Strings past max_strings are
// dropped with a message, and the result counts only the rows filled; later rows keep their old
// contents.
size_t stuff_string_list(char slp[][NAME_LENGTH], size_t max_strings)
{
	TQX_vector<TQX_string> list;
	stuff_string_list(list);
	if (list.size() > max_strings) {
		error_display(0, "Too many items in %s list.  Found %zu; max is %zu.  List has been truncated.", "string",
		              list.size(), max_strings);
		list.resize(max_strings);
	}
	for (size_t i = 0; i < list.size(); ++i) {
		if (list[i].size() >= NAME_LENGTH) {
			Warning(LOCATION, "'%s' is too long and will be truncated.  Max length is %d.", list[i].c_str(),
			        NAME_LENGTH - 1);
		}
		strncpy(slp[i], list[i].c_str(), NAME_LENGTH - 1);
		// strncpy adds no terminator when it fills the whole length, so the last byte is set by
		// hand.
		slp[i][NAME_LENGTH - 1] = '\0';
	}
	return list.size();
}

size_t stuff_float_list(float* flp, size_t max_floats)
{
	return stuff_token_list(flp, max_floats, stuff_one_float, "float", false);
}

void stuff_float_list(TQX_vector<float>& flp)
{
	stuff_token_list(flp, stuff_one_float, "float", false);
}

namespace {
bool stuff_one_vec3d(vec3d* item)
{
	stuff_parenthesized_vec3d(item);
	return true;
}
} // namespace

size_t stuff_vec3d_list(vec3d* vlp, size_t max_vecs)
{
	return stuff_token_list(vlp, max_vecs, stuff_one_vec3d, "vec3d");
}

void stuff_vec3d_list(TQX_vector<vec3d>& vec_list)
{
	stuff_token_list(vec_list, stuff_one_vec3d, "vec3d");
}

size_t stuff_int_list(int* ilp, size_t max_ints, ParseLookupType lookup_type, bool warn_on_lookup_failure)
{
	return stuff_token_list(ilp, max_ints, StuffIntListParser(lookup_type, warn_on_lookup_failure),
	                        get_lookup_type_name(lookup_type));
}

void stuff_int_list(TQX_vector<int>& ilp, ParseLookupType lookup_type, bool warn_on_lookup_failure)
{
	stuff_token_list(ilp, StuffIntListParser(lookup_type, warn_on_lookup_failure), get_lookup_type_name(lookup_type));
}

namespace {

// Reads one loadout element; false when it is to be left out of the list.
bool stuff_one_loadout_row(loadout_row* row, ParseLookupType lookup_type)
{
	// Mission rows have a count and are filtered below. Campaign rows have neither: a name that is
	// not found stays in the list with index -1.
	const bool mission_list = lookup_type == MISSION_LOADOUT_SHIP_LIST || lookup_type == MISSION_LOADOUT_WEAPON_LIST;
	*row = loadout_row();

	TQX_string name;
	const int kind = get_string_or_variable(name);
	bool usable = kind >= 0;
	// Kind 1 means name holds a variable's name. For a usable variable the row remembers its index
	// and name is replaced by the variable's text, so the class lookup below works the same for
	// both spellings.
	if (kind == 1) {
		const int var = get_index_sexp_variable_name(name);
		if (lookup_type == CAMPAIGN_LOADOUT_SHIP_LIST) {
			error_display(0, "Variable \"%s\" is not allowed in a campaign ship loadout list.", name.c_str());
			usable = false;
		} else if (var >= 0 && var < MAX_SEXP_VARIABLES) {
			row->index_sexp_var = var;
			name = Sexp_variables[var].text;
		} else {
			usable = false;
		}
	}

	bool skipped = false;
	switch (lookup_type) {
	case MISSION_LOADOUT_WEAPON_LIST:
	case CAMPAIGN_LOADOUT_WEAPON_LIST:
		row->index = usable ? weapon_info_lookup(name.c_str()) : -1;
		break;
	case MISSION_LOADOUT_SHIP_LIST:
	case CAMPAIGN_LOADOUT_SHIP_LIST:
		row->index = usable ? ship_info_lookup(name.c_str()) : -1;
		break;
	default:
		Error(LOCATION, "Unsupported lookup_type %d in stuff_loadout_list", static_cast<int>(lookup_type));
		return false;
	}

	if (mission_list && !usable) {
		// Already reported by the readers above.
		skipped = true;
	} else if (mission_list && row->index < 0) {
		error_display(0, "Invalid type \"%s\" found in loadout of mission file...skipping", name.c_str());
		// Counts names missing from the tables; rows skipped for a bad variable or for a class
		// players may not use are not counted.
		++Num_unknown_loadout_classes;
		skipped = true;
	} else if (row->index >= 0) {
		// The checks in this branch use index to reach into Weapon_info and Ship_info, so it must
		// not be negative.
		if ((Game_mode & GM_MULTIPLAYER) && lookup_type == MISSION_LOADOUT_WEAPON_LIST &&
		    Weapon_info[row->index].maximum_children_spawned > 300) {
			Warning(LOCATION,
			        "Weapon '%s' has more than 300 possible spawned weapons over its lifetime! This can cause issues "
			        "for Multiplayer.",
			        Weapon_info[row->index].name);
		}
		if (lookup_type == MISSION_LOADOUT_SHIP_LIST &&
		    !Ship_info[row->index].flags[Ship::Info_Flags::Player_ship]) {
			error_display(0,
			              "Ship type \"%s\" found in loadout of mission file. This class is not marked as a player "
			              "ship...skipping",
			              name.c_str());
			skipped = true;
		} else if (lookup_type == MISSION_LOADOUT_WEAPON_LIST &&
		           !Weapon_info[row->index].wi_flags[Weapon::Info_Flags::Player_allowed]) {
			nprintf(("Warning",
			         "Warning: Weapon type %s found in loadout of mission file. This class is not marked as a player "
			         "allowed weapon...skipping\n",
			         name.c_str()));
			if (!Is_standalone) {
				error_display(0,
				              "Weapon type \"%s\" found in loadout of mission file. This class is not marked as a "
				              "player allowed weapon...skipping",
				              name.c_str());
			}
			skipped = true;
		}
	}

	// The count is read for a skipped element too, so that the list stays in step.
	if (mission_list) {
		ignore_white_space();
		stuff_int_or_variable(&row->count, &row->count_sexp_var, true);
	}
	return !skipped;
}

} // namespace

void stuff_loadout_list(TQX_vector<loadout_row>& list, ParseLookupType lookup_type)
{
	stuff_token_list(
	    list, [lookup_type](loadout_row* row) { return stuff_one_loadout_row(row, lookup_type); },
	    get_lookup_type_name(lookup_type));
}

// Requires id, reads one token after it and stores the token's position in strlist. An unknown
// token is reported, except after "$class:", where a second search follows.
void find_and_stuff(const char* id, int* addr, int f_type, const char* strlist[], size_t max, const char* description)
{
	const bool is_class = !stricmp(id, "$class:");
	char token[128];
	required_string(id);
	stuff_string(token, f_type, sizeof(token));
	*addr = string_lookup(token, strlist, max, description, !is_class);

	// The token may be a spelling that ship_info_lookup accepts but strlist does not hold. The
	// class found supplies its own name from Ship_info, and that name is searched for instead;
	// without a class the result is -1.
	if (is_class && *addr < 0) {
		const int cls = ship_info_lookup(token);
		*addr = (cls >= 0) ? string_lookup(Ship_info[cls].name, strlist, max) : -1;
	}
}

// Without id, *addr is left alone, so a default set by the caller survives. With id, an unknown
// token still overwrites it with the result of the failed lookup.
void find_and_stuff_optional(const char* id, int* addr, int f_type, const char* const* strlist, size_t max,
                             const char* description)
{
	if (!optional_string(id)) {
		return;
	}
	char token[128];
	stuff_string(token, f_type, sizeof(token));
	*addr = string_lookup(token, strlist, max, description, true);
}

int match_and_stuff(int f_type, const char* const* strlist, int max, const char* description)
{
	(void)description;
	char token[128];
	stuff_string(token, f_type, sizeof(token));
	return string_lookup(token, strlist, static_cast<size_t>(max));
}

// Finds the token among the first *total names or appends it. With *total at 3 and max at 5, a new
// name goes to slot 3, *addr becomes 3 and *total 4. An empty name or a full list leaves *addr at
// -1 and the list as it was. The slots must be writable and hold slot_size bytes.
void find_and_stuff_or_add(const char* id, int* addr, int f_type, char* strlist[], int* total, int max,
                           const char* description, size_t slot_size)
{
	char token[128];
	*addr = -1;
	required_string(id);
	stuff_string(token, f_type, sizeof(token));
	if (*total > 0) {
		*addr = string_lookup(token, strlist, static_cast<size_t>(*total));
	}
	if (*addr >= 0) {
		return;
	}
	// Lookups take an empty slot for a broken list, so an empty name never joins one.
	if (token[0] == '\0') {
		error_display(0, "Unable to add an empty name to the %s list.", description ? description : "unnamed");
		return;
	}
	// A full list cannot take the name; writing past it would corrupt the owner's memory.
	if (*total >= max) {
		error_display(0, "Unable to add \"%s\" to the %s list; it already holds %d names.", token,
		              description ? description : "unnamed", max);
		return;
	}
	strncpy(strlist[*total], token, slot_size - 1);
	strlist[*total][slot_size - 1] = '\0';
	*addr = *total;
	(*total)++;
}

void string_lookup_report(const char* str1, const char* description, bool print_list,
                          const TQX_vector<const char*>& searched)
{
	TQX_string suffix;
	if (print_list) {
		suffix = ":\n";
		for (const char* entry : searched) {
			suffix += "    ";
			suffix += entry;
			suffix += "\n";
		}
	} else {
		suffix = ".\n";
	}
	error_display(0, "Unable to find \"%s\" in %s list%s", str1, description ? description : "unnamed",
	              suffix.c_str());
}

// Ignores case and returns the first match, or -1. Comparing the sizes first keeps a shorter name
// from matching as a prefix: "beam" does not match "beam2".
int string_lookup(const TQX_string& str1, const TQX_vector<TQX_string>& strlist, const char* description,
                  bool say_errors, bool print_list)
{
	for (size_t i = 0; i < strlist.size(); ++i) {
		if (str1.size() == strlist[i].size() && !strnicmp(str1.c_str(), strlist[i].c_str(), str1.size())) {
			return static_cast<int>(i);
		}
	}
	if (say_errors) {
		TQX_vector<const char*> searched;
		for (const auto& s : strlist) {
			searched.push_back(s.c_str());
		}
		string_lookup_report(str1.c_str(), description, print_list, searched);
	}
	return -1;
}

int string_lookup(const char* str1, const TQX_vector<TQX_string>& strlist, const char* description, bool say_errors,
                  bool print_list)
{
	return string_lookup(TQX_string(str1), strlist, description, say_errors, print_list);
}

// Sets bits in dest and clears none, so the caller must initialize it. With dest at 1, a word
// whose def is 4 makes it 5. Words without a match are ignored, and the search runs on after a
// match, so a name listed twice in defs sets both values.
void parse_string_flag_list(int& dest, const flag_def_list* defs, size_t defs_size)
{
	TQX_vector<TQX_string> words;
	stuff_string_list(words);
	for (const auto& word : words) {
		for (size_t j = 0; j < defs_size; ++j) {
			if (!stricmp(word.c_str(), defs[j].name)) {
				dest |= defs[j].def;
			}
		}
	}
}
