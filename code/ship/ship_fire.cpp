// Firing a ship's primaries and secondaries, countermeasures, bank selection, ammunition and
// reload bookkeeping, missile locks and tags.

#include "stats/scoring.h"
#include "ship/ship.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "render/3d.h"
#include "ship/awacs.h"
#include "ship/ship_sounds.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/corkscrew.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"
#include "globalincs/linklist.h"
#include "network/multimsgs.h"
#include "model/animation/modelanimation.h"
#include "scripting/ship_hooks.h"
#include "scripting/weapon_hooks.h"
#include "ship/shipfx.h"
#include "ship/ship_aim.h"
#include "iff_defs/iff_defs.h"

#include <algorithm>
#include <cmath>
#include <random>

// Launches weapons from a ship's banks and keeps the records that decide when the next launch is
// allowed. ship_fire_primary works through the current or linked banks in one call, whereas
// ship_fire_secondary may only start a swarm or corkscrew volley and is then called again for each
// missile. Both depend on the fire stamps, ammunition, energy and animation states stored with the
// ship. Selecting a bank changes the current index first and then deploys or stows the banks, and
// the fire functions wait until a deployed bank is ready.
const std::shared_ptr<scripting::Hook<scripting::hooks::ShipSourceConditions>> OnCountermeasureFireHook =
	scripting::Hook<scripting::hooks::ShipSourceConditions>::Factory(
		"On Countermeasure Fire", "Called when a ship fires a countermeasure.",
		{{"Ship", "ship", "The ship that has fired the countermeasure."},
		 {"CountermeasuresLeft", "number",
		  "The number of countermeasures left on the ship after firing the current countermeasure."},
		 {"Countermeasure", "weapon", "The countermeasure object that was just fired."}});

// While this is 0, ship_launch_countermeasure refuses each call.
int Countermeasures_enabled = 1;
extern int Laser_energy_out_snd_timer;
extern int Missile_out_snd_timer;

namespace {

// Where a primary bank's shots are aimed: automatic aim at the target's predicted position, or
// convergence at a distance ahead.
struct bank_aim {
	bool has_target = false;
	bool has_autoaim = false;
	bool has_converging_autoaim = false;
	bool auto_convergence = false;
	bool std_convergence = false;
	// Set only when has_autoaim holds and the predicted point lies inside the widest of the
	// autoaim cones.
	bool in_autoaim_fov = false;
	// Lead point in world space. It stays at the zero vector when prepare_bank_aim returns early.
	vec3d predicted = vmd_zero_vector;
	// Distance from the ship's centre to the predicted point, or 0 when no prediction was made.
	float dist_to_aim = 0.0f;
};

// Works out once per bank how its volley is aimed. It settles which aiming modes apply and, if one
// of them needs the target, predicts where a shot would meet it and tests that point against the
// autoaim cone. aim_shot then turns the result into a direction for each shot.
bank_aim prepare_bank_aim(const object* obj, const ship* shipp, const ship_info* sip, const weapon_info* wip,
                          int bank, const ai_info* aip, const matrix& firing_orient)
{
	bank_aim a;
	a.has_target = aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS &&
	               Objects[aip->target_objnum].type != OBJ_NONE;
	// Either the ship class or the weapon class can switch a mode on.
	const auto flagged = [&](Object::Aiming_Flags f) { return sip->aiming_flags[f] || wip->aiming_flags[f]; };
	const ai_profile_t* profile = The_mission.ai_profile();
	// A skill level outside the table gives a cone of 0, which adds no autoaim and avoids reading
	// past the array.
	const float profile_fov = Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS
	                              ? profile->player_autoaim_fov[Game_skill_level]
	                              : 0.0f;
	a.auto_convergence = flagged(Object::Aiming_Flags::Auto_convergence);
	a.std_convergence = flagged(Object::Aiming_Flags::Std_convergence);
	a.has_converging_autoaim = (flagged(Object::Aiming_Flags::Autoaim_convergence) ||
	                            (profile_fov > 0.0f && !(Game_mode & GM_MULTIPLAYER))) &&
	                           a.has_target;
	a.has_autoaim = (flagged(Object::Aiming_Flags::Autoaim) || a.has_converging_autoaim ||
	                 sip->bank_autoaim_fov[bank] > 0.0f) &&
	                a.has_target;
	// Without a target, or with neither automatic mode, no prediction is needed. Standard
	// convergence works from the class distances in aim_shot.
	if (!(a.auto_convergence || a.has_autoaim) || !a.has_target) {
		return a;
	}
	float autoaim_fov = 0.0f;
	if (a.has_autoaim) {
		// The widest of the four cones wins, so a narrow cone on the weapon cannot shrink a wider
		// one from the ship or the profile.
		autoaim_fov = std::max({shipp->autoaim_fov, profile_fov, wip->autoaim_fov, sip->bank_autoaim_fov[bank]});
	}
	const object* target = &Objects[aip->target_objnum];
	vec3d target_pos = target->pos;
	if (aip->targeted_subsys != nullptr) {
		get_subsystem_world_pos(target, aip->targeted_subsys, &target_pos);
	}
	const float dist_to_target = vm_vec_dist(&target_pos, &obj->pos);
	vec3d target_vel = target->phys_info.vel;
	if (profile->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
		// A shot that inherits part of the shooter's velocity drifts with it, so that part is
		// taken off the target's velocity before the lead is computed.
		vm_vec_scale_add2(&target_vel, &obj->phys_info.vel, -wip->vel_inherit_amount);
	}
	// Flight time over the present distance: 1000 units at speed 500 take 2 seconds, so a target
	// moving at 30 is led by 60. A speed of 0 gives no lead instead of a division by zero.
	const float time_to_target = wip->max_speed != 0.0f ? dist_to_target / wip->max_speed : 0.0f;
	vm_vec_scale_add(&a.predicted, &target_pos, &target_vel, time_to_target);
	const object* reference =
	    Player_obj == nullptr || obj->flags[Object::Object_Flags::Player_ship] ? obj : Player_obj;
	vec3d last_delta;
	// The guess above uses the distance at launch. a.predicted is passed by address here, so the
	// distance and cone tests have to come after this call.
	polish_predicted_target_pos(wip, target, &target_pos, &a.predicted, dist_to_target, &last_delta, 1, reference);
	vec3d to_aim;
	vm_vec_sub(&to_aim, &a.predicted, &obj->pos);
	a.dist_to_aim = vm_vec_mag(&to_aim);
	// Both directions are normalised so that the arc cosine of their dot product is the angle off
	// the nose. A zero distance has no direction and leaves the flag false.
	if (a.has_autoaim && a.dist_to_aim > 0.0f) {
		vec3d forward = firing_orient.vec.fvec, toward = to_aim;
		vm_vec_normalize_safe(&forward);
		vm_vec_normalize_safe(&toward);
		a.in_autoaim_fov = acosf_safe(vm_vec_dot(&forward, &toward)) < autoaim_fov;
	}
	const float min_convergence = std::max(sip->minimum_convergence_distance, wip->minimum_convergence_distance);
	// A point closer than the minimum is pushed out along the same line: at distance 50 with a
	// minimum of 200, to_aim is scaled by 4. The direction from the ship's centre does not change,
	// but shots from separate muzzles cross farther away.
	if (a.dist_to_aim < min_convergence && a.dist_to_aim > 0.0f) {
		vm_vec_scale_add(&a.predicted, &obj->pos, &to_aim, min_convergence / a.dist_to_aim);
		a.dist_to_aim = min_convergence;
	}
	return a;
}

// The firing orientation of one shot from world_pnt; `orient` holds the previous shot's on entry.
void aim_shot(matrix* orient, const bank_aim& a, const object* obj, const ship_info* sip, const weapon_info* wip,
              const vec3d& world_pnt, const vec3d& gun_norm)
{
	vec3d dir;
	if (a.has_autoaim && a.in_autoaim_fov) {
		// Converging autoaim measures the direction from the muzzle, so the shots meet at the
		// point. Plain autoaim measures it from the ship's centre, so shots from different muzzles
		// run parallel.
		vm_vec_sub(&dir, &a.predicted, a.has_converging_autoaim ? &world_pnt : &obj->pos);
	} else if (a.std_convergence || (a.auto_convergence && a.has_target)) {
		vec3d ahead = orient->vec.fvec;
		vm_vec_normalize_safe(&ahead);
		// With auto convergence and a target the guns meet at the target's distance, otherwise at
		// the larger of the two class distances.
		const float dist = a.auto_convergence && a.has_target
		                       ? a.dist_to_aim
		                       : std::max(sip->convergence_distance, wip->convergence_distance);
		vec3d point;
		vm_vec_copy_scale(&point, &ahead, dist);
		// The offset is given in the ship's axes, so it is turned into world axes before it is
		// added.
		if (sip->aiming_flags[Object::Aiming_Flags::Convergence_offset]) {
			vec3d offset;
			vm_vec_unrotate(&offset, &sip->convergence_offset, &obj->orient);
			vm_vec_add2(&point, &offset);
		}
		vm_vec_add2(&point, &obj->pos);
		vm_vec_sub(&dir, &point, &world_pnt);
	} else if (sip->flags[Ship::Info_Flags::Gun_convergence]) {
		// The slot's own normal gives the direction, so each gun keeps the angle it has on the
		// model.
		vm_vec_unrotate(&dir, &gun_norm, &obj->orient);
		vm_vector_2_matrix_norm(orient, &dir, &obj->orient.vec.uvec, nullptr);
		return;
	} else {
		return;
	}
	// A muzzle exactly on the aim point gives no direction to build a matrix from, so the
	// orientation from entry is kept.
	if (vm_vec_mag_squared(&dir) <= 0.0f) {
		return;
	}
	vm_vector_2_matrix(orient, &dir, &obj->orient.vec.uvec, &obj->orient.vec.rvec);
}
// A replayed shot may come this much earlier than the bank allows, to cover network latency.
constexpr int ROLLBACK_LATENCY_ALLOWANCE_MS = 250;

// Draws from the shared generator, so a seeded run fires the same volleys.
util::RandomBits& shuffle_engine()
{
	// This one static instance serves the failure rolls, random delays, burst seeds and firepoint
	// shuffles, so adding or removing a draw shifts the results of all later ones.
	static util::RandomBits bits;
	return bits;
}

// Beam types are read with the beam keys; until then no weapon is a targeting laser.
bool is_targeting_laser(const weapon_info*)
{
	return false;
}

// An index outside the table, such as -1, gives null instead of an out-of-range read.
const weapon_info* weapon_of(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                   : nullptr;
}

bool is_multi_server()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

// Multiplayer without a Net_player counts as a client, because is_multi_server is false for it.
bool is_multi_client()
{
	return (Game_mode & GM_MULTIPLAYER) && !is_multi_server();
}

// Only shots this machine decides may bypass the energy check and the failure roll; a shot a
// peer reported never does.
bool force_allowed(const object* obj)
{
	if (!(Game_mode & GM_MULTIPLAYER) || obj == Player_obj) {
		return true;
	}
	// On the server this refuses ships flown by other players. On a client it refuses every ship
	// but the local one, which has already passed above.
	return is_multi_server() && !obj->flags[Object::Object_Flags::Player_ship];
}

// A replayed shot must still respect the bank's rate, within the latency allowance.
bool rollback_timer_ok(int next_fire_stamp)
{
	// A stamp 200 ms ahead passes, one 300 ms ahead does not.
	return timestamp_elapsed(next_fire_stamp) || timestamp_until(next_fire_stamp) <= ROLLBACK_LATENCY_ALLOWANCE_MS;
}

// The local player's sounds play without a position, while those of other ships play at the ship
// as heard from View_position. An invalid id is silent.
void play_for(const object* obj, gamesnd_id snd, int priority = 0)
{
	if (!snd.isValid()) {
		return;
	}
	if (obj == Player_obj) {
		snd_play(ship_sound_entry(snd), 0.0f, 1.0f, priority);
	} else {
		snd_play_3d(ship_sound_entry(snd), &obj->pos, &View_position, 0.0f, nullptr, false, 1.0f, 1);
	}
}

// Maps the k-th point of a volley to a slot of the gun bank. The cycling and exhaustive patterns
// also advance the stored index, so they go on where the last volley stopped, and a call too many
// would skip a slot. For the random patterns order must already hold num_slots entries.
int choose_firepoint(ship_weapon& swp, int bank, FiringPattern pattern, int k, int num_slots)
{
	int& next = swp.primary_firepoint_next_to_fire_index[bank];
	auto& order = swp.primary_firepoint_indices[bank];
	switch (pattern) {
	case FiringPattern::STANDARD:
		return k;
	case FiringPattern::CYCLE_FORWARD: {
		const int p = next;
		// With three slots the stored index runs 0, 1, 2, 0.
		next = next + 1 >= num_slots ? 0 : next + 1;
		return p;
	}
	case FiringPattern::CYCLE_REVERSE: {
		const int p = next;
		// With three slots the stored index runs 0, 2, 1, 0.
		next = next - 1 < 0 ? num_slots - 1 : next - 1;
		return p;
	}
	case FiringPattern::RANDOM_EXHAUSTIVE: {
		// Here the stored index counts places in the shuffled order, and the entry at that place
		// is the slot.
		const int p = order[static_cast<size_t>(next)];
		next = next + 1 >= num_slots ? 0 : next + 1;
		return p;
	}
	case FiringPattern::RANDOM_NONREPEATING:
	case FiringPattern::RANDOM_REPEATING:
		// These two patterns use no stored index. A volley takes the first entries of order, and
		// reorder_after_volley changes which slots stand there.
		return order[static_cast<size_t>(k)];
	}
	return k;
}

// Prepares order for the next volley. It has to run after the last choose_firepoint call, because
// the exhaustive pattern reads the stored index as that volley left it. The standard and cycling
// patterns do not use order and leave it alone.
void reorder_after_volley(ship_weapon& swp, int bank, FiringPattern pattern, int points, int num_slots)
{
	auto& order = swp.primary_firepoint_indices[bank];
	auto& rng = shuffle_engine();
	const int next = swp.primary_firepoint_next_to_fire_index[bank];
	switch (pattern) {
	case FiringPattern::RANDOM_EXHAUSTIVE:
		// The next volley will run past the end of order, so entries at the front are shuffled
		// before it gets to them. With 5 slots, 2 points and a stored index of 4, the first 3
		// entries are shuffled and the place still ahead stays put.
		if (num_slots < next + points) {
			if (next > 1) {
				std::shuffle(order.begin(), order.begin() + (next - 1), rng);
			}
		} else if (next < points) {
			// An index below the volley size means that the volley just reached or passed the end
			// of order. With 4 slots and 2 points the index is back at 0 after the second volley,
			// and the next pass gets a new order.
			std::shuffle(order.begin(), order.end(), rng);
		}
		break;
	case FiringPattern::RANDOM_NONREPEATING: {
		// The points just fired move to the back, so the next volley starts with fresh ones.
		const int s = std::min(points, num_slots - points);
		if (s >= 0 && s <= static_cast<int>(order.size())) {
			std::shuffle(order.begin() + s, order.end(), rng);
			std::rotate(order.begin(), order.begin() + s, order.end());
		}
		break;
	}
	case FiringPattern::RANDOM_REPEATING:
		// Slots just fired stay in the draw and may come up again at once.
		std::shuffle(order.begin(), order.end(), rng);
		break;
	default:
		break;
	}
}
// The player feels a heavy shot in the view.
void maybe_shudder(const ship_info* sip, const weapon_info* wip)
{
	// A standalone server has no view to shake, and a failed weapon lookup may pass null.
	if (wip == nullptr || !wip->wi_flags[Weapon::Info_Flags::Shudder] || (Game_mode & GM_STANDALONE_SERVER)) {
		return;
	}
	game_shudder_apply(500, wip->mass * wip->max_speed * 0.1f * sip->ship_shudder_modifier * wip->shudder_modifier);
}

// A launch pushes the ship back along the firing direction.
void apply_recoil(object* obj, const ship_info* sip, const weapon_info* wip, const matrix& firing_orient,
                  const vec3d& firing_pos)
{
	if (!wip->wi_flags[Weapon::Info_Flags::Apply_Recoil]) {
		return;
	}
	vec3d impulse;
	// The push grows with mass times speed, scaled by a weapon and a ship factor, and the minus
	// sign turns it against the shot. ship_fire_primary repeats this formula because it sums its
	// pushes, so a change here needs the same change there.
	vm_vec_copy_scale(&impulse, &firing_orient.vec.fvec,
	                  -(wip->mass * wip->max_speed * wip->recoil_modifier * sip->ship_recoil_modifier));
	ship_apply_whack(&impulse, &firing_pos, obj);
}

// Runs the general hook and then the primary or secondary one with the same arguments. classes
// holds the weapon classes fired: one entry per fired bank for primaries, a single entry for
// secondaries.
void run_fire_hooks(object* obj, const ship* shipp, const ai_info* aip, TQX_vector<int> classes, bool primary)
{
	using namespace scripting::hooks;
	const std::shared_ptr<scripting::Hook<WeaponUsedConditions>>& specific = primary ? OnPrimaryFired : OnSecondaryFired;
	// When neither hook is active, the parameters are not built at all.
	if (!OnWeaponFired->isActive() && !specific->isActive()) {
		return;
	}
	object* target = aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS ? &Objects[aip->target_objnum]
	                                                                              : nullptr;
	const WeaponUsedConditions conditions{shipp, target, std::move(classes), primary};
	const auto params = scripting::hook_param_list(scripting::hook_param("User", 'o', obj),
	                                               scripting::hook_param("Target", 'o', target));
	OnWeaponFired->run(conditions, params);
	specific->run(conditions, params);
}

// The class in a bank, -1 for no bank.
template <size_t N>
int bank_class(const int (&banks)[N], int bank)
{
	// N comes from the array's type, so the bound fits whichever bank array is passed.
	return bank >= 0 && static_cast<size_t>(bank) < N ? banks[bank] : -1;
}

// Called after the selection has changed: weaponclass is the new choice and weaponclass_prev the
// old one, and both hooks receive the same pair.
void run_selection_hooks(object* objp, const ship* shipp, int weaponclass, int weaponclass_prev, bool primary)
{
	using namespace scripting::hooks;
	if (!OnWeaponSelected->isActive() && !OnWeaponDeselected->isActive()) {
		return;
	}
	const ai_info* aip = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index] : nullptr;
	object* target = aip != nullptr && aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS
	                     ? &Objects[aip->target_objnum]
	                     : nullptr;
	const auto params = scripting::hook_param_list(scripting::hook_param("User", 'o', objp),
	                                               scripting::hook_param("Target", 'o', target));
	OnWeaponSelected->run(WeaponSelectedConditions{shipp, weaponclass, weaponclass_prev, primary}, params);
	OnWeaponDeselected->run(WeaponDeselectedConditions{shipp, weaponclass, weaponclass_prev, primary}, params);
}
} // namespace

