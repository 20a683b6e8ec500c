#include "globalincs/least_calls.h"
#include "ship/shipfx.h"

// Least form until the ship effects land: no debris pieces are made.
void shipfx_blow_up_model(object*, int, int, const vec3d*, const ship_subsys*)
{
	LEAST_CALL();
}
