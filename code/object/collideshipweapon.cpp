#include <cfloat>
#include <cmath>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

float frame_seconds()
{
	return static_cast<float>(Frametime) / 65536.0f;
}

bool gravity_applies(const object* weapon_objp)
{
	const vec3d& g = The_mission.gravity;
	const bool near_zero =
		std::fabs(g.xyz.x) < FLT_EPSILON && std::fabs(g.xyz.y) < FLT_EPSILON && std::fabs(g.xyz.z) < FLT_EPSILON;
	return !near_zero && weapon_objp->phys_info.gravity_const != 0.0f;
}

// The weapon's path this frame, time_limit seconds extended, corrected for mission gravity.
void weapon_path(const object* weapon_objp, float time_limit, vec3d* start, vec3d* end)
{
	*start = weapon_objp->last_pos;
	vm_vec_scale_add(end, &weapon_objp->pos, &weapon_objp->phys_info.vel, time_limit);
	if (gravity_applies(weapon_objp)) {
		const float ft = frame_seconds();
		vm_vec_scale_add2(start, &The_mission.gravity, -ft * ft / 12.0f);
		vm_vec_scale_add2(end, &The_mission.gravity, -ft * ft / 12.0f);
	}
}

int ship_model_num(const object* ship_objp)
{
	const int si = Ships[ship_objp->instance].ship_info_index;
	return (si >= 0 && si < static_cast<int>(Ship_info.size())) ? Ship_info[si].model_num : -1;
}

const ship_info* ship_class(const object* ship_objp)
{
	const int si = Ships[ship_objp->instance].ship_info_index;
	return (si >= 0 && si < static_cast<int>(Ship_info.size())) ? &Ship_info[si] : nullptr;
}

// Milliseconds from now to the hit along a path that starts one frame ago and ends time_limit ahead.
int hit_time_ms(float hit_dist, float time_limit)
{
	return static_cast<int>(1000.0f * (hit_dist * (frame_seconds() + time_limit) - frame_seconds()));
}

// The damage, force and whack of a hit.
void ship_weapon_do_hit_stuff(object* ship_objp, object* weapon_objp, const vec3d* world_hitpos, int quadrant_num)
{
	weapon_hit(weapon_objp, ship_objp, world_hitpos, quadrant_num);
	const weapon& wp = Weapons[weapon_objp->instance];
	const weapon_info& wip = Weapon_info[wp.weapon_info_index];
	float damage = wip.damage;
	if (wip.damage_time >= 0.0f && wp.lifeleft <= wip.damage_time) {
		if (wip.atten_damage >= 0.0f) {
			damage = (wip.damage - wip.atten_damage) * (wp.lifeleft / wip.damage_time) + wip.atten_damage;
		} else {
			damage = wip.damage * (wp.lifeleft / wip.damage_time);
		}
	}
	vec3d force;
	vm_vec_copy_scale(&force, &weapon_objp->phys_info.vel, wip.mass);
	ship_apply_local_damage(ship_objp, weapon_objp, world_hitpos, damage, quadrant_num);
	if (vm_vec_mag_squared(&force) > 0.0f) {
		physics_calculate_and_apply_whack(&force, world_hitpos, &ship_objp->phys_info, &ship_objp->orient,
		                                  &ship_objp->phys_info.I_body_inv);
	}
}

collision_result as_result(bool never_recheck, const ship_weapon_check& c, collision_process_fn fn)
{
	collision_result r;
	r.never_recheck = never_recheck;
	if (c.process) {
		r.collision_data = c.data;
		r.process_collision = fn;
	}
	return r;
}

} // namespace

float estimate_ship_speed_upper_limit(const object* objp, float time)
{
	if (objp->type != OBJ_SHIP) {
		return objp->phys_info.speed;
	}
	const ship_info* sip = ship_class(objp);
	const float max_z = sip != nullptr ? sip->max_vel.xyz.z : objp->phys_info.max_vel.xyz.z;
	const float delta_v = max_z - objp->phys_info.speed;
	if (objp->phys_info.forward_accel_time_const == 0.0f) {
		return objp->phys_info.speed;
	}
	return objp->phys_info.speed + delta_v * (1.0f - std::exp(-time / objp->phys_info.forward_accel_time_const));
}

