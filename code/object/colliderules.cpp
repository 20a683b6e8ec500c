/*
 * Decides which object pairs can be skipped, when a weapon's pair is next worth testing, and
 * whether a path will run into something. weapon_will_never_hit either rules a pair out or writes
 * its next_check_time, using the motion flags that collide_apply_gravity_flags_weapons sets on
 * weapons. collide_remove_weapons reads the test times held in Collision_cached_pairs and deletes
 * weapons that expire before any of them. The remaining functions are geometric look-aheads that
 * leave the objects as they found them.
 */
#include <cfloat>
#include <cmath>

#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/fix.h"
#include "math/fvi.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

bool gravity_near_zero()
{
	const vec3d& g = The_mission.gravity;
	return std::fabs(g.xyz.x) < FLT_EPSILON && std::fabs(g.xyz.y) < FLT_EPSILON && std::fabs(g.xyz.z) < FLT_EPSILON;
}

// Closing speed of a weapon on other, as the first-contact and never-hit rules measure it.
float weapon_closing_speed(const object* w, const weapon_info& wip, const object* other)
{
	if (wip.subtype == WP_LASER) {
		vec3d rel;
		vm_vec_sub(&rel, &w->phys_info.vel, &other->phys_info.vel);
		return -vm_vec_dot(&rel, &w->orient.vec.fvec);
	}
	return vm_vec_dot(&other->phys_info.vel, &w->phys_info.vel);
}

// Returns 1 when the weapon's life (seconds) ends before the earliest contact (milliseconds), so
// the pair can be dropped. Otherwise the test is set 200 ms early: contact at 1000 ms is tested in
// 800 ms, while contact at 250 ms leaves only 50 ms and is tested at once.
int schedule(obj_pair* pair, float earliest_ms, float lifeleft)
{
	if (earliest_ms > 1000.0f * lifeleft) {
		return 1;
	}
	const int t = static_cast<int>(earliest_ms - 200.0f);
	pair->next_check_time = t > 100 ? timestamp(t) : timestamp(0);
	return 0;
}

} // namespace

int reject_obj_pair_on_parent(const object* A, const object* B)
{
	if (A->flags[Object::Object_Flags::Collides_with_parent] || B->flags[Object::Object_Flags::Collides_with_parent]) {
		return 0;
	}
	// A ship always collides with its own debris.
	if (A->type == OBJ_SHIP && B->type == OBJ_DEBRIS && B->parent_sig == A->signature) {
		return 0;
	}
	if (B->type == OBJ_SHIP && A->type == OBJ_DEBRIS && A->parent_sig == B->signature) {
		return 0;
	}
	// Signatures are compared, not object indices, so an object that has taken over a dead
	// parent's slot is not mistaken for the parent.
	if (A->parent_sig == B->signature || B->parent_sig == A->signature) {
		return 1;
	}
	return 0;
}

// Group ids are bit masks: 1 and 3 share a bit and are rejected, 1 and 2 are not. An object with
// id 0 is in no group and is not rejected here.
bool reject_due_collision_groups(const object* A, const object* B)
{
	return A->collision_group_id != 0 && B->collision_group_id != 0 &&
	       (A->collision_group_id & B->collision_group_id) != 0;
}

