// The "Mission" library's indexed collections of the running mission: live objects, mission
// records and table entries by 1-based position or by name.

#include "scripting/api/libs/mission.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "hud/hudescort.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "prop/prop.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace scripting {
namespace api {

namespace {

// Gives Lua scripts array-like access to the running mission. Each collection is a sub-library
// with an indexer and a __len function; positions start at 1, and a failed lookup yields an
// invalid handle. Asteroids, ships, weapons, beams, fireballs, props and waypoints are counted by
// living entries, so a position is no slot number and shifts as objects come and go. Except for
// waypoints, their lengths come from the same finder functions as their lookups, called with
// Count_index. Collections that accept names try the name before the position, but messages and
// personas decide by the key's type.
constexpr int Count_index = -1000;

// The range tests come first because an empty slot reports -1, which must not be used to index
// Objects. An object marked Should_be_dead still sits in the array but is treated as gone, so
// scripts get no handle to it by position.
bool live_objnum(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS && !Objects[objnum].flags[Object::Object_Flags::Should_be_dead];
}

// The n-th live entry's object number (n from 1), or -1; with Count_index, the number of live
// entries. Objnum_of gives the object number of a slot, -1 for an empty one.
template <typename ObjnumOf>
int live_entry_at(ObjnumOf objnum_of, size_t size, int n)
{
	// Live entries passed so far. If the slots give the object numbers -1, 12 and 30, and 12 is
	// marked to die, position 1 finds 30 and position 2 finds nothing and gives -1.
	int count = 0;
	for (size_t i = 0; i < size; ++i) {
		const int objnum = objnum_of(i);
		if (!live_objnum(objnum)) {
			continue;
		}
		// The count is raised before it is compared, so the first live entry is position 1.
		// Count_index is negative and never matches, which makes the loop run through the whole
		// array and leave the total in count.
		if (++count == n) {
			return objnum;
		}
	}
	return n == Count_index ? count : -1;
}

// The lambda tells live_entry_at where this array keeps its object numbers. The result is an
// object number and not an asteroid slot, which is what an object_h handle is built from. The
// finders for the other kinds work the same way.
int asteroid_at(int n)
{
	return live_entry_at([](size_t i) { return Asteroids[i].objnum; }, MAX_ASTEROIDS, n);
}
// Scans from the first ship slot at every call, so a script that walks all ships by position pays
// for a new scan at each step. Only weapon_at keeps a cursor to avoid that.
int ship_at(int n)
{
	return live_entry_at([](size_t i) { return Ships[i].objnum; }, MAX_SHIPS, n);
}
// Scripts walk the weapons by position, so the last answer is kept while nothing has appeared
// or vanished: the next position then scans on from there instead of from the first slot.
int weapon_at(int n)
{
	// The three statics form one record: position cursor_n was found in slot cursor_slot while the
	// epoch was cursor_epoch. They must be written together. The initial cursor_n of 0 means no
	// answer yet, and the test for at least 1 below keeps the initial slot of -1 from being used.
	static unsigned cursor_epoch = ~0u;
	static int cursor_n = 0;
	static int cursor_slot = -1;

	// Counting needs the full scan, and a position below 1 cannot match, so both go past the
	// cursor and leave it as it was.
	if (n == Count_index || n < 1) {
		return live_entry_at([](size_t i) { return Weapons[i].objnum; }, MAX_WEAPONS, n);
	}
	int count = 0;
	int slot = 0;
	// The cursor serves only its own position or a later one; for an earlier one the scan restarts
	// at slot 0. A changed epoch rules it out, because a weapon that appeared or vanished in front
	// of the cursor would shift every later position.
	if (cursor_epoch == Obj_liveness_epoch && cursor_n >= 1 && cursor_n <= n) {
		if (cursor_n == n) {
			return Weapons[cursor_slot].objnum;
		}
		// Resumes just behind the remembered weapon. If position 3 was found in slot 7, a request
		// for position 4 starts with a count of 3 at slot 8; starting at slot 7 would count that
		// weapon twice.
		count = cursor_n;
		slot = cursor_slot + 1;
	}
	for (; slot < MAX_WEAPONS; ++slot) {
		const int objnum = Weapons[slot].objnum;
		// The liveness test stands before the increment, so empty slots and dying weapons do not
		// use up a position.
		if (live_objnum(objnum) && ++count == n) {
			// The epoch is stored with the answer, so the next call can tell whether the slot and
			// position still belong together.
			cursor_epoch = Obj_liveness_epoch;
			cursor_n = n;
			cursor_slot = slot;
			return objnum;
		}
	}
	// Running past the last weapon leaves the cursor at its last good answer, so the failed step
	// that ends a walk does not discard it.
	return -1;
}
int beam_at(int n)
{
	return live_entry_at([](size_t i) { return Beams[i].objnum; }, MAX_BEAMS, n);
}
int fireball_at(int n)
{
	// The size is read at each call, so the scan covers however many fireball slots exist at that
	// moment.
	return live_entry_at([](size_t i) { return Fireballs[i].objnum; }, Fireballs.size(), n);
}
int prop_at(int n)
{
	// A prop slot may hold no value. It then reports -1, which live_entry_at skips, and the
	// has_value test must stay ahead of the access through the arrow.
	return live_entry_at([](size_t i) { return Props[i].has_value() ? Props[i]->objnum : -1; }, Props.size(), n);
}

// Blanks, an optional sign, then decimal digits; 0 without digits, clamped to the int range.
int leading_integer(const char* text)
{
	errno = 0;
	// Text after the digits is ignored, so "12abc" gives 12. A name such as "Alpha 1" gives 0
	// because it does not begin with a number, and 0 lies below the first position.
	const long value = strtol(text, nullptr, 10);
	// On platforms where long is wider than int, the cast alone could drop the upper bits:
	// 4294967297 would come out as 1 and select the first entry. Clamping keeps such a number far
	// out of range.
	if (value > INT_MAX) {
		return INT_MAX;
	}
	if (value < INT_MIN) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

// The sign is tested first, so that only a non-negative index is converted to the unsigned size
// type for the comparison.
bool in_range(int index, size_t size)
{
	return index >= 0 && static_cast<size_t>(index) < size;
}

// Indexers over live objects answer a bad position with an invalid handle as a normal result.
int live_object_index(lua_State* L, const ade_obj<object_h>& type, int (*at)(int))
{
	int n = -1;
	// A key that cannot be read as a number is reported through ade_set_error, whereas a position
	// without an object is answered below as an ordinary result.
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "o", type.Set(object_h()));
	}
	// Only positive positions reach the finder. This matters because a script passing -1000 would
	// otherwise hit Count_index, and the count that came back would be taken for an object number.
	const int objnum = n > 0 ? at(n) : -1;
	return ade_set_args(L, "o", type.Set(objnum >= 0 ? object_h(objnum) : object_h()));
}

// Joined to the description texts by the concatenation of adjacent string literals, hence the
// leading blank.
#define ONE_FRAME " Only valid for one frame."

// ---- SupportRearmPools ----------------------------------------------------------------------------

int rearm_pool_count()
{
	// At most two pools are offered: three teams give 2, one team gives 1. The indexer and the
	// length both ask here, so they cannot disagree.
	return Num_teams < 2 ? Num_teams : 2;
}

// Must be declared before the indexer and length entries that name it as parent, because static
// objects of one unit are constructed in order of declaration. The same goes for each collection
// below.
const ade_lib l_Mission_SupportRearmPools("SupportRearmPools", &l_Mission, nullptr,
                                          "Support rearm pools, indexed by team");

int rearm_pools_index(lua_State* L)
{
	int n = -1;
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "o", l_SupportRearmPoolTeam.Set(-1));
	}
	const int team = n - 1;
	// In a mission with one team only TeamIndex 1 passes, as team 0; TeamIndex 2 gives the invalid
	// handle made from -1.
	if (team < 0 || team >= rearm_pool_count()) {
		return ade_set_error(L, "o", l_SupportRearmPoolTeam.Set(-1));
	}
	return ade_set_args(L, "o", l_SupportRearmPoolTeam.Set(team));
}
const ade_indexer l_Mission_SupportRearmPools_index(rearm_pools_index, l_Mission_SupportRearmPools,
                                                    {"number TeamIndex"}, "Gets the support rearm pool of a team",
                                                    "support_rearm_pool_team",
                                                    "Support rearm pool handle, or invalid handle if the index is "
                                                    "invalid");
