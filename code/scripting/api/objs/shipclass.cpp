// The "shipclass" script type and its default weapon arrays "default_primary" and
// "default_secondary": an index into the ship class table. Writes change the class record all
// ships of the class share; no live ship is touched.

#include "hud/hudparse.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

namespace scripting {
namespace api {

namespace {

using SIF = Ship::Info_Flags;

// Exposes the ship class table to Lua through handles that carry a class index instead of a
// pointer. Nearly all members go through sc_args, which parses the arguments, checks the index and
// yields the class record, or null. They then store an acceptable assignment or refuse it through
// refuse_write, and return what the record holds. Templates over a field pointer cover members
// that differ just in the field they touch, and the default weapon arrays reuse the class index as
// their own handle value.
bool shipclass_valid(const void* v)
{
	// Takes an untyped pointer because the same function is registered as validator for three
	// script types, each storing a plain int. The sign test comes first, so the cast to an
	// unsigned size is reached with non-negative values.
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Ship_info.size();
}

// The registration objects in this section are built during static initialisation and call this
// while being constructed, so the type has to be obtainable that early.
const ade_obj<int>& sc_type()
{
	return *get_l_Shipclass();
}

// Reports an attempt to assign a read-only member and does nothing on a plain read. The callers
// run the same code for both cases and contain no store, so the record keeps its value. The
// message goes through "%s" so that a percent sign in it is not taken as a format.
void refuse_write(lua_State* L, const char* message)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "%s", message);
	}
}

// ---- Default weapon arrays ------------------------------------------------------------------------

template <bool Primary>
int default_bank_index(lua_State* L)
{
	// The handle types for primaries and secondaries differ, but both hold the index of the ship
	// class and not of a weapon.
	const ade_obj<int>& type = Primary ? *get_l_Default_Primary() : *get_l_Default_Secondary();
	int idx = -1;
	int bank = 0;
	// No result means nil to the script, both here and for a bank out of range. The documented
	// "nil if the bank is invalid" rests on these returns.
	if (!ade_get_args(L, "oi", type.Get(&idx), &bank) || !shipclass_valid(&idx)) {
		return 0;
	}
	// Placed before the range check, so assigning to a bank that does not exist is reported as
	// well.
	refuse_write(L, "This property is read only.");
	const ship_info& si = Ship_info[static_cast<size_t>(idx)];
	const int count = Primary ? si.num_primary_banks : si.num_secondary_banks;
	// Banks count from 1 in scripts. A class with two primary banks accepts 1 and 2, which read
	// elements 0 and 1; 0 and 3 give nil.
	if (bank < 1 || bank > count) {
		return 0;
	}
	const int weapon = Primary ? si.primary_bank_weapons[bank - 1] : si.secondary_bank_weapons[bank - 1];
	return ade_set_args(L, "o", get_l_Weaponclass()->Set(weapon));
}
template <bool Primary>
int default_bank_len(lua_State* L)
{
	const ade_obj<int>& type = Primary ? *get_l_Default_Primary() : *get_l_Default_Secondary();
	int idx = -1;
	// A bad handle gives nil here and not 0, so a script can tell it from a class without banks of
	// this kind.
	if (!ade_get_args(L, "o", type.Get(&idx)) || !shipclass_valid(&idx)) {
		return 0;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(idx)];
	return ade_set_args(L, "i", Primary ? si.num_primary_banks : si.num_secondary_banks);
}

// Registers the test that decides whether a handle of this type counts as valid. The secondary
// array and the class type use the same function, so the three agree on which indices exist.
const ade_validator l_Default_Primary_validator(*get_l_Default_Primary(), &shipclass_valid);
const ade_indexer l_Default_Primary_index(default_bank_index<true>, *get_l_Default_Primary(), "number idx",
                                          "Array of ship default primaries for each bank. Returns the Weapon Class or "
                                          "nil if the bank is invalid for the ship class.",
                                          "weaponclass", "The weapon index");
const ade_func l_Default_Primary_len("__len", default_bank_len<true>, *get_l_Default_Primary(), nullptr,
                                     "The number of primary banks with defaults", "number",
                                     "The number of primary banks with defaults");
const ade_validator l_Default_Secondary_validator(*get_l_Default_Secondary(), &shipclass_valid);
const ade_indexer l_Default_Secondary_index(default_bank_index<false>, *get_l_Default_Secondary(), "number idx",
                                            "Array of ship default secondaries for each bank. Returns the Weapon Class "
                                            "or nil if the bank is invalid for the ship class.",
                                            "weaponclass", "The weapon index");
const ade_func l_Default_Secondary_len("__len", default_bank_len<false>, *get_l_Default_Secondary(), nullptr,
                                       "The number of secondary banks with defaults", "number",
                                       "The number of secondary banks with defaults");

// ---- Ship class -----------------------------------------------------------------------------------

const ade_validator l_Shipclass_validator(sc_type(), &shipclass_valid);

// The class of a handle argument, or null when the arguments fail or the index is outside.
template <typename... Args>
ship_info* sc_args(lua_State* L, const char* fmt, Args&&... args)
{
	// Starts out of range, so an index that was not filled in cannot be mistaken for class 0.
	int idx = -1;
	if (!ade_get_args(L, fmt, sc_type().Get(&idx), std::forward<Args>(args)...) || !shipclass_valid(&idx)) {
		return nullptr;
	}
	// Points into the table itself, so writes through it reach the shared class record. Use it
	// within the current call and do not keep it, because growing the table could move its
	// elements.
	return &Ship_info[static_cast<size_t>(idx)];
}
// Recovers the table index from a record's address. The pointer must be an element of Ship_info,
// as those from sc_args are: for the address of element 3 the result is 3. Members use it when
// they need the index for a new handle or a set.
int sc_index(const ship_info* sip)
{
	return static_cast<int>(sip - Ship_info.data());
}

