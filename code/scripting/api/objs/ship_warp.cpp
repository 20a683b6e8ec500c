// The "ship" script type: warp in and out, the stages of arriving and departing, and vanishing.

#include "object/object.h"
#include "object/objectdock.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Backs the ship type's arrival, departure and vanishing calls for Lua. Most entry points hand
// their handle to ship_arg first, which gives back the ship, or null, and fills in the object
// handle for callers that need the object behind it. The yes-or-no questions are small predicates
// wrapped by ship_warp_test, while the actions pass the object or its ship index on to the
// engine's warp and departure code. Failure is reported per function, either as no result, which
// Lua reads as nil, or as false.
ship* ship_arg(lua_State* L, object_h** h)
{
	// The handle pointer is filled in by this call, so a caller may use h only after a non-null
	// ship has come back.
	if (!ade_get_args(L, "o", l_Ship.GetPtr(h))) {
		return nullptr;
	}
	// The ship is looked up again on each call rather than remembered, since a script can keep a
	// handle longer than the ship exists.
	return ship_of(**h);
}

// Turns a predicate on a ship into a function with the signature Lua registration needs. Both the
// test and the failure style are template arguments, so each use becomes its own plain function
// and no state has to be carried. With NilOnError set, a bad handle gives zero results, which a
// script sees as nil; otherwise it gives false.
template <bool (*Test)(const ship&), bool NilOnError>
int ship_warp_test(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		return NilOnError ? 0 : ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", Test(*sp));
}

bool arriving(const ship& s)
{
	return s.is_arriving(ship::warpstage::BOTH, false);
}
bool departing_warp(const ship& s)
{
	// Reads the departure flag, not a warp stage, so the answer is true for as long as the flag
	// stays set.
	return s.flags[Ship::Ship_Flags::Depart_warp];
}
bool departing_dockbay(const ship& s)
{
	return s.flags[Ship::Ship_Flags::Depart_dockbay];
}
bool warping_stage_1(const ship& s)
{
	return s.is_arriving(ship::warpstage::STAGE1, false);
}
bool warping_stage_2(const ship& s)
{
	return s.is_arriving(ship::warpstage::STAGE2, false);
}

// The second template argument is false here, so a script cannot tell a dead handle from a ship
// that is not arriving. The stage tests further down pass true and answer nil instead.
const ade_func l_Ship_isArrivingWarp("isArrivingWarp", ship_warp_test<arriving, false>, *get_l_Ship(), nullptr,
                                     "Checks if the ship is arriving via warp.  This includes both stage 1 (when the "
                                     "portal is opening) and stage 2 (when the ship is moving through the portal).",
                                     "boolean", "True if the ship is warping in, false otherwise");
const ade_func l_Ship_isDepartingWarp("isDepartingWarp", ship_warp_test<departing_warp, false>, *get_l_Ship(),
                                      nullptr, "Checks if the ship is departing via warp", "boolean",
                                      "True if the Depart_warp flag is set, false otherwise");
const ade_func l_Ship_isDepartingDockbay("isDepartingDockbay", ship_warp_test<departing_dockbay, false>,
                                         *get_l_Ship(), nullptr, "Checks if the ship is departing via warp",
                                         "boolean", "True if the Depart_dockbay flag is set, false otherwise");

// Callback for the walk over a docked group. The type is tested before Ships is indexed, because
// instance is an index into Ships only for ship objects. A match is stored in the walk's shared
// variables and ends the walk early; a null left there tells the caller that the group has no
// leader.
void find_dock_leader(object* objp, dock_function_info* infop)
{
	if (objp->type == OBJ_SHIP && Ships[objp->instance].flags[Ship::Ship_Flags::Dock_leader]) {
		infop->maintained_variables.objp_value = objp;
		infop->early_return_condition = true;
	}
}

// A docked group warps in behind its leader; a group without one is led by the ship called.
int ship_warpIn(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		return 0;
	}
	object* objp = h->objp();
	// The leader has to be settled before the warp begins. An undocked ship skips this step and
	// its Dock_leader flag is left as it was.
	if (object_is_docked(objp)) {
		dock_function_info dfi;
		dock_evaluate_all_docked_objects(objp, &dfi, find_dock_leader);
		// If some member already leads, the called ship does not take over, which keeps the group
		// from gaining a second leader.
		if (dfi.maintained_variables.objp_value == nullptr) {
			sp->flags.set(Ship::Ship_Flags::Dock_leader);
		}
	}
	shipfx_warpin_start(objp);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_warpIn("warpIn", ship_warpIn, *get_l_Ship(), nullptr, "Warps ship in", "boolean",
                             "True if successful, or nil if ship handle is invalid");

