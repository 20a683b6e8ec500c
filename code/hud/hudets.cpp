#include "hud/hudets.h"

#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "sound/sound.h"

namespace {

constexpr int Has_weapons = 4;
constexpr int Has_shields = 2;
constexpr int Has_engines = 1;

void play_for_player(const object* objp, GameSounds id)
{
	if (objp == Player_obj) {
		snd_play(gamesnd_get_game_sound(gamesnd_of(id)));
	}
}

int* recharge_index(ship* shipp, int system)
{
	switch (system) {
	case WEAPONS:
		return &shipp->weapon_recharge_index;
	case SHIELDS:
		return &shipp->shield_recharge_index;
	default:
		return &shipp->engine_recharge_index;
	}
}

bool system_present(const object* objp, int system)
{
	const ship* shipp = &Ships[objp->instance];
	switch (system) {
	case WEAPONS:
		return ship_has_energy_weapons(shipp);
	case SHIELDS:
		return !objp->flags[Object::Object_Flags::No_shields];
	default:
		return ship_has_engine_power(shipp);
	}
}

// The two other systems that are present, in check order; null where absent.
void other_systems(const object* objp, int system, int* (&others)[2])
{
	ship* shipp = &Ships[objp->instance];
	int n = 0;
	others[0] = others[1] = nullptr;
	for (int s = WEAPONS; s <= ENGINES; ++s) {
		if (s != system && system_present(objp, s)) {
			others[n++] = recharge_index(shipp, s);
		}
	}
}

bool ets_ship(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

} // namespace

int ets_properties(const object* objp)
{
	if (!ets_ship(objp)) {
		return 0;
	}
	const ship* shipp = &Ships[objp->instance];
	int props = 0;
	if (ship_has_energy_weapons(shipp)) {
		props |= Has_weapons;
	}
	if (!objp->flags[Object::Object_Flags::No_shields] &&
	    !Ship_info[shipp->ship_info_index].flags[Ship::Info_Flags::Intrinsic_no_shields]) {
		props |= Has_shields;
	}
	if (ship_has_engine_power(shipp)) {
		props |= Has_engines;
	}
	return props;
}

void increase_recharge_rate(object* obj, SYSTEM_TYPE ship_system)
{
	if (!ets_ship(obj)) {
		return;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::No_ets] || !system_present(obj, ship_system)) {
		return;
	}
	int* donors[2];
	other_systems(obj, ship_system, donors);
	if (donors[0] == nullptr) {
		return;
	}
	int* own = recharge_index(shipp, ship_system);
	const int step = std::min(2, MAX_ENERGY_INDEX - *own);
	if (step <= 0) {
		play_for_player(obj, GameSounds::ENERGY_TRANS_FAIL);
		return;
	}
	*own += step;
	if (donors[1] != nullptr && *donors[1] > *donors[0]) {
		std::swap(donors[0], donors[1]);
	}
	int taken = 0;
	for (int pass = 0; pass < MAX_ENERGY_INDEX && taken < step; ++pass) {
		for (int* donor : donors) {
			if (donor != nullptr && taken < step && *donor > 0) {
				--*donor;
				++taken;
			}
		}
	}
	play_for_player(obj, GameSounds::ENERGY_TRANS);
	ets_update_max_speed(obj);
}

void decrease_recharge_rate(object* obj, SYSTEM_TYPE ship_system)
{
	if (!ets_ship(obj)) {
		return;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::No_ets] || !system_present(obj, ship_system)) {
		return;
	}
	int* receivers[2];
	other_systems(obj, ship_system, receivers);
	if (receivers[0] == nullptr) {
		return;
	}
	int* own = recharge_index(shipp, ship_system);
	const int step = std::min(2, *own);
	if (step <= 0) {
		play_for_player(obj, GameSounds::ENERGY_TRANS_FAIL);
		return;
	}
	*own -= step;
	if (receivers[1] != nullptr && *receivers[1] < *receivers[0]) {
		std::swap(receivers[0], receivers[1]);
	}
	int given = 0;
	for (int pass = 0; pass < MAX_ENERGY_INDEX && given < step; ++pass) {
		for (int* receiver : receivers) {
			if (receiver != nullptr && given < step && *receiver < MAX_ENERGY_INDEX) {
				++*receiver;
				++given;
			}
		}
	}
	play_for_player(obj, GameSounds::ENERGY_TRANS);
	ets_update_max_speed(obj);
}

void transfer_energy_weapon_common(object* objp, float from_field, float to_field, float* from_delta,
                                   float* to_delta, float from_max, float to_max, float scale, float eff)
{
	float amount = from_max * scale;
	if (eff > 0.0f && to_field + *to_delta + eff * amount > to_max) {
		amount = (to_max - to_field - *to_delta) / eff;
	}
	if (amount <= 0.0f) {
		play_for_player(objp, GameSounds::ENERGY_TRANS_FAIL);
		return;
	}
	play_for_player(objp, GameSounds::ENERGY_TRANS);
	amount = std::min(amount, from_field);
	*to_delta += eff * amount;
	*from_delta -= amount;
}

void transfer_energy_to_shields(object* obj)
{
	if (!ets_ship(obj)) {
		return;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::Dying] || !ship_has_energy_weapons(shipp) ||
	    obj->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	if (sip->weap_shield_amount == 0.0f) {
		if (obj == Player_obj) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Ship does not support weapon->shield transfer.");
			play_for_player(obj, GameSounds::ENERGY_TRANS_FAIL);
		}
		return;
	}
	transfer_energy_weapon_common(obj, shipp->weapon_energy, shield_get_strength(obj), &shipp->target_weapon_energy_delta,
	                              &shipp->target_shields_delta, sip->max_weapon_reserve,
	                              shield_get_max_strength(shipp, false), sip->weap_shield_amount,
	                              sip->weap_shield_efficiency);
}

void transfer_energy_to_weapons(object* obj)
{
	if (!ets_ship(obj)) {
		return;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::Dying] || !ship_has_energy_weapons(shipp) ||
	    obj->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	if (sip->shield_weap_amount == 0.0f) {
		if (obj == Player_obj) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Ship does not support shield->weapon transfer.");
			play_for_player(obj, GameSounds::ENERGY_TRANS_FAIL);
		}
		return;
	}
	transfer_energy_weapon_common(obj, shield_get_strength(obj), shipp->weapon_energy, &shipp->target_shields_delta,
	                              &shipp->target_weapon_energy_delta, shield_get_max_strength(shipp, false),
	                              sip->max_weapon_reserve, sip->shield_weap_amount, sip->shield_weap_efficiency);
}
