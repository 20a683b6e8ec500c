// The per-frame work of a live ship: the passes around physics, energy transfer, self-repair,
// disruption, thrusters, the player's distance limit, artillery locks, and the speed and
// geometry queries the frame and its neighbours use.

#include "ship/ship.h"
#include "ship/shipcontrails.h"

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "radar/radarsetup.h"
#include "ship/afterburner.h"
#include "ship/ship_sounds.h"
#include "ship/shipfx.h"
#include "vantor2/vantor2.h"
#include "weapon/corkscrew.h"
#include "weapon/emp.h"
#include "weapon/swarm.h"
#include "weapon/weapon.h"
#include "hud/hud.h"

#include <cmath>

// Runs the work a ship needs each frame, split into a pass before physics and one after it. The
// pre pass spins external weapons and may run the AI; the post pass moves stored energy, repairs,
// refreshes disruption, draws effects, steps warps and radar, then may run the AI.
// Framerate_independent_turning decides which of the two passes calls the AI, so it runs in one of
// them and not both. Both passes leave at once when a ship object no longer matches its slot in
// Ships. Multiplayer clients process only subobjects and leave AI and queued missiles to the
// master.
int Ship_auto_repair = 1;
float Decay_rate = 1.0f / 120.0f;
float artillery_dist = 10.0f;

namespace {
// Distances are measured from the world origin. The gap up to the kill distance is where the
// repeated warnings are given.
constexpr float STRAY_WARN_DIST = 700000.0f;
constexpr float STRAY_KILL_DIST = 750000.0f;
constexpr int DISRUPT_CHECK_MS = 250;

// A departing ship gets no AI. An arriving one gets none either, with two exceptions: it is
// emerging from a bay, or its warp-in effect is a WE_BSG that has reached stage two.
bool ship_may_run_ai(const ship* shipp, const object* objp)
{
	if (shipp->flags[Ship::Ship_Flags::Depart_warp]) {
		return false;
	}
	if (!shipp->is_arriving()) {
		return true;
	}
	const int ai = shipp->ai_index;
	if (ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].mode == AIM_BAY_EMERGE) {
		return true;
	}
	(void)objp;
	// The pointer cast yields null both for a missing effect and for one of another type, so
	// either case ends in false.
	return dynamic_cast<const WE_BSG*>(shipp->warpin_effect.get()) != nullptr &&
	       shipp->is_arriving(ship::warpstage::STAGE2);
}

// An object that holds no live slot of a known class has no ship frame to run.
bool is_live_ship(const object* objp)
{
	// The slot must point back at this object. An index in range is not enough, because a slot may
	// since have been given to another ship. The class index is checked last, so callers may index
	// Ship_info without a further test.
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
	       Ships[objp->instance].objnum == OBJ_INDEX(objp) && Ships[objp->instance].ship_info_index >= 0 &&
	       Ships[objp->instance].ship_info_index < static_cast<int>(Ship_info.size());
}

bool multi_client()
{
	// In multiplayer a missing Net_player counts as a client, so the master's work is skipped
	// until the master flag can be read.
	return (Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER));
}

void lethality_decay(ai_info* aip)
{
	// With Decay_rate at 1/120 the value drops by about 0.83 a second, so a ship at 0 reaches the
	// floor of -10 after 12 seconds.
	aip->lethality = std::max(-10.0f, aip->lethality - 100.0f * Decay_rate * flFrametime);
}

void record_starting_ammo(ship* shipp)
{
	ship_weapon& swp = shipp->weapons;
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		swp.secondary_bank_start_ammo[i] = swp.secondary_bank_ammo[i];
	}
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		swp.primary_bank_start_ammo[i] = swp.primary_bank_ammo[i];
	}
}

// Adds delta up to cap; a value already above the cap is never pulled down to it.
float repaired(float current, float delta, float cap)
{
	// With a cap of 100, 95 plus 10 fails this test and takes only the missing 5, giving 100. A
	// value of 120 has a negative gap, which is clamped to 0, so it stays at 120. A negative delta
	// passes the test whenever the sum is below the cap, so the same function also handles decay.
	if (cap > current + delta) {
		return current + delta;
	}
	return current + std::clamp(cap - current, 0.0f, cap);
}
} // namespace

