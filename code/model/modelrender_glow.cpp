// Glow point banks and thrusters of a queued model: blink state, sprites and quads for the effect
// batches, glow point lights for the scene, and the engine glows, beams and distortion of thrusters.

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/material/batching.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

namespace {

constexpr float Pi = 3.14159265358979f;
// Index of the hyperspace style in the warp style names: its effect never clips.
constexpr int Warp_type_hyperspace = 5;

bool zero_vector(const vec3d& v)
{
	// Each component is compared on its own, so a vector with even one component above FLT_EPSILON
	// counts as a direction and may be normalised.
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

bool full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb];
}

const ship* ship_of(int objnum)
{
	// The range test comes first because the later tests index Objects. Callers get null for a
	// missing object or one that isn't a ship, and have to accept that.
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP || Objects[objnum].instance < 0) {
		return nullptr;
	}
	return &Ships[Objects[objnum].instance];
}

bool warp_params_clip(int params_index)
{
	// An index outside Warp_params counts as not clipping, so a ship without warp parameters is
	// drawn whole.
	return params_index >= 0 && static_cast<size_t>(params_index) < Warp_params.size() &&
	       Warp_params[static_cast<size_t>(params_index)].warp_type != Warp_type_hyperspace;
}

// The warp effect that hides the ship's parts beyond its plane, or null.
const WarpEffect* clipping_warp_effect(const ship* shipp)
{
	if (shipp == nullptr) {
		return nullptr;
	}
	// Arrival is looked at before departure, and only its first stage hides parts. If the arrival
	// style does not clip, the departure test still runs.
	if (shipp->is_arriving(ship::warpstage::STAGE1) && warp_params_clip(shipp->warpin_params_index)) {
		return shipp->warpin_effect.get();
	}
	if (shipp->flags[Ship::Ship_Flags::Depart_warp] && warp_params_clip(shipp->warpout_params_index)) {
		return shipp->warpout_effect.get();
	}
	return nullptr;
}

bool bank_lit(const glow_point_bank* bank, const glow_point_bank_override* gpo)
{
	// A preset with an off time of 0 does not blink, so its own on state decides. In the other
	// cases the bank's current state counts.
	if (gpo != nullptr && gpo->off_time_override && gpo->off_time == 0) {
		return gpo->is_on;
	}
	return bank->is_on;
}

// A glow point's position (and direction) in the model frame, through its parent submodel's
// current motion when that submodel can move.
void glow_point_in_model(vec3d* loc, vec3d* dir, const glow_point& gpt, const glow_point_bank* bank,
                         const polymodel* pm, const polymodel_instance* pmi, bool need_ship, const ship* shipp)
{
	*loc = gpt.pnt;
	*dir = gpt.norm;
	const int parent = bank->submodel_parent;
	// Submodel 0, no parent and parents that cannot move all keep the point as modelled. With
	// need_ship set, a missing ship does the same.
	if (parent <= 0 || parent >= pm->n_models ||
	    !pm->submodel[static_cast<size_t>(parent)].flags[Model::Submodel_flags::Can_move] ||
	    (need_ship && shipp == nullptr)) {
		return;
	}
	vec3d offset, local;
	// The point is stored relative to the whole model, while the transforms below expect it
	// relative to its submodel, so the submodel's resting offset comes off first.
	model_find_submodel_offset(&offset, pm, parent);
	vm_vec_sub(&local, &gpt.pnt, &offset);
	if (pmi != nullptr) {
		// A point without a normal has no direction to turn, so only its position goes through the
		// instance.
		if (zero_vector(gpt.norm)) {
			model_instance_local_to_global_point(loc, &local, pm, pmi, parent);
		} else {
			model_instance_local_to_global_point_dir(loc, dir, &local, &gpt.norm, pm, pmi, parent);
		}
	} else if (need_ship) {
		model_local_to_global_point(loc, &local, pm, parent);
	} else {
		*loc = local;
	}
}

} // namespace

// ---- Blink state and presets ------------------------------------------------------------------

// Ship classes carry no preset map yet, so every bank runs on its own times.
const glow_point_bank_override* model_render_glow_bank_preset(int, int)
{
	// Null means no preset. The sprite path then falls back to the bank's own type, bitmap and
	// times, while model_render_glowpoint_add_light adds nothing without a preset.
	return nullptr;
}

