#include "hud/hudets.h"

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

const float Energy_levels[NUM_ENERGY_LEVELS] = {0.0f / 12, 1.0f / 12, 2.0f / 12, 3.0f / 12,  4.0f / 12,
                                                5.0f / 12, 6.0f / 12, 7.0f / 12, 8.0f / 12,  9.0f / 12,
                                                10.0f / 12, 11.0f / 12, 12.0f / 12};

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

bool profile_flag(AI::Profile_Flags flag)
{
	return The_mission.ai_profile()->flags[flag];
}

int count_systems(int props)
{
	return ((props & Has_weapons) ? 1 : 0) + ((props & Has_shields) ? 1 : 0) + ((props & Has_engines) ? 1 : 0);
}

ship_info* class_of(const ship* shipp)
{
	return &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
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

namespace {
// The ship of a step of the player's energy division and the other systems present to give or
// take it; null when no step can be made.
ship* recharge_step_ship(object* obj, SYSTEM_TYPE ship_system, int* (&others)[2])
{
	if (!ets_ship(obj)) {
		return nullptr;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::No_ets] || !system_present(obj, ship_system)) {
		return nullptr;
	}
	other_systems(obj, ship_system, others);
	return others[0] != nullptr ? shipp : nullptr;
}
} // namespace

void increase_recharge_rate(object* obj, SYSTEM_TYPE ship_system)
{
	int* donors[2];
	ship* shipp = recharge_step_ship(obj, ship_system, donors);
	if (shipp == nullptr) {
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
	int* receivers[2];
	ship* shipp = recharge_step_ship(obj, ship_system, receivers);
	if (shipp == nullptr) {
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

namespace {
// The ship of a transfer between shields and weapons, or null when it can make none; a class
// without the transfer tells the player so.
ship* transfer_ship(object* obj, float ship_info::*class_amount, const char* refusal)
{
	if (!ets_ship(obj)) {
		return nullptr;
	}
	ship* shipp = &Ships[obj->instance];
	if (shipp->flags[Ship::Ship_Flags::Dying] || !ship_has_energy_weapons(shipp) ||
	    obj->flags[Object::Object_Flags::No_shields]) {
		return nullptr;
	}
	if (Ship_info[shipp->ship_info_index].*class_amount == 0.0f) {
		if (obj == Player_obj) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", refusal);
			play_for_player(obj, GameSounds::ENERGY_TRANS_FAIL);
		}
		return nullptr;
	}
	return shipp;
}
} // namespace

void transfer_energy_to_shields(object* obj)
{
	ship* shipp = transfer_ship(obj, &ship_info::weap_shield_amount, "Ship does not support weapon->shield transfer.");
	if (shipp == nullptr) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	transfer_energy_weapon_common(obj, shipp->weapon_energy, shield_get_strength(obj), &shipp->target_weapon_energy_delta,
	                              &shipp->target_shields_delta, sip->max_weapon_reserve,
	                              shield_get_max_strength(shipp, false), sip->weap_shield_amount,
	                              sip->weap_shield_efficiency);
}

void transfer_energy_to_weapons(object* obj)
{
	ship* shipp = transfer_ship(obj, &ship_info::shield_weap_amount, "Ship does not support shield->weapon transfer.");
	if (shipp == nullptr) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	transfer_energy_weapon_common(obj, shield_get_strength(obj), shipp->weapon_energy, &shipp->target_shields_delta,
	                              &shipp->target_weapon_energy_delta, shield_get_max_strength(shipp, false),
	                              sip->max_weapon_reserve, sip->shield_weap_amount, sip->shield_weap_efficiency);
}

// ---- Division and recharge ---------------------------------------------------------------------

void ets_init_ship(object* objp)
{
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
	if (!ets_ship(objp)) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	shipp->weapon_energy = class_of(shipp)->max_weapon_reserve;
	shipp->next_manage_ets = shipp->flags[Ship::Ship_Flags::No_ets] ? -1 : timestamp(500);
	set_default_recharge_rates(objp);
}

void set_default_recharge_rates(object* objp)
{
	if (!ets_ship(objp)) {
		return;
	}
	// shields, weapons, engines by presence (4 weapons, 2 shields, 1 engines)
	static constexpr int Defaults[8][3] = {{0, 0, 0}, {0, 0, 12}, {12, 0, 0}, {6, 0, 6},
	                                       {0, 12, 0}, {0, 6, 6}, {6, 6, 0}, {4, 4, 4}};
	const int* d = Defaults[ets_properties(objp)];
	ship* shipp = &Ships[objp->instance];
	shipp->shield_recharge_index = d[0];
	shipp->weapon_recharge_index = d[1];
	shipp->engine_recharge_index = d[2];
}

void set_recharge_rates(object* objp, int shields, int weapons, int engines)
{
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "Can't set ets values on a non-ship");
	if (!ets_ship(objp)) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	shipp->shield_recharge_index = shields;
	shipp->weapon_recharge_index = weapons;
	shipp->engine_recharge_index = engines;
	ets_update_max_speed(objp);
}

float ets_power_factor(const object* objp, bool include_power_output)
{
	if (!ets_ship(objp)) {
		return 1.0f;
	}
	float factor = 1.0f;
	if (profile_flag(AI::Profile_Flags::ETS_energy_same_regardless_of_system_presence)) {
		const int n = count_systems(ets_properties(objp));
		if (n == 1) {
			factor = 1.0f / 3.0f;
		} else if (n == 2) {
			factor = 2.0f / 3.0f;
		}
	}
	if (include_power_output && profile_flag(AI::Profile_Flags::ETS_uses_power_output)) {
		factor *= class_of(&Ships[objp->instance])->power_output;
	}
	return factor;
}

void update_ets(object* objp, float frametime)
{
	if (!ets_ship(objp) || frametime <= 0.0f) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	ship_info* sip = class_of(shipp);
	if (shipp->flags[Ship::Ship_Flags::Dying] || sip->power_output == 0.0f) {
		return;
	}
	const bool is_player = objp->flags[Object::Object_Flags::Player_ship];
	const ai_profile_t* profile = The_mission.ai_profile();
	const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);

	float weapon_gain = frametime * shipp->max_weapon_regen_per_second * sip->max_weapon_reserve *
	                    ets_power_factor(objp, true) * Energy_levels[shipp->weapon_recharge_index];
	if (is_player) {
		weapon_gain *= profile->weapon_energy_scale[skill];
	}
	shipp->weapon_energy = std::min(shipp->weapon_energy + weapon_gain, sip->max_weapon_reserve);

	float shield_gain = frametime * shipp->max_shield_regen_per_second * shield_get_max_strength(shipp, true) *
	                    ets_power_factor(objp, true) * Energy_levels[shipp->shield_recharge_index];
	if (is_player) {
		shield_gain *= profile->shield_energy_scale[skill];
	}
	if (shipp->ai_index >= 0 &&
	    Missiontime - Ai_info[shipp->ai_index].last_hit_time < static_cast<fix>(sip->shield_regen_hit_delay * 65536.0f)) {
		shield_gain = 0.0f;
	}
	shield_add_strength(objp, shield_gain);

	const float max_shield = shield_get_max_strength(shipp, false);
	const float shields = shield_get_strength(objp);
	if (max_shield < shields && shields > 0.0f) {
		const float scale = max_shield / shields;
		for (int q = 0; q < static_cast<int>(objp->shield_quadrant.size()); ++q) {
			shield_set_quad(objp, q, shield_get_quad(objp, q) * scale);
		}
	}

	if (!shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines]) {
		const float effective = ship_get_subsystem_strength(shipp, SUBSYSTEM_ENGINE);
		const float actual = ship_get_subsystem_strength(shipp, SUBSYSTEM_ENGINE, false, true);
		if (actual != shipp->prev_engine_strength) {
			ets_update_max_speed(objp);
			shipp->prev_engine_strength = actual;
			if (!(objp == Player_obj && Game_skill_level == 0) && effective < 0.5f) {
				objp->phys_info.max_vel.xyz.z *= std::sqrt(effective);
			}
		}
	}

	if (!timestamp_elapsed(shipp->next_manage_ets)) {
		return;
	}
	if (is_player) {
		if (Weapon_energy_cheat) {
			shipp->weapon_energy = sip->max_weapon_reserve;
		}
		return;
	}
	ai_manage_ets(objp);
	shipp->next_manage_ets = timestamp(500);
}