int rearm_pools_len(lua_State* L)
{
	return ade_set_args(L, "i", rearm_pool_count());
}
const ade_func l_Mission_SupportRearmPools_len("__len", rearm_pools_len, l_Mission_SupportRearmPools, nullptr,
                                               "Number of support rearm pools", "number",
                                               "Number of support rearm pools");

// ---- Asteroids ------------------------------------------------------------------------------------

const ade_lib l_Mission_Asteroids("Asteroids", &l_Mission, nullptr, "Asteroids in the mission");

int asteroids_index(lua_State* L)
{
	return live_object_index(L, l_Asteroid, asteroid_at);
}
const ade_indexer l_Mission_Asteroids_index(asteroids_index, l_Mission_Asteroids, {"number Index"},
                                            "Gets asteroid", "asteroid",
                                            "Asteroid handle, or invalid handle if invalid index specified");
int asteroids_len(lua_State* L)
{
	// With asteroids disabled the slots are not scanned at all, so the length is 0 whatever they
	// contain.
	return ade_set_args(L, "i", Asteroids_enabled ? asteroid_at(Count_index) : 0);
}
const ade_func l_Mission_Asteroids_len("__len", asteroids_len, l_Mission_Asteroids, nullptr,
                                       "Number of asteroids in mission." ONE_FRAME, "number",
                                       "Number of asteroids in the mission, or 0 if asteroids are not enabled");