int sc_tostring(lua_State* L)
{
	const char* unused = nullptr;
	// Accepts an optional string that is not used, so a call with a second argument still parses.
	ship_info* sip = sc_args(L, "o|s", &unused);
	return sip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", sip->name);
}
const ade_func l_Shipclass_tostring("__tostring", sc_tostring, sc_type(), nullptr, "Ship class name", "string",
                                    "Ship class name, or an empty string if handle is invalid");

int sc_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	// Both handles must name existing classes. Two invalid handles therefore compare unequal even
	// when they carry the same index, such as -1 and -1.
	if (!ade_get_args(L, "oo", sc_type().Get(&a), sc_type().Get(&b)) || !shipclass_valid(&a) ||
	    !shipclass_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Shipclass_eq("__eq", sc_eq, sc_type(), "shipclass, shipclass", "Checks if the two classes are equal",
                              "boolean", "true if equal, false otherwise");

// Reads or writes a name kept in a fixed array inside the record. Fixing the array size in the
// template parameter makes the compiler reject fields of another length, so the NAME_LENGTH given
// to the copy matches the buffer.
template <char (ship_info::*Field)[NAME_LENGTH]>
int sc_fixed_text(lua_State* L)
{
	const char* s = nullptr;
	ship_info* sip = sc_args(L, "o|s", &s);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Nil leaves the text alone here, unlike the descriptive texts further down, which it empties.
	if (class_member_assigning(L) && s != nullptr) {
		class_copy_fixed(sip->*Field, NAME_LENGTH, s);
	}
	// Returns the record's buffer and not the script's string, so a script sees what was really
	// stored.
	return ade_set_args(L, "s", sip->*Field);
}
// Lookups by name go through the table's name index, so a rename rebuilds it.
int sc_Name(lua_State* L)
{
	const char* s = nullptr;
	ship_info* sip = sc_args(L, "o|s", &s);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && s != nullptr) {
		// Separate from sc_fixed_text just because of the index: any other code that changes a
		// class name has to rebuild it too.
		class_copy_fixed(sip->name, NAME_LENGTH, s);
		// Has to come after the copy, so that the index is built from the new name.
		ship_build_name_index();
	}
	return ade_set_args(L, "s", sip->name);
}
const ade_virtvar l_Shipclass_Name("Name", sc_Name, sc_type(), "string", "Ship class name",
                                   "string", "Ship class name, or an empty string if handle is invalid");
const ade_virtvar l_Shipclass_ShortName("ShortName", sc_fixed_text<&ship_info::short_name>, sc_type(), "string",
                                        "Ship class short name", "string",
                                        "Ship short name, or empty string if handle is invalid");

// The descriptive texts: an assignment without a string empties them.
template <TQX_string ship_info::*Field>
int sc_text(lua_State* L)
{
	const char* s = nullptr;
	ship_info* sip = sc_args(L, "o|s", &s);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L)) {
		// The null case is turned into an empty string because a string cannot be assigned from a
		// null pointer.
		sip->*Field = s != nullptr ? s : "";
	}
	// The parentheses are required: a member call binds tighter than the pointer-to-member
	// operator.
	return ade_set_args(L, "s", (sip->*Field).c_str());
}
const ade_virtvar l_Shipclass_TypeString("TypeString", sc_text<&ship_info::type_str>, sc_type(), "string",
                                         "Ship class type string", "string",
                                         "Type string, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_ManeuverabilityString("ManeuverabilityString", sc_text<&ship_info::maneuverability_str>,
                                                    sc_type(), "string", "Ship class maneuverability string",
                                                    "string", "Maneuverability string, or empty string if handle is "
                                                              "invalid");
const ade_virtvar l_Shipclass_ArmorString("ArmorString", sc_text<&ship_info::armor_str>, sc_type(), "string",
                                          "Ship class armor string", "string",
                                          "Armor string, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_ManufacturerString("ManufacturerString", sc_text<&ship_info::manufacturer_str>,
                                                 sc_type(), "string", "Ship class manufacturer", "string",
                                                 "Manufacturer, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_LengthString("LengthString", sc_text<&ship_info::ship_length>, sc_type(), "string",
                                           "Ship class length", "string",
                                           "Length, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_GunMountsString("GunMountsString", sc_text<&ship_info::gun_mounts>, sc_type(),
                                              "string", "Ship class gun mounts", "string",
                                              "Gun mounts, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_MissileBanksString("MissileBanksString", sc_text<&ship_info::missile_banks>, sc_type(),
                                                 "string", "Ship class missile banks", "string",
                                                 "Missile banks, or empty string if handle is invalid");

