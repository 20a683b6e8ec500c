/*
 * Queues models for drawing and counts their polygons, with no drawing of its own.
 * model_render_queue packs a request into a draw that the scene's list keeps, and init empties
 * that list. The render calls of the list leave at most a note. model_render_immediate picks a
 * detail level and adds its polygons to the shared statistics.
 */
#include "model/model.h"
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

int modelstats_num_polys = 0;
int modelstats_num_polys_drawn = 0;
int modelstats_num_verts = 0;

namespace {

int subtree_polys(const polymodel* pm, int submodel)
{
	int total = 0;
	// Takes a first child and walks its siblings, descending into each one's children. A child
	// index of -1 ends the walk with 0.
	for (int child = submodel; child >= 0 && child < pm->n_models; child = pm->submodel[child].next_sibling) {
		total += pm->submodel[child].num_polys + subtree_polys(pm, pm->submodel[child].first_child);
	}
	return total;
}

} // namespace

// Until the renderer lands, drawing a model only adds to the frame's statistics.
void model_render_immediate(const model_render_params* render_info, int model_num, const matrix*, const vec3d*, int,
                            bool)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	int level = render_info != nullptr ? render_info->get_detail_level_lock() : -1;
	// A missing or out of range lock falls back to level 0.
	if (level < 0 || level >= pm->n_detail_levels) {
		level = 0;
	}
	const int root = pm->detail[level];
	if (root < 0 || root >= pm->n_models) {
		return;
	}
	least_calls::notef("model_render_immediate %d flags %u", model_num,
	                   render_info != nullptr ? render_info->get_model_flags() : 0u);
	// Starts from the root's first child, so that siblings of the root are not counted.
	const int polys = pm->submodel[root].num_polys + subtree_polys(pm, pm->submodel[root].first_child);
	modelstats_num_polys += polys;
	modelstats_num_polys_drawn += polys;
}