// Returns 1 only if the bank was marked as firing, so a second call in a row returns 0. The fire
// stamps are not touched.
int ship_stop_fire_primary_bank(object* obj, int bank_to_stop)
{
	ship* shipp = ship_of(obj);
	if (shipp == nullptr || bank_to_stop < 0 || bank_to_stop >= MAX_SHIP_PRIMARY_BANKS ||
	    shipp->was_firing_last_frame[bank_to_stop] == 0) {
		return 0;
	}
	shipp->was_firing_last_frame[bank_to_stop] = 0;
	return 1;
}

// Returns 1 for a valid ship even if none of its banks was firing.
int ship_stop_fire_primary(object* obj)
{
	ship* shipp = ship_of(obj);
	if (shipp == nullptr) {
		return 0;
	}
	for (int& f : shipp->was_firing_last_frame) {
		f = 0;
	}
	return 1;
}

// Decides whether damage makes a shot fail. Skill level 0 is exempt, strength below 0.2 fails
// every time, and from there up to 0.7 chance decides. Whatever gets past that still fails while
// the weapons subsystem is disrupted.
int ship_weapon_maybe_fail(const ship* sp)
{
	if (Game_skill_level == 0) {
		return 0;
	}
	const float strength = ship_get_subsystem_strength(sp, SUBSYSTEM_WEAPONS);
	if (strength < 0.2f) {
		return 1;
	}
	// At strength 0.5 the draw has to exceed 0.7, so three shots in ten fail; at 0.3 it has to
	// exceed 0.5, so half of them do.
	if (strength < 0.7f && std::uniform_real_distribution<float>(0.0f, 1.0f)(shuffle_engine()) - 0.2f > strength) {
		return 1;
	}
	return ship_subsys_disrupted(sp, SUBSYSTEM_WEAPONS) ? 1 : 0;
}

// Gives the local player the signs of a refused primary shot. The HUD flash starts on each call,
// but the sound waits until Laser_energy_out_snd_timer has run out.
void ship_maybe_do_primary_fail_sound_hud(bool depleted_energy)
{
	if (Player_ship == nullptr || Player_obj == nullptr) {
		return;
	}
	hud_start_flash_weapon(Player_ship->weapons.current_primary_bank, depleted_energy);
	if (timestamp_elapsed(Laser_energy_out_snd_timer)) {
		const weapon_info* wip = weapon_of(Player_ship->weapons.current_primary_bank >= 0
		                                       ? Player_ship->weapons.primary_bank_weapons[Player_ship->weapons.current_primary_bank]
		                                       : -1);
		const bool ballistic = wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic];
		// The sound may come again after 500 ms for a ballistic weapon and after 50 ms for any
		// other, including the case of no selected bank.
		Laser_energy_out_snd_timer = timestamp(ballistic ? 500 : 50);
		snd_play(ship_sound_entry(ship_get_sound(Player_obj, GameSounds::OUT_OF_WEAPON_ENERGY)), 0.0f, 1.0f, 1);
	}
}

void ship_start_targeting_laser(ship* shipp)
{
	const auto qualifies = [&](int bank) {
		const weapon_info* wip = weapon_of(shipp->weapons.primary_bank_weapons[bank]);
		return wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Beam] && is_targeting_laser(wip);
	};
	if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
		if (qualifies(0)) {
			shipp->targeting_laser_bank = 0;
		} else if (qualifies(1)) {
			shipp->targeting_laser_bank = 1;
		}
	} else {
		const int bank = shipp->weapons.current_primary_bank;
		if ((bank == 0 || bank == 1) && qualifies(bank)) {
			shipp->targeting_laser_bank = bank;
		}
	}
}

void ship_stop_targeting_laser(ship* shipp)
{
	shipp->targeting_laser_bank = -1;
	shipp->targeting_laser_objnum = -1;
}

// Beams land with the beam subsystem; until then no targeting laser stays lit.
void ship_process_targeting_lasers()
{
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_SHIP || objp->instance < 0) {
			continue;
		}
		ship* shipp = &Ships[objp->instance];
		if (!shipp->flags[Ship::Ship_Flags::Trigger_down] || shipp->targeting_laser_bank < 0) {
			ship_stop_targeting_laser(shipp);
		}
	}
}