void ets_update_max_speed(object* objp)
{
	Assertion(ets_ship(objp), "ets_update_max_speed needs a ship object");
	if (!ets_ship(objp)) {
		return;
	}
	const int index = std::clamp(Ships[objp->instance].engine_recharge_index, 0, MAX_ENERGY_INDEX);
	objp->phys_info.max_vel.xyz.z = ets_get_max_speed(objp, Energy_levels[index]);
}

float ets_get_max_speed(const object* objp, float engine_energy)
{
	Assertion(ets_ship(objp), "ets_get_max_speed needs a ship object");
	Assertion(engine_energy >= 0.0f && engine_energy <= 1.0f, "engine_energy >= 0.0f && engine_energy <= 1.0f");
	if (!ets_ship(objp)) {
		return 0.0f;
	}
	const ship_info* sip = class_of(&Ships[objp->instance]);
	float normal = Energy_levels[4];
	if (profile_flag(AI::Profile_Flags::ETS_energy_same_regardless_of_system_presence)) {
		const int n = count_systems(ets_properties(objp));
		normal = n == 1 ? Energy_levels[12] : n == 3 ? Energy_levels[4] : Energy_levels[6];
	}
	const float max = sip->max_speed;
	if (engine_energy == normal) {
		return max;
	}
	if (engine_energy == 0.0f) {
		return 0.5f * max;
	}
	if (engine_energy == 1.0f) {
		return sip->max_overclocked_speed;
	}
	if (engine_energy < normal) {
		return 0.5f * max + engine_energy * (0.5f * max) / normal;
	}
	return max + (engine_energy - normal) * (sip->max_overclocked_speed - max) / (1.0f - normal);
}

