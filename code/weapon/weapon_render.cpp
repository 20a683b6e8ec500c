// Drawing live weapons: laser bolts as textured beams with optional head-on and glow bitmaps, and
// missiles and bombs as queued models with their thruster flames.

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material/batching.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "tracing/Monitor.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

using Curve = weapon_info::WeaponCurveOutputs;
using WF = Weapon::Weapon_Flags;
using IF = Weapon::Info_Flags;

// Raised once in weapon_render for each weapon that passes the index checks, even if its bolt then
// proves too short or thin to draw.
tracing::Monitor<int> Num_weapons_rendered("NumWeaponsRend", 0);

// The model renderer's flags of weapon models.
constexpr uint64 Weapon_model_base_flags = MR_AUTOCENTER_BY_BOUNDS | MR_NO_BATCH;
// Added to the base flags, not put in their place: the outline is shown while filled polygons and
// textures are switched off.
constexpr uint64 Weapon_model_wireframe = MR_SHOW_OUTLINE_WIREFRAME | MR_NO_POLYS | MR_NO_TEXTURING;

// Ties a weapon flag to a debug bit of the model renderer. render_model walks the table and adds
// the bit of each flag that is set, so another such switch needs only another row.
struct debug_bit {
	WF flag;
	uint bit;
};
constexpr debug_bit Weapon_debug_bits[] = {
	{WF::Render_without_diffuse, MR_DEBUG_NO_DIFFUSE},     {WF::Render_without_glowmap, MR_DEBUG_NO_GLOW},
	{WF::Render_without_normalmap, MR_DEBUG_NO_NORMAL},    {WF::Render_without_ambientmap, MR_DEBUG_NO_AMBIENT},
	{WF::Render_without_specmap, MR_DEBUG_NO_SPEC},        {WF::Render_without_reflectmap, MR_DEBUG_NO_REFLECT},
};

// The curve multipliers a laser bolt is drawn with.
struct laser_mults {
	// A factor of 1 leaves the class value as it is.
	float length = 1.0f, radius = 1.0f, head_radius = 1.0f, tail_radius = 1.0f;
	float offset_x = 1.0f, offset_y = 1.0f, offset_z = 1.0f;
	float switch_ang = 1.0f, switch_rate = 1.0f, alpha = 1.0f;
	float bitmap_r = 1.0f, bitmap_g = 1.0f, bitmap_b = 1.0f;
	float glow_r = 1.0f, glow_g = 1.0f, glow_b = 1.0f;
	// When set, the frame comes from curve_frame and not from the animation clock. anim_state is a
	// fraction of the frame range, while anim_state_add counts frames.
	bool anim_has_curve = false;
	float anim_state = 0.0f, anim_state_add = 0.0f;
};

// Evaluates the class's curves for this weapon, using the curve instance that weapon_create stored
// in it.
laser_mults read_mults(const weapon_info& wip, const weapon& wp)
{
	const auto out = [&](Curve c) { return wip.weapon_curves.get_output(c, wp, &wp.modular_curves_instance); };
	laser_mults m;
	m.length = out(Curve::LASER_LENGTH_MULT);
	m.radius = out(Curve::LASER_RADIUS_MULT);
	m.head_radius = out(Curve::LASER_HEAD_RADIUS_MULT);
	m.tail_radius = out(Curve::LASER_TAIL_RADIUS_MULT);
	m.offset_x = out(Curve::LASER_OFFSET_X_MULT);
	m.offset_y = out(Curve::LASER_OFFSET_Y_MULT);
	m.offset_z = out(Curve::LASER_OFFSET_Z_MULT);
	m.switch_ang = out(Curve::LASER_HEADON_SWITCH_ANG_MULT);
	m.switch_rate = out(Curve::LASER_HEADON_SWITCH_RATE_MULT);
	m.alpha = out(Curve::LASER_ALPHA_MULT);
	m.bitmap_r = out(Curve::LASER_BITMAP_R_MULT);
	m.bitmap_g = out(Curve::LASER_BITMAP_G_MULT);
	m.bitmap_b = out(Curve::LASER_BITMAP_B_MULT);
	m.glow_r = out(Curve::LASER_GLOW_R_MULT);
	m.glow_g = out(Curve::LASER_GLOW_G_MULT);
	m.glow_b = out(Curve::LASER_GLOW_B_MULT);
	const bool state = wip.weapon_curves.has_curve(Curve::LASER_ANIM_STATE);
	const bool state_add = wip.weapon_curves.has_curve(Curve::LASER_ANIM_STATE_ADD);
	m.anim_has_curve = state || state_add;
	if (m.anim_has_curve) {
		// An animation output without a curve counts as 0, so either curve can drive the frame
		// alone.
		m.anim_state = state ? out(Curve::LASER_ANIM_STATE) : 0.0f;
		m.anim_state_add = state_add ? out(Curve::LASER_ANIM_STATE_ADD) : 0.0f;
	}
	return m;
}