int weapon_will_never_hit(const object* obj_weapon, const object* other, obj_pair* current_pair)
{
	Assertion(obj_weapon->type == OBJ_WEAPON, "obj_weapon->type == OBJ_WEAPON");
	const weapon& wp = Weapons[obj_weapon->instance];
	const weapon_info& wip = Weapon_info[wp.weapon_info_index];
	const bool turns = wip.wi_flags[Weapon::Info_Flags::Turns];
	const bool no_gravity = gravity_near_zero() || obj_weapon->phys_info.gravity_const == 0.0f;

	if (!turns || !no_gravity) {
		vec3d to_other;
		vm_vec_sub(&to_other, &other->pos, &obj_weapon->pos);
		if (weapon_closing_speed(obj_weapon, wip, other) <= 0.0f &&
		    vm_vec_dot(&obj_weapon->orient.vec.fvec, &to_other) <= -other->radius) {
			return 1;
		}
	}
	// Without a pair there is nowhere to store a test time, so the caller only learns the result
	// of the test above.
	if (current_pair == nullptr) {
		return 0;
	}

	const bool const_vel = (obj_weapon->phys_info.flags & PHYS_CONST_VEL) != 0;
	float vw;
	if (const_vel) {
		vw = obj_weapon->phys_info.speed;
	} else if (wp.lssm_stage == 5) {
		vw = wip.lssm_stage5_vel;
	} else if (no_gravity) {
		vw = wp.weapon_max_vel;
	} else {
		// Gravity can add at most its strength times the remaining life: 100 m/s with 5 s left
		// under 10 m/s² gives 150.
		vw = obj_weapon->phys_info.speed + wp.lifeleft * vm_vec_mag(&The_mission.gravity);
	}
	float vo = other->phys_info.max_vel.xyz.z;
	// Keeps vo at 10 or more, so a target with little or no top speed can still be divided by
	// below and is still allowed some drift.
	if (vo < 10.0f) {
		vo = other->phys_info.speed * other->phys_info.speed > 100.0f ? other->phys_info.speed + 10.0f : 10.0f;
	}

	// The path may bend or change speed, so the bound assumes both close head-on at full speed.
	// With 1000 m to cover at 400 + 100 m/s, contact takes at least 2000 ms: a weapon with 1.5 s
	// left never hits, one with 3 s left is tested in 1800 ms.
	if (turns || !const_vel) {
		const float d = vm_vec_dist(&obj_weapon->pos, &other->pos) - (10.0f + other->radius);
		if (d > 0.0f) {
			const int t = static_cast<int>(1000.0f * d / (vw + vo));
			if (static_cast<float>(t) > 1000.0f * wp.lifeleft) {
				return 1;
			}
			if (t - 200 > 100) {
				current_pair->next_check_time = timestamp(t - 200);
				return 0;
			}
		}
		current_pair->next_check_time = timestamp(0);
		return 0;
	}

	// Equal speeds would make the quadratic's leading term zero and divide by zero below, so the
	// pair is simply tested at once.
	if (vw == vo) {
		current_pair->next_check_time = timestamp(0);
		return 0;
	}
	vec3d dx;
	vm_vec_sub(&dx, &obj_weapon->pos, &other->pos);
	// On a straight path, finds when the weapon enters the sphere the target could have reached,
	// which has radius vo * (t + dt) at time t; dt is the head start that covers the target's
	// radius plus 10 m. Example: 650 m apart, flying straight at it, vw 500, vo 100, radius 40: dt
	// is 0.5, the roots are 1.0 and 1.75 s, and the test falls due after 800 ms.
	const float dt = (other->radius + 10.0f) / vo;
	const float a = vw * vw - vo * vo;
	const float b = 2.0f * (vm_vec_dot(&dx, &obj_weapon->phys_info.vel) - vo * vo * dt);
	const float c = vm_vec_mag_squared(&dx) - vo * vo * dt * dt;
	const float disc = b * b - 4.0f * a * c;
	if (disc < 0.0f) {
		// Without real roots the weapon stays on one side of the growing sphere: a negative c
		// means it is already inside, otherwise it never gets in.
		if (c < 0.0f) {
			current_pair->next_check_time = timestamp(0);
			return 0;
		}
		return 1;
	}
	const float root = std::sqrt(disc);
	const float r1 = 1000.0f * (-b + root) / (2.0f * a);
	const float r2 = 1000.0f * (-b - root) / (2.0f * a);
	float earliest;
	// A faster weapon is inside the sphere between the two roots: both ahead means it enters at
	// the smaller, one ahead means it is inside now, none ahead means it has passed.
	if (vw > vo) {
		const float e = std::min(r1, r2);
		const float f = std::max(r1, r2);
		if (e > 0.0f) {
			earliest = e;
		} else if (f > 0.0f) {
			current_pair->next_check_time = timestamp(0);
			return 0;
		} else {
			return 1;
		}
	} else {
		// For a slower weapon a is negative, which makes r2 the larger root. The sphere outgrows
		// the weapon, so once inside it stays inside, and no positive r2 means it is inside
		// already.
		if (r2 > 0.0f) {
			earliest = r2;
		} else {
			current_pair->next_check_time = timestamp(0);
			return 0;
		}
	}
	return schedule(current_pair, earliest, wp.lifeleft);
}

// Tells whether two spheres moving over the same time span meet, by halving both paths together so
// that matching points share a moment.
int collide_subdivide(const vec3d* p0, const vec3d* p1, float prad, const vec3d* q0, const vec3d* q1, float qrad)
{
	const float a = vm_vec_dist(p0, p1);
	const float b = vm_vec_dist(q0, q1);
	const float c = vm_vec_dist(p1, q1);
	const float r = prad + qrad;
	// Looking back from the end points, the gap can shrink by no more than both path lengths.
	if (c >= a + b + r) {
		return 0;
	}
	if (c < r || vm_vec_dist(p0, q0) < r) {
		return 1;
	}
	// Ends the recursion: with both ends clear, paths this short count as a miss.
	if (std::max(a, b) < r + 1.0f) {
		return 0;
	}
	vec3d pm, qm;
	vm_vec_avg(&pm, p0, p1);
	vm_vec_avg(&qm, q0, q1);
	return collide_subdivide(p0, &pm, prad, q0, &qm, qrad) || collide_subdivide(&pm, p1, prad, &qm, q1, qrad);
}