// Fires the current primary bank, or all of them when linked, and returns the number of weapon
// objects created. Each bank passes its own checks for animation, spin-up, fire stamp, linking,
// damage, energy and ammunition, and one that fails is skipped without stopping the others. force
// skips the damage roll and the energy check, while rollback_shot only loosens the fire stamp
// test.
int ship_fire_primary(object* obj, int force, bool rollback_shot)
{
	Assertion(obj != nullptr, "obj != NULL");
	if (obj == nullptr || obj->type == OBJ_OBSERVER || obj->type != OBJ_SHIP) {
		return 0;
	}
	const int n = obj->instance;
	// The ship slot has to name this object in turn, which catches an instance that no longer
	// belongs to it.
	if (n < 0 || n >= MAX_SHIPS || Ships[n].objnum != OBJ_INDEX(obj)) {
		return 0;
	}
	ship* shipp = &Ships[n];
	ship_weapon* swp = &shipp->weapons;
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size() || shipp->ai_index < 0 ||
	    shipp->ai_index >= MAX_AI_INFO || swp->num_primary_banks <= 0 || swp->current_primary_bank < 0) {
		return 0;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ai_info* aip = &Ai_info[shipp->ai_index];
	const bool is_player = obj == Player_obj;
	// A locked player ship with the fail-sound flag is let through, so that the locked branch
	// inside the loop can play the sound no faster than the bank would fire.
	if (shipp->flags[Ship::Ship_Flags::Primaries_locked] &&
	    !(is_player && shipp->flags[Ship::Ship_Flags::Fail_sound_locked_primary])) {
		return 0;
	}
	if (force && !force_allowed(obj)) {
		force = 0;
	}
	swp->flags.set(Ship::Weapon_Flags::Primary_trigger_down);
	const bool linked = shipp->flags[Ship::Ship_Flags::Primary_linked];
	const int num_to_fire = linked ? swp->num_primary_banks : 1;
	// When a single bank fires, the others lose their firing mark, so a bank used before a switch
	// does not count as still firing.
	if (num_to_fire == 1) {
		for (int b = 0; b < swp->num_primary_banks; ++b) {
			if (b != swp->current_primary_bank) {
				ship_stop_fire_primary_bank(obj, b);
			}
		}
	}
	const polymodel* pm = ship_class_model(sip);
	int num_fired = 0;
	int banks_fired = 0;
	gamesnd_id sound_played;

	for (int i = 0; i < num_to_fire; ++i) {
		// Starts at the current bank and wraps: with three banks and bank 2 current the order is
		// 2, 0, 1. Unlinked fire takes the first step only.
		const int bank = (swp->current_primary_bank + i) % swp->num_primary_banks;
		const int weapon_idx = swp->primary_bank_weapons[bank];
		const weapon_info* wip = weapon_of(weapon_idx);
		Assertion(wip != nullptr, "weapon_idx >= 0 && weapon_idx < weapon_info_size()");
		if (wip == nullptr) {
			continue;
		}
		// deploy_bank sets this state together with the finishing time. The change to ready is
		// made here, on the first attempt after that time.
		if (swp->primary_animation_position[bank] == MA_POS_SET) {
			if (!timestamp_elapsed(swp->primary_animation_done_time[bank])) {
				continue;
			}
			swp->primary_animation_position[bank] = MA_POS_READY;
		}
		if (wip->weapon_submodel_rotate_vel > 0.0f) {
			// Spin-up is requested on each attempt, and no shot leaves until the full turning rate
			// is reached. Skipping here leaves the fire stamp as it was, so the first shot comes
			// as soon as the rate is there.
			swp->primary_bank_external_weapon[bank].spin_up_requested = true;
			if (swp->primary_bank_external_weapon[bank].rotate_rate < wip->weapon_submodel_rotate_vel) {
				continue;
			}
		}
		if (shipp->flags[Ship::Ship_Flags::Trigger_down] && wip->wi_flags[Weapon::Info_Flags::Beam] &&
		    wip->tag_level == 3 && is_targeting_laser(wip)) {
			ship_start_targeting_laser(shipp);
			continue;
		}
		if (rollback_shot ? !rollback_timer_ok(swp->next_primary_fire_stamp[bank])
		                  : !timestamp_elapsed(swp->next_primary_fire_stamp[bank])) {
			continue;
		}
		// A weapon barred from linking is passed over only in linked mode; selected alone it fires
		// normally.
		if (wip->wi_flags[Weapon::Info_Flags::Nolink] && linked) {
			continue;
		}
		// A missing model, or a bank the model does not have, counts as zero slots and skips the
		// launch block below.
		const int num_slots = pm != nullptr && bank < pm->n_guns ? pm->gun_banks[static_cast<size_t>(bank)].num_slots : 0;
		WeaponLaunchCurveData launch;
		launch.num_firepoints = num_slots;
		// Without a valid target the launch curves are read with the default target values.
		if (aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS) {
			const object& target = Objects[aip->target_objnum];
			launch.distance_to_target = vm_vec_dist(&obj->pos, &target.pos);
			launch.target_radius = target.radius;
			launch.target_forward_speed = target.phys_info.fspeed;
		}
		using LC = weapon_info::WeaponLaunchCurveOutputs;
		const auto curve = [&](LC out) { return wip->weapon_launch_curves.get_output(out, launch); };

		float next_fire_delay;
		bool fast_firing = false;
		// With the reset flag, a pause of one full fire_wait since the last shot begins a new
		// burst. A fire_wait of 2 means 2000 ms.
		if (wip->burst_flags[Weapon::Burst_Flags::Resets] &&
		    timestamp_elapsed(swp->last_primary_fire_stamp[bank] + static_cast<int>(wip->fire_wait * 1000.0f))) {
			swp->burst_counter[bank] = 0;
		}
		// This is the number of short waits before a full one: with 2, two short waits and then a
		// long one make three shots per burst. In the firepoint variant num_slots - 1 therefore
		// gives one shot per slot. The product with the curve is truncated to a whole number.
		const int burst_shots = static_cast<int>(
		    static_cast<float>(wip->burst_flags[Weapon::Burst_Flags::Num_firepoints_burst_shots] ? num_slots - 1
		                                                                                          : wip->burst_shots) *
		    curve(LC::BURST_SHOTS_MULT));
		if (burst_shots > swp->burst_counter[bank]) {
			next_fire_delay = wip->burst_delay * 1000.0f * curve(LC::BURST_DELAY_MULT);
			++swp->burst_counter[bank];
			fast_firing = wip->burst_flags[Weapon::Burst_Flags::Fast_firing];
		} else {
			// A random wait needs both limits set. If either is 0, the fixed fire_wait applies.
			if (wip->max_delay != 0.0f && wip->min_delay != 0.0f) {
				next_fire_delay = std::uniform_real_distribution<float>(wip->min_delay, wip->max_delay)(shuffle_engine()) *
				                  1000.0f * curve(LC::FIRE_WAIT_MULT);
			} else {
				next_fire_delay = wip->fire_wait * 1000.0f * curve(LC::FIRE_WAIT_MULT);
			}
			swp->burst_counter[bank] = 0;
			swp->burst_seed[bank] = static_cast<int>(shuffle_engine()() >> 1);
		}
		// Ships not flown by a player have their wait scaled by an AI setting. Beams and fast
		// bursts keep their own timing, and in the lab or without a player object the friendly
		// scale is used.
		if (!obj->flags[Object::Object_Flags::Player_ship] && !fast_firing && !wip->wi_flags[Weapon::Info_Flags::Beam]) {
			const bool friendly = (Game_mode & GM_LAB) || Player_obj == nullptr ||
			                      (Player_ship != nullptr && shipp->team == Player_ship->team);
			next_fire_delay *= friendly ? aip->ai_ship_fire_delay_scale_friendly : aip->ai_ship_fire_delay_scale_hostile;
		}
		// Linked banks wait half as long again for each further bank that counts: three counted
		// banks give 1 + 2 * 0.5, twice the delay. Banks flagged Nolink or No_linked_penalty are
		// left out of the count.
		if (num_to_fire > 1 && !wip->wi_flags[Weapon::Info_Flags::No_linked_penalty]) {
			int effective = 0;
			for (int b = 0; b < num_to_fire; ++b) {
				const weapon_info* other = weapon_of(swp->primary_bank_weapons[b]);
				if (b == bank || (other != nullptr && !other->wi_flags[Weapon::Info_Flags::Nolink] &&
				                  !other->wi_flags[Weapon::Info_Flags::No_linked_penalty])) {
					++effective;
				}
			}
			Assertion(effective >= 1, "effective_primary_banks >= 1");
			next_fire_delay *= 1.0f + static_cast<float>(std::max(effective, 1) - 1) * 0.5f;
		}
		if (next_fire_delay > 0.0f && obj->flags[Object::Object_Flags::Player_ship]) {
			// Frames seldom fall exactly on the stamp, so a player's lateness is taken off the
			// next wait to hold the average rate. With a 20 ms frame, 6 ms late takes off 6, but
			// 500 ms late takes off only 14, so a gun left idle builds up no credit.
			const int late = timestamp_since(swp->next_primary_fire_stamp[bank]);
			if (late > 0) {
				next_fire_delay -= static_cast<float>(late) / 1000.0f > flFrametime / 2.0f ? 1000.0f * flFrametime * 0.7f
				                                                                             : static_cast<float>(late);
			}
			// Keeps the wait from reaching 0 or below after the deduction.
			if (static_cast<int>(next_fire_delay) < 1) {
				next_fire_delay = 1.0f;
			}
		}
		float delay = next_fire_delay;
		// A bank with a pattern is meant to spread its slots over the wait, so the wait is
		// divided: 1000 ms over 4 slots becomes 250.
		if (wip->firing_pattern != FiringPattern::STANDARD && num_slots > 0) {
			delay = next_fire_delay / static_cast<float>(num_slots);
		}
		// Both stamps are set before the damage, energy and ammunition checks, so a refused
		// attempt costs the wait as well.
		swp->last_primary_fire_stamp[bank] = timestamp();
		swp->next_primary_fire_stamp[bank] = timestamp(static_cast<int>(delay));

		if (is_player && shipp->flags[Ship::Ship_Flags::Primaries_locked]) {
			ship_maybe_do_primary_fail_sound_hud(false);
			ship_stop_fire_primary_bank(obj, bank);
			continue;
		}
		if (!force && ship_weapon_maybe_fail(shipp)) {
			if (is_player) {
				ship_maybe_do_primary_fail_sound_hud(false);
			}
			ship_stop_fire_primary_bank(obj, bank);
			continue;
		}
		// Stays null if no weapon is created; the choice of sound below then falls back to the
		// bank's own class.
		const weapon_info* fired_wip = nullptr;
		if (pm != nullptr && pm->n_guns > 0 && num_slots > 0) {
			const FiringPattern pattern = wip->firing_pattern;
			// In the standard pattern each slot fires wip->shots times. In the others wip->shots
			// is the number of slots used and cycle_multishot the shots from each: 6 slots with
			// shots 2 and multishot 3 give 2 points firing 3 shots each.
			int shots = wip->shots;
			int points = num_slots;
			if (pattern != FiringPattern::STANDARD) {
				shots = wip->cycle_multishot;
				points = std::min(num_slots, wip->shots);
			}
			if (wip->wi_flags[Weapon::Info_Flags::Beam]) {
				// Fighter beams fire through the beam subsystem, which is not in yet.
				continue;
			}
			// Filled on the bank's first launch and rebuilt when the slot count differs, so that
			// choose_firepoint cannot index past the end.
			if (swp->primary_firepoint_indices[bank].size() != static_cast<size_t>(num_slots)) {
				auto& order = swp->primary_firepoint_indices[bank];
				order.resize(static_cast<size_t>(num_slots));
				for (int s = 0; s < num_slots; ++s) {
					order[static_cast<size_t>(s)] = s;
				}
				std::shuffle(order.begin(), order.end(), shuffle_engine());
			}
			// The whole volley is priced at once: 2 points with 3 shots at 0.5 energy cost 3.
			const float cost = static_cast<float>(points * shots) * wip->energy_consumed;
			const bool no_energy = cost > shipp->weapon_energy;
			if (!force && no_energy) {
				// Replaces the divided wait set above with the full one, so a bank with a pattern
				// is not retried at its faster rate while energy is short.
				swp->next_primary_fire_stamp[bank] = timestamp(static_cast<int>(next_fire_delay));
				if (is_player) {
					ship_maybe_do_primary_fail_sound_hud(true);
				}
				ship_stop_fire_primary_bank(obj, bank);
				continue;
			}
			if (wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
				if (aip->ai_flags[AI::AI_Flags::Being_repaired]) {
					continue;
				}
				// On a client the local ammunition count does not stop a shot by another ship; in
				// all other cases an empty bank does.
				const bool tested = !(is_multi_client() && !is_player);
				if (tested && swp->primary_bank_ammo[bank] <= 0) {
					if (is_player) {
						ship_maybe_do_primary_fail_sound_hud(false);
					}
					continue;
				}
				// The limit matters when fewer rounds are left than the volley uses: 3 rounds and
				// a volley of 4 end at 0, not at -1.
				swp->primary_bank_ammo[bank] = std::max(0, swp->primary_bank_ammo[bank] - points * shots);
			}
			// A forced shot can push this below 0. The clamp after the launch block brings it back
			// into range.
			shipp->weapon_energy -= cost;
			const w_bank& gb = pm->gun_banks[static_cast<size_t>(bank)];
			// All shots of this bank's volley share one group id.
			const int group_id = weapon_create_group_id();
			vec3d recoil_total = vmd_zero_vector;
			vec3d recoil_at = vmd_zero_vector;
			int recoil_points = 0;
			// Carried from shot to shot, because aim_shot reads it as the previous orientation and
			// may leave it unchanged.
			matrix firing_orient = obj->orient;
			// The target prediction is made once per volley; only the direction is worked out per
			// shot.
			const bank_aim aim = prepare_bank_aim(obj, shipp, sip, wip, bank, aip, firing_orient);
			for (int k = 0; k < points; ++k) {
				// Picked once per point, so repeated shots of a point leave from the same slot and
				// a cycling index moves a single step.
				const int p = choose_firepoint(*swp, bank, pattern, k, num_slots);
				for (int s = 0; s < shots; ++s) {
					vec3d world_pnt;
					// Slot positions are in the model's axes, so they are turned by the ship's
					// orientation and then moved to its position.
					vm_vec_unrotate(&world_pnt, &gb.pnt[p], &obj->orient);
					vm_vec_add2(&world_pnt, &obj->pos);
					aim_shot(&firing_orient, aim, obj, sip, wip, world_pnt, gb.norm[p]);
					const int wobj = weapon_create(&world_pnt, &firing_orient, weapon_idx, OBJ_INDEX(obj), group_id);
					// A weapon that could not be created is left out of num_fired, but its energy
					// and ammunition are already spent.
					if (wobj < 0) {
						if (is_player) {
							ship_maybe_do_primary_fail_sound_hud(false);
						}
						continue;
					}
					// The class is read back from the new object, so the flash, shudder and sound
					// follow what was really created, should it differ from weapon_idx.
					const int made_class = Weapons[Objects[wobj].instance].weapon_info_index;
					fired_wip = &Weapon_info[static_cast<size_t>(made_class)];
					weapon_set_tracking_info(wobj, OBJ_INDEX(obj), aip->target_objnum, aip->current_target_is_locked,
					                         aip->targeted_subsys);
					vec3d local_pnt = gb.pnt[p];
					vec3d local_dir = gb.norm[p];
					shipfx_flash_create(obj, sip->model_num, &local_pnt, &local_dir, 1, made_class, wobj);
					if (is_player) {
						maybe_shudder(sip, fired_wip);
					}
					if (wip->wi_flags[Weapon::Info_Flags::Apply_Recoil]) {
						vec3d push;
						vm_vec_copy_scale(&push, &firing_orient.vec.fvec,
						                  -(wip->mass * wip->max_speed * wip->recoil_modifier * sip->ship_recoil_modifier));
						vm_vec_add2(&recoil_total, &push);
						vm_vec_add2(&recoil_at, &world_pnt);
						++recoil_points;
					}
					++num_fired;
				}
			}
			reorder_after_volley(*swp, bank, pattern, points, num_slots);
			// Each bank gives the ship one push: the impulses are added and applied at the mean of
			// the muzzle positions. Two guns at x = -4 and x = 4 push at x = 0.
			if (recoil_points > 0) {
				vm_vec_scale(&recoil_at, 1.0f / static_cast<float>(recoil_points));
				ship_apply_whack(&recoil_total, &recoil_at, obj);
			}
		}
		shipp->weapon_energy = std::clamp(shipp->weapon_energy, 0.0f, sip->max_weapon_reserve);
		// One bit per bank, so banks 0 and 2 give 5. The animations and hooks below then run in
		// bank order, whichever bank fired first.
		banks_fired |= 1 << bank;
		const weapon_info* snd_wip = fired_wip != nullptr ? fired_wip : wip;
		// Linked banks with the same launch sound in a row play it once. Only the last sound is
		// remembered, so a different one in between lets the first play again.
		if (!snd_wip->wi_flags[Weapon::Info_Flags::Beam] && snd_wip->launch_snd.value != sound_played.value) {
			sound_played = snd_wip->launch_snd;
			if (is_player) {
				if (shipp->was_firing_last_frame[bank]) {
					swp->last_primary_fire_sound_stamp[bank] = timestamp();
				}
				play_for(obj, snd_wip->cockpit_launch_snd.isValid() ? snd_wip->cockpit_launch_snd : snd_wip->launch_snd);
			} else {
				play_for(obj, snd_wip->launch_snd, 1);
			}
		}
		shipp->was_firing_last_frame[bank] = 1;
	}
	// A call that created nothing starts no animation and runs no hook, even if a bank used up its
	// wait.
	if (num_fired > 0) {
		TQX_vector<int> classes;
		polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
		for (int b = 0; b < MAX_SHIP_PRIMARY_BANKS; ++b) {
			if (banks_fired & (1 << b)) {
				sip->animations.getAll(pmi, animation::ModelAnimationTriggerType::PrimaryFired, b)
				    .start(animation::ModelAnimationDirection::FWD, true, false, false);
				classes.push_back(swp->primary_bank_weapons[b]);
			}
		}
		run_fire_hooks(obj, shipp, aip, std::move(classes), true);
	}
	scoring_count_shots(obj, num_fired, true);
	return num_fired;
}

