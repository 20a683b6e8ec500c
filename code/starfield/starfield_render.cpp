// The frame's background at infinity: subspace tunnel, background model, point stars with tails,
// motion debris, suns (which add the frame's sun lights) and background bitmaps; sun glows and
// lens flares; the star field of a new mission.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/material/batching.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"
#include "tracing/tracing.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

TQX_vector<star> Stars;
TQX_vector<star> Stars_XRBuffer;
int Num_stars = 500;

// Fraction of the way from a star's present place back to its last one that the tail covers,
// applied after the cap by Star_max_length.
float Star_amount = 0.75f;
// Longest tail before Star_amount is applied, measured in camera space between unit directions and
// not in pixels.
float Star_max_length = 0.04f;
int Star_flags = STAR_FLAG_DEFAULT;
float Star_dim = 7800.0f;
float Star_cap = 75.0f;

// While zero, the stored last_star_pos values don't match the camera, and stars_draw_stars
// replaces them before it measures any tail.
int last_stars_filled = 0;
motion_debris_instance Motion_debris[MAX_MOTION_DEBRIS];
bool refresh_motion_debris = false;
// Nonzero only while stars_draw runs for an environment map. The tunnel then stands still, suns
// add no lights, and point stars and motion debris are left out.
int Rendering_to_env = 0;

// The offsets are fractions of a full cycle and wrap at 1. The two u offsets scroll the tunnel
// textures; the v offset is used as a fraction of a turn around the tunnel's axis.
float subspace_offset_u = 0.0f;
float subspace_offset_u_inner = 0.0f;
float subspace_offset_v = 0.0f;
float subspace_u_speed = 0.07f;
float subspace_v_speed = 0.05f;
float Subspace_glow_frame = 0.0f;

namespace {

// Motion debris lives between these two distances from the eye; a piece outside them is placed
// anew.
constexpr float MIN_DIST_RANGE = 14.0f;
constexpr float MAX_DIST_RANGE = 80.0f;
constexpr float BASE_SIZE = 0.04f;
constexpr float BASE_SIZE_NEB = 0.15f;
constexpr float SUPERNOVA_SUN_SCALE = 3.0f;
// Render switches of Game_detail_flags.
constexpr std::uint32_t DETAIL_FLAG_STARS = 1u << 0;
constexpr std::uint32_t DETAIL_FLAG_MOTION = 1u << 2;

// A named graphics debug group with its tracing scope.
struct draw_scope {
	graphics::DebugScope debug;
	tracing::complete::ScopedCompleteEvent trace;
	draw_scope(const char* name, const tracing::Category& category) : debug(name), trace(category) {}
};

// Flickers the tunnel glow, one value per frame of its 15-frame cycle.
constexpr float Noise[15] = {0.468225f, 0.168765f, 0.318945f, 0.292866f, 0.553357f, 0.468225f, 0.180456f, 0.418465f,
                             0.489958f, 1.0f,      0.468225f, 0.59982f,  0.664718f, 0.294215f, 0.0f};

bool stub_mode()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

bool full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb];
}

// Frame of an animation after `ms` at `fps`: 64-bit, so a long session never runs the index negative.
int animation_frame(int first, int nframes, int fps, std::int64_t ms)
{
	// Also keeps a frame count of zero away from the modulo below.
	if (nframes <= 1 || fps <= 0) {
		return first;
	}
	// With 2500 ms, 15 fps and 10 frames, 37 frames have passed, and 37 % 10 gives frame 7. A
	// negative time counts as 0, so the result stays within the animation.
	const std::int64_t n = (std::max<std::int64_t>(ms, 0) * fps / 1000) % nframes;
	return first + static_cast<int>(n);
}

// Only sun 0 swells in a supernova: at half completion its scale is 1 + 3 * 0.5 = 2.5. The light,
// the disc and the glow all use this factor, so they grow together.
float sun_local_scale(int sun_n)
{
	if (sun_n == 0 && supernova_active()) {
		return 1.0f + SUPERNOVA_SUN_SCALE * std::max(supernova_pct_complete(), 0.0f);
	}
	return 1.0f;
}

// Follows two indices, first into Suns and then into Sun_bitmaps, and returns null if either is
// out of range. A result that isn't null therefore also proves that Suns[sun_n] exists, which
// stars_draw_sun_glow relies on. The bitmap ids inside may still be negative, so callers check
// those themselves.
const starfield_bitmap* placed_sun(int sun_n)
{
	if (sun_n < 0 || static_cast<size_t>(sun_n) >= Suns.size()) {
		return nullptr;
	}
	const int idx = Suns[static_cast<size_t>(sun_n)].star_bitmap_index;
	if (idx < 0 || static_cast<size_t>(idx) >= Sun_bitmaps.size()) {
		return nullptr;
	}
	return &Sun_bitmaps[static_cast<size_t>(idx)];
}

