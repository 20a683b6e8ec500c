/*
 * Picks a point inside a model's bounding box, repeatable for a non-negative seed, and decides
 * whether a ship's engine bank should glow from the state of its subsystem.
 */
#include "model/model.h"

#include "globalincs/least_calls.h"
#include "math/staticrand.h"
#include "object/object.h"
#include "ship/ship.h"
#include "utils/Random.h"

vec3d submodel_get_random_point(int model_num, int, int seed)
{
	LEAST_CALL();
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return vmd_zero_vector;
	}
	if (seed < 0) {
		seed = util::Random::next();
	}
	vec3d p;
	p.xyz.x = pm->mins.xyz.x + (pm->maxs.xyz.x - pm->mins.xyz.x) * static_randf(seed);
	p.xyz.y = pm->mins.xyz.y + (pm->maxs.xyz.y - pm->mins.xyz.y) * static_randf(seed + 1);
	p.xyz.z = pm->mins.xyz.z + (pm->maxs.xyz.z - pm->mins.xyz.z) * static_randf(seed + 2);
	return p;
}

bool model_should_render_engine_glow(int objnum, int bank_obj)
{
	if (bank_obj < 0 || objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return true;
	}
	ship& s = Ships[Objects[objnum].instance];
	const ship_info& si = Ship_info[static_cast<size_t>(s.ship_info_index)];
	for (ship_subsys& ss : s.subsys_list) {
		// The pointer distance from the class's first subsystem is the index that bank_obj is
		// matched against, so an empty list has to be ruled out first.
		if (ss.system_info != nullptr && !si.subsystems.empty() && ss.system_info - &si.subsystems[0] == bank_obj) {
			return ss.current_hits > 0.0f && !ship_subsys_disrupted(&ss);
		}
	}
	return true;
}