ship_weapon_check ship_weapon_check_collision(const object* ship_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit)
{
	ship_weapon_check out;
	const float dist = vm_vec_dist(&ship_objp->pos, &weapon_objp->pos);
	out.data.should_update_danger_weapon = dist < weapon_objp->phys_info.speed;
	out.process = out.data.should_update_danger_weapon;

	vec3d start, end;
	weapon_path(weapon_objp, time_limit, &start, &end);
	mc_info hull;
	hull.model_instance_num = Ships[ship_objp->instance].model_instance_num;
	hull.model_num = ship_model_num(ship_objp);
	hull.orient = &ship_objp->orient;
	hull.pos = &ship_objp->pos;
	hull.p0 = &start;
	hull.p1 = &end;
	const ship_info* sip = ship_class(ship_objp);
	hull.lod = sip != nullptr ? sip->collision_lod : 0;

	bool shield_hit = false;
	mc_info shield = hull;
	if (!ship_objp->flags[Object::Object_Flags::No_shields]) {
		shield.flags = MC_CHECK_SHIELD;
		shield_hit = model_collide(&shield) != 0;
	}
	hull.flags = MC_CHECK_MODEL;
	const bool hull_hit = model_collide(&hull) != 0;

	int quadrant_num = -1;
	if (shield_hit) {
		// No model has shield triangles yet, so a shield hit needs the quadrant rules of the
		// shield layer; until then the hull takes it.
		shield_hit = false;
	}
	const mc_info* hit = shield_hit ? &shield : (hull_hit ? &hull : nullptr);
	if (next_hit != nullptr && hit != nullptr) {
		*next_hit = hit_time_ms(hit->hit_dist, time_limit);
		if (*next_hit > 0) {
			ship_weapon_check future;
			future.process = out.data.should_update_danger_weapon;
			future.no_hit = false;
			future.data.should_update_danger_weapon = out.data.should_update_danger_weapon;
			return future;
		}
	}
	out.process = out.process || hit != nullptr;
	if (hit != nullptr) {
		out.data.mc = *hit;
	}
	out.data.shield_collision = out.process;
	out.data.quadrant_num = quadrant_num;
	out.no_hit = hit == nullptr;
	return out;
}

ship_weapon_check check_inside_radius_for_big_ships(const object* big_objp, const object* weapon_objp,
                                                    obj_pair* pair, bool* never_recheck)
{
	const float max_error = std::max(big_objp->radius / 75.0f, 2.0f);
	const float wmax = std::max(weapon_objp->phys_info.max_vel.xyz.z, vm_vec_mag(&weapon_objp->phys_info.vel));
	Assertion(!gravity_applies(weapon_objp), "check_inside_radius_for_big_objects being used for a ballistic weapon");
	const float dist = vm_vec_dist(&big_objp->pos, &weapon_objp->pos);
	float time_to_exit = (big_objp->radius + dist) / (wmax - big_objp->phys_info.max_vel.xyz.z);
	const float ship_speed = estimate_ship_speed_upper_limit(big_objp, time_to_exit);
	time_to_exit = (big_objp->radius + dist) / (wmax - ship_speed);

	vec3d error_vel = big_objp->phys_info.vel;
	vm_vec_scale_add2(&error_vel, &weapon_objp->orient.vec.fvec,
	                  -vm_vec_dot(&big_objp->phys_info.vel, &weapon_objp->orient.vec.fvec));
	float e = vm_vec_mag(&error_vel);
	const float accel = big_objp->phys_info.forward_accel_time_const;
	if (accel > 0.0f) {
		e += 0.5f * (big_objp->phys_info.max_vel.xyz.z - e) * (time_to_exit / accel);
	}
	const float error_at_exit = e * time_to_exit;
	const float time_to_max_error = error_at_exit > 0.0f ? max_error / error_at_exit * time_to_exit : FLT_MAX;
	const float limit_time = std::min(Weapons[weapon_objp->instance].lifeleft, time_to_exit);

	int hit_time = 0;
	ship_weapon_check c = big_objp->type == OBJ_PROP
	                          ? prop_weapon_check_collision(big_objp, weapon_objp, limit_time, &hit_time)
	                          : ship_weapon_check_collision(big_objp, weapon_objp, limit_time, &hit_time);
	if (!c.no_hit) {
		if (hit_time < 0) {
			*never_recheck = true;
			return c;
		}
		pair->next_check_time = hit_time > 200 ? timestamp(hit_time - 200) : 1;
		*never_recheck = false;
		return c;
	}
	if (limit_time > time_to_max_error) {
		const float ms = 1000.0f * time_to_max_error;
		pair->next_check_time = ms > 200.0f ? timestamp(static_cast<int>(ms - 200.0f)) : 1;
		*never_recheck = false;
		return c;
	}
	*never_recheck = true;
	return c;
}