void draw_screen_square(int texture, vertex* v, float alpha, float rad, bool faraway, int orient = 0)
{
	material mat;
	material_set_unlit(&mat, texture, alpha, true, false);
	g3_render_rect_screen_aligned_2d(&mat, v, orient, rad, faraway);
}

// Draws the outer tunnel, then the inner one, then a glow at each end, all with depth off so that
// later parts cover earlier ones. The offsets and the glow clock are kept in globals and move on
// by flFrametime.
void subspace_render()
{
	if (stub_mode()) {
		return;
	}
	// Normally the page-in loaded them; a part that is missing is asked for once, not every frame.
	static bool load_tried = false;
	if (!load_tried && (Subspace_model_inner < 0 || Subspace_model_outer < 0 || Subspace_glow_bitmap < 0)) {
		load_tried = true;
		if (Subspace_model_inner < 0) {
			Subspace_model_inner = model_load("subspace_small.qmf", nullptr, ErrorType::WARNING);
		}
		if (Subspace_model_outer < 0) {
			Subspace_model_outer = model_load("subspace_big.qmf", nullptr, ErrorType::WARNING);
		}
		if (Subspace_glow_bitmap < 0) {
			Subspace_glow_bitmap = bm_load("SunGlow01");
		}
	}

	int frame = 0;
	// An environment pass must not move the clocks, or the tunnel would run faster whenever one is
	// drawn. Its glow uses frame 0.
	if (!Rendering_to_env) {
		Subspace_glow_frame += flFrametime;
		// Resetting far-off values also bounds the loop below to about a hundred steps.
		if (Subspace_glow_frame < 0.0f || Subspace_glow_frame > 100.0f) {
			Subspace_glow_frame = 0.0f;
		}
		while (Subspace_glow_frame > 1.0f) {
			Subspace_glow_frame -= 1.0f;
		}
		// A clock of 0.62 gives 9.3, so frame 9. The loop above can leave exactly 1.0, which would
		// give 15, one past the end of Noise, hence the clamp.
		frame = std::clamp(static_cast<int>(15.0f * Subspace_glow_frame), 0, 14);

		// Takes off one cycle at most, so a step must not be larger than 1 if the offset is to
		// stay in range.
		const auto advance = [](float& offset, float delta) {
			offset += delta;
			if (offset > 1.0f) {
				offset -= 1.0f;
			}
		};
		// At the default speeds the outer texture repeats after about 14 seconds, the inner one
		// three times as often, and a full turn takes 20 seconds.
		advance(subspace_offset_u, flFrametime * subspace_u_speed);
		advance(subspace_offset_u_inner, flFrametime * subspace_u_speed * 3.0f);
		advance(subspace_offset_v, flFrametime * subspace_v_speed);
	}

	const int saved_zbuffer = gr_zbuffer_set(GR_ZBUFF_NONE);
	const uint64 render_flags = MR_NO_LIGHTING | MR_ALL_TRANSPARENT;

	// A model that failed to load is skipped by itself, so the other tunnel and the glow are still
	// drawn.
	const auto draw_tunnel = [&](int model, float offset_u, float bank, bool white) {
		if (model < 0) {
			return;
		}
		const angles a = {0.0f, bank, 0.0f};
		matrix orient;
		vm_angles_2_matrix(&orient, &a);
		model_render_params params;
		params.set_flags(render_flags);
		params.set_alpha(1.0f);
		if (white) {
			params.set_color(255, 255, 255);
		}
		// The tunnel scrolls along its length (the texture's v) and turns around its axis.
		gr_set_texture_panning(0.0f, 1.0f - offset_u, true);
		model_render_immediate(&params, model, &orient, &Eye_position, RENDER_PASS_ALL, true);
		// Panning is graphics state that outlives this call, so it's switched off before anything
		// else is drawn with a texture.
		gr_set_texture_panning(0.0f, 0.0f, false);
	};
	draw_tunnel(Subspace_model_outer, subspace_offset_u, subspace_offset_v * PI2, false);
	// The opposite sign of the bank makes the inner tunnel turn against the outer one.
	draw_tunnel(Subspace_model_inner, subspace_offset_u_inner, -subspace_offset_v * PI2, true);

	if (Subspace_glow_bitmap >= 0) {
		// Noise moves the radius only slightly, from 0.17 at 0 to 0.175 at 1.
		const float rad = (Noise[frame] * 0.5f + 17.0f) * 0.01f;
		for (const float z : {1.0f, -1.0f}) {
			const vec3d dir = vm_vec_new(0.0f, 0.0f, z);
			vertex v;
			g3_rotate_faraway_vertex(&v, &dir);
			draw_screen_square(Subspace_glow_bitmap, &v, 1.0f, rad, true);
		}
	}
	gr_zbuffer_set(saved_zbuffer);
}

