// Ship drawing: decides what a ship looks like this frame and queues it on the frame's draw list.

#include <algorithm>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/material/batching.h"
#include "graphics/post_processing.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "tracing/Monitor.h"
#include "weapon/weapon.h"

namespace {

// Decides how a ship appears this frame and queues its hull and weapon models on a draw list.
// ship_render first settles the cases that replace the normal picture (an opening warp, the
// viewer's own ship, a hull breaking apart), then gathers flags, colours and effects into one set
// of render parameters shared by weapons and hull. Order matters: the animated effect can change
// the Cloaked flag that later steps read, and the weapons are queued before the hull's own object
// number and textures are set. Drawing also changes the ship, as it ends shader effects, replaces
// arcs and uses up shield hits.
tracing::Monitor<int> NumShipsRend("NumShipsRend", 0);

// Arcs farther than this many radii from the eye are not worth handing to the renderer.
constexpr float Arc_draw_radii = 50.0f;
// Manoeuvring flames vanish beyond this many radii times their length.
constexpr float Rcs_draw_factor = 1000.0f;
// Warp style that draws the ship normally while its portal opens.
constexpr int Warp_type_hyperspace = 5;

// Arrival takes precedence over departure. The pointer still belongs to the ship, and it is null
// when the ship has no matching effect.
const WarpEffect* active_warp_effect(const ship* shipp, bool arriving)
{
	if (arriving) {
		return shipp->warpin_effect.get();
	}
	return shipp->flags[Ship::Ship_Flags::Depart_warp] ? shipp->warpout_effect.get() : nullptr;
}

// Draws this ship's own warp effect, not that of a docked partner; a ship that is not warping
// draws nothing.
void render_own_warp_effect(ship* shipp)
{
	if (shipp->is_arriving(ship::warpstage::BOTH, true)) {
		if (shipp->warpin_effect) {
			shipp->warpin_effect->warpShipRender();
		}
	} else if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect) {
		shipp->warpout_effect->warpShipRender();
	}
}

// An index outside the table gives -1, which matches no warp style.
int warpin_type(const ship* shipp)
{
	const int idx = shipp->warpin_params_index;
	if (idx < 0 || idx >= static_cast<int>(Warp_params.size())) {
		return -1;
	}
	return Warp_params[static_cast<size_t>(idx)].warp_type;
}

void add_arcs(object* obj, ship* shipp, const polymodel* pm, polymodel_instance* pmi)
{
	// A ship of radius 20 shows its arcs while the eye is closer than 1000 units.
	if (vm_vec_dist(&obj->pos, &Eye_position) >= obj->radius * Arc_draw_radii) {
		return;
	}
	for (const auto& arc : shipp->electrical_arcs) {
		// An arc without a valid timestamp is an unused entry, not one to draw.
		if (!timestamp_valid(arc.timestamp)) {
			continue;
		}
		// A null list tells the renderer that the arc has no stored path to follow.
		const TQX_vector<vec3d>* points = arc.persistent_arc_points.empty() ? nullptr : &arc.persistent_arc_points;
		model_instance_add_arc(pm, pmi, -1, &arc.endpoint_1, &arc.endpoint_2, points, arc.type, &arc.primary_color_1,
		                       &arc.primary_color_2, &arc.secondary_color, arc.width, arc.segment_depth);
	}
}

// Queues the ship's model for a weapon bank slot.
void queue_weapon_model(const model_render_params* render_info, model_draw_list* scene, int model_num, int instance,
                        const vec3d& pos, const matrix& orient)
{
	// A negative instance means that the model has no moving parts to pose, so it is queued
	// without one.
	if (instance >= 0) {
		model_render_queue(render_info, scene, model_num, instance, &orient, &pos);
	} else {
		model_render_queue(render_info, scene, model_num, &orient, &pos);
	}
}

