/*
 * Builds the condition maps and hook objects for weapon creation, firing, selection and deletion,
 * and for the deaths of missiles, ships and other objects. Each map pairs a condition name with a
 * record member, a parser for the script's operand and a test that compares the two. Where a
 * record holds a general object pointer, small adapters first resolve it to a ship or weapon so
 * that the shared tests can be reused. The maps are defined ahead of the hooks and so are
 * initialised before them.
 */
#include "scripting/weapon_hooks.h"

#include "object/object.h"
#include "scripting/hook_conditions.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace scripting {
namespace hooks {

namespace {

// Shared by the two missile death hooks, so their descriptions of Object cannot drift apart.
const char* const Missile_death_object_doc =
	"The object that the weapon hit - a ship, asteroid, or piece of debris.  Always set but could be invalid if there "
	"is no other object.  If this missile was destroyed by another weapon, the 'other object' will be invalid but the "
	"DestroyedByWeapon flag will be set.";
const char* const Ship_killer_doc =
	"The object responsible for killing the ship.  Always set but could be invalid if there is no killer.";
const char* const Killing_hitpos_doc = "The world coordinates of the killing blow.  Could be nil.";

// Yields null for a null object, one that is not a ship, or an instance outside 0 to MAX_SHIPS -
// 1. The order matters: instance indexes Ships only once the type is known, so an instance of -1
// gives null instead of an array access.
const ship* object_ship_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS
	           ? &Ships[objp->instance]
	           : nullptr;
}
// The counterpart for weapons, with the same order of tests against Weapons and MAX_WEAPONS.
const weapon* weapon_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS
	           ? &Weapons[objp->instance]
	           : nullptr;
}
// Adapts the ship name test to a record that holds an object. When the object is no ship, the test
// receives a null ship.
bool object_ship_name(const object* objp, const TQX_string& name)
{
	return conditionCompareShip(object_ship_of(objp), name);
}
// The wrapped test is a template argument, not a parameter, so each instantiation is a plain
// function of object and operand, the shape add_condition is given for the other tests. The ship
// class and ship type conditions both come from it.
template <bool (*test)(const ship*, const int&)>
bool object_ship(const object* objp, const int& operand)
{
	return test(object_ship_of(objp), operand);
}
// Resolves the object through weapon_of, so a dying ship reaches the class test as a null weapon.
bool object_weapon_class(const object* objp, const int& weapon_class)
{
	return conditionCompareWeaponClass(weapon_of(objp), weapon_class);
}

// The selection records store the weapon class itself as an int, so no weapon lookup is needed and
// plain equality decides: a record with class 7 matches the operand 7 and no other.
bool same_class(int weapon_class, const int& operand)
{
	return weapon_class == operand;
}

// Every condition here reads the same member, dying_objp, whatever kind of object died; the
// adapters sort out ships and weapons. Parser and test must agree on the operand: text for the
// ship name, an int for ship class, ship type and weapon class.
ConditionMap object_death_conditions()
{
	ConditionMap map;
	const auto dying = &ObjectDeathConditions::dying_objp;
	add_condition(map, "Ship", "Specifies the name of the ship that died.", dying, conditionParseString,
	              object_ship_name);
	add_condition(map, "Ship class", "Specifies the class of the ship that died.", dying, conditionParseShipClass,
	              object_ship<conditionCompareShipClass>);
	add_condition(map, "Ship type", "Specifies the type of the ship that died.", dying, conditionParseShipType,
	              object_ship<conditionCompareShipType>);
	add_condition(map, "Weapon class", "Specifies the class of the weapon that died.", dying,
	              conditionParseWeaponClass, object_weapon_class);
	// The object type test takes the object pointer directly, so it needs no adapter.
	add_condition(map, "Object type", "Specifies the type of the object that died.", dying, conditionParseObjectType,
	              conditionIsObjecttype);
	return map;
}