int sc_VelocityString(lua_State* L)
{
	const char* unused = nullptr;
	ship_info* sip = sc_args(L, "o|s", &unused);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Velocity has no setter because the text is derived from max_vel on each read; no string is
	// stored that an assignment could replace.
	refuse_write(L, "Setting Velocity is not supported");
	// Truncated as the tech room shows it; a table's huge speed must not overflow the integer.
	const double raw = static_cast<double>(sip->max_vel.xyz.z) * Hud_speed_multiplier;
	// NaN is handled first, since clamp would pass it through and converting it to int is
	// undefined. The limits are compared as doubles because a float cannot hold INT_MAX exactly
	// and would round it up past the integer range. A speed of 75.9 is shown as 75.
	const double speed = std::isnan(raw) ? 0.0 : std::clamp(raw, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
	char text[64];
	// The format is looked up for the player's language, so its length is not known here; snprintf
	// cuts the text to fit the buffer.
	snprintf(text, sizeof(text), XSTR("%d m/s", 743), static_cast<int>(speed));
	return ade_set_args(L, "s", text);
}
const ade_virtvar l_Shipclass_VelocityString("VelocityString", sc_VelocityString, sc_type(), "string",
                                             "Ship class velocity", "string",
                                             "Ship velocity, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_Description("Description", sc_text<&ship_info::desc>, sc_type(), "string",
                                          "Ship class description", "string",
                                          "Description, or empty string if handle is invalid");

// Common reader for the three selection screen file names. The field is a template argument and
// the message an ordinary one, so the small functions below exist to supply the message and to
// offer the one-parameter signature that registration expects.
template <char (ship_info::*Field)[NAME_LENGTH]>
int sc_select_file(lua_State* L, const char* message)
{
	const char* unused = nullptr;
	ship_info* sip = sc_args(L, "o|s", &unused);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An assigned string is parsed but dropped; the file name returned is still the one in the
	// class record.
	refuse_write(L, message);
	return ade_set_args(L, "s", sip->*Field);
}
int sc_SelectIconFilename(lua_State* L)
{
	return sc_select_file<&ship_info::icon_filename>(L, "Setting Select Icon is not supported");
}
int sc_SelectAnimFilename(lua_State* L)
{
	return sc_select_file<&ship_info::anim_filename>(L, "Setting Select Anim is not supported");
}
int sc_SelectOverheadFilename(lua_State* L)
{
	return sc_select_file<&ship_info::overhead_filename>(L, "Setting Select Overhead Image is not supported");
}
const ade_virtvar l_Shipclass_SelectIconFilename("SelectIconFilename", sc_SelectIconFilename, sc_type(), "string",
                                                 "Ship class select icon filename", "string",
                                                 "Filename, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_SelectAnimFilename("SelectAnimFilename", sc_SelectAnimFilename, sc_type(), "string",
                                                 "Ship class select animation filename", "string",
                                                 "Filename, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_SelectOverheadFilename("SelectOverheadFilename", sc_SelectOverheadFilename, sc_type(),
                                                     "string", "Ship class select overhead filename", "string",
                                                     "Filename, or empty string if handle is invalid");
const ade_virtvar l_Shipclass_TechDescription("TechDescription", sc_text<&ship_info::tech_desc>, sc_type(), "string",
                                              "Ship class tech description", "string",
                                              "Tech description, or empty string if handle is invalid");

// ---- Banks ------------------------------------------------------------------------------------------

template <bool Primary>
int sc_num_banks(lua_State* L)
{
	// The format takes the handle alone, as the value of an attempted assignment is of no interest
	// here.
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return 0;
	}
	refuse_write(L, "Setting number of banks is not supported");
	return ade_set_args(L, "i", Primary ? sip->num_primary_banks : sip->num_secondary_banks);
}
template <bool Primary>
int sc_bank_capacity(lua_State* L)
{
	int bank = 0;
	ship_info* sip = sc_args(L, "oi", &bank);
	if (sip == nullptr) {
		return 0;
	}
	const int count = Primary ? sip->num_primary_banks : sip->num_secondary_banks;
	// Checked against the banks this class has and not against the size of the arrays, so slots
	// beyond the count are not exposed to scripts.
	if (bank < 1 || bank > count) {
		return 0;
	}
	// The class's capacity is reported. A live ship has its own capacity in its weapon record,
	// which scripts may have changed through the bank handles.
	return ade_set_args(L, "i",
	                    Primary ? sip->primary_bank_ammo_capacity[bank - 1] : sip->secondary_bank_ammo_capacity[bank - 1]);
}
const ade_virtvar l_Shipclass_numPrimaryBanks("numPrimaryBanks", sc_num_banks<true>, sc_type(), nullptr,
                                              "Number of primary banks on this ship class", "number",
                                              "number of banks or nil is ship handle is invalid");
const ade_func l_Shipclass_getPrimaryBankCapacity("getPrimaryBankCapacity", sc_bank_capacity<true>, sc_type(),
                                                  "number index",
                                                  "Returns the capacity of the specified primary bank", "number",
                                                  "The bank capacity or nil if the index is invalid");
const ade_virtvar l_Shipclass_numSecondaryBanks("numSecondaryBanks", sc_num_banks<false>, sc_type(), nullptr,
                                                "Number of secondary banks on this ship class", "number",
                                                "number of banks or nil is ship handle is invalid");
const ade_func l_Shipclass_getSecondaryBankCapacity("getSecondaryBankCapacity", sc_bank_capacity<false>, sc_type(),
                                                    "number index",
                                                    "Returns the capacity of the specified secondary bank", "number",
                                                    "The bank capacity or nil if the index is invalid");