// Has to run before the banks are drawn, because bank_lit reads the on state kept in them. The
// state sits in the model itself, so ships that share a model share its blinking.
void model_render_set_glow_points(const polymodel* pm, int objnum)
{
	if (Glowpoint_override) {
		return;
	}
	// One time is read for the whole loop, so that banks with equal times stay in step.
	const int now = timestamp();
	auto* banks = const_cast<polymodel*>(pm)->glow_point_banks.data();
	// The loop stops at the smaller of the stated count and the real size of the vector, so a
	// wrong count in the model cannot index past the end.
	for (int i = 0; i < pm->n_glow_point_banks && static_cast<size_t>(i) < pm->glow_point_banks.size(); ++i) {
		model_render_update_glow_bank(&banks[i], model_render_glow_bank_preset(objnum, i), now);
	}
}

// ---- Glow point sprites and lights ------------------------------------------------------------

void model_render_glowpoint_bitmap(int point_num, const vec3d* pos, const matrix* orient,
                                   const glow_point_bank* bank, const glow_point_bank_override* gpo,
                                   const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
                                   bool use_depth_buffer)
{
	// Type 0 gives a bitmap that fades with the viewing angle, type 1 a quad stretched along the
	// normal. Any other type draws nothing. The caller keeps point_num within the bank's points.
	const glow_point& gpt = bank->points[static_cast<size_t>(point_num)];
	vec3d loc, dir;
	glow_point_in_model(&loc, &dir, gpt, bank, pm, pmi, false, shipp);
	vec3d world, world_norm;
	// Unrotating by the orientation takes the point from the model frame to world axes. The ship's
	// position may only be added after that, and the normal gets no position at all.
	vm_vec_unrotate(&world, &loc, orient);
	vm_vec_add2(&world, pos);
	vm_vec_unrotate(&world_norm, &dir, orient);

	if (shipp != nullptr) {
		const WarpEffect* warp = clipping_warp_effect(shipp);
		// The warp plane is tested against the world position, so this has to follow the transform
		// above.
		if (warp != nullptr && point_is_clipped_by_warp(&world, warp)) {
			return;
		}
	}

	const int type = gpo != nullptr && gpo->type_override ? gpo->type : bank->type;
	if (type == 0) {
		const float pulse = model_render_get_point_activation(bank, gpo, timestamp());
		if (pulse == 0.0f) {
			return;
		}
		// A point without a normal keeps 1 here and is seen at full strength from every side.
		float d = 1.0f;
		if (!zero_vector(gpt.norm)) {
			vec3d to_eye;
			vm_vec_normalized_dir(&to_eye, &View_position, &world);
			// The dot product is the cosine between the normal and the direction to the eye.
			// Taking off 0.25 hides the point once the eye is more than about 75 degrees off the
			// normal.
			d = vm_vec_dot(&to_eye, &world_norm) - 0.25f;
		}
		if (d <= 0.0f) {
			return;
		}
		// Fades the sprite in near the edge of its visible cone. A cosine of 0.45 leaves 0.2 and
		// gives 0.6, and from about 0.583 upwards the result is held at 1.
		d = std::min(3.0f * d, 1.0f);
		d = nebula_handle_alpha(d, &world, Neb2_fog_visibility_glowpoint);
		// The batch gets half of this value as its radius. A point of radius 4 is passed as 2, or
		// as 3 in a full nebula, where w grows to 6.
		float w = gpt.radius;
		if (full_nebula()) {
			w *= 1.5f;
		}
		const int bitmap = gpo != nullptr && gpo->glow_bitmap_override ? gpo->glow_bitmap : bank->glow_bitmap;
		// The caller has only ruled out a bank bitmap of -1. A bitmap from a preset is first
		// checked here.
		if (bitmap < 0) {
			return;
		}
		vertex v{};
		g3_transfer_vertex(&v, &world);
		// Converting a negative float to an unsigned byte is undefined, hence the lower bound. The
		// upper one comes from the clamp to 1 before the fog.
		const ubyte c = static_cast<ubyte>(std::max(d, 0.0f) * 255.0f);
		v.r = v.g = v.b = v.a = c;
		if (use_depth_buffer) {
			batching_add_volume_bitmap(bitmap, &v, 0, 0.5f * w, d * pulse, w);
		} else {
			batching_add_bitmap(bitmap, &v, 0, 0.5f * w, d * pulse, w);
		}
	} else if (type == 1) {
		// Quads stay in the model frame; only their facing uses the orientation.
		vec3d p1 = loc, p2;
		// The second end lies one normal away from the first, so the length of the normal sets the
		// length of the quad.
		vm_vec_add(&p2, &loc, &dir);
		vec3d r1, r2, f;
		vm_vec_rotate(&r1, &p1, orient);
		vm_vec_rotate(&r2, &p2, orient);
		// The facing direction is taken from the two rotated ends and runs from the first to the
		// second. The corner points below still start from the unrotated ends.
		vm_vec_normalized_dir(&f, &r2, &r1);
		vec3d top1, bot1, top2, bot2;
		moldel_calc_facing_pts(&top1, &bot1, &f, &p1, gpt.radius, 1.0f, &View_position);
		moldel_calc_facing_pts(&top2, &bot2, &f, &p2, gpt.radius, 1.0f, &View_position);
		vertex verts[4]{};
		// The corners go round the rim of the quad, and uvs is in the same order: u runs from the
		// first end to the second, v from bottom to top. Change both arrays together, or the
		// texture twists.
		const vec3d* corners[4] = {&bot1, &bot2, &top2, &top1};
		const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
		for (int k = 0; k < 4; ++k) {
			g3_transfer_vertex(&verts[k], corners[k]);
			verts[k].texture_position.u = uvs[k][0];
			verts[k].texture_position.v = uvs[k][1];
			verts[k].r = verts[k].g = verts[k].b = verts[k].a = 255;
		}
		// Quads switch to a bitmap of their own in a full nebula, whereas the sprites above are
		// widened and faded.
		const int bitmap = full_nebula() ? bank->glow_neb_bitmap : bank->glow_bitmap;
		batching_add_quad(bitmap, verts);
	}
}

