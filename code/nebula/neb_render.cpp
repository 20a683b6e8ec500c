// Drawing the full nebula: the fog-colour clear before the scene and the poof field around the eye.

#include <algorithm>
#include <cmath>

#include "camera/camera.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material/batching.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "nebula/neb_internal.h"
#include "render/3d.h"
#include "starfield/starfield.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

namespace {

// A pathological table (tiny spacing, huge view distance) must not stall a frame for minutes.
constexpr double Max_candidates_per_type = 2000000.0;

// Stricter than neb2_in_use: a mission that may switch the nebula on is prepared at level start
// but draws nothing until the Fullneb flag is set.
bool fullneb_drawn()
{
	return !(Game_mode & GM_STANDALONE_SERVER) && The_mission.flags[Mission::Mission_Flags::Fullneb];
}

// Returns the fade fields to their idle values. The negative multiplier matters for the next
// fade-in, which uses it to recognise its first step.
void end_fade(poof_info& p)
{
	p.fade_duration = -1;
	p.fade_start = TIMESTAMP::invalid();
	p.fade_in = true;
	p.fade_multiplier = -1.0f;
}

void new_poof(size_t type, const vec3d& pos)
{
	const poof_info& info = Poof_info[type];
	poof p;
	p.pt = pos;
	p.poof_info_index = type;
	p.radius = info.scale.next();
	p.rot_speed = info.rotation.next() * PI / 180.0f;
	p.alpha = info.alpha.next();
	p.flash = 0.0f;
	// A random starting point keeps poofs of one type from animating in step.
	p.anim_time = frand_range(0.0f, info.bitmap.total_time);
	if (vm_vec_mag_squared(&info.alignment) == 0.0f) {
		vm_vec_rand_vec(&p.up_vec);
	} else {
		p.up_vec = info.alignment;
	}
	Neb2_poofs.push_back(p);
}

} // namespace

void neb2_calc_poof_fades()
{
	for (size_t i = 0; i < Poof_info.size(); ++i) {
		poof_info& p = Poof_info[i];
		if (p.fade_duration < 0) {
			continue;
		}
		if (!p.fade_start.isValid()) {
			// Game times 0 and 1 ms are the never and immediate stamps, which do not count time.
			p.fade_start = TIMESTAMP(std::max(_timestamp().value(), 2));
		}
		// A fade of 0 ms counts as 1 ms, which avoids a division by zero.
		const int duration = std::max(p.fade_duration, 1);
		const float elapsed = static_cast<float>(timestamp_since(p.fade_start));
		if (p.fade_in) {
			// A negative multiplier marks the first step: the type is enabled here, before it has
			// any opacity. A fade-out instead disables its type at the end, once it has become
			// invisible.
			if (p.fade_multiplier < 0.0f) {
				neb2_toggle_poof(i, true);
				neb2_poof_setup();
			}
			p.fade_multiplier = elapsed / static_cast<float>(duration);
			if (p.fade_multiplier >= 1.0f) {
				end_fade(p);
			}
		} else {
			p.fade_multiplier = 1.0f - elapsed / static_cast<float>(duration);
			if (p.fade_multiplier <= 0.0f) {
				neb2_toggle_poof(i, false);
				neb2_poof_setup();
				end_fade(p);
			}
		}
	}
}

// The caller must update Poof_last_gen_pos only after this returns, since the old position tells
// which space is new.
void upkeep_poofs()
{
	const vec3d eye = Eye_position;
	for (size_t i = 0; i < Neb2_poofs.size();) {
		const poof& p = Neb2_poofs[i];
		const bool keep = p.poof_info_index < Poof_info.size() && poof_is_used(p.poof_info_index) &&
		                  vm_vec_dist(&p.pt, &eye) <= 1.2f * Poof_info[p.poof_info_index].view_dist;
		if (keep) {
			++i;
			continue;
		}
		// Order in the field does not matter, so the last poof fills the gap. The index stays put
		// so that the moved poof is tested too.
		Neb2_poofs[i] = Neb2_poofs.back();
		Neb2_poofs.pop_back();
	}

	neb_rand_seed = 0;
	for (size_t type = 0; type < Poof_info.size(); ++type) {
		if (!poof_is_used(type)) {
			continue;
		}
		const poof_info& info = Poof_info[type];
		const float side = 2.0f * 1.2f * info.view_dist;
		const float half = side / 2.0f;
		if (type >= Poof_accum.size()) {
			Poof_accum.resize(Poof_info.size(), 0.0f);
		}
		// Candidates for a cube around the eye. At a view distance of 250, a spacing of 110 and a
		// multiplier of 1, the side is 600 and the count about 162.28: 162 are tried now and 0.28
		// is carried over, so sparse types are not rounded away.
		double count = static_cast<double>(side) * side * side * info.density * Poof_density_multiplier +
		               Poof_accum[type];
		count = std::min(count, Max_candidates_per_type);
		const double whole = std::floor(count);
		Poof_accum[type] = static_cast<float>(count - whole);
		// A view distance of 0 passes the table's check and would make the division below
		// infinite.
		if (!(side > 0.0f)) {
			continue;
		}
		vec3d offset_vec;
		vm_vec_copy_scale(&offset_vec, &eye, 1.0f / side);
		const auto candidates = static_cast<int>(whole);
		for (int c = 0; c < candidates; ++c) {
			const vec3d offset = vm_well_distributed_rand_vec(neb_rand_seed++, &offset_vec);
			vec3d candidate;
			vm_vec_scale_add(&candidate, &eye, &offset, half);
			// Keeps candidates inside the new sphere but outside the one filled last time, so
			// space that already has poofs is not filled twice.
			if (vm_vec_dist(&candidate, &eye) <= half && vm_vec_dist(&candidate, &Poof_last_gen_pos) > half) {
				new_poof(type, candidate);
			}
		}
	}
}

