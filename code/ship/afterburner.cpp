/*
 * Runs a ship's afterburner from engagement to cut-off and keeps the local player's sounds in step
 * with it. PHYS_AFTERBURNER_ON marks a burning ship: a start sets it, a stop clears it, and the
 * per-frame update drains fuel while it is set and refills fuel while it is not.
 * Attempting_to_afterburn records the wish to burn separately, so that a stop asked for too early
 * can be finished by a later update. The sound variables form a single set, used for the local
 * player's object alone.
 */
#include "scripting/ship_hooks.h"
#include "ship/shipfx.h"
#include "ship/afterburner.h"

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "network/multi.h"
#include "object/object.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_sounds.h"
#include "sound/sound.h"

namespace {
constexpr int DISENGAGE_FADE_MS = 1500;
constexpr int REENGAGE_MIN_MS = 1300;
constexpr int LOOP_DELAY_MS = 200;
constexpr float DEFAULT_LOOP_VOL = 0.5f;

TIMESTAMP Player_afterburner_start_time;
sound_handle Player_afterburner_loop_id;
// Zero means that no loop is waiting to start.
int Player_afterburner_loop_delay = 0;
// The value 1 means that no fade-out is running; any other value is the timestamp at which the
// fade ends.
int Player_disengage_timer = 1;
float Player_afterburner_vol = DEFAULT_LOOP_VOL;
int Volume_chg_timer = 1;

bool is_local_player(const object* objp)
{
	return objp == Player_obj && objp->flags[Object::Object_Flags::Player_ship];
}

void play_2d(const object* objp, GameSounds id, float vol = 1.0f)
{
	snd_play(ship_sound_entry(ship_get_sound(objp, id)), 0.0f, vol);
}

// True in single player and on the multiplayer master. Elsewhere a start is not refused for low
// fuel.
bool decides_locally()
{
	return !(Game_mode & GM_MULTIPLAYER) || (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER));
}
} // namespace

void afterburner_level_init()
{
	Player_afterburner_start_time = TIMESTAMP::invalid();
	Player_afterburner_loop_id = sound_handle::invalid();
	Player_afterburner_loop_delay = 0;
	Player_disengage_timer = 1;
	Player_afterburner_vol = DEFAULT_LOOP_VOL;
}

void afterburners_start(object* objp)
{
	if (objp == nullptr || objp->type == OBJ_OBSERVER) {
		return;
	}
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	Assertion(objp->instance >= 0 && objp->instance < MAX_SHIPS, "objp->instance >= 0 && objp->instance < MAX_SHIPS");
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr || shipp->flags[Ship::Ship_Flags::Afterburner_locked]) {
		return;
	}
	// Set before the refusals below, so it records the request even when the burner does not
	// light.
	shipp->flags.set(Ship::Ship_Flags::Attempting_to_afterburn);
	const bool player = is_local_player(objp);
	// The cooldown counts from the last cut-off: a cooldown time of 1.5 refuses a start until 1500
	// ms have passed.
	if (shipp->afterburner_last_end_time.isValid() && shipp->afterburner_last_end_time.isFinite() &&
	    timestamp_since(shipp->afterburner_last_end_time) < static_cast<int>(1000.0f * sip->afterburner_cooldown_time)) {
		if (player) {
			play_2d(objp, GameSounds::ABURN_FAIL);
		}
		return;
	}
	if (player) {
		// This limit counts from the last engagement instead: a start 1000 ms after the previous
		// one fails with a sound, one after 1300 ms passes.
		if (Player_afterburner_start_time.isValid() && Player_afterburner_start_time.isFinite() && timestamp_since(Player_afterburner_start_time) < REENGAGE_MIN_MS) {
			play_2d(objp, GameSounds::ABURN_FAIL);
			return;
		}
		// Set by the previous engagement and cleared when the key is released, so holding the key
		// down cannot relight the burner.
		if (objp->phys_info.flags & PHYS_AFTERBURNER_WAIT) {
			return;
		}
	}
	if ((objp->phys_info.flags & (PHYS_AFTERBURNER_ON | PHYS_BOOSTER_ON)) || !sip->flags[Ship::Info_Flags::Afterburner]) {
		return;
	}
	if (decides_locally() && shipp->afterburner_fuel < sip->afterburner_min_start_fuel) {
		if (player) {
			play_2d(objp, GameSounds::ABURN_FAIL);
		}
		return;
	}
	// The level from which the stop and the update measure the fuel burned, so it must be taken
	// before any is drained.
	shipp->afterburner_last_engage_fuel = shipp->afterburner_fuel;
	objp->phys_info.flags |= PHYS_AFTERBURNER_ON;
	objp->phys_info.afterburner_decay = timestamp(1500);
	if (player) {
		Player_afterburner_start_time = _timestamp();
		// Cancels a fade-out left from the previous burn, which would otherwise stop the loop
		// during this one.
		Player_disengage_timer = 1;
		Player_afterburner_vol = DEFAULT_LOOP_VOL;
		// With a capacity of 100, a start at 40 schedules the loop after 200 ms, while a start at
		// 30 is not above 33 and schedules none.
		Player_afterburner_loop_delay =
		    shipp->afterburner_fuel > 0.33f * sip->afterburner_fuel_capacity ? timestamp(LOOP_DELAY_MS) : 0;
		play_2d(objp, GameSounds::ABURN_ENGAGE);
	} else {
		snd_play_3d(ship_sound_entry(ship_get_sound(objp, GameSounds::ABURN_ENGAGE)), &objp->pos, &View_position,
		            objp->radius);
	}
	if (scripting::hooks::OnAfterburnerStart->isActive()) {
		scripting::hooks::OnAfterburnerStart->run(scripting::hooks::ShipSourceConditions{shipp},
		                                          scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp)));
	}
	objp->phys_info.flags |= PHYS_AFTERBURNER_WAIT;
}

