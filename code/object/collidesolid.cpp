/*
 * Turns a recorded contact between a heavy and a light object into motion: one impulse along the
 * contact normal, bent by friction, pushes the two in opposite directions and spins them. The main
 * routine takes the contact arms, normal and relative velocity from the collision_info_struct and
 * writes the impulse and landing state back into it. Small helpers supply each object's share of
 * the impulse denominator, the speed of a moving submodel, landing checks and a temporary mass for
 * big ships meeting asteroids. On a multiplayer client a per-ship timestamp spaces out the
 * collisions that are applied. The remaining functions handle damage scaling, player interpolation
 * and top speed.
 */
#include <cfloat>
#include <cmath>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

bool may_move(const object* objp)
{
	return !objp->flags[Object::Object_Flags::Dont_change_position] &&
	       !objp->flags[Object::Object_Flags::Immobile];
}

} // namespace

namespace {

// Gives -1 for types without a case here, such as debris, so their contacts get no submodel
// velocity. Prop slots can be empty, hence the has_value test before the slot is read.
int model_instance_of(const object* objp)
{
	if (objp->instance < 0) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP:
		return Ships[objp->instance].model_instance_num;
	case OBJ_ASTEROID:
		return objp->instance < MAX_ASTEROIDS ? Asteroids[objp->instance].model_instance_num : -1;
	case OBJ_PROP: {
		if (objp->instance >= static_cast<int>(Props.size()) || !Props[objp->instance].has_value()) {
			return -1;
		}
		return Props[objp->instance]->model_instance_num;
	}
	default:
		return -1;
	}
}

// World velocity of the hit point riding on a moving submodel of the heavy object.
vec3d submodel_hit_velocity(const collision_info_struct* hit)
{
	vec3d vel = vmd_zero_vector;
	const object* heavy = hit->heavy;
	// The frame time is a divisor below, so a paused frame must leave here with zero velocity.
	if (!hit->submodel_move_hit || hit->heavy_model_num < 0 || flFrametime <= 0.0f) {
		return vel;
	}
	const int pmi_num = model_instance_of(heavy);
	if (pmi_num < 0) {
		return vel;
	}
	const polymodel* pm = model_get(hit->heavy_model_num);
	const polymodel_instance* pmi = model_get_instance(pmi_num);
	const int sm = hit->heavy_submodel_num;
	if (pm == nullptr || pmi == nullptr || sm < 0 ||
	    (sm < static_cast<int>(pm->submodel.size()) && pm->submodel[sm].rotation_type == MOVEMENT_TYPE_TURRET)) {
		return vel;
	}
	// Both placements use the heavy object's current orientation and position, so the difference
	// holds just the submodel's own movement. The scale adds a fifth: a point that moved 0.5 in a
	// 0.05 second frame counts as 12 per second, not 10.
	vec3d prev, cur;
	model_instance_local_to_global_point(&prev, &hit->hit_pos, pm, pmi, sm, &heavy->orient, &heavy->pos, true);
	model_instance_local_to_global_point(&cur, &hit->hit_pos, pm, pmi, sm, &heavy->orient, &heavy->pos, false);
	vm_vec_sub(&vel, &cur, &prev);
	vm_vec_scale(&vel, 1.2f / flFrametime);
	return vel;
}

// The rotation an impulse along dir at r gives the object per unit impulse, and the object's share
// of the impulse denominator.
float impulse_factor(const object* objp, const vec3d* r, const vec3d* dir, const vec3d* normal, float rotation_factor,
                     vec3d* d_out)
{
	vec3d rxd;
	vm_vec_cross(&rxd, r, dir);
	matrix i_inv;
	get_I_inv(&i_inv, &objp->phys_info.I_body_inv, &objp->orient);
	vm_vec_rotate(d_out, &rxd, &i_inv);
	vm_vec_scale(d_out, rotation_factor);
	vec3d dxr;
	vm_vec_cross(&dxr, d_out, r);
	// The clamp keeps rotation from shrinking the denominator, which would enlarge the impulse.
	// With a rotation_factor of 0, d_out is zero and only the linear share is left.
	float k = std::max(0.0f, vm_vec_dot(&dxr, normal));
	// A massless object would make the impulse infinite; it takes no linear share instead.
	if (objp->type != OBJ_PROP && objp->phys_info.mass > 0.0f) {
		k += 1.0f / objp->phys_info.mass;
	}
	return k;
}