// ---- CommItems ------------------------------------------------------------------------------------

const ade_lib l_Mission_CommItems("CommItems", &l_Mission, nullptr, "Comm items in the mission");

int comm_items_index(lua_State* L)
{
	int n = -1;
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "o", l_Comm_Item.Set(-1));
	}
	// The handle's own validity test decides about positions past the list.
	return ade_set_args(L, "o", l_Comm_Item.Set(n < 1 ? -1 : n - 1));
}
const ade_indexer l_Mission_CommItems_index(comm_items_index, l_Mission_CommItems, {"number Index"},
                                            "Gets a comm item", "comm_item",
                                            "Comm item handle, or invalid handle if index is invalid");
int comm_items_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(MsgItems.size()));
}
const ade_func l_Mission_CommItems_len("__len", comm_items_len, l_Mission_CommItems, nullptr,
                                       "Number of comm items in the menu. Changes when an order is chosen or the comm "
                                       "menu opens or closes.",
                                       "number", "Number of comm items");

// ---- Debris ---------------------------------------------------------------------------------------

const ade_lib l_Mission_Debris("Debris", &l_Mission, nullptr, "Debris in the mission");

int debris_index(lua_State* L)
{
	int n = -1;
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "o", l_Debris.Set(object_h()));
	}
	// Debris is addressed by slot and not by living entry, so the other pieces keep their
	// positions when one is freed.
	const int slot = n - 1;
	// The range test must come before the slot is read. An object number of -1 marks a freed slot:
	// if slot 2 is free, position 3 gives an invalid handle while position 4 still gives slot 3.
	// Scripts that loop up to the length have to expect such gaps.
	if (!in_range(slot, Debris.size()) || Debris[slot].objnum == -1) {
		return ade_set_error(L, "o", l_Debris.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Debris.Set(object_h(Debris[slot].objnum)));
}
const ade_indexer l_Mission_Debris_index(debris_index, l_Mission_Debris, {"number Index"}, "Array of debris in the "
                                                                                           "current mission",
                                         "debris", "Debris handle, or invalid debris handle if index wasn't valid");
int debris_len(lua_State* L)
{
	// Counts slots and not living pieces, to match the indexer; a count of live debris would make
	// a loop stop short whenever a slot in the middle is free.
	return ade_set_args(L, "i", static_cast<int>(Debris.size()));
}
const ade_func l_Mission_Debris_len("__len", debris_len, l_Mission_Debris, nullptr,
                                    "Number of debris pieces in the mission, freed slots included." ONE_FRAME,
                                    "number", "Current number of debris slots");

// ---- EscortShips ----------------------------------------------------------------------------------

const ade_lib l_Mission_EscortShips("EscortShips", &l_Mission, nullptr, nullptr);

int escort_index(lua_State* L)
{
	int n = -1;
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	// The upper bound is inclusive because script positions start at 1, while the lookup below
	// takes a 0-based place on the list.
	if (n < 1 || n > hud_escort_num_ships_on_list()) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	const int objnum = hud_escort_return_objnum(n - 1);
	// A place on the list does not by itself guarantee an object, so a negative object number is
	// turned into an invalid ship handle.
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Ship.Set(object_h(objnum)));
}
const ade_indexer l_Mission_EscortShips_index(escort_index, l_Mission_EscortShips, {"number Index"},
                                              "Gets escort ship at specified index on escort list", "ship",
                                              "Specified ship, or invalid ship handle if invalid index");
int escort_len(lua_State* L)
{
	return ade_set_args(L, "i", hud_escort_num_ships_on_list());
}
const ade_func l_Mission_EscortShips_len("__len", escort_len, l_Mission_EscortShips, nullptr,
                                         "Current number of escort ships", "number", "Current number of escort ships");

