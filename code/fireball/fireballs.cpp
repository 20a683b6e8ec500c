// Live explosions and warp holes: creation, ageing, sounds, drawing and page-in.

#include <cmath>

#include "render/3ddraw.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "fireball/warpineffect.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "utils/Random.h"

// Creating a fireball can grow this list and move its records, so a pointer or reference into it
// must not be held across fireball_create; keep the object number instead.
TQX_vector<fireball> Fireballs;
bool Orvath_warp_ani_used = false;
int mon_NumFireballs = 0;
int mon_NumFireballsRend = 0;

namespace {

// The "draw fireballs" bit of the debug detail switches; warp holes ignore it.
constexpr std::uint32_t DETAIL_FLAG_FIREBALLS = 1u << 8;

// Used as a stack, so the slot freed last is filled first. Each index here belongs to a record
// whose objnum is -1, and fireball_get_count subtracts this length, so an index must not be pushed
// twice.
TQX_vector<int> Unused_fireball_indices;

// The record of a fireball object, or null when the object has none (a stray object of the type).
fireball* fireball_of(const object* obj)
{
	if (obj->instance < 0 || obj->instance >= static_cast<int>(Fireballs.size())) {
		return nullptr;
	}
	fireball* fb = &Fireballs[obj->instance];
	// The back link has to agree as well: a slot that was freed (objnum -1) or handed to a newer
	// object no longer belongs to this one, even though the instance number is still in range.
	return fb->objnum == OBJ_INDEX(obj) ? fb : nullptr;
}

float warp_time_or_default(float seconds)
{
	return seconds < 0.0f ? SHIPFX_WARP_DELAY : seconds;
}

void play_warp_sound(const fireball* fb, gamesnd_id sound, int priority)
{
	// A sound table without the entry plays nothing.
	if (!gamesnd_game_sound_valid(sound)) {
		return;
	}
	game_snd* gs = gamesnd_get_game_sound(sound);
	// The sound takes its place and radius from the object, so objnum must be set before this is
	// called.
	const object* obj = &Objects[fb->objnum];
	snd_play_3d(gs, &obj->pos, &View_position, obj->radius, nullptr, false, 1.0f, priority, nullptr,
	            fb->warp_sound_range_multiplier);
}

// Besides playing the sound, this records the ship's size in the flags and sets the sound range.
// The capital flag later decides whether a hole without a closing sound of its own gets one, so
// the call matters even when nothing is heard.
void fireball_play_warphole_open_sound(int ship_class, fireball* fb)
{
	const bool valid_class = ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size());
	gamesnd_id sound = fb->warp_open_sound_index;
	// A sound given by the creator wins; otherwise huge ships get the capital sound, and
	// everything else, an invalid class included, gets the ordinary one.
	if (!sound.isValid()) {
		sound = gamesnd_of(valid_class && Ship_info[ship_class].is_huge_ship() ? GameSounds::CAPITAL_WARP_IN
		                                                                        : GameSounds::WARP_IN);
	}
	if (valid_class) {
		const ship_info& sip = Ship_info[ship_class];
		if (sip.is_huge_ship()) {
			fb->flags |= FIREBALL_FLAG_CAPITAL_WARP;
		} else if (sip.is_big_ship()) {
			fb->flags |= FIREBALL_FLAG_CRUISER_WARP;
		}
		fb->warp_sound_range_multiplier = sip.class_type >= 0 && sip.class_type < static_cast<int>(Ship_types.size())
		                                      ? Ship_types[sip.class_type].warp_sound_range_multiplier
		                                      : 1.0f;
	}
	play_warp_sound(fb, sound, 2);
}

