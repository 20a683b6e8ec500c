// Drawing beams as textured sections with a muzzle glow, and the lights they cast.

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/floating.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

// Queue filled by beam_add_light and read by beam_apply_lighting; only entries below
// Beam_light_count are valid.
beam_light_info Beam_lights[MAX_BEAM_LIGHT_INFO];
int Beam_light_count = 0;
float blight = 25.5f;

namespace {

// Running time shared by beams that don't track their own tiling; each section multiplies it by
// its translation to scroll the texture.
float Beam_u_offset = 0.0f;

// Returns null for a null beam or a class index outside the weapon table, so callers must test the
// result before using it.
const weapon_info* beam_class(const beam* b)
{
	if (b == nullptr || b->weapon_info_index < 0 || b->weapon_info_index >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[b->weapon_info_index];
}

// Crossing the beam direction with the direction to the eye gives an axis perpendicular to both,
// so the flat quad turns toward the camera. The argument w is the full width: 4 puts the points 2
// units either side of pos.
void beam_calc_facing_pts(vec3d* top, vec3d* bot, const vec3d* fvec, const vec3d* pos, float w)
{
	vec3d to_eye, side;
	vm_vec_normalized_dir(&to_eye, &Eye_position, pos);
	vm_vec_cross(&side, fvec, &to_eye);
	// The cross product falls to zero when the eye lies along the beam, which a plain normalise
	// could not handle.
	vm_vec_normalize_safe(&side);
	vm_vec_scale_add(top, pos, &side, 0.5f * w);
	vm_vec_scale_add(bot, pos, &side, -0.5f * w);
}

// Clamps first because converting a float outside the byte range to ubyte is undefined in C++.
ubyte alpha_byte(float a)
{
	return static_cast<ubyte>(std::clamp(a, 0.0f, 255.0f));
}

// Picks a frame either from a curve's state value or from a clock that this call advances. With 20
// frames over 2 seconds, a clock of 2.5 wraps to 0.5 and gives frame 5. The final clamp keeps a
// state of 1 scaled by the full frame count on the last frame.
int anim_frame(const generic_anim& anim, float* clock, bool has_state, float state, float state_scale)
{
	if (anim.num_frames <= 1) {
		return 0;
	}
	int frame;
	if (has_state) {
		frame = static_cast<int>(state_scale * state);
	} else {
		*clock += flFrametime;
		const float total = anim.total_time > 0.0f ? anim.total_time : 1.0f;
		frame = static_cast<int>(std::fmod(*clock, total) / total * static_cast<float>(anim.num_frames));
	}
	return std::clamp(frame, 0, anim.num_frames - 1);
}

void beam_render(beam* b, float u_offset)
{
	const weapon_info* wip = beam_class(b);
	// Coinciding end points give no direction to normalise, so nothing is drawn.
	if (wip == nullptr || vm_vec_same(&b->last_start, &b->last_shot)) {
		return;
	}
	using Out = weapon_info::BeamCurveOutputs;
	vec3d fvec;
	vm_vec_normalized_dir(&fvec, &b->last_shot, &b->last_start);
	// The beam's own offset is read before it advances, so a beam whose offset was reset to zero
	// draws its first frame from zero.
	if (wip->b_info.flags[Weapon::Beam_Info_Flags::Track_own_texture_tiling]) {
		u_offset = b->u_offset_local;
		b->u_offset_local += flFrametime;
	}
	const auto& curves = wip->beam_curves;
	const float width_mult = curves.get_output_or_default(Out::BEAM_WIDTH_MULT, *b, 1.0f, &b->modular_curves_instance);
	const float alpha_mult = curves.get_output_or_default(Out::BEAM_ALPHA_MULT, *b, 1.0f, &b->modular_curves_instance);
	const bool has_anim_state = curves.has_curve(Out::BEAM_ANIM_STATE);
	const float anim_state =
	    has_anim_state ? curves.get_output(Out::BEAM_ANIM_STATE, *b, &b->modular_curves_instance) : 0.0f;

	const float length = vm_vec_dist(&b->last_start, &b->last_shot);
	// The far end fades with distance: a length of 300 in a range of 1000 leaves 0.7, or alpha
	// 178, while the near end keeps full alpha. A range of zero turns the fade off, and alpha_byte
	// absorbs a negative result when the length exceeds the range.
	const float per = wip->b_info.range != 0.0f ? 1.0f - length / wip->b_info.range : 1.0f;
	const ubyte end_alpha = alpha_byte(alpha_mult * 255.0f * per);
	const ubyte start_alpha = alpha_byte(alpha_mult * 255.0f);

	for (int s = 0; s < wip->b_info.beam_num_sections && s < MAX_BEAM_SECTIONS; ++s) {
		const auto& sec = wip->b_info.sections[s];
		if (sec.texture.first_frame < 0 || sec.width <= 0.0f) {
			continue;
		}
		// A flicker of 0.1 gives a random factor between 0.9 and 1.1, drawn separately for each
		// section on each call.
		const float scale = frand_range(1.0f - sec.flicker, 1.0f + sec.flicker) * width_mult;
		vec3d top1, bot1, top2, bot2;
		beam_calc_facing_pts(&top1, &bot1, &fvec, &b->last_start, sec.width * scale * b->current_width_factor);
		beam_calc_facing_pts(&top2, &bot2, &fvec, &b->last_shot, sec.width * scale * scale * b->current_width_factor);
		vertex v[4];
		// The vertices run round the quad, as the triangle fan needs: 0 and 3 are at the muzzle, 1
		// and 2 at the far end. The texture coordinates and the alpha choice below depend on this
		// order.
		g3_transfer_vertex(&v[0], &bot1);
		g3_transfer_vertex(&v[1], &bot2);
		g3_transfer_vertex(&v[2], &top2);
		g3_transfer_vertex(&v[3], &top1);
		// Tile type 1 repeats the texture in proportion to length: 100 long, 4 wide and a factor
		// of 5 gives 100 / 2 / 5 = 10 repeats. Other types stretch a fixed number of repeats over
		// the whole beam.
		const float u_scale = sec.tile_type == 1 ? length / (0.5f * sec.width) / sec.tile_factor : sec.tile_factor;
		const float u0 = u_offset * sec.translation;
		v[0].texture_position = {u0, 0.0f};
		v[1].texture_position = {u0 + u_scale, 0.0f};
		v[2].texture_position = {u0 + u_scale, 1.0f};
		v[3].texture_position = {u0, 1.0f};
		for (int i = 0; i < 4; ++i) {
			const ubyte a = (i == 1 || i == 2) ? end_alpha : start_alpha;
			v[i].r = v[i].g = v[i].b = v[i].a = a;
		}
		const int frame = anim_frame(sec.texture, &b->beam_section_frame[s], has_anim_state, anim_state,
		                             static_cast<float>(sec.texture.num_frames - 1));
		material mat;
		material_set_unlit_emissive(&mat, sec.texture.first_frame + frame, 0.9999f, 2.0f);
		g3_render_primitives_colored_textured(&mat, v, 4, PRIM_TYPE_TRIFAN, false);
	}
}

// Fades the glow as the eye nears the muzzle so that it doesn't fill the view. Beyond 15 units
// alpha is 0.8; at 8.875 it is 6.125 * 0.8 / 12.25 = 0.4; below roughly 2.83 it becomes zero and
// the caller draws nothing.
float get_muzzle_glow_alpha(const beam* b)
{
	const float d = vm_vec_dist(&Eye_position, &b->last_start);
	float alpha = 0.8f;
	if (d <= 15.0f) {
		alpha = (d - 2.75f) * 0.8f / 12.25f;
		if (alpha < 0.005f) {
			return 0.0f;
		}
	}
	return alpha;
}

void beam_render_muzzle_glow(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr || wip->b_info.beam_glow.first_frame < 0) {
		return;
	}
	int num_frames = 1;
	int fps = 0;
	bm_get_info(wip->b_info.beam_glow.first_frame, nullptr, nullptr, nullptr, &num_frames, &fps);
	using Out = weapon_info::BeamCurveOutputs;
	const auto& curves = wip->beam_curves;
	const bool has_radius = curves.has_curve(Out::GLOW_RADIUS_MULT);
	const bool has_alpha = curves.has_curve(Out::GLOW_ALPHA_MULT);
	const bool has_state = curves.has_curve(Out::GLOW_ANIM_STATE);

	// A stamp of -1 means that stage is not running. The glow grows through warmup and shrinks
	// through warmdown, and only a beam in neither stage gets the random shimmer.
	float pct = 1.0f, factor = 1.0f;
	if (b->warmup_stamp != -1) {
		pct = beam_get_warmup_lifetime_pct(b);
	} else if (b->warmdown_stamp != -1) {
		pct = 1.0f - beam_get_warmdown_lifetime_pct(b);
	} else {
		factor = frand_range(0.9f, 1.0f);
	}
	// A radius curve replaces both the stage scaling and the shimmer, so it has to describe the
	// growth itself.
	const float radius = has_radius ? wip->b_info.beam_muzzle_radius *
	                                      curves.get_output(Out::GLOW_RADIUS_MULT, *b, &b->modular_curves_instance)
	                                : wip->b_info.beam_muzzle_radius * pct * factor;
	if (radius <= 0.0f) {
		return;
	}
	float alpha = has_alpha ? curves.get_output(Out::GLOW_ALPHA_MULT, *b, &b->modular_curves_instance)
	                        : get_muzzle_glow_alpha(b);
	if (alpha <= 0.0f) {
		return;
	}
	alpha = std::min(alpha, 1.0f);
	generic_anim glow;
	glow.first_frame = wip->b_info.beam_glow.first_frame;
	glow.num_frames = num_frames;
	// Turns the bitmap's frame rate into the duration anim_frame expects: 30 frames at 15 per
	// second last 2 seconds. A rate of zero falls back to one second.
	glow.total_time = fps > 0 ? static_cast<float>(num_frames) / static_cast<float>(fps) : 1.0f;
	const float state = has_state ? curves.get_output(Out::GLOW_ANIM_STATE, *b, &b->modular_curves_instance) : 0.0f;
	const int frame = anim_frame(glow, &b->beam_glow_frame, has_state, state, static_cast<float>(num_frames));
	// An alpha curve is used as given; otherwise the distance-based alpha is also scaled by the
	// stage.
	if (!has_alpha) {
		alpha *= pct;
	}
	material mat;
	material_set_unlit_emissive(&mat, glow.first_frame + frame, alpha, 2.0f);
	if (!wip->b_info.directional_glow) {
		vertex p;
		g3_transfer_vertex(&p, &b->last_start);
		g3_render_rect_screen_aligned(&mat, &p, 0, radius, 0.0f);
		// Smaller rectangles are stacked on the first as the glow builds up. At pct 0.6 three are
		// drawn, at radius, 0.75 and 0.45 of it; a fully firing beam gets four.
		if (pct > 0.3f) {
			g3_render_rect_screen_aligned(&mat, &p, 0, radius * 0.75f, radius * 0.25f);
		}
		if (pct > 0.5f) {
			g3_render_rect_screen_aligned(&mat, &p, 0, radius * 0.45f, radius * 0.55f);
		}
		if (pct > 0.7f) {
			g3_render_rect_screen_aligned(&mat, &p, 0, radius * 0.25f, radius * 0.75f);
		}
		return;
	}
	const float g = wip->b_info.glow_length * pct * factor;
	vec3d fvec, start, end;
	vm_vec_normalized_dir(&fvec, &b->last_shot, &b->last_start);
	// A glow at least as long as its diameter starts one radius behind the muzzle and extends
	// forward; a shorter one is centred on the muzzle. With radius 10, length 30 and full scale it
	// runs from -10 to +20 along the beam.
	if (wip->b_info.glow_length >= 2.0f * radius) {
		vm_vec_scale_add(&start, &b->last_start, &fvec, -radius);
		vm_vec_scale_add(&end, &start, &fvec, g);
	} else {
		vm_vec_scale_add(&start, &b->last_start, &fvec, -0.5f * g);
		vm_vec_scale_add(&end, &b->last_start, &fvec, 0.5f * g);
	}
	vec3d top1, bot1, top2, bot2;
	beam_calc_facing_pts(&top1, &bot1, &fvec, &start, radius);
	beam_calc_facing_pts(&top2, &bot2, &fvec, &end, radius);
	vertex v[4];
	g3_transfer_vertex(&v[0], &bot1);
	g3_transfer_vertex(&v[1], &bot2);
	g3_transfer_vertex(&v[2], &top2);
	g3_transfer_vertex(&v[3], &top1);
	const uv_pair uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	for (int i = 0; i < 4; ++i) {
		v[i].texture_position = uvs[i];
		v[i].r = v[i].g = v[i].b = v[i].a = 255;
	}
	g3_render_primitives_colored_textured(&mat, v, 4, PRIM_TYPE_TRIFAN, false);
}

// ---- Lights -------------------------------------------------------------------------------------

float beam_light_noise(const beam* b, const weapon_info* wip)
{
	// Noise is held at 1 during warmup and warmdown, so the light follows the stage smoothly.
	// Otherwise the first section's flicker sets the random range, and a class without sections
	// gives exactly 1.
	if (b->warmup_stamp >= 0 || b->warmdown_stamp >= 0) {
		return 1.0f;
	}
	const float f = wip->b_info.beam_num_sections > 0 ? wip->b_info.sections[0].flicker : 0.0f;
	return frand_range(1.0f - f, 1.0f + f);
}

float beam_current_light_radius(const beam* b, const weapon_info* wip, float noise)
{
	// The class radius may be scaled by the beam's light width and by noise, each under its own
	// flag. The caller passes the noise in so that one random value serves the whole light.
	float radius = wip->light_radius;
	if (wip->b_info.beam_light_as_multiplier) {
		radius *= b->beam_light_width;
	}
	if (wip->b_info.beam_light_flicker) {
		radius *= noise;
	}
	return radius;
}

hdr_color beam_light_color(const weapon_info* wip)
{
	// Fills in a missing light colour from the laser colour, mapping 0-255 bytes to 0-1 and
	// keeping the stored intensity. The result is written through the const pointer into the
	// shared weapon class, so later calls skip the conversion.
	if (!wip->light_color_set) {
		auto* w = const_cast<weapon_info*>(wip);
		w->light_color = hdr_color(wip->laser_color_1.red / 255.0f, wip->laser_color_1.green / 255.0f,
		                           wip->laser_color_1.blue / 255.0f, 1.0f, w->light_color.intensity);
		w->light_color_set = true;
	}
	return wip->light_color;
}

void beam_add_light_small(const beam* b, const weapon_info* wip, const vec3d* pt)
{
	// Warmup raises the light from 0 to half strength and firing uses full strength. Warmdown
	// falls faster than its own progress: halfway through it is 0.5 * (1 - 0.65) = 0.175, and it
	// is dark from about 77 percent on.
	float stage = 1.0f;
	if (b->warmup_stamp != -1) {
		stage = 0.5f * beam_get_warmup_lifetime_pct(b);
	} else if (b->warmdown_stamp != -1) {
		stage = 0.5f * std::max(0.0f, 1.0f - 1.3f * beam_get_warmdown_lifetime_pct(b));
	}
	const float noise = beam_light_noise(b, wip);
	const hdr_color c = beam_light_color(wip);
	const float intensity = c.intensity * stage;
	const float radius = beam_current_light_radius(b, wip, noise);
	if (intensity <= 0.0f || radius <= 0.0f) {
		return;
	}
	light_add_point(pt, 0.0001f * radius, radius, intensity, c.red, c.green, c.blue,
	                b->beam_light_width * stage * noise / 3.0f, false);
}

void beam_add_light_large(const beam* b, const weapon_info* wip)
{
	const float noise = beam_light_noise(b, wip);
	const hdr_color c = beam_light_color(wip);
	float intensity = c.intensity;
	// With flicker enabled the same noise value scales both intensity and radius, so the tube dims
	// and shrinks together.
	if (wip->b_info.beam_light_flicker) {
		intensity *= noise;
	}
	const float radius = beam_current_light_radius(b, wip, noise);
	if (intensity <= 0.0f || radius <= 0.0f) {
		return;
	}
	light_add_tube(&b->last_start, &b->last_shot, 1.0f, radius, intensity, c.red, c.green, c.blue,
	               b->beam_light_width * noise / 3.0f);
}

} // namespace