// ---- Events and Goals -----------------------------------------------------------------------------

template <typename Record>
int named_record_index(lua_State* L, const ade_obj<int>& type, int (*lookup)(const char*),
                       const TQX_vector<Record>& records)
{
	// The key is read as a string even when it may be a position, so one path can try it as a name
	// and then as a number.
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", type.Set(-1));
	}
	// The name wins over the position: an event called "3" is found by that name even if it is not
	// the third.
	int index = lookup(name);
	if (index < 0) {
		// No record has that name, so the text is read as a position: "3" becomes index 2. Text
		// without leading digits becomes -1, which the range test refuses.
		index = leading_integer(name) - 1;
		if (!in_range(index, records.size())) {
			return ade_set_error(L, "o", type.Set(-1));
		}
	}
	return ade_set_args(L, "o", type.Set(index));
}

const ade_lib l_Mission_Events("Events", &l_Mission, nullptr, "Events");

int events_index(lua_State* L)
{
	// The lookup and the vector must describe the same list. The handle stores only an index, and
	// the index of a name that was found is used as it comes.
	return named_record_index(L, l_Event, mission_event_lookup, Mission_events);
}
const ade_indexer l_Mission_Events_index(events_index, l_Mission_Events, {"number/string IndexOrName"},
                                         "Indexes events list", "mission_event",
                                         "Event handle, or invalid event handle if index was invalid");
int events_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Mission_events.size()));
}
const ade_func l_Mission_Events_len("__len", events_len, l_Mission_Events, nullptr, "Number of events in mission",
                                    "number", "Number of events in mission");

const ade_lib l_Mission_Goals("Goals", &l_Mission, nullptr, "Goals");

int goals_index(lua_State* L)
{
	return named_record_index(L, l_Goal, mission_goal_lookup, Mission_goals);
}
const ade_indexer l_Mission_Goals_index(goals_index, l_Mission_Goals, {"number/string IndexOrName"},
                                        "Indexes goals list", "mission_goal",
                                        "Goal handle, or invalid goal handle if index was invalid");
int goals_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Mission_goals.size()));
}
const ade_func l_Mission_Goals_len("__len", goals_len, l_Mission_Goals, nullptr, "Number of goals in mission",
                                   "number", "Number of goals in mission");

// ---- ShipRegistry, Ships and ParsedShips ----------------------------------------------------------

const ade_lib l_Mission_ShipRegistry("ShipRegistry", &l_Mission, nullptr,
                                     "Ship registry, containing every ship that has been parsed, created or "
                                     "exited in this mission");

int registry_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_ShipRegistryEntry.Set(-1));
	}
	// The name is tried first, so a ship whose name is itself a number is found by that name.
	// Entries are addressed by their place in the registry, whether or not the ship is present,
	// unlike the positions in Ships.
	int index = ship_registry_get_index(name);
	if (index < 0) {
		index = leading_integer(name) - 1;
	}
	return ade_set_args(L, "o", l_ShipRegistryEntry.Set(index));
}
const ade_indexer l_Mission_ShipRegistry_index(registry_index, l_Mission_ShipRegistry, {"number/string IndexOrName"},
                                               "Gets ship registry entry", "ship_registry_entry",
                                               "Ship registry entry handle, or invalid handle if index was invalid");
int registry_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Ship_registry.size()));
}
const ade_func l_Mission_ShipRegistry_len("__len", registry_len, l_Mission_ShipRegistry, nullptr,
                                          "Number of entries in the ship registry. Stable until a ship is created "
                                          "by the mission language or more wing waves arrive.",
                                          "number", "Number of ship registry entries");

const ade_lib l_Mission_Ships("Ships", &l_Mission, nullptr, "Ships in the mission");

int ships_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	// A name known to the registry settles the lookup. If that ship has no object, as when it has
	// exited, the answer is an invalid handle, and the text is not tried as a position afterwards.
	if (const ship_registry_entry* entry = ship_registry_get(name)) {
		object* objp = entry->has_objp() ? entry->objp_or_null() : nullptr;
		return ade_set_args(L, "o", l_Ship.Set(objp != nullptr ? object_h(objp) : object_h()));
	}
	const int n = leading_integer(name);
	// The position counts living ships in slot order, so "2" means the second ship alive now and
	// may mean another one later. As in live_object_index, the positive test keeps Count_index
	// from reaching the finder.
	const int objnum = n > 0 ? ship_at(n) : -1;
	return ade_set_args(L, "o", l_Ship.Set(objnum >= 0 ? object_h(objnum) : object_h()));
}
const ade_indexer l_Mission_Ships_index(ships_index, l_Mission_Ships, {"number/string IndexOrName"},
                                        "Gets ship", "ship", "Ship handle, or invalid ship handle if index was invalid");
