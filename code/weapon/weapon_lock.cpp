// Lock and range queries the HUD and the AI ask of secondaries, the random pick of a player weapon,
// and the weapon side of pausing the game's sounds.

#include <algorithm>

#include "ai/ai.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

namespace {

// True as soon as one entry of ship_restrict is of type IFF. weapon_multilock_can_lock_on_target
// then skips its own attack test between the teams.
bool has_iff_restrictions(const weapon_info& wip)
{
	return std::any_of(wip.ship_restrict.begin(), wip.ship_restrict.end(),
	                   [](const auto& r) { return r.first == weapon_info::LockRestrictionType::IFF; });
}

// Cosine of the angle between the shooter's nose and the direction to pos: 1 is dead ahead, 0 is
// abeam and negative values lie behind.
float dot_towards(const object* shooter, const vec3d* pos)
{
	vec3d to;
	vm_vec_normalized_dir(&to, pos, &shooter->pos);
	return vm_vec_dot(&shooter->orient.vec.fvec, &to);
}

} // namespace

// A target at exactly the range still counts as in range.
bool weapon_secondary_world_pos_in_range(const object* shooter, const weapon_info* wip, const vec3d* target_world_pos)
{
	const float dist = vm_vec_dist(&shooter->pos, target_world_pos);
	// Other weapons reach as far as they can fly, capped by weapon_range: speed 100, lifetime 5
	// and weapon_range 400 give min(500, 400) = 400.
	float range = wip->wi_flags[Weapon::Info_Flags::Local_ssm] ? wip->lssm_lock_range
	                                                            : std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
	if (The_mission.flags[Mission::Mission_Flags::Fullneb] && Nebula_sec_range) {
		// The cut applies to both kinds of range, so the 400 above becomes 320.
		range *= 0.8f;
	}
	return dist <= range;
}

// Runs the cheap refusals first and the sight test last. Both pointers of the target are checked
// before use, but wip must not be null.
bool weapon_multilock_can_lock_on_subsys(const object* shooter, const object* target, ship_subsys* target_subsys,
                                         const weapon_info* wip, float* out_dot)
{
	if (shooter == nullptr || shooter->type != OBJ_SHIP) {
		Assertion(false, "weapon_multilock_can_lock_on_subsys called with a non-ship shooter");
		return false;
	}
	if (target == nullptr || target_subsys == nullptr || target_subsys->flags[Ship::Subsystem_Flags::Untargetable]) {
		return false;
	}
	// A destroyed subsystem can be locked only by a weapon class that carries the flag for it.
	if (target_subsys->current_hits <= 0.0f && !wip->wi_flags[Weapon::Info_Flags::Multilock_target_dead_subsys]) {
		return false;
	}
	vec3d pos;
	get_subsystem_world_pos(target, target_subsys, &pos);
	if (!weapon_secondary_world_pos_in_range(shooter, wip, &pos)) {
		return false;
	}
	const float dot = dot_towards(shooter, &pos);
	// Written before the cone test, so a caller gets the cosine even when the lock is refused for
	// angle. The earlier refusals leave out_dot untouched.
	if (out_dot != nullptr) {
		*out_dot = dot;
	}
	// lock_fov is a cosine, so a smaller value means a wider cone: 0.5 admits targets up to 60
	// degrees off the nose.
	if (dot < wip->lock_fov) {
		return false;
	}
	// The sight test takes the subsystem's own point, not the aim point of the HUD.
	vec3d subsys_pnt;
	// Turns the point from the target's own axes into world axes; adding the target's position
	// then places it in the world.
	vm_vec_unrotate(&subsys_pnt, &target_subsys->system_info->pnt, &target->orient);
	vm_vec_add2(&subsys_pnt, &target->pos);
	vec3d eye = shooter->pos;
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(Ships[shooter->instance].ship_info_index)].model_num);
	if (pm != nullptr && pm->n_view_positions > 0) {
		vm_vec_add2(&eye, &pm->view_positions[0].pnt);
	}
	return ship_subsystem_in_sight(target, target_subsys, &eye, &subsys_pnt, true);
}

// Tests what the target is and whose side it is on. Neither range nor lock_fov is compared here;
// the cosine goes out through out_dot for the caller to judge.
bool weapon_multilock_can_lock_on_target(const object* shooter, const object* target_objp, const weapon_info* wip,
                                         float* out_dot, bool checkWeapons)
{
	if (shooter == nullptr || shooter->type != OBJ_SHIP) {
		Assertion(false, "weapon_multilock_can_lock_on_target called with a non-ship shooter");
		return false;
	}
	// checkWeapons picks the one object type accepted, which also decides whether instance indexes
	// Weapons or Ships below.
	if (target_objp == nullptr || target_objp->type != (checkWeapons ? OBJ_WEAPON : OBJ_SHIP)) {
		return false;
	}
	object* target = const_cast<object*>(target_objp);
	if (hud_target_invalid_awacs(target) || target->flags[Object::Object_Flags::Should_be_dead]) {
		return false;
	}
	if (checkWeapons) {
		const weapon& wp = Weapons[target->instance];
		const weapon_info& twip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
		// Among weapons only bombs and classes flagged as targetable qualify, and not once another
		// weapon has destroyed them.
		if (!(twip.wi_flags[Weapon::Info_Flags::Bomb] || twip.wi_flags[Weapon::Info_Flags::Can_be_targeted]) ||
		    wp.weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon]) {
			return false;
		}
	} else {
		ship* tshipp = &Ships[target->instance];
		if (tshipp->flags[Ship::Ship_Flags::Dying] || should_be_ignored(tshipp)) {
			return false;
		}
	}
	if (!has_iff_restrictions(*wip) && !iff_x_attacks_y(Ships[shooter->instance].team, obj_team(target))) {
		return false;
	}
	const float dot = dot_towards(shooter, &target->pos);
	if (out_dot != nullptr) {
		*out_dot = dot;
	}
	return weapon_target_satisfies_lock_restrictions(wip, target);
}

// Gathers the indices of the player-allowed classes first, so that each pick lands on a usable
// class. Returns -1 when there are none.
int weapon_get_random_player_usable_weapon()
{
	TQX_vector<int> usable;
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (Weapon_info[i].wi_flags[Weapon::Info_Flags::Player_allowed]) {
			usable.push_back(static_cast<int>(i));
		}
	}
	if (usable.empty()) {
		return -1;
	}
	return usable[static_cast<size_t>(util::Random::next(static_cast<int>(usable.size())))];
}

// ---- Pausing ------------------------------------------------------------------------------------

void pause_in_flight_sounds()
{
	// A slot with objnum -1 holds no weapon, so whatever sound handle it still has is ignored.
	for (weapon& wp : Weapons) {
		if (wp.objnum != -1 && wp.hud_in_flight_snd_sig.isValid() && snd_is_playing(wp.hud_in_flight_snd_sig)) {
			snd_stop(wp.hud_in_flight_snd_sig);
		}
	}
}

// The weapon frame restarts in-flight sounds it finds stopped, so resuming only the beams is enough.
void weapon_pause_sounds()
{
	beam_pause_sounds();
	pause_in_flight_sounds();
}

void weapon_unpause_sounds()
{
	beam_unpause_sounds();
}