// The external model is preferred and the weapon's ordinary model is the fallback. The result is
// negative for a bad class or a weapon with neither, so callers must test it.
int display_model_of(int weapon_class)
{
	if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
		return -1;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_class)];
	return wip.external_model_num >= 0 ? wip.external_model_num : wip.model_num;
}

} // namespace

// Turns the ship's and class's switches into render bits. Debug bits are added to whatever
// debug_flags already holds, and a null pointer skips them.
uint64 ship_render_model_flags(const ship* shipp, const ship_info* sip, uint* debug_flags)
{
	using F = Ship::Ship_Flags;
	uint64 flags = MR_NORMAL;
	if (sip->flags[Ship::Info_Flags::No_lighting] || shipp->flags[F::Render_without_light]) {
		flags |= MR_NO_LIGHTING;
	}
	if (shipp->flags[F::Glowmaps_disabled]) {
		flags |= MR_NO_GLOWMAPS;
	}
	if (shipp->flags[F::Draw_as_wireframe]) {
		// Wireframe removes polygons and textures as well as adding the outline; its colour is set
		// separately in ship_render.
		flags |= MR_NO_POLYS | MR_NO_TEXTURING | MR_SHOW_OUTLINE_WIREFRAME;
	}
	if (shipp->flags[F::Render_full_detail]) {
		flags |= MR_FULL_DETAIL;
	}
	if (shipp->flags[F::No_insignias]) {
		flags |= MR_NO_INSIGNIA;
	}
	if (debug_flags != nullptr) {
		const std::pair<F, uint> debug_map[] = {
		    {F::Render_without_diffuse, MR_DEBUG_NO_DIFFUSE},  {F::Render_without_glowmap, MR_DEBUG_NO_GLOW},
		    {F::Render_without_normalmap, MR_DEBUG_NO_NORMAL}, {F::Render_without_ambientmap, MR_DEBUG_NO_AMBIENT},
		    {F::Render_without_specmap, MR_DEBUG_NO_SPEC},     {F::Render_without_reflectmap, MR_DEBUG_NO_REFLECT},
		};
		for (const auto& [flag, bit] : debug_map) {
			if (shipp->flags[flag]) {
				*debug_flags |= bit;
			}
		}
	}
	return flags;
}

// Collects the engine state for the renderer: flame length from the current thrust, bitmaps and
// noise from the ship, scale factors from its class.
void ship_set_thruster_info(mst_info* mst, const object* obj, const ship* shipp, const ship_info* sip)
{
	mst->length = obj->phys_info.linear_thrust;
	if (!sip->flags[Ship::Info_Flags::No_thruster_geo_noise]) {
		// A ±10 % flicker per axis; z first so the random stream matches the older order.
		mst->length.xyz.z *= 1.0f + frand() / 5.0f - 0.1f;
		mst->length.xyz.y *= 1.0f + frand() / 5.0f - 0.1f;
		mst->length.xyz.x *= 1.0f + frand() / 5.0f - 0.1f;
	}
	// Clamped after the flicker, since a full thrust of 1.0 times 1.1 would otherwise pass the
	// limit.
	for (float& c : mst->length.a1d) {
		c = std::clamp(c, -1.0f, 1.0f);
	}

	mst->primary_bitmap = shipp->thruster_bitmap;
	mst->primary_glow_bitmap = shipp->thruster_glow_bitmap;
	mst->secondary_glow_bitmap = shipp->thruster_secondary_glow_bitmap;
	mst->tertiary_glow_bitmap = shipp->thruster_tertiary_glow_bitmap;
	mst->distortion_bitmap = shipp->thruster_distortion_bitmap;
	mst->use_ab = (obj->phys_info.flags & (PHYS_AFTERBURNER_ON | PHYS_BOOSTER_ON)) != 0;
	mst->glow_noise = shipp->thruster_glow_noise * sip->thruster_glow_noise_mult;
	mst->rotvel = obj->phys_info.rotvel;
	mst->glow_rad_factor = sip->thruster01_glow_rad_factor;
	mst->secondary_glow_rad_factor = sip->thruster02_glow_rad_factor;
	mst->tertiary_glow_rad_factor = sip->thruster03_glow_rad_factor;
	mst->glow_length_factor = sip->thruster02_glow_len_factor;
	mst->distortion_rad_factor = sip->thruster_dist_rad_factor;
	mst->distortion_length_factor = sip->thruster_dist_len_factor;
	mst->draw_distortion = sip->draw_distortion;
}