void ship_evaluate_ai(object* obj, float frametime)
{
	Assertion(obj->type == OBJ_SHIP, "Non-ship object passed to ship_evaluate_ai");
	Assertion(obj->instance >= 0 && obj->instance < MAX_SHIPS, "Invalid ship instance num in ship_evaluate_ai");
	const ship* shipp = &Ships[obj->instance];
	Assertion(shipp->objnum == OBJ_INDEX(obj), "Ship objnum does not match its num in OBJ_INDEX in ship_evaluate_ai");
	// Pausing physics or AI also holds the lethality decay below, since both are skipped together.
	if (shipp->ai_index < 0 || physics_paused || ai_paused) {
		return;
	}
	// Decay comes before the player split, so a ship flown by hand loses lethality at the same
	// rate as an AI ship.
	lethality_decay(&Ai_info[shipp->ai_index]);
	// A player's ship still needs its subobjects processed, but the full AI would take over the
	// controls, so it runs only when Player_use_ai is set.
	if (obj->flags[Object::Object_Flags::Player_ship] && !Player_use_ai) {
		ai_process_subobjects(OBJ_INDEX(obj));
	} else {
		ai_process(obj, shipp->ai_index, frametime);
	}
}

void ship_process_pre(object* objp, float frametime)
{
	// Null and non-ship objects pass this test on purpose; the later branches deal with them.
	if (objp != nullptr && objp->type == OBJ_SHIP && !is_live_ship(objp)) {
		return;
	}
	// This comes before the client test so that weapon spin advances on clients as well as on the
	// master.
	if (objp != nullptr && objp->type == OBJ_SHIP && frametime != 0.0f) {
		update_external_weapon_spin(&Ships[objp->instance], frametime);
	}
	if (multi_client()) {
		// Clients process subobjects here or in ship_process_post, depending on the same flag, so
		// the work is done once a frame.
		if (Framerate_independent_turning && objp != nullptr) {
			ai_process_subobjects(OBJ_INDEX(objp));
		}
		return;
	}
	if (objp == nullptr || frametime == 0.0f || !Framerate_independent_turning) {
		return;
	}
	if (objp->type != OBJ_SHIP) {
		nprintf(("AI", "Ignoring non-ship object in ship_process_pre()\n"));
		return;
	}
	// The warp test is repeated here because this pass can run the AI without going through the
	// checks in ship_process_post.
	if (ship_may_run_ai(&Ships[objp->instance], objp)) {
		ship_evaluate_ai(objp, frametime);
	}
}

void ship_process_post(object* obj, float frametime)
{
	if (obj->type != OBJ_SHIP) {
		nprintf(("General", "Ignoring non-ship object in ship_process_post()\n"));
		return;
	}
	if (!is_live_ship(obj)) {
		return;
	}
	const int num = obj->instance;
	ship* shipp = &Ships[num];
	shipp->shield_hits = 0;

	update_ets(obj, frametime);
	afterburners_update(obj, frametime);
	ship_subsys_disrupted_maybe_check(shipp);
	emp_process_ship(shipp);
	update_firing_sounds(obj, shipp);
	update_reload_percent(shipp, frametime);
	ship_dying_frame(obj, num);
	ship_move_ets_transfer_buffers(shipp, obj, frametime);
	ship_do_thruster_sounds(obj);

	// Taken once, on the first post pass, so the starting counts are whatever the banks hold at
	// that moment. The flag stops later frames from overwriting them with ammunition already
	// spent.
	if (!shipp->flags[Ship::Ship_Flags::Ammo_count_recorded]) {
		record_starting_ammo(shipp);
		shipp->flags.set(Ship::Ship_Flags::Ammo_count_recorded);
	}
	// A standalone server has no view to draw, so sparks, arcs and thruster animation are left
	// out. Sparks and arcs are also skipped on the object the camera is viewing from.
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		if (obj != Viewer_obj && timestamp_elapsed(shipp->next_hit_spark)) {
			shipfx_emit_spark(num, -1);
		}
		if (obj != Viewer_obj) {
			shipfx_do_lightning_arcs_frame(shipp);
		}
		ship_do_thruster_frame(shipp, obj, frametime);
	}
	ship_auto_repair_frame(num, frametime);
	shipfx_do_lightning_frame(shipp);
	ct_ship_process(shipp);
	engine_wash_ship_process(shipp);

	if (shipp->tag_left > 0.0f) {
		shipp->tag_left -= flFrametime;
		// An expired timer is set to -1, which fails the outer test on later frames, so the expiry
		// is logged once. The small threshold treats a tiny rounding remainder as expired. The
		// level 2 timer below follows the same scheme.
		if (shipp->tag_left <= 0.000001f) {
			shipp->tag_left = -1.0f;
			mprintf(("Killing TAG for %s\n", shipp->ship_name));
		}
	}
	if (shipp->level2_tag_left > 0.0f) {
		shipp->level2_tag_left -= flFrametime;
		if (shipp->level2_tag_left <= 0.000001f) {
			shipp->level2_tag_left = -1.0f;
			mprintf(("Killing level 2 TAG for %s\n", shipp->ship_name));
		}
	}
	// A ship leaving a bay can still be marked as arriving, but it must not be given warp-in
	// frames, so its AI mode is checked first.
	const bool bay_emerge = shipp->ai_index >= 0 && Ai_info[shipp->ai_index].mode == AIM_BAY_EMERGE;
	if (shipp->is_arriving(ship::warpstage::BOTH, true) && !bay_emerge) {
		shipfx_warpin_frame(obj, frametime);
	} else if (shipp->flags[Ship::Ship_Flags::Depart_warp]) {
		shipfx_warpout_frame(obj, frametime);
	}
	// A completed departure has removed the ship.
	if (!is_live_ship(obj)) {
		return;
	}
	ship_radar_process(obj, shipp);

	// Everything below is held back during a warp: queued missiles, the distance check and the AI.
	// Radar is updated above so that it still follows ships that are warping.
	if (!ship_may_run_ai(shipp, obj)) {
		return;
	}
	if (multi_client()) {
		if (!Framerate_independent_turning) {
			ai_process_subobjects(OBJ_INDEX(obj));
		}
		return;
	}
	// These come after the client return, so in multiplayer only the master launches queued
	// missiles.
	swarm_maybe_fire_missile(num);
	turret_swarm_maybe_fire_missile(num);
	cscrew_maybe_fire_missile(num);
	if (obj == Player_obj) {
		ship_check_player_distance();
	}
	if (!Framerate_independent_turning) {
		ship_evaluate_ai(obj, frametime);
	}
}

