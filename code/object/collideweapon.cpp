#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "math/fvi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "weapon/weapon.h"

namespace {

const weapon_info& class_of(const object* weapon_objp)
{
	return Weapon_info[Weapons[weapon_objp->instance].weapon_info_index];
}

void destroy_by_weapon(object* x, object* y)
{
	Weapons[x->instance].weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
	weapon_hit(x, y, &x->pos, -1);
}

// A weapon strikes debris or an asteroid.
bool weapon_hits_piece(obj_pair* pair, bool asteroid)
{
	object* target = pair->a;
	object* weapon_objp = pair->b;
	if (!asteroid && reject_due_collision_groups(target, weapon_objp)) {
		return false;
	}
	vec3d coarse;
	if (!fvi_segment_sphere(&coarse, &weapon_objp->last_pos, &weapon_objp->pos, &target->pos, target->radius)) {
		return weapon_will_never_hit(weapon_objp, target, pair) != 0;
	}
	vec3d hitpos, hitnormal;
	const int hit = asteroid ? asteroid_check_collision(target, weapon_objp, &hitpos, nullptr, &hitnormal)
	                         : debris_check_collision(target, weapon_objp, &hitpos, nullptr, &hitnormal);
	if (!hit) {
		return false;
	}
	const weapon_info& wip = class_of(weapon_objp);
	vec3d force;
	vm_vec_copy_scale(&force, &weapon_objp->phys_info.vel, wip.mass);
	weapon_hit(weapon_objp, target, &hitpos, -1);
	if (asteroid) {
		asteroid_hit(target, weapon_objp, &hitpos, wip.damage, &force);
	} else {
		debris_hit(target, weapon_objp, &hitpos, wip.damage, &force);
	}
	return false;
}

} // namespace

bool collide_debris_weapon(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_DEBRIS, "pdebris->type == OBJ_DEBRIS");
	Assertion(pair->b->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");
	return weapon_hits_piece(pair, false);
}

bool collide_asteroid_weapon(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_ASTEROID, "pasteroid->type == OBJ_ASTEROID");
	Assertion(pair->b->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");
	if (!Asteroids_enabled) {
		return false;
	}
	return weapon_hits_piece(pair, true);
}

bool collide_weapon_weapon(obj_pair* pair)
{
	object* A = pair->a;
	object* B = pair->b;
	Assertion(A->type == OBJ_WEAPON, "A->type == OBJ_WEAPON");
	Assertion(B->type == OBJ_WEAPON, "B->type == OBJ_WEAPON");
	if (A->parent_sig == B->parent_sig) {
		return true;
	}
	const weapon& wa = Weapons[A->instance];
	const weapon& wb = Weapons[B->instance];
	const weapon_info& ca = class_of(A);
	const weapon_info& cb = class_of(B);
	const float dot = vm_vec_dot(&A->orient.vec.fvec, &B->orient.vec.fvec);
	if (wa.team == wb.team && dot > 0.7f) {
		return true;
	}
	float ra = A->radius;
	float rb = B->radius;
	if (ca.weapon_hitpoints > 0 && !ca.wi_flags[Weapon::Info_Flags::No_radius_doubling]) {
		ra *= 2.0f;
	}
	if (cb.weapon_hitpoints > 0 && !cb.wi_flags[Weapon::Info_Flags::No_radius_doubling]) {
		rb *= 2.0f;
	}
	if (!collide_subdivide(&A->last_pos, &A->pos, ra, &B->last_pos, &B->pos, rb)) {
		return false;
	}
	const float a_to_b = ca.damage;
	const float b_to_a = cb.damage;
	const bool a_hp = ca.weapon_hitpoints > 0;
	const bool b_hp = cb.weapon_hitpoints > 0;
	if (a_hp && b_hp) {
		if (ca.wi_flags[Weapon::Info_Flags::Bomb] && cb.wi_flags[Weapon::Info_Flags::Bomb]) {
			destroy_by_weapon(A, B);
			destroy_by_weapon(B, A);
			return true;
		}
		A->hull_strength -= b_to_a;
		B->hull_strength -= a_to_b;
		if (A->hull_strength > 0.0f && B->hull_strength > 0.0f) {
			(cb.weapon_hitpoints < ca.weapon_hitpoints ? B : A)->hull_strength = -1.0f;
		}
		if (A->hull_strength < 0.0f) {
			destroy_by_weapon(A, B);
		}
		if (B->hull_strength < 0.0f) {
			destroy_by_weapon(B, A);
		}
	} else if (a_hp) {
		A->hull_strength -= b_to_a;
		destroy_by_weapon(B, A);
		if (A->hull_strength < 0.0f) {
			destroy_by_weapon(A, B);
		}
	} else {
		B->hull_strength -= a_to_b;
		destroy_by_weapon(A, B);
		if (B->hull_strength < 0.0f) {
			destroy_by_weapon(B, A);
		}
	}
	return true;
}
