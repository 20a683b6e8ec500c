/*
 * Records a request for glow point lights as a note without adding any.
 */
#include "globalincs/least_calls.h"
#include "model/modelrender.h"

void model_render_only_glowpoint_lights(const model_render_params*, int model_num, int, const matrix*, const vec3d*)
{
	least_calls::notef("model_render_only_glowpoint_lights %d", model_num);
}
