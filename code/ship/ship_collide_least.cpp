#include "object/object.h"
#include "ship/ship.h"
#include "model/model.h"
#include "physics/physics.h"

void ship_apply_local_damage(object* ship_objp, object*, const vec3d*, float damage, int, int, bool, int,
                             const vec3d*, float, const vec3d*, DamageSource)
{
	ship_objp->hull_strength -= damage;
}

// Least version: the push of the flight model, without the ship layer's docked-group and
// multiplayer handling.
void ship_apply_whack(const vec3d* force, const vec3d* hit_pos, object* objp)
{
	// The flight model takes the lever arm from the ship's centre.
	vec3d rel_hit_pos;
	vm_vec_sub(&rel_hit_pos, hit_pos, &objp->pos);
	physics_calculate_and_apply_whack(force, &rel_hit_pos, &objp->phys_info, &objp->orient,
	                                  &objp->phys_info.I_body_inv);
}

void ship_apply_global_damage(object* ship_objp, object*, const vec3d*, float damage, int, DamageSource)
{
	ship_objp->hull_strength -= damage;
}

float ship_get_max_speed(const ship* shipp)
{
	const int si = shipp->ship_info_index;
	if (si >= 0 && si < static_cast<int>(Ship_info.size())) {
		return Ship_info[si].max_vel.xyz.z;
	}
	return shipp->objnum >= 0 ? Objects[shipp->objnum].phys_info.max_vel.xyz.z : 0.0f;
}

// Least version: no warp parameters yet, so a warp-out leaves at the ship's own top speed.
float ship_get_warpout_speed(const object* objp)
{
	return ship_get_max_speed(&Ships[objp->instance]);
}

int ship_is_beginning_warpout_speedup(const object*)
{
	return 0;
}

// Least version: classes have no sound variants yet.
gamesnd_id ship_get_sound(const object*, GameSounds id)
{
	return gamesnd_of(id);
}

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
	if (mc.num_hits > 0 && hitpos != nullptr) {
		*hitpos = mc.hit_point_world;
	}
	return mc.num_hits;
}

#include <cmath>

#include "object/objectshield.h"

bool ship_is_arriving(const ship* shipp, ship_arrival_stage stage, bool)
{
	// Least version: docked partners are not consulted yet.
	const bool s1 = shipp->flags[Ship::Ship_Flags::Arriving_stage_1];
	const bool s2 = shipp->flags[Ship::Ship_Flags::Arriving_stage_2];
	switch (stage) {
	case ship_arrival_stage::STAGE1:
		return s1;
	case ship_arrival_stage::STAGE2:
		return s2;
	case ship_arrival_stage::BOTH:
		break;
	}
	return s1 || s2;
}

int get_quadrant(const vec3d* pnt, const object*)
{
	// Front and rear own the cones around the z axis, the sides the rest.
	if (std::fabs(pnt->xyz.z) >= std::fabs(pnt->xyz.x)) {
		return pnt->xyz.z >= 0.0f ? 0 : 2;
	}
	return pnt->xyz.x >= 0.0f ? 1 : 3;
}

bool ship_is_shield_up(const object* objp, int quadrant)
{
	if (quadrant < 0 || quadrant >= static_cast<int>(objp->shield_quadrant.size())) {
		return false;
	}
	return shield_get_quad(objp, quadrant) > 0.0f;
}

bool point_is_clipped_by_warp(const vec3d* point, const WarpEffect* effect)
{
	if (effect == nullptr) {
		return false;
	}
	vec3d rel;
	vm_vec_sub(&rel, point, &effect->pos);
	return vm_vec_dot(&rel, &effect->orient.vec.fvec) < 0.0f;
}

void add_shield_point(int, int, const vec3d*, float) {}
