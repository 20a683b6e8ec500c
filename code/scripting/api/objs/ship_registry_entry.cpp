// The "ship_registry_entry" script type (a ship of the mission by registry index, whatever its
// state) and the "support_rearm_pool_team" type (one team's weapons for support ships to hand out).

#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace scripting {
namespace api {

namespace {

// A handle holds a plain index into Ship_registry, so it is valid while that index is inside the
// table. This serves both as the type's validator and as the range check in registry_args.
bool registry_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Ship_registry.size();
}
const ade_validator l_ShipRegistryEntry_validator(l_ShipRegistryEntry, &registry_valid);

// Reads the handle and turns it into a pointer into Ship_registry itself. A failed read and an
// index out of range both give null, so callers need one test before using the entry. With five
// entries, indices 0 to 4 pass and 5 gives null.
const ship_registry_entry* registry_args(lua_State* L, const char* fmt)
{
	int idx = -1;
	if (!ade_get_args(L, fmt, l_ShipRegistryEntry.Get(&idx)) || !registry_valid(&idx)) {
		return nullptr;
	}
	return &Ship_registry[static_cast<size_t>(idx)];
}

int registry_Name(lua_State* L)
{
	const ship_registry_entry* e = registry_args(L, "o");
	if (e == nullptr) {
		// Returned directly: an empty name, also when invalid handles are nil.
		return ade_set_args(L, "s", "");
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "s", e->name);
}
const ade_virtvar l_ShipRegistryEntry_Name("Name", registry_Name, l_ShipRegistryEntry, nullptr,
                                           "The name of the ship", "string",
                                           "The name, or an empty string if the handle is invalid");

// Maps the registry status onto the script enumeration by offset from LE_INVALID, so status 2
// becomes the enum two places after it. The two enumerations must therefore keep the same order;
// inserting a value in one of them shifts the results.
int registry_Status(lua_State* L)
{
	const ship_registry_entry* e = registry_args(L, "o");
	if (e == nullptr) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	const int status = static_cast<int>(e->status);
	return ade_set_args(L, "o", l_Enum.Set(enum_h(static_cast<lua_enum>(LE_INVALID + status))));
}
const ade_virtvar l_ShipRegistryEntry_Status("Status", registry_Status, l_ShipRegistryEntry, nullptr,
                                             "The status of the ship", "enumeration",
                                             "INVALID, NOT_YET_PRESENT, PRESENT, DEATH_ROLL, or EXITED, or nil if "
                                             "the handle is invalid");

int registry_getParsedShip(lua_State* L)
{
	const ship_registry_entry* e = registry_args(L, "o");
	if (e == nullptr) {
		return 0;
	}
	// The entry's parse object number is tested at both ends before it indexes Parse_objects. An
	// unusable number leaves p null, and the script then gets a parse_object handle without an
	// object rather than nil, which is kept for an invalid registry handle.
	p_object* p = e->pobj_num >= 0 && static_cast<size_t>(e->pobj_num) < Parse_objects.size()
	                  ? &Parse_objects[static_cast<size_t>(e->pobj_num)]
	                  : nullptr;
	return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(p)));
}
const ade_func l_ShipRegistryEntry_getParsedShip("getParsedShip", registry_getParsedShip, l_ShipRegistryEntry, nullptr,
                                                 "Return the parsed ship associated with this ship registry entry",
                                                 "parse_object",
                                                 "The parsed ship, or nil if handle is invalid.  If this ship entry "
                                                 "is for a ship that was created in-mission, the parsed ship handle "
                                                 "will be invalid.");

int registry_getShip(lua_State* L)
{
	const ship_registry_entry* e = registry_args(L, "o");
	if (e == nullptr) {
		return 0;
	}
	// The range tests must come before the type test, because that one indexes Objects. A slot of
	// type OBJ_NONE holds no object, so it gives an empty ship handle, just as an objnum out of
	// range does.
	const bool live = e->objnum >= 0 && e->objnum < MAX_OBJECTS && Objects[e->objnum].type != OBJ_NONE;
	return ade_set_args(L, "o", l_Ship.Set(live ? object_h(&Objects[e->objnum]) : object_h()));
}
const ade_func l_ShipRegistryEntry_getShip("getShip", registry_getShip, l_ShipRegistryEntry, nullptr,
                                           "Return the ship associated with this ship registry entry", "ship",
                                           "The ship, or nil if handle is invalid.  The returned handle will be "
                                           "invalid if the ship has not yet arrived in-mission.");