int ships_len(lua_State* L)
{
	// Walks every ship slot at each call, since no total is kept here.
	return ade_set_args(L, "i", ship_at(Count_index));
}
const ade_func l_Mission_Ships_len("__len", ships_len, l_Mission_Ships, nullptr,
                                   "Number of ships in the mission. This function is somewhat slow, and should be "
                                   "set to a variable for use in looping situations." ONE_FRAME,
                                   "number", "Number of ships in the mission, or 0 if ships haven't been initialized");

const ade_lib l_Mission_ParsedShips("ParsedShips", &l_Mission, nullptr, "Parsed ships (aka parse objects)");

int parsed_ships_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_ParseObject.Set(parse_object_h()));
	}
	if (const ship_registry_entry* entry = ship_registry_get(name)) {
		// The registry holds an index into Parse_objects, which is checked against the size before
		// the address is taken. A registered ship without a parse object passes null to the
		// handle, and as in Ships the text is not then tried as a position.
		p_object* pobj = entry->has_p_objp() && in_range(entry->pobj_num, Parse_objects.size())
		                     ? &Parse_objects[entry->pobj_num]
		                     : nullptr;
		return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(pobj)));
	}
	const int n = leading_integer(name);
	// With ten parse objects, "10" passes and selects index 9, while "11" and text without leading
	// digits give an invalid handle. These positions do not depend on which ships are alive.
	if (n < 1 || n > static_cast<int>(Parse_objects.size())) {
		return ade_set_error(L, "o", l_ParseObject.Set(parse_object_h()));
	}
	return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(&Parse_objects[n - 1])));
}
const ade_indexer l_Mission_ParsedShips_index(parsed_ships_index, l_Mission_ParsedShips,
                                              {"number/string IndexOrName"}, "Gets parsed ship", "parse_object",
                                              "Parsed ship handle, or invalid handle if index was invalid");
int parsed_ships_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Parse_objects.size()));
}
const ade_func l_Mission_ParsedShips_len("__len", parsed_ships_len, l_Mission_ParsedShips, nullptr,
                                         "Number of parsed ships in the mission. Quick, and stable for the whole "
                                         "mission.",
                                         "number", "Number of parsed ships in the mission");

// ---- Props ----------------------------------------------------------------------------------------

const ade_lib l_Mission_Props("Props", &l_Mission, nullptr, "Props in the mission");

int props_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_Prop.Set(object_h()));
	}
	// The name yields an id, and a second lookup turns the id into the prop. Either may fail, and
	// the prop may have no object; in each case control falls through to the position, whereas
	// Ships stops once the name is known.
	const int id = prop_name_lookup(name);
	if (id >= 0) {
		const prop* p = prop_id_lookup(id);
		if (p != nullptr && p->objnum >= 0) {
			return ade_set_args(L, "o", l_Prop.Set(object_h(p->objnum)));
		}
	}
	const int n = leading_integer(name);
	// The position counts only prop slots that hold a living prop. Zero and negative numbers are
	// stopped here before they reach the finder.
	const int objnum = n > 0 ? prop_at(n) : -1;
	return ade_set_args(L, "o", l_Prop.Set(objnum >= 0 ? object_h(objnum) : object_h()));
}
const ade_indexer l_Mission_Props_index(props_index, l_Mission_Props, {"number/string IndexOrName"}, "Gets prop",
                                        "prop", "Prop handle, or invalid prop handle if index was invalid");
int props_len(lua_State* L)
{
	return ade_set_args(L, "i", prop_at(Count_index));
}
const ade_func l_Mission_Props_len("__len", props_len, l_Mission_Props, nullptr,
                                   "Number of props in the mission. This function is somewhat slow, and should be "
                                   "set to a variable for use in looping situations." ONE_FRAME,
                                   "number", "Number of props in the mission");

// ---- Waypoints and WaypointLists ------------------------------------------------------------------

const ade_lib l_Mission_Waypoints("Waypoints", &l_Mission, nullptr, nullptr);

