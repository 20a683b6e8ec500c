// Least form of the bolts formulas fire until nebula lightning lands: the types are unknown and
// each bolt is noted with whether its sounds would play.

#include "globalincs/least_calls.h"
#include "globalincs/pstypes.h"
#include "nebula/neblightning.h"

int get_bolt_type_by_name(const char* name)
{
	(void)name;
	LEAST_CALL();
	return -1;
}

bool nebl_bolt(int type, const vec3d* start, const vec3d* strike, bool play_sound)
{
	(void)start;
	(void)strike;
	least_calls::notef("nebl_bolt %d %s", type, play_sound ? "sound" : "silent");
	return false;
}