struct approach_limits {
	float max_z, min_z, min_y, max_x, max_angle, min_angle, max_rot_angle;
};

// Whether the light ship's approach (its velocity l in its own frame and the normal's dot products
// with its up, forward and right vectors) lies inside one set of landing limits.
bool approach_within(const approach_limits& lim, const vec3d& l, float up, float fwd, float right)
{
	return l.xyz.z < lim.max_z && l.xyz.z > lim.min_z && l.xyz.y > lim.min_y && std::fabs(l.xyz.x) < lim.max_x &&
	       up > 0.0f && fwd < lim.max_angle && fwd > lim.min_angle && std::fabs(right) < lim.max_rot_angle;
}

bool vec_is_nan(const vec3d& v)
{
	return std::isnan(v.xyz.x) || std::isnan(v.xyz.y) || std::isnan(v.xyz.z);
}

bool may_be_collided_on_client(const object* other)
{
	return other->type == OBJ_SHIP && timestamp_elapsed(Ships[other->instance].multi_client_collision_timestamp);
}

} // namespace

// With the flag set, a world vector is turned into body axes, multiplied by the body tensor and
// turned back. The other branch makes the two turns in the opposite order; both agree when orient
// is the identity or the tensor is a multiple of it.
void get_I_inv(matrix* I_inv, const matrix* I_inv_body, const matrix* orient)
{
	// Products as vm_matrix_x_matrix forms them: (a, b) gives b after a.
	matrix orient_t, tmp;
	vm_copy_transpose(&orient_t, orient);
	if (Fix_collision_moment_of_inertia) {
		vm_matrix_x_matrix(&tmp, orient, I_inv_body);
		vm_matrix_x_matrix(I_inv, &tmp, &orient_t);
	} else {
		vm_matrix_x_matrix(&tmp, &orient_t, I_inv_body);
		vm_matrix_x_matrix(I_inv, &tmp, orient);
	}
}

// Both the class flag and a flagged subsystem on the very submodel that was hit are needed, so
// touching the hull beside a pad does not count.
bool check_subsystem_landing_allowed(const ship_info* heavy_sip, const collision_info_struct* hit)
{
	if (heavy_sip == nullptr || !heavy_sip->flags[Ship::Info_Flags::Allow_landings]) {
		return false;
	}
	for (const model_subsystem& sub : heavy_sip->subsystems) {
		if (sub.flags[Model::Subsystem_Flags::Allow_landing] && sub.subobj_num == hit->heavy_submodel_num) {
			return true;
		}
	}
	return false;
}

// Returns 1 when cruiser_mass is filled in. On 0 the mass is left unwritten although cruiser_light
// may already have been set, so read the outputs only after a 1.
int check_special_cruiser_asteroid_collision(const object* heavy, const object* lighter, float* cruiser_mass,
                                             int* cruiser_light)
{
	const object* asteroid_objp;
	const object* ship_objp;
	if (heavy->type == OBJ_ASTEROID && lighter->type == OBJ_SHIP) {
		asteroid_objp = heavy;
		ship_objp = lighter;
		*cruiser_light = 1;
	} else if (lighter->type == OBJ_ASTEROID && heavy->type == OBJ_SHIP) {
		asteroid_objp = lighter;
		ship_objp = heavy;
		*cruiser_light = 0;
	} else {
		return 0;
	}
	const ship_info* sip = ship_info_of(ship_objp);
	if (sip == nullptr || !sip->is_big_or_huge()) {
		return 0;
	}
	const int type = Asteroids[asteroid_objp->instance].asteroid_type;
	// An asteroid of mass 100 gives 1000 for type 0, 400 for type 1 and 200 for other types.
	const float factor = type == 0 ? 10.0f : (type == 1 ? 4.0f : 2.0f);
	*cruiser_mass = asteroid_objp->phys_info.mass * factor;
	return 1;
}

// The delay grows with the cube of the impulse above 100. An impulse below 100 gives 0, exactly
// 100 gives 25, 5100 gives 47, and from roughly 10000 upwards it stays at 200.
int calculate_next_multiplayer_client_collision_time(float impulse)
{
	const float over = impulse - 100.0f;
	if (over < 0.0f) {
		return 0;
	}
	const float scale = std::clamp(over * over * over * 1.031e-12f, 0.0f, 1.0f);
	return static_cast<int>(25.0f + 175.0f * scale);
}

