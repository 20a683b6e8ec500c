#include "model/modelrender.h"

#include "globalincs/least_calls.h"

void model_draw_list::init()
{
	m_draws.clear();
}

void model_draw_list::init_render(bool)
{
	least_calls::note("model_draw_list::init_render");
}

void model_draw_list::render_all(int depth_mode)
{
	least_calls::notef("model_draw_list::render_all %d", depth_mode);
}

void model_draw_list::render_outlines() {}
void model_draw_list::render_insignias() {}
void model_draw_list::render_arcs() {}

void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        const matrix* orient, const vec3d* pos)
{
	queued_model_draw draw;
	draw.model_num = model_num;
	draw.objnum = render_info->get_object_number();
	draw.flags = render_info->get_model_flags();
	draw.debug_flags = render_info->get_debug_flags();
	draw.pos = *pos;
	draw.orient = *orient;
	scene->add_model(draw);
}