// ---- Secondaries -------------------------------------------------------------------------------

bool ship_secondary_bank_can_dual_fire(const ship* shipp, int bank)
{
	const weapon_info* wip = weapon_of(shipp->weapons.secondary_bank_weapons[bank]);
	return wip != nullptr && !wip->wi_flags[Weapon::Info_Flags::No_doublefire];
}

// A first or second level tag counts for as long as it has time left, and an object that is no
// ship gives 0.
int ship_is_tagged(const object* objp)
{
	const ship* shipp = ship_of(objp);
	return shipp != nullptr && (shipp->tag_left > 0.0f || shipp->level2_tag_left > 0.0f) ? 1 : 0;
}

void ship_clear_lock(lock_info* slot)
{
	*slot = lock_info();
}

bool ship_lock_present(const ship* shipp)
{
	return std::any_of(shipp->missile_locks.begin(), shipp->missile_locks.end(),
	                   [](const lock_info& l) { return l.locked; });
}

// Copies the completed locks into a list that next_tracking_info uses up from the back. Locks won
// or lost after this call do not alter the volley.
void ship_queue_missile_locks(ship* shipp)
{
	shipp->missile_locks_firing.clear();
	for (const lock_info& l : shipp->missile_locks) {
		if (l.locked) {
			shipp->missile_locks_firing.push_back(l);
		}
	}
}

// Returns true only when the selected secondary is a trigger_lock weapon, and only then is the
// trigger recorded as held. ship_stop_secondary_fire makes the same test before it clears the
// flag.
bool ship_start_secondary_fire(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->weapons.current_secondary_bank < 0) {
		return false;
	}
	const weapon_info* wip = weapon_of(shipp->weapons.secondary_bank_weapons[shipp->weapons.current_secondary_bank]);
	if (wip == nullptr || !wip->trigger_lock) {
		return false;
	}
	shipp->weapons.flags.set(Ship::Weapon_Flags::Secondary_trigger_down);
	return true;
}

bool ship_stop_secondary_fire(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->weapons.current_secondary_bank < 0) {
		return false;
	}
	const weapon_info* wip = weapon_of(shipp->weapons.secondary_bank_weapons[shipp->weapons.current_secondary_bank]);
	if (wip == nullptr || !wip->trigger_lock) {
		return false;
	}
	shipp->weapons.flags.remove(Ship::Weapon_Flags::Secondary_trigger_down);
	return true;
}

namespace {
// Flashes the current secondary and returns 1 only when the sound was played, so a caller can hold
// its message to the same pace.
int ship_maybe_do_secondary_fail_sound_hud(const weapon_info* wip, bool depleted_energy)
{
	if (Player_ship != nullptr && Player_ship->weapons.current_secondary_bank >= 0) {
		// The flash index counts primaries first: with two primaries, secondary bank 1 is entry 3.
		hud_start_flash_weapon(Player_ship->weapons.num_primary_banks + Player_ship->weapons.current_secondary_bank,
		                       depleted_energy);
	}
	if (Player_obj == nullptr || !timestamp_elapsed(Missile_out_snd_timer)) {
		return 0;
	}
	// The next sound waits 500 ms for a swarm weapon and 50 ms for any other.
	Missile_out_snd_timer = timestamp(wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Swarm] ? 500 : 50);
	snd_play(ship_sound_entry(ship_get_sound(Player_obj, GameSounds::OUT_OF_MISSLES)), 0.0f, 1.0f, 1);
	return 1;
}

// Missiles of a volley in flight: the locks the shooter holds decide how many a multi-lock
// weapon sends.
int volley_size(const object* obj, const ship* shipp, const ai_info* aip, const weapon_info* wip, bool in_lab,
                int plain_count)
{
	// Weapons without multi-lock keep the count the caller passes in.
	if (!wip->multi_lock) {
		return plain_count;
	}
	if (in_lab) {
		return wip->max_seeking;
	}
	if (obj == Player_obj || (is_multi_server() && obj->flags[Object::Object_Flags::Player_ship])) {
		// ship_queue_missile_locks has to fill this list before the call, since its length is the
		// size of the volley. No lock gives a volley of 0.
		return static_cast<int>(shipp->missile_locks_firing.size());
	}
	return static_cast<int>(aip->ai_missile_locks_firing.size());
}