void neb2_render_setup(camid cid)
{
	graphics::DebugScope scope("Nebula Setup");
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::SetupNebula);
	if (!fullneb_drawn()) {
		return;
	}
	// Fog mode clears the screen to the fog colour, then restores the previous clear colour so
	// that later clears are unaffected.
	if (Neb2_render_mode == 2) {
		const color saved = gr_screen.current_clear_color;
		ubyte r = 0, g = 0, b = 0;
		neb2_get_fog_color(&r, &g, &b);
		if (gr_screen.gf_set_clear_color) {
			gr_screen.gf_set_clear_color(r, g, b);
		}
		gr_clear();
		if (gr_screen.gf_set_clear_color) {
			gr_screen.gf_set_clear_color(saved.red, saved.green, saved.blue);
		}
		gr_screen.current_clear_color = saved;
		return;
	}
	neb2_pre_render(cid);
}

void neb2_pre_render(camid cid)
{
	if (!The_mission.flags[Mission::Mission_Flags::Fullneb] || Neb2_render_mode != 1) {
		return;
	}
	gr_screen.clip_width = 32;
	gr_screen.clip_height = 32;
	g3_start_frame(1);
	if (camera* cam = cid.getCamera(); cam != nullptr) {
		g3_set_view(cam);
	}
	gr_set_clip(0, 0, 32, 32);
	// The background is drawn with the mode at 0, and the mode is put back afterwards.
	const int saved_mode = Neb2_render_mode;
	Neb2_render_mode = 0;
	stars_draw_background();
	Neb2_render_mode = saved_mode;
	g3_end_frame();
	gr_clear();
}

void neb2_render_poofs()
{
	graphics::DebugScope scope("Nebula render player");
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::DrawPoofs);
	if (!fullneb_drawn()) {
		return;
	}
	// Fades go first because they switch types on and off, which both the upkeep and the drawing
	// below test.
	neb2_calc_poof_fades();
	if (vm_vec_dist(&Eye_position, &Poof_last_gen_pos) > Poof_dist_threshold) {
		upkeep_poofs();
		Poof_last_gen_pos = Eye_position;
	}
	if (Neb2_render_mode == 0) {
		return;
	}

	const vec3d eye = Eye_position;
	const vec3d eye_fvec = Eye_matrix.vec.fvec;
	for (poof& p : Neb2_poofs) {
		if (p.poof_info_index >= Poof_info.size() || !poof_is_used(p.poof_info_index)) {
			continue;
		}
		const poof_info& info = Poof_info[p.poof_info_index];
		if (info.bitmap.first_frame < 0) {
			continue;
		}
		int frame = 0;
		if (info.bitmap.num_frames > 1) {
			p.anim_time += flFrametime;
			frame = bm_get_anim_frame(info.bitmap.first_frame, p.anim_time, info.bitmap.total_time, true);
		}

		const bool aligned = vm_vec_mag_squared(&info.alignment) != 0.0f;
		const float d = vm_vec_dist(&eye, &p.pt);
		// Up close the billboard turns from facing the eye to facing against the view direction,
		// which avoids swinging as the eye passes it. With a radius of 175, s is -1 at 1750 metres
		// and -1000 at 175.
		float s = 0.0f;
		if (!aligned && p.radius > 0.0f) {
			const float r = d / (10.0f * p.radius);
			s = r > 0.0f ? -1.0f / (r * r * r) : 0.0f;
		}
		vec3d facing;
		vm_vec_scale_add(&facing, &eye, &eye_fvec, s);
		vm_vec_sub2(&facing, &p.pt);
		if (aligned) {
			vec3d projected;
			vm_vec_projection_onto_plane(&projected, &facing, &info.alignment);
			facing = projected;
		}
		if (vm_vec_mag_squared(&facing) == 0.0f) {
			continue;
		}
		vm_vec_normalize(&facing);

		matrix orient;
		vm_vector_2_matrix_norm(&orient, &facing, &p.up_vec);
		vec3d up;
		// Taking the part of the up vector perpendicular to the facing keeps the spin in the
		// billboard's plane. The turned vector is used from the next frame on.
		vm_vec_projection_onto_plane(&up, &p.up_vec, &facing);
		if (vm_vec_mag_squared(&up) > 0.0f) {
			vm_vec_normalize(&up);
			vm_rot_point_around_line(&p.up_vec, &up, p.rot_speed * flFrametime, &vmd_zero_vector, &facing);
		}

		vec3d to_poof;
		vm_vec_sub(&to_poof, &p.pt, &eye);
		// Poofs behind the eye are dropped only here, after their animation and spin have
		// advanced.
		if (vm_vec_dot(&eye_fvec, &to_poof) <= 0.0f) {
			continue;
		}
		// Opacity is zero within a quarter of the radius, full at the radius, and zero again at
		// the view distance, so poofs neither pop in nor fill the screen when flown through.
		float alpha = neb2_get_alpha_2shell(p.alpha, p.radius, info.view_dist, p.radius * 0.25f, &p.pt);
		if (info.fade_duration >= 0 && info.fade_multiplier >= 0.0f) {
			alpha *= info.fade_multiplier;
		}
		if (alpha > 0.0f) {
			batching_add_volume_polygon(info.bitmap.first_frame + frame, &p.pt, &orient, p.radius, p.radius, alpha);
		}
	}
}