// Two record members feed this map: the weapon that was triggered and the ship that triggered it.
// Both go straight to the shared tests, without the object adapters that the death map needs.
ConditionMap proximity_conditions()
{
	ConditionMap map;
	add_condition(map, "Weapon class", "Specifies the class of the weapon that was triggered.",
	              &WeaponProximityTriggeredConditions::triggered_wep, conditionParseWeaponClass,
	              conditionCompareWeaponClass);
	const auto trigger = &WeaponProximityTriggeredConditions::trigger_shipp;
	add_condition(map, "Ship", "Specifies the name of the ship that triggered the weapon.", trigger,
	              conditionParseString, conditionCompareShip);
	add_condition(map, "Ship class", "Specifies the class of the ship that triggered the weapon.", trigger,
	              conditionParseShipClass, conditionCompareShipClass);
	add_condition(map, "Ship type", "Specifies the type of the ship that triggered the weapon.", trigger,
	              conditionParseShipType, conditionCompareShipType);
	return map;
}

// Serves two record types that differ in the name of their weapon field, which is why that member
// is passed in. The ship is always read from user_shipp, so a record type without that member does
// not compile here.
template <typename record_t>
ConditionMap selection_conditions(const char* phrase, int record_t::*weapon_member, const char* weapon_doc)
{
	ConditionMap map;
	add_ship_conditions(map, &record_t::user_shipp, phrase);
	add_condition(map, "Weapon class", weapon_doc, weapon_member, conditionParseWeaponClass, same_class);
	return map;
}

} // namespace

const ConditionMap WeaponProximityTriggeredConditions::conditions = proximity_conditions();
const ConditionMap ObjectDeathConditions::conditions = object_death_conditions();
// Matches on weaponclass, the newly selected weapon, whereas the deselection map below matches on
// weaponclass_prev, the one being left. Swapping the two members would still compile, as both are
// ints.
const ConditionMap WeaponSelectedConditions::conditions = selection_conditions<WeaponSelectedConditions>(
	"that has selected the weapon.", &WeaponSelectedConditions::weaponclass,
	"Specifies the class of the weapon that was selected.");
const ConditionMap WeaponDeselectedConditions::conditions = selection_conditions<WeaponDeselectedConditions>(
	"that has deselected the weapon.", &WeaponDeselectedConditions::weaponclass_prev,
	"Specifies the class of the weapon that was deselected.");

const std::shared_ptr<Hook<WeaponCreatedConditions>> OnWeaponCreated = Hook<WeaponCreatedConditions>::Factory(
	"On Weapon Created", "Invoked every time a weapon object is created.",
	{{"Weapon", "weapon", "The weapon object."}});
// Self and Weapon name the same object, so scripts written with either name can read it.
const std::shared_ptr<Hook<WeaponDeathConditions>> OnWeaponDelete = Hook<WeaponDeathConditions>::Factory(
	"On Weapon Delete", "Invoked whenever a weapon is deleted from the scene.",
	{{"Weapon", "weapon", "The weapon that was deleted."}, {"Self", "weapon", "An alias for \"Weapon\"."}});
// Its record carries both weapon and ship, so a script can narrow the hook by either one. It is
// declared overridable, unlike the creation and deletion hooks above.
const std::shared_ptr<OverridableHook<WeaponProximityTriggeredConditions>> OnWeaponProximityTriggered =
	OverridableHook<WeaponProximityTriggeredConditions>::Factory(
		"On Weapon Proximity Triggered",
		"Called when a ship passes a weapon's proximity checks. The weapon may then detonate immediately or, if it is "
		"a mine with a chase duration, enter chase mode.",
		{{"Weapon", "weapon", "The weapon that was triggered."},
		 {"Ship", "object", "The ship whose proximity triggered the weapon."},
		 {"Position", "vector", "The world coordinates of the weapon at the time of triggering."}});
// Shares its record type and parameter list with OnMissileDeath; the two differ in the moment they
// describe, before the missile is destroyed and after it.
const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeathStarted = Hook<WeaponDeathConditions>::Factory(
	"On Missile Death Started",
	"Called when a missile is about to be destroyed (whether by impact, interception, or expiration).",
	{{"Weapon", "weapon", "The weapon that was destroyed."}, {"Object", "object", Missile_death_object_doc}});
const std::shared_ptr<Hook<WeaponDeathConditions>> OnMissileDeath = Hook<WeaponDeathConditions>::Factory(
	"On Missile Death", "Called when a missile has been destroyed (whether by impact, interception, or expiration).",
	{{"Weapon", "weapon", "The weapon that was destroyed."}, {"Object", "object", Missile_death_object_doc}});