// The star's direction as a point at infinity in camera space: rotation only.
vec3d star_camera_pos(const vec3d& dir)
{
	vec3d out;
	vm_vec_rotate(&out, &dir, &View_matrix);
	return out;
}

// Projects the vertex only if no clip code is set, and fails if the projection is marked invalid.
// On success v->screen is ready to use.
bool drawable_vertex(vertex* v)
{
	if (v->codes != 0) {
		return false;
	}
	g3_project_vertex(v);
	return !(v->flags & PF_PROJECT_INVALID);
}

// Draws each star as a line from its present screen position towards where it was at the last
// draw. Positions are directions in camera space, so only turning the camera makes tails, never
// moving it. The path renderer's state is saved before and restored after.
void stars_draw_stars()
{
	// Num_stars can be set from the console whether or not a field exists, so the size of Stars is
	// a limit too.
	const int num = std::min(Num_stars, static_cast<int>(Stars.size()));
	if (num <= 0) {
		return;
	}
	// Taking the present directions as the last ones gives tails of zero length, where old values
	// would draw long streaks across the screen after a cut.
	if (!last_stars_filled) {
		for (int i = 0; i < num; ++i) {
			Stars[static_cast<size_t>(i)].last_star_pos = star_camera_pos(Stars[static_cast<size_t>(i)].pos);
		}
	}
	// The detail setting counts in quarters: a value of 2 with 500 stars draws 250, and 4 or more
	// draws them all.
	const int n = std::clamp(Detail.num_stars * num / 4, 0, num);
	auto* path = graphics::paths::PathRenderer::instance();
	if (path != nullptr) {
		path->saveState();
		path->resetState();
		path->beginFrame();
	}
	// Either flag is enough for tails, so switching off just one of them leaves the tails on.
	const bool tails = (Star_flags & (STAR_FLAG_TAIL | STAR_FLAG_DIM)) != 0;
	for (int i = 0; i < n; ++i) {
		star& s = Stars[static_cast<size_t>(i)];
		vertex p1;
		g3_rotate_faraway_vertex(&p1, &s.pos);
		bool can_draw = drawable_vertex(&p1);
		vertex p2 = p1;
		if (can_draw && tails) {
			const float d = vm_vec_dist(&s.last_star_pos, &p1.world);
			// For a move of 0.1 with the cap at 0.04, the ratio is 0.4, then 0.3 after Star_amount
			// of 0.75, which gives a tail 0.03 long.
			float ratio = d > Star_max_length ? Star_max_length / d : 1.0f;
			ratio *= Star_amount;
			vec3d tail;
			vm_vec_sub(&tail, &s.last_star_pos, &p1.world);
			// p2 began as a copy of p1, which is already projected. Clearing it drops those flags
			// and screen values, so the tail end gets its own clip codes and projection.
			p2 = vertex{};
			vm_vec_scale_add(&p2.world, &p1.world, &tail, ratio);
			p2.codes = g3_code_vector(&p2.world);
			can_draw = drawable_vertex(&p2);
		}
		// Stored before the skip below, so a star that is off screen now has a correct last
		// position when it comes into view.
		s.last_star_pos = p1.world;
		if (!can_draw || path == nullptr) {
			continue;
		}
		const float dx = static_cast<float>(static_cast<int>(p1.screen.x) - static_cast<int>(p2.screen.x));
		const float dy = static_cast<float>(static_cast<int>(p1.screen.y) - static_cast<int>(p2.screen.y));
		const float len = std::sqrt(dx * dx + dy * dy);
		color col = s.col;
		float x2 = p2.screen.x, y2 = p2.screen.y;
		// A star that hardly moved would give a line with almost no length, so it gets one pixel
		// to the right instead.
		if (len <= 2.0f) {
			x2 = p1.screen.x + 1.0f;
			y2 = p1.screen.y;
		} else {
			// Spreads the star's light along its line, so longer streaks are dimmer: a length of
			// 100 divides by about 8.1 and takes a red of 255 down to 31. The divisor is above 1
			// here, so the bytes can't overflow.
			const float div = std::pow(len, 1.0f / 2.2f);
			col.red = static_cast<ubyte>(static_cast<float>(col.red) / div);
			col.green = static_cast<ubyte>(static_cast<float>(col.green) / div);
			col.blue = static_cast<ubyte>(static_cast<float>(col.blue) / div);
			col.alpha = static_cast<ubyte>(static_cast<float>(col.alpha) / div);
		}
		path->beginPath();
		path->moveTo(x2, y2);
		path->lineTo(p1.screen.x, p1.screen.y);
		path->setStrokeColor(&col);
		path->stroke();
	}
	if (path != nullptr) {
		path->endFrame();
		path->restoreState();
	}
}