int objects_will_collide(object* A, const object* B, float duration, float radius_scale)
{
	// A is moved to its future position only for the test, so every way out must pass the line
	// that restores it.
	const vec3d old_pos = A->pos;
	vm_vec_scale_add2(&A->pos, &A->phys_info.vel, duration);
	int result;
	if (radius_scale == 0.0f) {
		vec3d hitpos;
		result = ship_check_collision_fast(B, A, &hitpos) != 0;
	} else {
		// B is held still, and its distance to A's path is compared with the scaled radii: 10 and
		// 20 at scale 1.5 meet within 45.
		vec3d nearest = old_pos;
		if (A->phys_info.speed != 0.0f) {
			fvi_closest_point_on_line_segment(&nearest, &B->pos, &old_pos, &A->pos);
		}
		result = vm_vec_dist(&B->pos, &nearest) < (A->radius + B->radius) * radius_scale;
	}
	A->pos = old_pos;
	return result;
}

int vector_object_collision(const vec3d* start_pos, const vec3d* end_pos, const object* objp, float radius_scale)
{
	vec3d seg, to_obj;
	vm_vec_sub(&seg, end_pos, start_pos);
	vm_vec_sub(&to_obj, &objp->pos, start_pos);
	const float len2 = vm_vec_mag_squared(&seg);
	if (len2 <= 0.0f) {
		return 0;
	}
	const float t = vm_vec_dot(&seg, &to_obj) / len2;
	// Only an object abreast of the segment counts; one whose centre projects beyond either end is
	// a miss, even if its sphere overlaps that end.
	if (t < 0.0f || t > 1.0f) {
		return 0;
	}
	vec3d closest;
	vm_vec_scale_add(&closest, start_pos, &seg, t);
	return vm_vec_dist(&closest, &objp->pos) < objp->radius * radius_scale;
}

int collide_remove_weapons()
{
	// 255 marks an unused slot, 0 a weapon with no live pair seen, 1 one to keep, 2 one to delete.
	// Weapons left at 0 stay.
	static ubyte crw_status[MAX_WEAPONS];
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		crw_status[i] = Weapons[i].objnum < 0 ? 255 : 0;
	}
	// A weapon may go only when every live pair of it says it expires before its next test: one
	// pair that can still hit keeps it, whatever order the cache is walked in.
	for (auto& kv : Collision_cached_pairs) {
		const collider_pair& entry = kv.second;
		if (!entry.initialized) {
			continue;
		}
		object* const objs[2] = {entry.a, entry.b};
		const int sigs[2] = {entry.signature_a, entry.signature_b};
		for (int k = 0; k < 2; ++k) {
			const object* objp = objs[k];
			// A differing signature means the object slot was reused after the pair was cached.
			if (objp == nullptr || objp->type != OBJ_WEAPON || objp->signature != sigs[k] || objp->instance < 0) {
				continue;
			}
			// A time of -1 means no further test is due, so that pair cannot keep the weapon.
			const float until = entry.next_check_time == -1
			                        ? FLT_MAX
			                        : static_cast<float>(timestamp_until(entry.next_check_time)) / 1000.0f;
			ubyte& status = crw_status[objp->instance];
			if (Weapons[objp->instance].lifeleft >= until) {
				status = 1;
			} else if (status != 1) {
				status = 2;
			}
		}
	}
	// A second walk is needed because a status is final only after every pair was seen. It resets
	// the pairs before the deletions, while the objects can still be matched by signature.
	for (auto& kv : Collision_cached_pairs) {
		collider_pair& entry = kv.second;
		const object* const objs[2] = {entry.a, entry.b};
		const int sigs[2] = {entry.signature_a, entry.signature_b};
		for (int k = 0; k < 2; ++k) {
			const object* objp = objs[k];
			if (entry.initialized && objp != nullptr && objp->type == OBJ_WEAPON && objp->signature == sigs[k] &&
			    objp->instance >= 0 && crw_status[objp->instance] == 2) {
				entry.initialized = false;
			}
		}
	}
	int removed = 0;
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (crw_status[i] == 2) {
			Assertion(Weapons[i].objnum != -1, "Weapons[i].objnum != -1");
			obj_delete(Weapons[i].objnum);
			++removed;
		}
	}
	return removed;
}