// What the next missile homes on: a lock the shooter holds, else its AI target.
tracking_info next_tracking_info(const object* obj, ship* shipp, ai_info* aip, const weapon_info* wip)
{
	// Called once per launch step, because it may use up a lock.
	tracking_info tinfo;
	const bool from_player = obj == Player_obj || (is_multi_server() && obj->flags[Object::Object_Flags::Player_ship]);
	if (from_player && !shipp->missile_locks_firing.empty()) {
		// Taken as a copy, since the pop below would leave a reference dangling.
		const lock_info lock = shipp->missile_locks_firing.back();
		// A single-lock volley keeps its lock until its last missile.
		const bool keep = !wip->multi_lock &&
		                  ((wip->wi_flags[Weapon::Info_Flags::Corkscrew] && shipp->num_corkscrew_to_fire > 1) ||
		                   (wip->wi_flags[Weapon::Info_Flags::Swarm] && shipp->num_swarm_missiles_to_fire > 1));
		// A multi-lock weapon drops the lock each time, so its next missile gets another one.
		if (!keep) {
			shipp->missile_locks_firing.pop_back();
		}
		// A lock without an object leaves tinfo at its defaults, and the missile starts without a
		// target.
		if (lock.obj != nullptr) {
			tinfo.objnum = OBJ_INDEX(lock.obj);
			tinfo.subsys = lock.subsys;
			tinfo.locked = true;
		}
		return tinfo;
	}
	// Multi-lock weapons of other shooters draw on the AI's own list. Once it is empty, the
	// remaining missiles take the AI target below.
	if (!from_player && wip->multi_lock && !aip->ai_missile_locks_firing.empty()) {
		const ai_missile_lock lock = aip->ai_missile_locks_firing.back();
		aip->ai_missile_locks_firing.pop_back();
		tinfo.objnum = lock.objnum;
		tinfo.subsys = lock.subsys;
		tinfo.locked = true;
		return tinfo;
	}
	tinfo.objnum = aip->target_objnum;
	tinfo.subsys = aip->targeted_subsys;
	tinfo.locked = aip->current_target_is_locked != 0;
	return tinfo;
}
} // namespace

// Detonates remote missiles in flight and returns true when the trigger pull was spent on that, so
// ship_fire_secondary launches nothing. That function raises remote_detonaters_active with each
// remote launch and sets detonate_weapon_time 500 ms ahead, so a pull sooner than that does not
// detonate.
bool ship_fire_secondary_detonate(object* obj, ship_weapon* swp)
{
	if (swp->remote_detonaters_active <= 0 || !timestamp_elapsed(swp->detonate_weapon_time)) {
		return false;
	}
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list);
	     mo = GET_NEXT(mo)) {
		Assertion(mo->objnum >= 0 && mo->objnum < MAX_OBJECTS, "mo->objnum >= 0 && mo->objnum < MAX_OBJECTS");
		if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
			continue;
		}
		object* mobj = &Objects[mo->objnum];
		if (mobj->type != OBJ_WEAPON || mobj->flags[Object::Object_Flags::Should_be_dead] ||
		    mobj->parent_sig != obj->parent_sig) {
			continue;
		}
		const weapon& wp = Weapons[mobj->instance];
		const weapon_info* wip = weapon_of(wp.weapon_info_index);
		// Not the missile this very pull launched.
		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Remote] && Missiontime - wp.creation_time > 655) {
			weapon_detonate(mobj);
		}
	}
	return true;
}

