/*
 * Builds the condition maps for three record types and the hook objects for ships and debris, and
 * fires one of those hooks itself. Maps and hooks are constants at namespace scope or static
 * members, initialised in the order written here, so the maps come before the hooks. A firing
 * packs its facts into a record and hands it to run beside the named script parameters;
 * run_ship_arrive shows that path for OnShipArrive.
 */
#include "scripting/ship_hooks.h"

#include "scripting/hook_conditions.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

namespace scripting {
namespace hooks {

namespace {

// Takes the record's ship as a pointer to member, so one template serves records whose ship fields
// have different names. The phrase is what tells the resulting maps apart in wording.
template <typename record_t>
ConditionMap ship_trio(const ship* record_t::*member, const char* phrase)
{
	ConditionMap map;
	add_ship_conditions(map, member, phrase);
	return map;
}

} // namespace

const ConditionMap ShipArriveConditions::conditions = ship_trio(&ShipArriveConditions::spawned_shipp, "that arrived.");
const ConditionMap ShipDepartConditions::conditions = ship_trio(&ShipDepartConditions::leaving_shipp, "that departed.");
const ConditionMap SubsystemDeathConditions::conditions =
	ship_trio(&SubsystemDeathConditions::affected_shipp, "whose subsystem got destroyed.");

const std::shared_ptr<Hook<ShipArriveConditions>> OnShipArrive = Hook<ShipArriveConditions>::Factory(
	"On Ship Arrive", "Invoked when a ship arrives in mission.",
	{{"Ship", "ship", "The ship that has arrived."},
	 {"Parent", "object", "The object which serves as the arrival anchor of the ship. Could be nil."}});
const std::shared_ptr<Hook<ShipDepartConditions>> OnShipDepart = Hook<ShipDepartConditions>::Factory(
	"On Ship Depart", "Invoked when a ship departs the mission without being destroyed.",
	{{"Ship", "ship", "The ship departing the mission"},
	 {"JumpNode", "string", "The name of the jump node the ship was in when it departed. Can be nil."},
	 {"Method", "string",
	  "The name of the method the ship used to depart. One of: 'SHIP_DEPARTED', 'SHIP_DEPARTED_WARP', "
	  "'SHIP_DEPARTED_BAY', 'SHIP_VANISHED', 'SHIP_DEPARTED_REDALERT'."}});
const std::shared_ptr<Hook<ShipSourceConditions>> OnAfterburnerStart = Hook<ShipSourceConditions>::Factory(
	"On Afterburner Engage", "Invoked whenever a ship engages its afterburners",
	{{"Ship", "ship", "The ship engaging its afterburners"}});
const std::shared_ptr<Hook<ShipSourceConditions>> OnAfterburnerEnd = Hook<ShipSourceConditions>::Factory(
	"On Afterburner Stop", "Invoked whenever a ship stops using its afterburners",
	{{"Ship", "ship", "The ship which had been using its afterburners"}});
const std::shared_ptr<Hook<ShipSourceConditions>> OnDebrisCreated = Hook<ShipSourceConditions>::Factory(
	"On Debris Created", "Invoked when a piece of debris is created.",
	{{"Debris", "debris", "The newly created debris object"},
	 {"Source", "object", "The object (probably a ship) from which this debris piece was spawned."}});
// Uses the default Hook<>, so unlike OnDebrisCreated it names no condition record.
const std::shared_ptr<Hook<>> OnDebrisDeath = Hook<>::Factory(
	"On Debris Death", "Called when a piece of debris has been destroyed.",
	{{"Debris", "debris", "The piece of debris that was destroyed."},
	 {"Hitpos", "vector", "The world coordinates of the killing blow.  Could be nil."}});

void run_ship_arrive(object* ship_objp, ArrivalLocation location, object* anchor)
{
	// The null test has to come before type is read, and the type test before the lookup below,
	// because instance is an index into Ships only when the object is a ship.
	if (!OnShipArrive->isActive() || ship_objp == nullptr || ship_objp->type != OBJ_SHIP) {
		return;
	}
	const ShipArriveConditions conditions{&Ships[ship_objp->instance], location, anchor};
	// The names repeat those in OnShipArrive's parameter list. Without an anchor the last argument
	// is false, the case in which Parent is documented as possibly nil.
	OnShipArrive->run(conditions, hook_param_list(hook_param("Ship", 'o', ship_objp),
	                                              hook_param("Parent", 'o', anchor, anchor != nullptr)));
}

} // namespace hooks
} // namespace scripting
