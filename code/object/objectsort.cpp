/*
 * Decides which objects are drawn in a frame and in what order. obj_render_queue_all gathers the
 * visible ones into a single model_draw_list and draws part of it before deferred lighting and the
 * rest after. obj_render_all instead sorts the visible objects and hands them to a callback,
 * models first and everything else second. Both cull by view cone and nebula fog, and both divert
 * ships with a shader effect to effect_ships without drawing them. obj_queue_render picks the
 * drawing routine by object type.
 */
#include "object/objectsort.h"

#include <algorithm>

#include "asteroid/asteroid.h"
#include "cmdline/cmdline.h"
#include "debris/debris.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "prop/prop.h"
#include "render/3d.h"
#include "scripting/render_hooks.h"
#include "ship/ship.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

TQX_vector<sorted_obj> Sorted_objects;
// Both passes append here and neither empties it, so whoever draws these ships also has to clear
// the list.
TQX_vector<object*> effect_ships;

namespace {

const vec3d check_offsets[8] = {
	{{{-1.0f, -1.0f, -1.0f}}}, {{{-1.0f, -1.0f, 1.0f}}}, {{{-1.0f, 1.0f, -1.0f}}}, {{{-1.0f, 1.0f, 1.0f}}},
	{{{1.0f, -1.0f, -1.0f}}},  {{{1.0f, -1.0f, 1.0f}}},  {{{1.0f, 1.0f, -1.0f}}},  {{{1.0f, 1.0f, 1.0f}}},
};

// The model renderer's flag values for tech-room models.
constexpr uint Qmf_base_flags = 0x402000;
constexpr uint Qmf_no_light = 0x100;
constexpr uint Qmf_no_glowmaps = 0x8000000;
constexpr uint Qmf_wireframe = 0x4000280;
constexpr uint Qmf_full_detail = 0x10000000;

struct qmf_debug_bit {
	Object::Raw_Qmf_Flags flag;
	uint bit;
};
constexpr qmf_debug_bit Qmf_debug_bits[] = {
	{Object::Raw_Qmf_Flags::Render_without_diffuse, 0x20},
	{Object::Raw_Qmf_Flags::Render_without_glowmap, 0x200},
	{Object::Raw_Qmf_Flags::Render_without_normalmap, 0x80},
	{Object::Raw_Qmf_Flags::Render_without_ambientmap, 0x800},
	{Object::Raw_Qmf_Flags::Render_without_specmap, 0x40},
	{Object::Raw_Qmf_Flags::Render_without_reflectmap, 0x2000},
};

// The debug flags the render parameters start from.
uint Render_debug_flags = 0;

// Signed distance along the view direction, negative behind the eye. For an eye at the origin
// looking along z, an object at (3, 4, 10) has depth 10, not its straight distance of about 11.2.
float eye_depth(const object* objp)
{
	const vec3d rel = objp->pos - Eye_position;
	return vm_vec_dot(&rel, &Eye_matrix.vec.fvec);
}

// Returns null for anything but a weapon with valid indices, so callers can use it as the type
// test as well.
weapon_info* weapon_info_of(const object* objp)
{
	if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	const int wi = Weapons[objp->instance].weapon_info_index;
	return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[wi] : nullptr;
}

bool has_shader_effect(const object* objp)
{
	const ship* shipp = ship_of(objp);
	return shipp != nullptr && shipp->shader_effect_timestamp.isValid();
}

// Depth-read state with no bias, culling or wireframe left over from the draws. Between the
// deferred draws and the lighting pass the backend's state clear comes before the fill mode.
void reset_render_state(bool clear_before_fill)
{
	gr_zbuffer_set(ZBUFFER_TYPE_READ);
	gr_zbias(0);
	gr_set_cull(0);
	if (clear_before_fill) {
		gr_clear_states();
	}
	gr_set_fill_mode(2);
	if (!clear_before_fill) {
		gr_clear_states();
	}
}

// The model an object draws with, -1 when it has none; groups draws of one model together.
int sort_model_num(const object* objp)
{
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship* shipp = ship_of(objp);
		if (shipp != nullptr && shipp->ship_info_index >= 0 &&
		    shipp->ship_info_index < static_cast<int>(Ship_info.size())) {
			return Ship_info[shipp->ship_info_index].model_num;
		}
		return -1;
	}
	case OBJ_WEAPON: {
		const weapon_info* wip = weapon_info_of(objp);
		return wip != nullptr && wip->render_type == WRT_MODEL ? wip->model_num : -1;
	}
	case OBJ_DEBRIS:
		return objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size()) ? Debris[objp->instance].model_num
		                                                                               : -1;
	case OBJ_ASTEROID: {
		if (objp->instance < 0 || objp->instance >= MAX_ASTEROIDS) {
			return -1;
		}
		const asteroid& ast = Asteroids[objp->instance];
		if (ast.asteroid_type < 0 || ast.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
		    ast.asteroid_subtype < 0 ||
		    ast.asteroid_subtype >= static_cast<int>(Asteroid_info[ast.asteroid_type].subtypes.size())) {
			return -1;
		}
		return Asteroid_info[ast.asteroid_type].subtypes[ast.asteroid_subtype].model_number;
	}
	case OBJ_RAW_QMF: {
		const auto it = Qmf_objects.find(objp->instance);
		return it != Qmf_objects.end() ? it->second.model_num : -1;
	}
	case OBJ_PROP: {
		if (objp->instance < 0 || objp->instance >= static_cast<int>(Props.size()) || !Props[objp->instance]) {
			return -1;
		}
		const int pi = Props[objp->instance]->prop_info_index;
		return pi >= 0 && pi < static_cast<int>(Prop_info.size()) ? Prop_info[pi].model_num : -1;
	}
	// Jump nodes land here too, so they share -1 with the effects although is_model_object counts
	// them as models.
	default:
		return -1;
	}
}