// The inner max keeps the upper bound at 0 or more when num_frames is 0; std::clamp requires that
// its bounds are not reversed.
int clamp_frame(int frame, const generic_anim& anim)
{
	return std::clamp(frame, 0, std::max(0, anim.num_frames - 1));
}

// With 11 frames, anim_state 0.5 and anim_state_add 2 the result is 10 * 0.5 + 2 = frame 7. Large
// curve values can pass the last frame, so the callers clamp the result.
int curve_frame(const generic_anim& anim, const laser_mults& m)
{
	return static_cast<int>(static_cast<float>(anim.num_frames - 1) * m.anim_state + m.anim_state_add);
}

// The side and head-on bitmaps loop over their animation clock.
int laser_frame(const generic_anim& anim, float& clock, const laser_mults& m)
{
	if (anim.num_frames <= 1) {
		return 0;
	}
	// The clock is a field of the weapon passed by reference, and it runs on even while a curve
	// picks the frame.
	clock += flFrametime;
	const int frame = m.anim_has_curve ? curve_frame(anim, m)
	                                   : bm_get_anim_frame(anim.first_frame, clock, anim.total_time, true);
	return clamp_frame(frame, anim);
}

// The glow clocks wrap at the animation's length and start over when they run wild.
int glow_frame(const generic_anim& anim, float& clock, const laser_mults& m)
{
	if (anim.num_frames <= 1) {
		return 0;
	}
	clock += flFrametime;
	// Besides catching stray values, the limit of 100 bounds the number of turns the loop below
	// can take.
	if (clock < 0.0f || clock > 100.0f) {
		clock = 0.0f;
	}
	if (anim.total_time > 0.0f) {
		while (clock > anim.total_time) {
			clock -= anim.total_time;
		}
	}
	// With 10 frames over 2 seconds, a clock of 5 wraps to 1 and gives frame 1 * 10 / 2 = 5. A
	// clock of exactly 2 is not wrapped and gives 10, which the clamp brings back to 9.
	const int frame = m.anim_has_curve ? curve_frame(anim, m)
	                  : anim.total_time > 0.0f
	                      ? static_cast<int>(clock * static_cast<float>(anim.num_frames) / anim.total_time)
	                      : 0;
	return clamp_frame(frame, anim);
}

// Leaves alpha alone unless the mod setting lets nebulae affect weapons. The callers clamp alpha
// before this call, not after it.
float nebula_alpha(float alpha, const vec3d* pos)
{
	if (!Neb_affects_weapons) {
		return alpha;
	}
	return nebula_handle_alpha(alpha, pos, Neb2_fog_visibility_weapon);
}

// A negative first_frame means the class has no such bitmap, and the parts of the bolt that need
// it are skipped.
bool loaded(const generic_anim& anim)
{
	return anim.first_frame >= 0;
}

