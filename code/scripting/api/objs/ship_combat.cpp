// The "ship" script type: firing, kills, radar visibility, shader effects, the death sequence and
// the EMP effect.

#include "graphics/post_processing.h"
#include "io/timer.h"
#include "object/object.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// Returns nothing, which a script sees as nil, when the ship is gone or when a killer was given
// but no longer exists; in the second case the ship is not killed. A killer left out is acceptable
// and is passed on as null, as is a missing hit position.
int ship_kill(lua_State* L)
{
	object_h* h = nullptr;
	object_h* killer = nullptr;
	vec3d* hitpos = nullptr;
	ship* sp = ship_args(L, "o|oo", &h, l_Object.GetPtr(&killer), l_Vector.GetPtr(&hitpos));
	if (sp == nullptr || (killer != nullptr && !killer->isValid())) {
		return 0;
	}
	object* objp = h->objp();
	// Turns hull below zero into a positive overkill share capped at 1: a hull fraction of -0.25
	// gives 0.25, and -3.0 gives 1.0.
	const float percent_killed = std::min(-get_hull_pct(objp, true), 1.0f);
	// Compares signatures rather than handle addresses, so two separate handles to the same object
	// still count as a self-destruct.
	const bool self_destruct = killer != nullptr && killer->sig == h->sig;
	ship_hit_kill(objp, killer != nullptr ? killer->objp() : nullptr, hitpos, percent_killed, self_destruct, true);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_kill("kill", ship_kill, *get_l_Ship(), "[object Killer, vector Hitpos]",
                           "Kills the ship. Set \"Killer\" to a ship (or a weapon fired by that ship) to credit it "
                           "for the kill in the mission log. Set it to the ship being killed to self-destruct. Set "
                           "\"Hitpos\" to the world coordinates of the weapon impact.",
                           "boolean", "True if successful, false or nil otherwise");

// Tells a viewer left out apart from one that is no longer valid. The first passes null on, which
// stands for the player; the second returns 0 at once.
int ship_checkVisibility(lua_State* L)
{
	object_h* h = nullptr;
	object_h* viewer = nullptr;
	const ship* sp = ship_args(L, "o|o", &h, l_Ship.GetPtr(&viewer));
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	const ship* viewer_ship = nullptr;
	if (viewer != nullptr) {
		viewer_ship = ship_of(*viewer);
		// Without this test a dead viewer would go on as null and the script would get the answer
		// for the player instead.
		if (viewer_ship == nullptr) {
			return ade_set_error(L, "i", 0);
		}
	}
	return ade_set_args(L, "i", ship_check_visibility(sp, viewer_ship));
}
const ade_func l_Ship_checkVisibility("checkVisibility", ship_checkVisibility, *get_l_Ship(), "[ship viewer]",
                                      "checks if a ship can appear on the viewer's radar. If a viewer is not "
                                      "provided it assumes the viewer is the player.",
                                      "number", "Returns 0 - not visible, 1 - partially visible, 2 - fully visible");

// Without a duration the effect runs out at once: the argument is documented as required.
int ship_addShipEffect(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	int duration = 0;
	ship* sp = ship_args(L, "o|si", &h, &name, &duration);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// A missing name is treated like an unknown one: both give a negative effect number and false,
	// and an effect already running is left as it is.
	const int effect = name != nullptr ? get_effect_from_name(name) : -1;
	if (effect < 0) {
		return ade_set_args(L, "b", false);
	}
	// The ship has one set of these fields, so the three are written together; a new effect
	// replaces the number, length and end time of the one before.
	sp->shader_effect_num = effect;
	sp->shader_effect_duration = duration;
	sp->shader_effect_timestamp = _timestamp(duration);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_addShipEffect("addShipEffect", ship_addShipEffect, *get_l_Ship(),
                                    "string name, number durationMillis",
                                    "Activates an effect for this ship. Effect names are defined in "
                                    "Post_processing.tbl, and need to be implemented in the main shader. This "
                                    "functions analogous to the ship-effect sexp. NOTE: only one effect can be active "
                                    "at any time, adding new effects will override effects already in progress.",
                                    "boolean", "Returns true if the effect was successfully added, false otherwise");

// Works out the stage of death from the Dying flag, the final death time and the first explosion's
// marker. The results are 0 for a ship that is not dying, 1 when the first explosion has happened
// and the final time is still set, 2 when the final time is no longer set, and 3 when the ship is
// dying but the first explosion is still to come.
int ship_hasShipExploded(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// Must come before the time test: a ship that is not dying may have no final time set either,
	// and would otherwise be reported as 2.
	if (!sp->flags[Ship::Ship_Flags::Dying]) {
		return ade_set_args(L, "i", 0);
	}
	if (!sp->final_death_time.isFinite()) {
		return ade_set_args(L, "i", 2);
	}
	return ade_set_args(L, "i", sp->pre_death_explosion_happened == 1 ? 1 : 3);
}
const ade_func l_Ship_hasShipExploded("hasShipExploded", ship_hasShipExploded, *get_l_Ship(), nullptr,
                                      "Checks if the ship explosion event has already happened", "number",
                                      "Returns 1 if first explosion timestamp is passed, 2 if second is passed, 0 "
                                      "otherwise");

// Reads the flag alone, so it is true in each of the stages that ship_hasShipExploded reports as
// 1, 2 or 3.
int ship_isDying(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", sp->flags[Ship::Ship_Flags::Dying]);
}
const ade_func l_Ship_isDying("isDying", ship_isDying, *get_l_Ship(), nullptr,
                              "Checks if the ship is dying (doing its death roll or exploding)", "boolean",
                              "True if the Dying flag is set, false otherwise");

// Checks only that the ship exists; whether a launch is possible is left to the ship code, whose
// nonzero result becomes true.
int ship_fireCountermeasure(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_args(L, "o", &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", ship_launch_countermeasure(h->objp(), -1) != 0);
}
const ade_func l_Ship_fireCountermeasure("fireCountermeasure", ship_fireCountermeasure, *get_l_Ship(), nullptr,
                                         "Launches a countermeasure from the ship", "boolean",
                                         "Whether countermeasure was launched or not");

// The count comes straight from the ship code, so 0 may mean that nothing fired as well as that
// the handle was invalid.
int ship_firePrimary(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_args(L, "o", &h) == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", ship_fire_primary(h->objp(), 0, false));
}
const ade_func l_Ship_firePrimary("firePrimary", ship_firePrimary, *get_l_Ship(), nullptr,
                                  "Fires ship primary bank(s)", "number", "Number of primary banks fired");

// Works like ship_firePrimary for the secondary banks, with the same double meaning of 0.
int ship_fireSecondary(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_args(L, "o", &h) == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", ship_fire_secondary(h->objp(), 0, false));
}
const ade_func l_Ship_fireSecondary("fireSecondary", ship_fireSecondary, *get_l_Ship(), nullptr,
                                    "Fires ship secondary bank(s)", "number", "Number of secondary banks fired");

// An invalid ship gives nil rather than 0, so a script can tell it apart from a ship with no EMP
// effect on it.
int ship_getEMP(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return 0;
	}
	return ade_set_args(L, "f", sp->emp_intensity);
}
const ade_func l_Ship_getEMP("getEMP", ship_getEMP, *get_l_Ship(), nullptr,
                             "Returns the current emp effect strength acting on the object", "number",
                             "Current EMP effect strength or NIL if object is invalid");

// Converts the remaining milliseconds to seconds, so 2500 is returned as 2.5. An unset death time
// and an invalid ship both give -1; a script that must tell them apart has to check the handle
// itself.
int ship_getTimeUntilExplosion(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_args(L, "o", &h);
	if (sp == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (!sp->final_death_time.isFinite()) {
		return ade_set_args(L, "f", -1.0f);
	}
	return ade_set_args(L, "f", static_cast<float>(timestamp_until(sp->final_death_time)) / 1000.0f);
}
const ade_func l_Ship_getTimeUntilExplosion("getTimeUntilExplosion", ship_getTimeUntilExplosion, *get_l_Ship(),
                                            nullptr,
                                            "Returns the time in seconds until the ship explodes (the ship's "
                                            "final_death_time timestamp)",
                                            "number", "Time until explosion or -1, if invalid handle or ship isn't "
                                                      "exploding");

// Moves a death time that is already set and cannot start a death: a ship whose final time is not
// finite is refused with false and left unchanged.
int ship_setTimeUntilExplosion(lua_State* L)
{
	object_h* h = nullptr;
	float seconds = 0.0f;
	ship* sp = ship_args(L, "of", &h, &seconds);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (!sp->final_death_time.isFinite()) {
		return ade_set_args(L, "b", false);
	}
	// Far futures stop well short of where the millisecond clock wraps.
	const float ms = seconds * 1000.0f;
	// The new time counts from now and is at least 2 ms ahead. 1.5 seconds gives 1500, while zero,
	// negative values and NaN fail the comparison and give 2. The upper cap is a little over six
	// days, so 600000 seconds, which is 600000000 ms, is cut down to it. Capping before the cast
	// also keeps the value within int range.
	sp->final_death_time = _timestamp(ms >= 2.0f ? static_cast<int>(std::min(ms, 536870911.0f)) : 2);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_setTimeUntilExplosion("setTimeUntilExplosion", ship_setTimeUntilExplosion, *get_l_Ship(),
                                            "number Time",
                                            "Sets the time in seconds until the ship explodes (the ship's "
                                            "final_death_time timestamp).  This function will only work if the ship "
                                            "is in its death roll but hasn't exploded yet, which can be checked via "
                                            "isDying() or getTimeUntilExplosion().",
                                            "boolean", "True if successful, false if the ship is invalid or not "
                                                       "currently exploding");

} // namespace

} // namespace api
} // namespace scripting
