#pragma once

// The hooks of live weapons and of dying ships.

#include "scripting/hook_api.h"

struct weapon;
struct ship;
class object;

namespace scripting {
namespace hooks {

struct WeaponCreatedConditions {
	const weapon* wp;
	const object* parent_objp; // null without a parent

	static const ConditionMap conditions;
};
struct WeaponDeathConditions {
	const weapon* wp;

	static const ConditionMap conditions;
};
struct ShipDeathConditions {
	const ship* shipp;

	static const ConditionMap conditions;
};
// A ship firing its own primaries or secondaries.
struct WeaponUsedConditions {
	const ship* user_shipp;
	const object* target; // null without a target
	TQX_vector<int> weaponclasses;
	bool isPrimary;

	static const ConditionMap conditions;
};
struct TurretFiredConditions {
	const ship* shipp;
	const object* target_objp; // null without a target
	int weapon_class;
	bool is_primary;
};

extern const std::shared_ptr<Hook<WeaponCreatedConditions>> OnWeaponCreated;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnWeaponDelete;
extern const std::shared_ptr<OverridableHook<WeaponDeathConditions>> OnWeaponProximityTriggered;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeathStarted;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeath;
extern const std::shared_ptr<Hook<ShipDeathConditions>> OnShipDeathStarted;
extern const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnDeath;
extern const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnShipDeath;
extern const std::shared_ptr<Hook<TurretFiredConditions>> OnTurretFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnWeaponFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnPrimaryFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnSecondaryFired;

} // namespace hooks
} // namespace scripting