// ---- AI ----------------------------------------------------------------------------------------

void ai_manage_ets(object* obj)
{
	if (!ets_ship(obj)) {
		return;
	}
	ship* shipp = &Ships[obj->instance];
	const ship_info* sip = class_of(shipp);
	if (sip->power_output == 0.0f || shipp->flags[Ship::Ship_Flags::Dying] || sip->max_speed == 0.0f ||
	    sip->max_weapon_reserve == 0.0f) {
		return;
	}
	const ai_info* aip = shipp->ai_index >= 0 ? &Ai_info[shipp->ai_index] : nullptr;
	const auto ai_flag = [aip](AI::Profile_Flags f) { return aip != nullptr && aip->ai_profile_flags[f]; };
	if (shipp->ship_max_shield_strength == 0.0f &&
	    !(ai_flag(AI::Profile_Flags::All_nonshielded_ships_can_manage_ets) ||
	      (sip->is_fighter_bomber() && ai_flag(AI::Profile_Flags::Fightercraft_nonshielded_ships_can_manage_ets)))) {
		return;
	}
	if (aip != nullptr && aip->mode == AIM_PLAY_DEAD && ai_flag(AI::Profile_Flags::Ships_playing_dead_dont_manage_ets)) {
		return;
	}

	const float weapon_left = shipp->weapon_energy / sip->max_weapon_reserve;
	const float shield_left = get_shield_pct(obj);
	const bool has_shields = !obj->flags[Object::Object_Flags::No_shields];

	if (weapon_left == 1.0f) {
		decrease_recharge_rate(obj, WEAPONS);
	}
	if (has_shields) {
		if (shield_left == 1.0f) {
			decrease_recharge_rate(obj, SHIELDS);
		} else if (shield_left < 0.3f && weapon_left > 0.3f) {
			increase_recharge_rate(obj, SHIELDS);
		}
	}
	if (weapon_left < 0.3f) {
		increase_recharge_rate(obj, WEAPONS);
	}
	if (shipp->engine_recharge_index < 3) {
		increase_recharge_rate(obj, ENGINES);
	}
	if (has_shields) {
		if (!profile_flag(AI::Profile_Flags::Disable_ai_transferring_energy)) {
			if (shield_left < 0.1f) {
				if (shipp->target_shields_delta == 0.0f) {
					transfer_energy_to_shields(obj);
				}
			} else if (weapon_left < 0.05f && (shield_left > 0.3f || weapon_left <= 0.01f)) {
				transfer_energy_to_weapons(obj);
			}
		}
		if (std::fabs(shield_left - 0.5f) < 0.1f) {
			if (shipp->shield_recharge_index > 4) {
				decrease_recharge_rate(obj, SHIELDS);
			} else if (shipp->shield_recharge_index < 4) {
				increase_recharge_rate(obj, SHIELDS);
			}
		}
	}
	if (std::fabs(weapon_left - 0.5f) < 0.1f) {
		if (shipp->weapon_recharge_index > 4) {
			decrease_recharge_rate(obj, WEAPONS);
		} else if (shipp->weapon_recharge_index < 4) {
			increase_recharge_rate(obj, WEAPONS);
		}
	}
}

