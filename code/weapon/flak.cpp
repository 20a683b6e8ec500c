/*
 * Decides how far a flak shell flies before it bursts and how far its shot strays. flak_pick_range
 * measures the distance to the predicted target, adds a random error and stores the result in the
 * weapon's det_range, which flak_get_range reads back. flak_range_received stores a range sent by
 * the server instead. Both errors widen as weapon_subsys_strength falls.
 */
#include "weapon/flak.h"

#include <cmath>

#include "math/floating.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "weapon/weapon.h"

namespace {

bool is_weapon(const object* objp)
{
	const bool ok = objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS;
	Assertion(ok, "flak needs a weapon object");
	return ok;
}

// The largest detonation range a peer may send: no shell flies farther than this.
constexpr float Max_flak_range = 100000.0f;

} // namespace

void flak_level_init() {}
void flak_level_close() {}

void flak_pick_range(object* objp, const vec3d*, const vec3d* predicted_target_pos, float weapon_subsys_strength)
{
	if (!is_weapon(objp)) {
		return;
	}
	const weapon_info& wip = Weapon_info[Weapons[objp->instance].weapon_info_index];
	Assertion(wip.wi_flags[Weapon::Info_Flags::Flak], "flak_pick_range on a class without Flak");
	float final_range = vm_vec_dist(&objp->pos, predicted_target_pos);
	if (wip.det_range != 0.0f && final_range > wip.det_range) {
		flak_set_range(objp, wip.det_range);
		return;
	}
	// At full strength the error is the class's accuracy value, at zero strength 1.65 times that:
	// accuracy 20 at strength 0.5 gives 20 + 13 * 0.5 = 26.5 either way.
	const float bound =
	    wip.flak_detonation_accuracy + 0.65f * wip.flak_detonation_accuracy * (1.0f - weapon_subsys_strength);
	final_range += bound * frand_range(-1.0f, 1.0f);
	if (wip.arm_dist > 0.0f) {
		final_range = std::max(final_range, wip.arm_dist);
	} else {
		final_range = std::max(final_range, 10.0f);
	}
	flak_set_range(objp, final_range);
}

void flak_set_range(object* objp, float range)
{
	if (is_weapon(objp)) {
		Weapons[objp->instance].det_range = range;
	}
}

float flak_get_range(const object* objp)
{
	return is_weapon(objp) ? Weapons[objp->instance].det_range : 0.0f;
}

bool flak_range_received(object* objp, float range, bool from_server)
{
	if (!from_server || !std::isfinite(range) || range <= 0.0f || range > Max_flak_range) {
		return false;
	}
	// Bad network data is refused quietly here; is_weapon would raise an assertion for it.
	if (objp == nullptr || objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return false;
	}
	flak_set_range(objp, range);
	return true;
}

void flak_jitter_aim(vec3d* dir, float dist_to_target, float weapon_subsys_strength, const weapon_info* wip)
{
	matrix m;
	vm_vector_2_matrix_norm(&m, dir);
	const float error_val =
	    wip->flak_targeting_accuracy + 0.65f * wip->flak_targeting_accuracy * (1.0f - weapon_subsys_strength);
	const float rand_dist = frand_range(0.0f, error_val);
	if (!(rand_dist > 0.0f)) {
		return;
	}
	vec3d twist_pre, twist_post;
	vm_vec_copy_scale(&twist_pre, &m.vec.rvec, rand_dist);
	vm_rot_point_around_line(&twist_post, &twist_pre, frand_range(0.0f, 1.0f) * 359.0f * PI / 180.0f, &vmd_zero_vector,
	                         dir);
	vec3d aim;
	// The offset is added at the target's distance, so dir must be a unit vector, and the same
	// miss in units is a smaller angle farther out.
	vm_vec_scale_add(&aim, &twist_post, dir, dist_to_target);
	vm_vec_normalize_safe(&aim);
	*dir = aim;
}