// Pays out pending energy transfers. A gain is spread over frames at a rate set by the class,
// while a loss is taken in full at once. The pending delta shrinks by exactly what was moved, so
// the total paid out equals what was requested.
void ship_move_ets_transfer_buffers(ship* shipp, object* obj, float frametime)
{
	if (shipp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (shipp->target_shields_delta > 0.0f) {
		// With a shield maximum of 500, a speed of 0.2 and a frame of 0.1 seconds, at most 10
		// points move. If only 4 are pending, the minimum moves 4 and leaves exactly 0, so the
		// delta cannot change sign.
		const float moved = std::min(frametime * shipp->ship_max_shield_strength * si.weap_shield_speed,
		                             shipp->target_shields_delta);
		shield_add_strength(obj, moved);
		shipp->target_shields_delta -= moved;
	} else if (shipp->target_shields_delta < 0.0f) {
		shield_add_strength(obj, shipp->target_shields_delta);
		shipp->target_shields_delta = 0.0f;
	}
	if (shipp->target_weapon_energy_delta > 0.0f) {
		const float moved = std::min(frametime * si.max_weapon_reserve * si.shield_weap_speed,
		                             shipp->target_weapon_energy_delta);
		shipp->weapon_energy += moved;
		shipp->target_weapon_energy_delta -= moved;
	} else if (shipp->target_weapon_energy_delta < 0.0f) {
		shipp->weapon_energy += shipp->target_weapon_energy_delta;
		shipp->target_weapon_energy_delta = 0.0f;
	}
}

// Repairs the hull first, then each damaged subsystem, in proportion to maximum strength and frame
// time. Dying ships are left alone, so repair cannot undo a death in progress.
void ship_auto_repair_frame(int shipnum, float frametime)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	ship* sp = &Ships[shipnum];
	if (!Ship_auto_repair || sp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(sp->ship_info_index)];
	object* objp = &Objects[sp->objnum];
	// The rate may be negative, in which case the hull wears down. That is why the result is
	// tested for falling below zero and the ship killed.
	if (sip->hull_repair_rate != 0.0f) {
		const float delta = sp->ship_max_hull_strength * sip->hull_repair_rate * frametime;
		const float cap = sp->ship_max_hull_strength * sip->hull_repair_max;
		objp->hull_strength = repaired(objp->hull_strength, delta, cap);
		if (objp->hull_strength < 0.0f) {
			ship_hit_kill(objp, nullptr, nullptr, 0.0f, true, false);
			// Leaving here keeps the subsystem pass from working on a ship that has just been
			// killed.
			return;
		}
	}
	float rate = sip->subsys_repair_rate;
	// A rate of -2 is a marker that selects a default by ship size: small ships regain 1 percent
	// of maximum a second, others nothing. A subsystem with 200 maximum hits then gains 2 points a
	// second.
	if (rate == -2.0f) {
		rate = sip->is_small_ship() ? 0.01f : 0.0f;
	}
	// A class with no power output repairs no subsystems, though its hull repair above has already
	// run.
	if (rate == 0.0f || sip->power_output <= 0.0f) {
		return;
	}
	const bool class_repairs_disabled = sip->flags[Ship::Info_Flags::Subsys_repair_when_disabled];
	for (ship_subsys& ss : sp->subsys_list) {
		const int type = ss.system_info->type;
		Assertion(type >= 0 && type < SUBSYSTEM_MAX, "ssp->system_info->type >= 0 && ssp->system_info->type < SUBSYSTEM_MAX");
		// Skips subsystems at full strength and those with no hit points of their own, which
		// cannot be damaged or repaired.
		if (!(ss.current_hits < ss.max_hits && ss.max_hits > 0.0f)) {
			continue;
		}
		const bool destroyed = ss.current_hits <= 0.0f;
		if (destroyed) {
			// The class flag flips the default for destroyed subsystems. With it set, they repair
			// unless the subsystem opts out; without it, they stay destroyed unless the subsystem
			// opts in. Subsystems that are merely damaged skip this choice.
			const bool may = class_repairs_disabled ? !ss.flags[Ship::Subsystem_Flags::No_autorepair_if_disabled]
			                                        : ss.flags[Ship::Subsystem_Flags::Autorepair_if_disabled];
			if (!may) {
				continue;
			}
		}
		const float before = ss.current_hits;
		ss.current_hits = repaired(ss.current_hits, ss.max_hits * rate * frametime, ss.max_hits * sip->subsys_repair_max);
		// Runs only on the step from destroyed to working, so sounds are not refreshed on every
		// repair frame.
		if (destroyed && ss.current_hits > 0.0f) {
			ship_update_subsys_sounds(sp, &ss);
		}
		// Each subsystem adds what it actually gained, so the aggregate tracks its members.
		if (!ss.flags[Ship::Subsystem_Flags::No_aggregate] && type >= 0 && type < SUBSYSTEM_MAX) {
			ship_subsys_info& info = sp->subsys_info[type];
			info.aggregate_current_hits =
			    std::min(info.aggregate_max_hits, info.aggregate_current_hits + (ss.current_hits - before));
		}
		// One engine with any hits left is enough to lift the disabled state. The physics reset
		// goes with it, or the ship would keep the damping it drifted with.
		if (type == SUBSYSTEM_ENGINE && sp->flags[Ship::Ship_Flags::Disabled] && ss.current_hits > 0.0f) {
			sp->flags.remove(Ship::Ship_Flags::Disabled);
			ship_reset_disabled_physics(objp, sp->ship_info_index);
		}
	}
}

