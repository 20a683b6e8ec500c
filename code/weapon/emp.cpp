/*
 * Applies electromagnetic pulses to missiles, ships and the local player's display. emp_apply
 * finds what a blast reaches and scales it by distance, then emp_start_ship and emp_start_local
 * add it to a stored intensity, a fraction below 1 with its own decay rate. emp_process_ship and
 * emp_process_local wear that down each frame while upsetting AI targeting and the player's
 * target. The display helpers treat the local intensity as the probability of hiding, garbling or
 * shaking what is drawn.
 */
#include "weapon/emp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudlock.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

float Emp_intensity = -1.0f;
float Emp_decr = 0.0f;
int Emp_wacky_target_timestamp = -1;
wacky_text Emp_wacky_text[NUM_TEXT_STAMPS];

namespace {

const char Junk_chars[] = "abcdefghijklmnopqrstuvwxyz0123456789!@#$%^&*()-+=?";
static_assert(sizeof(Junk_chars) - 1 == 50, "the junk pool holds 50 characters");
constexpr int Mod_val = 7;

// Adds a pulse to a stored intensity; false when the pulse has no duration and so is no EMP.
bool emp_accumulate(float* stored, float* decr, float intensity, float time)
{
	if (!(time > 0.0f) || !std::isfinite(time) || !std::isfinite(intensity)) {
		return false;
	}
	// Works in unscaled units: a stored -1, meaning no effect, counts as zero, and the sum is
	// capped one unit short of the scale so that the stored fraction stays below 1.
	float sum = std::max(*stored, 0.0f) * EMP_INTENSITY_SCALE + intensity;
	if (sum >= EMP_INTENSITY_SCALE) {
		sum = EMP_INTENSITY_SCALE - 1.0f;
	}
	*stored = sum / EMP_INTENSITY_SCALE;
	// The decay rate is set so the whole accumulated intensity runs out over the new pulse's time:
	// 0.5 over 10 seconds loses 0.05 a second.
	if (time >= 30.0f) {
		time = EMP_MAX_TIME;
	}
	*decr = *stored / time;
	return true;
}

void clear_wacky_texts()
{
	for (auto& w : Emp_wacky_text) {
		std::memset(w.str, 0, sizeof(w.str));
		w.stamp = -1;
	}
}

float distance_factor(float dist, float inner, float outer, float resistance)
{
	float scale = 1.0f;
	if (dist >= inner && outer > 0.0f) {
		scale = 1.0f - dist / outer;
	}
	return scale - resistance;
}

} // namespace

void emp_level_init()
{
	// Zero already counts as inactive, since emp_active_local needs a value above it.
	Emp_intensity = 0.0f;
	Emp_wacky_target_timestamp = -1;
	clear_wacky_texts();
}

void emp_apply(const vec3d* pos, float inner_radius, float outer_radius, float emp_intensity, float emp_time,
               bool use_emp_time_for_capship_turrets)
{
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		object* objp = &Objects[mo->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_WEAPON) {
			continue;
		}
		weapon& wp = Weapons[objp->instance];
		const weapon_info& wip = Weapon_info[wp.weapon_info_index];
		// Only missiles with hitpoints, not exempt by flag and within a quarter of the outer
		// radius are disabled: 50 units for an outer radius of 200.
		if (wip.weapon_hitpoints > 0 && !wip.wi_flags[Weapon::Info_Flags::No_emp_kill] &&
		    vm_vec_dist(&objp->pos, pos) <= 0.25f * outer_radius) {
			wp.weapon_flags.set(Weapon::Weapon_Flags::Dead_in_water);
			mprintf(("EMP killing weapon\n"));
		}
	}
	// Clients stop here; the effects on ships are worked out by the server or in single player.
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_SHIP || objp->instance < 0) {
			continue;
		}
		ship* shipp = &Ships[objp->instance];
		const ship_info* sip = &Ship_info[shipp->ship_info_index];
		// Large ships don't take the pulse as a whole. Each turret is measured from its own
		// position, so one blast may disable the near side and leave the far side working.
		if (sip->is_big_or_huge()) {
			// Milliseconds: a scale of 0.5 turns the default 7500 into 3750.
			const float capship_time = use_emp_time_for_capship_turrets ? 1000.0f * emp_time : 7500.0f;
			for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
			     ss = GET_NEXT(ss)) {
				if (ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET) {
					continue;
				}
				vec3d world;
				// The turret's point is in the ship's own frame, so it is rotated and then offset
				// into the world before measuring.
				vm_vec_unrotate(&world, &ss->system_info->pnt, &objp->orient);
				vm_vec_add2(&world, &objp->pos);
				const float dist = vm_vec_dist(&world, pos);
				if (dist > outer_radius) {
					continue;
				}
				const float scale = distance_factor(dist, inner_radius, outer_radius, sip->emp_resistance_mod);
				if (scale < 0.0f) {
					continue;
				}
				ship_subsys_set_disrupted(ss, static_cast<int>(capship_time * scale));
				mprintf(("EMP disrupting subsys %s on ship %s (%f, %f)\n", ss->system_info->subobj_name, shipp->ship_name,
				         scale, capship_time));
			}
			continue;
		}
		const float dist = vm_vec_dist(&objp->pos, pos);
		if (dist > outer_radius) {
			continue;
		}
		const float scale = distance_factor(dist, inner_radius, outer_radius, sip->emp_resistance_mod);
		if (scale < 0.0f) {
			continue;
		}
		const float actual_intensity = emp_intensity * scale;
		const float actual_time = emp_time * scale;
		mprintf(("EMP effect s : %f, i : %f, t : %f\n", scale, actual_intensity, actual_time));
		// The player's ship gets the display effect here and the ship effect below; a standalone
		// server has no display to disturb.
		if (objp == Player_obj && !(Game_mode & GM_STANDALONE_SERVER)) {
			emp_start_local(actual_intensity, actual_time);
		}
		if (Game_mode & GM_MULTIPLAYER) {
			Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
			send_emp_effect(objp->net_signature, actual_intensity, actual_time);
		}
		emp_start_ship(objp, actual_intensity, actual_time);
	}
}