void collide_apply_gravity_flags_weapons()
{
	const bool zero_gravity = vm_vec_mag_squared(&The_mission.gravity) == 0.0f;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type != OBJ_WEAPON || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const weapon& wp = Weapons[objp->instance];
		const weapon_info& wip = Weapon_info[wp.weapon_info_index];
		if (wip.is_homing() && !wp.weapon_flags[Weapon::Weapon_Flags::No_homing]) {
			continue;
		}
		// A weapon still speeding up keeps its own motion until it reaches full speed.
		if (wip.acceleration_time > 0.0f &&
		    Missiontime - wp.creation_time < static_cast<fix>(wip.acceleration_time * 65536.0f)) {
			continue;
		}
		// The two flags exclude each other, so setting one must clear the other.
		if (zero_gravity || objp->phys_info.gravity_const == 0.0f) {
			objp->phys_info.flags |= PHYS_CONST_VEL;
			objp->phys_info.flags &= ~PHYS_BALLISTIC;
		} else {
			objp->phys_info.flags |= PHYS_BALLISTIC;
			objp->phys_info.flags &= ~PHYS_CONST_VEL;
		}
	}
}

// Sweeps a sphere along the segment against the ship's model, held at its present position and
// orientation, and returns the number of hits.
int pp_collide(const vec3d* curpos, const vec3d* goalpos, const object* goalobjp, float radius)
{
	Assertion(goalobjp->type == OBJ_SHIP, "goalobjp->type == OBJ_SHIP");
	const ship& s = Ships[goalobjp->instance];
	mc_info mc;
	mc.model_instance_num = s.model_instance_num;
	mc.model_num = (s.ship_info_index >= 0 && s.ship_info_index < static_cast<int>(Ship_info.size()))
	                   ? Ship_info[s.ship_info_index].model_num
	                   : -1;
	mc.orient = &goalobjp->orient;
	mc.pos = &goalobjp->pos;
	mc.p0 = curpos;
	mc.p1 = goalpos;
	mc.radius = radius;
	mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
	model_collide(&mc);
	return mc.num_hits;
}

int collide_predict_large_ship(const object* objp, float distance)
{
	const bool self_big = objp->type == OBJ_SHIP && Ships[objp->instance].ship_info_index >= 0 &&
	                      Ships[objp->instance].ship_info_index < static_cast<int>(Ship_info.size()) &&
	                      Ship_info[Ships[objp->instance].ship_info_index].is_big_or_huge();
	vec3d goal;
	vm_vec_scale_add(&goal, &objp->pos, &objp->orient.vec.fvec, distance);
	// Leaves half a radius of clearance, up to a cap: radius 20 sweeps 30, radius 60 sweeps 70
	// instead of 90.
	const float sweep_radius = std::min(1.5f * objp->radius, 70.0f);
	for (object* other = GET_FIRST(&obj_used_list); other != END_OF_LIST(&obj_used_list); other = GET_NEXT(other)) {
		if (other == objp || other->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (other->type == OBJ_SHIP) {
			const int si = Ships[other->instance].ship_info_index;
			if (si < 0 || si >= static_cast<int>(Ship_info.size()) || !Ship_info[si].is_big_or_huge() ||
			    dock_check_find_docked_object(const_cast<object*>(objp), other)) {
				continue;
			}
			if (pp_collide(&objp->pos, &goal, other, sweep_radius)) {
				return 1;
			}
		} else if (other->type == OBJ_ASTEROID && !self_big) {
			const float reach = distance * 2.5f + other->radius;
			if (vm_vec_dist(&objp->pos, &other->pos) >= (distance + other->radius) * 2.5f) {
				continue;
			}
			const float both = other->radius + objp->radius;
			if (both <= 0.0f) {
				continue;
			}
			// Samples the path ahead at intervals no shorter than the summed radii. With distance
			// 100, asteroid radius 30 and own radius 20, reach is 280 and both is 50, giving 5
			// samples 56 apart, the first at the object itself.
			const int steps = static_cast<int>(reach / both);
			if (steps <= 0) {
				continue;
			}
			const float step = reach / static_cast<float>(steps);
			vec3d p = objp->pos;
			for (int i = 0; i < steps; ++i) {
				if (vm_vec_dist(&p, &other->pos) < both) {
					return 1;
				}
				vm_vec_scale_add2(&p, &objp->orient.vec.fvec, step);
			}
		}
	}
	return 0;
}