bool is_model_object(const object* objp)
{
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_ASTEROID:
	case OBJ_DEBRIS:
	case OBJ_JUMP_NODE:
	case OBJ_RAW_QMF:
	case OBJ_PROP:
		return true;
	case OBJ_WEAPON: {
		const weapon_info* wip = weapon_info_of(objp);
		return wip != nullptr && wip->render_type == WRT_MODEL;
	}
	default:
		return false;
	}
}

bool hidden_by_fog(object* objp, bool full_nebula)
{
	return full_nebula && neb2_skip_render(objp, eye_depth(objp));
}

} // namespace

bool is_full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb] && Neb2_render_mode != 0;
}

// Tests a cube around the object instead of its shape, and leans towards visible: a false answer
// means the whole cube is outside, while a true one may still turn out to show nothing.
bool obj_in_view_cone(object* objp)
{
	float size = objp->radius;
	if (objp->type == OBJ_WEAPON) {
		const weapon_info* wip = weapon_info_of(objp);
		if (wip != nullptr && wip->render_type == WRT_LASER) {
			const weapon& wp = Weapons[objp->instance];
			using Out = weapon_info::WeaponCurveOutputs;
			// A laser is sized by its drawn length and head radius instead of objp->radius. With
			// the frametime option, a length of 600 in a frame of 0.02 seconds becomes 12.
			float length = wip->laser_length * wip->weapon_curves.get_output(Out::LASER_LENGTH_MULT, wp,
			                                                                  &wp.modular_curves_instance);
			if (wip->laser_length_by_frametime) {
				length *= flFrametime;
			}
			size = length + wip->laser_head_radius * wip->weapon_curves.get_output(Out::LASER_RADIUS_MULT, wp,
			                                                                        &wp.modular_curves_instance);
		}
	}

	ubyte and_codes = 0xff;
	for (const vec3d& offset : check_offsets) {
		vec3d corner;
		vm_vec_scale_add(&corner, &objp->pos, &offset, size);
		vec3d rotated;
		const ubyte codes = g3_rotate_vector(&rotated, &corner);
		if (codes == 0) {
			return true;
		}
		// Keeps only the outside bits that all corners share. A nonzero result puts the whole cube
		// beyond one plane. Corners outside different planes leave 0, so a large hull that spans
		// the view with no corner in it is kept.
		and_codes &= codes;
	}
	return and_codes == 0;
}