// Launches from one secondary bank or starts a volley. With allow_swarm 0 a swarm or corkscrew
// weapon only has its volley set up, and the result is 1 although no missile exists yet; calls
// with allow_swarm set then create them. In the other cases the result is the number of missiles
// created, and 0 stands for a refusal.
int ship_fire_secondary(object* obj, int allow_swarm, bool rollback_shot)
{
	Assertion(obj != nullptr, "obj != NULL");
	if (obj == nullptr || obj->type != OBJ_SHIP) {
		return 0;
	}
	const int n = obj->instance;
	if (n < 0 || n >= MAX_SHIPS || Ships[n].objnum != OBJ_INDEX(obj)) {
		return 0;
	}
	ship* shipp = &Ships[n];
	ship_weapon* swp = &shipp->weapons;
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ai_info* aip = &Ai_info[shipp->ai_index];
	const bool is_player = obj == Player_obj;
	const bool in_lab = (Game_mode & GM_LAB) != 0;
	if (swp->num_secondary_banks <= 0) {
		return 0;
	}
	// As with primaries, the player's locked ship may go on so that the fail sound can be played
	// further down.
	if (shipp->flags[Ship::Ship_Flags::Secondaries_locked] &&
	    !(is_player && shipp->flags[Ship::Ship_Flags::Fail_sound_locked_secondary])) {
		return 0;
	}
	if (aip->ai_flags[AI::AI_Flags::Being_repaired]) {
		return 0;
	}
	int bank = swp->current_secondary_bank;
	if (allow_swarm) {
		// A missile of a running volley comes from the bank that started it, whichever bank is
		// selected by now.
		bank = shipp->swarm_missile_bank != -1 ? shipp->swarm_missile_bank : shipp->corkscrew_missile_bank;
	}
	if (bank < 0 || bank >= sip->num_secondary_banks) {
		return 0;
	}
	// The same wait as for primaries, set up by ship_secondary_changed.
	if (swp->secondary_animation_position[bank] == MA_POS_SET) {
		if (!timestamp_elapsed(swp->secondary_animation_done_time[bank])) {
			return 0;
		}
		swp->secondary_animation_position[bank] = MA_POS_READY;
	}
	const int weapon_idx = swp->secondary_bank_weapons[bank];
	const weapon_info* wip = weapon_of(weapon_idx);
	if (wip == nullptr) {
		return 0;
	}
	const bool server = is_multi_server();
	// Taken before any missile exists, because the packet carries it as the starting signature.
	// Off the server it is 0 and unused.
	const ushort starting_sig = server ? multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT) : 0;
	tracking_info tinfo;
	if (ship_fire_secondary_detonate(obj, swp)) {
		if (server) {
			send_secondary_fired_packet(shipp, 0, tinfo, 1, allow_swarm);
		}
		const int cur = swp->current_secondary_bank;
		if (cur >= 0 && cur < MAX_SHIP_SECONDARY_BANKS && timestamp_elapsed(swp->next_secondary_fire_stamp[cur])) {
			// Keeps the pull that detonated from launching a new missile straight after. At a 20
			// ms frame 3000 * 0.02 is 60, so 250 ms applies; at a 100 ms frame it is 300.
			swp->next_secondary_fire_stamp[cur] = timestamp(std::max(static_cast<int>(3000.0f * flFrametime), 250));
		}
		return 0;
	}
	const object* target = aip->target_objnum >= 0 ? &Objects[aip->target_objnum] : nullptr;
	const float dist_to_target = target != nullptr ? vm_vec_dist(&obj->pos, &target->pos) : 0.0f;
	// A replayed shot passes the rate gate only within the latency allowance.
	if ((!allow_swarm && !timestamp_elapsed(swp->next_secondary_fire_stamp[bank])) ||
	    (rollback_shot && !rollback_timer_ok(swp->next_secondary_fire_stamp[bank]))) {
		if (timestamp_until(swp->next_secondary_fire_stamp[bank]) > 60000) {
			swp->next_secondary_fire_stamp[bank] = timestamp(1000);
		}
		return 0;
	}
	// Lock and tag rules hold for every shot that is not already part of a started volley, and for
	// every replayed shot.
	const bool check_rules = !in_lab && (!allow_swarm || rollback_shot) && !(is_player && Weapon_energy_cheat);
	// A weapon that may not fire blind needs one of four things: the AI lock flag, a completed
	// missile lock, or an entry left in either of the two firing lists.
	if (check_rules && wip->wi_flags[Weapon::Info_Flags::No_dumbfire] && !aip->current_target_is_locked &&
	    !ship_lock_present(shipp) && shipp->missile_locks_firing.empty() && aip->ai_missile_locks_firing.empty()) {
		if (is_player) {
			// Affects only the wording: beyond the reach the player is told that the target is too
			// far, otherwise that a lock is missing. Speed 100 and lifetime 8 give a reach of 800.
			const float reach =
			    wip->wi_flags[Weapon::Info_Flags::Local_ssm] ? wip->lssm_lock_range : wip->lifetime * wip->max_speed;
			if (target != nullptr && dist_to_target > reach) {
				HUD_sourced_printf(2, "%s", XSTR("Too far from target to acquire lock", 487));
			} else {
				HUD_sourced_printf(2, XSTR("Cannot fire %s without a lock", 488), wip->get_display_name());
			}
			snd_play(ship_sound_entry(ship_get_sound(obj, GameSounds::OUT_OF_MISSLES)), 0.0f, 1.0f, 1);
			// Holds the message and sound to one per 800 ms while the trigger stays down.
			swp->next_secondary_fire_stamp[bank] = timestamp(800);
			return 0;
		}
		// On a client an ordinary shot by another ship goes on although no lock is known here; a
		// replayed one does not.
		if (!is_multi_client() || rollback_shot) {
			return 0;
		}
	}
	// Having no target counts the same as an untagged one.
	if (check_rules && wip->wi_flags[Weapon::Info_Flags::Tagged_only] && (target == nullptr || !ship_is_tagged(target))) {
		if (is_player || (server && obj->flags[Object::Object_Flags::Player_ship])) {
			HUD_sourced_printf(2, XSTR("Cannot fire %s if target is not tagged", 489), wip->get_display_name());
			snd_play(ship_sound_entry(ship_get_sound(obj, GameSounds::OUT_OF_MISSLES)), 0.0f, 1.0f, 1);
			swp->next_secondary_fire_stamp[bank] = timestamp(800);
			return 0;
		}
		if (!is_multi_client() || rollback_shot) {
			return 0;
		}
	}
	// Only the opening pull fills the list. Refilling it for each missile of a volley would undo
	// the pops in next_tracking_info and hand out the same lock again.
	if (!allow_swarm && (is_player || (server && obj->flags[Object::Object_Flags::Player_ship]))) {
		ship_queue_missile_locks(shipp);
	}
	// One pull starts a volley; the volley code calls back once per missile.
	if (!allow_swarm && wip->wi_flags[Weapon::Info_Flags::Swarm]) {
		Assertion(wip->swarm_count > 0, "wip->swarm_count > 0");
		// For a multi-lock weapon the size is the number of queued locks, which is why the queue
		// is filled first.
		shipp->num_swarm_missiles_to_fire =
		    volley_size(obj, shipp, aip, wip, in_lab, wip->swarm_count > 0 ? wip->swarm_count : 4);
		shipp->swarm_missile_bank = bank;
		return 1;
	}
	if (!allow_swarm && wip->wi_flags[Weapon::Info_Flags::Corkscrew]) {
		if (wip->multi_lock) {
			// The counter is a ubyte, so the size is held to 255 instead of wrapping round.
			shipp->num_corkscrew_to_fire =
			    static_cast<ubyte>(std::clamp(volley_size(obj, shipp, aip, wip, in_lab, 0), 0, 255));
			shipp->corkscrew_missile_bank = bank;
		} else {
			cscrew_queue_volley(shipp, bank, wip->cs_num_fired);
		}
		return 1;
	}
	// Primaries and secondaries share the burst arrays: primaries come first, and secondary bank 1
	// sits at MAX_SHIP_PRIMARY_BANKS + 1.
	const int burst_index = bank + MAX_SHIP_PRIMARY_BANKS;
	float delay;
	// With burst_shots 2 there are two short waits and then a fire_wait, as for primaries but
	// without the launch curve factors.
	if (wip->burst_shots > swp->burst_counter[burst_index]) {
		delay = wip->burst_delay;
		++swp->burst_counter[burst_index];
	} else {
		delay = wip->fire_wait;
		swp->burst_counter[burst_index] = 0;
		swp->burst_seed[burst_index] = static_cast<int>(shuffle_engine()() >> 1);
	}
	// Past this point an attempt costs the wait even if damage or an empty bank stops the launch.
	swp->next_secondary_fire_stamp[bank] = timestamp(static_cast<int>(1000.0f * delay));
	swp->last_secondary_fire_stamp[bank] = timestamp();

	int num_fired = 0;
	int last_created_class = -1;
	// Marks an attempt that launches nothing but still runs the closing steps, such as ending a
	// dry volley or moving on from an empty bank.
	bool wrap_up = false;
	// A client rolls no failure of its own.
	if (!is_multi_client()) {
		if (is_player && shipp->flags[Ship::Ship_Flags::Secondaries_locked] &&
		    shipp->flags[Ship::Ship_Flags::Fail_sound_locked_secondary]) {
			ship_maybe_do_secondary_fail_sound_hud(wip, false);
			wrap_up = true;
		} else if (ship_weapon_maybe_fail(shipp)) {
			if (is_player && ship_maybe_do_secondary_fail_sound_hud(wip, false)) {
				HUD_sourced_printf(2, XSTR("Cannot fire %s due to weapons system damage", 489), wip->get_display_name());
			}
			wrap_up = true;
		}
	}
	const polymodel* pm = ship_class_model(sip);
	// Ammunition and energy are not checked in the lab, nor on a client for a ship other than its
	// own.
	const bool tested = !in_lab && !(is_multi_client() && !is_player);
	const bool needs_ammo = !wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo];
	if (!wrap_up && pm != nullptr && pm->n_missiles > 0) {
		// The class can name more banks than the model has, and missile_banks is indexed right
		// below.
		if (bank >= pm->n_missiles) {
			nprintf(("WARNING", "WARNING ==> Tried to fire bank %d, but ship has only %d banks\n", bank + 1, pm->n_missiles));
			return 0;
		}
		// Chosen once, so both missiles of a double launch home on the same thing.
		tinfo = next_tracking_info(obj, shipp, aip, wip);
		const w_bank& mb = pm->missile_banks[static_cast<size_t>(bank)];
		const bool no_energy = wip->energy_consumed > shipp->weapon_energy;
		if (mb.num_slots <= 0 || (tested && ((swp->secondary_bank_ammo[bank] <= 0 && needs_ammo) || no_energy))) {
			if (is_player) {
				ship_maybe_do_secondary_fail_sound_hud(wip, no_energy);
			}
			wrap_up = true;
		} else {
			WeaponLaunchCurveData launch_data;
			launch_data.num_firepoints = mb.num_slots;
			launch_data.distance_to_target = dist_to_target;
			if (tinfo.objnum >= 0 && tinfo.objnum < MAX_OBJECTS) {
				launch_data.target_radius = Objects[tinfo.objnum].radius;
				launch_data.target_forward_speed = Objects[tinfo.objnum].phys_info.fspeed;
			}
			int launches = 1;
			// A double launch needs rounds and energy for both missiles. If either is short, one
			// missile is still launched instead of none.
			if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] && ship_secondary_bank_can_dual_fire(shipp, bank) &&
			    !(tested && ((needs_ammo && swp->secondary_bank_ammo[bank] < 2) ||
			                 2.0f * wip->energy_consumed > shipp->weapon_energy))) {
				launches = 2;
			}
			const bool cheat = is_player && Weapon_energy_cheat;
			for (int l = 0; l < launches; ++l) {
				// The modulo keeps a stored slot inside this model's bank. The following slot is
				// stored before the missile is created, so a failed launch moves on too.
				const int p = swp->secondary_next_slot[bank] % mb.num_slots;
				swp->secondary_next_slot[bank] = p + 1 >= mb.num_slots ? 0 : p + 1;
				// Marks the point as empty; update_reload_percent fills it again over time.
				shipp->secondary_point_reload_pct.set(bank, p, 0.0f);
				vec3d world_pnt;
				vm_vec_unrotate(&world_pnt, &mb.pnt[p], &obj->orient);
				vm_vec_add2(&world_pnt, &obj->pos);
				matrix orient = obj->orient;
				// Without a usable normal the missile keeps the ship's orientation.
				if (sip->flags[Ship::Info_Flags::Gun_convergence] && mb.norm != nullptr &&
				    vm_vec_mag_squared(&mb.norm[p]) > 0.0f) {
					vec3d dir;
					vm_vec_unrotate(&dir, &mb.norm[p], &obj->orient);
					vm_vector_2_matrix_norm(&orient, &dir, &obj->orient.vec.uvec, &obj->orient.vec.rvec);
				}
				const int wobj = weapon_create(&world_pnt, &orient, weapon_idx, OBJ_INDEX(obj), -1, tinfo.locked, false,
				                               swp, -1, bank, launch_data);
				// Unlike a primary volley, a missile that could not be created costs no round and
				// no energy, since both are taken further down.
				if (wobj < 0) {
					if (is_player) {
						ship_maybe_do_secondary_fail_sound_hud(wip, false);
					}
					continue;
				}
				last_created_class = Weapons[Objects[wobj].instance].weapon_info_index;
				weapon_set_tracking_info(wobj, OBJ_INDEX(obj), tinfo.objnum, tinfo.locked ? 1 : 0, tinfo.subsys);
				vec3d local_pnt = mb.pnt[p];
				vec3d local_dir = mb.norm != nullptr ? mb.norm[p] : vmd_z_vector;
				shipfx_flash_create(obj, sip->model_num, &local_pnt, &local_dir, 0, last_created_class, wobj);
				if (is_player) {
					maybe_shudder(sip, weapon_of(last_created_class));
				}
				++num_fired;
				swp->detonate_weapon_time = timestamp(500);
				const weapon_info* made = weapon_of(last_created_class);
				if (made != nullptr && made->wi_flags[Weapon::Info_Flags::Remote]) {
					++swp->remote_detonaters_active;
				}
				// With the cheat on, the local player keeps rounds and energy; other ships still
				// pay per missile.
				if (!cheat) {
					if (needs_ammo) {
						swp->secondary_bank_ammo[bank] = std::max(0, swp->secondary_bank_ammo[bank] - 1);
					}
					shipp->weapon_energy -= wip->energy_consumed;
				}
				apply_recoil(obj, sip, wip, orient, world_pnt);
			}
			shipp->weapon_energy = std::max(0.0f, shipp->weapon_energy);
		}
	}
	if (!wrap_up && num_fired > 0) {
		const weapon_info* made = weapon_of(last_created_class);
		if (is_player) {
			play_for(obj, made->cockpit_launch_snd.isValid() ? made->cockpit_launch_snd : made->launch_snd);
		} else {
			play_for(obj, made->launch_snd, 1);
		}
	}
	if (num_fired > 0) {
		// A volley's opening call has returned long before this, so each of its missiles gets a
		// packet of its own.
		if (server) {
			Assertion(starting_sig != 0, "starting_sig != 0");
			send_secondary_fired_packet(shipp, starting_sig, tinfo, num_fired, allow_swarm);
		}
		// Here a client reports only launches of weapons that do not home.
		if (obj->flags[Object::Object_Flags::Player_ship] && is_multi_client() && !wip->is_homing()) {
			send_non_homing_fired_packet(shipp, num_fired, true);
		}
		ai_maybe_announce_shockwave_weapon(obj, last_created_class);
	}
	// A dry bank ends a volley after the missile in flight.
	if (!in_lab && (!ship_secondary_has_ammo(swp, bank) || wip->energy_consumed > shipp->weapon_energy)) {
		if (shipp->num_swarm_missiles_to_fire > 1) {
			shipp->num_swarm_missiles_to_fire = 1;
			// With the swarm bank at -1 a further volley call falls back to the corkscrew bank,
			// and if that is -1 too it returns 0.
			shipp->swarm_missile_bank = -1;
		}
		if (shipp->num_corkscrew_to_fire > 1) {
			shipp->num_corkscrew_to_fire = 1;
			shipp->corkscrew_missile_bank = -1;
		}
	}
	if (num_fired > 0) {
		sip->animations.getAll(model_get_instance(shipp->model_instance_num),
		                       animation::ModelAnimationTriggerType::SecondaryFired, bank)
		    .start(animation::ModelAnimationDirection::FWD, true, false, false);
		run_fire_hooks(obj, shipp, aip, {last_created_class}, false);
	}
	// The last missile of the selected bank moves a player's ship on to one that still has some.
	// ship_select_next_secondary has to stay last in this condition, because it makes the change
	// itself and returns 1 only if it did.
	if (obj->flags[Object::Object_Flags::Player_ship] && !ship_secondary_has_ammo(swp, bank) &&
	    swp->num_secondary_banks >= 2 && bank == swp->current_secondary_bank && ship_select_next_secondary(obj)) {
		const int next = swp->current_secondary_bank;
		// A trigger still held down would fire the new bank at once, so a ready bank gets a one
		// second wait. A stamp that is still running is kept.
		if (timestamp_elapsed(swp->next_secondary_fire_stamp[next])) {
			swp->next_secondary_fire_stamp[next] = timestamp(1000);
			swp->last_secondary_fire_stamp[next] = timestamp();
		}
		if (is_player) {
			snd_play(ship_sound_entry(ship_get_sound(obj, GameSounds::SECONDARY_CYCLE)), 0.0f, 1.0f, 1);
		}
	}
	scoring_count_shots(obj, num_fired, false);
	return num_fired;
}

// Returns 1 when a countermeasure was created. A dying ship or a running wait is refused in
// silence, while an empty rack plays the empty sound for the local player.
int ship_launch_countermeasure(object* objp, int rand_val)
{
	ship* shipp = ship_of(objp);
	if (!Countermeasures_enabled || shipp == nullptr || !timestamp_elapsed(shipp->cmeasure_fire_stamp) ||
	    shipp->flags[Ship::Ship_Flags::Dying]) {
		return 0;
	}
	const weapon_info* cm = weapon_of(shipp->current_cmeasure);
	if (cm == nullptr || shipp->cmeasure_count <= 0) {
		if (objp == Player_obj) {
			snd_play(ship_sound_entry(ship_get_sound(objp, GameSounds::OUT_OF_MISSLES)), 0.0f, 1.0f, 1);
		}
		return 0;
	}
	// Set before the creation, so a failed one costs the wait but no countermeasure.
	shipp->cmeasure_fire_stamp = timestamp(cm->cmeasure_firewait);
	vec3d pos = objp->pos;
	// Released one radius behind the ship's centre, opposite to the nose.
	vm_vec_scale_add2(&pos, &objp->orient.vec.fvec, -objp->radius);
	(void)rand_val;
	const int cm_objnum = weapon_create(&pos, &objp->orient, shipp->current_cmeasure, OBJ_INDEX(objp));
	if (cm_objnum < 0) {
		return 0;
	}
	--shipp->cmeasure_count;
	// Runs after the count has gone down, so a script sees what is left.
	if (OnCountermeasureFireHook->isActive()) {
		OnCountermeasureFireHook->run(
			scripting::hooks::ShipSourceConditions{shipp},
			scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp),
		                               scripting::hook_param("CountermeasuresLeft", 'i', shipp->cmeasure_count),
		                               scripting::hook_param("Countermeasure", 'o', &Objects[cm_objnum])));
	}
	return 1;
}

