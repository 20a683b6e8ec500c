// What ships fight with: energy transfer shares, shield quadrants, ammunition of ship and turret
// banks, the weapons mounted in them, countermeasures and recent firing. The setters are replayed
// on clients, whose twins check every bank and class against their own tables.

#include <cmath>

#include "hud/hudets.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

sexp_network_packet& packet()
{
	// Every setter and replay function shares this one packet, so values must be written and read
	// in the same order, with nothing from another record in between.
	return Current_sexp_network_packet;
}

const ship_registry_entry* registry_of(int node)
{
	// A negative node means the argument list has ended; answering null here lets callers pass the
	// result of CDR_or_none straight in without testing it first.
	return node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
}

// The live ship a query reads; otherwise fallback holds the query's answer. Ships in their death
// roll answer "never" too: their banks and energy no longer change.
ship* queried_ship(int node, int& fallback)
{
	const ship_registry_entry* e = registry_of(node);
	// This test must come before the next one: a ship that has yet to arrive may still give a
	// number later, so it gets the temporary SEXP_NAN, while the later test hands out the
	// permanent answer.
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		fallback = SEXP_NAN;
		return nullptr;
	}
	if (e->status != ShipStatus::PRESENT || !e->has_shipp()) {
		fallback = SEXP_NAN_FOREVER;
		return nullptr;
	}
	return e->shipp();
}

