// The "ship" script type: its subsystems, flags and names.

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/lua/LuaFunction.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace scripting {
namespace api {

namespace {

// ---- Subsystems ---------------------------------------------------------------------------------

// A name match wins over an index: a subsystem named "1" is found by its name.
int ship_index(lua_State* L)
{
	object_h* h = nullptr;
	const char* key = nullptr;
	const char* ignored = nullptr;
	ship* sp = ship_args(L, "o|so", &h, &key, &ignored);
	// The key is optional in the format, so it can still be null although the ship was found.
	if (sp == nullptr || key == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	ship_subsys* ss = ship_get_subsys(sp, key);
	if (ss == nullptr) {
		// Script indices count from 1 and the ship's list from 0: "3" becomes n = 3 and fetches
		// entry 2. Text without a leading number gives 0 and fails the n > 0 test.
		const int n = atoi(key);
		if (n > 0 && n <= ship_get_num_subsys(sp)) {
			ss = ship_get_indexed_subsys(sp, n - 1);
		}
	}
	if (ss == nullptr) {
		// A failed lookup hands back a default subsystem handle instead of nil, so the script
		// still receives an object of the expected type.
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	return ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(h->objp(), ss)));
}
const ade_indexer l_Ship_indexer(ship_index, *get_l_Ship(), {"string/number NameOrIndex"},
                                 "Array of ship subsystems", "subsystem",
                                 "Subsystem handle, or invalid subsystem handle if index or ship handle is invalid");

int ship_len(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", ship_get_num_subsys(sp));
}
const ade_func l_Ship_len("__len", ship_len, *get_l_Ship(), nullptr, "Number of subsystems on ship", "number",
                          "Subsystem number, or 0 if handle is invalid");

// The iterator keeps the ship's handle and its place, not the ship record: once the ship is gone
// or its list was rebuilt (a class change) the place is no longer in the list and the walk ends.
int ship_getSubsystemList(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return 0;
	}
	// The handle is copied into the closure because the iterator runs after this call has
	// returned, when the local pointer h no longer exists.
	const object_h owner = *h;
	// The list is circular and its head sits inside the ship record. The head is not a subsystem
	// itself, so starting there makes the first step land on the first real entry.
	ship_subsys* cursor = &sp->subsys_list;
	const model_subsystem* cursor_info = nullptr;
	// The lambda is mutable because cursor and cursor_info are its own copies and carry the
	// position from one call to the next.
	auto next = [owner, cursor, cursor_info](lua_State* L, const luacpp::LuaValueList&) mutable {
		luacpp::LuaValueList out;
		// The result starts out as a single nil, which ends a Lua for loop. Each early return
		// below therefore stops the walk without further work.
		lua_pushnil(L);
		out.push_back(luacpp::LuaValue::fromStack(L, -1));
		lua_pop(L, 1);
		ship* shipp = ship_of(owner);
		if (shipp == nullptr) {
			return out;
		}
		ship_subsys* head = &shipp->subsys_list;
		const bool at_head = cursor == head;
		// The order of the tests matters: ship_has_subsys confirms that the cursor is still in the
		// list before its system_info is read, as the entry may no longer exist. Comparing
		// system_info then catches an entry that is back in the list but now stands for another
		// subsystem.
		if (!at_head && (!ship_has_subsys(shipp, cursor) || cursor->system_info != cursor_info)) {
			return out;
		}
		cursor = cursor->next;
		// At the end the cursor goes back to the head, so a further call would start over. With
		// two subsystems, calls one and two return them, call three returns nil and call four
		// returns the first again.
		if (cursor == nullptr || cursor == head) {
			cursor = head;
			cursor_info = nullptr;
			return out;
		}
		// This is remembered for the check at the start of the next call, which has to recognise
		// the entry it left off at.
		cursor_info = cursor->system_info;
		// The handle is pushed only to be captured as a LuaValue and is popped again, which leaves
		// the stack as the iterator found it.
		ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(owner.objp(), cursor)));
		out[0] = luacpp::LuaValue::fromStack(L, -1);
		lua_pop(L, 1);
		return out;
	};
	return ade_set_args(L, "u", luacpp::LuaFunction::createFromStdFunction(L, next));
}
const ade_func l_Ship_getSubsystemList("getSubsystemList", ship_getSubsystemList, *get_l_Ship(), nullptr,
                                       "Get the list of subsystems on this ship", "iterator<subsystem>",
                                       "An iterator across all subsystems on the ship. Can be used in a for .. in "
                                       "loop. Is not valid for more than one frame.");

