// The "ship" script type: its class, fuel, energy, countermeasures, autoaim, trigger, cockpit
// displays and weapon bank sets.

#include "hud/hud.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/shipbank.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>
#include <iterator>

namespace scripting {
namespace api {

namespace {

// ---- Numbers of the ship and of its class -------------------------------------------------------

// Fuel and its capacity take 0 and up; the others anything above -1, as they always have.
enum class accept { non_negative, above_minus_one };

// Resolves a member pointer to the field inside this one ship, so a write through the result
// affects no other ship.
float* ship_field(ship* sp, float ship::*field)
{
	return &(sp->*field);
}
// Resolves to the field in the shared class entry, so a write through the result changes the value
// for all ships of that class. The ship's class index must be a valid one.
float* class_field(ship* sp, float ship_info::*field)
{
	return &(Ship_info[sp->ship_info_index].*field);
}

// One body serves as getter and setter for the float properties below. The member pointer and the
// acceptance rule are template arguments, so each property gets its own plain function to
// register. A refused value changes nothing, and the script gets back whatever the field holds
// afterwards.
template <typename Field, Field F, accept Rule>
int ship_number(lua_State* L)
{
	object_h* h = nullptr;
	// Chosen to fail both rules, so an assignment that supplies no number leaves the field
	// unchanged.
	float value = -1.0f;
	ship* sp = ship_args(L, "o|f", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	float* field = nullptr;
	// Has to be decided at compile time: a member pointer of one struct does not convert to that
	// of the other, so the branch not taken would fail to compile.
	if constexpr (std::is_same_v<Field, float ship::*>) {
		field = ship_field(sp, F);
	} else {
		field = class_field(sp, F);
	}
	// A value of -0.5 is refused for fuel but accepted under the other rule, and -1 is refused by
	// both. NaN fails either comparison.
	const bool ok = Rule == accept::non_negative ? value >= 0.0f : value > -1.0f;
	if (is_assignment(L) && ok) {
		*field = value;
	}
	return ade_set_args(L, "f", *field);
}

// The owner decides where the value lives: ship gives a field of the single ship, ship_info one
// shared by its class. The field must be a float, since its address has to match the template's
// member pointer type.
#define VT2_SHIP_NUMBER(name, owner, field, rule, desc, ret)                                                         \
	const ade_virtvar l_Ship_##name(#name, ship_number<float owner::*, &owner::field, accept::rule>, *get_l_Ship(),   \
	                                "number", desc, "number", ret)

VT2_SHIP_NUMBER(AfterburnerFuelLeft, ship, afterburner_fuel, non_negative, "Afterburner fuel left",
                "Afterburner fuel left, or 0 if handle is invalid");
// Held in the class entry, so assigning through one ship changes the capacity for all ships of its
// class.
VT2_SHIP_NUMBER(AfterburnerFuelMax, ship_info, afterburner_fuel_capacity, non_negative, "Afterburner fuel capacity",
                "Afterburner fuel capacity, or 0 if handle is invalid");

// Assigning a class outside the table is ignored. The result is read from the ship after any
// change, so the script sees the class the ship really has.
int ship_Class(lua_State* L)
{
	object_h* h = nullptr;
	int cls = -1;
	ship* sp = ship_args(L, "o|o", &h, l_Shipclass.Get(&cls));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_Shipclass.Set(-1));
	}
	if (is_assignment(L) && cls >= 0 && static_cast<size_t>(cls) < Ship_info.size()) {
		// The ship code wants the ship's index, which is its distance from the start of the Ships
		// array.
		change_ship_type(static_cast<int>(sp - Ships), cls, 1);
		// The HUD and cockpit displays depend on the class of the player's ship, so they are set
		// up again here. The old displays are cleared before new ones are made; other ships skip
		// this.
		if (sp == Player_ship) {
			set_current_hud();
			ship_clear_cockpit_displays();
			ship_init_cockpit_displays(sp);
		}
	}
	if (sp->ship_info_index < 0) {
		return ade_set_error(L, "o", l_Shipclass.Set(-1));
	}
	return ade_set_args(L, "o", l_Shipclass.Set(sp->ship_info_index));
}
const ade_virtvar l_Ship_Class("Class", ship_Class, *get_l_Ship(), "shipclass", "Ship class", "shipclass",
                               "Ship class, or invalid shipclass handle if ship handle is invalid");

// The default of -1 makes an assignment without a number do nothing, while 0 is accepted and
// empties the store. No upper limit is applied here.
int ship_CountermeasuresLeft(lua_State* L)
{
	object_h* h = nullptr;
	int value = -1;
	ship* sp = ship_args(L, "o|i", &h, &value);
	if (sp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (is_assignment(L) && value >= 0) {
		sp->cmeasure_count = value;
	}
	return ade_set_args(L, "i", sp->cmeasure_count);
}
const ade_virtvar l_Ship_CountermeasuresLeft("CountermeasuresLeft", ship_CountermeasuresLeft, *get_l_Ship(), "number",
                                             "Number of countermeasures left", "number",
                                             "Countermeasures left, or 0 if ship handle is invalid");

int ship_CockpitDisplays(lua_State* L)
{
	object_h* h = nullptr;
	cockpit_displays_h* ignored = nullptr;
	if (ship_args(L, "o|o", &h, l_CockpitDisplays.GetPtr(&ignored)) == nullptr) {
		return ade_set_error(L, "o", l_CockpitDisplays.Set(cockpit_displays_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Attempted to use incomplete feature: Cockpit displays copy");
	}
	// The handle is built from the object number and not from a ship pointer.
	return ade_set_args(L, "o", l_CockpitDisplays.Set(cockpit_displays_h(h->objnum)));
}
const ade_virtvar l_Ship_CockpitDisplays("CockpitDisplays", ship_CockpitDisplays, *get_l_Ship(), "displays",
                                         "An array of the cockpit displays on this ship.<br>NOTE: Only the ship of "
                                         "the player has these",
                                         "displays", "displays handle or invalid handle on error");

// An assignment has three outcomes: -1 removes the countermeasure, an index inside the weapon
// table selects that class, and anything else leaves the present one in place.
int ship_CountermeasureClass(lua_State* L)
{
	object_h* h = nullptr;
	int cls = -1;
	ship* sp = ship_args(L, "o|o", &h, l_Weaponclass.Get(&cls));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_Weaponclass.Set(-1));
	}
	if (is_assignment(L)) {
		// nil and the invalid class both read as -1: no countermeasure.
		if (cls == -1) {
			sp->current_cmeasure = -1;
		} else if (cls >= 0 && static_cast<size_t>(cls) < Weapon_info.size()) {
			sp->current_cmeasure = cls;
		}
	}
	// A ship without a countermeasure answers with the invalid class, the same result as an
	// invalid ship handle.
	if (sp->current_cmeasure < 0) {
		return ade_set_error(L, "o", l_Weaponclass.Set(-1));
	}
	return ade_set_args(L, "o", l_Weaponclass.Set(sp->current_cmeasure));
}
const ade_virtvar l_Ship_CountermeasureClass("CountermeasureClass", ship_CountermeasureClass, *get_l_Ship(),
                                             "weaponclass", "Weapon class mounted on this ship's countermeasure point",
                                             "weaponclass",
                                             "Countermeasure hardpoint weapon class, or invalid weaponclass handle if "
                                             "no countermeasure class or ship handle is invalid");

VT2_SHIP_NUMBER(HitpointsMax, ship, ship_max_hull_strength, above_minus_one, "Total hitpoints",
                "Ship maximum hitpoints, or 0 if handle is invalid");
// The value is a fraction per second and is stored as given: 0.02 stands for 2 percent, and 2
// would mean 200 percent.
VT2_SHIP_NUMBER(ShieldRegenRate, ship, max_shield_regen_per_second, above_minus_one,
                "Maximum percentage/100 of shield energy regenerated per second. For example, 0.02 = 2% recharge per "
                "second.",
                "Ship maximum shield regeneration rate, or 0 if handle is invalid");
VT2_SHIP_NUMBER(WeaponRegenRate, ship, max_weapon_regen_per_second, above_minus_one,
                "Maximum percentage/100 of weapon energy regenerated per second. For example, 0.02 = 2% recharge per "
                "second.",
                "Ship maximum weapon regeneration rate, or 0 if handle is invalid");
VT2_SHIP_NUMBER(WeaponEnergyLeft, ship, weapon_energy, above_minus_one, "Current weapon energy reserves",
                "Ship current weapon energy reserve level, or 0 if invalid");
// Unlike WeaponEnergyLeft, this is a class value, so an assignment reaches all ships of the class.
VT2_SHIP_NUMBER(WeaponEnergyMax, ship_info, max_weapon_reserve, above_minus_one, "Maximum weapon energy",
                "Ship maximum weapon energy reserve level, or 0 if invalid");
#undef VT2_SHIP_NUMBER

constexpr float Autoaim_pi = 3.1415927f;

// Scripts work in degrees while the ship stores radians, so the value is converted in both
// directions. The result is computed from the stored angle and may differ from the assigned number
// by rounding.
int ship_AutoaimFOV(lua_State* L)
{
	object_h* h = nullptr;
	float degrees = -1.0f;
	ship* sp = ship_args(L, "o|f", &h, &degrees);
	if (sp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L) && degrees >= 0.0f) {
		// Capped at 180 before converting: 90 is stored as about 1.5708, and 270 is stored as pi
		// and reads back as 180.
		sp->autoaim_fov = std::min(degrees, 180.0f) * Autoaim_pi / 180.0f;
	}
	return ade_set_args(L, "f", sp->autoaim_fov * 180.0f / Autoaim_pi);
}
const ade_virtvar l_Ship_AutoaimFOV("AutoaimFOV", ship_AutoaimFOV, *get_l_Ship(), "number",
                                    "FOV of ship's autoaim, if any", "number",
                                    "FOV (in degrees), or 0 if ship uses no autoaim or if handle is invalid");

// An invalid ship gives nil rather than false, so a script can tell it apart from a trigger that
// is not pressed.
int ship_PrimaryTriggerDown(lua_State* L)
{
	object_h* h = nullptr;
	bool down = false;
	ship* sp = ship_args(L, "o|b", &h, &down);
	if (sp == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		sp->flags.set(Ship::Ship_Flags::Trigger_down, down);
	}
	return ade_set_args(L, "b", sp->flags[Ship::Ship_Flags::Trigger_down]);
}
const ade_virtvar l_Ship_PrimaryTriggerDown("PrimaryTriggerDown", ship_PrimaryTriggerDown, *get_l_Ship(), "boolean",
                                            "Determines if primary trigger is pressed or not", "boolean",
                                            "True if pressed, false if not, nil if ship handle is invalid");

// ---- Bank sets ----------------------------------------------------------------------------------

template <typename T, size_t N>
void copy_array(T (&to)[N], const T (&from)[N])
{
	std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Copies the state of one kind of bank field by field and leaves the other kinds alone, which is
// why the whole struct is not assigned. A per-bank field added to ship_weapon has to be added here
// as well, or the target keeps its old value beside the copied ones.
void copy_bank_set(ship_weapon* to, const ship_weapon* from, int kind)
{
	switch (kind) {
	case SWH_PRIMARY:
		// The selected bank and the bank count travel with the arrays they refer to; copying only
		// some of them could leave a selection that does not fit the banks.
		to->current_primary_bank = from->current_primary_bank;
		to->num_primary_banks = from->num_primary_banks;
		// Fire stamps are copied as they are, so the target takes over the source's remaining wait
		// before its next shot.
		copy_array(to->next_primary_fire_stamp, from->next_primary_fire_stamp);
		copy_array(to->primary_animation_done_time, from->primary_animation_done_time);
		copy_array(to->primary_animation_position, from->primary_animation_position);
		copy_array(to->primary_bank_ammo, from->primary_bank_ammo);
		copy_array(to->primary_bank_capacity, from->primary_bank_capacity);
		copy_array(to->primary_bank_rearm_time, from->primary_bank_rearm_time);
		copy_array(to->primary_bank_start_ammo, from->primary_bank_start_ammo);
		copy_array(to->primary_bank_weapons, from->primary_bank_weapons);
		break;
	case SWH_SECONDARY:
		to->current_secondary_bank = from->current_secondary_bank;
		to->num_secondary_banks = from->num_secondary_banks;
		copy_array(to->next_secondary_fire_stamp, from->next_secondary_fire_stamp);
		copy_array(to->secondary_animation_done_time, from->secondary_animation_done_time);
		copy_array(to->secondary_animation_position, from->secondary_animation_position);
		copy_array(to->secondary_bank_ammo, from->secondary_bank_ammo);
		copy_array(to->secondary_bank_capacity, from->secondary_bank_capacity);
		copy_array(to->secondary_bank_rearm_time, from->secondary_bank_rearm_time);
		copy_array(to->secondary_bank_start_ammo, from->secondary_bank_start_ammo);
		copy_array(to->secondary_bank_weapons, from->secondary_bank_weapons);
		// The next slot is kept for secondary banks only; the primary case has no counterpart to
		// copy.
		copy_array(to->secondary_next_slot, from->secondary_next_slot);
		break;
	// Takes every kind other than primary and secondary, which for the properties below means
	// tertiary. These fields are single values, so plain assignment is enough.
	default:
		to->current_tertiary_bank = from->current_tertiary_bank;
		to->num_tertiary_banks = from->num_tertiary_banks;
		to->next_tertiary_fire_stamp = from->next_tertiary_fire_stamp;
		to->tertiary_bank_ammo = from->tertiary_bank_ammo;
		to->tertiary_bank_capacity = from->tertiary_bank_capacity;
		to->tertiary_bank_rearm_time = from->tertiary_bank_rearm_time;
		to->tertiary_bank_start_ammo = from->tertiary_bank_start_ammo;
		break;
	}
}

// Getter and setter for one bank set, with the kind fixed at compile time so that the three
// properties can share this body. An assignment without a valid source changes nothing and still
// returns the ship's own set.
template <int Kind>
int ship_banks(lua_State* L)
{
	object_h* h = nullptr;
	ship_banktype_h* source = nullptr;
	ship* sp = ship_args(L, "o|o", &h, l_WeaponBankType.GetPtr(&source));
	if (sp == nullptr) {
		return ade_set_error(L, "o", l_WeaponBankType.Set(ship_banktype_h()));
	}
	// Only the source's ship counts: its banks of this set's kind are copied.
	if (is_assignment(L) && source != nullptr && source->isValid()) {
		// The kind comes from the property assigned to and not from the source handle: assigning
		// another ship's SecondaryBanks to PrimaryBanks copies that ship's primary banks.
		copy_bank_set(&sp->weapons, &source->shipp()->weapons, Kind);
	}
	// The handle gets the address of the ship's own weapons, not a copy of them, along with the
	// object they belong to.
	return ade_set_args(L, "o", l_WeaponBankType.Set(ship_banktype_h(h->objp(), &sp->weapons, Kind)));
}
const ade_virtvar l_Ship_PrimaryBanks("PrimaryBanks", ship_banks<SWH_PRIMARY>, *get_l_Ship(), "weaponbanktype",
                                      "Array of primary weapon banks", "weaponbanktype",
                                      "Primary weapon banks, or invalid weaponbanktype handle if ship handle is "
                                      "invalid");
const ade_virtvar l_Ship_SecondaryBanks("SecondaryBanks", ship_banks<SWH_SECONDARY>, *get_l_Ship(), "weaponbanktype",
                                        "Array of secondary weapon banks", "weaponbanktype",
                                        "Secondary weapon banks, or invalid weaponbanktype handle if ship handle is "
                                        "invalid");
const ade_virtvar l_Ship_TertiaryBanks("TertiaryBanks", ship_banks<SWH_TERTIARY>, *get_l_Ship(), "weaponbanktype",
                                       "Array of tertiary weapon banks", "weaponbanktype",
                                       "Tertiary weapon banks, or invalid weaponbanktype handle if ship handle is "
                                       "invalid");

} // namespace

} // namespace api
} // namespace scripting