// ---- Banks and ammunition ------------------------------------------------------------------------

namespace {
// Only a ballistic weapon can run out. An energy weapon gives false, and so does a bank without
// any weapon, so a caller that needs a weapon has to test for one as well.
bool primary_out_of_ammo(const ship_weapon& swp, int bank)
{
	const weapon_info* wip = weapon_of(swp.primary_bank_weapons[bank]);
	return wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic] && swp.primary_bank_ammo[bank] <= 0;
}

// A true result also means that the bank's weapon lookup is not null, which
// ship_get_secondary_weapon_range and update_reload_percent rely on.
bool secondary_has_ammo(const ship_weapon& swp, int bank)
{
	const weapon_info* wip = weapon_of(swp.secondary_bank_weapons[bank]);
	return wip != nullptr && (wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo] || swp.secondary_bank_ammo[bank] > 0);
}

void play_cycle(const object* objp, GameSounds id)
{
	if (objp == Player_obj) {
		snd_play(ship_sound_entry(ship_get_sound(objp, id)), 0.0f, 1.0f, 1);
	}
}

void error_beep(const object* objp)
{
	if (objp == Player_obj) {
		gamesnd_play_error_beep();
	}
}
} // namespace

// Adds the range check, so a bank of -1 gives false.
bool ship_secondary_has_ammo(const ship_weapon* swp, int bank)
{
	return bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS && secondary_has_ammo(*swp, bank);
}

namespace {
// Deploys a bank's animations; a bank without any is ready at once.
void deploy_bank(const ship_info& si, polymodel_instance* pmi, animation::ModelAnimationTriggerType type, int bank,
                 EModelAnimationPosition& position, int& done_time)
{
	const auto anims = si.animations.getAll(pmi, type, bank);
	if (anims.start(animation::ModelAnimationDirection::FWD, false, false, false)) {
		// The fire functions hold the bank back until this time has passed.
		done_time = timestamp(anims.getTime());
		position = MA_POS_SET;
	} else {
		position = MA_POS_READY;
	}
}

void retract_bank(const ship_info& si, polymodel_instance* pmi, animation::ModelAnimationTriggerType type, int bank,
                  EModelAnimationPosition& position)
{
	// The bank counts as stowed as soon as the reverse animation is started, so picking it again
	// deploys it afresh.
	si.animations.getAll(pmi, type, bank).start(animation::ModelAnimationDirection::RWD, false, false, false);
	position = MA_POS_NOT_SET;
}

// A bank whose loop is playing (or which has none) swaps to the loop of the new firing mode.
void swap_firing_loop(ship* shipp, int bank, gamesnd_id loop_snd)
{
	int& loop = shipp->weapons.firing_loop_sounds[bank];
	// A value of -1 is left alone. Any other negative value takes the new loop without an old one
	// to delete.
	if (loop == -1 || !loop_snd.isValid()) {
		return;
	}
	object* objp = &Objects[shipp->objnum];
	if (loop >= 0) {
		obj_snd_delete(objp, loop);
	}
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(shipp->ship_info_index)].model_num);
	// The sound sits at the first view position, or at the model's origin if there is none.
	const vec3d* pos = pm != nullptr && pm->n_view_positions > 0 ? &pm->view_positions[0].pnt : &vmd_zero_vector;
	loop = obj_snd_assign(shipp->objnum, loop_snd, pos, OBJSND_ON_PLAYER_SHIP);
}
} // namespace

// Brings animations and firing loops into line with the selection, so the current bank and the
// link flag have to be set before the call. Without a model instance nothing happens, not even the
// change of loops.
void ship_primary_changed(ship* shipp)
{
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ship_weapon& swp = shipp->weapons;
	const auto type = animation::ModelAnimationTriggerType::PrimaryBank;
	if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
		for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
			// Only stowed banks are started; one that is out or still moving is not restarted.
			if (swp.primary_animation_position[i] == MA_POS_NOT_SET) {
				deploy_bank(si, pmi, type, i, swp.primary_animation_position[i], swp.primary_animation_done_time[i]);
			}
		}
		for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
			// The loop runs to the maximum number of banks, so unused entries are expected and are
			// skipped when their lookup gives null.
			if (const weapon_info* wip = weapon_of(swp.primary_bank_weapons[i])) {
				swap_firing_loop(shipp, i, wip->linked_loop_firing_snd);
			}
		}
		return;
	}
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		if (i == swp.current_primary_bank) {
			if (swp.primary_animation_position[i] == MA_POS_NOT_SET) {
				deploy_bank(si, pmi, type, i, swp.primary_animation_position[i], swp.primary_animation_done_time[i]);
			}
			if (const weapon_info* wip = weapon_of(swp.primary_bank_weapons[i])) {
				swap_firing_loop(shipp, i, wip->loop_firing_snd);
			}
		} else if (swp.primary_animation_position[i] != MA_POS_NOT_SET) {
			// Any state but stowed counts, so a bank that is still deploying is pulled in as well.
			retract_bank(si, pmi, type, i, swp.primary_animation_position[i]);
		}
	}
}

// Works like ship_primary_changed, but with no linked mode and no firing loops: the current bank
// comes out, the others go in.
void ship_secondary_changed(ship* shipp)
{
	// Banks picked while game time has not yet run (ship creation) stay stowed.
	if (timestamp() <= 10) {
		return;
	}
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ship_weapon& swp = shipp->weapons;
	const auto type = animation::ModelAnimationTriggerType::SecondaryBank;
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		if (i == swp.current_secondary_bank) {
			if (swp.secondary_animation_position[i] == MA_POS_NOT_SET) {
				deploy_bank(si, pmi, type, i, swp.secondary_animation_position[i],
				            swp.secondary_animation_done_time[i]);
			}
		} else if (swp.secondary_animation_position[i] != MA_POS_NOT_SET) {
			retract_bank(si, pmi, type, i, swp.secondary_animation_position[i]);
		}
	}
}

// Steps through the primaries with linked fire as one more stop: two linkable banks go 0, 1,
// linked, 0 when direction is not negative. Banks out of ammunition are passed over. Returns true
// only if the bank or the link state changed, after the sound, animations and hooks have been run.
bool ship_select_next_primary(object* objp, int direction)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return false;
	}
	ship_weapon& swp = shipp->weapons;
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const bool is_player = objp == Player_obj;
	if (swp.num_primary_banks == 0) {
		if (is_player) {
			HUD_sourced_printf(2, "%s", XSTR("This ship has no primary weapons", 490));
			gamesnd_play_error_beep();
		}
		return false;
	}
	if (swp.num_primary_banks == 1) {
		if (is_player) {
			const weapon_info* wip = weapon_of(swp.primary_bank_weapons[0]);
			HUD_sourced_printf(2, XSTR("This ship has only one primary weapon: %s", 491),
			                   wip != nullptr ? wip->get_display_name() : "");
			gamesnd_play_error_beep();
		}
		return false;
	}
	const int original_bank = swp.current_primary_bank;
	const bool original_link = shipp->flags[Ship::Ship_Flags::Primary_linked];
	const int n = swp.num_primary_banks;
	// Going backwards the walk runs from n - 1 down to 0 and end is -1. In both directions end
	// lies one step past the last bank.
	const int start = direction >= 0 ? 0 : n - 1;
	const int end = direction >= 0 ? n : -1;
	const int step = direction >= 0 ? 1 : -1;
	if (original_link) {
		shipp->flags.remove(Ship::Ship_Flags::Primary_linked);
		// Stands as the result if every bank is out of ammunition, so the index is valid in any
		// case.
		swp.current_primary_bank = start;
		for (int b = start; b != end; b += step) {
			if (!primary_out_of_ammo(swp, b)) {
				swp.current_primary_bank = b;
				break;
			}
		}
	} else {
		int bank = swp.current_primary_bank;
		bool wrapped = false;
		int found = -1;
		// With n tries the current bank comes up last, so found stays -1 only if every bank is
		// dry, this one included.
		for (int tries = 0; tries < n; ++tries) {
			bank += step;
			if (bank == end) {
				wrapped = true;
				bank = start;
			}
			if (!primary_out_of_ammo(swp, bank)) {
				found = bank;
				break;
			}
		}
		if (found >= 0) {
			// Passing the end is where the linked stop lies. It is taken if two or more banks have
			// ammunition and may be linked, and current_primary_bank then stays where it is.
			// Otherwise the bank found is selected.
			if (wrapped && !si.flags[Ship::Info_Flags::No_primary_linking]) {
				int linkable = 0;
				for (int b = 0; b < n; ++b) {
					const weapon_info* wip = weapon_of(swp.primary_bank_weapons[b]);
					linkable += !primary_out_of_ammo(swp, b) && wip != nullptr && !wip->wi_flags[Weapon::Info_Flags::Nolink];
				}
				if (linkable > 1) {
					shipp->flags.set(Ship::Ship_Flags::Primary_linked);
				} else {
					swp.current_primary_bank = found;
				}
			} else {
				swp.current_primary_bank = found;
			}
		}
	}
	swp.previous_primary_bank = original_bank;
	// Ending on the same bank in the same link state, as happens when no other has ammunition,
	// counts as no change and gives the error beep.
	if (swp.current_primary_bank != original_bank || shipp->flags[Ship::Ship_Flags::Primary_linked] != original_link) {
		play_cycle(objp, GameSounds::PRIMARY_CYCLE);
		ship_primary_changed(shipp);
		run_selection_hooks(objp, shipp, bank_class(swp.primary_bank_weapons, swp.current_primary_bank),
		                    bank_class(swp.primary_bank_weapons, original_bank), true);
		return true;
	}
	error_beep(objp);
	return false;
}

// Selects the next secondary bank that has ammunition: with three banks and bank 2 current it
// tries 0, then 1. Returns 1 only on a change, which ship_fire_secondary relies on when it moves a
// player off an empty bank.
int ship_select_next_secondary(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return 0;
	}
	ship_weapon& swp = shipp->weapons;
	const bool is_player = objp == Player_obj;
	if (swp.num_secondary_banks == 0) {
		if (is_player) {
			HUD_sourced_printf(2, "%s", XSTR("This ship has no secondary weapons", 492));
			gamesnd_play_error_beep();
		}
		return 0;
	}
	if (swp.num_secondary_banks == 1) {
		if (is_player) {
			const weapon_info* wip = weapon_of(swp.secondary_bank_weapons[0]);
			HUD_sourced_printf(2, XSTR("This ship has only one secondary weapon: %s", 493),
			                   wip != nullptr ? wip->get_display_name() : "");
			gamesnd_play_error_beep();
		}
		return 0;
	}
	if (swp.num_secondary_banks > MAX_SHIP_SECONDARY_BANKS) {
		return 0;
	}
	const int original = swp.current_secondary_bank;
	for (int i = 1; i < swp.num_secondary_banks; ++i) {
		const int candidate = (original + i) % swp.num_secondary_banks;
		if (secondary_has_ammo(swp, candidate)) {
			swp.current_secondary_bank = candidate;
			break;
		}
	}
	if (swp.current_secondary_bank != original) {
		swp.previous_secondary_bank = original;
		play_cycle(objp, GameSounds::SECONDARY_CYCLE);
		ship_secondary_changed(shipp);
		// The locks were won with the old weapon, so the held ones and those queued for firing are
		// both dropped.
		for (lock_info& l : shipp->missile_locks) {
			ship_clear_lock(&l);
		}
		shipp->missile_locks_firing.clear();
		run_selection_hooks(objp, shipp, bank_class(swp.secondary_bank_weapons, swp.current_secondary_bank),
		                    bank_class(swp.secondary_bank_weapons, original), false);
		return 1;
	}
	error_beep(objp);
	return 0;
}