// ---- Flags --------------------------------------------------------------------------------------

struct flag_lookup {
	// NUM_VALUES in a field means that the name is not in that table. One name may fill several
	// fields, and the callers then handle each of them.
	Object::Object_Flags object = Object::Object_Flags::NUM_VALUES;
	Ship::Ship_Flags ship = Ship::Ship_Flags::NUM_VALUES;
	Mission::Parse_Object_Flags parse = Mission::Parse_Object_Flags::NUM_VALUES;
	AI::AI_Flags ai = AI::AI_Flags::NUM_VALUES;
};

// The flag tables are constant, so a name once found keeps its flags: a script's per-frame flag
// reads then cost the same whichever table, and whichever place in it, holds the name. Names are
// keyed in lower case and looked up without building a string.
struct flag_name_hash {
	using is_transparent = void;
	// A std::string and a std::string_view with the same characters hash alike, so a view can find
	// a stored string key. The map needs is_transparent here and std::equal_to<> together for that
	// lookup.
	size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Returns null for an unknown name. Otherwise the pointer leads into the map, whose elements stay
// in place when it grows, or to a shared slot for overlong names, so callers should copy the
// result as lookup_flag does.
const flag_lookup* known_flag(const char* name)
{
	static std::unordered_map<std::string, flag_lookup, flag_name_hash, std::equal_to<>> known;
	char key[NAME_LENGTH * 2];
	size_t len = 0;
	for (; name[len] != '\0' && len < sizeof(key); ++len) {
		// The cast to unsigned char is needed because tolower is undefined for negative values,
		// which a plain char may hold for non-ASCII letters.
		key[len] = static_cast<char>(tolower(static_cast<unsigned char>(name[len])));
	}
	// The loop stops at the terminator or when the buffer is full. A name of exactly sizeof(key)
	// characters still fits, since the key is used with its length and needs no terminator.
	const bool fits = name[len] == '\0';
	if (fits) {
		const auto it = known.find(std::string_view(key, len));
		if (it != known.end()) {
			return &it->second;
		}
	}
	flag_lookup f;
	sexp_check_flag_arrays(name, f.object, f.ship, f.parse, f.ai);
	if (f.object == Object::Object_Flags::NUM_VALUES && f.ship == Ship::Ship_Flags::NUM_VALUES &&
	    f.ai == AI::AI_Flags::NUM_VALUES) {
		// Misses are not stored, so an unknown name is searched for in the tables again on each
		// call.
		return nullptr;
	}
	if (!fits) {
		// A name too long for the key buffer is not cached, because its cut-off key could match
		// another name. The next overlong name overwrites this slot.
		static flag_lookup long_name;
		long_name = f;
		return &long_name;
	}
	return &known.emplace(std::string(key, len), f).first->second;
}

// A name only the parse-object table knows does not count: a live ship has no such flag.
bool lookup_flag(const char* name, flag_lookup* out)
{
	const flag_lookup* f = known_flag(name);
	if (f == nullptr) {
		*out = flag_lookup();
		// The output was reset first, so on failure the caller holds NUM_VALUES in each field and
		// not an earlier result.
		Warning(LOCATION, "Ship/object/ai flag '%s' not found!", name);
		return false;
	}
	*out = *f;
	return true;
}

int ship_setFlag(lua_State* L)
{
	object_h* h = nullptr;
	bool set_it = false;
	const char* name = nullptr;
	ship* sp = ship_args(L, "obs", &h, &set_it, &name);
	if (sp == nullptr) {
		return 0;
	}
	object_ship_wing_point_team oswpt(sp);
	// Names are read one at a time from the Lua stack. The handle, set_it and the first name take
	// three places, so the next name is read with a skip of 3, the one after with 4. An unknown
	// name ends the call, but the flags before it stay changed.
	for (int skip = 3; name != nullptr; ++skip) {
		flag_lookup f;
		if (!lookup_flag(name, &f)) {
			return 0;
		}
		sexp_alter_ship_flag_helper(oswpt, true, f.object, f.ship, f.parse, f.ai, set_it);
		// Clearing the name ends the loop: when no further argument exists, the optional read
		// leaves it null.
		name = nullptr;
		internal::Ade_get_args_skip = skip;
		ade_get_args(L, "|s", &name);
	}
	return 0;
}
const ade_func l_Ship_setFlag("setFlag", ship_setFlag, *get_l_Ship(), "boolean set_it, string flag_name",
                              "Sets or clears one or more flags - this function can accept an arbitrary number of "
                              "flag arguments.  The flag names can be any string that the alter-ship-flag SEXP "
                              "operator supports.",
                              nullptr, "Returns nothing");

int ship_getFlag(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "os", &h, &name);
	if (sp == nullptr) {
		return 0;
	}
	const object* objp = h->objp();
	// The skip starts at 2 here, for the handle and the first name. The loop leaves at the first
	// name that is unknown or not set, and later names are then not looked at.
	for (int skip = 2; name != nullptr; ++skip) {
		flag_lookup f;
		if (!lookup_flag(name, &f)) {
			return ade_set_args(L, "b", false);
		}
		// A name found in several tables must be set in each of them. Fields left at NUM_VALUES
		// are passed over, and a ship without an AI slot counts as not having the AI flag.
		if ((f.object != Object::Object_Flags::NUM_VALUES && !objp->flags[f.object]) ||
		    (f.ship != Ship::Ship_Flags::NUM_VALUES && !sp->flags[f.ship]) ||
		    (f.ai != AI::AI_Flags::NUM_VALUES && (sp->ai_index < 0 || !Ai_info[sp->ai_index].ai_flags[f.ai]))) {
			return ade_set_args(L, "b", false);
		}
		name = nullptr;
		internal::Ade_get_args_skip = skip;
		ade_get_args(L, "|s", &name);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_getFlag("getFlag", ship_getFlag, *get_l_Ship(), "string flag_name",
                              "Checks whether one or more flags are set - this function can accept an arbitrary "
                              "number of flag arguments.  The flag names can be any string that the alter-ship-flag "
                              "SEXP operator supports.",
                              "boolean", "Returns whether all flags are set, or nil if the ship is not valid");

// ---- Armor and damage classes -------------------------------------------------------------------

const char* armor_name(int idx)
{
	// The sign is tested before the cast, so a negative index reads as an empty name instead of
	// becoming a huge size.
	return idx >= 0 && static_cast<size_t>(idx) < Armor_types.size() ? Armor_types[idx].GetNamePtr() : "";
}

// The member to read and write is a template argument, so one body serves both the hull and the
// shield armor properties registered below.
template <int ship::*Field>
int ship_armor(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		// The index is stored as it comes back from the lookup. Reading goes through armor_name,
		// which bounds-checks it, so an index outside Armor_types shows as an empty string.
		sp->*Field = armor_type_get_idx(name);
	}
	return ade_set_args(L, "s", armor_name(sp->*Field));
}

// The comparison ignores case, and the first match wins if two entries share a name.
int damage_type_index(const char* name)
{
	for (size_t i = 0; i < Damage_types.size(); ++i) {
		if (stricmp(Damage_types[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_ImpactDamageClass(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		// An unknown name stores -1, which clears the class; the property then reads back as an
		// empty string.
		sp->collision_damage_type_idx = damage_type_index(name);
	}
	const int idx = sp->collision_damage_type_idx;
	return ade_set_args(L, "s", idx >= 0 && static_cast<size_t>(idx) < Damage_types.size() ? Damage_types[idx].name
	                                                                                       : "");
}

const ade_virtvar l_Ship_ShieldArmorClass("ShieldArmorClass", ship_armor<&ship::shield_armor_type_idx>, *get_l_Ship(),
                                          "string", "Current Armor class of the ships' shield", "string",
                                          "Armor class name, or empty string if none is set");
const ade_virtvar l_Ship_ImpactDamageClass("ImpactDamageClass", ship_ImpactDamageClass, *get_l_Ship(), "string",
                                           "Current Impact Damage class", "string",
                                           "Impact Damage class name, or empty string if none is set");
const ade_virtvar l_Ship_ArmorClass("ArmorClass", ship_armor<&ship::armor_type_idx>, *get_l_Ship(), "string",
                                    "Current Armor class", "string",
                                    "Armor class name, or empty string if none is set");

// ---- Names --------------------------------------------------------------------------------------

// A name the registry already gives to another ship is refused: taking its key would leave that
// ship unreachable by name (arrival cues, anchors, lookups by name).
int ship_Name(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		// The name is cut to the stored length before the registry is asked, because the cut form
		// is what the ship will carry. Two long names that differ only beyond the limit count as
		// the same name.
		char new_name[NAME_LENGTH];
		strncpy(new_name, name, NAME_LENGTH - 1);
		// strncpy writes no terminator when the source fills the space it was given.
		new_name[NAME_LENGTH - 1] = '\0';
		// The entry must be found under the old name, before ship_name is overwritten; the rename
		// below then works by this index.
		const int entry = ship_registry_get_index(sp->ship_name);
		const int taken = ship_registry_get_index(new_name);
		// A hit on the ship's own entry is allowed, so assigning the name it already has is not
		// refused.
		if (taken >= 0 && taken != entry) {
			os::dialogs::LuaError(L, "Cannot rename ship %s to %s: another ship already has that name!",
			                      sp->ship_name, new_name);
		} else if (entry < 0) {
			Warning(LOCATION, "Ship %s must be in the ship registry!", sp->ship_name);
			strcpy(sp->ship_name, new_name);
		} else {
			strcpy(sp->ship_name, new_name);
			ship_registry_rename(entry, new_name, true);
		}
	}
	// After a refused rename this is still the old name.
	return ade_set_args(L, "s", sp->ship_name);
}
const ade_virtvar l_Ship_Name("Name", ship_Name, *get_l_Ship(), "string",
                              "Ship name. This is the actual name of the ship. Use <i>getDisplayString</i> to get the "
                              "string which should be displayed to the player.  Beware of setting the name to the "
                              "name of an existing ship!",
                              "string", "Ship name, or empty string if handle is invalid");

int ship_DisplayName(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		sp->display_name = name;
		// The flag follows the text: assigning an empty string clears it and so withdraws the
		// display name.
		sp->flags.set(Ship::Ship_Flags::Has_display_name, name[0] != '\0');
	}
	return ade_set_args(L, "s", sp->display_name);
}
const ade_virtvar l_Ship_DisplayName("DisplayName", ship_DisplayName, *get_l_Ship(), "string", "Ship display name",
                                     "string", "The display name of the ship or empty if there is no display string");

int ship_isPlayer(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_args(L, "o", &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	const object* objp = h->objp();
	// In multiplayer any player's ship counts, so the object is searched for among the players. In
	// single player only the object Player_obj points to does.
	if (Game_mode & GM_MULTIPLAYER) {
		const int player = multi_find_player_by_object(objp);
		return ade_set_args(L, "b", player >= 0 && player < MAX_PLAYERS);
	}
	return ade_set_args(L, "b", objp == Player_obj);
}
const ade_func l_Ship_isPlayer("isPlayer", ship_isPlayer, *get_l_Ship(), nullptr,
                               "Checks whether the ship is a player ship", "boolean",
                               "Whether the ship is a player ship");

} // namespace

} // namespace api
} // namespace scripting
