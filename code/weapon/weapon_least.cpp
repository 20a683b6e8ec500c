/*
 * Creates weapons by pairing a free slot of Weapons with a new OBJ_WEAPON object, and hands out
 * group ids from a running counter. The object is given the slot number and the slot keeps the
 * object number, so either leads to the other.
 */
#include "weapon/weapon.h"

#include "model/model.h"
#include "object/object.h"
#include "globalincs/least_calls.h"

int weapon_create(const vec3d* pos, const matrix* orient, int weapon_type, int parent_obj, int group_id)
{
	if (weapon_type < 0 || weapon_type >= static_cast<int>(Weapon_info.size())) {
		return -1;
	}
	int n = 0;
	// A negative objnum marks a free slot.
	while (n < MAX_WEAPONS && Weapons[n].objnum >= 0) {
		++n;
	}
	if (n == MAX_WEAPONS) {
		return -1;
	}
	const weapon_info& wip = Weapon_info[weapon_type];
	const int objnum = obj_create(OBJ_WEAPON, parent_obj, n, orient, pos, 1.0f, {}, false);
	if (objnum < 0) {
		return -1;
	}
	least_calls::notef("weapon_create %d %d", weapon_type, parent_obj);
	weapon& wp = Weapons[n];
	// The reset wipes what the slot's last weapon left, so the fields must be set after it.
	wp = weapon{};
	wp.objnum = objnum;
	wp.weapon_info_index = weapon_type;
	wp.group_id = group_id;
	wp.weapon_state = WeaponState::NORMAL;
	wp.modular_curves_instance = wip.weapon_curves.create_instance();

	object* objp = &Objects[objnum];
	const polymodel* pm = wip.render_type == WRT_MODEL ? model_get(wip.model_num) : nullptr;
	// Programs on a model resolve submodel positions through its instance.
	if (pm != nullptr && !wip.on_create_program.isEmpty()) {
		wp.model_instance_num = model_create_instance(objnum, wip.model_num);
	}
	if (wip.render_type == WRT_LASER) {
		// A laser has no model, so -1 takes the place of a submodel number.
		wip.on_create_program.start(objp, &vmd_zero_vector, &vmd_identity_matrix, -1);
	} else if (pm != nullptr) {
		wip.on_create_program.start(objp, &vmd_zero_vector, &vmd_identity_matrix, pm->detail[0]);
	}
	return objnum;
}

int weapon_create_group_id()
{
	static int next_id = 0;
	return next_id++;
}
