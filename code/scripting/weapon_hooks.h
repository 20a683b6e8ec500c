#pragma once

// The hooks of live weapons and of dying ships, with the records their firings pass.

#include "scripting/hook_api.h"

struct weapon;
struct ship;
class object;

namespace scripting {
namespace hooks {

struct WeaponCreatedConditions {
	const weapon* spawned_wep;
	const object* parent_objp; // null without a parent

	static const ConditionMap conditions;
};
// A missile that dies or any weapon that is deleted.
struct WeaponDeathConditions {
	const weapon* dying_wep;

	static const ConditionMap conditions;
};
struct WeaponProximityTriggeredConditions {
	const weapon* triggered_wep;
	const ship* trigger_shipp;

	static const ConditionMap conditions;
};
struct ShipDeathConditions {
	const ship* dying_shipp;

	static const ConditionMap conditions;
};
// A ship or an asteroid that dies.
struct ObjectDeathConditions {
	const object* dying_objp;

	static const ConditionMap conditions;
};
// A ship, turret or beam using its weapons.
struct WeaponUsedConditions {
	const ship* user_shipp; // null for a beam without a shooter ship
	const object* target;   // null without a target
	TQX_vector<int> weaponclasses;
	bool isPrimary;

	static const ConditionMap conditions;
};
// A change of the selected bank: the class now selected and the one selected before.
struct WeaponSelectedConditions {
	const ship* user_shipp;
	int weaponclass;
	int weaponclass_prev;
	bool isPrimary;

	static const ConditionMap conditions;
};
struct WeaponDeselectedConditions {
	const ship* user_shipp;
	int weaponclass;
	int weaponclass_prev;
	bool isPrimary;

	static const ConditionMap conditions;
};

extern const std::shared_ptr<Hook<WeaponCreatedConditions>> OnWeaponCreated;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnWeaponDelete;
extern const std::shared_ptr<OverridableHook<WeaponProximityTriggeredConditions>> OnWeaponProximityTriggered;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeathStarted;
extern const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeath;
extern const std::shared_ptr<Hook<ShipDeathConditions>> OnShipDeathStarted;
extern const std::shared_ptr<OverridableHook<ObjectDeathConditions>> OnDeath;
extern const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnShipDeath;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnTurretFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnWeaponFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnPrimaryFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnSecondaryFired;
extern const std::shared_ptr<Hook<WeaponSelectedConditions>> OnWeaponSelected;
extern const std::shared_ptr<Hook<WeaponDeselectedConditions>> OnWeaponDeselected;

} // namespace hooks
} // namespace scripting