// ---- Indices from missions, scripts and peers --------------------------------------------------

void sanity_check_ets_inputs(int (&ets_indexes)[num_retail_ets_gauges])
{
	int sum = 0;
	for (const int v : ets_indexes) {
		sum += v;
	}
	// Ties go to the later system.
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

bool validate_ship_ets_indxes(const int& ship_idx, int (&ets_indexes)[num_retail_ets_gauges])
{
	if (ship_idx < 0 || ship_idx >= MAX_SHIPS || Ships[ship_idx].objnum < 0) {
		return false;
	}
	const ship* shipp = &Ships[ship_idx];
	if (shipp->flags[Ship::Ship_Flags::No_ets]) {
		return false;
	}
	const object* objp = &Objects[shipp->objnum];
	const bool weapons = ship_has_energy_weapons(shipp);
	const bool shields = !objp->flags[Object::Object_Flags::No_shields];
	const bool engines = ship_has_engine_power(shipp);
	const int n = (weapons ? 1 : 0) + (shields ? 1 : 0) + (engines ? 1 : 0);
	switch (n) {
	case 0:
		Error(LOCATION, "Encountered a ship (%s) with a broken ETS", shipp->ship_name);
		return false;
	case 1:
		return false;
	case 3:
		return true;
	default:
		break;
	}
	if (!weapons) {
		zero_one_ets(&ets_indexes[WEAPONS], &ets_indexes[ENGINES], &ets_indexes[SHIELDS]);
	} else if (!shields) {
		zero_one_ets(&ets_indexes[SHIELDS], &ets_indexes[WEAPONS], &ets_indexes[ENGINES]);
	} else {
		zero_one_ets(&ets_indexes[ENGINES], &ets_indexes[WEAPONS], &ets_indexes[SHIELDS]);
	}
	return true;
}

void zero_one_ets(int* reduce, int* add1, int* add2)
{
	int* first = add1;
	int* second = add2;
	if (*second < *first) {
		std::swap(first, second);
	}
	// A total above 12 would leave both receivers full; stop rather than spin.
	while (*reduce > 0 && (*first < MAX_ENERGY_INDEX || *second < MAX_ENERGY_INDEX)) {
		if (*first < MAX_ENERGY_INDEX) {
			++*first;
			--*reduce;
		}
		if (*reduce > 0 && *second < MAX_ENERGY_INDEX) {
			++*second;
			--*reduce;
		}
	}
}

bool ets_indexes_valid(int shields, int weapons, int engines)
{
	const auto in_range = [](int i) { return i >= 0 && i <= MAX_ENERGY_INDEX; };
	return in_range(shields) && in_range(weapons) && in_range(engines) &&
	       shields + weapons + engines == MAX_ENERGY_INDEX;
}

bool ets_apply_received(object* objp, int packed)
{
	const int shields = (packed >> 8) & 0xF;
	const int weapons = (packed >> 4) & 0xF;
	const int engines = packed & 0xF;
	if (!ets_ship(objp) || !ets_indexes_valid(shields, weapons, engines)) {
		nprintf(("Network", "Dropping an energy division %d/%d/%d that is not a valid one\n", shields, weapons, engines));
		return false;
	}
	set_recharge_rates(objp, shields, weapons, engines);
	return true;
}

// ---- Gauges ------------------------------------------------------------------------------------

namespace {

// The power management gauge, drawn in every view but from outside the player's own ship.
constexpr int Ets_gauge_config = 13;
constexpr int Ets_disabled_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;

} // namespace

HudGaugeEts::HudGaugeEts() : HudGaugeEts(0, 0) {}

HudGaugeEts::HudGaugeEts(int gauge_object, int system_type)
	: HudGauge(gauge_object, Ets_gauge_config, false, false, Ets_disabled_views, 255, 255, 255),
	  System_type(system_type)
{
}

void HudGaugeEts::initBarHeight(int h)
{
	ETS_bar_h = h;
}

void HudGaugeEts::initLetterOffsets(int x, int y)
{
	Letter_offsets[0] = x;
	Letter_offsets[1] = y;
}

void HudGaugeEts::initTopOffsets(int x, int y)
{
	Top_offsets[0] = x;
	Top_offsets[1] = y;
}

void HudGaugeEts::initBottomOffsets(int x, int y)
{
	Bottom_offsets[0] = x;
	Bottom_offsets[1] = y;
}

void HudGaugeEts::initLetter(char letter)
{
	Letter = letter;
}

void HudGaugeEts::initBitmaps(const char* fname)
{
	Ets_bar.first_frame = bm_load_animation(fname, &Ets_bar.num_frames);
	if (Ets_bar.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

void HudGaugeEts::pageIn()
{
	if (Ets_bar.first_frame >= 0) {
		bm_page_in_aabitmap(Ets_bar.first_frame, Ets_bar.num_frames);
	}
}

void HudGaugeEts::render(float, bool) {}

void HudGaugeEts::blitGauge(int index, int x, int y, bool config, float s)
{
	if (Ets_bar.first_frame < 0) {
		return;
	}
	index = std::clamp(index, 0, MAX_ENERGY_INDEX);
	const int H = ETS_bar_h;
	int w = 0;
	bm_get_info(Ets_bar.first_frame, &w);
	const int c = static_cast<int>((1.0f - Energy_levels[index]) * H);
	const int tx = x + static_cast<int>(Top_offsets[0] * s);
	const int ty = y + static_cast<int>(Top_offsets[1] * s);
	const int bx = x + static_cast<int>(Bottom_offsets[0] * s);
	const int by = y + static_cast<int>(Bottom_offsets[1] * s);

	if (HUD_shadows) {
		const color saved = gr_screen.current_color;
		gr_set_color_fast(&Color_black);
		renderBitmapEx(Ets_bar.first_frame, tx, ty, w, H, 0, 0, s, config);
		renderBitmapEx(Ets_bar.first_frame, bx, by, w, H, 0, 0, s, config);
		if (config) {
			setGaugeColor(HUD_C_NONE, config);
		} else {
			gr_set_color_fast(&saved);
		}
	}
	if (index < MAX_ENERGY_INDEX) {
		setGaugeColor(HUD_C_NONE, config);
		renderBitmapEx(Ets_bar.first_frame, tx, ty, w, c, 0, 0, s, config);
		const int lower_y = by + static_cast<int>((H - c) * s);
		renderBitmapEx(Ets_bar.first_frame, bx, lower_y, w, (by + H) - lower_y, 0, H - c, s, config);
	}
	if (index > 0) {
		setGaugeColor(!config && maybeFlashSexp() == 1 ? HUD_C_DIM : HUD_C_BRIGHT, config);
		const int upper_y = ty + static_cast<int>(c * s);
		renderBitmapEx(Ets_bar.first_frame + 1, tx, upper_y, w, (ty + H) - upper_y, 0, c, s, config);
		renderBitmapEx(Ets_bar.first_frame + 2, bx, by, w, H - c, 0, 0, s, config);
	}
}

bool HudGaugeEts::system_missing(int system)
{
	if (Player_ship == nullptr || Player_obj == nullptr) {
		return true;
	}
	switch (system) {
	case WEAPONS:
		return !ship_has_energy_weapons(Player_ship);
	case SHIELDS:
		return Player_obj->flags[Object::Object_Flags::No_shields];
	default:
		return !ship_has_engine_power(Player_ship);
	}
}

int HudGaugeEts::systems_missing()
{
	return (system_missing(WEAPONS) ? 1 : 0) + (system_missing(SHIELDS) ? 1 : 0) + (system_missing(ENGINES) ? 1 : 0);
}

int HudGaugeEts::player_index(int system)
{
	if (Player_ship == nullptr) {
		return 0;
	}
	return *recharge_index(Player_ship, system);
}

void HudGaugeEts::renderSingle(bool config)
{
	if (Ets_bar.first_frame < 0) {
		return;
	}
	if (!config && (Player_ship == nullptr || systems_missing() > 1 || system_missing(System_type))) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	setGaugeColor(HUD_C_NONE, config);
	int lx = position[0] + Letter_offsets[0];
	int ly = position[1] + Letter_offsets[1];
	if (config) {
		hud_config_convert_coords(&lx, &ly, scale);
	}
	renderPrintf(lx, ly, scale, config, "%c", Letter);
	blitGauge(config ? 4 : player_index(System_type), x, y, config, scale);
	if (config) {
		int w = 0, h = 0;
		bm_get_info(Ets_bar.first_frame, &w, &h);
		hud_config_set_mouse_coords(gauge_config_id, x, x + static_cast<int>(w * scale), y,
		                            y + static_cast<int>(2 * h * scale));
	}
}

HudGaugeEtsRetail::HudGaugeEtsRetail() : HudGaugeEts(50, 0) {}

void HudGaugeEtsRetail::initLetters(const char* letters)
{
	for (int i = 0; i < num_retail_ets_gauges; ++i) {
		Letters[i] = letters[i];
	}
}

void HudGaugeEtsRetail::initGaugePositions(const int* positions)
{
	for (int i = 0; i < num_retail_ets_gauges; ++i) {
		Gauge_positions[i] = positions[i];
	}
}

void HudGaugeEtsRetail::render(float, bool config)
{
	if (Ets_bar.first_frame < 0) {
		return;
	}
	if (!config && (Player_ship == nullptr || systems_missing() > 1)) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	setGaugeColor(HUD_C_NONE, config);

	int slot = 0;
	for (int system = WEAPONS; system <= ENGINES; ++system) {
		if (!config && system_missing(system)) {
			continue;
		}
		Letter = Letters[system];
		int lx = Gauge_positions[slot] + Letter_offsets[0];
		int ly = position[1] + Letter_offsets[1];
		if (config) {
			hud_config_convert_coords(&lx, &ly, scale);
		}
		renderPrintf(lx, ly, scale, config, "%c", Letter);
		++slot;
	}
	slot = 0;
	for (int system = WEAPONS; system <= ENGINES; ++system) {
		if (!config && system_missing(system)) {
			continue;
		}
		int bx = Gauge_positions[slot];
		int by = position[1];
		if (config) {
			hud_config_convert_coords(&bx, &by, scale);
		}
		blitGauge(config ? 4 : player_index(system), bx, by, config, scale);
		++slot;
	}
	if (config && slot > 0) {
		int w = 0, h = 0;
		bm_get_info(Ets_bar.first_frame, &w, &h);
		int x1 = Gauge_positions[0], y1 = position[1];
		int x2 = Gauge_positions[slot - 1] + w, y2 = position[1] + 2 * h;
		hud_config_convert_coords(&x1, &y1, scale);
		hud_config_convert_coords(&x2, &y2, scale);
		hud_config_set_mouse_coords(gauge_config_id, x1, x2, y1, y2);
	}
}

HudGaugeEtsWeapons::HudGaugeEtsWeapons() : HudGaugeEts(20, WEAPONS) {}
HudGaugeEtsShields::HudGaugeEtsShields() : HudGaugeEts(21, SHIELDS) {}
HudGaugeEtsEngines::HudGaugeEtsEngines() : HudGaugeEts(22, ENGINES) {}

void HudGaugeEtsWeapons::render(float, bool config)
{
	renderSingle(config);
}

void HudGaugeEtsShields::render(float, bool config)
{
	renderSingle(config);
}

void HudGaugeEtsEngines::render(float, bool config)
{
	renderSingle(config);
}
