// The loadout's script types: "loadout_wing", "loadout_wing_slot", "loadout_ship",
// "loadout_weapon" and "loadout_amount". Every change is refused in a network game, where the host
// owns the loadout.

#include "scripting/api/objs/shipwepselect.h"

#include "globalincs/systemvars.h"
#include "missionui/loadout_exchange.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace scripting {
namespace api {

// Lets scripts read and change the ship, weapons and amounts chosen in the loadout. The handles
// hold indices, the slot handle also a pointer to its wing's slots, and are checked against
// Ss_wings or Wss_slots at each use, giving null when the array is absent. Indexing a wing yields
// a slot handle; a loadout ship passes its unit index on to its weapon and amount arrays. Writes
// have an order: setting a valid class clears the weapons, and setting a weapon resets its amount,
// so a script sets class, then weapon, then amount.
bool ss_wing_info_h::isValid() const
{
	return Ss_wings != nullptr && ss_wing >= 0 && ss_wing < MAX_WING_BLOCKS;
}
ss_wing_info* ss_wing_info_h::getWing() const
{
	return isValid() ? &Ss_wings[ss_wing] : nullptr;
}

// The slot pointer is taken from a wing in Ss_wings, so it counts for nothing once Ss_wings is
// null, even though the handle still holds an address.
bool ss_slot_info_h::isValid() const
{
	return ss_slots != nullptr && Ss_wings != nullptr && ss_idx >= 0 && ss_idx < MAX_WING_SLOTS;
}
ss_slot_info* ss_slot_info_h::getSlot() const
{
	return isValid() ? &ss_slots[ss_idx] : nullptr;
}

namespace {
// The one range rule for a unit index, shared by the weapon and amount handles and by the loadout
// ship. The index counts from 0, and a null Wss_slots makes each index invalid.
bool unit_valid(int unit)
{
	return Wss_slots != nullptr && unit >= 0 && unit < MAX_WSS_SLOTS;
}
} // namespace

bool wss_unit_wep_h::isValid() const
{
	return unit_valid(ss_unit);
}
// Returns the whole unit with all its banks; the caller picks the bank. Null stands for an invalid
// handle and has to be tested before use.
wss_unit* wss_unit_wep_h::getBank() const
{
	return isValid() ? &Wss_slots[ss_unit] : nullptr;
}
bool wss_unit_count_h::isValid() const
{
	return unit_valid(ss_unit);
}
wss_unit* wss_unit_count_h::getBank() const
{
	return isValid() ? &Wss_slots[ss_unit] : nullptr;
}

namespace {

constexpr const char* Multi_refusal = "This property may not be modified in multiplayer.";

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// Raises the script error but does not stop the member: the caller goes on and returns the current
// value, so an attempted assignment changes nothing and still reads.
void read_only(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// Null for an empty slot, whose class is -1, and for an index past the table. Callers must be
// ready for a unit without a class.
const ship_info* class_of(const wss_unit& unit)
{
	return unit.ship_class >= 0 && static_cast<size_t>(unit.ship_class) < Ship_info.size()
	           ? &Ship_info[static_cast<size_t>(unit.ship_class)]
	           : nullptr;
}

// ---- loadout_wing_slot ----------------------------------------------------------------------------

ss_slot_info* slot_args(lua_State* L, ss_slot_info_h** h)
{
	// Null covers both a failed argument read and a handle that has gone invalid, and the members
	// answer either with no value, which a script sees as nil. The handle in h may be used only
	// when the result is not null.
	if (!ade_get_args(L, "o", l_Loadout_Wing_Slot.GetPtr(h))) {
		return nullptr;
	}
	return (*h)->getSlot();
}

// One running number over all wings, as the multiplayer queries take it. With four slots to a
// wing, slot index 2 of wing index 1 is 1 * 4 + 2 = 6.
int slot_number(const ss_slot_info_h& h)
{
	return h.getWingIndex() * MAX_WING_SLOTS + h.getSlotIndex();
}

// Shared body of the two lock members, which differ only in the status bit they ask for.
int slot_status_bit(lua_State* L, int bit)
{
	ss_slot_info_h* h = nullptr;
	const ss_slot_info* s = slot_args(L, &h);
	if (s == nullptr) {
		return 0;
	}
	read_only(L);
	return ade_set_args(L, "b", (s->status & bit) != 0);
}

int slot_isShipLocked(lua_State* L)
{
	return slot_status_bit(L, SS_SLOT_SHIP_LOCKED);
}
const ade_virtvar l_Loadout_Wing_Slot_isShipLocked("isShipLocked", slot_isShipLocked, l_Loadout_Wing_Slot, nullptr,
                                                   "If the slot's ship is locked", "boolean",
                                                   "The slot ship status");

int slot_isWeaponLocked(lua_State* L)
{
	return slot_status_bit(L, SS_SLOT_WEAPONS_LOCKED);
}
const ade_virtvar l_Loadout_Wing_Slot_isWeaponLocked("isWeaponLocked", slot_isWeaponLocked, l_Loadout_Wing_Slot,
                                                     nullptr, "If the slot's weapons are locked", "boolean",
                                                     "The slot weapon status");

int slot_isDisabled(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	const ss_slot_info* s = slot_args(L, &h);
	if (s == nullptr) {
		return 0;
	}
	read_only(L);
	// A network game answers from its own slot rules, by running number; otherwise the slot's
	// in_mission flag decides, turned round because the member asks for disabled.
	const bool disabled = multiplayer() ? multi_ts_disabled_slot(slot_number(*h), -1) != 0 : !s->in_mission;
	return ade_set_args(L, "b", disabled);
}
const ade_virtvar l_Loadout_Wing_Slot_isDisabled("isDisabled", slot_isDisabled, l_Loadout_Wing_Slot, nullptr,
                                                 "If the slot is not used in the current mission or disabled for the "
                                                 "current player in multi",
                                                 "boolean", "The slot disabled status");

int slot_isFilled(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	bool filled = false;
	// The value is optional because a plain read passes none; filled is looked at only on an
	// assignment.
	if (!ade_get_args(L, "o|b", l_Loadout_Wing_Slot.GetPtr(&h), &filled)) {
		return 0;
	}
	ss_slot_info* s = h->getSlot();
	if (s == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		if (multiplayer()) {
			os::dialogs::LuaError(L, Multi_refusal);
			return 0;
		}
		// Either lock refuses the change in both directions, filling as well as emptying. After
		// the error the member still returns the unchanged state.
		if (s->status & (SS_SLOT_SHIP_LOCKED | SS_SLOT_WEAPONS_LOCKED)) {
			os::dialogs::LuaError(L, "You cannot empty a slot that is ship or weapon locked!");
		} else if (filled) {
			// Clears one bit as it sets the other, so that filled and empty do not stand together,
			// and leaves the remaining status bits, such as the player's, as they were.
			s->status = (s->status & ~SS_SLOT_EMPTY) | SS_SLOT_FILLED;
		} else {
			s->status = (s->status & ~SS_SLOT_FILLED) | SS_SLOT_EMPTY;
		}
	}
	// The answer rests on the empty bit alone, so a slot with neither bit set reads as filled.
	return ade_set_args(L, "b", (s->status & SS_SLOT_EMPTY) == 0);
}
const ade_virtvar l_Loadout_Wing_Slot_isFilled("isFilled", slot_isFilled, l_Loadout_Wing_Slot, "boolean",
                                               "If the slot is empty or filled. true if filled, false if empty",
                                               "boolean", "The slot filled status");

int slot_isPlayer(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	const ss_slot_info* s = slot_args(L, &h);
	if (s == nullptr) {
		return 0;
	}
	read_only(L);
	// Outside a network game the slot's own status bit tells; in one, the player assignments are
	// asked by running slot number.
	const bool player =
	    multiplayer() ? multi_ts_is_player_in_slot(slot_number(*h)) : (s->status & SS_SLOT_PLAYER) != 0;
	return ade_set_args(L, "b", player);
}
const ade_virtvar l_Loadout_Wing_Slot_isPlayer("isPlayer", slot_isPlayer, l_Loadout_Wing_Slot, nullptr,
                                               "If the slot is a player ship", "boolean", "The slot player status");

int slot_isPlayerAllowed(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	const ss_slot_info* s = slot_args(L, &h);
	if (s == nullptr) {
		return 0;
	}
	read_only(L);
	const bool allowed =
	    multiplayer() ? multi_ts_is_player_allowed_in_slot(slot_number(*h)) : (s->status & SS_SLOT_PLAYER) != 0;
	return ade_set_args(L, "b", allowed);
}
const ade_virtvar l_Loadout_Wing_Slot_isPlayerAllowed(
    "isPlayerAllowed", slot_isPlayerAllowed, l_Loadout_Wing_Slot, nullptr,
    "If the slot is allowed to have player ship. In single player this is functionally the same as isPlayer.",
    "boolean", "The slot player allowed status");

int slot_ShipClassIndex(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	const ss_slot_info* s = slot_args(L, &h);
	if (s == nullptr) {
		return 0;
	}
	read_only(L);
	// Reads the class kept in the wing slot, not the one now chosen in Wss_slots. Class 0 is given
	// as 1, and -1 comes out as 0.
	return ade_set_args(L, "i", s->original_ship_class + 1);
}
const ade_virtvar l_Loadout_Wing_Slot_ShipClassIndex("ShipClassIndex", slot_ShipClassIndex, l_Loadout_Wing_Slot,
                                                     nullptr, "The index of the ship class assigned to the slot",
                                                     "number", "The ship class index");

int slot_Callsign(lua_State* L)
{
	ss_slot_info_h* h = nullptr;
	if (slot_args(L, &h) == nullptr) {
		return 0;
	}
	read_only(L);
	// A starting wing without a mission wing has no ships to name.
	const ss_wing_info* w = ss_wing_info_h(h->getWingIndex()).getWing();
	if (w == nullptr || w->wingnum < 0) {
		return ade_set_args(L, "s", "");
	}
	// Zeroed first, so the script gets an empty string if nothing is written to it.
	char name[NAME_LENGTH * 2] = {};
	ss_return_name(h->getWingIndex(), h->getSlotIndex(), name);
	return ade_set_args(L, "s", name);
}
const ade_virtvar l_Loadout_Wing_Slot_Callsign("Callsign", slot_Callsign, l_Loadout_Wing_Slot, nullptr,
                                               "The callsign of the ship slot. In multiplayer this may be the "
                                               "player's callsign.",
                                               "string", "the callsign");

// ---- loadout_amount -------------------------------------------------------------------------------

int amount_index(lua_State* L)
{
	wss_unit_count_h* h = nullptr;
	int bank = 0;
	int amount = 0;
	if (!ade_get_args(L, "oi|i", l_Loadout_Amount.GetPtr(&h), &bank, &amount)) {
		return 0;
	}
	wss_unit* unit = h->getBank();
	// Scripts number the banks from 1, so 1 to MAX_WSS_BANKS pass and 0 does not. The check must
	// stand before b is used on the unit's arrays.
	if (unit == nullptr || bank < 1 || bank > MAX_WSS_BANKS) {
		return 0;
	}
	const int b = bank - 1;
	if (is_assignment(L)) {
		if (multiplayer()) {
			os::dialogs::LuaError(L, Multi_refusal);
			return 0;
		}
		const int wep = unit->wep[b];
		// An empty bank, with weapon -1, also lands here: an amount has no meaning without a
		// weapon, so the count goes back to -1. The bank number in the warning counts from 0.
		if (wep < 0 || wep >= weapon_info_size()) {
			Warning(LOCATION, "Could not set amount for loadout weapon slot %i because the loaded weapon is invalid!",
			        b);
			unit->wep_count[b] = -1;
		} else {
			// One is the capacity for every primary; the block below replaces it only when the
			// weapon is not a WP_LASER.
			int capacity = 1;
			if (Weapon_info[static_cast<size_t>(wep)].subtype != WP_LASER) {
				// The ammunition room belongs to the ship class, so without a class no capacity
				// can be worked out and the count is left alone.
				const ship_info* sip = class_of(*unit);
				if (sip == nullptr) {
					os::dialogs::LuaError(L, "Cannot set a missile amount in a slot with no ship class!");
					return 0;
				}
				// A secondary in a primary bank is never placed here; it fits one, as a primary does.
				const int secondary = b - MAX_SHIP_PRIMARY_BANKS;
				// Secondary capacities are numbered from 0 after the primary banks. With three
				// primary banks, script bank 5 is b = 4 and secondary 1. The range test keeps a
				// primary bank, where secondary is negative, from indexing the capacity table.
				capacity = secondary >= 0 && secondary < MAX_SHIP_SECONDARY_BANKS
				               ? wl_calc_missile_fit(wep, sip->secondary_bank_ammo_capacity[secondary])
				               : 1;
			}
			// Holds the amount between -1 and the capacity. With room for 40, a request for 500
			// stores 40, 0 stays 0, and -5 becomes -1.
			unit->wep_count[b] = std::max(-1, std::min(amount, capacity));
		}
	}
	return ade_set_args(L, "i", unit->wep_count[b]);
}
const ade_indexer l_Loadout_Amount_index(amount_index, l_Loadout_Amount, {"number bank, number amount"},
                                         "Array of ship bank weapons. 1-3 are Primary weapons. 4-7 are Secondary "
                                         "weapons. Note that banks that do not exist on the ship class are still "
                                         "valid here as a loadout slot. Also note that primary banks will hold the "
                                         "value of 1 even if it is ballistic. If the amount to set is greater than "
                                         "the bank's capacity then it will be set to capacity. Set to -1 to empty "
                                         "the slot. Amounts less than -1 will be set to -1.",
                                         "number",
                                         "Amount of the currently loaded weapon, -1 if bank has no weapon, or nil if "
                                         "the ship or index is invalid");

int banks_len(lua_State* L)
{
	// The length is the number of loadout banks and the same for each ship, whatever banks its
	// class has. The handle is not read.
	return ade_set_args(L, "i", MAX_WSS_BANKS);
}
const ade_func l_Loadout_Amount_len("__len", banks_len, l_Loadout_Amount, nullptr,
                                    "The number of weapon banks in the slot", "number", "The number of banks.");

// ---- loadout_weapon -------------------------------------------------------------------------------

enum class bank_kind { none = -1, primary = 0, secondary = 1 };

// Takes a bank counted from 1, already checked by the caller. Secondaries start after
// MAX_SHIP_PRIMARY_BANKS, not after the class's last primary. For a class with two primary and two
// secondary banks, 1 and 2 are primary, 3 is none, 4 and 5 are secondary, and 6 and 7 are none.
bank_kind kind_of_bank(const ship_info* sip, int bank)
{
	if (sip == nullptr) {
		return bank_kind::none;
	}
	if (bank <= sip->num_primary_banks) {
		return bank_kind::primary;
	}
	if (bank > MAX_SHIP_PRIMARY_BANKS && bank <= sip->num_secondary_banks + MAX_SHIP_PRIMARY_BANKS) {
		return bank_kind::secondary;
	}
	return bank_kind::none;
}

int weapon_index(lua_State* L)
{
	wss_unit_wep_h* h = nullptr;
	int bank = 0;
	int weapon = 0;
	if (!ade_get_args(L, "oi|i", l_Loadout_Weapon.GetPtr(&h), &bank, &weapon)) {
		return 0;
	}
	wss_unit* unit = h->getBank();
	if (unit == nullptr || bank < 1 || bank > MAX_WSS_BANKS) {
		return 0;
	}
	const ship_info* sip = class_of(*unit);
	const bank_kind kind = kind_of_bank(sip, bank);
	const int b = bank - 1;
	// Weapon 1 in a script is class 0. Zero and negative numbers all become -1, the value for an
	// empty bank.
	const int w = weapon > 0 ? weapon - 1 : -1;
	if (is_assignment(L)) {
		if (multiplayer()) {
			os::dialogs::LuaError(L, Multi_refusal);
			return 0;
		}
		// This test has to come first: kind is none whenever the slot has no class, so the
		// branches below can rely on sip not being null. It also means that emptying a bank the
		// class lacks is an error.
		if (kind == bank_kind::none || w >= weapon_info_size()) {
			os::dialogs::LuaError(L, "The provided bank or weapon index is invalid!");
		} else if (w < 0 || !ship_class_bank_allows_weapon(sip, b, w)) {
			// A weapon the bank does not allow empties it, just as a request for none does, and
			// raises no script error. Weapon and count go to -1 together.
			unit->wep[b] = -1;
			unit->wep_count[b] = -1;
		} else if (Weapon_info[static_cast<size_t>(w)].subtype != static_cast<int>(kind)) {
			// The values of bank_kind are compared directly with the weapon's subtype, so its
			// numbers must stay equal to the subtype constants. The bank keeps what it had.
			os::dialogs::LuaError(L, "Cannot put a primary in a secondary bank or a secondary in a primary bank!");
		} else {
			// The count starts at 0 for the new weapon, which drops the amount of the old one; a
			// script has to set the amount afterwards.
			unit->wep[b] = w;
			unit->wep_count[b] = 0;
		}
	}
	// Adds the 1 back, so an empty bank, stored as -1, reads as 0.
	return ade_set_args(L, "i", unit->wep[b] + 1);
}
const ade_indexer l_Loadout_Weapon_index(weapon_index, l_Loadout_Weapon, {"number bank, number WeaponIndex"},
                                         "Array of ship bank weapons. 1-3 are Primary weapons. 4-7 are Secondary "
                                         "weapons. Note that banks that do not exist on the ship class are still "
                                         "valid here as a loadout slot. When setting the weapon it will be checked "
                                         "if it is valid for the ship and bank. If it is not then it will be set to "
                                         "-1 and the amount will be set to -1. If it is valid for the ship then the "
                                         "amount is set to 0. Use .Amounts to set the amount afterwards. Set to -1 "
                                         "to empty the slot.",
                                         "number",
                                         "index into Weapon Classes, 0 if bank is empty, -1 if the ship cannot carry "
                                         "the weapon, or nil if the ship or index is invalid");
const ade_func l_Loadout_Weapon_len("__len", banks_len, l_Loadout_Weapon, nullptr,
                                    "The number of weapon banks in the slot", "number", "The number of banks.");

// ---- loadout_ship ---------------------------------------------------------------------------------

bool loadout_ship_valid(const void* v)
{
	// The script object stores the bare unit index, which is why the validator reads an int
	// through the pointer.
	return unit_valid(*static_cast<const int*>(v));
}
const ade_validator l_Loadout_Ship_validator(l_Loadout_Ship, &loadout_ship_valid);

int ship_ShipClassIndex(lua_State* L)
{
	int idx = -1;
	int n = 0;
	if (!ade_get_args(L, "o|i", l_Loadout_Ship.Get(&idx), &n) || !unit_valid(idx)) {
		return 0;
	}
	wss_unit& unit = Wss_slots[idx];
	if (is_assignment(L)) {
		if (multiplayer()) {
			os::dialogs::LuaError(L, Multi_refusal);
			return 0;
		}
		const int c = n > 0 ? n - 1 : -1;
		if (c < 0) {
			unit.ship_class = -1;
		} else if (static_cast<size_t>(c) < Ship_info.size()) {
			unit.ship_class = c;
			// The old weapons were chosen for another class and may not fit the new one, so each
			// bank is emptied along with its count. This happens even when the same class is set
			// again.
			std::fill(std::begin(unit.wep), std::end(unit.wep), -1);
			std::fill(std::begin(unit.wep_count), std::end(unit.wep_count), -1);
		} else {
			os::dialogs::LuaError(L, "The provided ship index is invalid!");
		}
	}
	// Returns the class after any change, so a refused index reads back as the class still in the
	// slot.
	return ade_set_args(L, "i", unit.ship_class + 1);
}
const ade_virtvar l_Loadout_Ship_ShipClassIndex(
    "ShipClassIndex", ship_ShipClassIndex, l_Loadout_Ship, "number",
    "The index of the Ship Class. When setting the ship class this will also set the weapons to empty slots. Use "
    ".Weapons and .Amounts to set those afterwards. Set to -1 to empty the slot and be sure to set the slot to empty "
    "using Loadout_Wings[slot].isFilled.",
    "number", "The index or nil if handle is invalid");

int ship_Weapons(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", l_Loadout_Ship.Get(&idx))) {
		return 0;
	}
	read_only(L);
	// The handle carries only the unit index, not a copy of the weapons, so writes through it
	// reach Wss_slots. An invalid index still yields a handle, which answers each bank with nil.
	const wss_unit_wep_h h(idx);
	return h.isValid() ? ade_set_args(L, "o", l_Loadout_Weapon.Set(h))
	                   : ade_set_error(L, "o", l_Loadout_Weapon.Set(h));
}
const ade_virtvar l_Loadout_Ship_Weapons("Weapons", ship_Weapons, l_Loadout_Ship, nullptr,
                                         "Array of weapons in the loadout slot", "loadout_weapon",
                                         "The weapons array or nil if handle is invalid");

int ship_Amounts(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", l_Loadout_Ship.Get(&idx))) {
		return 0;
	}
	read_only(L);
	// Built on the same unit index as the weapons handle, so both look at the same unit and a
	// weapon set through one shows its new count in the other.
	const wss_unit_count_h h(idx);
	return h.isValid() ? ade_set_args(L, "o", l_Loadout_Amount.Set(h))
	                   : ade_set_error(L, "o", l_Loadout_Amount.Set(h));
}
const ade_virtvar l_Loadout_Ship_Amounts("Amounts", ship_Amounts, l_Loadout_Ship, nullptr,
                                         "Array of weapon amounts in the loadout slot", "loadout_amount",
                                         "The weapon amounts array or nil if handle is invalid");

// ---- loadout_wing ---------------------------------------------------------------------------------

int wing_index(lua_State* L)
{
	ss_wing_info_h* h = nullptr;
	int n = 0;
	if (!ade_get_args(L, "oi", l_Loadout_Wing.GetPtr(&h), &n)) {
		return ade_set_error(L, "s", "");
	}
	// A bad wing or slot number gives a default slot handle rather than nil, so a script can still
	// ask it for members.
	if (!h->isValid() || n < 1 || n > MAX_WING_SLOTS) {
		return ade_set_error(L, "o", l_Loadout_Wing_Slot.Set(ss_slot_info_h()));
	}
	// Script slot 1 is index 0. The wing index goes along with the pointer to the slots, since the
	// running slot number and the callsign need it and the pointer alone does not tell it.
	return ade_set_args(L, "o",
	                    l_Loadout_Wing_Slot.Set(ss_slot_info_h(h->getWing()->ss_slots, n - 1, h->getWingIndex())));
}
const ade_indexer l_Loadout_Wing_index(wing_index, l_Loadout_Wing, {"number idx"},
                                       "Array of loadout wing slot data", "loadout_wing_slot",
                                       "loadout slot handle, or invalid handle if index is invalid");

int wing_len(lua_State* L)
{
	return ade_set_args(L, "i", MAX_WING_SLOTS);
}
const ade_func l_Loadout_Wing_len("__len", wing_len, l_Loadout_Wing, nullptr, "The number of slots in the wing",
                                  "number", "The number of slots.");

int wing_Name(lua_State* L)
{
	ss_wing_info_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Loadout_Wing.GetPtr(&h))) {
		return 0;
	}
	// A valid wing handle says only that the starting wing's place exists. Whether a mission wing
	// stands behind it is settled by wingnum, tested against Wings before the name is read.
	const ss_wing_info* w = h->getWing();
	if (w == nullptr) {
		return 0;
	}
	read_only(L);
	// An unused starting wing names no mission wing.
	return ade_set_args(L, "s", w->wingnum >= 0 && w->wingnum < MAX_WINGS ? Wings[w->wingnum].name : "");
}
const ade_virtvar l_Loadout_Wing_Name("Name", wing_Name, l_Loadout_Wing, nullptr, "The name of the wing", "string",
                                      "The wing");

} // namespace

} // namespace api
} // namespace scripting