int waypoints_index(lua_State* L)
{
	int n = -1;
	// A position below 1 is refused together with an unreadable key, so the object list is not
	// walked in vain.
	if (!ade_get_args(L, "*i", &n) || n < 1) {
		return ade_set_error(L, "o", l_Waypoint.Set(object_h()));
	}
	int count = 0;
	// Walks the list of all objects in use, so waypoints are numbered in the order of that list
	// and not by waypoint list. The list closes on its own head, which ends the loop.
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		// The type and flag tests short-circuit ahead of the increment, so only living waypoints
		// use up a position. In the order ship, waypoint, dying waypoint, waypoint, position 2 is
		// the last object.
		if (objp->type == OBJ_WAYPOINT && !objp->flags[Object::Object_Flags::Should_be_dead] && ++count == n) {
			return ade_set_args(L, "o", l_Waypoint.Set(object_h(objp)));
		}
	}
	return ade_set_error(L, "o", l_Waypoint.Set(object_h()));
}
const ade_indexer l_Mission_Waypoints_index(waypoints_index, l_Mission_Waypoints, {"number Index"},
                                            "Array of waypoints in the current mission", "waypoint",
                                            "Waypoint handle, or invalid waypoint handle if index was invalid");
int waypoints_len(lua_State* L)
{
	int count = 0;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		// Must stay the same test as in the indexer, or a loop from 1 to the length would miss
		// waypoints or run past them.
		if (objp->type == OBJ_WAYPOINT && !objp->flags[Object::Object_Flags::Should_be_dead]) {
			++count;
		}
	}
	return ade_set_args(L, "i", count);
}
const ade_func l_Mission_Waypoints_len("__len", waypoints_len, l_Mission_Waypoints, nullptr,
                                       "Gets number of waypoints in mission." ONE_FRAME, "number",
                                       "Number of waypoints in the mission");

const ade_lib l_Mission_WaypointLists("WaypointLists", &l_Mission, nullptr, nullptr);

int waypoint_lists_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
	}
	// The handle is built from the name first and then asked whether it is valid, so a list whose
	// name begins with a digit is still found by name.
	waypointlist_h by_name(name);
	if (by_name.isValid()) {
		return ade_set_args(L, "o", l_WaypointList.Set(by_name));
	}
	// Only text that begins with a digit counts as a position here.
	if (name[0] >= '0' && name[0] <= '9') {
		// "2nd" gives 2 and so the list at index 1. Texts such as "-1" or " 2" do not get this
		// far, although leading_integer would read a number from them.
		const int n = leading_integer(name);
		// Zero is ruled out before 1 is subtracted, and the list must exist before a handle is
		// made from its index.
		if (n > 0 && find_waypoint_list_at_index(n - 1) != nullptr) {
			return ade_set_args(L, "o", l_WaypointList.Set(waypointlist_h(n - 1)));
		}
	}
	return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
}
const ade_indexer l_Mission_WaypointLists_index(waypoint_lists_index, l_Mission_WaypointLists,
                                                {"number/string IndexOrWaypointListName"},
                                                "Array of waypoint lists", "waypointlist",
                                                "Gets waypointlist handle");
int waypoint_lists_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Waypoint_lists.size()));
}
const ade_func l_Mission_WaypointLists_len("__len", waypoint_lists_len, l_Mission_WaypointLists, nullptr,
                                           "Number of waypoint lists in mission." ONE_FRAME, "number",
                                           "Number of waypoint lists in the mission");

// ---- Weapons, Beams, Fireballs --------------------------------------------------------------------

const ade_lib l_Mission_Weapons("Weapons", &l_Mission, nullptr, nullptr);

int weapons_index(lua_State* L)
{
	// A script loop from 1 upwards is the case the cursor in weapon_at serves: each step resumes
	// behind the weapon found by the step before.
	return live_object_index(L, l_Weapon, weapon_at);
}
const ade_indexer l_Mission_Weapons_index(weapons_index, l_Mission_Weapons, {"number Index"},
                                          "Gets handle to a weapon object in the mission.", "weapon",
                                          "Weapon handle, or invalid weapon handle if index is invalid");
int weapons_len(lua_State* L)
{
	// Takes the full scan and leaves the cursor untouched, so reading the length in the middle of
	// a walk does not make the next step start over.
	return ade_set_args(L, "i", weapon_at(Count_index));
}
const ade_func l_Mission_Weapons_len("__len", weapons_len, l_Mission_Weapons, nullptr,
                                     "Number of weapon objects in mission. Note that this is only accurate for one "
                                     "frame.",
                                     "number", "Number of weapon objects in mission");

const ade_lib l_Mission_Beams("Beams", &l_Mission, nullptr, nullptr);

int beams_index(lua_State* L)
{
	return live_object_index(L, l_Beam, beam_at);
}
const ade_indexer l_Mission_Beams_index(beams_index, l_Mission_Beams, {"number Index"},
                                        "Gets handle to a beam object in the mission.", "beam",
                                        "Beam handle, or invalid beam handle if index is invalid");