void calculate_ship_ship_collision_physics(collision_info_struct* hit)
{
	object* heavy = hit->heavy;
	object* lighter = hit->light;
	Assertion(heavy->type == OBJ_SHIP || heavy->type == OBJ_ASTEROID || heavy->type == OBJ_DEBRIS ||
	              heavy->type == OBJ_PROP,
	          "heavy->type == OBJ_SHIP || heavy->type == OBJ_ASTEROID || heavy->type == OBJ_DEBRIS || heavy->type == "
	          "OBJ_PROP");
	Assertion(lighter->type == OBJ_SHIP || lighter->type == OBJ_ASTEROID || lighter->type == OBJ_DEBRIS ||
	              lighter->type == OBJ_PROP,
	          "lighter->type == OBJ_SHIP || lighter->type == OBJ_ASTEROID || lighter->type == OBJ_DEBRIS || "
	          "lighter->type == OBJ_PROP");
	const ship_info* heavy_sip = ship_info_of(heavy);
	const ship_info* light_sip = ship_info_of(lighter);

	// A big ship meets an asteroid as if it weighed a multiple of the rock, when that is more.
	float cruiser_mass = 0.0f;
	int cruiser_light = 0;
	float* replaced_mass = nullptr;
	float saved_mass = 0.0f;
	if (check_special_cruiser_asteroid_collision(heavy, lighter, &cruiser_mass, &cruiser_light)) {
		object* ship_objp = cruiser_light ? lighter : heavy;
		if (cruiser_mass > ship_objp->phys_info.mass) {
			if (cruiser_light) {
				Assertion(lighter->phys_info.mass < cruiser_mass, "lighter->phys_info.mass < cruiser_mass");
			} else {
				Assertion(heavy->phys_info.mass < cruiser_mass, "heavy->phys_info.mass < cruiser_mass");
			}
			// The raised mass sits in the live physics data so that the impulse shares, the whacks
			// and the separation below all see it. It is put back at the very end, so an early
			// return added in between would leave the ship with the wrong mass.
			replaced_mass = &ship_objp->phys_info.mass;
			saved_mass = *replaced_mass;
			*replaced_mass = cruiser_mass;
		}
	}

	const float e = 0.1f;
	const vec3d& normal = hit->collision_normal;

	// When collide_rotate is set, light_rel_vel already comes from a path that follows the heavy
	// object's turn, and adding the surface speed here would count that turn twice.
	vec3d heavy_surface = vmd_zero_vector;
	if (!hit->collide_rotate) {
		vec3d world_rot;
		vm_vec_unrotate(&world_rot, &heavy->phys_info.rotvel, &heavy->orient);
		vm_vec_cross(&heavy_surface, &world_rot, &hit->r_heavy);
	}
	const vec3d submodel_vel = submodel_hit_velocity(hit);
	vec3d light_surface, light_rot;
	vm_vec_unrotate(&light_rot, &lighter->phys_info.rotvel, &lighter->orient);
	vm_vec_cross(&light_surface, &light_rot, &hit->r_light);
	vm_vec_add2(&light_surface, &hit->light_rel_vel);

	vec3d v_rel;
	vm_vec_sub(&v_rel, &light_surface, &heavy_surface);
	vm_vec_sub2(&v_rel, &submodel_vel);
	// The normal points towards the light object, so a closing pair gives a negative value. A pair
	// already separating is treated as closing at the same speed.
	float vn = vm_vec_dot(&v_rel, &normal);
	if (vn > 0.0f) {
		nprintf(("Physics", "Frame %i reset v_rel_normal_m %f Edge %i\n", Framecount, vn, hit->edge_hit ? 1 : 0));
		vn = -vn;
	}

	// Landing: the light ship's approach onto a pad of the heavy one.
	const bool landing_allowed = heavy_sip != nullptr && light_sip != nullptr &&
	                             check_subsystem_landing_allowed(heavy_sip, hit);
	vec3d local_vel = vmd_zero_vector;
	float up_dot = 0.0f, fwd_dot = 0.0f, right_dot = 0.0f;
	// is_landing is written only inside this branch; otherwise it keeps the value the struct came
	// in with.
	if (landing_allowed) {
		vm_vec_rotate(&local_vel, &hit->light_rel_vel, &lighter->orient);
		up_dot = vm_vec_dot(&normal, &lighter->orient.vec.uvec);
		fwd_dot = vm_vec_dot(&normal, &lighter->orient.vec.fvec);
		right_dot = vm_vec_dot(&normal, &lighter->orient.vec.rvec);
		const ship_collision_physics& cp = light_sip->collision_physics;
		const approach_limits landing{cp.landing_max_z,     cp.landing_min_z,     cp.landing_min_y,
		                              cp.landing_max_x,     cp.landing_max_angle, cp.landing_min_angle,
		                              cp.landing_max_rot_angle};
		hit->is_landing = approach_within(landing, local_vel, up_dot, fwd_dot, right_dot);
	}

	// Friction turns the impulse against the sliding part of the motion.
	vec3d direction = vmd_zero_vector;
	if (std::fabs(v_rel.xyz.x) >= FLT_EPSILON || std::fabs(v_rel.xyz.y) >= FLT_EPSILON ||
	    std::fabs(v_rel.xyz.z) >= FLT_EPSILON) {
		vec3d vt;
		vm_vec_scale_add(&vt, &v_rel, &normal, -vm_vec_dot(&v_rel, &normal));
		const float vt_mag = vm_vec_mag(&vt);
		const float friction = light_sip != nullptr ? light_sip->collision_physics.friction : 0.0f;
		direction = normal;
		if (vt_mag > 0.0f) {
			// The tangent is divided by the full speed, so friction fades out for a head-on hit.
			// With 3 along the normal and 4 sideways the speed is 5, and a friction of 0.5 tilts
			// the direction by 0.4 against the slide.
			vm_vec_scale_add2(&direction, &vt, -friction / vm_vec_mag(&v_rel));
		}
	}

	const bool player_heavy = heavy == Player_obj;
	const bool player_light = lighter == Player_obj;
	const float ply_mult = The_mission.ai_profile()->rot_fac_multiplier_ply_collisions;
	float heavy_factor = heavy_sip != nullptr ? heavy_sip->collision_physics.rotation_factor : 0.2f;
	if (player_heavy) {
		heavy_factor *= ply_mult;
	}
	// Contact with a landing pad does not spin the light ship through the impulse; the levelling
	// turn further down takes over that role.
	float light_factor =
	    landing_allowed ? 0.0f : (light_sip != nullptr ? light_sip->collision_physics.rotation_factor : 0.2f);
	if (player_light) {
		light_factor *= ply_mult;
	}
	vec3d d_heavy, d_light;
	const float k_heavy = impulse_factor(heavy, &hit->r_heavy, &direction, &normal, heavy_factor, &d_heavy);
	const float k_light = impulse_factor(lighter, &hit->r_light, &direction, &normal, light_factor, &d_light);
	const float denom = k_heavy + k_light;
	// A closing speed of 10 gives 11 divided by denom, because e returns a tenth of the speed. The
	// denominator can be 0, for instance for two props that get no rotational share, and the
	// impulse is then 0.
	const float j = denom > 0.0f ? std::fabs(-(1.0f + e) * vn / denom) : 0.0f;
	hit->impulse = j;

	const bool client = MULTIPLAYER_CLIENT;
	// A client applies just those collisions that involve its own player and another ship whose
	// delay has run out. The impulse is still computed and stored for the others.
	const bool apply = !client || (player_light && may_be_collided_on_client(heavy)) ||
	                   (player_heavy && may_be_collided_on_client(lighter));
	if (apply) {
		vec3d impulse_vec, rot_vec;
		vm_vec_copy_scale(&impulse_vec, &direction, j);
		vm_vec_copy_scale(&rot_vec, &d_light, j);
		physics_collide_whack(&impulse_vec, &rot_vec, &lighter->phys_info, &lighter->orient, hit->is_landing,
		                      light_sip != nullptr ? light_sip->collision_physics.rotation_mag_max : -1.0f);
		vm_vec_copy_scale(&impulse_vec, &direction, -j);
		vm_vec_copy_scale(&rot_vec, &d_heavy, -j);
		physics_collide_whack(&impulse_vec, &rot_vec, &heavy->phys_info, &heavy->orient, true,
		                      heavy_sip != nullptr ? heavy_sip->collision_physics.rotation_mag_max : -1.0f);
	}

	// Landing pads turn a ship that settles on them level.
	if (landing_allowed) {
		const ship_collision_physics& cp = light_sip->collision_physics;
		const approach_limits reorient{cp.reorient_max_z,     cp.reorient_min_z,     cp.reorient_min_y,
		                               cp.reorient_max_x,     cp.reorient_max_angle, cp.reorient_min_angle,
		                               cp.reorient_max_rot_angle};
		if (approach_within(reorient, local_vel, up_dot, fwd_dot, right_dot)) {
			// Sideways drift sets the yaw, and only above a horizontal speed of 2. With x 3 and z
			// 4 the speed is 5 and the ratio 0.6, which is clamped to 0.5 before reorient_mult is
			// applied.
			const float s = std::sqrt(local_vel.xyz.x * local_vel.xyz.x + local_vel.xyz.z * local_vel.xyz.z);
			const float side = s > 0.0f ? local_vel.xyz.x / s : 0.0f;
			const float yaw = s > 2.0f ? std::clamp(side, -0.5f, 0.5f) * cp.reorient_mult : 0.0f;
			const vec3d turn = vm_vec_new(fwd_dot * cp.reorient_mult - cp.landing_rest_angle, yaw,
			                              -right_dot * cp.reorient_mult);
			vm_vec_add2(&lighter->phys_info.rotvel, &turn);
		}
	}

	// Puts the light object back where its centre was at contact. This has to come before the
	// heavy object is shifted, since the stored centre is relative to the heavy position used by
	// the sweep.
	if (apply && may_move(lighter)) {
		vm_vec_add(&lighter->pos, &heavy->pos, &hit->light_collision_cm_pos);
	}

	vec3d direction_light;
	vm_vec_sub(&direction_light, &hit->light_rel_vel, &submodel_vel);
	vm_vec_normalize_safe(&direction_light, true);
	// Splits the separation by mass so that the lighter object moves further. With masses 900 and
	// 100, m is 0.9: the heavy one shifts 0.02 along the path and the light one 0.18 back. A prop
	// leaves the whole shift to the other object.
	float m = heavy->phys_info.mass / std::max(heavy->phys_info.mass + lighter->phys_info.mass, FLT_MIN);
	if (heavy->type == OBJ_PROP) {
		m = 1.0f;
	} else if (lighter->type == OBJ_PROP) {
		m = 0.0f;
	}
	if (apply && may_move(heavy)) {
		Assertion(!vec_is_nan(direction_light), "!vm_is_vec_nan(&direction_light)");
		vm_vec_scale_add2(&heavy->pos, &direction_light, 0.2f * (1.0f - m));
		vm_vec_scale_add2(&heavy->pos, &normal, -0.1f * (1.0f - m));
	}

	// Restarts the delay on the other ship, not the player's own, which is the timestamp that
	// may_be_collided_on_client reads for the next contact.
	if (client && apply) {
		if (player_light && heavy->type == OBJ_SHIP) {
			Ships[heavy->instance].multi_client_collision_timestamp =
			    _timestamp(calculate_next_multiplayer_client_collision_time(j));
		} else if (lighter->type == OBJ_SHIP) {
			Ships[lighter->instance].multi_client_collision_timestamp =
			    _timestamp(calculate_next_multiplayer_client_collision_time(j));
		}
	}

	// A landing ship gets just a small lift off the surface, because the mass-based push back
	// along its path would disturb the touchdown. This step does not depend on apply.
	if (hit->is_landing) {
		vm_vec_scale_add2(&lighter->pos, &normal, 0.05f);
	} else if (may_move(lighter)) {
		vm_vec_scale_add2(&lighter->pos, &direction_light, -0.2f * m);
		vm_vec_scale_add2(&lighter->pos, &normal, 0.1f * m);
	}

	if (replaced_mass != nullptr) {
		*replaced_mass = saved_mass;
	}
}

// The part above 5 counts half, so 15 becomes 10, and the curve has no jump at 5.
float compress_collision_damage(float damage)
{
	return damage > 5.0f ? 5.0f + (damage - 5.0f) / 2.0f : damage;
}

void collide_force_player_interpolation(int objnum)
{
	oo_interp_record* rec = multi_oo_interp_record(objnum);
	Assertion(rec != nullptr,
	          "Somehow the collision code thinks there is not a player ship interp record in multi when "
	          "there really *should* be.  This is a coder mistake, please report!");
	if (rec != nullptr) {
		rec->force_interpolation_mode = true;
	}
}

// ship_objp must be a ship with a valid instance, as the index is used unchecked. During the
// warpout speedup the higher of the two speeds wins.
float ship_top_speed_estimate(const object* ship_objp)
{
	float speed = ship_get_max_speed(&Ships[ship_objp->instance]);
	if (ship_is_beginning_warpout_speedup(ship_objp)) {
		speed = std::max(speed, ship_get_warpout_speed(ship_objp));
	}
	return speed;
}