// Keeps a fixed set of pieces around the eye. They are not moved by themselves; the eye moves past
// them, and those that end up too near or too far are given a new place, bitmap and size.
void stars_draw_motion_debris()
{
	if (stub_mode() || Motion_debris_override || !Motion_debris_enabled || Motion_debris_ptr == nullptr) {
		return;
	}
	const bool neb = full_nebula() && Neb2_render_mode != 0;
	for (motion_debris_instance& piece : Motion_debris) {
		float d = vm_vec_dist(&piece.pos, &Eye_position);
		if (d < MIN_DIST_RANGE || d > MAX_DIST_RANGE) {
			vm_vec_random_in_sphere(&piece.pos, &Eye_position, MAX_DIST_RANGE, !refresh_motion_debris);
			// The distance is measured again because the fade below must use the new place.
			d = vm_vec_dist(&piece.pos, &Eye_position);
			piece.vclip = util::Random::next(0, MAX_MOTION_DEBRIS_BITMAPS - 1);
			piece.size = static_cast<float>(util::Random::next(0, 3)) * (neb ? BASE_SIZE_NEB : BASE_SIZE);
		}
		vertex v;
		g3_rotate_vertex(&v, &piece.pos);
		if (v.codes != 0) {
			continue;
		}
		const motion_debris_bitmaps& bm = Motion_debris_ptr[piece.vclip];
		if (bm.bm < 0) {
			continue;
		}
		// One animation frame lasts 20000 units of Missiontime: at 90000, a bitmap with 3 frames
		// shows 4 % 3 = 1.
		const std::int64_t t = static_cast<std::int64_t>(Missiontime) / 20000;
		const int frame = bm.nframes > 0 ? static_cast<int>(t % bm.nframes) : 0;
		// Outside a nebula, pieces fade with distance, from 1 at 32 through 0.5 at 56 to nothing
		// at 80, so they don't vanish suddenly at the outer limit.
		const float alpha = (neb ? 0.3f : 1.0f) * (MAX_DIST_RANGE - d) / 48.0f;
		batching_add_bitmap(bm.bm + frame, &v, 0, piece.size, alpha, 0.0f);
	}
	// Cleared only after the loop so that every piece sees the same value. An early return above
	// leaves the request standing for a later call.
	refresh_motion_debris = false;
}

// For each placed sun, adds its directional light and then draws its disc if it can be seen.
// Sun_drew ends up as the number of discs drawn, not the number of lights.
void stars_draw_sun(int show_sun)
{
	if (stub_mode() || show_sun == 0) {
		return;
	}
	Sun_drew = 0;
	for (size_t i = 0; i < Suns.size(); ++i) {
		const int sun_n = static_cast<int>(i);
		const starfield_bitmap* bm = placed_sun(sun_n);
		if (bm == nullptr || bm->bitmap_id < 0) {
			continue;
		}
		const starfield_bitmap_instance& inst = Suns[i];
		vec3d dir;
		stars_get_sun_pos(sun_n, &dir);
		vm_vec_normalize(&dir);
		const float local_scale = sun_local_scale(sun_n);
		// This comes before the visibility tests because a sun behind the camera must still light
		// the scene. Environment passes skip it so they don't add the same lights again.
		if (!Rendering_to_env) {
			light_add_directional(&dir, sun_n, bm->glare == 0, bm->i, bm->r, bm->g, bm->b,
			                      sun_angular_radius_tangent(bm, inst.scale_x * local_scale, inst.angular_size));
		}
		const int texture = animation_frame(bm->bitmap_id, bm->n_frames, bm->fps, timestamp());
		vertex v;
		g3_rotate_faraway_vertex(&v, &dir);
		// Only suns behind the eye are dropped. One whose centre is past a screen edge goes on,
		// because part of its disc may still show.
		if ((v.codes & CLIP_BEHIND) || g3_point_behind_user_plane(&dir)) {
			continue;
		}
		g3_project_vertex(&v);
		if (v.flags & PF_PROJECT_INVALID) {
			continue;
		}
		draw_screen_square(texture, &v, 0.999f, inst.scale_x * SUN_QUAD_RADIUS * local_scale, true);
		++Sun_drew;
	}
}