// Swings the alpha of a transparent weapon between alpha_max and alpha_min, one step of
// alpha_cycle per call and not per second. From 0.8 with a minimum of 0.2 and a step of 0.25 it
// goes 0.8, 0.55, 0.3, 0.2 and then back up to 0.45.
void cycle_alpha(weapon& wp, const weapon_info& wip)
{
	if (!wip.wi_flags[IF::Transparent]) {
		return;
	}
	// An alpha of -1 marks a weapon not drawn yet, which starts at its maximum. With alpha_cycle
	// at 0 it then stays there.
	if (wp.alpha_current == -1.0f) {
		wp.alpha_current = wip.alpha_max;
	} else if (wip.alpha_cycle > 0.0f) {
		if (wp.alpha_backward) {
			wp.alpha_current += wip.alpha_cycle;
			if (wp.alpha_current > wip.alpha_max) {
				wp.alpha_current = wip.alpha_max;
				wp.alpha_backward = 0;
			}
		} else {
			wp.alpha_current -= wip.alpha_cycle;
			if (wp.alpha_current < wip.alpha_min) {
				wp.alpha_current = wip.alpha_min;
				wp.alpha_backward = 1;
			}
		}
	}
}

// Drops the fraction and then limits the value to a colour byte: 254.9 becomes 254 and 300 becomes
// 255.
int channel(float v)
{
	return std::clamp(static_cast<int>(v), 0, 255);
}