// Returns a light handle and copies no weapons. Each later lookup in the array reads the class
// record again, so changes to the defaults show up through handles a script already holds.
template <bool Primary>
int sc_defaults(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return 0;
	}
	refuse_write(L, "This property is read only.");
	const ade_obj<int>& type = Primary ? *get_l_Default_Primary() : *get_l_Default_Secondary();
	// The class index becomes the new handle's value, the same number that default_bank_index and
	// default_bank_len read back.
	return ade_set_args(L, "o", type.Set(sc_index(sip)));
}
const ade_virtvar l_Shipclass_defaultPrimaries("defaultPrimaries", sc_defaults<true>, sc_type(), "number",
                                               "Array of default primary weapons", "default_primary",
                                               "The weapons array or nil if handle is invalid");
const ade_virtvar l_Shipclass_defaultSecondaries("defaultSecondaries", sc_defaults<false>, sc_type(), "number",
                                                 "Array of default secondary weapons", "default_secondary",
                                                 "The weapons array or nil if handle is invalid");

// Checks its arguments in script numbering, starting at 1, and converts them to the engine's
// numbering from 0 at the end. Arguments outside the range give false, the same answer as for a
// weapon that is not allowed.
int sc_isWeaponAllowedOnShip(lua_State* L)
{
	int weapon = 0;
	int bank = 0;
	ship_info* sip = sc_args(L, "oi|i", &weapon, &bank);
	if (sip == nullptr || weapon < 1 || weapon > weapon_info_size()) {
		return ade_set_error(L, "b", false);
	}
	// Zero is what bank holds when the argument is left out, so it passes as "no particular bank".
	// Otherwise the limit is the number of primary and secondary banks together.
	if (bank != 0 && (bank < 1 || bank > sip->num_primary_banks + sip->num_secondary_banks)) {
		return ade_set_error(L, "b", false);
	}
	// An omitted bank becomes -1, which is below any bank count and so skips the shift that
	// follows.
	int engine_bank = bank - 1;
	if (engine_bank >= sip->num_primary_banks) {
		// Scripts number the secondaries right after the primaries the class has, while the engine
		// places them after the room for all primaries. With two primary banks and
		// MAX_SHIP_PRIMARY_BANKS at 3, script bank 3 becomes 2, then 2 + 3 - 2 = 3, the first
		// secondary slot. Script bank 2 becomes 1 and needs no shift.
		engine_bank += MAX_SHIP_PRIMARY_BANKS - sip->num_primary_banks;
	}
	return ade_set_args(L, "b", ship_class_bank_allows_weapon(sip, engine_bank, weapon - 1));
}
const ade_func l_Shipclass_isWeaponAllowedOnShip("isWeaponAllowedOnShip", sc_isWeaponAllowedOnShip, sc_type(),
                                                 "number index, [number bank]",
                                                 "Gets whether or not a weapon is allowed on a ship class. Optionally "
                                                 "check a specific bank. Banks are 1 to a maximum of 7 where the first "
                                                 "banks are Primaries and rest are Secondaries. Exact numbering "
                                                 "depends on the ship class being checked. Note also that this will "
                                                 "consider dogfight weapons only if a dogfight mission has been "
                                                 "loaded. Index is index into Weapon Classes.",
                                                 "boolean", "True if allowed, false if not.");

// ---- Numbers ----------------------------------------------------------------------------------------

// Stored only when 0 or greater; a missing value counts as -1.
template <typename T, T ship_info::*Field>
int sc_non_negative(lua_State* L)
{
	// Picks the format letter that matches T. The letter decides what type is written through the
	// pointer to v, so T must be int or float, as it is in the uses below.
	constexpr bool integral = std::is_integral_v<T>;
	T v = static_cast<T>(-1);
	ship_info* sip = sc_args(L, integral ? "o|i" : "o|f", &v);
	if (sip == nullptr) {
		return ade_set_error(L, integral ? "i" : "f", T{});
	}
	// A float NaN fails this comparison as well and is not stored. Zero is accepted, so a script
	// can take a limit down to nothing.
	if (class_member_assigning(L) && v >= 0) {
		sip->*Field = v;
	}
	return ade_set_args(L, integral ? "i" : "f", sip->*Field);
}
const ade_virtvar l_Shipclass_AfterburnerFuelMax("AfterburnerFuelMax",
                                                 sc_non_negative<float, &ship_info::afterburner_fuel_capacity>,
                                                 sc_type(), "number", "Afterburner fuel capacity", "number",
                                                 "Afterburner fuel capacity, or 0 if handle is invalid");

int sc_ScanTime(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	refuse_write(L, "Setting ScanTime is not supported");
	return ade_set_args(L, "i", sip->scan_time);
}
const ade_virtvar l_Shipclass_ScanTime("ScanTime", sc_ScanTime, sc_type(), nullptr, "Ship scan time", "number",
                                       "Time required to scan, or 0 if handle is invalid.");

int sc_CountermeasureClass(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_Weaponclass()->Set(-1));
	}
	refuse_write(L, "Setting CountermeasureClass is not supported");
	// A class without countermeasures has a negative type. It gets the same invalid weapon class
	// handle as a bad ship class, so a script must check the returned handle in either case.
	if (sip->cmeasure_type < 0) {
		return ade_set_error(L, "o", get_l_Weaponclass()->Set(-1));
	}
	return ade_set_args(L, "o", get_l_Weaponclass()->Set(sip->cmeasure_type));
}
const ade_virtvar l_Shipclass_CountermeasureClass("CountermeasureClass", sc_CountermeasureClass, sc_type(),
                                                  "weaponclass", "The default countermeasure class assigned to this "
                                                                 "ship class",
                                                  "weaponclass", "Countermeasure hardpoint weapon class, or invalid "
                                                                 "weaponclass handle if no countermeasure class or "
                                                                 "ship handle is invalid");