// Places the flares on the line from the sun through the middle of the screen. Needs a vertex that
// is already projected, since it works from the screen position alone.
void stars_draw_lens_flare(vertex* sun_vertex, int sun_n)
{
	const starfield_bitmap* bm = placed_sun(sun_n);
	if (stub_mode() || bm == nullptr || !bm->flare) {
		return;
	}
	const float sx = sun_vertex->screen.x, sy = sun_vertex->screen.y;
	// Twice the way from the sun to the middle: in a clip area 1000 wide with the sun at 200, dx
	// is 600, so a flare at pos 0.5 sits in the middle at 500 and one at pos 1 is mirrored to 800.
	const float dx = 2.0f * (static_cast<float>(gr_screen.clip_right - gr_screen.clip_left) / 2.0f - sx);
	const float dy = 2.0f * (static_cast<float>(gr_screen.clip_bottom - gr_screen.clip_top) / 2.0f - sy);
	// Going texture by texture draws the flares that share one in succession. The limits keep both
	// loops inside their fixed arrays.
	for (int j = 0; j < std::min(bm->n_flare_bitmaps, MAX_FLARE_BMP); ++j) {
		const int texture = bm->flare_bitmaps[j].bitmap_id;
		if (texture < 0) {
			continue;
		}
		for (int i = 0; i < std::min(bm->n_flares, MAX_FLARE_COUNT); ++i) {
			const flare_info& f = bm->flare_infos[i];
			if (f.tex_num != j) {
				continue;
			}
			vertex v = *sun_vertex;
			v.screen.x = sx + dx * f.pos;
			v.screen.y = sy + dy * f.pos;
			draw_screen_square(texture, &v, 0.999f, 0.05f * f.scale, false);
		}
	}
}

void stars_draw_bitmaps(int show_bitmaps)
{
	if (stub_mode() || show_bitmaps == 0) {
		return;
	}
	if (full_nebula() && !The_mission.flags[Mission::Mission_Flags::Fullneb_background_bitmaps]) {
		return;
	}
	if (!Detail.planets_suns) {
		return;
	}
	// Centres the bitmap geometry on the eye, so moving the camera never brings it closer. Every
	// return is above this line and the loop only uses continue, so the matching g3_done_instance
	// is always reached.
	g3_start_instance_matrix(&Eye_position, &vmd_identity_matrix, true);
	for (size_t i = 0; i < Starfield_bitmap_instances.size(); ++i) {
		starfield_bitmap_instance& inst = Starfield_bitmap_instances[i];
		const int idx = inst.star_bitmap_index;
		if (idx < 0 || static_cast<size_t>(idx) >= Starfield_bitmaps.size() || inst.verts == nullptr ||
		    inst.n_verts <= 0) {
			continue;
		}
		const starfield_bitmap& bm = Starfield_bitmaps[static_cast<size_t>(idx)];
		if (bm.bitmap_id < 0) {
			continue;
		}
		const int texture = animation_frame(bm.bitmap_id, bm.n_frames, bm.fps, timestamp());
		material mat;
		if (bm.xparent) {
			material_set_unlit(&mat, texture, 1.0f, false, false);
		} else {
			material_set_unlit(&mat, texture, 0.9999f, true, false);
		}
		g3_render_primitives_textured(&mat, inst.verts, inst.n_verts, PRIM_TYPE_TRIS, false);
	}
	g3_done_instance(true);
}

} // namespace

