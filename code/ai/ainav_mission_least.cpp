// Least forms of the AI navigation that mission arrivals and departures call: no bay paths
// (hangar arrivals start where they were placed), warp-out sets the mode only, and formation places line up behind the leader.

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "object/object.h"

int ai_acquire_emerge_path(object*, int, int)
{
	LEAST_CALL();
	return -1;
}

int ai_acquire_depart_path(object*, int, int)
{
	LEAST_CALL();
	return -1;
}

void ai_set_mode_warp_out(object*, ai_info* aip)
{
	LEAST_CALL();
	aip->mode = AIM_WARP_OUT;
	aip->submode = 300;
}

void get_absolute_wing_pos(vec3d* result_pos, object* leader_objp, int, int wing_index, bool, bool)
{
	LEAST_CALL();
	const float spread = std::max(50.0f, 3.0f * leader_objp->radius + 15.0f);
	*result_pos = leader_objp->pos;
	vm_vec_scale_add2(result_pos, &leader_objp->orient.vec.fvec, -spread * static_cast<float>(wing_index));
}