// Draws the manoeuvring flames as beams, from each nozzle along its normal.
void ship_render_batch_thrusters(object* obj)
{
	const ship* shipp = &Ships[obj->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	// The ship's activity list and the class's thruster list may differ in length, so only entries
	// present in both are used.
	const size_t count = std::min(shipp->rcs_activity.size(), sip->rcs_thrusters.size());
	for (size_t i = 0; i < count; ++i) {
		const auto& [start, sound, strength] = shipp->rcs_activity[i];
		// An invalid start time means that this thruster is not firing.
		if (!start.isValid()) {
			continue;
		}
		const rcs_thruster_info& mtp = sip->rcs_thrusters[i];
		float amount = strength;
		// A flame of radius 0.5 and length 4 is drawn up to 2000 units away.
		if (vm_vec_dist(&Eye_position, &obj->pos) > Rcs_draw_factor * mtp.radius * mtp.length) {
			amount = 0.0f;
		}
		if (amount <= 0.0f || mtp.tex_id < 0) {
			continue;
		}
		const float r = mtp.radius > 0.0f ? mtp.radius : 1.0f;
		const float len = mtp.length == 0.0f ? r : mtp.length;

		vec3d start_pos, end_pos, tip;
		// Nozzle positions are in the ship's frame: they are rotated by its orientation and then
		// moved to its position.
		vm_vec_unrotate(&start_pos, &mtp.pos, &obj->orient);
		vm_vec_add2(&start_pos, &obj->pos);
		// Strength sets the length: a flame of length 4 at 0.5 reaches 2 units from the nozzle.
		vm_vec_scale_add(&tip, &mtp.pos, &mtp.norm, len * amount);
		vm_vec_unrotate(&end_pos, &tip, &obj->orient);
		vm_vec_add2(&end_pos, &obj->pos);

		int frame = mtp.tex_id;
		if (mtp.tex_nframes > 0) {
			// Animation time counts from when the thruster started, in seconds, and the animation
			// loops.
			frame = bm_get_anim_frame(mtp.tex_id, static_cast<float>(timestamp_since(start)) / 1000.0f, 0.0f, true);
		}
		batching_add_beam(frame, &start_pos, &end_pos, r, 1.0f);
	}
}

// Keeps a model instance per primary bank and renews it when the weapon in the bank changes. A
// result of -1 is normal: it means that the weapon has no rolling parts and can be drawn without
// an instance.
int ship_get_external_weapon_model_instance(ship_weapon* swp, int bank, int display_model_num)
{
	external_weapon_state& ext = swp->primary_bank_external_weapon[bank];
	const int weapon_class = swp->primary_bank_weapons[bank];
	if (weapon_class != ext.model_instance_weapon) {
		// The old instance belongs to the previous weapon and has to be released before its number
		// is overwritten.
		if (ext.model_instance >= 0) {
			model_delete_instance(ext.model_instance);
			ext.model_instance = -1;
		}
		if (weapon_class >= 0 && display_model_num >= 0) {
			// Only barrels that roll need an instance of their own.
			const polymodel* pm = model_get(display_model_num);
			bool rotates = false;
			for (int i = 0; pm != nullptr && i < pm->n_models; ++i) {
				rotates = rotates || pm->submodel[static_cast<size_t>(i)].flags[Model::Submodel_flags::Gun_rotation];
			}
			if (rotates) {
				ext.model_instance = model_create_instance(-1, display_model_num);
			}
		}
		// Remembered even when no instance was made, so the submodels are not searched again each
		// frame.
		ext.model_instance_weapon = weapon_class;
	}
	return ext.model_instance;
}

// Gives the place and direction of a weapon in a bank slot, in the ship's frame. Either output may
// be null if it is not wanted.
void ship_get_weapon_model_slot_transform(const w_bank* bank, int slot, float reload_slide_back, vec3d* outpnt,
                                          matrix* outorient)
{
	if (outorient != nullptr) {
		matrix base;
		vm_vector_2_matrix_norm(&base, &bank->norm[slot]);
		// Turns the weapon about its own forward axis by the slot's angle; a bank without angle
		// offsets uses 0.
		const angles a = {0.0f, bank->external_model_angle_offset ? bank->external_model_angle_offset[slot] : 0.0f,
		                  0.0f};
		matrix roll;
		vm_angles_2_matrix(&roll, &a);
		vm_matrix_x_matrix(outorient, &base, &roll);
	}
	if (outpnt != nullptr) {
		*outpnt = bank->pnt[slot];
		// Moves the weapon back against the slot's normal, so a reloading missile starts inside
		// the hull and slides out.
		if (reload_slide_back > 0.0f) {
			vm_vec_scale_add2(outpnt, &bank->norm[slot], -reload_slide_back);
		}
	}
}

// Queues the weapons mounted on a ship, using the ship's render parameters for a while and putting
// back what it changes. Cloaked ships show no weapons, and the class must ask for them.
void ship_render_weapon_models(model_render_params* render_info, model_draw_list* scene, object* obj)
{
	ship* shipp = &Ships[obj->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (!sip->flags[Ship::Info_Flags::Draw_weapon_models] || shipp->flags[Ship::Ship_Flags::Cloaked] ||
	    shipp->flags[Ship::Ship_Flags::Render_without_weapons]) {
		return;
	}
	const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	ship_weapon* swp = &shipp->weapons;

	// Slot positions are relative to the ship, so its transform goes on the stack first. The early
	// returns lie above this line; a return added below it would have to pop the transform.
	scene->push_transform(&obj->pos, &obj->orient, &obj->last_pos, &obj->last_orient);
	const uint64 saved_flags = render_info->get_model_flags();
	// The thruster bit belongs to the hull and would otherwise be applied to the weapon models
	// too.
	render_info->set_flags(saved_flags & ~MR_SHOW_THRUSTERS);
	render_info->set_attached_model_draw_distance(sip->weapon_model_draw_distance);

	// Limited by the banks the ship has and by those its model has, because either number may be
	// smaller.
	for (int i = 0; i < swp->num_primary_banks && i < pm->n_guns; ++i) {
		if (swp->primary_bank_weapons[i] < 0 || !sip->draw_primary_models[i]) {
			continue;
		}
		const int model_num = display_model_of(swp->primary_bank_weapons[i]);
		if (model_num < 0) {
			continue;
		}
		const int instance = ship_get_external_weapon_model_instance(swp, i, model_num);
		if (instance >= 0) {
			const polymodel* wpm = model_get(model_num);
			polymodel_instance* pmi = model_get_instance(instance);
			const angles roll = {0.0f, swp->primary_bank_external_weapon[i].rotate_ang, 0.0f};
			for (int sm = 0; wpm != nullptr && pmi != nullptr && sm < wpm->n_models; ++sm) {
				if (wpm->submodel[static_cast<size_t>(sm)].flags[Model::Submodel_flags::Gun_rotation] &&
				    static_cast<size_t>(sm) < pmi->submodel.size()) {
					// The slots of a bank share one instance, so their barrels turn together.
					vm_angles_2_matrix(&pmi->submodel[static_cast<size_t>(sm)].canonical_orient, &roll);
				}
			}
		}
		const w_bank& bank = pm->gun_banks[static_cast<size_t>(i)];
		for (int k = 0; k < bank.num_slots; ++k) {
			vec3d pos;
			matrix orient;
			ship_get_weapon_model_slot_transform(&bank, k, 0.0f, &pos, &orient);
			queue_weapon_model(render_info, scene, model_num, instance, pos, orient);
		}
	}

	for (int i = 0; i < swp->num_secondary_banks && i < pm->n_missiles; ++i) {
		const int weapon_class = swp->secondary_bank_weapons[i];
		if (weapon_class < 0 || !sip->draw_secondary_models[i]) {
			continue;
		}
		const int model_num = display_model_of(weapon_class);
		if (model_num < 0) {
			continue;
		}
		const w_bank& bank = pm->missile_banks[static_cast<size_t>(i)];
		// These launchers stay visible in each slot, whatever the ammunition or reload state.
		if (Weapon_info[static_cast<size_t>(weapon_class)].wi_flags[Weapon::Info_Flags::External_weapon_lnch]) {
			for (int k = 0; k < bank.num_slots; ++k) {
				vec3d pos;
				matrix orient;
				ship_get_weapon_model_slot_transform(&bank, k, 0.0f, &pos, &orient);
				queue_weapon_model(render_info, scene, model_num, -1, pos, orient);
			}
			continue;
		}
		const float radius = model_get_radius(model_num);
		int drawn = 0;
		// No more missiles are shown than are left: a bank of 4 slots with 2 rounds shows 2. Slots
		// that have not begun to reload are passed over without being counted.
		for (int k = 0; k < bank.num_slots && drawn < swp->secondary_bank_ammo[i]; ++k) {
			const float pct = shipp->secondary_point_reload_pct.get(i, k);
			if (pct <= 0.0f) {
				continue;
			}
			vec3d pos;
			matrix orient;
			// A missile 25% reloaded, with a model radius of 2, sits 1.5 units back; at 100% it is
			// in place.
			ship_get_weapon_model_slot_transform(&bank, k, (1.0f - pct) * radius, &pos, &orient);
			queue_weapon_model(render_info, scene, model_num, -1, pos, orient);
			++drawn;
		}
	}

	// The hull is drawn with these same parameters afterwards, so the flags and the draw distance
	// are put back.
	render_info->set_flags(saved_flags);
	render_info->set_attached_model_draw_distance(-1.0f);
	scene->pop_transform();
}

// Negative table entries are unused. They are skipped because a ship without a wing would
// otherwise match them.
bool ship_in_my_squadron(const ship* shipp)
{
	for (const int w : Starting_wings) {
		if (w >= 0 && shipp->wingnum == w) {
			return true;
		}
	}
	for (const int w : TVT_wings) {
		if (w >= 0 && shipp->wingnum == w) {
			return true;
		}
	}
	return false;
}

// Tries the multiplayer player flying this object, then the local player's squadron, then the
// wing's own insignia. The first step that applies decides, and -1 means no insignia.
int ship_render_get_insignia(const object* obj, const ship* shipp)
{
	if (Game_mode & GM_MULTIPLAYER) {
		for (const net_player& np : Net_players) {
			// Matched by object number, so players who are not connected or are flying something
			// else are passed over.
			if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr && np.m_player->objnum == OBJ_INDEX(obj)) {
				return np.m_player->insignia_texture;
			}
		}
	}
	if (ship_in_my_squadron(shipp)) {
		return Player != nullptr ? Player->insignia_texture : -1;
	}
	const int player_wing = Player_ship != nullptr ? Player_ship->wingnum : -1;
	// The player's own wing is left out, so its ships do not take the wing texture here.
	if (shipp->wingnum >= 0 && shipp->wingnum != player_wing && Wings[shipp->wingnum].wing_insignia_texture >= 0) {
		return Wings[shipp->wingnum].wing_insignia_texture;
	}
	return -1;
}

// Advances a running shader effect and settles the Cloaked flag. It must run before that flag is
// read for weapons and hull. With no effect running the flag keeps its value, which is how a
// cloaked ship stays cloaked.
void ship_render_set_animated_effect(model_render_params* render_info, ship* shipp, uint64* /*render_flags*/)
{
	if (!shipp->shader_effect_timestamp.isValid()) {
		return;
	}
	// Scripts and missions set the number; a stale one must not index past the table.
	if (shipp->shader_effect_num < 0 || shipp->shader_effect_num >= static_cast<int>(Ship_effects.size())) {
		shipp->shader_effect_num = 0;
		shipp->shader_effect_timestamp = TIMESTAMP::invalid();
		shipp->flags.remove(Ship::Ship_Flags::Cloaked);
		return;
	}
	const ship_effect& e = Ship_effects[static_cast<size_t>(shipp->shader_effect_num)];
	// With a duration of 2000 ms and 500 ms left, 1500 ms have passed: the timer is 0.75, or 0.25
	// when inverted.
	const int elapsed = shipp->shader_effect_duration - timestamp_until(shipp->shader_effect_timestamp);
	// A duration of zero would mean dividing by zero, so such an effect sets no timer.
	if (shipp->shader_effect_duration > 0) {
		const float t = static_cast<float>(elapsed) / static_cast<float>(shipp->shader_effect_duration);
		const float timer = e.invert_timer ? std::max(1.0f - t, 0.0f) : t;
		render_info->set_animated_effect(e.shader_effect, timer);
	}
	// While the effect runs the ship is kept visible so that it can be seen; when it ends, the
	// effect decides whether the ship is hidden from then on.
	if (timestamp_elapsed(shipp->shader_effect_timestamp)) {
		shipp->flags.set(Ship::Ship_Flags::Cloaked, e.disables_rendering);
		shipp->shader_effect_timestamp = TIMESTAMP::invalid();
	} else {
		shipp->flags.remove(Ship::Ship_Flags::Cloaked);
	}
}

// Notes a warping ship in a docked group. If several are warping, the last one visited is kept; if
// none is, the value stays as it was.
void ship_find_warping_ship_helper(object* objp, dock_function_info* infop)
{
	if (objp->type != OBJ_SHIP) {
		return;
	}
	const ship* shipp = &Ships[objp->instance];
	if (shipp->is_arriving(ship::warpstage::BOTH, true) || shipp->flags[Ship::Ship_Flags::Depart_warp]) {
		infop->maintained_variables.objp_value = objp;
	}
}

// Draws one ship, taking its docked partners into account where a warp is concerned.
void ship_render(object* obj, model_draw_list* scene)
{
	using F = Ship::Ship_Flags;
	NumShipsRend += 1;

	ship* shipp = &Ships[obj->instance];
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];

	dock_function_info dfi;
	// A docked group passes through a warp together, so each member needs the ship whose effect
	// drives it.
	dock_evaluate_all_docked_objects(obj, &dfi, ship_find_warping_ship_helper);
	ship* warp_shipp = nullptr;
	bool warp_stage_1 = false;
	if (dfi.maintained_variables.objp_value != nullptr) {
		warp_shipp = &Ships[dfi.maintained_variables.objp_value->instance];
		warp_stage_1 = warp_shipp->flags[F::Arriving_stage_1];
		if (warpin_type(warp_shipp) == Warp_type_hyperspace) {
			// Forgetting the warping ship switches off both the early return and the clipping
			// below for the whole group.
			warp_shipp = nullptr;
			warp_stage_1 = false;
		}
	}
	// In the first stage of arrival the hull is not drawn yet; just the ship's own effect is.
	if (warp_shipp != nullptr && warp_stage_1) {
		render_own_warp_effect(shipp);
		return;
	}

	model_render_params render_info;
	// From inside the ship the hull is left out, but its glow point lights still have to shine.
	// The top-down view draws the ship normally.
	if (obj == Viewer_obj && !(Viewer_mode & VM_TOPDOWN)) {
		render_info.set_object_number(OBJ_INDEX(obj));
		model_render_only_glowpoint_lights(&render_info, sip->model_num, -1, &obj->orient, &obj->pos);
		return;
	}

	polymodel_instance* pmi = shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
	polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	if (pm != nullptr) {
		model_clear_instance(sip->model_num);
	}
	if (pm != nullptr && pmi != nullptr) {
		// Arcs are rebuilt each frame; without clearing the old ones first they would pile up in
		// the instance.
		model_instance_clear_arcs(pm, pmi);
		add_arcs(obj, shipp, pm, pmi);
	}

	// A hull breaking apart is drawn by its own routine, and the normal model must not appear over
	// the halves.
	if (shipp->large_ship_blowup_index >= 0) {
		shipfx_large_blowup_queue_render(scene, shipp);
		render_own_warp_effect(shipp);
		return;
	}

	ship_render_batch_thrusters(obj);

	uint64 render_flags = MR_NORMAL;
	// No thruster flames when the ship is disabled, its engines are disrupted or its thrusters are
	// switched off.
	if (!shipp->flags[F::Disabled] && !ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE) && !shipp->flags[F::No_thrusters]) {
		mst_info mst;
		ship_set_thruster_info(&mst, obj, shipp, sip);
		render_info.set_thruster_info(mst);
		render_flags |= MR_SHOW_THRUSTERS;
	}
	if (shipp->flags[F::Render_with_alpha_mult]) {
		render_info.set_alpha_mult(shipp->alpha_mult);
	}
	if (warp_shipp != nullptr) {
		// Clipping uses the effect of the warping ship, which may be a docked partner, so the
		// group is cut along the same portal.
		const WarpEffect* effect = active_warp_effect(warp_shipp, warp_shipp->is_arriving(ship::warpstage::BOTH, true));
		if (effect != nullptr) {
			const_cast<WarpEffect*>(effect)->warpShipClip(&render_info);
		}
	}
	render_info.set_insignia_bitmap(ship_render_get_insignia(obj, shipp));
	ship_render_set_animated_effect(&render_info, shipp, &render_flags);

	if (sip->uses_team_colors && !shipp->flags[F::Render_without_miscmap]) {
		team_color clr;
		if (model_get_team_color(&clr, shipp->team_name, shipp->secondary_team_name, shipp->team_change_timestamp,
		                         shipp->team_change_time)) {
			render_info.set_team_color(clr);
		}
	}

	// Starts from the bits already in the parameters, so the ship's debug switches add to them.
	uint debug_flags = render_info.get_debug_flags();
	render_flags |= ship_render_model_flags(shipp, sip, &debug_flags);
	if (shipp->flags[F::Draw_as_wireframe]) {
		render_info.set_color(Wireframe_color);
	}
	// Set before the weapons are queued, because they derive their flags from these and restore
	// them afterwards.
	render_info.set_flags(render_flags);
	render_info.set_debug_flags(debug_flags);

	ship_render_weapon_models(&render_info, scene, obj);

	// Set after the weapons, so the object number and the replacement textures below do not reach
	// their models.
	render_info.set_object_number(OBJ_INDEX(obj));
	if (pmi != nullptr) {
		render_info.set_replacement_textures(pmi->texture_replace);
	}

	if (!shipp->flags[F::Cloaked] && sip->model_num >= 0) {
		// Small ships in a full nebula are locked to detail level 2 once visibility falls to 0.15
		// or less, where finer detail would hardly show.
		if (The_mission.flags[Mission::Mission_Flags::Fullneb] && sip->is_small_ship() &&
		    neb2_get_fog_visibility(&obj->pos, 1.0f) <= 0.15f) {
			render_info.set_detail_level_lock(2);
		}
		model_render_queue(&render_info, scene, sip->model_num, shipp->model_instance_num, &obj->orient, &obj->pos);
	}

	// Hits gathered since the last draw are shown once and then cleared, so the same hit does not
	// flash again next frame.
	if (shipp->shield_hits != 0) {
		create_shield_explosion_all(obj);
		shipp->shield_hits = 0;
	}

	// Comes last and outside the cloak test, so a cloaked ship still shows its warp effect.
	render_own_warp_effect(shipp);
}