// Draws the background model around the eye position with its own orientation, so it turns with
// the view but can't be approached. Does nothing when no model is set or planets and suns are
// switched off in the detail settings.
void stars_draw_background()
{
	if (stub_mode() || !Detail.planets_suns || Nmodel_num < 0) {
		return;
	}
	model_render_params params;
	if (Nmodel_bitmap >= 0) {
		params.set_forced_bitmap(Nmodel_bitmap);
	}
	if (Nmodel_alpha < 1.0f) {
		params.set_alpha_mult(Nmodel_alpha);
	}
	uint64 flags = Nmodel_flags | MR_SKYBOX;
	const bool clear_after = (flags & MR_NO_ZBUFFER) && Skybox_internal_depth_consistency;
	if (clear_after) {
		// The skybox's parts depth-test against each other; the scene drawn later must not.
		flags &= ~MR_NO_ZBUFFER;
	}
	params.set_flags(flags);
	// A model with an instance is drawn through it, with its replacement textures if the lookup
	// finds it; otherwise the plain model is drawn.
	if (Nmodel_instance_num >= 0) {
		if (const polymodel_instance* pmi = model_get_instance(Nmodel_instance_num)) {
			params.set_replacement_textures(pmi->texture_replace);
		}
		model_render_immediate(&params, Nmodel_num, Nmodel_instance_num, &Nmodel_orient, &Eye_position,
		                       RENDER_PASS_ALL, false);
	} else {
		model_render_immediate(&params, Nmodel_num, &Nmodel_orient, &Eye_position, RENDER_PASS_ALL, false);
	}
	if (clear_after) {
		gr_zbuffer_clear(1);
	}
}

// Draws the layers from back to front: tunnel, background model, point stars, debris, suns,
// bitmaps. Depth is off meanwhile, so this order decides what covers what. The previous depth mode
// is put back at the end.
void stars_draw(int show_stars, int show_suns, int /*show_nebulas*/, int show_subspace, int env, bool in_mission)
{
	if (stub_mode()) {
		return;
	}
	const draw_scope scope("Draw Stars", tracing::DrawStars);

	const int saved_zbuffer = gr_zbuffer_set(GR_ZBUFF_NONE);
	// Must be set before the first layer, since the tunnel and the suns read it.
	Rendering_to_env = env;

	if (show_subspace) {
		subspace_render();
	}
	Num_stars = std::min(Num_stars, MAX_STARS);

	{
		const draw_scope bg("Draw Background", tracing::DrawBackground);
		if (show_stars) {
			// The background model is drawn as if there were no nebula rendering, and the mode is
			// restored at once because the debris below reads it.
			const int saved_mode = Neb2_render_mode;
			Neb2_render_mode = 0;
			stars_draw_background();
			Neb2_render_mode = saved_mode;
		} else if (!show_subspace) {
			stars_draw_background();
		}
	}

	// Point stars are drawn only without a background model, outside full nebulas and before the
	// late supernova stages.
	if (!Rendering_to_env && show_stars && Nmodel_num < 0 && (Game_detail_flags & DETAIL_FLAG_STARS) &&
	    !full_nebula() && supernova_stage() < static_cast<int>(SUPERNOVA_STAGE::TOOLTIME)) {
		const draw_scope sf("Draw Starfield", tracing::DrawStarfield);
		stars_draw_stars();
	}
	last_stars_filled = 1;

	if (!Rendering_to_env && (Game_detail_flags & DETAIL_FLAG_MOTION) && !Quim_running &&
	    supernova_stage() < static_cast<int>(SUPERNOVA_STAGE::TOOLTIME) && in_mission) {
		const draw_scope md("Draw motion debris", tracing::DrawMotionDebris);
		stars_draw_motion_debris();
	}

	if (show_suns) {
		{
			const draw_scope suns("Draw Suns", tracing::DrawSuns);
			stars_draw_sun(show_suns);
		}
		const draw_scope bitmaps("Draw Bitmaps", tracing::DrawBitmaps);
		stars_draw_bitmaps(show_suns);
	}

	gr_zbuffer_set(saved_zbuffer);
	Rendering_to_env = 0;
}

// Draws the glow over a sun and, if it has flares and is near the middle of the view, its lens
// flare. The glow grows with the same supernova factor as the disc.
void stars_draw_sun_glow(int sun_n)
{
	const starfield_bitmap* bm = placed_sun(sun_n);
	if (stub_mode() || bm == nullptr || bm->glow_bitmap < 0) {
		return;
	}
	vec3d dir;
	stars_get_sun_pos(sun_n, &dir);
	vm_vec_normalize(&dir);
	const float local_scale = sun_local_scale(sun_n);
	const int texture = animation_frame(bm->glow_bitmap, bm->glow_n_frames, bm->glow_fps, timestamp());
	vertex v;
	g3_rotate_faraway_vertex(&v, &dir);
	draw_screen_square(texture, &v, 0.5f,
	                   0.1f * Suns[static_cast<size_t>(sun_n)].scale_x * local_scale, true);
	// Nothing here projects v by name, so these flags are what the rotate and draw calls above
	// left in it. Keep the test after the draw, as the flare needs valid screen coordinates.
	const bool on_screen = (v.flags & PF_PROJECT_DONE) && !(v.flags & PF_PROJECT_INVALID);
	if (bm->flare && on_screen) {
		vec3d light_dir;
		// A dot product above 0.7 means the sun is within about 45 degrees of the view direction.
		if (light_get_global_dir(&light_dir, sun_n) && vm_vec_dot(&light_dir, &Eye_matrix.vec.fvec) > 0.7f) {
			stars_draw_lens_flare(&v, sun_n);
		}
	}
}