int beams_len(lua_State* L)
{
	return ade_set_args(L, "i", beam_at(Count_index));
}
const ade_func l_Mission_Beams_len("__len", beams_len, l_Mission_Beams, nullptr,
                                   "Number of beam objects in mission. Note that this is only accurate for one "
                                   "frame.",
                                   "number", "Number of beam objects in mission");

// ---- Wings, Teams ---------------------------------------------------------------------------------

const ade_lib l_Mission_Wings("Wings", &l_Mission, nullptr, nullptr);

int wings_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_Wing.Set(-1));
	}
	int index = wing_lookup(name);
	// An index at or above Num_wings counts as not found, so the text still gets its chance as a
	// position.
	if (index < 0 || index >= Num_wings) {
		const int n = leading_integer(name);
		// With three wings, "3" becomes index 2 and "4" gives an invalid handle. The bound is the
		// number of wings in use, the same value the length returns.
		if (n < 1 || n > Num_wings) {
			return ade_set_error(L, "o", l_Wing.Set(-1));
		}
		index = n - 1;
	}
	return ade_set_args(L, "o", l_Wing.Set(index));
}
const ade_indexer l_Mission_Wings_index(wings_index, l_Mission_Wings, {"number/string IndexOrWingName"}, "Wings in "
                                                                                                         "the mission",
                                        "wing", "Wing handle, or invalid wing handle if index or name was invalid");
int wings_len(lua_State* L)
{
	return ade_set_args(L, "i", Num_wings);
}
const ade_func l_Mission_Wings_len("__len", wings_len, l_Mission_Wings, nullptr, "Number of wings in mission",
                                   "number", "Number of wings in mission");

const ade_lib l_Mission_Teams("Teams", &l_Mission, nullptr, nullptr);

int teams_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_Team.Set(-1));
	}
	// The name is looked up first, and only an unknown one is read as a position, so "1" selects
	// the first entry of Iff_info unless a team has that name.
	int index = iff_lookup(name);
	if (index < 0) {
		index = leading_integer(name) - 1;
		if (!in_range(index, Iff_info.size())) {
			return ade_set_error(L, "o", l_Team.Set(-1));
		}
	}
	return ade_set_args(L, "o", l_Team.Set(index));
}
const ade_indexer l_Mission_Teams_index(teams_index, l_Mission_Teams, {"number/string IndexOrTeamName"}, "Teams in "
                                                                                                         "the mission",
                                        "team", "Team handle or invalid team handle if the requested team could not "
                                                "be found");
int teams_len(lua_State* L)
{
	// Counts the entries of Iff_info and not the sides that have ships in the mission, so a loop
	// over the teams can meet one without any ships.
	return ade_set_args(L, "i", static_cast<int>(Iff_info.size()));
}
const ade_func l_Mission_Teams_len("__len", teams_len, l_Mission_Teams, nullptr, "Number of teams in mission",
                                   "number", "Number of teams in mission");

// ---- Messages, BuiltinMessages, Personas ----------------------------------------------------------

bool is_number_argument(lua_State* L)
{
	// Stack slot 2 holds the key, as slot 1 is the library being indexed. lua_isnumber also
	// accepts a string that converts to a number, so the key "3" is a position here and is never
	// searched as a name.
	return lua_isnumber(L, 2) != 0;
}

// Positions count from the first entry of the range; names are searched in the range only.
int message_in_range(lua_State* L, int first, int end)
{
	// Stays -1 when the key cannot be read or the name is not found, and the range test at the end
	// then keeps it so.
	int index = -1;
	if (is_number_argument(L)) {
		int n = 0;
		if (ade_get_args(L, "*i", &n)) {
			// Positions are relative to the range. With 40 built-in messages, position 1 of
			// Messages is 40 + 1 - 1, index 40, the first message behind the built-in ones.
			index = first + n - 1;
		}
	} else {
		const char* name = nullptr;
		if (ade_get_args(L, "*s", &name)) {
			for (int i = first; i < end; ++i) {
				// The comparison ignores case, and the first match wins. As the loop stays inside
				// the range, a mission message that shares its name with a built-in one is still
				// found through its own collection.
				if (!stricmp(Messages[i].name, name)) {
					index = i;
					break;
				}
			}
		}
	}
	// Needed because both collections share one vector: position 0 of Messages would otherwise
	// select the last built-in message, and a position past the end of BuiltinMessages the first
	// message of the mission.
	if (index < first || index >= end) {
		index = -1;
	}
	return ade_set_args(L, "o", l_Message.Set(index));
}