void afterburners_stop(object* objp, int key_released)
{
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr) {
		return;
	}
	// Handled before the early returns below, so a key release permits the next start even if this
	// stop does nothing else.
	if (objp->flags[Object::Object_Flags::Player_ship] && key_released) {
		objp->phys_info.flags &= ~PHYS_AFTERBURNER_WAIT;
	}
	if (!sip->flags[Ship::Info_Flags::Afterburner]) {
		nprintf(("Warning", "Ship type %s does not have afterburner capability\n", sip->name));
		return;
	}
	shipp->flags.remove(Ship::Ship_Flags::Attempting_to_afterburn);
	// Keeps the burner on until the minimum is used up. With a minimum of 20 and a start at 100, a
	// stop at 90 has burned only 10 and returns; the wish flag is already clear, so
	// afterburners_update ends the burn once more than 20 are gone. An empty tank is not held.
	if (shipp->afterburner_fuel > 0.0f && sip->afterburner_min_fuel_to_burn > 0.0f &&
	    sip->afterburner_min_fuel_to_burn > shipp->afterburner_last_engage_fuel - shipp->afterburner_fuel) {
		return;
	}
	// Leaving here keeps the old end time, so repeated stops do not restart the cooldown.
	if (!(objp->phys_info.flags & PHYS_AFTERBURNER_ON)) {
		return;
	}
	shipp->afterburner_last_end_time = _timestamp();
	if (scripting::hooks::OnAfterburnerEnd->isActive()) {
		scripting::hooks::OnAfterburnerEnd->run(scripting::hooks::ShipSourceConditions{shipp},
		                                        scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp)));
	}
	objp->phys_info.flags &= ~PHYS_AFTERBURNER_ON;
	if (is_local_player(objp)) {
		if (!key_released) {
			play_2d(objp, GameSounds::ABURN_FAIL);
		}
		if (Player_afterburner_loop_id.isValid()) {
			// The loop is not cut here; afterburners_update lowers its volume until this time and
			// then stops it.
			Player_disengage_timer = timestamp(DISENGAGE_FADE_MS);
		}
	}
}

void afterburner_stop_sounds()
{
	if (Player_afterburner_loop_id.isValid()) {
		snd_stop(Player_afterburner_loop_id);
	}
	Player_afterburner_loop_id = sound_handle::invalid();
	Player_disengage_timer = 1;
	Player_afterburner_loop_delay = 0;
}

