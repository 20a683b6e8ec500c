#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

int obj_team(object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	if (objp == nullptr) {
		return -1;
	}

	int team = -1;
	switch (objp->type) {
	case OBJ_SHIP:
		Assertion(objp->instance >= 0 && objp->instance < MAX_SHIPS,
		          "objp->instance >= 0 && objp->instance < MAX_SHIPS");
		if (objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			team = Ships[objp->instance].team;
		}
		break;
	case OBJ_WEAPON:
		Assertion(objp->instance >= 0 && objp->instance < MAX_WEAPONS,
		          "objp->instance >= 0 && objp->instance < MAX_WEAPONS");
		if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
			team = Weapons[objp->instance].team;
		}
		break;
	case OBJ_COUNTERMEASURE:
	case OBJ_POINT:
	case OBJ_WING:
	case OBJ_OBSERVER:
		Int3();
		break;
	default:
		if (objp->type < 0 || objp->type >= MAX_OBJECT_TYPES) {
			Int3();
		}
		// Debris, asteroid and jump node teams arrive with their subsystems.
		break;
	}

	if (team == -1) {
		const char* type_name =
			objp->type >= 0 && objp->type < MAX_OBJECT_TYPES ? Object_type_names[static_cast<int>(objp->type)] : "?";
		Assertion(team != -1, "Obj_team called for a object of type %s with no team.", type_name);
	}
	return team;
}

bool object_is_docked(const object* objp)
{
	return objp->dock_list != nullptr;
}

bool object_is_dead_docked(const object* objp)
{
	return objp->dead_dock_list != nullptr;
}

void object_set_gliding(object* objp, bool enable, bool force)
{
	Assertion(objp != nullptr, "objp != NULL");
	if (objp == nullptr) {
		return;
	}
	const uint bit = force ? PHYS_FORCE_GLIDE : PHYS_GLIDING;
	if (enable) {
		objp->phys_info.flags |= bit;
	} else {
		objp->phys_info.flags &= ~bit;
		// Thrust ramps continue from the current motion.
		vm_vec_rotate(&objp->phys_info.prev_ramp_vel, &objp->phys_info.vel, &objp->orient);
	}
}

bool object_get_gliding(const object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	return objp != nullptr && (objp->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE)) != 0;
}

bool object_glide_forced(const object* objp)
{
	return objp != nullptr && (objp->phys_info.flags & PHYS_FORCE_GLIDE) != 0;
}

void obj_get_average_ship_pos(vec3d* pos)
{
	*pos = vmd_zero_vector;
	int count = 0;
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		*pos += objp->pos;
		++count;
	}
	if (count > 0) {
		vm_vec_scale(pos, 1.0f / static_cast<float>(count));
	}
}