const ade_lib l_Mission_Messages("Messages", &l_Mission, nullptr, nullptr);

int messages_index(lua_State* L)
{
	// The built-in messages occupy the front of the vector, so their number is the index at which
	// the mission's own messages start.
	return message_in_range(L, Num_builtin_messages, static_cast<int>(Messages.size()));
}
const ade_indexer l_Mission_Messages_index(messages_index, l_Mission_Messages, {"number/string IndexOrMessageName"},
                                           "Messages of the mission", "message",
                                           "Message handle or invalid handle on error");
int messages_len(lua_State* L)
{
	// Subtracts the front part so that the length matches the relative positions: 55 entries with
	// 40 built in give 15, and position 15 is index 54, the last one.
	return ade_set_args(L, "i", static_cast<int>(Messages.size()) - Num_builtin_messages);
}
const ade_func l_Mission_Messages_len("__len", messages_len, l_Mission_Messages, nullptr,
                                      "Number of messages in the mission", "number",
                                      "Number of messages in the mission");

const ade_lib l_Mission_BuiltinMessages("BuiltinMessages", &l_Mission, nullptr, nullptr);

int builtin_messages_index(lua_State* L)
{
	// The range starts at 0, so here position 1 is simply index 0.
	return message_in_range(L, 0, Num_builtin_messages);
}
const ade_indexer l_Mission_BuiltinMessages_index(builtin_messages_index, l_Mission_BuiltinMessages,
                                                  {"number/string IndexOrMessageName"}, "Built-in messages",
                                                  "message", "Message handle or invalid handle on error");
int builtin_messages_len(lua_State* L)
{
	return ade_set_args(L, "i", Num_builtin_messages);
}
const ade_func l_Mission_BuiltinMessages_len("__len", builtin_messages_len, l_Mission_BuiltinMessages, nullptr,
                                             "Number of built-in messages", "number", "Number of built-in messages");

const ade_lib l_Mission_Personas("Personas", &l_Mission, nullptr, nullptr);

int personas_index(lua_State* L)
{
	int index = -1;
	// The type of the key alone decides between position and name. There is no second attempt, so
	// a name that is not found is not read as a number afterwards.
	if (is_number_argument(L)) {
		int n = 0;
		if (ade_get_args(L, "*i", &n)) {
			index = n - 1;
		}
	} else {
		const char* name = nullptr;
		if (ade_get_args(L, "*s", &name)) {
			index = message_persona_name_lookup(name);
		}
	}
	// One test covers both ways in: a position outside the vector and a name lookup that found
	// nothing. Either becomes -1 and is returned as an ordinary result, not through ade_set_error.
	if (!in_range(index, Personas.size())) {
		index = -1;
	}
	return ade_set_args(L, "o", l_Persona.Set(index));
}
const ade_indexer l_Mission_Personas_index(personas_index, l_Mission_Personas, {"number/string IndexOrName"},
                                           "Personas of the mission", "persona",
                                           "Persona handle or invalid handle on error");
int personas_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Personas.size()));
}
const ade_func l_Mission_Personas_len("__len", personas_len, l_Mission_Personas, nullptr, "Number of personas",
                                      "number", "Number of personas");

// ---- Fireballs ------------------------------------------------------------------------------------

const ade_lib l_Mission_Fireballs("Fireballs", &l_Mission, nullptr, nullptr);

int fireballs_index(lua_State* L)
{
	// The position counts living fireballs, so when one ends, those in later slots move down by
	// one. A script that stores positions instead of handles can end up with a different fireball.
	return live_object_index(L, l_Fireball, fireball_at);
}
const ade_indexer l_Mission_Fireballs_index(fireballs_index, l_Mission_Fireballs, {"number Index"},
                                            "Gets handle to a fireball object in the mission.", "fireball",
                                            "Fireball handle, or invalid fireball handle if index is invalid");
int fireballs_len(lua_State* L)
{
	// Counts by the same liveness rule as the indexer, so every position from 1 to this number
	// finds a fireball as long as none appears or ends in between.
	return ade_set_args(L, "i", fireball_at(Count_index));
}
const ade_func l_Mission_Fireballs_len("__len", fireballs_len, l_Mission_Fireballs, nullptr,
                                       "Number of fireball objects in mission. Note that this is only accurate for "
                                       "one frame.",
                                       "number", "Number of fireball objects in mission");

} // namespace

} // namespace api
} // namespace scripting