// A hole without a closing sound of its own stays silent unless fireball_play_warphole_open_sound
// marked it as a capital warp.
void fireball_play_warphole_close_sound(fireball* fb)
{
	gamesnd_id sound = fb->warp_close_sound_index;
	if (!sound.isValid()) {
		if (!(fb->flags & FIREBALL_FLAG_CAPITAL_WARP)) {
			return;
		}
		sound = gamesnd_of(GameSounds::CAPITAL_WARP_OUT);
	}
	play_warp_sound(fb, sound, 1);
}

void fireball_set_framenum(int index)
{
	fireball* fb = &Fireballs[index];
	const fireball_info& fd = Fireball_info[fb->fireball_info_index];
	// With no usable level the bitmap stays as it was; after creation that is -1, which
	// fireball_render skips.
	if (fb->lod < 0 || fb->lod >= fd.lod_count) {
		return;
	}
	const fireball_lod& lod = fd.lod[static_cast<int>(fb->lod)];
	int frame;
	if (fb->fireball_render_type == FIREBALL_WARP_EFFECT) {
		float t = fb->time_elapsed;
		// The cinematic style bends time before picking the frame. Both the start slope and the
		// offset are scaled by k, which is 1 for an opening of 2 seconds and about 0.85 for the
		// default 2.35, so shorter openings run faster at first but settle to the same final rate.
		if (fd.warp_model_style == warp_style::CINEMATIC) {
			const float k = 2.0f / fb->warp_open_duration;
			t = exp_to_line(fb->time_elapsed, fd.frame_anim[0] * k, fd.frame_anim[1], fd.frame_anim[2] * k);
		}
		frame = bm_get_anim_frame(lod.bitmap_id, t, 0.0f, true);
		// A reversed hole runs the animation backwards: of 30 frames, frame 0 becomes 29 and frame
		// 29 becomes 0.
		if (fb->orient) {
			frame = lod.num_frames - frame - 1;
		}
	} else {
		frame = bm_get_anim_frame(lod.bitmap_id, fb->time_elapsed, fb->total_time, false);
	}
	// The frames of an animation have consecutive bitmap numbers, so the first one plus the frame
	// gives the bitmap to draw.
	fb->current_bitmap = lod.bitmap_id + frame;
}

// w(x) = 25x^4 / (1 + 25x^4): a smooth step that reaches nearly 1 well before x = 1.
float cutscene_wormhole(float x)
{
	// At x = 0.5 this is 25 * 0.0625 = 1.56, giving 0.61; at x = 1 it is 25, giving 0.96.
	const float x4 = 25.0f * x * x * x * x;
	return x4 / (1.0f + x4);
}

// The first factor grows from 0, overshoots to 1.125 at about 52% of the opening time and settles
// at 1, which makes the flare swell and shrink back. The second factor pulls the result down to 0
// as the elapsed time reaches total_time.
float fireball_wormhole_flare_radius(const fireball* fb)
{
	const float t = fb->time_elapsed;
	const float u = std::pow(1.7f * t / fb->warp_open_duration, 3.0f);
	return (2.0f * (1.0f - std::exp(-4.0f * u)) - (1.0f - std::exp(-2.0f * u))) *
	       (1.0f - std::exp(-2.0f * (fb->total_time - t) / fb->warp_close_duration));
}

