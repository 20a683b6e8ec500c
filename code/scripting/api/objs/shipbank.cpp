// The "weaponbanktype" and "weaponbank" script types: weapon classes, ammunition, arming and burst
// state of the banks of a ship or a turret.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/shipbank.h"

#include "io/timer.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace scripting {
namespace api {

namespace {

// Gives scripts access to the weapon banks of a ship or of one of its turrets through two nested
// handles. A weaponbanktype handle pairs the owning object with a weapon record and a bank kind,
// and a weaponbank handle adds a bank number to a copy of it. Handles hold a raw pointer to the
// record, so each member first runs isValid, which finds the ship again and confirms that the
// record still belongs to it. After that, helpers pick the array slot for the bank kind, an
// assignment is stored if acceptable, and the current value is returned.
ship* ship_of_object(const object* objp)
{
	// The order of the tests matters: the pointer before its type, and the type before instance is
	// used, since instance means an index into Ships only for ship objects.
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

// Tells whether a remembered record pointer still belongs to the ship. The pointer is compared by
// address and not read, so the question can be asked even when the memory behind it has been
// released. The ship's own record is tried first, then that of each subsystem.
bool owns_weapon_record(ship* shipp, const ship_weapon* sw)
{
	if (sw == &shipp->weapons) {
		return true;
	}
	// The subsystem list is circular, so the walk ends at the list head and not at a null pointer.
	for (const ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		if (&ss->weapons == sw) {
			return true;
		}
	}
	return false;
}

} // namespace

// Stores its arguments unchecked. A handle built from a null record or an odd kind is allowed to
// exist and is turned away later by isValid.
ship_banktype_h::ship_banktype_h(const object* objp, ship_weapon* weapons, int kind)
    : objh(objp), sw(weapons), type(kind)
{
}

// Null when the object is gone or is no longer a ship. Callers that have passed isValid may rely
// on a non-null result.
ship* ship_banktype_h::shipp() const
{
	return ship_of_object(object_of(objh));
}

bool ship_banktype_h::isValid() const
{
	// Rejecting a null record and unknown kinds here is what lets count dereference sw freely. A
	// default-built handle fails at this point.
	if (sw == nullptr || type < SWH_PRIMARY || type > SWH_TERTIARY) {
		return false;
	}
	ship* sp = shipp();
	return sp != nullptr && owns_weapon_record(sp, sw);
}

// Reads the record without testing sw, so isValid must have succeeded first. The number comes from
// the live record each time and is not cached in the handle.
int ship_banktype_h::count() const
{
	switch (type) {
	case SWH_PRIMARY:
		return sw->num_primary_banks;
	case SWH_SECONDARY:
		return sw->num_secondary_banks;
	case SWH_TERTIARY:
		return sw->num_tertiary_banks;
	default:
		return 0;
	}
}

bool ship_bank_h::isValid() const
{
	// The left-to-right order is required, because count reads the record that typeh.isValid has
	// just vouched for. With two banks, bank 0 and 1 pass and bank 2 fails.
	return typeh.isValid() && bank >= 0 && bank < typeh.count();
}

namespace {

// ---- weaponbanktype -----------------------------------------------------------------------------

template <typename Bank>
void copy_bank(int* weapons, int* next_fire, int* ammo, int* start_ammo, int* capacity, int* rearm, const Bank& src,
               int i)
{
	weapons[i] = src.weapons[i];
	// The fire and rearm stamps start over from timestamp(0) instead of being copied, so waiting
	// times of the source bank do not carry over with its weapon and ammunition.
	next_fire[i] = timestamp(0);
	ammo[i] = src.ammo[i];
	start_ammo[i] = src.start_ammo[i];
	capacity[i] = src.capacity[i];
	rearm[i] = timestamp(0);
}

// Gives primary and secondary banks one shape, so that copy_bank can read either. The pointers are
// borrowed from the source weapon record and serve just for the duration of one copy.
struct bank_arrays {
	const int* weapons;
	const int* ammo;
	const int* start_ammo;
	const int* capacity;
};

// Serves both reading and assigning an element of the array. Failures hand back a default
// weaponbank handle, whose bank is -1 and whose record is null, so a script can still call its
// members and gets their failure values.
int banktype_index(lua_State* L)
{
	ship_banktype_h* group = nullptr;
	int index = -1;
	ship_bank_h* assigned = nullptr;
	if (!ade_get_args(L, "oi|o", l_WeaponBankType.GetPtr(&group), &index, l_WeaponBank.GetPtr(&assigned)) ||
	    !group->isValid()) {
		return ade_set_error(L, "o", l_WeaponBank.Set(ship_bank_h()));
	}
	// Scripts count from 1 and the engine from 0. With two banks, 1 and 2 are accepted and become
	// 0 and 1, while 0 and 3 give the invalid handle.
	if (index < 1 || index > group->count()) {
		return ade_set_error(L, "o", l_WeaponBank.Set(ship_bank_h()));
	}
	const int i = index - 1;
	// Assigning nil or a stale bank handle changes nothing and raises no error; the call then acts
	// like a read.
	if (is_assignment(L) && assigned != nullptr && assigned->isValid()) {
		ship_weapon* dst = group->sw;
		const ship_weapon* src = assigned->typeh.sw;
		if (group->type == SWH_PRIMARY) {
			const bank_arrays from{src->primary_bank_weapons, src->primary_bank_ammo, src->primary_bank_start_ammo,
			                       src->primary_bank_capacity};
			copy_bank(dst->primary_bank_weapons, dst->next_primary_fire_stamp, dst->primary_bank_ammo,
			          dst->primary_bank_start_ammo, dst->primary_bank_capacity, dst->primary_bank_rearm_time, from, i);
		} else if (group->type == SWH_SECONDARY) {
			const bank_arrays from{src->secondary_bank_weapons, src->secondary_bank_ammo,
			                       src->secondary_bank_start_ammo, src->secondary_bank_capacity};
			copy_bank(dst->secondary_bank_weapons, dst->next_secondary_fire_stamp, dst->secondary_bank_ammo,
			          dst->secondary_bank_start_ammo, dst->secondary_bank_capacity, dst->secondary_bank_rearm_time,
			          from, i);
		} else {
			// One script line must not end the game: refused as a script error, nothing copied.
			os::dialogs::LuaError(L, "Tertiary bank support is still in progress");
		}
	}
	// The new handle holds its own copy of the group, so it stays usable after the script drops
	// the weaponbanktype handle.
	return ade_set_args(L, "o", l_WeaponBank.Set(ship_bank_h(*group, i)));
}
const ade_indexer l_WeaponBankType_indexer(banktype_index, l_WeaponBankType, {"number Index"}, "Array of weapon banks",
                                           "weaponbank", "Weapon bank, or invalid handle on failure");

// One body for the two fire mode members, with the bank kind and the ship flag as template
// arguments. The flag sits on the ship and not in the weapon record, so a handle to a turret's
// banks reads and changes the mode of the whole ship.
template <int Kind, Ship::Ship_Flags Flag>
int banktype_mode(lua_State* L)
{
	ship_banktype_h* group = nullptr;
	bool value = false;
	if (!ade_get_args(L, "o|b", l_WeaponBankType.GetPtr(&group), &value) || !group->isValid()) {
		return ade_set_error(L, "b", false);
	}
	// Asking for the mode of the wrong kind of bank is not an error: the answer is false and an
	// assigned value is ignored.
	if (group->type != Kind) {
		return ade_set_args(L, "b", false);
	}
	ship* sp = group->shipp();
	// Assigning nil must not count as false. As value starts out false, the stack is checked for a
	// real second argument before the flag is written.
	if (is_assignment(L) && lua_gettop(L) >= 2 && !lua_isnil(L, 2)) {
		sp->flags.set(Flag, value);
	}
	return ade_set_args(L, "b", sp->flags[Flag]);
}
const ade_virtvar l_WeaponBankType_Linked("Linked", banktype_mode<SWH_PRIMARY, Ship::Ship_Flags::Primary_linked>,
                                          l_WeaponBankType, "boolean",
                                          "Whether bank is in linked or unlinked fire mode (Primary-only)", "boolean",
                                          "Link status, or false if handle is invalid");
const ade_virtvar l_WeaponBankType_DualFire("DualFire",
                                            banktype_mode<SWH_SECONDARY, Ship::Ship_Flags::Secondary_dual_fire>,
                                            l_WeaponBankType, "boolean",
                                            "Whether bank is in dual fire mode (Secondary-only)", "boolean",
                                            "Dual fire status, or false if handle is invalid");

int banktype_len(lua_State* L)
{
	ship_banktype_h* group = nullptr;
	if (!ade_get_args(L, "o", l_WeaponBankType.GetPtr(&group)) || !group->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	// Counts the banks of this kind in the record, which is also the highest index the array
	// accepts.
	return ade_set_args(L, "i", group->count());
}
const ade_func l_WeaponBankType_len("__len", banktype_len, l_WeaponBankType, nullptr,
                                    "Number of weapons in the mounted bank", "number",
                                    "Number of bank weapons, or 0 if handle is invalid");

// ---- weaponbank ---------------------------------------------------------------------------------

template <typename... Rest>
ship_bank_h* bank_args(lua_State* L, const char* fmt, Rest&&... rest)
{
	// Shared opening of the bank members. Arguments that do not parse and handles that have gone
	// stale both end in null, so a member needs one test before it may touch the record. The
	// format must begin with the bank's own "o", followed by a letter for each extra target.
	ship_bank_h* bh = nullptr;
	if (!ade_get_args(L, fmt, l_WeaponBank.GetPtr(&bh), std::forward<Rest>(rest)...) || !bh->isValid()) {
		return nullptr;
	}
	return bh;
}

// Finds the slot for a bank in whichever array matches its kind. The tertiary argument is the
// address of a single number rather than an array, so it is returned without indexing. The handle
// must already be validated, and the result points into the live record, so writing through it
// changes the ship at once.
int* bank_field(ship_bank_h* bh, int* primary, int* secondary, int* tertiary)
{
	switch (bh->typeh.type) {
	case SWH_PRIMARY:
		return &primary[bh->bank];
	case SWH_SECONDARY:
		return &secondary[bh->bank];
	default:
		return tertiary;
	}
}

int* ammo_of(ship_bank_h* bh)
{
	ship_weapon* sw = bh->typeh.sw;
	return bank_field(bh, sw->primary_bank_ammo, sw->secondary_bank_ammo, &sw->tertiary_bank_ammo);
}

int* capacity_of(ship_bank_h* bh)
{
	ship_weapon* sw = bh->typeh.sw;
	return bank_field(bh, sw->primary_bank_capacity, sw->secondary_bank_capacity, &sw->tertiary_bank_capacity);
}

// Converts cargo space into a number of rounds. A capacity of 50 with a cargo size of 4 is 12.5,
// which lround takes away from zero to 13. A cargo size of zero or less yields 0 rounds and avoids
// the division. The class index must have been checked before.
int rounded_load(int capacity, int weapon_class)
{
	const float cargo = Weapon_info[weapon_class].cargo_size;
	return cargo > 0.0f ? static_cast<int>(std::lround(static_cast<float>(capacity) / cargo)) : 0;
}

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// number. The -1 that members use for a missing class fails here.
bool weapon_class_exists(int idx)
{
	return idx >= 0 && static_cast<size_t>(idx) < Weapon_info.size();
}

// Reads or replaces the weapon class of a bank. An assignment also recomputes the starting
// ammunition from the bank's capacity, while the rounds now loaded are left alone.
int bank_WeaponClass(lua_State* L)
{
	int cls = -1;
	ship_bank_h* bh = bank_args(L, "o|o", l_Weaponclass.Get(&cls));
	if (bh == nullptr) {
		return ade_set_error(L, "o", l_Weaponclass.Set(-1));
	}
	ship_weapon* sw = bh->typeh.sw;
	const int b = bh->bank;
	// Decided once for both kinds. Assigning nil or an invalid class leaves the bank unchanged,
	// and the member returns the class already mounted.
	const bool store = is_assignment(L) && weapon_class_exists(cls);
	switch (bh->typeh.type) {
	case SWH_PRIMARY:
		if (store) {
			sw->primary_bank_weapons[b] = cls;
			// Primaries that are not ballistic keep their old starting ammunition. Secondary banks
			// below have no such test and are recomputed on each change.
			if (Weapon_info[cls].wi_flags[Weapon::Info_Flags::Ballistic]) {
				sw->primary_bank_start_ammo[b] = rounded_load(sw->primary_bank_capacity[b], cls);
			}
		}
		return ade_set_args(L, "o", l_Weaponclass.Set(sw->primary_bank_weapons[b]));
	case SWH_SECONDARY:
		if (store) {
			sw->secondary_bank_weapons[b] = cls;
			sw->secondary_bank_start_ammo[b] = rounded_load(sw->secondary_bank_capacity[b], cls);
		}
		return ade_set_args(L, "o", l_Weaponclass.Set(sw->secondary_bank_weapons[b]));
	default:
		return ade_set_args(L, "b", false);
	}
}
const ade_virtvar l_WeaponBank_WeaponClass("WeaponClass", bank_WeaponClass, l_WeaponBank, "weaponclass",
                                           "Class of weapon mounted in the bank. As of version 21.0, assigning a "
                                           "weapon class also sets the bank's maximum ammo to its proper value, the "
                                           "amount a support ship rearms it to.",
                                           "weaponclass",
                                           "Weapon class, or an invalid weaponclass handle if bank handle is invalid");

int bank_AmmoLeft(lua_State* L)
{
	int value = 0;
	ship_bank_h* bh = bank_args(L, "o|i", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	int* ammo = ammo_of(bh);
	// Negative amounts are ignored. There is no upper limit here, so a script can load more rounds
	// than the bank's capacity would suggest.
	if (is_assignment(L) && value >= 0) {
		*ammo = value;
	}
	return ade_set_args(L, "i", *ammo);
}
const ade_virtvar l_WeaponBank_AmmoLeft("AmmoLeft", bank_AmmoLeft, l_WeaponBank, "number",
                                        "Ammo left for the current bank", "number",
                                        "Ammo left, or 0 if handle is invalid");

// Reading and writing work on different quantities. A write goes to the capacity in this weapon
// record, while a primary or secondary read asks the engine for the round limit by ship class,
// bank and weapon class. The number returned after an assignment therefore need not be the one
// assigned. Tertiary banks return the stored capacity itself.
int bank_AmmoMax(lua_State* L)
{
	int value = 0;
	ship_bank_h* bh = bank_args(L, "o|i", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (is_assignment(L) && value >= 0) {
		*capacity_of(bh) = value;
	}
	// The ship is needed for its class index. bank_args has already proved that it exists, so the
	// assertion guards that agreement and not the script's input.
	const ship* sp = bh->typeh.shipp();
	Assertion(sp != nullptr, "Weapon bank handles must belong to a ship!");
	const ship_weapon* sw = bh->typeh.sw;
	switch (bh->typeh.type) {
	case SWH_PRIMARY:
		return ade_set_args(L, "i", get_max_ammo_count_for_primary_bank(sp->ship_info_index, bh->bank,
		                                                               sw->primary_bank_weapons[bh->bank]));
	case SWH_SECONDARY:
		return ade_set_args(L, "i", get_max_ammo_count_for_bank(sp->ship_info_index, bh->bank,
		                                                       sw->secondary_bank_weapons[bh->bank]));
	default:
		return ade_set_args(L, "i", sw->tertiary_bank_capacity);
	}
}
const ade_virtvar l_WeaponBank_AmmoMax("AmmoMax", bank_AmmoMax, l_WeaponBank, "number",
                                       "Maximum ammo for the current bank<br><b>Note:</b> Setting this value actually "
                                       "sets the <i>capacity</i> of the weapon bank. To set the actual maximum ammunition "
                                       "use <tt>AmmoMax = <amount> * class.CargoSize</tt>",
                                       "number", "Ammo capacity, or 0 if handle is invalid");

// A bank is armed when its number equals the record's current bank of that kind. One number is
// kept per kind, so arming a bank disarms the one armed before.
int bank_Armed(lua_State* L)
{
	bool armed = false;
	ship_bank_h* bh = bank_args(L, "o|b", &armed);
	if (bh == nullptr) {
		return ade_set_error(L, "b", false);
	}
	ship_weapon* sw = bh->typeh.sw;
	int* current = bh->typeh.type == SWH_PRIMARY     ? &sw->current_primary_bank
	               : bh->typeh.type == SWH_SECONDARY ? &sw->current_secondary_bank
	                                                 : &sw->current_tertiary_bank;
	// Assigning false stores -1, which matches no bank. This happens whichever bank was current:
	// if bank 1 is armed and a script sets Armed to false on bank 0, no bank of that kind remains
	// armed.
	if (is_assignment(L)) {
		*current = armed ? bh->bank : -1;
	}
	return ade_set_args(L, "b", *current == bh->bank);
}
const ade_virtvar l_WeaponBank_Armed("Armed", bank_Armed, l_WeaponBank, "boolean",
                                     "Weapon armed status. Does not take linking into account.", "boolean",
                                     "True if armed, false if unarmed or handle is invalid");

int bank_Capacity(lua_State* L)
{
	int value = -1;
	ship_bank_h* bh = bank_args(L, "o|i", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	int* capacity = capacity_of(bh);
	// Zero is refused here, unlike in AmmoMax, which writes the same field but accepts it.
	if (is_assignment(L) && value > 0) {
		*capacity = value;
	}
	return ade_set_args(L, "i", *capacity);
}
const ade_virtvar l_WeaponBank_Capacity("Capacity", bank_Capacity, l_WeaponBank, "number",
                                        "The actual capacity of a weapon bank as specified in the table", "number",
                                        "The capacity or -1 if handle is invalid");

int bank_FOFCooldown(lua_State* L)
{
	float value = -1.0f;
	ship_bank_h* bh = bank_args(L, "o|f", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// The cooldown array is indexed by primary bank number, so other kinds must leave before the
	// pointer below is formed.
	if (bh->typeh.type != SWH_PRIMARY) {
		os::dialogs::LuaError(L, "FOF cooldown is not valid for secondary or tertiary banks!");
		return ade_set_args(L, "f", -1.0f);
	}
	float* cooldown = &bh->typeh.sw->primary_bank_fof_cooldown[bh->bank];
	// Values outside the range are pulled to its nearest end and not refused: 1.5 is stored as 1,
	// and the starting value of -1 as 0.
	if (is_assignment(L)) {
		*cooldown = std::clamp(value, 0.0f, 1.0f);
	}
	return ade_set_args(L, "f", *cooldown);
}
const ade_virtvar l_WeaponBank_FOFCooldown("FOFCooldown", bank_FOFCooldown, l_WeaponBank, "number",
                                           "The FOF cooldown value. A value of 0 means the default weapon FOF is used. "
                                           "A value of 1 means that the max FOF will be used",
                                           "number", "The cooldown value or -1 if invalid");

// The 7 burst entries hold the primary banks first, then the secondary ones.
int* burst_entry(ship_bank_h* bh, int* entries)
{
	// Secondary banks start after the full room for primaries, not after the primaries actually
	// mounted. If MAX_SHIP_PRIMARY_BANKS is 3, secondary bank 1 uses entry 4 even on a ship with
	// one primary bank.
	const int at = bh->typeh.type == SWH_PRIMARY ? bh->bank : MAX_SHIP_PRIMARY_BANKS + bh->bank;
	return &entries[at];
}

int bank_BurstCounter(lua_State* L)
{
	int value = -1;
	ship_bank_h* bh = bank_args(L, "o|i", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	// Must come before burst_entry, which treats everything that is not primary as secondary and
	// would hand a tertiary bank some other bank's entry.
	if (bh->typeh.type == SWH_TERTIARY) {
		os::dialogs::LuaError(L, "Burst counter is not valid for tertiary banks!");
		return ade_set_error(L, "i", -1);
	}
	int* counter = burst_entry(bh, bh->typeh.sw->burst_counter);
	// The record counts from 0 and scripts from 1, so one is taken off here and added again on
	// return. Assigning 3 stores 2 and reads back as 3.
	if (is_assignment(L)) {
		*counter = value - 1;
	}
	return ade_set_args(L, "i", *counter + 1);
}
const ade_virtvar l_WeaponBank_BurstCounter("BurstCounter", bank_BurstCounter, l_WeaponBank, "number",
                                            "The burst counter for this bank. Starts at 1, counting every shot up to "
                                            "and including the weapon class's burst shots value before resetting to 1.",
                                            "number", "The counter or -1 if handle is invalid");

int bank_BurstSeed(lua_State* L)
{
	int value = -1;
	ship_bank_h* bh = bank_args(L, "o|i", &value);
	if (bh == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	// The same guard as for the counter: the burst arrays have no entries for tertiary banks.
	if (bh->typeh.type == SWH_TERTIARY) {
		os::dialogs::LuaError(L, "Burst seed is not valid for tertiary banks!");
		return ade_set_error(L, "i", -1);
	}
	int* seed = burst_entry(bh, bh->typeh.sw->burst_seed);
	// Stored as given, with no shift between script and engine and no range check, so -1 can also
	// be a genuine seed and not just the failure value.
	if (is_assignment(L)) {
		*seed = value;
	}
	return ade_set_args(L, "i", *seed);
}
const ade_virtvar l_WeaponBank_BurstSeed("BurstSeed", bank_BurstSeed, l_WeaponBank, "number",
                                         "A random seed associated to the current burst. Changes only when a new burst "
                                         "starts.",
                                         "number", "The seed or -1 if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