// Shared by engine repair and by the end of an engine disruption. It clears both special damping
// flags and restores the class's side slip constant; an unknown class clears only the flags.
void ship_reset_disabled_physics(object* objp, int ship_class)
{
	objp->phys_info.flags &= ~(PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP);
	if (ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())) {
		objp->phys_info.side_slip_time_const = Ship_info[static_cast<size_t>(ship_class)].damp;
	}
}

bool ship_subsys_disrupted(const ship_subsys* ss)
{
	Assertion(ss != nullptr, "ss != nullptr");
	return ss != nullptr && !timestamp_elapsed(ss->disruption_timestamp);
}

bool ship_subsys_disrupted(const ship* sp, int type)
{
	Assertion(sp != nullptr, "sp != NULL");
	Assertion(type >= 0 && type < SUBSYSTEM_MAX, "type >= 0 && type < SUBSYSTEM_MAX");
	// Reads the cached mask, not the subsystem timers, so the answer can lag behind them by up to
	// one check interval.
	return sp != nullptr && type >= 0 && type < SUBSYSTEM_MAX && (sp->subsys_disrupted_flags & (1 << type));
}

// Disruption time stacks. A subsystem with 2000 ms left that is hit for 3000 ms stays disrupted
// for 5000 ms; one whose timer has run out starts from 0.
void ship_subsys_set_disrupted(ship_subsys* ss, int time)
{
	const int left = timestamp_elapsed(ss->disruption_timestamp) ? 0 : timestamp_until(ss->disruption_timestamp);
	ss->disruption_timestamp = timestamp(time + left);
}

