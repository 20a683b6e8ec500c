/*
 * Draws the player's ship as an outline with its weapons mounted on it. The render method sets up
 * a small 3D view inside the gauge's rectangle, draws the hull in two stencil passes, then the
 * secondary missiles, then the primary guns as models or circles. Hull and weapons are turned by
 * one shared view matrix while the camera keeps its orientation, which keeps them aligned. Screen,
 * camera and matrix state changes on the way and is put back at the end, so the early returns all
 * come before the set-up. The init methods return the gauge so that calls can be chained.
 */
#include "hud/hudhardpoints.h"

#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "hud/hud.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// The constructor hands these views to the base as a mask, and canRender refuses to draw while one
// of them is active.
constexpr int Views_own = VM_EXTERNAL | VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_ANY;

constexpr uint64 Silhouette_flags = MR_STENCIL_WRITE | MR_NO_COLOR_WRITES | MR_NO_LIGHTING | MR_NO_TEXTURING |
                                    MR_AUTOCENTER | MR_NO_ZBUFFER | MR_NO_CULL | MR_NO_FOG;
constexpr uint64 Outline_flags =
    MR_STENCIL_READ | MR_NO_LIGHTING | MR_NO_TEXTURING | MR_AUTOCENTER | MR_NO_ZBUFFER | MR_NO_CULL | MR_NO_FOG;
constexpr uint64 Weapon_model_flags = MR_NO_LIGHTING | MR_NO_TEXTURING | MR_AUTOCENTER | MR_NO_ZBUFFER | MR_NO_FOG;

// Null stands for an index outside the weapon table, such as -1; weapon_display_model accepts it
// and answers -1.
const weapon_info* weapon_of(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                   : nullptr;
}

// The external model of a weapon class, else its own; -1 when it has neither.
int weapon_display_model(const weapon_info* wip)
{
	if (wip == nullptr) {
		return -1;
	}
	return wip->external_model_num >= 0 ? wip->external_model_num : wip->model_num;
}

const w_bank* model_bank(const model_shared_array<w_bank>& banks, int count, int i)
{
	return i >= 0 && i < count ? &banks[static_cast<size_t>(i)] : nullptr;
}

void render_weapon_model(int model_num, int instance, const matrix* view, const w_bank* bank, int slot,
                         float slide_back, const color* clr, float alpha)
{
	vec3d pos;
	matrix slot_orient;
	ship_get_weapon_model_slot_transform(bank, slot, slide_back, &pos, &slot_orient);
	vec3d world_pos;
	// The slot's position and orientation are relative to the ship model. Both are turned by the
	// same view as the hull, so the weapon stays on its mount.
	vm_vec_unrotate(&world_pos, &pos, view);
	matrix orient;
	vm_matrix_x_matrix(&orient, view, &slot_orient);
	model_render_params info;
	info.set_flags(Weapon_model_flags);
	info.set_detail_level_lock(1);
	if (clr != nullptr) {
		info.set_color(*clr);
	}
	info.set_alpha(alpha);
	model_render_immediate(&info, model_num, instance, &orient, &world_pos);
}

} // namespace

// 16 is the number of WEAPONS_GAUGE, whose configuration this gauge follows.
HudGaugeHardpoints::HudGaugeHardpoints()
	: HudGauge(53, 16, false, false, Views_own, 255, 255, 255)
{
}

HudGaugeHardpoints* HudGaugeHardpoints::initSizes(int w, int h)
{
	_size[0] = w;
	_size[1] = h;
	return this;
}

HudGaugeHardpoints* HudGaugeHardpoints::initLineWidth(float w)
{
	_line_width = w;
	return this;
}

HudGaugeHardpoints* HudGaugeHardpoints::initViewDir(int dir)
{
	_view_direction = dir;
	return this;
}

HudGaugeHardpoints* HudGaugeHardpoints::initDrawOptions(bool primary_models, bool secondary_models)
{
	draw_primary_models = primary_models;
	draw_secondary_models = secondary_models;
	return this;
}

namespace {

bool slot_is_next(const ship* shipp, int bank, int slot)
{
	const ship_weapon& swp = shipp->weapons;
	if (bank != swp.current_secondary_bank) {
		return false;
	}
	const int next = swp.secondary_next_slot[bank];
	// With dual fire, both slots of the coming shot count as next: a next slot of 2 marks slots 2
	// and 3.
	return slot == next || (slot == next + 1 && shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] &&
	                        ship_secondary_bank_can_dual_fire(shipp, bank));
}

} // namespace

// Lists the missiles to draw for one bank in slot order, never more than its ammo: with ammo 2 and
// four loaded slots, just slots 0 and 1 are listed. A missile slides back by the part of its
// radius not yet reloaded: 0.25 reloaded with radius 4 gives 3, and fully reloaded gives 0.
TQX_vector<hud_hardpoint_missile> hud_hardpoint_missiles(const ship* shipp, int bank, int num_slots,
                                                         float missile_radius)
{
	TQX_vector<hud_hardpoint_missile> out;
	const int ammo = shipp->weapons.secondary_bank_ammo[bank];
	for (int k = 0; k < num_slots && static_cast<int>(out.size()) < ammo; ++k) {
		const float p = shipp->secondary_point_reload_pct.get(bank, k);
		// An empty slot is skipped without using up ammo, so a later loaded slot can still be
		// shown.
		if (p <= 0.0f) {
			continue;
		}
		out.push_back({k, slot_is_next(shipp, bank, k), (1.0f - p) * missile_radius});
	}
	return out;
}

