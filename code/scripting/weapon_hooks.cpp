#include "scripting/weapon_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<Hook<WeaponCreatedConditions>> OnWeaponCreated = Hook<WeaponCreatedConditions>::Factory(
	"On Weapon Created", "Invoked every time a weapon object is created.",
	{{"Weapon", "weapon", "The weapon that was created."}});
const std::shared_ptr<Hook<WeaponDeathConditions>> OnWeaponDelete = Hook<WeaponDeathConditions>::Factory(
	"On Weapon Delete", "Invoked whenever a weapon is deleted from the scene.",
	{{"Weapon", "weapon", "The weapon that was deleted."}, {"Self", "weapon", "An alias for \"Weapon\"."}});
const std::shared_ptr<OverridableHook<WeaponDeathConditions>> OnWeaponProximityTriggered =
	OverridableHook<WeaponDeathConditions>::Factory(
		"On Weapon Proximity Triggered", "Called when a weapon's proximity fuse trips; an override keeps it flying.",
		{{"Weapon", "weapon", "The weapon."}, {"Object", "object", "The object that tripped the fuse."}});
const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeathStarted = Hook<WeaponDeathConditions>::Factory(
	"On Missile Death Started", "Called when a missile is about to be destroyed (whether by impact, interception or expiration).",
	{{"Weapon", "weapon", "The weapon object."}, {"Object", "object", "The object it collided with, if any."}});
const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeath = Hook<WeaponDeathConditions>::Factory(
	"On Missile Death", "Called when a missile has been destroyed.",
	{{"Weapon", "weapon", "The weapon object."}, {"Object", "object", "The object it collided with, if any."}});
const std::shared_ptr<Hook<ShipDeathConditions>> OnShipDeathStarted = Hook<ShipDeathConditions>::Factory(
	"On Ship Death Started", "Called when a ship starts its death roll.",
	{{"Ship", "ship", "The ship."}, {"Killer", "object", "The object that dealt the last blow."},
	 {"Hitpos", "vector", "The world position of the killing hit, if any."}});
const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnDeath = OverridableHook<ShipDeathConditions>::Factory(
	"On Death", "Called when a ship dies; an override keeps it alive.",
	{{"Self", "object", "The ship."}, {"Ship", "ship", "The ship."}, {"Killer", "object", "The killer."},
	 {"Hitpos", "vector", "The world position of the killing hit, if any."}});
const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnShipDeath =
	OverridableHook<ShipDeathConditions>::Factory(
		"On Ship Death", "Called when a ship dies; an override keeps it alive.",
		{{"Ship", "ship", "The ship."}, {"Killer", "object", "The killer."},
		 {"Hitpos", "vector", "The world position of the killing hit, if any."}});
const std::shared_ptr<Hook<TurretFiredConditions>> OnTurretFired = Hook<TurretFiredConditions>::Factory(
	"On Turret Fired", "Called when a turret fires.",
	{{"Ship", "ship", "The ship the turret is on."},
	 {"Weapon", "weapon", "The weapon fired (beams set \"Beam\" instead)."},
	 {"Beam", "beam", "The beam fired."},
	 {"Target", "object", "The turret's target, if any."}});

const std::shared_ptr<Hook<WeaponUsedConditions>> OnWeaponFired = Hook<WeaponUsedConditions>::Factory(
	"On Weapon Fired", "Invoked when a weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});
const std::shared_ptr<Hook<WeaponUsedConditions>> OnPrimaryFired = Hook<WeaponUsedConditions>::Factory(
	"On Primary Fire", "Invoked when a primary weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});
const std::shared_ptr<Hook<WeaponUsedConditions>> OnSecondaryFired = Hook<WeaponUsedConditions>::Factory(
	"On Secondary Fire", "Invoked when a secondary weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});

} // namespace hooks
} // namespace scripting