void fireball_render_warp(object* obj, const fireball* fb, model_draw_list* scene)
{
	const fireball_info& fd = Fireball_info[fb->fireball_info_index];
	const float p = fb->time_elapsed / fb->total_time;
	const float r = obj->radius;
	const float intensity = fireball_wormhole_intensity(fb);

	const float hole_radius = r * intensity * fd.warp_size_ratio;
	float flare_radius = r * fd.flare_size_ratio;
	switch (fd.warp_flare_style) {
	case warp_style::ENHANCED:
		// The power is 1 at both ends of the life and almost 0 between, so the flare bursts at
		// opening and closing: 2.5 times its base size at p = 0, but only about 1.12 times at p =
		// 0.05. The exponent must stay an even whole number, because the base is negative during
		// the first half.
		flare_radius += std::pow(2.0f * p - 1.0f, 24.0f) * r * 1.5f * fd.flare_size_ratio;
		break;
	case warp_style::CINEMATIC:
		flare_radius *= fireball_wormhole_flare_radius(fb);
		break;
	case warp_style::CLASSIC:
		flare_radius *= intensity;
		break;
	}

	// Work on a copy, so that the spin is computed afresh from the elapsed time and never builds
	// up in the object's own orientation.
	matrix orient = obj->orient;
	if (fd.warp_model_style == warp_style::CINEMATIC) {
		const float k = 2.0f / fb->warp_open_duration;
		const float pi = 3.1415927f;
		// The first two values count in half turns, hence the pi, while the third is an offset in
		// radians. A rot_anim[1] of 0.5 settles at a quarter turn per second. The angle is 0 at
		// time 0, so the hole starts in the object's orientation.
		angles bank = {0.0f, exp_to_line(fb->time_elapsed, pi * fd.rot_anim[0] * k, pi * fd.rot_anim[1],
		                                  fd.rot_anim[2] * k),
		               0.0f};
		matrix spin;
		vm_angles_2_matrix(&spin, &bank);
		vm_matrix_x_matrix(&orient, &obj->orient, &spin);
	}

	// Either the type or the single hole can ask for the 3D look; a standalone server never uses
	// it.
	const bool use_3d = !Is_standalone && (fd.use_3d_warp || (fb->flags & FIREBALL_FLAG_WARP_3D));
	warpin_queue_render(scene, obj, &orient, &obj->pos, fb->current_bitmap, hole_radius, p, flare_radius,
	                    fd.flicker_magnitude, r, use_3d, fd.warp_glow_bitmap, fd.warp_ball_bitmap, fd.warp_model_id,
	                    fd.warp_flash);
}

} // namespace

float exp_to_line(float t, float start_value, float end_slope, float scale)
{
	// Avoids dividing by zero; without an offset there is no bend, only the line.
	if (scale == 0.0f) {
		return end_slope * t;
	}
	return -scale * std::exp(-(start_value / scale) * t) + end_slope * t + scale;
}

void fireball_init()
{
	if (!fireballs_inited) {
		fireball_parse_tbl();
		fireball_load_data();
		fireballs_inited = true;
	}
	// Both lists must be emptied together, since a leftover free index would point past the end of
	// the emptied record list. No objects are deleted here.
	Fireballs.clear();
	Fireballs.reserve(INTITIAL_FIREBALL_CONTAINTER_SIZE);
	Unused_fireball_indices.clear();
	Unused_fireball_indices.reserve(INTITIAL_FIREBALL_CONTAINTER_SIZE);
	// Cleared for each mission, so it has to be set after this call and before fireballs_page_in
	// to have an effect.
	Orvath_warp_ani_used = false;
}

void fireball_delete_all()
{
	// Walking the list while deleting works because fireball_delete only marks a record as free
	// and never removes it from the list.
	for (const auto& fb : Fireballs) {
		if (fb.objnum >= 0) {
			obj_delete(fb.objnum);
		}
	}
}

void fireball_close()
{
	if (fireballs_inited) {
		fireball_delete_all();
	}
}

// Frees the record, not the object. A second call for the same object finds no record and returns,
// which keeps its index from entering the free list twice.
void fireball_delete(object* obj)
{
	fireball* fb = fireball_of(obj);
	if (fb == nullptr) {
		return;
	}
	fb->objnum = -1;
	Unused_fireball_indices.push_back(obj->instance);
}

int fireball_get_count()
{
	const int count = static_cast<int>(Fireballs.size()) - static_cast<int>(Unused_fireball_indices.size());
	Assertion(count >= 0, "count >= 0");
	return count;
}

