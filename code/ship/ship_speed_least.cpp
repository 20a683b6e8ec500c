#include "object/object.h"
#include "ship/ship.h"

// Least versions until ship engines and warp-outs land: a ship's top speed is its class's, and no
// ship is ever speeding up for a warp-out.

float ship_get_max_speed(const ship* shipp)
{
	const int si = shipp->ship_info_index;
	return (si >= 0 && si < static_cast<int>(Ship_info.size())) ? Ship_info[si].max_vel.xyz.z : 0.0f;
}

float ship_get_warpout_speed(const object* objp)
{
	return objp->phys_info.max_vel.xyz.z;
}

int ship_is_beginning_warpout_speedup(const object*)
{
	return 0;
}