// The capacity is in cargo units, so a bank of 40 holds 13 missiles of size 3. The result is
// rounded, so 41 at size 2 gives 21. A bad index or a cargo size not above 0 gives 0.
int get_max_ammo_count_for_bank(int ship_class, int bank, int ammo_type)
{
	if (ship_class < 0 || bank < 0 || ammo_type < 0) {
		return 0;
	}
	Assertion(ship_class < ship_info_size(), "Invalid ship_class of %d is >= Ship_info.size() (%d); get a coder!\n",
	          ship_class, ship_info_size());
	Assertion(bank < MAX_SHIP_SECONDARY_BANKS, "Invalid secondary bank of %d (max is %d); get a coder!\n", bank,
	          MAX_SHIP_SECONDARY_BANKS - 1);
	const weapon_info* wip = weapon_of(ammo_type);
	// Repeats the limits asserted above, so a bad index still yields 0 where an assertion does not
	// stop the program.
	if (ship_class >= ship_info_size() || bank >= MAX_SHIP_SECONDARY_BANKS || wip == nullptr || wip->cargo_size <= 0.0f) {
		return 0;
	}
	const float capacity = static_cast<float>(Ship_info[static_cast<size_t>(ship_class)].secondary_bank_ammo_capacity[bank]);
	return static_cast<int>(std::lround(capacity / wip->cargo_size));
}

// Applies the same rounding as for secondaries, but a weapon that is not ballistic holds no rounds
// and gives 0.
int get_max_ammo_count_for_primary_bank(int ship_class, int bank, int ammo_type)
{
	const weapon_info* wip = weapon_of(ammo_type);
	if (ship_class < 0 || ship_class >= ship_info_size() || bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS ||
	    wip == nullptr || !wip->wi_flags[Weapon::Info_Flags::Ballistic] || wip->cargo_size <= 0.0f) {
		return 0;
	}
	const float capacity = static_cast<float>(Ship_info[static_cast<size_t>(ship_class)].primary_bank_ammo_capacity[bank]);
	return static_cast<int>(std::lround(capacity / wip->cargo_size));
}

// The capacity comes from the given weapon state, not from the ship class, and the quotient is cut
// off instead of rounded: 41 at size 2 gives 20.
int get_max_ammo_count_for_turret_bank(const ship_weapon* swp, int bank, int ammo_type)
{
	const weapon_info* wip = weapon_of(ammo_type);
	if (swp == nullptr || bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS || wip == nullptr || wip->cargo_size <= 0.0f) {
		return 0;
	}
	return static_cast<int>(static_cast<float>(swp->secondary_bank_capacity[bank]) / wip->cargo_size);
}

// shipnum is used unchecked and has to be a valid index into Ships.
int ship_secondary_bank_has_ammo(int shipnum)
{
	const ship_weapon& swp = Ships[shipnum].weapons;
	if (swp.current_secondary_bank < 0) {
		return 0;
	}
	return secondary_has_ammo(swp, swp.current_secondary_bank) ? 1 : 0;
}

// An energy weapon counts as having ammunition. shipnum is used unchecked here too.
int ship_primary_bank_has_ammo(int shipnum)
{
	const ship_weapon& swp = Ships[shipnum].weapons;
	if (swp.current_primary_bank < 0) {
		return 0;
	}
	return primary_out_of_ammo(swp, swp.current_primary_bank) ? 0 : 1;
}

// The range is speed times lifetime, the distance covered in straight flight. It is 0 with no bank
// selected or no ammunition left.
float ship_get_secondary_weapon_range(const ship* shipp)
{
	const ship_weapon& swp = shipp->weapons;
	if (swp.current_secondary_bank < 0 || !secondary_has_ammo(swp, swp.current_secondary_bank)) {
		return 0.0f;
	}
	const weapon_info* wip = weapon_of(swp.secondary_bank_weapons[swp.current_secondary_bank]);
	return wip->max_speed * wip->lifetime;
}

// Refills the launch points that ship_fire_secondary emptied. Firing does not wait for these
// values; it goes by the fire stamps.
void update_reload_percent(ship* shipp, float frametime)
{
	ship_weapon& swp = shipp->weapons;
	if (swp.num_secondary_banks <= 0) {
		return;
	}
	const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]);
	if (pm == nullptr || pm->n_missiles <= 0) {
		return;
	}
	for (int bank = 0; bank < swp.num_secondary_banks && bank < pm->n_missiles; ++bank) {
		if (!secondary_has_ammo(swp, bank)) {
			continue;
		}
		const weapon_info* wip = weapon_of(swp.secondary_bank_weapons[bank]);
		const int points = pm->missile_banks[static_cast<size_t>(bank)].num_slots;
		const int left = swp.secondary_bank_ammo[bank];
		const int next = swp.secondary_next_slot[bank];
		// Share gained per second: a fire_wait of 4 adds 0.25, so an empty point is full after 4
		// seconds. A wait of 0 falls back to one second.
		const float rate = wip->fire_wait > 0.0f ? 1.0f / wip->fire_wait : 1.0f;
		const auto reload = [&](int point) {
			const float pct = shipp->secondary_point_reload_pct.get(bank, point);
			if (pct < 1.0f) {
				shipp->secondary_point_reload_pct.set(bank, point, std::min(1.0f, pct + rate * frametime));
			}
		};
		// With fewer missiles than points only those due next are refilled: 8 points, 3 missiles
		// and next slot 6 reload 6, 7 and 0.
		if (points > left) {
			for (int k = next; k < next + left; ++k) {
				reload(k % points);
			}
		} else {
			for (int p = 0; p < points; ++p) {
				reload(p);
			}
		}
	}
}

// Returns 2 for fully visible, 1 for a partial awacs level and 0 for unseen. A null viewer stands
// for the player's ship, and without one the result is 0.
int ship_check_visibility(const ship* viewed, const ship* viewer)
{
	if (viewer == nullptr) {
		viewer = Player_ship;
	}
	if (viewer == nullptr) {
		return 0;
	}
	const object* vobj = &Objects[viewed->objnum];
	// Sight through the team settles the matter, so the awacs level is read only when that fails.
	if (ship_is_visible_by_team(vobj, viewer)) {
		return 2;
	}
	const float level = awacs_get_level(vobj, viewer, true);
	return level >= 1.0f ? 2 : (level > 0.0f ? 1 : 0);
}

// Tells whether obj is within the bank's autoaim cone. The modes that allow autoaim and the choice
// of the widest cone repeat prepare_bank_aim, so both have to be changed together. The lead point
// is computed differently here, by hud_calculate_lead_pos.
bool in_autoaim_fov(ship* shipp, int bank_to_fire, object* obj)
{
	if (shipp == nullptr || obj == nullptr || bank_to_fire < 0 || bank_to_fire >= MAX_SHIP_PRIMARY_BANKS ||
	    shipp->ai_index < 0 || shipp->objnum < 0) {
		return false;
	}
	const int weapon_idx = shipp->weapons.primary_bank_weapons[bank_to_fire];
	if (weapon_idx < 0) {
		return false;
	}
	const object* shooter = &Objects[shipp->objnum];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const weapon_info* wip = &Weapon_info[weapon_idx];
	const ai_info* aip = &Ai_info[shipp->ai_index];
	const auto flagged = [&](Object::Aiming_Flags f) { return sip->aiming_flags[f] || wip->aiming_flags[f]; };
	const ai_profile_t* profile = The_mission.ai_profile();
	const float profile_fov = Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS
	                              ? profile->player_autoaim_fov[Game_skill_level]
	                              : 0.0f;
	const bool converging =
	    flagged(Object::Aiming_Flags::Autoaim_convergence) || (profile_fov > 0.0f && !(Game_mode & GM_MULTIPLAYER));
	if (!(flagged(Object::Aiming_Flags::Autoaim) || converging || sip->bank_autoaim_fov[bank_to_fire] > 0.0f)) {
		return false;
	}
	const float fov =
	    std::max({shipp->autoaim_fov, profile_fov, wip->autoaim_fov, sip->bank_autoaim_fov[bank_to_fire]});
	vec3d target_pos = obj->pos;
	// The subsystem belongs to the shooter's AI target, so obj is expected to be that same target.
	if (aip->targeted_subsys != nullptr) {
		get_subsystem_world_pos(obj, aip->targeted_subsys, &target_pos);
	}
	vec3d lead;
	if (!hud_calculate_lead_pos(&shooter->pos, &lead, &target_pos, obj, wip,
	                            vm_vec_dist(&target_pos, &shooter->pos), nullptr)) {
		return false;
	}
	vec3d toward;
	vm_vec_sub(&toward, &lead, &shooter->pos);
	// A lead point at the shooter's own position has no direction to compare and counts as inside
	// the cone.
	if (vm_vec_mag(&toward) <= 0.0f) {
		return true;
	}
	vm_vec_normalize_safe(&toward);
	vec3d forward = shooter->orient.vec.fvec;
	vm_vec_normalize_safe(&forward);
	return acosf_safe(vm_vec_dot(&forward, &toward)) <= fov;
}

// Reduces ai_endangered_by_weapon to yes or no: any value above 0 gives 1. A multiplayer observer
// gets 0 without the check.
int ship_dumbfire_threat(ship* shipp)
{
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		return 0;
	}
	if (shipp == nullptr || shipp->ai_index < 0) {
		return 0;
	}
	return ai_endangered_by_weapon(&Ai_info[shipp->ai_index]) > 0.0f ? 1 : 0;
}

// Returns 2 if a homing missile has this ship as its homing object, 1 if an enemy may be seeking a
// lock, and 0 otherwise. Missiles are searched first, so the stronger warning wins when both hold.
int ship_lock_threat(ship* shipp)
{
	if (shipp == nullptr || shipp->objnum < 0) {
		return 0;
	}
	object* self = &Objects[shipp->objnum];
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		const object* objp = &Objects[mo->objnum];
		if (objp->type != OBJ_WEAPON || objp->instance < 0) {
			continue;
		}
		const weapon* wp = &Weapons[objp->instance];
		if (wp->homing_object == self && Weapon_info[wp->weapon_info_index].is_homing()) {
			return 2;
		}
	}
	// An enemy seeking a lock: it targets this ship with a homing secondary selected and is in its reach.
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (objp == self || objp->type != OBJ_SHIP || objp->instance < 0) {
			continue;
		}
		const ship* enemy = &Ships[objp->instance];
		// Being targeted is not enough: the other ship's team must also be one that attacks this
		// team, so a friend that has selected this ship raises no warning.
		if (enemy->ai_index < 0 || Ai_info[enemy->ai_index].target_objnum != shipp->objnum ||
		    !iff_x_attacks_y(enemy->team, shipp->team)) {
			continue;
		}
		const int bank = enemy->weapons.current_secondary_bank;
		if (bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS || enemy->weapons.secondary_bank_weapons[bank] < 0) {
			continue;
		}
		const weapon_info* wip = &Weapon_info[enemy->weapons.secondary_bank_weapons[bank]];
		// The shorter of flight distance and weapon_range applies: speed 100 for 8 seconds with a
		// weapon_range of 600 gives 600.
		const float reach = std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
		if (wip->is_homing() && vm_vec_dist(&objp->pos, &self->pos) <= reach) {
			return 1;
		}
	}
	return 0;
}
