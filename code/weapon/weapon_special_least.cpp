// Child weapons, EMP, swarm and corkscrew volleys until they land: the hooks weapons call into
// them do nothing but note the call, and a volley never starts.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

void emp_process_local() {}
void spawn_child_weapons(object* objp, int spawn_index_override)
{
	least_calls::notef("spawn_child_weapons %d %d", OBJ_INDEX(objp), spawn_index_override);
}
void emp_apply(const vec3d*, float, float, float, float, bool) { least_calls::note("emp_apply"); }
void swarm_level_init() {}
void cscrew_level_init() {}
void emp_level_init() {}
int cscrew_create(object*)
{
	return -1;
}
void cscrew_delete(int) {}
void cscrew_process_pre(object*) {}
void cscrew_process_post(object*) {}