void model_render_glowpoint_add_light(int point_num, const vec3d* pos, const matrix* orient,
                                      const glow_point_bank* bank, const glow_point_bank_override* gpo,
                                      const polymodel* pm, const polymodel_instance* pmi, const ship* shipp)
{
	// Lights need a detail level above 3, deferred lighting and a preset marked as a light source.
	// Testing gpo here lets the rest of the function use it freely.
	if (Detail.lighting <= 3 || !light_deferred_enabled() || gpo == nullptr || !gpo->is_lightsource) {
		return;
	}
	const int type = gpo->type_override ? gpo->type : bank->type;
	// Only bitmap points give light. Quads are drawn without one.
	if (type != 0) {
		return;
	}
	const float pulse = model_render_get_point_activation(bank, gpo, timestamp());
	if (pulse == 0.0f) {
		return;
	}
	const glow_point& gpt = bank->points[static_cast<size_t>(point_num)];
	vec3d loc, dir;
	// Passing true for need_ship leaves the point at its modelled place when there is no ship.
	glow_point_in_model(&loc, &dir, gpt, bank, pm, pmi, true, shipp);
	vec3d world;
	vm_vec_unrotate(&world, &loc, orient);
	vm_vec_add2(&world, pos);
	if (shipp != nullptr && shipp->warpout_effect != nullptr) {
		const WarpEffect* warp = clipping_warp_effect(shipp);
		if (warp != nullptr && point_is_clipped_by_warp(&world, warp)) {
			return;
		}
	}

	vec3d colour;
	// Blends two colours by the pulse. At 0.25 the light takes a quarter of light_color and three
	// quarters of light_mix_color, so it changes hue while it fades.
	vm_vec_copy_scale(&colour, &gpo->light_color, pulse);
	vm_vec_scale_add2(&colour, &gpo->light_mix_color, 1.0f - pulse);
	const float light_radius = gpt.radius * gpo->radius_multi;
	if (light_radius <= 0.0f) {
		return;
	}
	if (!gpo->lightcone) {
		light_add_point(&world, 1.0f, light_radius, gpo->intensity, colour.xyz.x, colour.xyz.y, colour.xyz.z,
		                gpt.radius, false);
		return;
	}
	// Works on a copy, since the preset is shared and must keep its original direction.
	vec3d cone_dir = gpo->cone_direction;
	if (gpo->rotating) {
		// The angle comes straight from the clock instead of being summed per frame, so the frame
		// rate does not affect it. With a speed of 1, 60000 timestamp units give about 2 Pi, one
		// full turn.
		const float angle = Pi * 3.3333e-5f * static_cast<float>(timestamp()) * gpo->rotation_speed;
		vec3d turned;
		vm_rot_point_around_line(&turned, &cone_dir, angle, &vmd_zero_vector, &gpo->rotation_axis);
		cone_dir = turned;
	}
	// The submodel's motion is applied after the cone's own spin, because the rotation axis is
	// given in the submodel's frame.
	if (pmi != nullptr && bank->submodel_parent >= 0 && bank->submodel_parent < pm->n_models) {
		vec3d moved;
		model_instance_local_to_global_dir(&moved, &cone_dir, pm, pmi, bank->submodel_parent);
		cone_dir = moved;
	}
	vec3d world_dir, eye_dir;
	// The cone direction goes from model to world through the orientation, and from there to the
	// eye frame. It is a direction, so no position is added in either step.
	vm_vec_unrotate(&world_dir, &cone_dir, orient);
	vm_vec_rotate(&eye_dir, &world_dir, &Eye_matrix);
	eye_dir.xyz.z = -eye_dir.xyz.z;
	light_add_cone(&world, &eye_dir, gpo->cone_angle, gpo->cone_inner_angle, gpo->dualcone, 1.0f, light_radius,
	               gpo->intensity, colour.xyz.x, colour.xyz.y, colour.xyz.z, gpt.radius);
}

