#include "globalincs/least_calls.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "utils/Random.h"

// Until the submodel queries land: the submodel is noted rather than drawn, and a random point is
// a corner of the submodel's bounding box.

void submodel_render_queue(const model_render_params*, model_draw_list*, const polymodel* pm,
                           const polymodel_instance*, int submodel_num, const matrix*, const vec3d*)
{
	least_calls::notef("submodel_render_queue %d %d", pm != nullptr ? pm->id : -1, submodel_num);
}

vec3d submodel_get_random_point(int model_num, int submodel_num, int seed)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
		return vmd_zero_vector;
	}
	const bsp_info& sm = pm->submodel[submodel_num];
	const int corner = seed >= 0 ? seed & 7 : util::Random::next(8);
	return vm_vec_new(corner & 1 ? sm.max.xyz.x : sm.min.xyz.x, corner & 2 ? sm.max.xyz.y : sm.min.xyz.y,
	                  corner & 4 ? sm.max.xyz.z : sm.min.xyz.z);
}
