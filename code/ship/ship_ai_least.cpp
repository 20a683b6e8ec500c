// Least versions of the ship services the AI calls before the ship layer provides them.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

void ship_maybe_tell_about_rearm(ship*) { LEAST_CALL(); }
void ship_maybe_tell_about_low_ammo(ship*) {}

// Least version: the ship is taken as a point at its centre.
int get_nearest_bbox_point(const object* ship_objp, const vec3d*, vec3d* box_pt)
{
	*box_pt = ship_objp->pos;
	return 0;
}

void ship_primary_changed(ship*) {}

bool ship_can_warp_full_check(ship*)
{
	return true;
}

bool ship_can_bay_depart(ship*)
{
	return false;
}

#include "weapon/weapon.h"

// Least version: no bank animations to start.
void ship_secondary_changed(ship*) {}

bool ship_secondary_has_ammo(const ship_weapon* swp, int bank)
{
	if (bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS) {
		return false;
	}
	const int cls = swp->secondary_bank_weapons[bank];
	if (cls < 0 || cls >= weapon_info_size()) {
		return false;
	}
	return swp->secondary_bank_ammo[bank] > 0 ||
	       Weapon_info[static_cast<size_t>(cls)].wi_flags[Weapon::Info_Flags::SecondaryNoAmmo];
}

// Least version: every bank with ammunition, without the range-aware narrowing.
TQX_vector<int> get_available_secondary_weapons(const object* objp)
{
	TQX_vector<int> banks;
	const ship_weapon& swp = Ships[objp->instance].weapons;
	for (int i = 0; i < swp.num_secondary_banks; ++i) {
		if (ship_secondary_has_ammo(&swp, i)) {
			banks.push_back(i);
		}
	}
	return banks;
}

// Least version: a subsystem is in sight when it lies on the eye's side of the ship's centre;
// nothing in between is traced.
bool ship_subsystem_in_sight(const object* objp, const ship_subsys*, const vec3d* eye_pos, const vec3d* subsys_pos,
                             bool do_facing_check, float* dot_out, vec3d* vec_out)
{
	vec3d to_subsys;
	vm_vec_normalized_dir(&to_subsys, subsys_pos, eye_pos);
	vec3d outward;
	vm_vec_sub(&outward, subsys_pos, &objp->pos);
	vm_vec_normalize_safe(&outward);
	const float dot = -vm_vec_dot(&to_subsys, &outward);
	if (dot_out != nullptr) {
		*dot_out = dot;
	}
	if (vec_out != nullptr) {
		*vec_out = to_subsys;
	}
	return !do_facing_check || dot > 0.0f;
}

ship_subsys* ship_get_closest_subsys_in_sight(const ship* sp, int subsys_type, const vec3d* attacker_pos)
{
	ship_subsys* best = nullptr;
	float best_dist = 0.0f;
	const object* objp = &Objects[sp->objnum];
	for (ship_subsys& ss : const_cast<ship*>(sp)->subsys_list) {
		if (ss.system_info == nullptr || ss.system_info->type != subsys_type || ss.current_hits <= 0.0f) {
			continue;
		}
		vec3d pos;
		get_subsystem_pos(&pos, objp, &ss);
		const float dist = vm_vec_dist(&pos, attacker_pos);
		if (ship_subsystem_in_sight(objp, &ss, attacker_pos, &pos, true) && (best == nullptr || dist < best_dist)) {
			best = &ss;
			best_dist = dist;
		}
	}
	return best;
}