void model_render_glow_points(const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
                              const matrix* orient, const vec3d* pos, bool use_depth_buffer, bool render_sprites,
                              bool add_lights)
{
	// The instance is indexed below with submodel numbers of pm, so one that belongs to another
	// model would give wrong entries.
	Assertion(pmi == nullptr || pm->id == pmi->model_num, "pmi == nullptr || pm->id == pmi->model_num");
	// Culling is off while the glow points are handled. The old mode is put back at the end, so an
	// early return added in between would leave it off for later drawing.
	const int old_cull = gr_set_cull(0);
	const int objnum = shipp != nullptr ? shipp->objnum : -1;
	// Electric arcs on the hull make the glow points flicker.
	int n_arcs = 0;
	// Arcs are counted on the root submodel of the highest detail level only.
	if (pmi != nullptr && pm->detail[0] >= 0 && static_cast<size_t>(pm->detail[0]) < pmi->submodel.size()) {
		n_arcs = static_cast<int>(pmi->submodel[static_cast<size_t>(pm->detail[0])].electrical_arcs.size());
	}
	for (int i = 0; i < pm->n_glow_point_banks && static_cast<size_t>(i) < pm->glow_point_banks.size(); ++i) {
		const glow_point_bank* bank = &pm->glow_point_banks[static_cast<size_t>(i)];
		const glow_point_bank_override* gpo = model_render_glow_bank_preset(objnum, i);
		if (bank->glow_bitmap == -1 || !bank_lit(bank, gpo)) {
			continue;
		}
		const int parent = bank->submodel_parent;
		// A bank goes dark together with its submodel once that has been blown off.
		if (pmi != nullptr && parent >= 0 && static_cast<size_t>(parent) < pmi->submodel.size() &&
		    pmi->submodel[static_cast<size_t>(parent)].blown_off) {
			continue;
		}
		// A ship can switch single banks off. Banks beyond the end of its list count as active.
		if (shipp != nullptr && static_cast<size_t>(i) < shipp->glow_point_bank_active.size() &&
		    !shipp->glow_point_bank_active[static_cast<size_t>(i)]) {
			continue;
		}
		Assertion(bank->num_points == 0 || bank->points, "bank->points != nullptr");
		const int n_points = std::min(bank->num_points, static_cast<int>(bank->points.size()));
		for (int j = 0; j < n_points; ++j) {
			int flicker = 1;
			if (n_arcs > 0) {
				// The seed has 20 values, so the flicker pattern repeats. The divisor is at least
				// 1 because n_arcs is above 0. With 2 arcs, point 0 is lit on odd values and point
				// 4 on one value in six.
				flicker = static_rand(timestamp() % 20) % (n_arcs + j);
			}
			if (flicker != 1) {
				continue;
			}
			// Sprite and light hang on the same flicker result, so in one call they go out
			// together.
			if (render_sprites) {
				model_render_glowpoint_bitmap(j, pos, orient, bank, gpo, pm, pmi, shipp, use_depth_buffer);
			}
			if (add_lights) {
				model_render_glowpoint_add_light(j, pos, orient, bank, gpo, pm, pmi, shipp);
			}
		}
	}
	gr_set_cull(old_cull);
}