// Compares the width the explosion would have on screen with the width of its finest bitmap: the
// smaller it appears, the coarser the level.
int fireball_get_lod(const vec3d* pos, const fireball_info* fd, float size)
{
	if (fd == nullptr) {
		return 1;
	}
	const bool own_frame = G3_count == 0;
	// The projection needs an open 3D frame. Inside one, the current view is used; otherwise a
	// frame is opened from the eye position and closed again before returning.
	if (own_frame) {
		g3_start_frame(1);
		g3_set_view_matrix(&Eye_position, &Eye_matrix, Eye_fov);
	}

	vertex v;
	g3_rotate_vertex(&v, pos);
	bool behind = false;
	if (v.codes & CLIP_BEHIND) {
		// Size it as if straight ahead, one level coarser.
		const float dist = vm_vec_dist(&Eye_position, pos);
		vec3d ahead;
		vm_vec_scale_add(&ahead, &Eye_position, &Eye_matrix.vec.fvec, dist);
		// Start from a fresh vertex so that the clip codes of the first projection do not linger.
		v = vertex();
		g3_rotate_vertex(&v, &ahead);
		behind = !(v.codes & CLIP_BEHIND);
	}

	int x = 0, y = 0, w = 0, h = 0, bm_size = 0;
	int lod;
	// When the size can't be worked out, take level 1 as a middle course.
	if (g3_get_bitmap_dims(fd->lod[0].bitmap_id, &v, size, &x, &y, &w, &h, &bm_size) != 0) {
		lod = 1;
	} else {
		const float width = static_cast<float>(w);
		const float s = static_cast<float>(bm_size);
		if (Detail.hardware_textures == 4) {
			// For a 256 pixel bitmap the steps lie at 32, 128 and 399 pixels; in the branch below
			// they lie at 32, 85 and 307. A width of 100 therefore gives level 2 here and level 1
			// there.
			lod = w <= bm_size / 8 ? 3 : w <= bm_size / 2 ? 2 : width <= 1.56f * s ? 1 : 0;
		} else {
			lod = w <= bm_size / 8 ? 3 : w <= bm_size / 3 ? 2 : width <= 1.2f * s ? 1 : 0;
		}
		if (behind) {
			++lod;
		}
	}

	if (own_frame) {
		g3_end_frame();
	}
	// The extra step for a point behind the eye can reach 4, and a type may have fewer levels than
	// the formula assumes, so the result is held within the type's own range.
	return std::max(0, std::min(lod, fd->lod_count - 1));
}