collision_result collide_ship_weapon_check(obj_pair* pair)
{
	const object* ship_objp = pair->a;
	const object* weapon_objp = pair->b;
	Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	Assertion(weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	if (reject_due_collision_groups(ship_objp, weapon_objp)) {
		return {};
	}
	const ship_info* sip = ship_class(ship_objp);
	const float dist2 = vm_vec_dist_squared(&ship_objp->pos, &weapon_objp->pos);
	if (sip != nullptr && sip->is_big_or_huge() && (weapon_objp->phys_info.flags & PHYS_CONST_VEL) &&
	    dist2 < 1.2f * ship_objp->radius * ship_objp->radius) {
		bool never = false;
		const ship_weapon_check c = check_inside_radius_for_big_ships(ship_objp, weapon_objp, pair, &never);
		return as_result(never, c, ship_weapon_process_collision);
	}
	const ship_weapon_check c = ship_weapon_check_collision(ship_objp, weapon_objp, 0.0f, nullptr);
	const bool never = c.no_hit ? weapon_will_never_hit(weapon_objp, ship_objp, pair) != 0 : false;
	return as_result(never, c, ship_weapon_process_collision);
}

bool collide_ship_weapon(obj_pair* pair)
{
	collision_result r = collide_ship_weapon_check(pair);
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(pair, r.collision_data);
	}
	return r.never_recheck;
}

void ship_weapon_process_collision(obj_pair* pair, const std::any& data)
{
	object* ship_objp = pair->a;
	object* weapon_objp = pair->b;
	const auto& d = std::any_cast<const ship_weapon_collision_data&>(data);
	if (d.should_detonate) {
		Weapons[weapon_objp->instance].lifeleft = 0.001f;
		return;
	}
	if (!d.mc.has_value()) {
		return;
	}
	ship_weapon_do_hit_stuff(ship_objp, weapon_objp, &d.mc->hit_point_world, d.quadrant_num);
}

// ---- Props -------------------------------------------------------------------------------------

ship_weapon_check prop_weapon_check_collision(const object* prop_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit)
{
	Assertion(prop_objp != nullptr && prop_objp->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	Assertion(weapon_objp != nullptr && weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	vec3d start, end;
	weapon_path(weapon_objp, time_limit, &start, &end);
	mc_info mc;
	const auto& slot = Props[prop_objp->instance];
	if (slot.has_value()) {
		mc.model_instance_num = slot->model_instance_num;
		const int pi = slot->prop_info_index;
		mc.model_num = (pi >= 0 && pi < static_cast<int>(Prop_info.size())) ? Prop_info[pi].model_num : -1;
	}
	mc.orient = &prop_objp->orient;
	mc.pos = &prop_objp->pos;
	mc.p0 = &start;
	mc.p1 = &end;
	mc.flags = MC_CHECK_MODEL;
	const bool hit = model_collide(&mc) != 0;
	ship_weapon_check out;
	if (next_hit != nullptr && hit) {
		*next_hit = hit_time_ms(mc.hit_dist, time_limit);
		if (*next_hit > 0) {
			out.process = false;
			out.no_hit = false;
			return out;
		}
	}
	out.process = hit;
	out.no_hit = !hit;
	out.data.mc = mc;
	out.data.shield_collision = hit;
	return out;
}

void prop_weapon_process_collision(obj_pair* pair, const std::any& data)
{
	const auto& d = std::any_cast<const ship_weapon_collision_data&>(data);
	if (!d.mc.has_value()) {
		return;
	}
	// A prop takes no damage: only the weapon's impact happens.
	weapon_hit(pair->b, pair->a, &d.mc->hit_point_world, -1);
}

bool collide_prop_weapon(obj_pair* pair)
{
	const object* prop_objp = pair->a;
	const object* weapon_objp = pair->b;
	if (reject_due_collision_groups(prop_objp, weapon_objp)) {
		return false;
	}
	const float dist2 = vm_vec_dist_squared(&prop_objp->pos, &weapon_objp->pos);
	if (prop_objp->radius > 500.0f && (weapon_objp->phys_info.flags & PHYS_CONST_VEL) &&
	    dist2 < 1.2f * prop_objp->radius * prop_objp->radius) {
		bool never = false;
		const ship_weapon_check c = check_inside_radius_for_big_ships(prop_objp, weapon_objp, pair, &never);
		if (c.process) {
			prop_weapon_process_collision(pair, std::any(c.data));
		}
		return never;
	}
	const ship_weapon_check c = prop_weapon_check_collision(prop_objp, weapon_objp, 0.0f, nullptr);
	if (c.process) {
		prop_weapon_process_collision(pair, std::any(c.data));
	}
	return c.no_hit ? weapon_will_never_hit(weapon_objp, prop_objp, pair) != 0 : false;
}