// Works out the bolt's length, radii and end points, then draws the side bitmap with its optional
// head-on view, and last the glow. The order matters: the head-on call yields the share of
// brightness left to the side view, and the glow is split by that same share.
void render_laser(object* obj, weapon& wp, const weapon_info& wip)
{
	const vec3d motion = obj->pos - obj->last_pos;
	const laser_mults m = read_mults(wip, wp);
	float length_mult = m.length;
	if (wip.laser_length_by_frametime) {
		// Here laser_length acts as a length per second: 600 at a frame time of 0.02 draws a bolt
		// 12 long.
		length_mult *= flFrametime;
	}
	const float laser_length = wip.laser_length * length_mult;
	if (laser_length < Do_not_render_lasers_below_length) {
		return;
	}
	float head_radius = wip.laser_head_radius * m.radius * m.head_radius;
	float tail_radius = wip.laser_tail_radius * m.radius * m.tail_radius;
	const float min_radius = Do_not_render_lasers_below_radius;
	// The bolt is dropped only when both ends are too thin. Otherwise the thin end is raised to
	// the limit: with a limit of 0.5, radii of 1.0 and 0.2 become 1.0 and 0.5.
	if (head_radius < min_radius && tail_radius < min_radius) {
		return;
	}
	head_radius = std::max(head_radius, min_radius);
	tail_radius = std::max(tail_radius, min_radius);

	vec3d rotated_offset;
	vm_vec_unrotate(&rotated_offset, &wip.laser_pos_offset, &obj->orient);
	rotated_offset.xyz.x *= m.offset_x;
	rotated_offset.xyz.y *= m.offset_y;
	rotated_offset.xyz.z *= m.offset_z;
	vec3d tailp, headp;
	// The offset is measured in bolt lengths. With the multipliers at 1, a length of 20 and an
	// offset of -0.5 along the nose put the tail 10 behind the object and the head 10 in front.
	vm_vec_scale_add(&tailp, &obj->pos, &rotated_offset, laser_length);
	vm_vec_scale_add(&headp, &tailp, &obj->orient.vec.fvec, laser_length);

	// Stays 1 unless both the side bitmap and its head-on bitmap are loaded, which leaves the
	// whole glow to the side view.
	float main_bitmap_alpha_mult = 1.0f;
	if (loaded(wip.laser_bitmap)) {
		gr_set_color_fast(&wip.laser_color_1);
		const int framenum = laser_frame(wip.laser_bitmap, wp.laser_bitmap_frame, m);
		const int headon_framenum =
		    loaded(wip.laser_headon_bitmap) ? laser_frame(wip.laser_headon_bitmap, wp.laser_headon_bitmap_frame, m) : 0;
		float alphaf = wip.wi_flags[IF::Transparent] ? wp.alpha_current : 1.0f;
		alphaf = std::clamp(alphaf * m.alpha, 0.0f, 1.0f);
		alphaf = nebula_alpha(alphaf, &tailp);
		const float scaled_head = model_render_get_diameter_clamped_to_min_pixel_size(&headp, head_radius,
		                                                                              wip.laser_min_pixel_size);
		const float scaled_tail = model_render_get_diameter_clamped_to_min_pixel_size(&tailp, tail_radius,
		                                                                              wip.laser_min_pixel_size);
		// The batcher is given no separate alpha, so fading is done by darkening the colour.
		int r = channel(alphaf * wip.bitmap_color.xyz.x * m.bitmap_r);
		int g = channel(alphaf * wip.bitmap_color.xyz.y * m.bitmap_g);
		int b = channel(alphaf * wip.bitmap_color.xyz.z * m.bitmap_b);
		if (loaded(wip.laser_headon_bitmap)) {
			main_bitmap_alpha_mult = weapon_render_headon_bitmap(
			    obj, &headp, &tailp, wip.laser_headon_switch_ang * m.switch_ang,
			    wip.laser_headon_switch_rate * m.switch_rate, wip.laser_headon_bitmap.first_frame + headon_framenum,
			    scaled_head, scaled_tail, r, g, b);
			// Scaled only after the head-on call, which needs the full colour to take its own
			// share from.
			r = static_cast<int>(static_cast<float>(r) * main_bitmap_alpha_mult);
			g = static_cast<int>(static_cast<float>(g) * main_bitmap_alpha_mult);
			b = static_cast<int>(static_cast<float>(b) * main_bitmap_alpha_mult);
		}
		batching_add_laser(wip.laser_bitmap.first_frame + framenum, &headp, scaled_head, &tailp, scaled_tail, r, g, b,
		                   &motion);
	}

	// The glow does not depend on the side bitmap, so a class with a glow alone is still drawn.
	if (!loaded(wip.laser_glow_bitmap)) {
		return;
	}
	color c;
	weapon_get_laser_color(&c, obj);
	// Stretches the glow evenly about the bolt's middle. A scale of 1 gives 1.0, the bolt's own
	// ends; 1.5 gives 1.25, so the glow runs a quarter length past the head and a quarter behind
	// the tail.
	const float glow_scale = wip.laser_glow_length_scale / 2.0f + 0.5f;
	vec3d headp2, tailp2;
	vm_vec_scale_add(&headp2, &tailp, &obj->orient.vec.fvec, laser_length * glow_scale);
	vm_vec_scale_add(&tailp2, &tailp, &obj->orient.vec.fvec, laser_length * (1.0f - glow_scale));
	const int framenum = glow_frame(wip.laser_glow_bitmap, wp.laser_glow_bitmap_frame, m);
	const int headon_framenum = loaded(wip.laser_glow_headon_bitmap)
	                                ? glow_frame(wip.laser_glow_headon_bitmap, wp.laser_glow_headon_bitmap_frame, m)
	                                : 0;
	float alphaf = wip.wi_flags[IF::Transparent] ? 0.85f * wp.alpha_current : 0.85f;
	alphaf = std::clamp(alphaf * m.alpha, 0.0f, 1.0f);
	alphaf = nebula_alpha(alphaf, &tailp);
	const float scaled_head =
	    model_render_get_diameter_clamped_to_min_pixel_size(&headp2, head_radius, wip.laser_min_pixel_size);
	const float scaled_tail =
	    model_render_get_diameter_clamped_to_min_pixel_size(&tailp2, tail_radius, wip.laser_min_pixel_size);
	// Computes the glow colour for a given share of the brightness. Both uses start from c, so the
	// second does not build on values already cut to whole numbers.
	const auto glow = [&](float mult) {
		return std::array<int, 3>{static_cast<int>(static_cast<float>(c.red) * m.glow_r * alphaf * mult),
		                          static_cast<int>(static_cast<float>(c.green) * m.glow_g * alphaf * mult),
		                          static_cast<int>(static_cast<float>(c.blue) * m.glow_b * alphaf * mult)};
	};
	std::array<int, 3> rgb = glow(1.0f);
	const float head_w = scaled_head * wip.laser_glow_head_scale;
	const float tail_w = scaled_tail * wip.laser_glow_tail_scale;
	if (loaded(wip.laser_glow_headon_bitmap)) {
		// The head-on glow takes the share the side bitmap gave up.
		const float head_alpha = 1.0f - main_bitmap_alpha_mult;
		// If the side view kept 0.7, the head-on glow is drawn at 0.3 and the side glow below at
		// 0.7.
		batching_add_laser(wip.laser_glow_headon_bitmap.first_frame + headon_framenum, &headp2, head_w, &tailp2, tail_w,
		                   static_cast<int>(static_cast<float>(rgb[0]) * head_alpha),
		                   static_cast<int>(static_cast<float>(rgb[1]) * head_alpha),
		                   static_cast<int>(static_cast<float>(rgb[2]) * head_alpha));
		rgb = glow(main_bitmap_alpha_mult);
	}
	batching_add_laser(wip.laser_glow_bitmap.first_frame + framenum, &headp2, head_w, &tailp2, tail_w, rgb[0], rgb[1],
	                   rgb[2], &motion);
}

