// Least versions of the lock and range queries of secondaries until they land: a ship or live
// subsystem inside the weapon's lock cone and reach can be locked.

#include <algorithm>

#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Needs a ship as shooter and a subsystem with hits left. out_dot is filled before the cone and
// range are judged, so it is valid for a refusal on either ground.
bool weapon_multilock_can_lock_on_subsys(const object* shooter, const object* target, ship_subsys* target_subsys,
                                         const weapon_info* wip, float* out_dot)
{
	if (shooter == nullptr || shooter->type != OBJ_SHIP || target_subsys == nullptr ||
	    target_subsys->current_hits <= 0.0f) {
		return false;
	}
	vec3d pos;
	get_subsystem_pos(&pos, target, target_subsys);
	vec3d to;
	vm_vec_normalized_dir(&to, &pos, &shooter->pos);
	const float dot = vm_vec_dot(&to, &shooter->orient.vec.fvec);
	if (out_dot != nullptr) {
		*out_dot = dot;
	}
	// lock_fov is compared as a cosine: at 0.5 a subsystem 60 degrees off the nose is the limit.
	return dot >= wip->lock_fov && weapon_secondary_world_pos_in_range(shooter, wip, &pos);
}

bool weapon_secondary_world_pos_in_range(const object* shooter, const weapon_info* wip, const vec3d* target_world_pos)
{
	// The reach is the flight distance capped by weapon_range: speed 50 for 10 seconds with a
	// weapon_range of 600 gives 500.
	const float reach = std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
	return vm_vec_dist(&shooter->pos, target_world_pos) <= reach;
}

// Accepts ships only, whatever the unnamed last argument says, and refuses the shooter itself, for
// which there would be no direction to measure.
bool weapon_multilock_can_lock_on_target(const object* shooter, const object* target_objp, const weapon_info* wip,
                                         float* out_dot, bool)
{
	if (shooter == nullptr || target_objp == nullptr || shooter == target_objp || target_objp->type != OBJ_SHIP) {
		return false;
	}
	vec3d to;
	vm_vec_normalized_dir(&to, &target_objp->pos, &shooter->pos);
	const float dot = vm_vec_dot(&to, &shooter->orient.vec.fvec);
	if (out_dot != nullptr) {
		*out_dot = dot;
	}
	return dot >= wip->lock_fov && weapon_secondary_world_pos_in_range(shooter, wip, &target_objp->pos);
}