void obj_queue_render(object* objp, model_draw_list* scene)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::QueueRender);

	if (objp->flags[Object::Object_Flags::Should_be_dead]) {
		return;
	}

	const auto& hook = scripting::hooks::OnObjectRender;
	if (hook->isActive()) {
		// The list is exposed to scripts only while the hook runs. It is reset before the early
		// return, because the list belongs to the caller and may be gone later.
		scripting::api::Current_scene = scene;
		const scripting::hooks::ObjectDrawConditions conditions{objp};
		const auto variables = scripting::hook_param_list(scripting::hook_param("Self", 'o', objp));
		// The override is asked for before the hook runs, and the hook runs either way. A true
		// answer skips only the built-in drawing.
		const bool replaced = hook->isOverride(conditions, variables);
		hook->run(conditions, variables);
		scripting::api::Current_scene = nullptr;
		if (replaced) {
			return;
		}
	}

	switch (objp->type) {
	case OBJ_SHIP:
		ship_render(objp, scene);
		break;
	case OBJ_WEAPON:
		if (!Cmdline_dis_weapons) {
			weapon_render(objp, scene);
		}
		break;
	case OBJ_FIREBALL:
		fireball_render(objp, scene);
		break;
	case OBJ_DEBRIS:
		debris_render(objp, scene);
		break;
	case OBJ_SHOCKWAVE:
		shockwave_render(objp, scene);
		break;
	case OBJ_ASTEROID:
		asteroid_render(objp, scene);
		break;
	case OBJ_JUMP_NODE:
		for (const CJumpNode& node : Jump_nodes) {
			if (node.GetZURObjectNumber() == OBJ_INDEX(objp)) {
				node.Render(scene, &objp->pos, &Eye_position);
			}
		}
		break;
	case OBJ_RAW_QMF:
		raw_qmf_render(objp, scene);
		break;
	case OBJ_PROP:
		prop_render(objp, scene);
		break;
	case OBJ_WAYPOINT:
	case OBJ_GHOST:
	case OBJ_BEAM: // beams draw in their own pass
		break;
	case OBJ_NONE:
		mprintf(("ERROR!!!! Bogus obj %zd is rendering!\n", static_cast<size_t>(OBJ_INDEX(objp))));
		Int3();
		break;
	default:
		Error(LOCATION, "Unhandled obj type %d in obj_render", objp->type);
	}
}

void raw_qmf_render(object* objp, model_draw_list* scene)
{
	const auto it = Qmf_objects.find(objp->instance);
	if (it == Qmf_objects.end()) {
		return;
	}
	const raw_qmf_obj& qmf = it->second;
	model_render_params params;

	uint flags = Qmf_base_flags;
	if (qmf.flags[Object::Raw_Qmf_Flags::Render_without_light]) {
		flags |= Qmf_no_light;
	}
	if (qmf.flags[Object::Raw_Qmf_Flags::Glowmaps_disabled]) {
		flags |= Qmf_no_glowmaps;
	}
	if (qmf.flags[Object::Raw_Qmf_Flags::Draw_as_wireframe]) {
		flags |= Qmf_wireframe;
		params.set_color(Wireframe_color);
	}
	if (qmf.flags[Object::Raw_Qmf_Flags::Render_full_detail]) {
		flags |= Qmf_full_detail;
	}

	// Works on a copy of the shared starting value, so the bits of one object do not carry over to
	// the next.
	uint debug_flags = Render_debug_flags;
	for (const auto& [flag, bit] : Qmf_debug_bits) {
		if (qmf.flags[flag]) {
			debug_flags |= bit;
		}
	}

	params.set_object_number(OBJ_INDEX(objp));
	params.set_flags(flags);
	params.set_debug_flags(debug_flags);
	model_render_queue(&params, scene, qmf.model_num, &objp->orient, &objp->pos);
}

// Draws one object at once through a list of its own, in the order the list needs: init, queue,
// init_render, render_all. The calls after that reset bias, culling, depth and lighting so that
// later draws do not inherit them.
void obj_render(object* objp)
{
	model_draw_list scene;
	scene.init();
	obj_queue_render(objp, &scene);
	scene.init_render(true);
	scene.render_all(ZBUFFER_TYPE_DEFAULT);

	gr_zbias(0);
	gr_set_cull(0);
	gr_zbuffer_set(ZBUFFER_TYPE_READ);
	gr_set_fill_mode(2);
	gr_clear_states();
	gr_reset_lighting();
}

void obj_render_queue_all()
{
	graphics::DebugScope scope("Render all objects");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderScene);

	model_draw_list scene;
	gr_deferred_lighting_begin(false);
	scene.init();
	const bool full_nebula = is_full_nebula();

	for (int i = 0; i <= Highest_object_index; i++) {
		object* objp = &Objects[i];
		if (objp->type == OBJ_NONE || !objp->flags[Object::Object_Flags::Renders]) {
			continue;
		}
		// Cleared before culling, so a mark from an earlier frame does not survive on an object
		// that is now out of view.
		objp->flags.remove(Object::Object_Flags::Was_rendered);
		if (!obj_in_view_cone(objp) || hidden_by_fog(objp, full_nebula)) {
			continue;
		}
		// Comes before Was_rendered is set, so this pass leaves a diverted ship unmarked.
		if (has_shader_effect(objp)) {
			effect_ships.push_back(objp);
			continue;
		}
		objp->flags.set(Object::Object_Flags::Was_rendered);
		obj_queue_render(objp, &scene);
	}

	scene.init_render(true);
	if (Shadow_quality != ShadowQuality::Disabled) {
		shadow_cascade_params_bind(Num_cockpit_shadow_cascades, Num_shadow_cascades);
	}
	// Draws with full depth use go first, because the lighting below works on what they leave
	// behind. Decals are added before gr_deferred_lighting_end so that they are lit with the
	// surfaces they lie on.
	scene.render_all(ZBUFFER_TYPE_FULL);
	reset_render_state(true);

	gr_deferred_lighting_msaa();
	decals::renderAll();
	gr_deferred_lighting_end();
	gr_deferred_lighting_finish();

	gr_zbuffer_set(ZBUFFER_TYPE_READ);
	gr_reset_lighting();

	// What was queued for after the lighting: first the draws that test depth without writing it,
	// then those that ignore depth. Outlines, insignias and arcs follow.
	scene.render_all(ZBUFFER_TYPE_READ);
	scene.render_all(ZBUFFER_TYPE_NONE);
	scene.render_outlines();
	scene.render_insignias();
	scene.render_arcs();

	reset_render_state(false);
}