// To be called when the camera jumps. Draws nothing itself; it sets two flags that the next star
// and debris drawing act on.
void stars_camera_cut()
{
	last_stars_filled = 0;
	refresh_motion_debris = true;
}

void stars_generate_field()
{
	// Fills the list up to MAX_STARS and not just Num_stars, so the count can be raised later
	// without making a new field.
	Stars.resize(MAX_STARS);
	for (star& s : Stars) {
		vec3d v;
		float d2;
		// Each coordinate runs from -8192 to 8191. Points outside the ball are drawn again, for
		// example (8000, 8000, 0), because normalizing points from the whole cube would crowd
		// stars towards its corners. The zero vector is refused since it has no direction.
		do {
			v.xyz.x = static_cast<float>((util::Random::next() & 0x3FFF) - 8192);
			v.xyz.y = static_cast<float>((util::Random::next() & 0x3FFF) - 8192);
			v.xyz.z = static_cast<float>((util::Random::next() & 0x3FFF) - 8192);
			d2 = v.xyz.x * v.xyz.x + v.xyz.y * v.xyz.y + v.xyz.z * v.xyz.z;
		} while (d2 >= 8192.0f * 8192.0f || d2 == 0.0f);
		vm_vec_copy_normalize(&s.pos, &v);
		s.last_star_pos = vmd_zero_vector;
		const int r = util::Random::next(192, 255);
		const int g = util::Random::next(192, 255);
		const int b = util::Random::next(192, 255);
		const int a = util::Random::next(24, 216);
		gr_init_alphacolor(&s.col, r, g, b, a, AC_TYPE_BLEND);
	}
	for (motion_debris_instance& piece : Motion_debris) {
		piece = motion_debris_instance{};
	}
	// The last positions were just set to zero, so they must be marked as not filled.
	last_stars_filled = 0;
}

// ---- Console ------------------------------------------------------------------------------------

