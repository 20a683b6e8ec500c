// The "ship" script type: messages sent from the ship, its energy transfer and what the mission
// says about it (callsign, alternate class name, wing, parsed ship, display string).

#include "hud/hudets.h"
#include "math/vecmat.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/mission_messages.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// ---- Messages -----------------------------------------------------------------------------------

int ship_sendMessage(lua_State* L)
{
	// The preset values stand in for whatever the script leaves out: no delay, and a null priority
	// that is handed on as null rather than turned into a default here.
	object_h* h = nullptr;
	int message = -1;
	float delay = 0.0f;
	enum_h* priority = nullptr;
	ship* sp = ship_args(L, "oo|fo", &h, l_Message.Get(&message), &delay, l_Enum.GetPtr(&priority));
	if (sp == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The source kind and the ship pointer belong together, since the kind tells the helper what
	// the sender pointer refers to. Its result goes straight back to the script as the boolean.
	return ade_set_args(L, "b", script_send_mission_message(L, MESSAGE_SOURCE_SHIP, sp, message, delay, priority));
}
const ade_func l_Ship_sendMessage("sendMessage", ship_sendMessage, *get_l_Ship(),
                                  "message message, [number delay=0.0, enumeration priority = MESSAGE_PRIORITY_NORMAL "
                                  "/* MESSAGE_PRIORITY_* */]",
                                  "Sends a message from the given ship with the given MESSAGE_PRIORITY_* priority.<br>If "
                                  "delay is specified, the message will be delayed by the specified time in seconds.",
                                  "boolean", "true if successful, false otherwise");

// Takes the center from the ship class, in the model's own axes, then turns it by the ship's
// orientation and moves it to the ship's position. Returning no values on a bad handle gives the
// script nil.
int ship_getCenterPosition(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return 0;
	}
	const object* objp = h->objp();
	vec3d local;
	ship_class_get_actual_center(&Ship_info[sp->ship_info_index], &local);
	vec3d world;
	// Unrotating takes a vector from the ship's axes to world axes. It has to come before the
	// position is added, or the position would be rotated too. For a ship at (100, 0, 0) facing
	// along +x, a local center of (0, 0, 10) becomes (10, 0, 0) and then (110, 0, 0).
	vm_vec_unrotate(&world, &local, &objp->orient);
	vm_vec_add2(&world, &objp->pos);
	return ade_set_args(L, "o", l_Vector.Set(world));
}
const ade_func l_Ship_getCenterPosition("getCenterPosition", ship_getCenterPosition, *get_l_Ship(), nullptr,
                                        "Returns the position of the ship's physical center, which may not be the "
                                        "position of the origin of the model",
                                        "vector", "World position of the center of the ship, or nil if an error "
                                                  "occurred");

// The index field and its lookup function are template parameters, so that each instantiation is a
// plain Lua function that can be registered directly. A further name of this kind needs only
// another registration.
template <int ship::*Index, const char* (*Lookup)(int)>
int ship_mission_name(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	const int idx = sp->*Index;
	// A negative index means the ship has no such name, and the lookup is not called for it. A
	// null result from the lookup also ends as an empty string, so scripts get a string in either
	// case.
	const char* text = idx >= 0 ? Lookup(idx) : nullptr;
	return ade_set_args(L, "s", text != nullptr ? text : "");
}
const ade_func l_Ship_getCallsign("getCallsign",
                                  ship_mission_name<&ship::callsign_index, &mission_parse_lookup_callsign_index>,
                                  *get_l_Ship(), nullptr, "Gets the callsign of the ship in the current mission",
                                  "string",
                                  "The callsign or an empty string if the ship doesn't have a callsign or an error "
                                  "occurs");
const ade_func l_Ship_getAltClassName("getAltClassName",
                                      ship_mission_name<&ship::alt_type_index, &mission_parse_lookup_alt_index>,
                                      *get_l_Ship(), nullptr, "Gets the alternate class name of the ship", "string",
                                      "The alternate class name or an empty string if the ship doesn't have such a "
                                      "thing or an error occurs");

// ---- Energy -------------------------------------------------------------------------------------