void emp_start_ship(object* ship_objp, float intensity, float time)
{
	Assertion(ship_objp != nullptr && ship_objp->type == OBJ_SHIP && ship_objp->instance >= 0,
	          "emp_start_ship needs a ship");
	if (ship_objp == nullptr || ship_objp->type != OBJ_SHIP || ship_objp->instance < 0) {
		return;
	}
	ship* shipp = &Ships[ship_objp->instance];
	if (!emp_accumulate(&shipp->emp_intensity, &shipp->emp_decr, intensity, time)) {
		return;
	}
	// A client records the intensity but leaves AI targets alone.
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
		ai_info* aip = &Ai_info[shipp->ai_index];
		set_target_objnum(aip, -1);
		set_targeted_subsys(aip, nullptr, -1);
	}
}

void emp_start_local(float intensity, float time, const char* text)
{
	if (!emp_accumulate(&Emp_intensity, &Emp_decr, intensity, time)) {
		return;
	}
	// The player's target is dropped at once; emp_process_local later picks random ones.
	if (Player_ship != nullptr && Player_ship->ai_index >= 0 && Player_ship->ai_index < MAX_AI_INFO) {
		Ai_info[Player_ship->ai_index].target_objnum = -1;
	}
	hud_lock_reset(1.0f);
	// Discards garbled text held from an earlier pulse so that each gauge is scrambled afresh.
	clear_wacky_texts();
	const char* shown = (text != nullptr && text[0] != '\0') ? text : XSTR("Emp", 1670);
	// The text "none" suppresses the message, while null or empty text uses the localised default.
	if (stricmp(shown, "none") != 0) {
		hud_start_text_flash(shown, 5000, 200);
	}
	game_flash(Emp_pain_flash_color[0] * Emp_pain_flash_factor, Emp_pain_flash_color[1] * Emp_pain_flash_factor,
	           Emp_pain_flash_color[2] * Emp_pain_flash_factor);
}

bool emp_received(object* ship_objp, float intensity, float time, bool from_server)
{
	// Values off the wire: only the server sends them, and they must be a real pulse.
	if (!from_server || !std::isfinite(intensity) || !std::isfinite(time) || intensity < 0.0f ||
	    intensity > EMP_INTENSITY_SCALE || !(time > 0.0f)) {
		return false;
	}
	time = std::min(time, EMP_MAX_TIME);
	// A null ship means the pulse is for this machine's own player.
	if (ship_objp == nullptr) {
		emp_start_local(intensity, time);
		return true;
	}
	if (ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
		return false;
	}
	emp_start_ship(ship_objp, intensity, time);
	return true;
}

void emp_process_ship(ship* shipp)
{
	if (shipp == nullptr || shipp->objnum < 0) {
		return;
	}
	// Once decay has crossed zero the value settles at -1, and AI interference stops.
	if (shipp->emp_intensity < 0.0f) {
		shipp->emp_intensity = -1.0f;
		return;
	}
	shipp->emp_intensity -= shipp->emp_decr * flFrametime;
	object* objp = &Objects[shipp->objnum];
	if (MULTIPLAYER_CLIENT || objp == Player_obj || shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
		return;
	}
	ai_info* aip = &Ai_info[shipp->ai_index];
	// Lock progress is wiped on every call, so an affected AI ship can't complete an aspect lock
	// while the pulse lasts.
	aip->aspect_locked_time = 0.0f;
	aip->current_target_is_locked = 0;
	aip->ai_flags.remove(AI::AI_Flags::Seek_lock);
	aip->nearest_locked_object = -1;
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	if (!sip->is_fighter_bomber() || object_is_docked(objp) || aip->mode == 4 || aip->mode == AIM_PLAY_DEAD) {
		return;
	}
	// Retargeting happens only when mission seconds plus the scaled intensity divide by 7: second
	// 10 with a scaled intensity of 4 gives 14 and passes. Since intensity differs between ships
	// and keeps falling, they don't all switch together.
	if ((f2i(Missiontime) + static_cast<int>(EMP_INTENSITY_SCALE * shipp->emp_intensity)) % Mod_val != 0) {
		return;
	}
	const int pick = ship_get_random_team_ship(iff_get_attackee_mask(shipp->team), SHIP_GET_ANY_SHIP, -1.0f);
	if (pick < 0 || Ships[pick].objnum < 0) {
		return;
	}
	object* target = &Objects[Ships[pick].objnum];
	// Protected ships and the ship itself are rejected, and the current order then stands until
	// the next matching moment.
	if (!target->flags[Object::Object_Flags::Protected] && target != objp) {
		ai_attack_object(objp, target);
	}
}