// Collects flags and parameters and hands them to the scene's queue; the model is not drawn here.
// wip.model_num picks the model, while the weapon's own flags alter how this one instance looks.
void render_model(object* obj, model_draw_list* scene, weapon& wp, const weapon_info& wip)
{
	model_render_params params;
	uint64 flags = Weapon_model_base_flags;
	if (wip.wi_flags[IF::Mr_no_lighting] || wp.weapon_flags[WF::Render_without_light]) {
		flags |= MR_NO_LIGHTING;
	}
	if (wip.wi_flags[IF::Transparent]) {
		params.set_alpha(wp.alpha_current);
		flags |= MR_ALL_TRANSPARENT;
	}
	if (wp.weapon_flags[WF::Glowmaps_disabled]) {
		flags |= MR_NO_GLOWMAPS;
	}
	if (wp.weapon_flags[WF::Draw_as_wireframe]) {
		flags |= Weapon_model_wireframe;
		params.set_color(Wireframe_color);
	}
	if (wp.weapon_flags[WF::Render_full_detail]) {
		flags |= MR_FULL_DETAIL;
	}
	// Starts from the bits params already holds, so the weapon's flags add to them and replace
	// none.
	uint debug_flags = params.get_debug_flags();
	for (const auto& bit : Weapon_debug_bits) {
		if (wp.weapon_flags[bit.flag]) {
			debug_flags |= bit.bit;
		}
	}
	model_clear_instance(wip.model_num);
	params.set_object_number(wp.objnum);

	// One of the two thruster bitmaps is enough to show a flame.
	if (wip.wi_flags[IF::Thruster] && !wp.weapon_flags[WF::No_thruster] &&
	    (wp.thruster_bitmap > -1 || wp.thruster_glow_bitmap > -1)) {
		// Makes the flame flicker: with frand() between 0 and 1 the sum runs from 0.9 to 1.1 and
		// is capped at 1. A roll of 0.25 gives 0.95, and rolls from 0.5 up give full length.
		const float ft = std::min(1.0f + frand() / 5.0f - 0.1f, 1.0f);
		mst_info mst;
		mst.length = vm_vec_new(ft, ft, ft);
		mst.primary_bitmap = wp.thruster_bitmap;
		mst.primary_glow_bitmap = wp.thruster_glow_bitmap;
		mst.glow_rad_factor = wip.thruster_glow_factor;
		mst.glow_noise = wp.thruster_glow_noise;
		params.set_thruster_info(mst);
		flags |= MR_SHOW_THRUSTERS;
	}

	// A local subspace missile is invisible in subspace and cut at its warp hole while emerging.
	if (wp.lssm_stage == 3) {
		return;
	}
	// The warp index is checked against the object table before it is used; without a usable one
	// the missile is drawn whole.
	if (wp.lssm_stage == 2 && wp.lssm_warp_idx >= 0 && wp.lssm_warp_idx < MAX_OBJECTS) {
		const object& warp = Objects[wp.lssm_warp_idx];
		params.set_clip_plane(warp.pos, warp.orient.vec.fvec);
	}

	// Handed over only now, after the last step that adds to either set.
	params.set_flags(flags);
	params.set_debug_flags(debug_flags);
	// A weapon without a model instance, which has a negative number here, keeps the model's own
	// textures.
	if (wp.model_instance_num >= 0) {
		const polymodel_instance* pmi = model_get_instance(wp.model_instance_num);
		if (pmi != nullptr && pmi->texture_replace != nullptr) {
			params.set_replacement_textures(pmi->texture_replace);
		}
	}
	model_render_queue(&params, scene, wip.model_num, wp.model_instance_num, &obj->orient, &obj->pos);
}

} // namespace