void model_render_only_glowpoint_lights(const model_render_params* render_info, int model_num,
                                        int model_instance_num, const matrix* orient, const vec3d* pos)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	const int objnum = render_info->get_object_number();
	// Blink states are brought up to date before model_render_glow_points reads them further down.
	model_render_set_glow_points(pm, objnum);
	const polymodel_instance* pmi = model_instance_num >= 0 ? model_get_instance(model_instance_num) : nullptr;
	// The instance that belongs to the object takes precedence over the one named by number.
	if (objnum >= 0 && objnum < MAX_OBJECTS) {
		const polymodel_instance* from_object = object_get_model_instance(&Objects[objnum]);
		if (from_object != nullptr) {
			pmi = from_object;
		}
	}
	// Dropping a foreign instance keeps the assertion in model_render_glow_points true. The points
	// then stay at their resting places.
	if (pmi != nullptr && pmi->model_num != pm->id) {
		pmi = nullptr;
	}
	const uint64 flags = render_info->get_model_flags();
	// Views that show nothing but an outline or wireframe get no glow lights. Both need
	// MR_NO_POLYS, so an outline drawn over a filled model keeps them.
	const bool outline_only = (flags & MR_NO_POLYS) && (flags & (MR_SHOW_OUTLINE | MR_SHOW_OUTLINE_PLAIN));
	const bool wireframe_only = (flags & MR_NO_POLYS) && (flags & MR_SHOW_OUTLINE_WIREFRAME);
	if (pm->n_glow_point_banks > 0 && !outline_only && !wireframe_only && !Glowpoint_override) {
		// The last two arguments ask for lights without sprites.
		model_render_glow_points(pm, pmi, ship_of(objnum), orient, pos, Glowpoint_use_depth_buffer, false, true);
	}
}

// ---- Thrusters --------------------------------------------------------------------------------

float convert_pixel_size_and_distance_to_diameter(float pixel_size, float distance, float field_of_view,
                                                  int screen_width)
{
	// The result grows in proportion to pixel size and distance. screen_width must not be 0, which
	// the clamp function below checks before it calls this.
	return pixel_size * distance * std::tan(field_of_view) / static_cast<float>(screen_width);
}

float model_render_get_diameter_clamped_to_min_pixel_size(const vec3d* pos, float diameter, float min_pixel_size)
{
	// A minimum of 0 turns the clamp off, and a screen without width would lead to a division by
	// 0.
	if (std::fabs(min_pixel_size) < FLT_EPSILON || gr_screen.max_w <= 0) {
		return diameter;
	}
	const float distance = vm_vec_dist(pos, &Eye_position);
	const float fov = g3_get_hfov(Eye_fov);
	// The diameter is only ever raised: when it would cover fewer pixels than the minimum at this
	// distance, it is replaced by the one that covers exactly that many.
	if (convert_distance_and_diameter_to_pixel_size(distance, diameter, fov, gr_screen.max_w) < min_pixel_size) {
		return convert_pixel_size_and_distance_to_diameter(min_pixel_size, distance, fov, gr_screen.max_w);
	}
	return diameter;
}

