#include "scripting/hook_conditions.h"

#include "controlconfig/controlsconfig.h"
#include "globalincs/string_case.h"
#include "object/object.h"
#include "scripting/global_hooks.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace scripting {
namespace hooks {

TQX_string conditionParseString(const TQX_string& value)
{
	return value;
}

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
	for (int i = 0; i < MAX_OBJECT_TYPES; ++i) {
		if (stricmp(Object_type_names[i], value.c_str()) == 0) {
			return i;
		}
	}
	return -1;
}

int conditionParseRawControl(const TQX_string& value)
{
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
	return shipp != nullptr && ship_class >= 0 && shipp->ship_info_index == ship_class;
}

bool conditionCompareShipType(const ship* shipp, const int& ship_type)
{
	if (shipp == nullptr || ship_type < 0 || shipp->ship_info_index < 0 ||
	    shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return false;
	}
	return Ship_info[shipp->ship_info_index].class_type == ship_type;
}

bool conditionCompareWeaponClass(const weapon* wp, const int& weapon_class)
{
	return wp != nullptr && weapon_class >= 0 && wp->weapon_info_index == weapon_class;
}

bool conditionIsObjecttype(const object* objp, const int& type)
{
	return objp != nullptr && type >= 0 && objp->type == type;
}

bool conditionCompareRawControl(int keycode, const int& key)
{
	int code = keycode & 0xff;
	if (code == 54) {
		code = 42;
	} else if (code == 184) {
		code = 56;
	}
	return key >= 0 && code == key;
}

namespace {

ConditionMap key_press_conditions()
{
	ConditionMap map;
	add_condition(map, "Raw KeyPress", "The key that is pressed, with no consideration for any modifier keys.",
	              &KeyPressConditions::keycode, conditionParseRawControl, conditionCompareRawControl);
	return map;
}

ConditionMap ship_death_conditions()
{
	ConditionMap map;
	add_ship_conditions(map, &ShipDeathConditions::shipp, "that died.");
	return map;
}

} // namespace

// In the order of the records' declarations; no map refers to another.
const ConditionMap ShipDeathConditions::conditions = ship_death_conditions();
const ConditionMap KeyPressConditions::conditions = key_press_conditions();

} // namespace hooks
} // namespace scripting