int ship_getMaximumSpeed(lua_State* L)
{
	object_h* h = nullptr;
	// One third of the energy is assumed when the script names no level.
	float energy = 0.333f;
	if (ship_args(L, "o|f", &h, &energy) == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (energy < 0.0f || energy > 1.0f) {
		// A level outside the range is reported and refused instead of clamped: 1.5 gives an error
		// and -1, while exactly 0 and exactly 1 are accepted.
		os::dialogs::LuaError(L, "Invalid energy level %f! Needs to be in [0, 1].", energy);
		return ade_set_args(L, "f", -1.0f);
	}
	// The level is only passed to the calculation; this function does not write it to the ship's
	// own energy settings.
	return ade_set_args(L, "f", ets_get_max_speed(h->objp(), energy));
}
const ade_func l_Ship_getMaximumSpeed("getMaximumSpeed", ship_getMaximumSpeed, *get_l_Ship(),
                                      "[number energy = 0.333]",
                                      "Gets the maximum speed of the ship with the given energy on the engines",
                                      "number", "The maximum speed or -1 on error");

// Reads the three indexes, has them checked against this ship and only then applies them, so a
// refused set never reaches the recharge rates.
int ship_EtsSetIndexes(lua_State* L)
{
	object_h* h = nullptr;
	// The array is addressed by the system constants, while the script passes engines, shields,
	// weapons in that order. Reading each argument into its named slot keeps the two orders
	// independent.
	int ets[num_retail_ets_gauges] = {0, 0, 0};
	ship* sp = ship_args(L, "oiii", &h, &ets[ENGINES], &ets[SHIELDS], &ets[WEAPONS]);
	if (sp == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Both checks get the same array that is read again for the final call, so what they leave in
	// it is what is applied.
	sanity_check_ets_inputs(ets);
	// The ship lies in the Ships array, so the pointer difference is its index.
	const int shipnum = static_cast<int>(sp - Ships);
	if (!validate_ship_ets_indxes(shipnum, ets)) {
		return ade_set_args(L, "b", false);
	}
	// The order here is shields, weapons, engines, unlike the script's. All three are plain ints,
	// so a swapped pair would compile without complaint.
	set_recharge_rates(h->objp(), ets[SHIELDS], ets[WEAPONS], ets[ENGINES]);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_EtsSetIndexes("EtsSetIndexes", ship_EtsSetIndexes, *get_l_Ship(),
                                    "number EngineIndex, number ShieldIndex, number WeaponIndex",
                                    "Sets ships ETS systems to specified values", "boolean",
                                    "True if successful, false if target ships ETS was missing, or only has one "
                                    "system");

// ---- Mission records ----------------------------------------------------------------------------

int ship_getParsedShip(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_ParseObject.Set(parse_object_h()));
	}
	// The link to the mission record runs through the ship registry, which is searched by the
	// ship's internal name.
	const ship_registry_entry* entry = ship_registry_get(sp->ship_name);
	// The cast lets one comparison reject both bad cases: a negative number such as -1 becomes a
	// huge unsigned value and fails the size test just as an index past the end does.
	if (entry == nullptr || !entry->has_p_objp() || static_cast<size_t>(entry->pobj_num) >= Parse_objects.size()) {
		return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h()));
	}
	// The handle is given the address of the entry in Parse_objects, not a copy of the record.
	return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(&Parse_objects[static_cast<size_t>(entry->pobj_num)])));
}
const ade_func l_Ship_getParsedShip("getParsedShip", ship_getParsedShip, *get_l_Ship(), nullptr,
                                    "Returns the parsed ship that was used to create this ship, if any",
                                    "parse_object",
                                    "The parsed ship, an invalid handle if no parsed ship exists, or nil if the "
                                    "current handle is invalid");

int ship_getWing(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_Wing.Set(-1));
	}
	// No test is needed for a ship without a wing: its negative wing number goes into the handle,
	// as the -1 does in the failure case above.
	return ade_set_args(L, "o", l_Wing.Set(sp->wingnum));
}
const ade_func l_Ship_getWing("getWing", ship_getWing, *get_l_Ship(), nullptr, "Returns the ship's wing", "wing",
                              "Wing handle, or invalid wing handle if ship is not part of a wing");

int ship_getDisplayString(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// This text is for showing to the player. Lookups such as the one in getParsedShip go by
	// ship_name instead, and the two may differ.
	return ade_set_args(L, "s", sp->get_display_name());
}
const ade_func l_Ship_getDisplayString("getDisplayString", ship_getDisplayString, *get_l_Ship(), nullptr,
                                       "Returns the string which should be used when displaying the name of the ship "
                                       "to the player",
                                       "string", "The display string or empty if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