void HudGaugeHardpoints::render(float, bool config)
{
	if (config || Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
	    Player_obj->instance >= MAX_SHIPS) {
		return;
	}
	ship* shipp = &Ships[Player_obj->instance];
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}

	angles view_angles = _view_direction == 1 ? angles{PI, PI, 0.0f} : angles{-PI_2, 0.0f, 0.0f};
	matrix view;
	vm_angles_2_matrix(&view, &view_angles);

	// The clip size is saved, then set to the gauge's own size before the 3D frame opens; the
	// saved values go back at the very end.
	const int saved_clip_w = gr_screen.clip_width;
	const int saved_clip_h = gr_screen.clip_height;
	gr_screen.clip_width = _size[0];
	gr_screen.clip_height = _size[1];
	// A frame may already be open, and only one opened here may be closed at the end.
	const bool opened_frame = !g3_in_frame();
	if (opened_frame) {
		g3_start_frame(1);
	}
	hud_save_restore_camera_data(1);
	setClip(position[0], position[1], _size[0], _size[1]);

	g3_set_view_matrix(&sip->closeup_pos, &vmd_identity_matrix, sip->closeup_zoom * 1.5f);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);

	// The first pass marks the silhouette in the stencil; the thick second pass then shows only
	// the rim around it.
	setGaugeColor(HUD_C_NONE, false);
	gr_screen.gf_stencil_clear();
	{
		model_render_params info;
		info.set_detail_level_lock(1);
		info.set_object_number(OBJ_INDEX(Player_obj));
		info.set_flags(Silhouette_flags);
		model_render_immediate(&info, sip->model_num, shipp->model_instance_num, &view, &vmd_zero_vector);
		info.set_color(gauge_color);
		info.set_flags(Outline_flags);
		info.set_outline_thickness(15.0f * _line_width);
		model_render_immediate(&info, sip->model_num, shipp->model_instance_num, &view, &vmd_zero_vector);
	}
	// Switches the stencil test off, or the hull's silhouette would mask the weapon models drawn
	// next.
	gr_screen.gf_stencil_set(GR_STENCIL_NONE);
	setGaugeColor(HUD_C_NONE, false);
	// The brightness just set is read back as a fraction for the models: an alpha of 128 gives
	// about 0.5.
	const float alpha = static_cast<float>(gr_screen.current_color.alpha) / 255.0f;

	ship_weapon* swp = &shipp->weapons;
	if (draw_secondary_models) {
		for (int i = 0; i < std::min(swp->num_secondary_banks, MAX_SHIP_SECONDARY_BANKS); ++i) {
			const weapon_info* wip = weapon_of(swp->secondary_bank_weapons[i]);
			const int model_num = weapon_display_model(wip);
			const w_bank* bank = model_bank(pm->missile_banks, pm->n_missiles, i);
			if (wip == nullptr || !sip->draw_secondary_models[i] || model_num < 0 || bank == nullptr) {
				continue;
			}
			// Externally launched weapons show a model in every slot, whatever the ammo or reload
			// state.
			if (wip->wi_flags[Weapon::Info_Flags::External_weapon_lnch]) {
				for (int k = 0; k < bank->num_slots; ++k) {
					render_weapon_model(model_num, -1, &view, bank, k, 0.0f, nullptr, alpha);
				}
				continue;
			}
			const polymodel* wpm = model_get(model_num);
			const float radius = wpm != nullptr ? wpm->rad : 0.0f;
			for (const hud_hardpoint_missile& m : hud_hardpoint_missiles(shipp, i, bank->num_slots, radius)) {
				render_weapon_model(model_num, -1, &view, bank, m.slot, m.slide_back,
				                    m.next ? &Color_bright_blue : &Color_bright_white, alpha);
			}
		}
	}

	resetClip();
	setGaugeColor(HUD_C_BRIGHT, false);
	if (draw_primary_models) {
		for (int i = 0; i < std::min(swp->num_primary_banks, MAX_SHIP_PRIMARY_BANKS); ++i) {
			const w_bank* bank = model_bank(pm->gun_banks, pm->n_guns, i);
			if (bank == nullptr) {
				continue;
			}
			const weapon_info* wip = weapon_of(swp->primary_bank_weapons[i]);
			// A value of -1 sends the bank to the circles below, whether the ship class turns its
			// models off or the weapon has none.
			const int model_num = sip->draw_primary_models[i] ? weapon_display_model(wip) : -1;
			if (model_num >= 0) {
				const int instance = ship_get_external_weapon_model_instance(swp, i, model_num);
				for (int k = 0; k < bank->num_slots; ++k) {
					render_weapon_model(model_num, instance, &view, bank, k, 0.0f, nullptr, alpha);
				}
				continue;
			}
			for (int k = 0; k < bank->num_slots; ++k) {
				vec3d at;
				vm_vec_unrotate(&at, &bank->pnt[static_cast<size_t>(k)], &view);
				vertex v;
				g3_rotate_vertex(&v, &at);
				g3_project_vertex(&v);
				// A point that could not be projected has no usable screen position.
				if ((v.flags & PF_PROJECT_INVALID) == 0) {
					// The clip was reset above, so the gauge's position is added by hand: a point
					// 40 across in a gauge at 100 lands at 140.
					renderCircle(position[0] + static_cast<int>(v.screen.x), position[1] + static_cast<int>(v.screen.y),
					             10);
				}
			}
		}
	}

	// The matrices are ended in the reverse of the order they were set, view before projection.
	gr_end_view_matrix();
	gr_end_proj_matrix();
	if (opened_frame) {
		g3_end_frame();
	}
	hud_save_restore_camera_data(0);
	gr_screen.clip_width = saved_clip_w;
	gr_screen.clip_height = saved_clip_h;
}
