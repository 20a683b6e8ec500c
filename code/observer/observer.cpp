/*
 * Hands out slots of the fixed Observers array and pairs a used slot with an object: the object's
 * instance is the slot number, and the slot's objnum leads back. observer_create sets up both
 * sides, observer_delete frees the slot but not the object, and obj_observer_move steps the local
 * spectator.
 */
#include "observer/observer.h"

#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "object/object.h"

observer Observers[MAX_OBSERVER_OBS];

void observer_init()
{
	for (auto& obs : Observers) {
		obs = observer();
	}
}

int observer_create(matrix* orient, vec3d* pos)
{
	int slot = -1;
	for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
		if (!(Observers[i].flags & OBS_FLAG_USED)) {
			slot = i;
			break;
		}
	}
	if (slot == -1) {
		nprintf(("General", "Ran out of observer slots!\n"));
		return -1;
	}

	// The slot is marked used only at the end, so a failure here leaves it free for the next call.
	const int objnum = obj_create(OBJ_OBSERVER, -1, slot, orient, pos, 1.0f, {}, true);
	if (objnum == -1) {
		return -1;
	}

	object* objp = &Objects[objnum];
	// Observers neither render nor collide.
	objp->flags = flagset<Object::Object_Flags>{Object::Object_Flags::Physics};

	physics_info* pi = &objp->phys_info;
	physics_init(pi);
	// These settings follow physics_init so that they stand over whatever it sets; the observer
	// starts at rest.
	pi->flags |= PHYS_CONTROLLED | PHYS_SLIDE_ENABLED;
	pi->max_vel = vm_vec_new(85.0f, 85.0f, 85.0f);
	pi->prev_ramp_vel = pi->desired_vel = pi->desired_rotvel = vmd_zero_vector;
	pi->vel = pi->rotvel = pi->linear_thrust = pi->rotational_thrust = vmd_zero_vector;
	pi->speed = pi->fspeed = pi->heading = 0.0f;
	pi->last_rotmat = vmd_identity_matrix;

	Observers[slot].flags |= OBS_FLAG_USED;
	Observers[slot].objnum = objnum;
	Observers[slot].target_objnum = -1;
	return objnum;
}

void observer_delete(object* objp)
{
	const int num = objp->instance;
	if (num < 0 || num >= MAX_OBSERVER_OBS) {
		Assertion(false, "Observers[num].objnum == OBJ_INDEX(obj)");
		return;
	}
	// Both links must agree, or the slot of another observer would be cleared.
	Assertion(Observers[num].objnum == OBJ_INDEX(objp), "Observers[num].objnum == OBJ_INDEX(obj)");
	Observers[num] = observer();
}

void obj_observer_move(float frametime)
{
	// Only a multiplayer spectator's own viewpoint moves here.
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_OBSERVER) ||
	    Player_obj == nullptr || Player_obj->type != OBJ_OBSERVER) {
		return;
	}
	// Saved before the physics step, which may change both.
	Player_obj->last_pos = Player_obj->pos;
	Player_obj->last_orient = Player_obj->orient;
	obj_move_call_physics(Player_obj, frametime);
	obj_move_all_post(Player_obj, frametime);
}