// Rebuilds the mask from nothing, one bit per subsystem type. A single disrupted subsystem sets
// the bit for its whole type, and the bit drops once none of that type is disrupted.
void ship_subsys_disrupted_check(ship* sp)
{
	const int before = sp->subsys_disrupted_flags;
	sp->subsys_disrupted_flags = 0;
	for (ship_subsys& ss : sp->subsys_list) {
		if (ss.system_info != nullptr && ship_subsys_disrupted(&ss)) {
			sp->subsys_disrupted_flags |= 1 << ss.system_info->type;
		}
	}
	const int engine = 1 << SUBSYSTEM_ENGINE;
	// Compares the old and new masks to catch the moment engine disruption ends. A ship whose
	// engines are also disabled keeps its damping, because only a repair may lift that.
	if ((before & engine) && !(sp->subsys_disrupted_flags & engine) && !sp->flags[Ship::Ship_Flags::Disabled]) {
		ship_reset_disabled_physics(&Objects[sp->objnum], sp->ship_info_index);
	}
}

void ship_subsys_disrupted_maybe_check(ship* shipp)
{
	if (timestamp_elapsed(shipp->subsys_disrupted_check_timestamp)) {
		ship_subsys_disrupted_check(shipp);
		// Rescheduling from now keeps the walk over the subsystem list to about four times a
		// second per ship.
		shipp->subsys_disrupted_check_timestamp = timestamp(DISRUPT_CHECK_MS);
	}
}

// The flame and glow bitmaps are loaded with the thruster keys; until a class has them the
// animation holds its idle state.
void ship_do_thruster_frame(ship* shipp, object* objp, float frametime)
{
	// A zero-length frame has no animation step to take.
	if (frametime <= 0.0f) {
		return;
	}
	float speed = 0.67f * (1.0f + objp->phys_info.linear_thrust.xyz.z);
	if (objp->phys_info.flags & PHYS_AFTERBURNER_ON) {
		speed = 1.5f;
	} else if (objp->phys_info.flags & PHYS_BOOSTER_ON) {
		speed = 2.5f;
	}
	(void)speed;
	shipp->thruster_frame = 0.0f;
	shipp->thruster_bitmap = -1;
	shipp->thruster_glow_frame = 0.0f;
	shipp->thruster_glow_bitmap = -1;
	shipp->thruster_glow_noise = 1.0f;
}

void update_external_weapon_spin(ship* shipp, float frametime)
{
	ship_weapon& swp = shipp->weapons;
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		external_weapon_state& ext = swp.primary_bank_external_weapon[i];
		const int w = swp.primary_bank_weapons[i];
		// An empty or invalid bank stops at once instead of spinning down, since there is no
		// weapon to supply a deceleration.
		if (w < 0 || w >= static_cast<int>(Weapon_info.size())) {
			ext.rotate_rate = 0.0f;
			ext.spin_up_requested = false;
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(w)];
		if (ext.spin_up_requested && wip.weapon_submodel_rotate_vel > 0.0f) {
			ext.rotate_rate = std::min(wip.weapon_submodel_rotate_vel,
			                           ext.rotate_rate + wip.weapon_submodel_rotate_accell * frametime);
		} else if (ext.rotate_rate > 0.0f) {
			ext.rotate_rate = std::max(0.0f, ext.rotate_rate - wip.weapon_submodel_rotate_accell * frametime);
		}
		// The request lasts for one frame, so whoever wants the spin to continue must set it again
		// before the next update.
		ext.spin_up_requested = false;
		if (ext.rotate_rate > 0.0f) {
			ext.rotate_ang += ext.rotate_rate * frametime;
			// A loop rather than a single subtraction, because a long frame at a high rate can
			// cover more than one full turn.
			while (ext.rotate_ang > PI2) {
				ext.rotate_ang -= PI2;
			}
		}
	}
}

void ship_radar_process(object* obj, ship* shipp)
{
	// The old status is saved before it is replaced, so a change in visibility can be found by
	// comparing the two fields.
	shipp->radar_last_status = shipp->radar_current_status;
	const RadarVisibility visibility = radar_is_visible(obj);
	if (visibility == RadarVisibility::NOT_VISIBLE) {
		// The frame a contact is lost is its last contact; later lost frames keep that time, so
		// departures are seen once.
		if (shipp->radar_visible_since >= 0) {
			shipp->radar_last_contact = Missiontime;
		}
		shipp->radar_visible_since = -1;
	} else {
		// Set only when the contact appears, so it marks the start of the current unbroken
		// sighting; -1 means the ship is not visible now.
		if (shipp->radar_visible_since < 0) {
			shipp->radar_visible_since = Missiontime;
		}
		shipp->radar_last_contact = Missiontime;
	}
	shipp->radar_current_status = visibility;
}