// ---- Support rearm pools ----------------------------------------------------------------------------

bool pool_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	// Both limits apply: with three teams, index 2 is still refused by the fixed bound.
	return i >= 0 && i < Num_teams && i < 2;
}
const ade_validator l_SupportRearmPoolTeam_validator(l_SupportRearmPoolTeam, &pool_valid);

// Reads or sets one weapon's amount for a team. The key may be a number, counted from 1 as in Lua
// arrays, or a weaponclass handle, which holds an index from 0; both are brought to the index from
// 0 before the pool is touched.
int pool_index(lua_State* L)
{
	int team = -1;
	int wclass = -1;
	int amount = 0;
	int n = 0;
	const int classes = weapon_info_size();
	// Position 2 on the Lua stack is the key. lua_isnumber also accepts a string that converts to
	// a number, so such a key takes this path too.
	if (lua_isnumber(L, 2)) {
		n = ade_get_args(L, "oi|i", l_SupportRearmPoolTeam.Get(&team), &wclass, &amount);
		// Fewer than two values read means the handle or the key is missing. Key 1 becomes class 0
		// and key classes becomes classes - 1, so 0 is refused here although it is a valid index
		// in the other branch.
		if (n < 2 || wclass < 1 || wclass > classes) {
			return 0;
		}
		--wclass;
	} else {
		n = ade_get_args(L, "oo|i", l_SupportRearmPoolTeam.Get(&team), l_Weaponclass.Get(&wclass), &amount);
		if (n < 2 || wclass < 0 || wclass >= classes) {
			return 0;
		}
	}
	// Must precede the pool lookup below, since team indexes rearm_weapon_pool directly.
	if (!pool_valid(&team)) {
		return 0;
	}
	support_ship_info& support = The_mission.support_ships;
	TQX_map<int, int>& pool = support.rearm_weapon_pool[team];
	// The amount that applies to a weapon with no entry in the team's map.
	const int fallback = support.rearm_pool_default();
	// Answered before the assignment is handled, so an amount assigned to such a weapon is dropped
	// and it reads as 0.
	if (Weapon_info[wclass].disallow_rearm) {
		return ade_set_args(L, "i", 0);
	}
	// With n at 2 no amount was read, and without this test the initial 0 would be stored.
	if (class_member_assigning(L) && n > 2) {
		if (amount < 0) {
			amount = -1;
		}
		// The map keeps just the amounts that differ from the default. The clamp has to come
		// first: with a default of -1, an assigned -5 becomes -1, matches, and removes the entry
		// instead of storing it.
		if (amount == fallback) {
			pool.erase(wclass);
		} else {
			pool[wclass] = amount;
		}
	}
	const auto it = pool.find(wclass);
	return ade_set_args(L, "i", it != pool.end() ? it->second : fallback);
}
const ade_indexer l_SupportRearmPoolTeam_index(pool_index, l_SupportRearmPoolTeam,
                                               {"number/weaponclass IndexOrClass, number amount"},
                                               "Array of weapon classes", "number",
                                               "Amount of the weapon class available to support ships, -1 for "
                                               "unlimited, or nil if the index or handle is invalid");

// Matches the highest number pool_index accepts as a key. The handle is not read, so the length is
// the same for each team.
int pool_len(lua_State* L)
{
	return ade_set_args(L, "i", weapon_info_size());
}
const ade_func l_SupportRearmPoolTeam_len("__len", pool_len, l_SupportRearmPoolTeam, nullptr,
                                          "The number of weapon classes in the pool", "number",
                                          "The number of weapon classes");

} // namespace

} // namespace api
} // namespace scripting