// All the refusals that need no object come before a record is taken, so they leave both lists
// untouched. After that the order counts: record, object, back link, sound, lifetime, first frame.
int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
                    const vec3d* velocity, float warp_lifetime, int ship_class, const matrix* orient_override,
                    int low_res, int extra_flags, gamesnd_id warp_open_sound, gamesnd_id warp_close_sound,
                    float warp_open_duration, float warp_close_duration)
{
	// Operators and scripts pass type numbers of their own: refuse rather than index past the list.
	if (fireball_type < 0 || fireball_type >= static_cast<int>(Fireball_info.size())) {
		Warning(LOCATION, "fireball_type is out of bounds! (%d of %d types)", fireball_type,
		        static_cast<int>(Fireball_info.size()));
		return -1;
	}
	if (render_type < FIREBALL_MEDIUM_EXPLOSION || render_type > FIREBALL_WARP_EFFECT) {
		Error(LOCATION, "Bad type %d set in fireball_create", render_type);
		return -1;
	}
	const fireball_info* fd = &Fireball_info[fireball_type];
	if (fd->lod_count <= 0) {
		return -1;
	}
	if (!(Game_detail_flags & DETAIL_FLAG_FIREBALLS) && fireball_type != FIREBALL_WARP &&
	    fireball_type != FIREBALL_ORVATH) {
		return -1;
	}
	if (Num_objects >= MAX_OBJECTS) {
		return -1;
	}

	int lod;
	// Always the finest level, which is also the only one fireballs_page_in loads for this type.
	if (fireball_type == FIREBALL_WARP) {
		lod = 0;
	} else {
		lod = fireball_get_lod(pos, fd, size);
		if (low_res && lod < fd->lod_count - 1) {
			++lod;
		}
	}
	const fireball_lod& level = fd->lod[lod];
	// A level that failed to load is refused here; the frame rate is also a divisor for the
	// lifetime below.
	if (level.bitmap_id < 0 || level.fps <= 0 || level.num_frames <= 0) {
		return -1;
	}

	int index;
	if (!Unused_fireball_indices.empty()) {
		index = Unused_fireball_indices.back();
		Unused_fireball_indices.pop_back();
	} else {
		index = static_cast<int>(Fireballs.size());
		Fireballs.emplace_back();
	}
	fireball* fb = &Fireballs[index];
	*fb = fireball();
	fb->lod = static_cast<char>(lod);
	// A creator can pass FIREBALL_FLAG_CLOSE_SOUND_PLAYED here to keep the closing silent.
	fb->flags = extra_flags;
	fb->warp_open_sound_index = warp_open_sound;
	fb->warp_close_sound_index = warp_close_sound;
	fb->warp_open_duration = warp_time_or_default(warp_open_duration);
	fb->warp_close_duration = warp_time_or_default(warp_close_duration);
	fb->warp_sound_range_multiplier = 1.0f;

	matrix orient;
	// An explicit orientation comes first, then that of a valid parent, then the identity.
	if (orient_override != nullptr) {
		orient = *orient_override;
	} else if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
		orient = Objects[parent_obj].orient;
	} else {
		orient = vmd_identity_matrix;
	}

	const int objnum = obj_create(OBJ_FIREBALL, parent_obj, index, &orient, pos, size,
	                              flagset<Object::Object_Flags>{Object::Object_Flags::Renders}, false);
	if (objnum < 0) {
		// The pool check passed but no slot came free: give the record back.
		fb->objnum = -1;
		Unused_fireball_indices.push_back(index);
		return -1;
	}
	object* obj = &Objects[objnum];

	fb->fireball_info_index = fireball_type;
	fb->fireball_render_type = render_type;
	fb->time_elapsed = 0.0f;
	// Must be set before the opening sound is played, which finds the object through it;
	// fireball_of also returns null for the object until now.
	fb->objnum = objnum;
	fb->current_bitmap = -1;

	switch (render_type) {
	case FIREBALL_MEDIUM_EXPLOSION:
		fb->orient = util::Random::next() & 7;
		break;
	case FIREBALL_LARGE_EXPLOSION:
		fb->orient = util::Random::next(360);
		break;
	case FIREBALL_WARP_EFFECT:
		fireball_play_warphole_open_sound(ship_class, fb);
		if (reverse) {
			fb->orient = 1;
			// Flipping both the forward and the right vector is a half turn about the up vector,
			// so the matrix remains a proper rotation. The orient value of 1 makes the animation
			// run backwards too.
			vm_vec_scale(&obj->orient.vec.fvec, -1.0f);
			vm_vec_scale(&obj->orient.vec.rvec, -1.0f);
		} else {
			fb->orient = 0;
		}
		break;
	}

	if (render_type == FIREBALL_WARP_EFFECT) {
		Assertion(warp_lifetime >= 4.0f, "warp_lifetime >= 4.0f");
		// Where assertions are compiled out, a shorter lifetime is raised to 4 seconds. The
		// default argument is 0, so creators of warp holes have to pass their own.
		fb->total_time = std::max(warp_lifetime, 4.0f);
	} else {
		// Explosions last for one run of the chosen level: 60 frames at 30 per second give 2
		// seconds.
		fb->total_time = static_cast<float>(level.num_frames) / static_cast<float>(level.fps);
	}

	// Needs the type, level, render type, orient and lifetime set above; it gives the object a
	// bitmap before its first processing.
	fireball_set_framenum(index);

	if (velocity != nullptr) {
		obj->flags.set(Object::Object_Flags::Physics);
		physics_info& pi = obj->phys_info;
		pi.mass = 1.0f;
		pi.side_slip_time_const = 0.0f;
		pi.rotdamp = 0.0f;
		// Current and desired velocity are the same, so the explosion drifts steadily instead of
		// being driven towards another speed.
		pi.vel = *velocity;
		pi.max_vel = *velocity;
		pi.desired_vel = *velocity;
		pi.speed = vm_vec_mag(velocity);
		pi.max_rotvel = vmd_zero_vector;
	}
	return objnum;
}