namespace {
void ship_check_player_distance_sub(player* p)
{
	// Only a player in normal control with a valid object is checked, so other control modes bring
	// no warnings and no forced kill.
	if (p == nullptr || p->control_mode != PCM_NORMAL || p->objnum < 0) {
		return;
	}
	object* pobj = &Objects[p->objnum];
	const float dist = vm_vec_mag(&pobj->pos);
	if (dist > STRAY_WARN_DIST) {
		// The first warning is immediate and later ones wait for the timer, 10 seconds apart. The
		// first three send a message; the fourth sets the flag instead and lets the final warning
		// follow in the same call.
		if (p->distance_warning_count == 0 || timestamp_elapsed(p->distance_warning_time)) {
			++p->distance_warning_count;
			// Once the final warning is out, its countdown must not be restarted here, or the
			// timer test further down would never find it elapsed.
			if (!(p->flags & PLAYER_FLAGS_FINAL_DIST_WARNING)) {
				p->distance_warning_time = timestamp(10000);
			}
			if (p->distance_warning_count <= 3) {
				message_send_builtin_to_player("Stray Warning", p);
			} else {
				p->flags |= PLAYER_FLAGS_DIST_WARNING;
			}
		}
	}
	// The final stage starts after the fourth warning or as soon as the kill distance is passed.
	// It first sends the message and allows 5 seconds, then deals the damage. The to-be-killed
	// flag makes sure that happens only once.
	if (!(p->flags & PLAYER_FLAGS_DIST_TO_BE_KILLED) && (p->distance_warning_count > 3 || dist > STRAY_KILL_DIST)) {
		if (!(p->flags & PLAYER_FLAGS_FINAL_DIST_WARNING)) {
			message_send_builtin_to_player("Stray Warning Final", p);
			p->flags |= PLAYER_FLAGS_FINAL_DIST_WARNING;
			p->distance_warning_time = timestamp(5000);
		} else if (timestamp_elapsed(p->distance_warning_time)) {
			p->flags |= PLAYER_FLAGS_DIST_TO_BE_KILLED;
			ship_apply_global_damage(pobj, pobj, nullptr, 10.0f * pobj->hull_strength, -1, DamageSource::Inferred);
		}
	}
	if (dist < STRAY_WARN_DIST && (p->flags & PLAYER_FLAGS_DIST_WARNING) &&
	    !(p->flags & PLAYER_FLAGS_FINAL_DIST_WARNING)) {
		p->flags &= ~PLAYER_FLAGS_DIST_WARNING;
		p->distance_warning_count = 1;
	}
}
} // namespace

void ship_check_player_distance()
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		ship_check_player_distance_sub(Player);
	}
}

// Targeting lasers report no collisions until beams land, so every lock is cleared.
void ship_update_artillery_lock()
{
	// The list is circular, so the walk ends on returning to its head; the null test covers a list
	// that has not been linked up yet.
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_SHIP || objp->instance < 0) {
			continue;
		}
		const ship* shipp = &Ships[objp->instance];
		if (shipp->ai_index < 0) {
			continue;
		}
		ai_info* aip = &Ai_info[shipp->ai_index];
		aip->artillery_objnum = -1;
		aip->artillery_sig = -1;
		aip->artillery_lock_time = 0.0f;
	}
}

namespace {
// An artillery submodel turns only while its guns can fire: the trigger is down and the bank it
// follows (or, linked, any bank) still holds rounds.
bool artillery_may_turn(const ship* shipp, const model_subsystem* ms)
{
	if (!shipp->flags[Ship::Ship_Flags::Trigger_down]) {
		return false;
	}
	const ship_weapon& swp = shipp->weapons;
	// Linked banks fire together, so their rounds are added up: banks holding 0 and 40 still let
	// the submodel turn, and it stops when the last one runs dry.
	if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
		int rounds = 0;
		for (int b = 0; b < swp.num_primary_banks && b < MAX_SHIP_PRIMARY_BANKS; ++b) {
			rounds += swp.primary_bank_ammo[b];
		}
		return rounds > 0;
	}
	const int bank = ms->weapon_rotation_pbank;
	// Unlinked, the submodel turns only if its own bank is the selected one and has at least one
	// round. A negative bank number never matches.
	return bank >= 0 && bank == swp.current_primary_bank && bank < MAX_SHIP_PRIMARY_BANKS &&
	       swp.primary_bank_ammo[bank] >= 1;
}