int emp_random_hold_ms()
{
	// Stronger pulses change things faster. An intensity of 0.2 allows 100 to 600 ms; at 0.9 the
	// upper limit of 75 is raised to 100, which keeps the range valid.
	const float upper = std::max(100.0f, 750.0f * (1.0f - Emp_intensity));
	return static_cast<int>(frand_range(100.0f, upper));
}

void emp_process_local()
{
	if (!emp_active_local()) {
		return;
	}
	Emp_intensity -= flFrametime * Emp_decr;
	// The first pass only starts the timer; random retargeting begins when it first expires.
	if (Emp_wacky_target_timestamp == -1 || timestamp_elapsed(Emp_wacky_target_timestamp)) {
		if (Emp_wacky_target_timestamp != -1) {
			hud_target_random_ship();
		}
		Emp_wacky_target_timestamp = timestamp(emp_random_hold_ms());
	}
}

void emp_stop_local()
{
	Emp_intensity = -1.0f;
	Emp_wacky_target_timestamp = -1;
}

bool emp_active_local()
{
	return Emp_intensity > 0.0f;
}

float emp_current_intensity()
{
	return Emp_intensity;
}

bool emp_should_blit_gauge()
{
	// At intensity 0.3 a gauge is drawn on about 70 percent of calls, which makes it flicker.
	return !emp_active_local() || frand_range(0.0f, 1.0f) > Emp_intensity;
}

void emp_randomize_chars(char* str)
{
	const size_t len = std::strlen(str);
	// The last character is always kept, and writing the test as i + 1 < len avoids unsigned
	// wraparound on an empty string.
	for (size_t i = 0; i + 1 < len; ++i) {
		if (frand_range(0.0f, 1.0f) < Emp_intensity) {
			// The cap at 49 keeps the index inside the pool should the random value reach 1.
			str[i] = Junk_chars[std::min(static_cast<int>(frand() * 50.0f), 49)];
		}
	}
}

void emp_maybe_reformat_text(char* text, int max_len, int gauge_id)
{
	// The caller's text passes through unchanged in proportion to the remaining strength: at
	// intensity 0.3, about seven calls in ten.
	if (!emp_active_local() || frand_range(0.0f, 1.0f) > Emp_intensity || max_len <= 0) {
		return;
	}
	if (gauge_id == EG_NULL) {
		text[0] = '\0';
		return;
	}
	Assertion(gauge_id >= EG_NULL && gauge_id < NUM_TEXT_STAMPS, "gauge id out of range");
	if (gauge_id < 0 || gauge_id >= NUM_TEXT_STAMPS || gauge_id == 19 || gauge_id == 21) {
		return;
	}
	wacky_text& w = Emp_wacky_text[gauge_id];
	// Replacement text is held for a random time, so it stays readable for a moment instead of
	// changing every frame. Until the stamp expires, new text from the caller is ignored in favour
	// of the held copy.
	if (w.stamp == -1 || timestamp_elapsed(w.stamp)) {
		if (gauge_id <= 8) {
			// Weapon and ship names keep the text until a name source lands.
			strncpy(w.str, text, sizeof(w.str) - 1);
		} else if (gauge_id == 9) {
			w.str[0] = '\0';
		} else {
			strncpy(w.str, text, sizeof(w.str) - 1);
			w.str[sizeof(w.str) - 1] = '\0';
			emp_randomize_chars(w.str);
		}
		w.stamp = timestamp(emp_random_hold_ms());
	}
	// Copies at most max_len - 1 characters and terminates explicitly, since strncpy adds no
	// terminator when it fills the space.
	strncpy(text, w.str, static_cast<size_t>(max_len) - 1);
	text[max_len - 1] = '\0';
}

void emp_hud_jitter(int* x, int* y)
{
	// Without an active pulse the coordinates stay untouched. Otherwise each axis moves
	// independently by up to 8 times the intensity, so 0.5 allows 4 either way.
	if (!emp_active_local()) {
		return;
	}
	*x += static_cast<int>(frand_range(-8.0f * Emp_intensity, 8.0f * Emp_intensity));
	*y += static_cast<int>(frand_range(-8.0f * Emp_intensity, 8.0f * Emp_intensity));
}

DCF(zap, "zap a ship with an EMP effect")
{
	TQX_string name;
	dc_stuff_string_white(name);
	const int shipnum = ship_name_lookup(name.c_str(), 1);
	// An unknown name does nothing. The pulse goes straight to emp_start_ship, so zapping the
	// player's own ship doesn't start the display effect.
	if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
		emp_start_ship(&Objects[Ships[shipnum].objnum], 500.0f, 10.0f);
	}
}