const ade_virtvar l_Shipclass_CountermeasuresMax("CountermeasuresMax", sc_non_negative<int, &ship_info::cmeasure_max>,
                                                 sc_type(), "number", "Maximum number of countermeasures the ship can "
                                                                      "carry",
                                                 "number", "Countermeasure capacity, or 0 if handle is invalid");

int sc_Model(lua_State* L)
{
	model_h* mdl = nullptr;
	ship_info* sip = sc_args(L, "o|o", get_l_Model()->GetPtr(&mdl));
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	// Nil or an invalid model is ignored and the old model stays. CockpitModel treats the same
	// input differently and clears its field.
	if (class_member_assigning(L) && mdl != nullptr && mdl->isValid()) {
		// Stores the model's number and not the handle, so the class does not depend on how long
		// the script keeps its model value.
		sip->model_num = mdl->GetID();
	}
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(sip->model_num)));
}
const ade_virtvar l_Shipclass_Model("Model", sc_Model, sc_type(), "model", "Model", "model",
                                    "Ship class model, or invalid model handle if shipclass handle is invalid");

int sc_CloseupPosition(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		// Nil instead of a zero vector on failure, since zero could be a real closeup position.
		return 0;
	}
	refuse_write(L, "Setting Closeup Position is not supported");
	return ade_set_args(L, "o", get_l_Vector()->Set(sip->closeup_pos));
}
const ade_virtvar l_Shipclass_CloseupPosition("CloseupPosition", sc_CloseupPosition, sc_type(), nullptr,
                                              "Ship class closeup position", "vector",
                                              "closeup position, or nil if handle is invalid");

int sc_CloseupZoom(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return 0;
	}
	refuse_write(L, "Setting Closeup Zoom is not supported");
	return ade_set_args(L, "f", sip->closeup_zoom);
}
const ade_virtvar l_Shipclass_CloseupZoom("CloseupZoom", sc_CloseupZoom, sc_type(), nullptr,
                                          "Ship class closeup zoom", "number",
                                          "closeup zoom, or nil if handle is invalid");

int sc_CockpitModel(lua_State* L)
{
	model_h* mdl = nullptr;
	ship_info* sip = sc_args(L, "o|o", get_l_Model()->GetPtr(&mdl));
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	if (class_member_assigning(L)) {
		// Here an assignment without a valid model removes the cockpit by storing -1. That is the
		// way for a script to take a cockpit model away from a class.
		sip->cockpit_model_num = mdl != nullptr && mdl->isValid() ? mdl->GetID() : -1;
	}
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(sip->cockpit_model_num)));
}
const ade_virtvar l_Shipclass_CockpitModel("CockpitModel", sc_CockpitModel, sc_type(), "model", "Model used for first "
                                                                                                "person cockpit",
                                           "model", "Cockpit model");

// The cockpit display type is still a least handle: it carries the class index only.
int sc_CockpitDisplays(lua_State* L)
{
	cockpit_displays_info_h* unused = nullptr;
	ship_info* sip = sc_args(L, "o|o", get_l_CockpitDisplayInfos()->GetPtr(&unused));
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_CockpitDisplayInfos()->Set(cockpit_displays_info_h()));
	}
	// The assigned handle is parsed so that the type is checked, but its contents are not copied;
	// a script gets an error and the class's own displays.
	refuse_write(L, "Attempted to use incomplete feature: Cockpit display information copy");
	// The returned handle names the class by index, so the display data is not duplicated here.
	return ade_set_args(L, "o", get_l_CockpitDisplayInfos()->Set(cockpit_displays_info_h(sc_index(sip))));
}
const ade_virtvar l_Shipclass_CockpitDisplays("CockpitDisplays", sc_CockpitDisplays, sc_type(), "cockpitdisplays",
                                              "Gets the cockpit display information array of this ship class",
                                              "cockpitdisplays", "Array handle containing the information or invalid "
                                                                 "handle on error");
const ade_virtvar l_Shipclass_HitpointsMax("HitpointsMax", sc_non_negative<float, &ship_info::max_hull_strength>,
                                           sc_type(), "number", "Ship class hitpoints", "number",
                                           "Hitpoints, or 0 if handle is invalid");

int sc_ShieldHitpointsMax(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// Hull strength can be assigned through the shared non-negative setter, but shield strength is
	// read-only.
	refuse_write(L, "Setting Shield Max Hitpoints is not supported");
	return ade_set_args(L, "f", sip->max_shield_strength);
}
const ade_virtvar l_Shipclass_ShieldHitpointsMax("ShieldHitpointsMax", sc_ShieldHitpointsMax, sc_type(), nullptr,
                                                 "Ship class shield hitpoints", "number",
                                                 "Shield hitpoints, or 0 if handle is invalid");

int sc_Species(lua_State* L)
{
	int species = -1;
	ship_info* sip = sc_args(L, "o|o", get_l_Species()->Get(&species));
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_Species()->Set(-1));
	}
	// The species index is checked against its own table before it is stored, because the class
	// record keeps a bare number that other code would use as an index. The starting value of -1
	// makes nil a write without effect.
	if (class_member_assigning(L) && species >= 0 && static_cast<size_t>(species) < Species_info.size()) {
		sip->species = species;
	}
	return ade_set_args(L, "o", get_l_Species()->Set(sip->species));
}
const ade_virtvar l_Shipclass_Species("Species", sc_Species, sc_type(), "species", "Ship class species", "species",
                                      "Ship class species, or invalid species handle if shipclass handle is invalid");