void fireball_process_post(object* obj, float frame_time)
{
	fireball* fb = fireball_of(obj);
	if (fb == nullptr) {
		return;
	}
	++mon_NumFireballs;
	fb->time_elapsed += frame_time;
	// Only marks the object. The record stays in use until fireball_delete runs, so other calls
	// can still meet a fireball slightly past its lifetime.
	if (fb->time_elapsed > fb->total_time) {
		obj->flags.set(Object::Object_Flags::Should_be_dead);
	}
	// Fires once, when the remaining time drops below the closing time: with a lifetime of 10 and
	// a closing time of 2.35, just after 7.65 seconds. The flag stops it from repeating on later
	// frames.
	if (fb->fireball_render_type == FIREBALL_WARP_EFFECT && !(fb->flags & FIREBALL_FLAG_CLOSE_SOUND_PLAYED) &&
	    fb->total_time - fb->time_elapsed < fb->warp_close_duration) {
		fireball_play_warphole_close_sound(fb);
		fb->flags |= FIREBALL_FLAG_CLOSE_SOUND_PLAYED;
	}
	// Done last, so that the frame matches the time just added.
	fireball_set_framenum(obj->instance);
}

void fireball_render(object* obj, model_draw_list* scene)
{
	const fireball* fb = fireball_of(obj);
	if (fb == nullptr) {
		return;
	}
	++mon_NumFireballsRend;
	if (fb->current_bitmap < 0) {
		return;
	}

	float alpha = 1.0f;
	// Only the two explosion kinds use this fog fade; warp holes are drawn without it.
	if (Neb_affects_fireballs) {
		alpha = nebula_handle_alpha(alpha, &obj->pos,
		                            obj->radius * Neb2_fog_visibility_fireball_scaled_factor +
		                                Neb2_fog_visibility_fireball_const);
	}
	// The distance moved since the last position, passed along with the bitmap.
	vec3d motion;
	vm_vec_sub(&motion, &obj->pos, &obj->last_pos);

	vertex pt;
	g3_transfer_vertex(&pt, &obj->pos);
	switch (fb->fireball_render_type) {
	case FIREBALL_MEDIUM_EXPLOSION:
		batching_add_volume_bitmap(fb->current_bitmap, &pt, fb->orient, obj->radius, alpha, 0.0f, &motion);
		break;
	case FIREBALL_LARGE_EXPLOSION:
		batching_add_volume_bitmap_rotated(fb->current_bitmap, &pt, fb->orient * 3.1415927f / 180.0f, obj->radius,
		                                   alpha, 0.0f, &motion);
		break;
	case FIREBALL_WARP_EFFECT:
		fireball_render_warp(obj, fb, scene);
		break;
	default:
		Assertion(false, "Bad render type %d", fb->fireball_render_type);
		break;
	}
}

