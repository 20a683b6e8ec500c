#include "hud/hudets.h"

#include <algorithm>

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

const float Energy_levels[NUM_ENERGY_LEVELS] = {0.0f / 12, 1.0f / 12, 2.0f / 12, 3.0f / 12,  4.0f / 12,
                                                5.0f / 12, 6.0f / 12, 7.0f / 12, 8.0f / 12,  9.0f / 12,
                                                10.0f / 12, 11.0f / 12, 12.0f / 12};

// Every ship gets its full share until the energy transfer rules land.
float ets_power_factor(const object*, bool)
{
	return 1.0f;
}

void ets_init_ship(object* objp)
{
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr) {
		return;
	}
	shipp->weapon_energy = sip->max_weapon_reserve;
	shipp->shield_recharge_index = shipp->weapon_recharge_index = shipp->engine_recharge_index = 4;
}

void set_recharge_rates(object* objp, int shields, int weapons, int engines)
{
	if (ship* shipp = ship_of(objp)) {
		shipp->shield_recharge_index = shields;
		shipp->weapon_recharge_index = weapons;
		shipp->engine_recharge_index = engines;
	}
}

void update_ets(object* objp, float frametime)
{
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr || shipp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	// The class rate is the share of the reserve regained each second.
	shipp->weapon_energy = std::min(sip->max_weapon_reserve,
	                                shipp->weapon_energy +
	                                    shipp->max_weapon_regen_per_second * sip->max_weapon_reserve * frametime);
}


void zero_one_ets(int* shield, int* weapon, int* engine)
{
	while (*shield > 0) {
		int* lower = *weapon <= *engine ? weapon : engine;
		int* other = lower == weapon ? engine : weapon;
		if (*lower < NUM_ENERGY_LEVELS - 1) {
			++*lower;
		} else if (*other < NUM_ENERGY_LEVELS - 1) {
			++*other;
		} else {
			break;
		}
		--*shield;
	}
}

void set_default_recharge_rates(object* objp)
{
	// Every class has all three systems until the energy transfer rules land.
	set_recharge_rates(objp, 4, 4, 4);
}

void ets_update_max_speed(object*)
{
	LEAST_CALL();
}

void sanity_check_ets_inputs(int (&ets_indexes)[num_retail_ets_gauges])
{
	int sum = 0;
	for (const int v : ets_indexes) {
		sum += v;
	}
	// Ties go to the later system, so engines move before shields and shields before weapons.
	for (; sum < MAX_ENERGY_INDEX; ++sum) {
		int lowest = num_retail_ets_gauges - 1;
		for (int i = num_retail_ets_gauges - 1; i >= 0; --i) {
			if (ets_indexes[i] < ets_indexes[lowest]) {
				lowest = i;
			}
		}
		++ets_indexes[lowest];
	}
	for (; sum > MAX_ENERGY_INDEX; --sum) {
		int highest = num_retail_ets_gauges - 1;
		for (int i = num_retail_ets_gauges - 1; i >= 0; --i) {
			if (ets_indexes[i] > ets_indexes[highest]) {
				highest = i;
			}
		}
		--ets_indexes[highest];
	}
}

// Least version: every ship has weapons and engines until the energy transfer rules land; only
// the shields can be missing.
bool validate_ship_ets_indxes(const int& ship_idx, int (&ets_indexes)[num_retail_ets_gauges])
{
	if (ship_idx < 0 || ship_idx >= MAX_SHIPS || Ships[ship_idx].objnum < 0) {
		return false;
	}
	const ship& s = Ships[ship_idx];
	if (s.flags[Ship::Ship_Flags::No_ets]) {
		return false;
	}
	if (Objects[s.objnum].flags[Object::Object_Flags::No_shields]) {
		zero_one_ets(&ets_indexes[SHIELDS], &ets_indexes[WEAPONS], &ets_indexes[ENGINES]);
	}
	return true;
}
