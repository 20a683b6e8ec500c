#include "hud/hud.h"

#include "globalincs/least_calls.h"

bool Extra_target_info = false;

void hud_update_frame(float) {}
void HUD_init() { LEAST_CALL(); }
void ssm_process() {}
void hud_stop_looped_locking_sounds() { LEAST_CALL(); }

#include "object/object.h"
#include "ship/ship.h"

#include <algorithm>

const float Energy_levels[MAX_ENERGY_LEVELS] = {0.0f,  0.0833f, 0.167f, 0.25f,  0.333f, 0.417f, 0.5f,
                                                0.583f, 0.667f, 0.75f, 0.833f, 0.9167f, 1.0f};
int Hud_max_targeting_range = 0;
int Num_player_orders = 0;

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

float ets_power_factor(const object*, bool)
{
	return 1.0f;
}

void hud_start_flash_weapon(int, bool) {}
void hud_gauge_popup_start(int, int) {}
void hud_set_wingman_status_dead(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_departed(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_none(int, int) { LEAST_CALL(); }
