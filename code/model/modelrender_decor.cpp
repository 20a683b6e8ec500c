// Model decoration drawn after the sorted buffer passes: electric arcs over damaged submodels,
// squadron insignias and line outlines, each queued with the transform in effect.

#include "graphics/material.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "utils/Random.h"


namespace {

// Reused by every generated arc; arcs are made and drawn one at a time.
TQX_vector<vec3d> Arc_segment_points;

color to_color(const mod_table_rgb& c)
{
	color out;
	gr_init_color(&out, c.r, c.g, c.b);
	return out;
}

float arc_width(float radius, float def, float multiplier, float no_multiply_over, float minimum)
{
	if (radius < no_multiply_over) {
		return std::max(radius * multiplier * def, minimum);
	}
	return def;
}

} // namespace

void model_render_set_wireframe_color(const color* clr)
{
	Wireframe_color = *clr;
}

// ---- Arcs -------------------------------------------------------------------------------------

void model_render_add_lightning(model_draw_list* scene, const model_render_params* params, const polymodel* pm,
                                const submodel_instance* smi)
{
	if ((params->get_model_flags() & MR_SHOW_OUTLINE_PLAIN) || !Interp_lightning) {
		return;
	}
	for (const model_electrical_arc& arc : smi->electrical_arcs) {
		color primary, secondary;
		float width;
		switch (arc.type) {
		case 0:
			// The coin is flipped per arc on each call, so an arc queued again next frame may
			// switch between the two primary colours.
			primary = to_color(util::Random::flip_coin() ? Arc_color_damage_p1 : Arc_color_damage_p2);
			secondary = to_color(Arc_color_damage_s1);
			width = arc_width(pm->rad, Arc_width_default_damage, Arc_width_radius_multiplier_damage,
			                  Arc_width_no_multiply_over_radius_damage, Arc_width_minimum_damage);
			break;
		case 1:
			primary = to_color(util::Random::flip_coin() ? Arc_color_emp_p1 : Arc_color_emp_p2);
			secondary = to_color(Arc_color_emp_s1);
			width = arc_width(pm->rad, Arc_width_default_emp, Arc_width_radius_multiplier_emp,
			                  Arc_width_no_multiply_over_radius_emp, Arc_width_minimum_emp);
			break;
		// These types bring their own colours and width, so the model's radius plays no part in
		// their size.
		case 2:
		case 3:
			primary = util::Random::flip_coin() ? arc.primary_color_1 : arc.primary_color_2;
			secondary = arc.secondary_color;
			width = arc.width;
			break;
		default:
			Error(LOCATION,
			      "Unknown arc type of %d found in model_render_add_lightning(), please contact an TQX coder!",
			      static_cast<int>(arc.type));
			return;
		}
		// A width of zero or less queues nothing, which lets a table or arc setting turn the arc
		// off.
		if (width > 0.0f) {
			scene->add_arc(&arc.endpoint_1, &arc.endpoint_2, arc.persistent_arc_points, &primary, &secondary, width,
			               arc.segment_depth);
		}
	}
}

void model_draw_list::add_arc(const vec3d* v1, const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points,
                              const color* primary, const color* secondary, float width, ubyte segment_depth)
{
	arc_effect arc{};
	arc.transform = _transforms.get_transform();
	arc.v1 = *v1;
	arc.v2 = *v2;
	arc.primary = *primary;
	arc.secondary = *secondary;
	arc.width = width;
	arc.segment_depth = segment_depth;
	// Endpoints and colours are copied above, but this stays a pointer: the point list must
	// outlive the queued arc until render_arcs has run.
	arc.persistent_arc_points = persistent_arc_points;
	m_arcs.push_back(arc);
}

// Draws the given point list as it is, or generates a path between v1 and v2 when the list is
// null. A null secondary leaves out the inner rod.
void model_render_arc(const vec3d* v1, const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points,
                      const color* primary, const color* secondary, float width, ubyte depth_limit)
{
	Assertion(primary != nullptr, "primary");
	const TQX_vector<vec3d>* points = persistent_arc_points;
	if (points == nullptr) {
		// The buffer is shared by successive arcs, so without clearing it the previous arc's
		// points would be joined to this one.
		Arc_segment_points.clear();
		Arc_segment_points.push_back(*v1);
		interp_generate_arc_segment(Arc_segment_points, v1, v2, depth_limit, 0);
		points = &Arc_segment_points;
	}
	const int n = static_cast<int>(points->size());
	g3_render_rod(primary, n, points->data(), width);
	if (secondary != nullptr) {
		// Reuses the same points so that the second rod follows every bend of the first at about a
		// third of its width: 3 becomes 0.99.
		g3_render_rod(secondary, n, points->data(), width * 0.33f);
	}
}

void model_draw_list::render_arcs()
{
	if (m_arcs.empty()) {
		return;
	}
	// The previous depth mode is kept and put back after the loop, so later drawing does not
	// inherit this one.
	const int old_mode = gr_zbuffer_set(ZBUFFER_TYPE_WRITE);
	for (const arc_effect& arc : m_arcs) {
		g3_start_instance_matrix(&arc.transform);
		model_render_arc(&arc.v1, &arc.v2, arc.persistent_arc_points, &arc.primary, &arc.secondary, arc.width,
		                 arc.segment_depth);
		g3_done_instance();
	}
	gr_zbuffer_set(old_mode);
}