int sc_Type(lua_State* L)
{
	int type = -1;
	ship_info* sip = sc_args(L, "o|o", get_l_Shiptype()->Get(&type));
	if (sip == nullptr) {
		return ade_set_error(L, "o", get_l_Shiptype()->Set(-1));
	}
	// The same rule as for the species, against the table of ship types: an index outside it is
	// dropped without an error and the old type is returned.
	if (class_member_assigning(L) && type >= 0 && static_cast<size_t>(type) < Ship_types.size()) {
		sip->class_type = type;
	}
	return ade_set_args(L, "o", get_l_Shiptype()->Set(sip->class_type));
}
const ade_virtvar l_Shipclass_Type("Type", sc_Type, sc_type(), "shiptype", "Ship class type", "shiptype",
                                   "Ship type, or invalid handle if shipclass handle is invalid");

// Keeps the display name and its flag in step. Each assignment with a string changes both, so code
// that tests the flag and code that reads the text cannot disagree through this member.
int sc_AltName(lua_State* L)
{
	const char* s = nullptr;
	ship_info* sip = sc_args(L, "o|s", &s);
	if (sip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && s != nullptr) {
		// Assigning the class's own name removes the alternate name rather than storing a copy of
		// it. The comparison is case-sensitive, so the same name in other letter case is kept as
		// an alternate. Afterwards the member reads as an empty string.
		if (strcmp(s, sip->name) == 0) {
			sip->display_name.clear();
			sip->flags.remove(SIF::Has_display_name);
		} else {
			sip->display_name = s;
			sip->flags.set(SIF::Has_display_name);
		}
	}
	return ade_set_args(L, "s", sip->display_name.c_str());
}
const ade_virtvar l_Shipclass_AltName("AltName", sc_AltName, sc_type(), "string", "Alternate name for ship class",
                                      "string", "Alternate string or empty string if handle is invalid");

// ---- Flight model -----------------------------------------------------------------------------------

template <float ship_info::*Field>
int sc_flight_number(lua_State* L, const char* message)
{
	float unused = 0.0f;
	ship_info* sip = sc_args(L, "o|f", &unused);
	if (sip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	refuse_write(L, message);
	return ade_set_args(L, "f", sip->*Field);
}
// Vector counterpart of sc_flight_number. Its name must keep the same beginning, because the macro
// below builds the helper's name from the word number or vector.
template <vec3d ship_info::*Field>
int sc_flight_vector(lua_State* L, const char* message)
{
	vec3d* unused = nullptr;
	ship_info* sip = sc_args(L, "o|o", get_l_Vector()->GetPtr(&unused));
	if (sip == nullptr) {
		// A failed read gives a zero vector and not nil, so a script can go on using the
		// components.
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	refuse_write(L, message);
	return ade_set_args(L, "o", get_l_Vector()->Set(sip->*Field));
}

// Writes the Lua function and its registration for one flight member. The kind is pasted onto the
// helper's name and must fit the field's type, otherwise the template does not compile. The member
// name is turned into text for both the registered name and the error message, so these cannot
// drift apart. The description must be a string literal, as it is joined with the ending by
// literal concatenation.
#define VT2_FLIGHT_MEMBER(member, kind, field, type_text, desc)                                                        \
	int sc_##member(lua_State* L)                                                                                      \
	{                                                                                                                  \
		return sc_flight_##kind<&ship_info::field>(L, "Setting " #member " is not supported");                         \
	}                                                                                                                  \
	const ade_virtvar l_Shipclass_##member(#member, sc_##member, sc_type(), type_text, desc, type_text,               \
	                                       desc ", or 0 if handle is invalid");
// Members that must accept assignments cannot be added to this list, since both helpers refuse
// writes.
VT2_FLIGHT_MEMBER(VelocityMax, vector, max_vel, "vector", "Ship's lateral and forward speeds")
VT2_FLIGHT_MEMBER(VelocityDamping, number, damp, "number", "Damping, the natural period (1 / omega) of the dampening "
                                                           "effects on top of the acceleration model.")
VT2_FLIGHT_MEMBER(RearVelocityMax, number, max_rear_vel, "number", "The maximum rear velocity of the ship")
VT2_FLIGHT_MEMBER(ForwardAccelerationTime, number, forward_accel, "number", "Forward acceleration time")
VT2_FLIGHT_MEMBER(ForwardDecelerationTime, number, forward_decel, "number", "Forward deceleration time")
VT2_FLIGHT_MEMBER(RotationTime, vector, rotation_time, "vector", "Maximum rotation time on each axis")
VT2_FLIGHT_MEMBER(RotationalVelocityDamping, number, rotdamp, "number", "Rotational damping, ie derivative of "
                                                                        "rotational speed")
VT2_FLIGHT_MEMBER(AfterburnerAccelerationTime, number, afterburner_forward_accel, "number",
                  "Afterburner acceleration time")
VT2_FLIGHT_MEMBER(AfterburnerVelocityMax, vector, afterburner_max_vel, "vector",
                  "Afterburner max velocity (Player only)")
VT2_FLIGHT_MEMBER(AfterburnerRearVelocityMax, number, afterburner_max_reverse_vel, "number",
                  "Afterburner maximum rear velocity")
#undef VT2_FLIGHT_MEMBER

// ---- Campaign, tech room and scanning ----------------------------------------------------------------

int sc_Score(lua_State* L)
{
	int score = 0;
	ship_info* sip = sc_args(L, "o|i", &score);
	if (sip == nullptr) {
		// A valid class can also hold -1, because scores are stored without a range check. A
		// script that needs certainty must test the handle.
		return ade_set_error(L, "i", -1);
	}
	// The stack is checked because score starts at 0, and assigning nil would otherwise wipe the
	// stored score. Negative numbers are let through. Lua also counts a string that converts to a
	// number as one.
	if (class_member_assigning(L) && lua_gettop(L) >= 2 && lua_isnumber(L, 2)) {
		sip->score = score;
	}
	return ade_set_args(L, "i", sip->score);
}
const ade_virtvar l_Shipclass_Score("Score", sc_Score, sc_type(), "string", "The score of this ship class", "number",
                                    "The score or -1 on invalid ship class");

// Tells whether the current pilot is a multiplayer one. With no pilot selected, Player is null and
// the answer is false, so the tech room members fall back to the single-player flag.
bool multi_pilot()
{
	return Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI) != 0;
}