void beam_render_all()
{
	// Advanced once per call, outside the loop, so beams using the shared offset scroll at the
	// same rate however many there are.
	Beam_u_offset += flFrametime;
	for (beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
		if (b->warmup_stamp == -1 && b->warmdown_stamp == -1 && !(b->flags & BEAM_FLAG_PAUSED)) {
			// A beam that has not yet counted a frame restarts its own texture offset and skips
			// its glow as well as its shaft for this pass. Beams that are warming up, warming down
			// or paused bypass this block and draw only the glow.
			if (b->framecount <= 0) {
				b->u_offset_local = 0.0f;
				continue;
			}
			Assertion(b->weapon_info_index >= 0, "moveup->weapon_info_index >= 0");
			beam_render(b, Beam_u_offset);
		}
		beam_render_muzzle_glow(b);
	}
}

void beam_add_light(beam* b, int objnum, int source, const vec3d* c_point)
{
	// Lights beyond the queue's capacity are dropped without a message.
	if (Beam_light_count >= MAX_BEAM_LIGHT_INFO) {
		return;
	}
	// Source 2 needs a collision point, so the call is refused before a queue slot is taken.
	Assertion(source != 2 || c_point != nullptr, "source != 2");
	if (source == 2 && c_point == nullptr) {
		return;
	}
	beam_light_info& l = Beam_lights[Beam_light_count++];
	// Only the beam pointer is stored, so the beam must stay valid until the lighting pass reads
	// it.
	l.bm = b;
	l.objnum = objnum;
	l.source = static_cast<ubyte>(source);
	if (c_point != nullptr) {
		l.c_point = *c_point;
	}
}

void beam_apply_lighting()
{
	if (Detail.lighting < 2) {
		return;
	}
	// The queue is read without being cleared. Entries whose weapon class or object number is out
	// of range are passed over.
	for (int i = 0; i < Beam_light_count; ++i) {
		const beam_light_info& l = Beam_lights[i];
		const weapon_info* wip = beam_class(l.bm);
		if (wip == nullptr || l.objnum < 0 || l.objnum >= MAX_OBJECTS) {
			continue;
		}
		if (l.source == 0) {
			vec3d dir, pt;
			vm_vec_normalized_dir(&dir, &l.bm->last_shot, &l.bm->last_start);
			// Moves the light forward by four muzzle radii, since 0.8 * 5 = 4: a radius of 3 puts
			// it 12 units ahead of the muzzle.
			vm_vec_scale_add(&pt, &l.bm->last_start, &dir, 0.8f * 5.0f * wip->b_info.beam_muzzle_radius);
			beam_add_light_small(l.bm, wip, &pt);
		} else if (l.source == 1) {
			beam_add_light_large(l.bm, wip);
		}
	}
}