void ship_do_submodel_rotation(const ship* shipp, const model_subsystem* ms, ship_subsys* ss)
{
	if (ms->flags[Model::Subsystem_Flags::Artillery] && !artillery_may_turn(shipp, ms)) {
		return;
	}
	if (ss->submodel_instance_1 == nullptr) {
		return;
	}
	if (ms->flags[Model::Subsystem_Flags::Stepped_rotate]) {
		submodel_stepped_rotate(ms, ss->submodel_instance_1);
	} else {
		submodel_rotate(ms, ss->submodel_instance_1);
	}
}

void ship_do_submodel_translation(const model_subsystem* ms, ship_subsys* ss)
{
	if (ss->submodel_instance_1 == nullptr) {
		return;
	}
	if (ms->flags[Model::Subsystem_Flags::Stepped_translate]) {
		submodel_stepped_translate(ms, ss->submodel_instance_1);
	} else {
		submodel_translate(ms, ss->submodel_instance_1);
	}
}
} // namespace

void ship_move_subsystems(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "ship_move_subsystems should only be called for ships!  objp type = %d",
	          objp->type);
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	// Ships playing dead keep their submodels still. The lab ignores this, and so does a player
	// flying by hand, whose AI mode says nothing about how the ship is controlled.
	if (!(Game_mode & GM_LAB) && shipp->ai_index >= 0 && Ai_info[shipp->ai_index].mode == AIM_PLAY_DEAD &&
	    !(objp == Player_obj && !Player_use_ai)) {
		return;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		const model_subsystem* ms = ss.system_info;
		if (ms == nullptr) {
			continue;
		}
		// A subsystem with no maximum hits counts as intact, since its zero hits do not mean it
		// was destroyed. The destroyed-rotation flag lets a wrecked one keep moving.
		const bool intact = ss.current_hits > 0.0f || ss.max_hits <= 0.0f ||
		                    ms->flags[Model::Subsystem_Flags::Destroyed_rotation];
		if (!intact || ms->flags[Model::Subsystem_Flags::Triggered]) {
			continue;
		}
		if (ss.flags[Ship::Subsystem_Flags::Rotates]) {
			ship_do_submodel_rotation(shipp, ms, &ss);
		}
		if (ss.flags[Ship::Subsystem_Flags::Translates]) {
			ship_do_submodel_translation(ms, &ss);
		}
	}
}

void ship_model_replicate_submodels(object* objp)
{
	Assertion(objp != nullptr && objp->instance >= 0 && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	if (!is_live_ship(objp)) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]);
	const int inst = shipp->model_instance_num;
	if (pm == nullptr || inst < 0 || inst >= static_cast<int>(Polygon_model_instances.size())) {
		return;
	}
	polymodel_instance* pmi = Polygon_model_instances[static_cast<size_t>(inst)];
	if (pmi == nullptr) {
		return;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		const model_subsystem* ms = ss.system_info;
		flagset<replicate_flag> flags;
		if (ss.flags[Ship::Subsystem_Flags::No_replace]) {
			flags.set(replicate_flag::No_replace);
		}
		if (ss.flags[Ship::Subsystem_Flags::No_disappear]) {
			flags.set(replicate_flag::No_disappear);
		}
		if (ms->subobj_num >= 0) {
			model_replicate_submodel_instance(pm, pmi, ms->subobj_num, flags);
		}
		// A turret may use the same submodel for base and gun; the comparison avoids replicating
		// it twice.
		if (ms->turret_gun_sobj >= 0 && ms->turret_gun_sobj != ms->subobj_num) {
			model_replicate_submodel_instance(pm, pmi, ms->turret_gun_sobj, flags);
		}
	}
}

// ---- Speed, warp and geometry queries ------------------------------------------------------------

float ship_get_max_speed(const ship* shipp)
{
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	// The highest of the overclocked, normal and afterburner speeds. With 80, 70 and 120 the
	// answer is 120, or 80 while the afterburner is locked.
	float speed = std::max(si.max_overclocked_speed, si.max_vel.xyz.z);
	if (!shipp->flags[Ship::Ship_Flags::Afterburner_locked]) {
		speed = std::max(speed, si.afterburner_max_vel.xyz.z);
	}
	return speed;
}