bool model_should_render_engine_glow(int objnum, int bank_obj)
{
	const ship* shipp = ship_of(objnum);
	// Without a ship or a linked subsystem nothing can have been damaged, so the engine glows.
	if (shipp == nullptr || bank_obj < 0) {
		return true;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	Assertion(bank_obj < sip.n_subsystems, "bank_obj < sip->n_subsystems");
	if (bank_obj >= sip.n_subsystems) {
		return true;
	}
	// bank_obj indexes the class's subsystems, whereas damage is kept on the ship's own list. The
	// name links the two.
	const char* name = sip.subsystems[static_cast<size_t>(bank_obj)].subobj_name;
	for (const ship_subsys& ss : const_cast<ship*>(shipp)->subsys_list) {
		if (ss.system_info != nullptr && std::strcmp(ss.system_info->subobj_name, name) == 0) {
			// The one place that can answer false: the engine is destroyed or, for the moment,
			// disrupted.
			return ss.current_hits > 0.0f && !ship_subsys_disrupted(&ss);
		}
	}
	return true;
}

void model_queue_render_thrusters(const model_render_params* render_info, const polymodel* pm, int objnum,
                                  const ship* shipp, const matrix* orient, const vec3d* pos)
{
	if (pm == nullptr) {
		mprintf(("model_queue_render_thrusters called without a model\n"));
		return;
	}
	const mst_info& info = render_info->get_thruster_info();
	// At least one of the three glow bitmaps must be set. Each is tested again before its own
	// effect is drawn.
	if (!(render_info->get_model_flags() & MR_SHOW_THRUSTERS) || pm->n_thrusters <= 0 ||
	    (info.primary_glow_bitmap < 0 && info.secondary_glow_bitmap < 0 && info.tertiary_glow_bitmap < 0)) {
		return;
	}
	// Direction of the engine beams in the model frame. At rest it points straight back along -z.
	// A turn rate of 1 about y gives (0.5, 0, -1) before normalising, so the beams swing while the
	// ship turns.
	vec3d bend = vm_vec_new(info.rotvel.xyz.y / 2.0f, -info.rotvel.xyz.x / 2.0f, -1.0f);
	vm_vec_normalize(&bend);
	const WarpEffect* warp = clipping_warp_effect(shipp);
	const polymodel_instance* pmi = nullptr;
	for (int i = 0; i < pm->n_thrusters && static_cast<size_t>(i) < pm->thrusters.size(); ++i) {
		const thruster_bank& bank = pm->thrusters[static_cast<size_t>(i)];
		// obj_num is the subsystem index that model_do_deferred_subsystem_tasks stores in the
		// bank.
		if (!model_should_render_engine_glow(objnum, bank.obj_num)) {
			continue;
		}
		const bool moves = bank.submodel_num >= 0 && bank.submodel_num < pm->n_models &&
		                   pm->submodel[static_cast<size_t>(bank.submodel_num)].flags[Model::Submodel_flags::Can_move] &&
		                   gameseq_get_state() != GS_STATE_LAB;
		Assertion(bank.num_points == 0 || bank.points, "bank->points != NULL");
		const int n_points = std::min(bank.num_points, static_cast<int>(bank.points.size()));
		for (int j = 0; j < n_points; ++j) {
			const glow_point& gpt = bank.points[static_cast<size_t>(j)];
			vec3d model_pnt = gpt.pnt;
			if (moves) {
				vec3d offset, local;
				model_find_submodel_offset(&offset, pm, bank.submodel_num);
				vm_vec_sub(&local, &gpt.pnt, &offset);
				// The instance is looked up at the first bank that moves and kept for the others.
				// Ships whose thrusters are fixed never need it.
				if (pmi == nullptr && shipp != nullptr) {
					pmi = model_get_instance(shipp->model_instance_num);
				}
				if (pmi != nullptr) {
					model_instance_local_to_global_point(&model_pnt, &local, pm, pmi, bank.submodel_num);
				}
			}
			vec3d world;
			vm_vec_unrotate(&world, &model_pnt, orient);
			vm_vec_add2(&world, pos);
			if (warp != nullptr && point_is_clipped_by_warp(&world, warp)) {
				continue;
			}

			vec3d to_eye, world_norm;
			vm_vec_normalized_dir(&to_eye, &View_position, &world);
			vm_vec_unrotate(&world_norm, &gpt.norm, orient);
			// Cosine between the nozzle's normal and the direction to the eye. It is negative when
			// seen from the front, which hides the primary glow but not the other two.
			float d = vm_vec_dot(&to_eye, &world_norm);

			vec3d s = gpt.norm;
			// A null normal cannot be normalised, so the x axis stands in for it.
			if (zero_vector(s)) {
				s = vmd_x_vector;
			} else {
				vm_vec_normalize(&s);
			}
			for (int k = 0; k < 3; ++k) {
				// Scales the normal by the thruster length per axis. A normal of (0, 0, -1) with a
				// z length of 1 becomes (-0.1, -0.1, -1.1), whose magnitude k_len is about 1.11
				// and gives a scale of about 4.84.
				s.a1d[k] = info.length.a1d[k] * s.a1d[k] - 0.1f;
			}
			const float k_len = vm_vec_mag(&s);
			const float scale = 3.4f + (4.7f - 3.4f) * k_len;

			if (d > 0.0f) {
				d = std::min(3.0f * d, 1.0f);
			}
			vec3d fog_pos;
			vm_vec_unrotate(&fog_pos, &gpt.pnt, orient);
			vm_vec_add2(&fog_pos, pos);
			// Starting from an alpha of 1 makes f the share the fog lets through. It is kept apart
			// from d because the tertiary glow and the beam do not depend on the facing.
			const float f = nebula_handle_alpha(1.0f, &fog_pos, Neb2_fog_visibility_thruster);
			d *= f;

			// The clamp works on diameters, so the radius is doubled for it and halved again. Far
			// thrusters thus keep a minimum size on screen.
			const float r = model_render_get_diameter_clamped_to_min_pixel_size(&world, 2.0f * gpt.radius,
			                                                                    Min_pixel_size_thruster) /
			                2.0f;
			const float w = r * (0.5f * info.glow_noise + scale);

			// The test on d also keeps negative values out of the conversion to an unsigned byte.
			if (info.primary_glow_bitmap >= 0 && d > 0.0f) {
				vertex v{};
				g3_transfer_vertex(&v, &world);
				v.r = v.g = v.b = v.a = static_cast<ubyte>(d * 255.0f);
				batching_add_volume_bitmap(info.primary_glow_bitmap, &v, 0, 0.5f * w * info.glow_rad_factor, d,
				                           w * Primary_thruster_glow_depth_factor);
			}
			if (info.tertiary_glow_bitmap >= 0) {
				vertex v{};
				g3_transfer_vertex(&v, &world);
				v.r = v.g = v.b = v.a = static_cast<ubyte>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
				batching_add_volume_bitmap_rotated(info.tertiary_glow_bitmap, &v, 4.0f * k_len,
				                                   0.6f * w * info.tertiary_glow_rad_factor, f,
				                                   w * Tertiary_thruster_glow_depth_factor, nullptr);
			}
			if (info.secondary_glow_bitmap >= 0) {
				const float scale2 = 1.7f + (4.7f - 1.7f) * k_len;
				vec3d t;
				vm_vec_unrotate(&t, &bend, orient);
				// The beam is visible from most sides: it vanishes only when the cosine to the eye
				// is -0.75 or lower, and is at full strength from about -0.417 upwards.
				const float e = std::min(3.0f * (vm_vec_dot(&to_eye, &t) + 0.75f), 1.0f);
				if (e > 0.0f) {
					vec3d u = t;
					vm_vec_normalize(&u);
					// Uses the modelled radius, not the one clamped to a pixel size. A radius of 1
					// with k_len 1 gives 9.4, and so a beam 18.8 long times the length factor.
					const float wv = gpt.radius * scale2 * 2.0f;
					vec3d end;
					vm_vec_scale_add(&end, &world, &u, 2.0f * wv * info.glow_length_factor);
					batching_add_beam(info.secondary_glow_bitmap, &world, &end, wv * info.secondary_glow_rad_factor * 0.5f,
					                  e * f);
					// Distortion is added only while the scene framebuffer is in use, and both the
					// thruster info and the graphics setting must ask for it.
					if (Scene_framebuffer_in_frame && info.draw_distortion &&
					    Gr_framebuffer_effects[FramebufferEffects::Thrusters]) {
						vec3d end2;
						vm_vec_scale_add(&end2, &world, &u, 2.0f * wv * info.distortion_length_factor);
						const int bitmap =
						    info.distortion_bitmap >= 1 ? info.distortion_bitmap : info.secondary_glow_bitmap;
						// The fractional part of the point's distance from the model's origin
						// gives an offset from 0 up to 1. It stays the same in each frame and
						// tends to differ between nozzles.
						const float mag = vm_vec_mag(&gpt.pnt);
						batching_add_distortion_beam(bitmap, &world, &end2, wv * info.distortion_rad_factor * 0.5f,
						                             1.0f, mag - std::floor(mag));
					}
				}
			}
		}
	}
}