void fireballs_page_in()
{
	for (size_t i = 0; i < Fireball_info.size(); ++i) {
		fireball_info* fd = &Fireball_info[i];
		// This skips the glow, ball and model of the type as well, not only its frames.
		if (i == FIREBALL_ORVATH && !Orvath_warp_ani_used) {
			continue;
		}
		// Built-in types are always loaded, further ones only when something has marked them as
		// used.
		if (i < NUM_DEFAULT_FIREBALLS || fd->fireball_used) {
			// Only level 0, matching the fixed choice in fireball_create; the minimum also covers
			// a type without levels.
			const int lods = i == FIREBALL_WARP ? std::min(fd->lod_count, 1) : fd->lod_count;
			for (int j = 0; j < lods; ++j) {
				bm_page_in_texture(fd->lod[j].bitmap_id, fd->lod[j].num_frames);
			}
		}
		bm_page_in_texture(fd->warp_glow_bitmap);
		bm_page_in_texture(fd->warp_ball_bitmap);
		// A type without a model, or whose file can't be found, gets -1, which warpin_queue_render
		// receives as the model.
		if (fd->warp_model[0] != '\0' && cf_exists_full(fd->warp_model, CF_TYPE_MODELS)) {
			mprintf(("Loading warp model '%s'\n", fd->warp_model));
			fd->warp_model_id = model_load(fd->warp_model, nullptr, ErrorType::WARNING);
		} else {
			fd->warp_model_id = -1;
		}
	}
}

// Medium explosions may always go, large ones only if they were not rendered, and warp holes
// never. An object without a record counts as removable.
bool fireball_is_perishable(const object* obj)
{
	const fireball* fb = fireball_of(obj);
	if (fb == nullptr) {
		return true;
	}
	switch (fb->fireball_render_type) {
	case FIREBALL_MEDIUM_EXPLOSION:
		return true;
	case FIREBALL_LARGE_EXPLOSION:
		return !obj->flags[Object::Object_Flags::Was_rendered];
	default:
		return false;
	}
}

bool fireball_is_warp(object* obj)
{
	const fireball* fb = fireball_of(obj);
	return fb != nullptr && fb->fireball_render_type == FIREBALL_WARP_EFFECT;
}

// Can be slightly negative in the frame where the lifetime runs out, unlike
// fireball_lifeleft_percent, which stops at 0.
float fireball_lifeleft(object* obj)
{
	const fireball* fb = fireball_of(obj);
	return fb != nullptr ? fb->total_time - fb->time_elapsed : 0.0f;
}

// Returns a fraction, not a percentage: 1 second into a lifetime of 4 gives 0.75.
float fireball_lifeleft_percent(object* obj)
{
	const fireball* fb = fireball_of(obj);
	if (fb == nullptr || fb->total_time <= 0.0f) {
		return 0.0f;
	}
	return std::max(0.0f, (fb->total_time - fb->time_elapsed) / fb->total_time);
}

float fireball_wormhole_intensity(const fireball* fb)
{
	const float t = fb->time_elapsed;
	const float total = fb->total_time;
	const float open = fb->warp_open_duration;
	const float close = fb->warp_close_duration;
	const fireball_info& fd = Fireball_info[fb->fireball_info_index];
	if (fd.warp_model_style == warp_style::CINEMATIC) {
		// Dividing by the value at half the lifetime makes the intensity exactly 1 there, however
		// short the hole lives compared with its opening and closing times.
		return cutscene_wormhole(t / open) * cutscene_wormhole((total - t) / close) /
		       (cutscene_wormhole(total / (2.0f * open)) * cutscene_wormhole(total / (2.0f * close)));
	}
	if (t < open) {
		// The power of 0.4 makes the hole open quickly at first: halfway through the opening it is
		// already at 0.76.
		return std::pow(t / open, 0.4f);
	}
	if (t < total - close) {
		return 1.0f;
	}
	// The elapsed time can pass the lifetime before the object is removed, and a negative base
	// with a fractional power would give NaN, hence the floor at 0.
	return std::pow(std::max(0.0f, total - t) / close, 0.4f);
}

float fireball_wormhole_intensity(object* obj)
{
	const fireball* fb = fireball_of(obj);
	return fb != nullptr ? fireball_wormhole_intensity(fb) : 0.0f;
}