// ---- Insignias --------------------------------------------------------------------------------

void model_draw_list::add_insignia(const model_render_params* params, const polymodel* pm, int detail_level,
                                   int bitmap_num)
{
	insignia_draw_data data{};
	data.transform = _transforms.get_transform();
	data.pm = pm;
	data.detail_level = detail_level;
	data.bitmap_num = bitmap_num;
	// The clip plane is copied because the render parameters are only read during the queue call,
	// while the insignia is drawn later.
	data.clip = params->is_clip_plane_set();
	data.clip_normal = params->get_clip_plane_normal();
	data.clip_position = params->get_clip_plane_pos();
	m_insignias.push_back(data);
}

void model_render_insignias(const insignia_draw_data* insignia_data)
{
	const polymodel* pm = insignia_data->pm;
	const int bitmap = insignia_data->bitmap_num;
	if (pm == nullptr || pm->num_ins <= 0 || bitmap < 0) {
		return;
	}
	material mat;
	mat.set_depth_bias(1);
	material_set_unlit(&mat, bitmap, 0.65f, true, true);
	if (insignia_data->clip) {
		mat.set_clip_plane(insignia_data->clip_normal, insignia_data->clip_position);
	}
	// Comes after the caller has started the instance transform and before light_apply_rgb lights
	// the vertices; keep that order.
	light_rotate_all();
	for (int i = 0; i < pm->num_ins && i < MAX_MODEL_INSIGNIAS; ++i) {
		const insignia& ins = pm->ins[i];
		// Insignias are modelled per detail level, so only those made for the level that was
		// queued are drawn.
		if (ins.detail_level != insignia_data->detail_level) {
			continue;
		}
		for (int j = 0; j < ins.num_faces && j < MAX_INS_FACES; ++j) {
			vertex verts[3]{};
			for (int k = 0; k < 3; ++k) {
				const int vi = ins.faces[j][k];
				if (vi < 0 || vi >= MAX_INS_VECS) {
					continue;
				}
				vec3d p;
				vm_vec_add(&p, &ins.vecs[vi], &ins.offset);
				g3_transfer_vertex(&verts[k], &p);
				verts[k].texture_position.u = ins.u[j][k];
				verts[k].texture_position.v = ins.v[j][k];
				// The material is unlit, so lighting reaches the decal through these vertex
				// colours. Position varies per vertex, but the normal is shared by the whole face.
				light_apply_rgb(&verts[k].r, &verts[k].g, &verts[k].b, &p, &ins.norm[j], 1.5f);
				verts[k].a = 255;
			}
			g3_render_primitives_colored_textured(&mat, verts, 3, PRIM_TYPE_TRIFAN, false);
		}
	}
}

void model_draw_list::render_insignias()
{
	for (const insignia_draw_data& data : m_insignias) {
		// Most models carry no insignia: nothing to set up for them.
		if (data.pm == nullptr || data.pm->num_ins <= 0 || data.bitmap_num < 0) {
			continue;
		}
		// Drops the whole insignia when the transform's origin lies behind the clip plane. With
		// the plane at z 10 facing +z and the origin at z 4, the direction is -z and the dot
		// product -1, so it is skipped. The test precedes g3_start_instance_matrix, so skipping
		// leaves no instance open.
		if (data.clip) {
			vec3d origin, dir;
			vm_matrix4_get_offset(&origin, &data.transform);
			vm_vec_normalized_dir(&dir, &origin, &data.clip_position);
			if (vm_vec_dot(&dir, &data.clip_normal) < 0.0f) {
				continue;
			}
		}
		g3_start_instance_matrix(&data.transform);
		model_render_insignias(&data);
		g3_done_instance();
	}
}

// ---- Outlines ---------------------------------------------------------------------------------

void model_draw_list::add_outline(const vertex* vert_array, int n_verts, const color* clr)
{
	outline_draw draw{};
	// Only the pointer is stored, so the caller's vertices must stay alive and unchanged until
	// render_outlines.
	draw.vert_array = vert_array;
	draw.n_verts = n_verts;
	draw.transform = _transforms.get_transform();
	draw.clr = *clr;
	m_outlines.push_back(draw);
}

void model_draw_list::render_outlines()
{
	if (m_outlines.empty()) {
		return;
	}
	gr_clear_states();
	for (const outline_draw& outline : m_outlines) {
		g3_start_instance_matrix(&outline.transform);
		material mat;
		// Lines are tested against the depth buffer but do not write to it, so nearer geometry
		// hides them and they hide nothing drawn later.
		mat.set_depth_mode(ZBUFFER_TYPE_READ);
		mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
		mat.set_color(outline.clr);
		// Vertices are taken in pairs, one line per pair: 6 vertices make 3 separate lines, not a
		// connected strip.
		g3_render_primitives(&mat, const_cast<vertex*>(outline.vert_array), outline.n_verts, PRIM_TYPE_LINES, false);
		g3_done_instance();
	}
}