// The setters' counterpart to queried_ship. It does not look at the status, only at whether the
// entry still has a ship, and it has no fallback because setters return SEXP_TRUE even when they
// change nothing.
ship* live_ship(int node)
{
	const ship_registry_entry* e = registry_of(node);
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// Guards each index into Weapon_info. An empty bank or a failed lookup may carry a negative
// number, and a number from the packet may lie past the end of the table.
bool valid_weapon(int w)
{
	return w >= 0 && w < static_cast<int>(Weapon_info.size());
}

// Whether a bank's weapon draws on ammunition: ballistic primaries, secondaries unless marked
// otherwise.
bool bank_uses_ammo(int weapon, bool primary)
{
	// A bank without a valid weapon counts as using no ammunition, so sums skip it, setters leave
	// it alone and the depletion test ignores it.
	if (!valid_weapon(weapon)) {
		return false;
	}
	const auto& flags = Weapon_info[static_cast<size_t>(weapon)].wi_flags;
	return primary ? flags[Weapon::Info_Flags::Ballistic] : !flags[Weapon::Info_Flags::SecondaryNoAmmo];
}

int bank_count(const ship_weapon& w, bool primary)
{
	return primary ? w.num_primary_banks : w.num_secondary_banks;
}

// Returns the live array rather than a copy, so a write through the pointer mounts a weapon.
// Callers must keep the index below bank_count for the same value of primary.
int* bank_weapons(ship_weapon& w, bool primary)
{
	return primary ? w.primary_bank_weapons : w.secondary_bank_weapons;
}

// A turret whose banks count ammunition, or null.
ship_subsys* ammo_turret(ship* shipp, const char* name)
{
	ship_subsys* ss = ship_get_subsys(shipp, name);
	// Null covers an unknown name, a subsystem that is no turret and a turret without the
	// ammunition flag, so callers need a single test for all three.
	if (ss == nullptr || ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET ||
	    !ss->system_info->flags[Model::Subsystem_Flags::Turret_use_ammo]) {
		return nullptr;
	}
	return ss;
}

// ---- Energy transfer --------------------------------------------------------------------------

int op_recharge_pct(int node, int op_node, int)
{
	int fallback = 0;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	// Three operators share this function, so the operator node decides which index is read;
	// anything that is neither shield nor weapon falls through to the engine.
	const int op = get_operator_const(op_node);
	const int index = op == OP_SHIELD_RECHARGE_PCT   ? shipp->shield_recharge_index
	                  : op == OP_WEAPON_RECHARGE_PCT ? shipp->weapon_recharge_index
	                                                 : shipp->engine_recharge_index;
	// The index is about to address Energy_levels, so one outside the table answers 0 percent
	// instead of reading past it.
	if (index < 0 || index >= NUM_ENERGY_LEVELS) {
		return 0;
	}
	// The cast drops the fraction. With a power factor of 1.0 and an energy level of 0.29 the
	// result is 28 or 29, depending on float rounding, so scripts should not test for exact
	// equality.
	return static_cast<int>(100.0f * ets_power_factor(&Objects[shipp->objnum], false) * Energy_levels[index]);
}

int op_get_power_output(int node, int, int)
{
	int fallback = 0;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	// Rounds to the nearest whole number instead of cutting off, so an output of 12.6 is reported
	// as 13.
	return static_cast<int>(std::lround(Ship_info[static_cast<size_t>(shipp->ship_info_index)].power_output));
}

int op_get_ets_value(int node, int, int)
{
	// The system name comes first and the ship second, the reverse of most operators here, hence
	// the step to the next node before the ship is looked up.
	const char* system = CTEXT(node);
	int fallback = 0;
	ship* shipp = queried_ship(CDR_or_none(node), fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	if (!stricmp(system, "engine")) {
		return shipp->engine_recharge_index;
	}
	if (!stricmp(system, "shield")) {
		return shipp->shield_recharge_index;
	}
	if (!stricmp(system, "weapon")) {
		return shipp->weapon_recharge_index;
	}
	// An unknown system name cannot become valid later, so the answer is the permanent one.
	return SEXP_NAN_FOREVER;
}

int op_set_ets_values(int node, int, int)
{
	bool nan = false, forever = false;
	int indexes[num_retail_ets_gauges] = {};
	// The script gives engines, shields, weapons in that order. The call also moves node past the
	// three numbers, which is why the loop below can start directly at the first ship.
	eval_nums(node, nan, forever, indexes[ENGINES], indexes[SHIELDS], indexes[WEAPONS]);
	// Leaving before the packet is opened means an unusable number changes no ship and sends
	// nothing to clients.
	if (nan || forever) {
		return SEXP_TRUE;
	}
	sanity_check_ets_inputs(indexes);

	packet().start_callback();
	for (; node >= 0; node = CDR_or_none(node)) {
		ship* shipp = live_ship(node);
		if (shipp == nullptr) {
			break;
		}
		const int shipnum = static_cast<int>(shipp - Ships);
		// Each ship is checked on its own. A refused ship is neither changed nor sent, so the
		// record holds just the ships whose indexes were set here.
		if (!validate_ship_ets_indxes(shipnum, indexes)) {
			continue;
		}
		shipp->engine_recharge_index = indexes[ENGINES];
		shipp->shield_recharge_index = indexes[SHIELDS];
		shipp->weapon_recharge_index = indexes[WEAPONS];
		// Each ship carries its own three indexes, in the order engine, shield, weapon.
		// multi_sexp_set_ets_values reads groups of four in the same order until no ship follows.
		packet().send_ship(shipnum);
		packet().send_int(indexes[ENGINES]);
		packet().send_int(indexes[SHIELDS]);
		packet().send_int(indexes[WEAPONS]);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Shields and EMP -------------------------------------------------------------------------

int op_shield_quad_low(int node, int, int)
{
	int fallback = 0;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		// queried_ship answers in number codes, but this operator is a yes or no question: the
		// temporary code becomes a plain false that can change later, the permanent one a known
		// false.
		return fallback == SEXP_NAN ? SEXP_FALSE : SEXP_KNOWN_FALSE;
	}
	// Only small ships have their quadrants tested; for others the answer is fixed at once, before
	// the percentage is even evaluated.
	if (!Ship_info[static_cast<size_t>(shipp->ship_info_index)].is_small_ship()) {
		return SEXP_KNOWN_FALSE;
	}
	bool nan = false, forever = false;
	const int percent = eval_num(CDR_or_none(node), nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	const object* objp = &Objects[shipp->objnum];
	const float max_quad = shield_get_max_quad(objp);
	// Protects the division below for a ship without shield strength, which therefore never
	// reports a low quadrant.
	if (max_quad <= 0.0f) {
		return SEXP_FALSE;
	}
	for (int q = 0; q < static_cast<int>(objp->shield_quadrant.size()); ++q) {
		// One quadrant at or below the limit is enough. With a maximum of 150 per quadrant, a
		// quadrant at 30 stands at 20 percent, so a limit of 20 or 25 gives true and a limit of 19
		// does not.
		if (shield_get_quad(objp, q) / max_quad * 100.0f <= static_cast<float>(percent)) {
			return SEXP_TRUE;
		}
	}
	return SEXP_FALSE;
}

int op_is_ship_emp_active(int node, int, int)
{
	// All listed ships must be affected. The first ship that fails a test decides the answer and
	// those after it are not looked at, so the order of the list can change which kind of negative
	// answer comes back.
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		if (e->status == ShipStatus::EXITED) {
			return SEXP_KNOWN_FALSE;
		}
		if (!e->has_shipp()) {
			return SEXP_NAN_FOREVER;
		}
		if (e->shipp()->emp_intensity <= 0.0f) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// ---- Ammunition ---------------------------------------------------------------------------------

// Rounds (or percent) over the counted banks that are the requested one, or all of them when the
// number is at or beyond the bank count.
int sexp_get_ammo_sub(ship_weapon& banks, int bank, bool primary, bool percent)
{
	const int count = bank_count(banks, primary);
	const int* ammo = primary ? banks.primary_bank_ammo : banks.secondary_bank_ammo;
	const int* start = primary ? banks.primary_bank_start_ammo : banks.secondary_bank_start_ammo;
	// The sums are wider than int so that multiplying by 100 further down cannot overflow for
	// large banks.
	long long ammo_sum = 0, start_sum = 0;
	for (int i = 0; i < count; ++i) {
		// Banks that use no ammunition add to neither sum. With two counted banks, asking for bank
		// 0 or 1 selects that one, while 2 or more selects both.
		if ((bank >= count || bank == i) && bank_uses_ammo(bank_weapons(banks, primary)[i], primary)) {
			ammo_sum += ammo[i];
			start_sum += start[i];
		}
	}
	if (!percent) {
		return static_cast<int>(ammo_sum);
	}
	// With nothing to count the answer is full, 100, which also avoids dividing by zero. Otherwise
	// the fraction is dropped: 50 rounds of 80 give 5000 / 80 = 62.
	return start_sum == 0 ? 100 : static_cast<int>(ammo_sum * 100 / start_sum);
}

int op_get_ammo(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	// Six operators meet here and these three flags tell them apart. The turret forms have no
	// percent variant, so percent stays false for them.
	const bool turret = op == OP_TURRET_GET_PRIMARY_AMMO || op == OP_TURRET_GET_SECONDARY_AMMO;
	const bool primary = op == OP_GET_PRIMARY_AMMO || op == OP_PRIMARY_AMMO_PCT || op == OP_TURRET_GET_PRIMARY_AMMO;
	const bool percent = op == OP_PRIMARY_AMMO_PCT || op == OP_SECONDARY_AMMO_PCT;
	int fallback = 0;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	// From here node walks the arguments: the turret forms read a subsystem name first, then both
	// forms read the bank number.
	node = CDR_or_none(node);
	ship_weapon* banks = &shipp->weapons;
	if (turret) {
		ship_subsys* ss = node >= 0 ? ammo_turret(shipp, CTEXT(node)) : nullptr;
		if (ss == nullptr) {
			return 0;
		}
		banks = &ss->weapons;
		node = CDR_or_none(node);
	}
	bool nan = false, forever = false;
	const int bank = eval_num(node, nan, forever);
	// A negative bank is refused here because sexp_get_ammo_sub would match it to no bank; a
	// number that is too large is passed on, since there it means all banks.
	if (nan || forever || bank < 0) {
		return 0;
	}
	return sexp_get_ammo_sub(*banks, bank, primary, percent);
}

// Shared by the local setters and the client replay, so both clamp alike. A negative rounds keeps
// the present load but trims it to the maximum; a negative rearm_limit sets the rearm level to the
// maximum.
void sexp_set_ammo_sub(ship_weapon& banks, int bank, int rounds, int rearm_limit, bool primary)
{
	if (bank < 0 || bank >= bank_count(banks, primary)) {
		return;
	}
	const int weapon = bank_weapons(banks, primary)[bank];
	if (!bank_uses_ammo(weapon, primary)) {
		return;
	}
	// Capacity is measured in cargo space, so it is divided by the size of one round and rounded
	// to nearest: a capacity of 40 holds 13 rounds of size 3 and 27 of size 1.5.
	const float cargo = Weapon_info[static_cast<size_t>(weapon)].cargo_size;
	const int capacity = primary ? banks.primary_bank_capacity[bank] : banks.secondary_bank_capacity[bank];
	// A weapon that takes no room would make the bank bottomless; it holds nothing instead.
	const int maximum = cargo > 0.0f ? static_cast<int>(std::lround(static_cast<float>(capacity) / cargo)) : 0;
	int& ammo = primary ? banks.primary_bank_ammo[bank] : banks.secondary_bank_ammo[bank];
	int& start = primary ? banks.primary_bank_start_ammo[bank] : banks.secondary_bank_start_ammo[bank];
	if (rounds >= 0) {
		ammo = std::min(rounds, maximum);
	} else if (ammo > maximum) {
		ammo = maximum;
	}
	// The start count serves as the rearm level and as the base of the percent queries. With a
	// maximum of 27, a limit of 10 gives 10, while 27, 100 or -1 all give 27.
	start = rearm_limit >= 0 && rearm_limit < maximum ? rearm_limit : maximum;
}

int op_set_ammo(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const bool turret = op == OP_TURRET_SET_PRIMARY_AMMO || op == OP_TURRET_SET_SECONDARY_AMMO;
	const bool primary = op == OP_SET_PRIMARY_AMMO || op == OP_TURRET_SET_PRIMARY_AMMO;
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	ship_weapon* banks = &shipp->weapons;
	const char* turret_name = nullptr;
	if (turret) {
		ship_subsys* ss = node >= 0 ? ammo_turret(shipp, CTEXT(node)) : nullptr;
		if (ss == nullptr) {
			return SEXP_TRUE;
		}
		// The name is kept because clients find the turret by name, and node moves on to the bank
		// number right after.
		turret_name = CTEXT(node);
		banks = &ss->weapons;
		node = CDR_or_none(node);
	}
	bool nan = false, forever = false;
	int bank = 0, rounds = 0;
	eval_nums(node, nan, forever, bank, rounds);
	// Negative rounds stop here, although sexp_set_ammo_sub accepts them as "keep the load"; that
	// meaning is reserved for op_set_weapon and its replay.
	if (nan || forever || bank < 0 || rounds < 0) {
		return SEXP_TRUE;
	}
	// Stays -1, meaning no limit, when the script omits it. The turret forms never read one, yet
	// they still send the -1 so that the record has the same shape.
	int rearm_limit = -1;
	if (!turret && node >= 0) {
		eval_nums(node, nan, forever, rearm_limit);
		if (nan || forever) {
			return SEXP_TRUE;
		}
	}
	sexp_set_ammo_sub(*banks, bank, rounds, rearm_limit, primary);

	packet().start_callback();
	packet().send_ship(static_cast<int>(shipp - Ships));
	if (turret) {
		packet().send_string(turret_name);
	}
	packet().send_int(bank);
	// The requested count is sent, not the clamped one; each client clamps again in
	// sexp_set_ammo_sub. The order must match multi_sexp_set_ammo: ship, turret name if any, bank,
	// rounds, limit.
	packet().send_int(rounds);
	packet().send_int(rearm_limit);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_weapon(int node, int op_node, int)
{
	const bool primary = get_operator_const(op_node) == OP_SET_PRIMARY_WEAPON;
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int bank = 0;
	eval_nums(node, nan, forever, bank);
	// A negative node after the bank number means no weapon name was given, and CTEXT below needs
	// a real node.
	if (nan || forever || node < 0) {
		return SEXP_TRUE;
	}
	const int weapon = weapon_info_lookup(CTEXT(node));
	node = CDR_or_none(node);
	if (!valid_weapon(weapon) || bank < 0 || bank >= bank_count(shipp->weapons, primary)) {
		return SEXP_TRUE;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon)];
	// The class must suit the kind of bank; a secondary weapon is never put into a primary bank by
	// this operator, nor the reverse.
	if (primary ? !wip.is_primary() : !wip.is_secondary()) {
		return SEXP_TRUE;
	}
	// Mount first, then set ammunition: sexp_set_ammo_sub reads the weapon in the bank to find its
	// round size, so the other order would compute the load for the old weapon.
	bank_weapons(shipp->weapons, primary)[bank] = weapon;
	packet().start_callback();
	packet().send_ship(static_cast<int>(shipp - Ships));
	packet().send_bool(primary);
	packet().send_int(bank);
	packet().send_int(weapon);

	// A count that is no number stops the operator with the weapon mounted; the record then ends
	// after the weapon, which tells clients no ammunition change follows.
	int rounds = -1, rearm_limit = -1;
	bool counts_ok = true;
	if (node >= 0) {
		eval_nums(node, nan, forever, rounds);
		counts_ok = !nan && !forever;
		// A negative count written in the script becomes 0, an empty bank. Only a missing count
		// leaves -1, which keeps the existing load up to the new weapon's maximum.
		rounds = std::max(rounds, 0);
	}
	if (counts_ok && node >= 0) {
		eval_nums(node, nan, forever, rearm_limit);
		counts_ok = !nan && !forever;
	}
	if (counts_ok) {
		// Runs even when the script gave no counts, because the new weapon may hold fewer rounds
		// than the bank has now. With 80 loaded and a new maximum of 27, the load drops to 27.
		sexp_set_ammo_sub(shipp->weapons, bank, rounds, rearm_limit, primary);
		packet().send_int(rounds);
		packet().send_int(rearm_limit);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Countermeasures ----------------------------------------------------------------------------

int op_get_countermeasures(int node, int, int)
{
	int fallback = 0;
	ship* shipp = queried_ship(node, fallback);
	return shipp != nullptr ? shipp->cmeasure_count : fallback;
}

// The most countermeasures a ship can hold. In capacity mode the table value is space, not a
// count: 50 divided by a size of 3 gives 16, with the fraction dropped. A missing class or a size
// of zero counts as size 1.
int countermeasure_limit(const ship* shipp)
{
	const int cmeasure_max = Ship_info[static_cast<size_t>(shipp->ship_info_index)].cmeasure_max;
	if (!Countermeasures_use_capacity) {
		return cmeasure_max;
	}
	float cargo = 1.0f;
	if (valid_weapon(shipp->current_cmeasure) && Weapon_info[static_cast<size_t>(shipp->current_cmeasure)].cargo_size > 0.0f) {
		cargo = Weapon_info[static_cast<size_t>(shipp->current_cmeasure)].cargo_size;
	}
	return static_cast<int>(static_cast<float>(cmeasure_max) / cargo);
}

int op_set_countermeasures(int node, int, int)
{
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int count = 0;
	eval_nums(node, nan, forever, count);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The inner maximum keeps the upper bound from falling below 0, since std::clamp requires its
	// lower bound not to exceed its upper one.
	shipp->cmeasure_count = std::clamp(count, 0, std::max(countermeasure_limit(shipp), 0));
	packet().start_callback();
	packet().send_ship(static_cast<int>(shipp - Ships));
	// Unlike the ammunition setter, this sends the value already clamped; the replay only keeps it
	// from going below zero and does not apply the limit again.
	packet().send_int(shipp->cmeasure_count);
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Banks and firing ----------------------------------------------------------------------------

int op_has_weapon(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const bool turret = op == OP_TURRET_HAS_PRIMARY_WEAPON || op == OP_TURRET_HAS_SECONDARY_WEAPON;
	const bool primary = op == OP_HAS_PRIMARY_WEAPON || op == OP_TURRET_HAS_PRIMARY_WEAPON;
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	ship* shipp = e->shipp();
	node = CDR_or_none(node);
	ship_weapon* banks = &shipp->weapons;
	if (turret) {
		ship_subsys* ss = node >= 0 ? ship_get_subsys(shipp, CTEXT(node)) : nullptr;
		// Any turret will do here, since energy weapons can be asked for as well; that is why
		// ammo_turret, which demands the ammunition flag, is not used.
		if (ss == nullptr || ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET) {
			return SEXP_NAN_FOREVER;
		}
		banks = &ss->weapons;
		node = CDR_or_none(node);
	}
	if (node < 0) {
		return SEXP_FALSE;
	}
	// A negative bank matches every bank in the loop below, and the special text leaves it at -1.
	// The text has to be tested first, before the argument is evaluated as a number.
	int bank = -1;
	if (strcmp(CTEXT(node), "<all weapon banks>") != 0) {
		bool nan = false, forever = false;
		bank = eval_num(node, nan, forever);
		if (forever) {
			return SEXP_KNOWN_FALSE;
		}
		if (nan) {
			return SEXP_FALSE;
		}
	}
	const int count = bank_count(*banks, primary);
	const int* weapons = bank_weapons(*banks, primary);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const int weapon = weapon_info_lookup(CTEXT(n));
		// An unknown class must be skipped: its negative index could otherwise equal the negative
		// value of an empty bank and count as a match.
		if (weapon < 0) {
			continue;
		}
		for (int i = 0; i < count; ++i) {
			// One match is enough: any of the listed weapons in any of the selected banks. A bank
			// number past the last one simply matches nothing.
			if ((bank < 0 || bank == i) && weapons[i] == weapon) {
				return SEXP_TRUE;
			}
		}
	}
	return SEXP_FALSE;
}

// The status answers of the fired-since queries; null when the ship is live.
ship* fired_query_ship(int node, int& fallback)
{
	// On a null return the caller must answer with fallback; when a ship is returned, fallback is
	// left untouched. An exited ship can no longer fire, so that answer is final.
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr) {
		fallback = SEXP_FALSE;
		return nullptr;
	}
	if (e->status == ShipStatus::EXITED) {
		fallback = SEXP_KNOWN_FALSE;
		return nullptr;
	}
	if (e->status == ShipStatus::NOT_YET_PRESENT || !e->has_shipp()) {
		fallback = SEXP_CANT_EVAL;
		return nullptr;
	}
	return e->shipp();
}

int op_weapon_fired_delay(int node, int op_node, int)
{
	const bool primary = get_operator_const(op_node) == OP_PRIMARY_FIRED_SINCE;
	int fallback = 0;
	ship* shipp = fired_query_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int bank = eval_num(node, nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan || bank < 0) {
		return SEXP_FALSE;
	}
	const int delay = eval_num(CDR_or_none(node), nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan || delay <= 0) {
		return SEXP_FALSE;
	}
	// The bank must be checked before it indexes the stamp arrays. Unlike the ammunition queries,
	// a number that is too large does not mean all banks here.
	if (bank >= bank_count(shipp->weapons, primary)) {
		return SEXP_FALSE;
	}
	const int stamp = primary ? shipp->weapons.last_primary_fire_stamp[bank] : shipp->weapons.last_secondary_fire_stamp[bank];
	if (stamp < 0) {
		return SEXP_FALSE;
	}
	// The comparison is strict. At time 10000 with a delay of 2000, a shot stamped 8500 is recent
	// because 8000 < 8500, while one stamped exactly 8000 is not.
	return timestamp() - delay < stamp ? SEXP_TRUE : SEXP_FALSE;
}

int op_turret_fired_delay(int node, int, int)
{
	int fallback = 0;
	ship* shipp = fired_query_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	node = CDR_or_none(node);
	ship_subsys* ss = node >= 0 ? ship_get_subsys(shipp, CTEXT(node)) : nullptr;
	if (ss == nullptr || ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET) {
		return SEXP_KNOWN_FALSE;
	}
	bool nan = false, forever = false;
	const int delay = eval_num(CDR_or_none(node), nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	// A stamp that is not finite gives no elapsed time to compare, so it is sorted out before
	// timestamp_since is called.
	if (nan || delay <= 0 || !ss->turret_last_fired.isFinite()) {
		return SEXP_FALSE;
	}
	return timestamp_since(ss->turret_last_fired) < delay ? SEXP_TRUE : SEXP_FALSE;
}

int op_weapons_depleted(int node, int op_node, int)
{
	const bool primary = get_operator_const(op_node) == OP_PRIMARIES_DEPLETED;
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	ship_weapon& banks = e->shipp()->weapons;
	const int* ammo = primary ? banks.primary_bank_ammo : banks.secondary_bank_ammo;
	for (int i = 0; i < bank_count(banks, primary); ++i) {
		// A single round in any bank that uses ammunition settles the matter. Banks that use none
		// are passed over, so a ship with energy primaries alone counts as depleted.
		if (bank_uses_ammo(bank_weapons(banks, primary)[i], primary) && ammo[i] > 0) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Maps each operator to its function. Where several rows name the same function, it tells them
// apart by the operator node, so a new row for such a function also needs its flags there
// extended.
constexpr row Rows[] = {
	{OP_SHIELD_RECHARGE_PCT, op_recharge_pct},
	{OP_WEAPON_RECHARGE_PCT, op_recharge_pct},
	{OP_ENGINE_RECHARGE_PCT, op_recharge_pct},
	{OP_GET_POWER_OUTPUT, op_get_power_output},
	{OP_GET_ETS_VALUE, op_get_ets_value},
	{OP_SET_ETS_VALUES, op_set_ets_values},
	{OP_SHIELD_QUAD_LOW, op_shield_quad_low},
	{OP_IS_SHIP_EMP_ACTIVE, op_is_ship_emp_active},
	{OP_PRIMARY_AMMO_PCT, op_get_ammo},
	{OP_SECONDARY_AMMO_PCT, op_get_ammo},
	{OP_GET_PRIMARY_AMMO, op_get_ammo},
	{OP_GET_SECONDARY_AMMO, op_get_ammo},
	{OP_TURRET_GET_PRIMARY_AMMO, op_get_ammo},
	{OP_TURRET_GET_SECONDARY_AMMO, op_get_ammo},
	{OP_SET_PRIMARY_AMMO, op_set_ammo},
	{OP_SET_SECONDARY_AMMO, op_set_ammo},
	{OP_TURRET_SET_PRIMARY_AMMO, op_set_ammo},
	{OP_TURRET_SET_SECONDARY_AMMO, op_set_ammo},
	{OP_SET_PRIMARY_WEAPON, op_set_weapon},
	{OP_SET_SECONDARY_WEAPON, op_set_weapon},
	{OP_GET_NUM_COUNTERMEASURES, op_get_countermeasures},
	{OP_SET_NUM_COUNTERMEASURES, op_set_countermeasures},
	{OP_HAS_PRIMARY_WEAPON, op_has_weapon},
	{OP_HAS_SECONDARY_WEAPON, op_has_weapon},
	{OP_TURRET_HAS_PRIMARY_WEAPON, op_has_weapon},
	{OP_TURRET_HAS_SECONDARY_WEAPON, op_has_weapon},
	{OP_PRIMARY_FIRED_SINCE, op_weapon_fired_delay},
	{OP_SECONDARY_FIRED_SINCE, op_weapon_fired_delay},
	{OP_TURRET_FIRED_SINCE, op_turret_fired_delay},
	{OP_PRIMARIES_DEPLETED, op_weapons_depleted},
	{OP_SECONDARIES_DEPLETED, op_weapons_depleted},
};

// The initializer is run for its effect, registering the rows during static initialization; the
// value itself is not read in this code.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

bool replay_ship(int& shipnum)
{
	// The order matters: the number is read, then range checked, and only then used as an index. A
	// slot with a negative objnum holds no ship.
	return packet().get_ship(shipnum) && shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0;
}

void drop_record(const char* function)
{
	// Warns and then throws away the rest of the record, so leftover values are not taken for the
	// start of the next one.
	Warning(LOCATION, "Received invalid data in %s(); skipping the entry.", function);
	packet().discard_remaining_callback_data();
}

} // namespace

void multi_sexp_set_ets_values()
{
	int shipnum = -1;
	while (replay_ship(shipnum)) {
		int engine = -1, shield = -1, weapon = -1;
		packet().get_int(engine);
		packet().get_int(shield);
		// The values start at -1, so one that could not be read fails the same range test as a bad
		// one. They are tested before use because they index the energy table.
		if (!packet().get_int(weapon) || engine < 0 || engine >= NUM_ENERGY_LEVELS || shield < 0 ||
		    shield >= NUM_ENERGY_LEVELS || weapon < 0 || weapon >= NUM_ENERGY_LEVELS) {
			drop_record("multi_sexp_set_ets_values");
			return;
		}
		// The arguments go in as shield, weapon, engine, which differs from the order in the
		// packet.
		set_recharge_rates(&Objects[Ships[shipnum].objnum], shield, weapon, engine);
	}
}

void multi_sexp_set_ammo(bool turret, bool primary)
{
	int shipnum = -1;
	if (!replay_ship(shipnum)) {
		packet().discard_remaining_callback_data();
		return;
	}
	ship_weapon* banks = &Ships[shipnum].weapons;
	if (turret) {
		char name[TOKEN_LENGTH];
		// The turret is looked up again by name with the same flag test as on the sending side;
		// the name must be read before the bank for the following values to line up.
		ship_subsys* ss = packet().get_string(name, sizeof(name)) ? ammo_turret(&Ships[shipnum], name) : nullptr;
		if (ss == nullptr) {
			packet().discard_remaining_callback_data();
			return;
		}
		banks = &ss->weapons;
	}
	int bank = -1, rounds = -1, rearm_limit = -1;
	packet().get_int(bank);
	packet().get_int(rounds);
	packet().get_int(rearm_limit);
	// Also catches a bank that could not be read, as it is still -1. Rounds and limit need no
	// test, since sexp_set_ammo_sub gives negative values a meaning and clamps large ones.
	if (bank < 0 || bank >= bank_count(*banks, primary)) {
		drop_record("multi_sexp_set_ammo");
		return;
	}
	sexp_set_ammo_sub(*banks, bank, rounds, rearm_limit, primary);
}

void multi_sexp_set_weapon()
{
	int shipnum = -1, bank = -1, weapon = -1, rounds = -1, rearm_limit = -1;
	bool primary = true;
	if (!replay_ship(shipnum) || !packet().get_bool(primary) || !packet().get_int(bank) || !packet().get_int(weapon)) {
		drop_record("multi_sexp_set_weapon");
		return;
	}
	ship_weapon& banks = Ships[shipnum].weapons;
	// The bank is checked against this client's own ship and the weapon against its own table, as
	// both become array indexes.
	if (bank < 0 || bank >= bank_count(banks, primary) || !valid_weapon(weapon)) {
		drop_record("multi_sexp_set_weapon");
		return;
	}
	bank_weapons(banks, primary)[bank] = weapon;
	// When the record ends after the weapon, the first read fails and the ammunition stays as it
	// is. Otherwise the weapon is already mounted, so the clamp uses its round size.
	if (packet().get_int(rounds) && packet().get_int(rearm_limit)) {
		sexp_set_ammo_sub(banks, bank, rounds, rearm_limit, primary);
	}
}

void multi_sexp_set_countermeasures()
{
	int shipnum = -1, count = 0;
	if (!replay_ship(shipnum) || !packet().get_int(count)) {
		packet().discard_remaining_callback_data();
		return;
	}
	Ships[shipnum].cmeasure_count = std::max(count, 0);
}
