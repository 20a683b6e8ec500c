/*
 * Supplies the readers and tests behind hook-local conditions and builds the ten static key maps,
 * one for each condition record. A map entry joins a key to a record member, a reader and a test.
 * The reader turns the value text into an operand once, when the condition is parsed; at each
 * firing the test receives the member's current value and that operand. A parsed condition keeps a
 * reference to its map entry, so the maps must stay unchanged and outlive every parsed condition.
 * Readers mark an unresolved name with -1, and the tests must go on rejecting it.
 */
#include "scripting/hook_conditions.h"

#include "controlconfig/controlsconfig.h"
#include "globalincs/string_case.h"
#include "object/object.h"
#include "scripting/collision_hooks.h"
#include "scripting/global_hooks.h"
#include "scripting/render_hooks.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace scripting {
namespace hooks {

// Ship names stay text and are compared at each firing, so the named ship need not exist when the
// condition is parsed. The function is there because add_condition takes a reader for every key.
TQX_string conditionParseString(const TQX_string& value)
{
	return value;
}

// The name becomes an index at parse time, which leaves a firing with one integer comparison. The
// ship classes must therefore be loaded before conditions are parsed, as the operand is not looked
// up again.
int conditionParseShipClass(const TQX_string& value)
{
	return ship_info_lookup(value.c_str());
}

int conditionParseShipType(const TQX_string& value)
{
	return ship_type_name_lookup(value.c_str());
}

int conditionParseWeaponClass(const TQX_string& value)
{
	return weapon_info_lookup(value.c_str());
}

int conditionParseObjectType(const TQX_string& value)
{
	// The position in Object_type_names is the type number itself, so conditionIsObjecttype can
	// compare it directly with an object's type.
	for (int i = 0; i < MAX_OBJECT_TYPES; ++i) {
		if (stricmp(Object_type_names[i], value.c_str()) == 0) {
			return i;
		}
	}
	return -1;
}

int conditionParseRawControl(const TQX_string& value)
{
	// Tries every value that fits in eight bits, the same range conditionCompareRawControl masks
	// to. If several codes share one text, the lowest is returned.
	for (int code = 0; code < 256; ++code) {
		if (stricmp(textify_scancode_universal(code), value.c_str()) == 0) {
			return code;
		}
	}
	return -1;
}

bool conditionCompareShip(const ship* shipp, const TQX_string& name)
{
	return shipp != nullptr && stricmp(shipp->ship_name, name.c_str()) == 0;
}

bool conditionCompareShipClass(const ship* shipp, const int& ship_class)
{
	// The check on ship_class keeps an unresolved name (-1) from matching a ship whose own index
	// is -1.
	return shipp != nullptr && ship_class >= 0 && shipp->ship_info_index == ship_class;
}

bool conditionCompareShipType(const ship* shipp, const int& ship_type)
{
	// ship_info_index is checked at both ends because it indexes Ship_info below: with 3 classes,
	// 0 to 2 go on and 3 gives false. A negative ship_type is turned away here so that it cannot
	// equal a negative class_type.
	if (shipp == nullptr || ship_type < 0 || shipp->ship_info_index < 0 ||
	    shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return false;
	}
	return Ship_info[shipp->ship_info_index].class_type == ship_type;
}

bool conditionCompareWeaponClass(const weapon* wp, const int& weapon_class)
{
	// As with ship classes, -1 must not pass by equalling an unset index.
	return wp != nullptr && weapon_class >= 0 && wp->weapon_info_index == weapon_class;
}

bool conditionIsObjecttype(const object* objp, const int& type)
{
	return objp != nullptr && type >= 0 && objp->type == type;
}

bool conditionCompareRawControl(int keycode, const int& key)
{
	// Masking drops everything above the low byte before the fold. A keycode of 310 (256 + 54)
	// becomes 54, then 42, and so matches an operand of 42. The operand itself is not folded.
	int code = keycode & 0xff;
	if (code == 54) {
		code = 42;
	} else if (code == 184) {
		code = 56;
	}
	return key >= 0 && code == key;
}

namespace {

// A ship or weapon test applied to an object: only an object of that kind can pass.
template <bool (*test)(const ship*, const int&)>
bool object_ship(const object* objp, const int& operand)
{
	// The type is tested before instance is used, because instance indexes Ships only for a ship
	// object; for a weapon it indexes Weapons. The range check then guards the array access, and
	// the order of the && terms matters.
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
	       test(&Ships[objp->instance], operand);
}
// Stands apart from object_ship because its operand is text, while that template accepts only
// tests with an integer operand.
bool object_ship_name(const object* objp, const TQX_string& name)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
	       conditionCompareShip(&Ships[objp->instance], name);
}
bool object_weapon_class(const object* objp, const int& weapon_class)
{
	// Same order as for ships: null, type, range, and only then the array access.
	return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS &&
	       conditionCompareWeaponClass(&Weapons[objp->instance], weapon_class);
}

// Either party of a collision may satisfy the key.
template <typename cache_t, bool (*test)(const object*, const cache_t&)>
bool either_object(CollisionConditions::ParticipatingObjects objects, const cache_t& operand)
{
	// Each key is tested by itself, so "Ship" may be met by one party and "Weapon class" by the
	// other. A null party simply fails its test.
	return test(objects.objp_a, operand) || test(objects.objp_b, operand);
}

// Tells whether a ship carries the weapon class in some primary or secondary bank. The slots are
// read at each firing, so a changed loadout counts at once.
bool bank_holds(const ship* shipp, const int& weapon_class)
{
	if (shipp == nullptr || weapon_class < 0) {
		return false;
	}
	// Walks all slots of the array, not a count of fitted banks; a negative slot matches nothing.
	for (int bank = 0; bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
		if (shipp->weapons.primary_bank_weapons[bank] >= 0 && shipp->weapons.primary_bank_weapons[bank] == weapon_class) {
			return true;
		}
	}
	for (int bank = 0; bank < MAX_SHIP_SECONDARY_BANKS; ++bank) {
		if (shipp->weapons.secondary_bank_weapons[bank] >= 0 &&
		    shipp->weapons.secondary_bank_weapons[bank] == weapon_class) {
			return true;
		}
	}
	return false;
}

// The list comes by value because the test's first parameter must have exactly the member's type
// for add_condition to deduce it. An empty list never matches.
bool list_holds(TQX_vector<int> classes, const int& weapon_class)
{
	return weapon_class >= 0 && std::find(classes.begin(), classes.end(), weapon_class) != classes.end();
}

// The five object keys of one object member; phrase ends each documentation text.
template <typename conditions_t>
void add_object_conditions(ConditionMap& map, const object* conditions_t::*member, const char* phrase)
{
	// Made a string first, since two character pointers cannot be joined with +.
	const TQX_string p = phrase;
	add_condition(map, "Ship", "Specifies the name of the ship " + p, member, conditionParseString, object_ship_name);
	add_condition(map, "Ship class", "Specifies the class of the ship " + p, member, conditionParseShipClass,
	              object_ship<conditionCompareShipClass>);
	add_condition(map, "Ship type", "Specifies the type of the ship " + p, member, conditionParseShipType,
	              object_ship<conditionCompareShipType>);
	// Reads the same member as the ship keys, so for one object this key and a ship key can never
	// both hold: the object is either a ship or a weapon.
	add_condition(map, "Weapon class", "Specifies the class of the weapon " + p, member, conditionParseWeaponClass,
	              object_weapon_class);
	add_condition(map, "Object type", "Specifies the type of the object " + p, member, conditionParseObjectType,
	              conditionIsObjecttype);
}

// Damage that no weapon caused carries a negative class and matches no key.
bool damage_weapon_class_matches(int weapon_class, const int& operand)
{
	// One range check covers both sides: once weapon_class is known to be 0 or more, equality also
	// rules out an operand of -1. Without it, damage with class -1 would match a misspelt weapon
	// name.
	return weapon_class >= 0 && weapon_class == operand;
}

ConditionMap ship_source_conditions()
{
	// add_condition inserts with emplace, so a key added twice to one map keeps its first entry
	// and the second is dropped silently. This holds for all the builders below.
	ConditionMap map;
	const auto source = &ShipSourceConditions::source_shipp;
	add_condition(map, "Ship", "Specifies the name of the ship that was the source of the event.", source,
	              conditionParseString, conditionCompareShip);
	add_condition(map, "Ship class", "Specifies the class of the ship that was the source of the event.", source,
	              conditionParseShipClass, conditionCompareShipClass);
	add_condition(map, "Ship type", "Specifies the type of the ship that was the source of the event.", source,
	              conditionParseShipType, conditionCompareShipType);
	return map;
}

// The ship keys carry the prefix "Target" and read a ship pointer, while "Weapon class" reads a
// plain class index from the record. That is why it needs its own test and not
// conditionCompareWeaponClass, which takes a weapon.
ConditionMap ship_damage_conditions()
{
	ConditionMap map;
	const auto target = &ShipDamageConditions::target_shipp;
	add_condition(map, "Target Ship", "Specifies the name of the ship that took damage.", target, conditionParseString,
	              conditionCompareShip);
	add_condition(map, "Target Ship class", "Specifies the class of the ship that took damage.", target,
	              conditionParseShipClass, conditionCompareShipClass);
	add_condition(map, "Target Ship type", "Specifies the type of the ship that took damage.", target,
	              conditionParseShipType, conditionCompareShipType);
	add_condition(map, "Weapon class",
	              "Specifies the class of the weapon that caused the damage. For a shockwave, this is the weapon that "
	              "created it.",
	              &ShipDamageConditions::weapon_info_index, conditionParseWeaponClass, damage_weapon_class_matches);
	return map;
}

ConditionMap collision_conditions()
{
	ConditionMap map;
	// The member holds both parties together, so every test here is wrapped in either_object, with
	// the operand type given first: text for names, int for the rest.
	const auto member = &CollisionConditions::participating_objects;
	const char* tail = " which was part of the collision. At least one ship must be part of the collision and match.";
	add_condition(map, "Ship", TQX_string("Specifies the name of the ship") + tail, member, conditionParseString,
	              either_object<TQX_string, object_ship_name>);
	add_condition(map, "Ship class", TQX_string("Specifies the class of the ship") + tail, member,
	              conditionParseShipClass, either_object<int, object_ship<conditionCompareShipClass>>);
	add_condition(map, "Ship type", TQX_string("Specifies the type of the ship") + tail, member,
	              conditionParseShipType, either_object<int, object_ship<conditionCompareShipType>>);
	add_condition(map, "Weapon class",
	              "Specifies the name of the weapon class which was part of the collision. At least one weapon must be "
	              "part of the collision and match.",
	              member, conditionParseWeaponClass, either_object<int, object_weapon_class>);
	add_condition(map, "Object type",
	              "Specifies the type of the object which was part of the collision. At least one object must match.",
	              member, conditionParseObjectType, either_object<int, conditionIsObjecttype>);
	return map;
}

ConditionMap weapon_death_conditions()
{
	ConditionMap map;
	// The record points at the weapon itself, so the test needs no step through an object.
	add_condition(map, "Weapon class", "Specifies the class of the weapon that died.", &WeaponDeathConditions::dying_wep,
	              conditionParseWeaponClass, conditionCompareWeaponClass);
	return map;
}

ConditionMap weapon_created_conditions()
{
	ConditionMap map;
	// The parent is a general object, not a ship, so the ship keys go through the object tests and
	// fail for a parent of another kind. "Weapon class" below reads the spawned weapon, not the
	// parent.
	const auto parent = &WeaponCreatedConditions::parent_objp;
	add_condition(map, "Ship", "Specifies the name of the ship that fired the weapon.", parent, conditionParseString,
	              object_ship_name);
	add_condition(map, "Ship class", "Specifies the class of the ship that fired the weapon.", parent,
	              conditionParseShipClass, object_ship<conditionCompareShipClass>);
	add_condition(map, "Ship type", "Specifies the type of the ship that fired the weapon.", parent,
	              conditionParseShipType, object_ship<conditionCompareShipType>);
	add_condition(map, "Object type", "Specifies the type of the object that is the parent of this weapon.", parent,
	              conditionParseObjectType, conditionIsObjecttype);
	add_condition(map, "Weapon class", "Specifies the class of the weapon that was fired.",
	              &WeaponCreatedConditions::spawned_wep, conditionParseWeaponClass, conditionCompareWeaponClass);
	return map;
}

ConditionMap weapon_equipped_conditions()
{
	ConditionMap map;
	add_ship_conditions(map, &WeaponEquippedConditions::user_shipp, "that has the weapon equipped.");
	// Reads the same ship member as the three keys above, but tests its banks.
	add_condition(map, "Weapon class",
	              "Specifies the class of the weapon that the ship needs to have equipped in at least one bank.",
	              &WeaponEquippedConditions::user_shipp, conditionParseWeaponClass, bank_holds);
	return map;
}

ConditionMap weapon_used_conditions()
{
	ConditionMap map;
	add_ship_conditions(map, &WeaponUsedConditions::user_shipp, "that fired the weapon.");
	// Here the operand is sought in the record's own list of classes, not in the ship's banks, so
	// a weapon that is fitted but not in that list does not match.
	add_condition(map, "Weapon class", "Specifies the class of the weapon that was fired.",
	              &WeaponUsedConditions::weaponclasses, conditionParseWeaponClass, list_holds);
	return map;
}

ConditionMap object_draw_conditions()
{
	ConditionMap map;
	// The only map that takes all five object keys from the shared helper, as its record has a
	// single object member.
	add_object_conditions(map, &ObjectDrawConditions::drawn_from_objp, "that was drawn / drawn from.");
	return map;
}

ConditionMap key_press_conditions()
{
	ConditionMap map;
	// The record's keycode may carry bits above the low byte; the test strips them, which is what
	// makes the key blind to modifiers.
	add_condition(map, "Raw KeyPress", "The key that is pressed, with no consideration for any modifier keys.",
	              &KeyPressConditions::keycode, conditionParseRawControl, conditionCompareRawControl);
	return map;
}

ConditionMap ship_death_conditions()
{
	ConditionMap map;
	add_ship_conditions(map, &ShipDeathConditions::dying_shipp, "that died.");
	return map;
}

} // namespace

// In the order of the records' declarations; no map refers to another.
const ConditionMap ShipSourceConditions::conditions = ship_source_conditions();
// A hook stores only a reference to its map, so one constructed in another unit before these lines
// run is still bound to the right object. Its keys must not be read until static construction is
// over.
const ConditionMap CollisionConditions::conditions = collision_conditions();
const ConditionMap ShipDeathConditions::conditions = ship_death_conditions();
const ConditionMap ShipDamageConditions::conditions = ship_damage_conditions();
const ConditionMap WeaponDeathConditions::conditions = weapon_death_conditions();
const ConditionMap WeaponCreatedConditions::conditions = weapon_created_conditions();
const ConditionMap WeaponEquippedConditions::conditions = weapon_equipped_conditions();
const ConditionMap WeaponUsedConditions::conditions = weapon_used_conditions();
const ConditionMap ObjectDrawConditions::conditions = object_draw_conditions();
const ConditionMap KeyPressConditions::conditions = key_press_conditions();

} // namespace hooks
} // namespace scripting
