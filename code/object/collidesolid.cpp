#include <cfloat>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "io/timer.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "physics/physics.h"
#include "ship/ship.h"

namespace {

bool may_move(const object* objp)
{
	return !objp->flags[Object::Object_Flags::Dont_change_position] &&
	       !objp->flags[Object::Object_Flags::Immobile];
}

// The impulse-side factor of one object: rotation through its inverse inertia plus 1/mass.
float impulse_factor(const object* objp, const vec3d* r, const vec3d* dir, vec3d* d_out, float rotation_factor)
{
	vec3d rxd, tmp;
	vm_vec_cross(&rxd, r, dir);
	matrix i_inv;
	// World-axis inverse inertia: orient^T * I_body_inv * orient, applied to a vector.
	vec3d local;
	vm_vec_rotate(&local, &rxd, &objp->orient);
	i_inv = objp->phys_info.I_body_inv;
	vm_vec_rotate(&tmp, &local, &i_inv);
	vm_vec_unrotate(d_out, &tmp, &objp->orient);
	vm_vec_scale(d_out, rotation_factor);
	vec3d dxr;
	vm_vec_cross(&dxr, d_out, r);
	float k = std::max(0.0f, vm_vec_dot(&dxr, dir));
	if (objp->type != OBJ_PROP && objp->phys_info.mass > 0.0f) {
		k += 1.0f / objp->phys_info.mass;
	}
	return k;
}

// A sphere-sphere contact filled into the record: the normal from heavy towards light.
bool sphere_contact(collision_info_struct* cis)
{
	object* heavy = cis->heavy;
	object* light = cis->light;
	vec3d normal;
	const float dist = vm_vec_normalized_dir(&normal, &light->pos, &heavy->pos);
	if (dist >= heavy->radius + light->radius) {
		return false;
	}
	cis->collision_normal = normal;
	vm_vec_copy_scale(&cis->hit_pos, &normal, heavy->radius);
	cis->r_heavy = cis->hit_pos;
	vm_vec_sub(&cis->light_collision_cm_pos, &light->pos, &heavy->pos);
	vec3d hit_world;
	vm_vec_add(&hit_world, &heavy->pos, &cis->hit_pos);
	vm_vec_sub(&cis->r_light, &hit_world, &light->pos);
	vm_vec_sub(&cis->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
	cis->collide_rotate = false;
	cis->submodel_move_hit = false;
	cis->edge_hit = false;
	cis->hit_time = 0.0f;
	cis->heavy_model_num = -1;
	cis->heavy_submodel_num = -1;
	return true;
}

void order_by_mass(collision_info_struct* cis, object* a, object* b)
{
	// On equal masses the second object is the heavy one.
	if (a->phys_info.mass > b->phys_info.mass) {
		cis->heavy = a;
		cis->light = b;
	} else {
		cis->heavy = b;
		cis->light = a;
	}
}

void apply_collision_damage(object* ship_or_prop, object* other, float impulse)
{
	const float damage = compress_collision_damage(0.005f * impulse);
	if (ship_or_prop->type == OBJ_SHIP) {
		ship_apply_local_damage(ship_or_prop, other, &ship_or_prop->pos, damage, -1, -1);
	}
}

} // namespace

void calculate_ship_ship_collision_physics(collision_info_struct* hit)
{
	object* heavy = hit->heavy;
	object* light = hit->light;
	const float e = 0.1f;
	vec3d heavy_surface = vmd_zero_vector;
	if (!hit->collide_rotate) {
		vec3d world_rot;
		vm_vec_unrotate(&world_rot, &heavy->phys_info.rotvel, &heavy->orient);
		vm_vec_cross(&heavy_surface, &world_rot, &hit->r_heavy);
	}
	vec3d light_surface, light_rot;
	vm_vec_unrotate(&light_rot, &light->phys_info.rotvel, &light->orient);
	vm_vec_cross(&light_surface, &light_rot, &hit->r_light);
	vm_vec_add2(&light_surface, &hit->light_rel_vel);
	vec3d v;
	vm_vec_sub(&v, &light_surface, &heavy_surface);
	float vn = vm_vec_dot(&v, &hit->collision_normal);
	if (vn > 0.0f) {
		vn = -vn;
	}
	vec3d dir = hit->collision_normal;
	const float heavy_rot = heavy->type == OBJ_SHIP ? 1.0f : 0.2f;
	const float light_rot_f = light->type == OBJ_SHIP ? 1.0f : 0.2f;
	vec3d d_heavy, d_light;
	const float k_heavy = impulse_factor(heavy, &hit->r_heavy, &dir, &d_heavy, heavy_rot);
	const float k_light = impulse_factor(light, &hit->r_light, &dir, &d_light, light_rot_f);
	const float denom = k_heavy + k_light;
	float j = denom > 0.0f ? -(1.0f + e) * vn / denom : 0.0f;
	if (j < 0.0f) {
		j = -j;
	}
	hit->impulse = j;

	vec3d impulse_light, rot_light, impulse_heavy, rot_heavy;
	vm_vec_copy_scale(&impulse_light, &dir, j);
	vm_vec_copy_scale(&rot_light, &d_light, j);
	physics_collide_whack(&impulse_light, &rot_light, &light->phys_info, &light->orient, hit->is_landing, -1.0f);
	vm_vec_copy_scale(&impulse_heavy, &dir, -j);
	vm_vec_copy_scale(&rot_heavy, &d_heavy, -j);
	physics_collide_whack(&impulse_heavy, &rot_heavy, &heavy->phys_info, &heavy->orient, true, -1.0f);

	if (may_move(light)) {
		vm_vec_add(&light->pos, &heavy->pos, &hit->light_collision_cm_pos);
	}
	vec3d w = hit->light_rel_vel;
	vm_vec_normalize_safe(&w, true);
	float m = heavy->phys_info.mass / std::max(heavy->phys_info.mass + light->phys_info.mass, FLT_MIN);
	if (heavy->type == OBJ_PROP) {
		m = 1.0f;
	} else if (light->type == OBJ_PROP) {
		m = 0.0f;
	}
	if (may_move(heavy)) {
		vm_vec_scale_add2(&heavy->pos, &w, 0.2f * (1.0f - m));
		vm_vec_scale_add2(&heavy->pos, &hit->collision_normal, -0.1f * (1.0f - m));
	}
	if (hit->is_landing) {
		vm_vec_scale_add2(&light->pos, &hit->collision_normal, 0.05f);
	} else if (may_move(light)) {
		vm_vec_scale_add2(&light->pos, &w, -0.2f * m);
		vm_vec_scale_add2(&light->pos, &hit->collision_normal, 0.1f * m);
	}
}

collision_result collide_ship_ship_check(obj_pair* pair)
{
	const object* A = pair->a;
	const object* B = pair->b;
	collision_result r;
	if (reject_due_collision_groups(A, B)) {
		return r;
	}
	const float dist = vm_vec_dist(&A->pos, &B->pos);
	const float reach = A->radius + B->radius;
	if (dist >= reach) {
		const float closing = std::max(A->phys_info.max_vel.xyz.z, A->phys_info.speed) +
		                      std::max(B->phys_info.max_vel.xyz.z, B->phys_info.speed);
		if (closing > 0.0f) {
			const int ms = static_cast<int>(1000.0f * (dist - reach) / closing);
			pair->next_check_time = ms > 0 ? timestamp(ms) : timestamp(0);
		}
		return r;
	}
	r.collision_data = true;
	r.process_collision = collide_ship_ship_process;
	return r;
}

void collide_ship_ship_process(obj_pair* pair, const std::any&)
{
	collision_info_struct cis;
	init_collision_info_struct(&cis);
	order_by_mass(&cis, pair->a, pair->b);
	if (!sphere_contact(&cis)) {
		return;
	}
	calculate_ship_ship_collision_physics(&cis);
	if (cis.impulse < 0.5f) {
		return;
	}
	apply_collision_damage(pair->a, pair->b, cis.impulse);
	apply_collision_damage(pair->b, pair->a, cis.impulse);
}

bool collide_ship_ship(obj_pair* pair)
{
	collision_result r = collide_ship_ship_check(pair);
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(pair, r.collision_data);
	}
	return r.never_recheck;
}

float compress_collision_damage(float damage)
{
	return damage > 5.0f ? 5.0f + (damage - 5.0f) / 2.0f : damage;
}

float ship_top_speed_estimate(const object* ship_objp)
{
	float speed = ship_get_max_speed(&Ships[ship_objp->instance]);
	if (ship_is_beginning_warpout_speedup(ship_objp)) {
		speed = std::max(speed, ship_get_warpout_speed(ship_objp));
	}
	return speed;
}

int get_ship_quadrant_from_global(const vec3d* global_pos, const object* objp)
{
	vec3d rel, local;
	vm_vec_sub(&rel, global_pos, &objp->pos);
	vm_vec_rotate(&local, &rel, &objp->orient);
	return get_quadrant(&local, objp);
}