float ship_class_get_length(const ship_info* sip)
{
	Assertion(sip->model_num >= 0, "sip->model_num >= 0");
	const polymodel* pm = ship_class_model(sip);
	Assertion(pm != nullptr, "pm != nullptr");
	if (pm == nullptr) {
		return 0.0f;
	}
	const float length = pm->maxs.xyz.z - pm->mins.xyz.z;
	Assertion(length > 0.0f, "length > 0.0f");
	return length;
}

// The speed depends on the warp type: some use a configured speed, one takes the faster of that
// and the current speed, and the rest derive it from ship length. An invalid parameter index falls
// through to the length rule.
float ship_get_warpout_speed(const object* objp)
{
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp != nullptr && objp->type == OBJ_SHIP");
	const ship* shipp = &Ships[objp->instance];
	const int wp = shipp->warpout_params_index;
	if (wp >= 0 && wp < static_cast<int>(Warp_params.size())) {
		const WarpParams& params = Warp_params[static_cast<size_t>(wp)];
		const char* type = params.warp_type >= 0 && params.warp_type < Num_warp_types ? Warp_types[params.warp_type] : "";
		if (!stricmp(type, "Galactica") || !stricmp(type, "Homeworld")) {
			return params.speed > 0.0f ? params.speed : objp->phys_info.speed;
		}
		if (!stricmp(type, "Hyperspace")) {
			return std::max(objp->phys_info.speed, params.speed);
		}
	}
	// The default effect runs the ship's length in the warp time.
	const float time = wp >= 0 && wp < static_cast<int>(Warp_params.size()) && Warp_params[static_cast<size_t>(wp)].time > 0
	                       ? static_cast<float>(Warp_params[static_cast<size_t>(wp)].time) / 1000.0f
	                       : 2.25f;
	// Warp times are stored in milliseconds and default to 2.25 seconds, so a ship 450 units long
	// leaves at 200 units a second.
	return ship_class_get_length(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]) / time;
}

int ship_is_beginning_warpout_speedup(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->ai_index < 0) {
		return 0;
	}
	const ai_info& aip = Ai_info[shipp->ai_index];
	return aip.mode == AIM_WARP_OUT && aip.submode >= 302 && aip.submode <= 304 ? 1 : 0;
}

void ship_set_eye(object* obj, int eye_index)
{
	ship* shipp = ship_of(obj);
	if (shipp == nullptr) {
		return;
	}
	// A negative index clears the viewpoint. An index beyond the model's view positions is
	// ignored, and the current one stays.
	if (eye_index < 0) {
		shipp->current_viewpoint = -1;
		return;
	}
	const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]);
	if (pm != nullptr && eye_index < pm->n_view_positions) {
		shipp->current_viewpoint = eye_index;
	}
}

bool ballistic_possible_for_this_ship(const ship_info* sip)
{
	if (sip->num_primary_banks <= 0) {
		return false;
	}
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int w = sip->primary_bank_weapons[i];
		if (w >= 0 && w < static_cast<int>(Weapon_info.size()) &&
		    Weapon_info[static_cast<size_t>(w)].wi_flags[Weapon::Info_Flags::Ballistic]) {
			return true;
		}
	}
	return false;
}
// Tests the straight path the other object's centre covered this frame, from last_pos to pos,
// against the ship's model. Its radius is not passed in, so this suits small, fast objects.
// Returns the number of hits.
int ship_check_collision_fast(const object* ship_obj, const object* other_obj, vec3d* hitpos)
{
	Assertion(ship_obj->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
	const int si = Ships[ship_obj->instance].ship_info_index;
	mc_info mc;
	mc.model_instance_num = Ships[ship_obj->instance].model_instance_num;
	mc.model_num = (si >= 0 && si < static_cast<int>(Ship_info.size())) ? Ship_info[si].model_num : -1;
	mc.orient = &ship_obj->orient;
	mc.pos = &ship_obj->pos;
	mc.p0 = &other_obj->last_pos;
	mc.p1 = &other_obj->pos;
	mc.flags = MC_TEST_MODEL;
	model_collide(&mc);
	// The caller's hitpos is written only on a hit, so it must not be read when the result is 0.
	if (mc.num_hits > 0 && hitpos != nullptr) {
		*hitpos = mc.hit_point_world;
	}
	return mc.num_hits;
}