DCF(stars, "Set parameters for starfield")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: stars keyword\nWhere keyword can be in the following forms:\n");
		dc_printf("stars default   Resets stars to all default values\n");
		dc_printf("stars num X     Sets number of stars to X.  Between 0 and %d.\n", MAX_STARS);
		dc_printf("stars tail X    Where X is the percent of 'tail' between 0 and 1.0\n");
		dc_printf("stars dim X     Where X is the amount stars dim between 0 and 255.0\n");
		dc_printf("stars cap X     Where X is the cap of dimming between 0 and 255.\n");
		dc_printf("stars len X     Where X is the cap of length.\n");
		dc_printf("stars m0        Macro0. Old 'pixel type' crappy stars. flags=none\n");
		dc_printf("stars m1        Macro1. (default) tail=.75, dim=20.0, cap=75.0, flags=dim,tail\n");
		dc_printf("stars m2        Macro2. tail=.75, dim=20.0, cap=75.0, flags=dim,tail,aa\n");
		dc_printf("stars flag X    Toggles flag X, where X is tail or dim or aa (aa=antialias)\n");
		dc_printf("\nHINT: set cap to 0 to get dim rate and tail down, then use\n");
		dc_printf("cap to keep the lines from going away when moving too fast.\n");
		dc_printf("\nUse '? stars' to see current values.\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Num_stars: %d\n", Num_stars);
		dc_printf("Tail: %.2f\n", Star_amount);
		dc_printf("Dim : %.2f\n", Star_dim);
		dc_printf("Cap : %.2f\n", Star_cap);
		dc_printf("Max length: %.2f\n", Star_max_length);
		dc_printf("Flags:\n");
		dc_printf("  Tail : %s\n", (Star_flags & STAR_FLAG_TAIL) ? "On" : "Off");
		dc_printf("  Dim  : %s\n", (Star_flags & STAR_FLAG_DIM) ? "On" : "Off");
		dc_printf("  Antialias: %s\n", (Star_flags & STAR_FLAG_ANTIALIAS) ? "On" : "Off");
		dc_printf("\nTHESE AREN'T SAVED TO DISK, SO IF YOU TWEAK\n");
		dc_printf("THESE AND LIKE THEM, WRITE THEM DOWN!!\n");
		return;
	}
	// Sets the four given values and also puts the tail length cap back to 0.04. The number of
	// stars is left alone.
	const auto set_all = [](float amount, float dim, float cap, int flags) {
		Star_amount = amount;
		Star_dim = dim;
		Star_cap = cap;
		Star_flags = flags;
		Star_max_length = 0.04f;
	};
	TQX_string arg;
	dc_stuff_string_white(arg);
	if (arg == "num") {
		int n = 0;
		dc_stuff_int(&n);
		Num_stars = std::clamp(n, 0, MAX_STARS);
		dc_printf("Num_stars set to %i\n", Num_stars);
	} else if (arg == "tail") {
		float f = 0.0f;
		dc_stuff_float(&f);
		Star_amount = std::clamp(f, 0.0f, 1.0f);
		dc_printf("Star_amount set to %f\n", Star_amount);
	} else if (arg == "dim") {
		float f = 0.0f;
		dc_stuff_float(&f);
		if (f > 0.0f) {
			Star_dim = f;
			dc_printf("Star_dim set to %f\n", Star_dim);
		} else {
			dc_printf("Error: Star_dim value must be non-negative\n");
		}
	} else if (arg == "cap") {
		float f = 0.0f;
		dc_stuff_float(&f);
		Star_cap = std::clamp(f, 0.0f, 255.0f);
		dc_printf("Star_cap set to %f\n", Star_cap);
	} else if (arg == "len") {
		dc_stuff_float(&Star_max_length);
		dc_printf("Star_max_length set to %f\n", Star_max_length);
	} else if (arg == "m0") {
		// With no flags the tail step is skipped, so each star is a single short dot.
		set_all(0.0f, 0.0f, 0.0f, 0);
		dc_printf("Starfield set: Old 'pixel type' crappy stars. flags=none\n");
	} else if (arg == "m1" || arg == "default") {
		set_all(0.75f, 7800.0f, 75.0f, STAR_FLAG_DEFAULT);
		dc_printf("Starfield set: (default) tail=.75, dim=20.0, cap=75.0, flags=dim,tail\n");
	} else if (arg == "m2") {
		set_all(0.75f, 20.0f, 75.0f, STAR_FLAG_TAIL | STAR_FLAG_DIM | STAR_FLAG_ANTIALIAS);
		dc_printf("Starfield set: tail=.75, dim=20.0, cap=75.0, flags=dim,tail,aa\n");
	} else if (arg == "flag") {
		TQX_string flag;
		dc_stuff_string_white(flag);
		if (flag == "tail") {
			Star_flags ^= STAR_FLAG_TAIL;
		} else if (flag == "dim") {
			Star_flags ^= STAR_FLAG_DIM;
		} else if (flag == "aa") {
			Star_flags ^= STAR_FLAG_ANTIALIAS;
		} else {
			dc_printf("Error: unknown flag argument '%s'\n", flag.c_str());
		}
	} else {
		dc_printf("Error: Unknown argument '%s'", arg.c_str());
	}
}

// Shows or sets the two tunnel speeds: "u" scrolls the textures along the tunnel and "v" turns the
// tunnels around their axis. A speed of 0 stops that motion.
DCF(subspace_set, "Set parameters for subspace effect")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: subspace [--status] <axis> <speed>\n");
		dc_printf("[--status] -- Displays the current speeds for both axes\n");
		dc_printf("<axis>  -- May be either \"u\" or \"v\", and corresponds to the texture axis\n");
		dc_printf("<speed> -- is the speed along the axis that the texture is moved\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("u: %.2f\n", subspace_u_speed);
		dc_printf("v: %.2f\n", subspace_v_speed);
		return;
	}
	TQX_string axis;
	dc_stuff_string_white(axis);
	// Picks the variable to change; null marks an unknown axis, which is reported without reading
	// a speed.
	float* speed = axis == "u" ? &subspace_u_speed : axis == "v" ? &subspace_v_speed : nullptr;
	if (speed == nullptr) {
		dc_printf("Error: Unknown axis '%s'", axis.c_str());
		return;
	}
	// Read into a local first, so a refused value leaves the old speed in place. Negative speeds
	// are refused because the offsets wrap only above 1 and would run below 0 without end.
	float value = 0.0f;
	dc_stuff_float(&value);
	if (value < 0.0f) {
		dc_printf("Error: speed must be non-negative");
		return;
	}
	*speed = value;
}