int sc_InTechDatabase(lua_State* L)
{
	bool b = false;
	ship_info* sip = sc_args(L, "o|b", &b);
	if (sip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Single-player and multiplayer keep separate visibility flags, and the current pilot decides
	// which one is read and written. A value set under one kind of pilot is not seen by this
	// member under the other.
	const SIF flag = multi_pilot() ? SIF::In_tech_database_m : SIF::In_tech_database;
	// A real boolean is demanded. Nil or a number leaves the flag as it is, where the default of b
	// would have hidden the class.
	if (class_member_assigning(L) && lua_gettop(L) >= 2 && lua_isboolean(L, 2)) {
		sip->flags.set(flag, b);
	}
	return ade_set_args(L, "b", sip->flags[flag]);
}
const ade_virtvar l_Shipclass_InTechDatabase("InTechDatabase", sc_InTechDatabase, sc_type(), "boolean",
                                             "Gets or sets whether this ship class is visible in the tech room",
                                             "boolean", "True or false");

int sc_AllowedInCampaign(lua_State* L)
{
	bool b = false;
	ship_info* sip = sc_args(L, "o|b", &b);
	if (sip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The allowed classes are kept in the campaign and not in the class record, so the index is
	// needed as the key.
	const int idx = sc_index(sip);
	// As with the tech room flag, anything but a true boolean counts as a read. Otherwise
	// assigning nil would ban the class from the campaign.
	if (class_member_assigning(L) && lua_gettop(L) >= 2 && lua_isboolean(L, 2)) {
		if (b) {
			Campaign.ships_allowed.insert(idx);
		} else {
			Campaign.ships_allowed.erase(idx);
		}
	}
	// Membership is looked up again after the change, so the result reflects the campaign's set
	// and not the argument.
	return ade_set_args(L, "b", Campaign.ships_allowed.count(idx) > 0);
}
const ade_virtvar l_Shipclass_AllowedInCampaign("AllowedInCampaign", sc_AllowedInCampaign, sc_type(), "boolean",
                                                "Gets or sets whether this ship class is allowed in loadouts in "
                                                "campaign mode",
                                                "boolean", "True or false");

int sc_PowerOutput(lua_State* L)
{
	float f = 0.0f;
	ship_info* sip = sc_args(L, "o|f", &f);
	if (sip == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// Any number is stored, including negative ones. The type test keeps nil from setting the
	// output to the default of 0.
	if (class_member_assigning(L) && lua_gettop(L) >= 2 && lua_isnumber(L, 2)) {
		sip->power_output = f;
	}
	return ade_set_args(L, "f", sip->power_output);
}
const ade_virtvar l_Shipclass_PowerOutput("PowerOutput", sc_PowerOutput, sc_type(), "number",
                                          "Gets or sets a ship class' power output", "number",
                                          "The ship class' current power output");

// Read-only access to one of the scan multipliers. On a bad handle the answer is 0 and not a
// neutral 1, so a script that multiplies by it unchecked ends up with 0.
template <float ship_info::*Field>
int sc_scanning(lua_State* L, const char* message)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	refuse_write(L, message);
	return ade_set_args(L, "f", sip->*Field);
}
int sc_ScanningTimeMultiplier(lua_State* L)
{
	return sc_scanning<&ship_info::scanning_time_multiplier>(L, "Setting ScanningTimeMultiplier is not supported");
}
int sc_ScanningRangeMultiplier(lua_State* L)
{
	return sc_scanning<&ship_info::scanning_range_multiplier>(L, "Setting ScanningRangeMultiplier is not supported");
}
const ade_virtvar l_Shipclass_ScanningTimeMultiplier("ScanningTimeMultiplier", sc_ScanningTimeMultiplier, sc_type(),
                                                     nullptr, "Time multiplier for scans performed by this ship class",
                                                     "number", "Scanning time multiplier, or 0 if handle is invalid");
const ade_virtvar l_Shipclass_ScanningRangeMultiplier("ScanningRangeMultiplier", sc_ScanningRangeMultiplier,
                                                      sc_type(), nullptr,
                                                      "Range multiplier for scans performed by this ship class",
                                                      "number", "Scanning range multiplier, or 0 if handle is invalid");

int sc_CustomData(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	// The table is built from the class's custom data by a helper, which also supplies the number
	// of results to return. A bad handle returns none, so the script gets nil and not an empty
	// table.
	return sip == nullptr ? 0 : class_push_custom_data(L, sip->custom_data);
}
const ade_virtvar l_Shipclass_CustomData("CustomData", sc_CustomData, sc_type(), nullptr,
                                         "Gets the custom data table for this ship class", "table",
                                         "The ship class's custom data table");
int sc_hasCustomData(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	// Three answers are possible: true, false for a class without custom data, and nil for a bad
	// handle.
	return sip == nullptr ? 0 : ade_set_args(L, "b", !sip->custom_data.empty());
}
const ade_func l_Shipclass_hasCustomData("hasCustomData", sc_hasCustomData, sc_type(), {},
                                         "Detects whether the ship class has any custom data", "boolean",
                                         "true if the shipclass's custom_data is not empty, false otherwise");
int sc_CustomStrings(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return 0;
	}
	// Reached after the handle test, so an assignment through a bad handle yields nil without an
	// error message.
	refuse_write(L, "Setting Custom Data is not supported");
	return class_push_custom_strings(L, sip->custom_strings);
}
const ade_virtvar l_Shipclass_CustomStrings("CustomStrings", sc_CustomStrings, sc_type(), nullptr,
                                            "Gets the indexed custom string table for this ship. Each item in the "
                                            "table is a table with the following values: Name - the name of the "
                                            "custom string, Value - the value associated with the custom string, "
                                            "String - the custom string itself.",
                                            "table", "The ship's custom data table");
int sc_hasCustomStrings(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	// Cheaper than fetching CustomStrings to see whether it is empty, since no Lua table is built.
	return sip == nullptr ? 0 : ade_set_args(L, "b", !sip->custom_strings.empty());
}
const ade_func l_Shipclass_hasCustomStrings("hasCustomStrings", sc_hasCustomStrings, sc_type(), {},
                                            "Detects whether the ship has any custom strings", "boolean",
                                            "true if the ship's custom_strings is not empty, false otherwise");

int sc_isInTechroom(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	if (sip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Wider than InTechDatabase. A class revealed by the single-player flag counts for all pilots,
	// and the multiplayer flag adds to that for multiplayer pilots alone. With just the
	// single-player flag set, a multiplayer pilot gets true here but false from InTechDatabase.
	return ade_set_args(L, "b", sip->flags[SIF::In_tech_database] ||
	                                (multi_pilot() && sip->flags[SIF::In_tech_database_m]));
}
const ade_func l_Shipclass_isInTechroom("isInTechroom", sc_isInTechroom, sc_type(), {},
                                        "Gets whether or not the ship class is available in the techroom", "boolean",
                                        "Whether ship has been revealed in the techroom, false if handle is invalid");

// A missing model file is a warning, not the end of the game: the file name comes from a script.
int sc_isModelLoaded(lua_State* L)
{
	// Loading happens on request alone, so a plain query does not touch the disk.
	bool load = false;
	ship_info* sip = sc_args(L, "o|b", &load);
	if (sip == nullptr) {
		return ade_set_args(L, "b", false);
	}
	if (load) {
		// The result replaces model_num whatever it is, and the test below then reports on it. The
		// load is requested even when the class already has a model number, so a script that wants
		// to avoid that should query first.
		sip->model_num = model_load(sip->qmf_file, sip, ErrorType::WARNING);
	}
	// Zero is a valid model number, so the test is for non-negative and not for non-zero.
	return ade_set_args(L, "b", sip->model_num >= 0);
}
const ade_func l_Shipclass_isModelLoaded("isModelLoaded", sc_isModelLoaded, sc_type(), "[boolean Load = false]",
                                         "Checks if the model used for this shipclass is loaded or not and optionally "
                                         "loads the model, which might be a slow operation.",
                                         "boolean", "If the model is loaded or not");

int sc_isPlayerAllowed(lua_State* L)
{
	int idx = -1;
	// Does not use sc_args, because that returns null both for unreadable arguments and for an
	// invalid class. Here the first gives nil and the second false.
	if (!ade_get_args(L, "o", sc_type().Get(&idx))) {
		return 0;
	}
	// The index is checked before the table is read; the short circuit is what keeps an invalid
	// handle from indexing outside Ship_info.
	return ade_set_args(L, "b", shipclass_valid(&idx) && Ship_info[static_cast<size_t>(idx)].flags[SIF::Player_ship]);
}
const ade_func l_Shipclass_isPlayerAllowed("isPlayerAllowed", sc_isPlayerAllowed, sc_type(), {},
                                           "Detects whether the player is allowed to fly this ship", "boolean",
                                           "true if allowed, false otherwise, nil if a syntax/type error occurs");

int sc_getShipClassIndex(lua_State* L)
{
	ship_info* sip = sc_args(L, "o");
	// Converts to script numbering, so the first class reports 1. An invalid handle reports -1,
	// which no real class can produce, since valid results start at 1.
	return ade_set_args(L, "i", sip == nullptr ? -1 : sc_index(sip) + 1);
}
const ade_func l_Shipclass_getShipClassIndex("getShipClassIndex", sc_getShipClassIndex, sc_type(), {},
                                             "Gets the index value of the ship class", "number",
                                             "index value of the ship class");

} // namespace

} // namespace api
} // namespace scripting