int ship_warpOut(lua_State* L)
{
	object_h* h = nullptr;
	// The ship itself is not needed further, so the lookup serves purely as the validity test
	// before the object is used.
	if (ship_arg(L, &h) == nullptr) {
		return 0;
	}
	shipfx_warpout_start(h->objp());
	// True says that the handle was good and the start was requested; it does not say that the
	// ship has finished leaving.
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_warpOut("warpOut", ship_warpOut, *get_l_Ship(), nullptr, "Warps ship out", "boolean",
                              "True if successful, or nil if ship handle is invalid");

int ship_canWarp(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		// Nil marks a bad handle and false a ship that cannot warp. Both count as false in a Lua
		// condition, so a script that cares must compare with nil.
		return 0;
	}
	return ade_set_args(L, "b", ship_can_warp_full_check(sp));
}
const ade_func l_Ship_canWarp("canWarp", ship_canWarp, *get_l_Ship(), nullptr,
                              "Checks whether ship has a working subspace drive, is allowed to use it, and is not "
                              "disabled or limited by subsystem strength.",
                              "boolean", "True if successful, or nil if ship handle is invalid");

int ship_canBayDepart(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		return 0;
	}
	return ade_set_args(L, "b", ship_can_bay_depart(sp));
}
const ade_func l_Ship_canBayDepart("canBayDepart", ship_canBayDepart, *get_l_Ship(), nullptr,
                                   "Checks whether ship has a bay departure location and if its mother ship is "
                                   "present.",
                                   "boolean", "True if successful, or nil if ship handle is invalid");

// Uses the same instantiation as isWarpingStage1, so the two names give identical answers. A
// change to warping_stage_1 affects both.
const ade_func l_Ship_isWarpingIn("isWarpingIn", ship_warp_test<warping_stage_1, true>, *get_l_Ship(), nullptr,
                                  "Checks if ship is in stage 1 of warping in", "boolean",
                                  "True if the ship is in stage 1 of warping in; false if not; nil for an invalid "
                                  "handle",
                                  gameversion::version(24, 2, 0, 0),
                                  "This function's name may imply that it tests for the entire warping sequence.  To "
                                  "avoid confusion, it has been deprecated in favor of isWarpingStage1.");
const ade_func l_Ship_isWarpingStage1("isWarpingStage1", ship_warp_test<warping_stage_1, true>, *get_l_Ship(),
                                      nullptr,
                                      "Checks if ship is in stage 1 of warping in, which is the stage when the warp "
                                      "portal is opening but before the ship has gone through.  During this stage, "
                                      "the ship's radar blip is blue, while the ship itself is invisible, does not "
                                      "collide, and does not move.",
                                      "boolean",
                                      "True if the ship is in stage 1 of warping in; false if not; nil for an invalid "
                                      "handle");
const ade_func l_Ship_isWarpingStage2("isWarpingStage2", ship_warp_test<warping_stage_2, true>, *get_l_Ship(),
                                      nullptr,
                                      "Checks if ship is in stage 2 of warping in, which is the stage when it is "
                                      "traversing the warp portal.  Stage 2 ends as soon as the ship is completely "
                                      "through the portal and does not include portal closing or ship deceleration.",
                                      "boolean",
                                      "True if the ship is in stage 2 of warping in; false if not; nil for an invalid "
                                      "handle");

int ship_vanish(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Takes the ship's index in Ships, not the object. Nothing after this line reads the ship, and
	// the result is a constant, so the function does not depend on what is left of it.
	ship_actually_depart(h->objp()->instance, SHIP_VANISHED);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_vanish("vanish", ship_vanish, *get_l_Ship(), nullptr,
                             "Vanishes this ship from the mission. Works in Singleplayer only and will cause the ship "
                             "exit to not be logged.",
                             "boolean", "True if the deletion was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
