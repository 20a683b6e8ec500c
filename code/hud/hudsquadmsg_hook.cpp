// "On HUD Comm Order Issued": scripts see each order the player's comm menu carries out, and may
// take it over.

#include "hud/hudsquadmsg.h"

#include "object/object.h"
#include "parse/sexp.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/global_hooks.h"
#include "ship/ship.h"

// Builds the script variables once, asks for an override, then runs the hook. The result is the
// override answer alone.
bool hud_squadmsg_run_order_issued_hook(int command, ship* sendingShip, ship* recipientShip, wing* recipientWing,
                                        ship* targetShip, ship_subsys* targetSubsys)
{
	using namespace scripting;
	using namespace scripting::api;
	if (!hooks::OnHudCommOrderIssued->isActive()) {
		return false;
	}
	// A ship takes precedence over a wing. With neither, the recipient stays default constructed.
	object_ship_wing_point_team recipient;
	if (recipientShip != nullptr) {
		recipient = object_ship_wing_point_team(recipientShip);
	} else if (recipientWing != nullptr) {
		recipient = object_ship_wing_point_team(recipientWing);
	}
	// A ship without an object (objnum below 0) is passed as null. A null target also drops the
	// Target and Subsystem variables through their conditions.
	object* sender = sendingShip != nullptr && sendingShip->objnum >= 0 ? &Objects[sendingShip->objnum] : nullptr;
	object* target = targetShip != nullptr && targetShip->objnum >= 0 ? &Objects[targetShip->objnum] : nullptr;
	const auto order = static_cast<lua_enum>(hud_squadmsg_get_order_scripting_enum(command));

	const HookVariableList variables = hook_param_list(
		hook_param("Sender", 'o', sender),
		hook_param("Recipient", [recipient](lua_State* L) { ade_set_args(L, "o", api::l_OSWPT.Set(recipient)); }),
		hook_param("Target", 'o', target, target != nullptr),
		hook_param(
			"Subsystem",
			[target, targetSubsys](lua_State* L) {
				// A subsystem handle is built from its owner and the subsystem together, hence the
				// condition that both are present.
				ade_set_args(L, "o", api::l_Subsystem.Set(ship_subsys_h(target, targetSubsys)));
			},
			target != nullptr && targetSubsys != nullptr),
		hook_param("Order", [order](lua_State* L) { ade_set_args(L, "o", api::l_Enum.Set(enum_h(order))); }),
		hook_param("Name", 's', hud_squadmsg_get_order_name(command)));
	const hooks::CommOrderConditions conditions{sendingShip, target, &recipient};
	// Overriding does not skip the hook: run is called either way, so a script that takes the
	// order over still has its action executed.
	const bool overridden = hooks::OnHudCommOrderIssued->isOverride(conditions, variables);
	hooks::OnHudCommOrderIssued->run(conditions, variables);
	return overridden;
}