// Paired with OnShipDeath below, which has the same record type and parameters. This one marks the
// start of the process and is a plain Hook, while the later one is overridable.
const std::shared_ptr<Hook<ShipDeathConditions>> OnShipDeathStarted = Hook<ShipDeathConditions>::Factory(
	"On Ship Death Started", "Called when a ship starts the death process.",
	{{"Ship", "ship", "The ship that has begun the death process."},
	 {"Killer", "object", Ship_killer_doc},
	 {"Hitpos", "vector", Killing_hitpos_doc}});
const std::shared_ptr<OverridableHook<ObjectDeathConditions>> OnDeath = OverridableHook<ObjectDeathConditions>::Factory(
	"On Death",
	"Invoked when an object (ship or asteroid) has been destroyed.  Deprecated in favor of On Ship Death and On "
	"Asteroid Death.",
	{{"Self", "object", "The object that was killed"},
	 {"Ship", "ship", "The ship that was destroyed (only set for ships)"},
	 {"Killer", "object", "The object that caused the death (only set for ships)"},
	 {"Hitpos", "vector", "The position of the hit that caused the death (only set for ships and only if available)"}},
	HookDeprecationOptions(gameversion::version(23, 0, 0, 0), DeprecationLevel::LEVEL_WARN,
	                       DeprecationLevel::LEVEL_WARN));
const std::shared_ptr<OverridableHook<ShipDeathConditions>> OnShipDeath =
	OverridableHook<ShipDeathConditions>::Factory(
		"On Ship Death", "Called when a ship has been destroyed.  Supersedes On Death for ships.",
		{{"Ship", "ship", "The ship that was destroyed."},
		 {"Killer", "object", Ship_killer_doc},
		 {"Hitpos", "vector", Killing_hitpos_doc}});
// Weapon and Beam exclude each other: a turret shot sets one and leaves the other nil, so scripts
// should test before use. The firing ship is called Ship here but User in the three firing hooks
// that follow.
const std::shared_ptr<Hook<WeaponUsedConditions>> OnTurretFired = Hook<WeaponUsedConditions>::Factory(
	"On Turret Fired", "Invoked when a turret is fired.",
	{{"Ship", "ship", "The ship that has fired the turret."},
	 {"Weapon", "weapon", "The spawned weapon object (nil if the turret fired a beam)."},
	 {"Beam", "beam", "The spawned beam object (nil unless the turret fired a beam)."},
	 {"Target", "object", "The current target of the shot."}});

// This hook and the primary and secondary ones below share a record type and the parameters User
// and Target, so a script can move between them by changing only the hook name.
const std::shared_ptr<Hook<WeaponUsedConditions>> OnWeaponFired = Hook<WeaponUsedConditions>::Factory(
	"On Weapon Fired", "Invoked when a weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});
const std::shared_ptr<Hook<WeaponUsedConditions>> OnPrimaryFired = Hook<WeaponUsedConditions>::Factory(
	"On Primary Fire", "Invoked when a primary weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});
const std::shared_ptr<Hook<WeaponUsedConditions>> OnSecondaryFired = Hook<WeaponUsedConditions>::Factory(
	"On Secondary Fire", "Invoked when a secondary weapon is fired.",
	{{"User", "ship", "The ship that has fired the weapon."}, {"Target", "object", "The current target of this ship."}});
// Has its own record type, separate from that of OnWeaponDeselected, so that the condition
// \"Weapon class\" means the new weapon here and the previous one there.
const std::shared_ptr<Hook<WeaponSelectedConditions>> OnWeaponSelected = Hook<WeaponSelectedConditions>::Factory(
	"On Weapon Selected", "Invoked when a new weapon is selected.",
	{{"User", "ship", "The ship that has selected the weapon."},
	 {"Target", "object", "The current target of this ship."}});
const std::shared_ptr<Hook<WeaponDeselectedConditions>> OnWeaponDeselected = Hook<WeaponDeselectedConditions>::Factory(
	"On Weapon Deselected", "Invoked when a weapon is deselected.",
	{{"User", "ship", "The ship that has deselected the weapon."},
	 {"Target", "object", "The current target of this ship."}});

} // namespace hooks
} // namespace scripting