// Draws the head-on view of a bolt and returns the share of brightness, 0 to 1, that the side view
// should keep. The split depends on the angle between the bolt's nose and the direction from its
// centre to the eye. The absolute values make a view from behind count like one from the front.
float weapon_render_headon_bitmap(object* wep_objp, const vec3d* headp, const vec3d* tailp, float switch_ang,
                                  float switch_rate, int bitmap, float width1, float width2, int r, int g, int b)
{
	const weapon& wp = Weapons[wep_objp->instance];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	vec3d center;
	vm_vec_avg(&center, headp, tailp);
	vec3d reye;
	vm_vec_normalized_dir(&reye, &Eye_position, &center);
	const float ang = vm_vec_delta_ang_norm(&reye, &wep_objp->orient.vec.fvec, nullptr);

	float head_alpha, side_alpha;
	if (switch_ang < 0.0f) {
		// The apparent areas of the two views.
		head_alpha = (width1 + width2) / 2.0f * std::fabs(std::cos(ang));
		side_alpha = wip.laser_length * std::fabs(std::sin(ang));
	} else {
		// The angle is in radians, as std::tan takes it, and a larger one favours the head-on
		// view. At 45 degrees the tangent is 1, so the two weights are equal when the bolt is seen
		// at 45 degrees.
		head_alpha = std::tan(switch_ang) * std::fabs(std::cos(ang));
		side_alpha = std::fabs(std::sin(ang)) / std::tan(switch_ang);
	}
	// The power sharpens the change between the views, and dividing by the sum makes the shares
	// add up to 1. Weights of 0.8 and 0.6 at a rate of 2 become 0.64 and 0.36.
	head_alpha = std::pow(head_alpha, switch_rate);
	side_alpha = std::pow(side_alpha, switch_rate);
	const float sum = head_alpha + side_alpha;
	if (sum > 0.0f) {
		head_alpha /= sum;
		side_alpha /= sum;
	}
	// From a rate of 20 up there is no blending: one view gets everything, and a tie goes to the
	// side view.
	if (switch_rate >= 20.0f) {
		const bool head = head_alpha > side_alpha;
		head_alpha = head ? 1.0f : 0.0f;
		side_alpha = head ? 0.0f : 1.0f;
	}
	const vec3d motion = wep_objp->pos - wep_objp->last_pos;
	batching_add_laser(bitmap, headp, width1, tailp, width2, static_cast<int>(static_cast<float>(r) * head_alpha),
	                   static_cast<int>(static_cast<float>(g) * head_alpha),
	                   static_cast<int>(static_cast<float>(b) * head_alpha), &motion);
	return side_alpha;
}

// Checks the object and its class index before either is used on the tables, then draws by render
// type. A null or unfit object is skipped without a message.
void weapon_render(object* obj, model_draw_list* scene)
{
	if (obj == nullptr || obj->type != OBJ_WEAPON || obj->instance < 0 || obj->instance >= MAX_WEAPONS) {
		return;
	}
	weapon& wp = Weapons[obj->instance];
	if (wp.weapon_info_index < 0 || wp.weapon_info_index >= static_cast<int>(Weapon_info.size())) {
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	Num_weapons_rendered += 1;
	// Must run before drawing, since both renderers read alpha_current and a new transparent
	// weapon may still hold the -1 mark.
	cycle_alpha(wp, wip);
	switch (wip.render_type) {
	case WRT_LASER:
		render_laser(obj, wp, wip);
		break;
	case WRT_MODEL:
		render_model(obj, scene, wp, wip);
		break;
	default:
		// An unknown type is reported and nothing is drawn, though the weapon has already been
		// counted.
		Warning(LOCATION, "Unknown weapon rendering type = %i for weapon %s\n", wip.render_type, wip.name);
		break;
	}
}
