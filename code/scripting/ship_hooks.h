#pragma once

// The hooks of a ship's arrival and departure, its afterburner, and of debris pieces, with the
// records their firings pass.

#include "scripting/hook_api.h"

struct ship;
class object;
enum class ArrivalLocation;

namespace scripting {
namespace hooks {

struct ShipSourceConditions;

struct ShipArriveConditions {
	const ship* spawned_shipp;
	ArrivalLocation arrival_location;
	const object* spawn_anchor_objp; // null without an anchor

	static const ConditionMap conditions;
};
struct ShipDepartConditions {
	const ship* leaving_shipp;

	static const ConditionMap conditions;
};

extern const std::shared_ptr<Hook<ShipArriveConditions>> OnShipArrive;
extern const std::shared_ptr<Hook<ShipDepartConditions>> OnShipDepart;
extern const std::shared_ptr<Hook<ShipSourceConditions>> OnAfterburnerStart;
extern const std::shared_ptr<Hook<ShipSourceConditions>> OnAfterburnerEnd;
extern const std::shared_ptr<Hook<ShipSourceConditions>> OnDebrisCreated;
extern const std::shared_ptr<Hook<>> OnDebrisDeath;

// Runs "On Ship Arrive" for a ship object when the hook is active; anchor is null without one.
void run_ship_arrive(object* ship_objp, ArrivalLocation location, object* anchor);

} // namespace hooks
} // namespace scripting

// Declared by the modules that fire them.
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipDepartConditions>> OnDepartureStartedHook;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnCountermeasureFireHook;