// draw_viewer_last may be null. It is only ever set to true here, so the caller has to start it at
// false.
void obj_render_all(const std::function<void(object*)>& render_function, bool* draw_viewer_last)
{
	for (int i = 0; i <= Highest_object_index; i++) {
		object* objp = &Objects[i];
		if (objp->type == OBJ_NONE || !objp->flags[Object::Object_Flags::Renders]) {
			continue;
		}
		objp->flags.remove(Object::Object_Flags::Was_rendered);
		if (!obj_in_view_cone(objp)) {
			continue;
		}
		sorted_obj entry;
		entry.obj = objp;
		entry.z = eye_depth(objp);
		if (objp->type == OBJ_FIREBALL) {
			// Pulls fireballs towards the eye so they sort later than their position alone would
			// put them. At depth 1000 with radius 50, z becomes 900 and max_z 950.
			entry.z -= 2.0f * objp->radius;
		}
		entry.min_z = entry.z - objp->radius;
		entry.max_z = entry.z + objp->radius;
		Sorted_objects.push_back(entry);
	}

	// Groups objects by model number, then puts the farthest far edge first. Objects that are not
	// models all yield -1, so they form a run from back to front, the order in which the second
	// loop draws them. Ties keep their order in Objects.
	std::stable_sort(Sorted_objects.begin(), Sorted_objects.end(), [](const sorted_obj& a, const sorted_obj& b) {
		const int ma = sort_model_num(a.obj);
		const int mb = sort_model_num(b.obj);
		if (ma != mb) {
			return ma < mb;
		}
		return a.max_z > b.max_z;
	});

	gr_zbuffer_set(ZBUFFER_TYPE_FULL);
	const bool view_allows_own_model =
	    Viewer_mode == 0 || (Viewer_mode & (VM_PADLOCK_ANY | VM_OTHER_SHIP | VM_TRACK)) != 0;
	const bool full_nebula = is_full_nebula();

	for (const sorted_obj& entry : Sorted_objects) {
		object* objp = entry.obj;
		objp->flags.set(Object::Object_Flags::Was_rendered);
		const ship* shipp = ship_of(objp);
		// In these view modes the viewer's own ship, if its class shows a model, is left out and
		// reported through draw_viewer_last, so the caller can draw it after the rest. In other
		// modes it is handled like any other ship.
		if (objp == Viewer_obj && shipp != nullptr && view_allows_own_model && shipp->ship_info_index >= 0 &&
		    shipp->ship_info_index < static_cast<int>(Ship_info.size())) {
			const ship_info* sip = &Ship_info[shipp->ship_info_index];
			if (sip->flags[Ship::Info_Flags::Show_ship_model] &&
			    (!Show_ship_only_if_cockpits_enabled || ship_cockpit_enabled(sip))) {
				if (draw_viewer_last != nullptr) {
					*draw_viewer_last = true;
				}
				continue;
			}
		}
		if (hidden_by_fog(objp, full_nebula) || !is_model_object(objp)) {
			continue;
		}
		if (has_shader_effect(objp)) {
			effect_ships.push_back(objp);
		} else {
			render_function(objp);
		}
	}

	// The deferred pass is closed once the models are done; the second loop then draws over the
	// lit result.
	gr_deferred_lighting_msaa();
	gr_deferred_lighting_end();
	gr_clear_states();

	for (const sorted_obj& entry : Sorted_objects) {
		object* objp = entry.obj;
		if (is_model_object(objp) || hidden_by_fog(objp, full_nebula)) {
			continue;
		}
		objp->flags.set(Object::Object_Flags::Was_rendered);
		render_function(objp);
	}

	// The list is global and the loop above only appends, so it must be emptied or the next call
	// would draw these objects again.
	Sorted_objects.clear();
	// Follows the last render_function call, so that whatever those calls batched is included.
	batching_render_all(false);
	batching_render_all(true);
}