void afterburners_update(object* objp, float fl_frametime)
{
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr) {
		return;
	}
	const bool player = is_local_player(objp);
	if ((player && (Game_mode & GM_DEAD)) || !sip->flags[Ship::Info_Flags::Afterburner]) {
		return;
	}
	if (objp->phys_info.flags & PHYS_BOOSTER_ON) {
		afterburners_stop(objp);
		if (player) {
			afterburner_stop_sounds();
		}
		return;
	}
	if (player && Player_disengage_timer != 1) {
		if (!timestamp_elapsed(Player_disengage_timer)) {
			// A linear fade: with 750 ms left, a volume of 0.5 has fallen to 0.25.
			const float vol = static_cast<float>(timestamp_until(Player_disengage_timer)) / DISENGAGE_FADE_MS *
			                  Player_afterburner_vol;
			if (vol <= 0.0f) {
				afterburner_stop_sounds();
			} else if (Player_afterburner_loop_id.isValid()) {
				snd_set_volume(Player_afterburner_loop_id, vol);
			}
		} else {
			afterburner_stop_sounds();
		}
	}
	// The local player's own fuel is computed even where the master decides; other ships are
	// skipped there.
	const bool computes = decides_locally() || player;
	if (computes) {
		if (!(objp->phys_info.flags & PHYS_AFTERBURNER_ON)) {
			if (shipp->afterburner_fuel < sip->afterburner_fuel_capacity) {
				const int level = std::clamp(shipp->engine_recharge_index, 0, NUM_ENERGY_LEVELS - 1);
				shipp->afterburner_fuel += sip->afterburner_recover_rate * fl_frametime * ets_power_factor(objp, true) *
				                           Energy_levels[level] * 2.0f;
				shipp->afterburner_fuel = std::min(shipp->afterburner_fuel, sip->afterburner_fuel_capacity);
			}
			return;
		}
		if (shipp->afterburner_fuel <= 0.0f) {
			shipp->afterburner_fuel = 0.0f;
			afterburners_stop(objp);
			return;
		}
		if (!shipp->flags[Ship::Ship_Flags::Attempting_to_afterburn] && sip->afterburner_min_fuel_to_burn > 0.0f &&
		    shipp->afterburner_last_engage_fuel - shipp->afterburner_fuel > sip->afterburner_min_fuel_to_burn) {
			// The fuel burned now exceeds the minimum, so the hold in afterburners_stop does not
			// turn this call away.
			afterburners_stop(objp);
			return;
		}
		shipp->afterburner_fuel = std::max(0.0f, shipp->afterburner_fuel - sip->afterburner_burn_rate * fl_frametime);
	}
	if (player) {
		if (Player_afterburner_loop_delay != 0 && timestamp_elapsed(Player_afterburner_loop_delay)) {
			Player_afterburner_vol = DEFAULT_LOOP_VOL;
			Player_afterburner_loop_delay = 0;
			if (!Player_afterburner_loop_id.isValid()) {
				Player_afterburner_loop_id = snd_play_looping(
				    ship_sound_entry(ship_get_sound(objp, GameSounds::ABURN_LOOP)), 0.0f, -1, -1, Player_afterburner_vol);
			}
		}
		if (timestamp_elapsed(Volume_chg_timer)) {
			Volume_chg_timer = timestamp(250);
			if (sip->afterburner_fuel_capacity > 0.0f &&
			    shipp->afterburner_fuel < 0.3f * sip->afterburner_fuel_capacity) {
				// Below 30 percent the volume falls with the fuel, starting from 0.5: 15 units of
				// 100 give 0.15 * 3.3333333 * 0.5, about 0.25.
				Player_afterburner_vol =
				    shipp->afterburner_fuel / sip->afterburner_fuel_capacity * 3.3333333f * DEFAULT_LOOP_VOL;
				if (Player_afterburner_loop_id.isValid()) {
					snd_set_volume(Player_afterburner_loop_id, Player_afterburner_vol);
				}
			}
		}
	}
}
