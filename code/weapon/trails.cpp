/*
 * Keeps the streaks behind moving objects in one circular list, and ages, moves and draws them. An
 * emitter creates a trail, adds points when its stamp has elapsed and finally reports its own
 * death; from then on trail_move_all() deletes the trail once its points have expired. Points lie
 * in a ring from head, the oldest, up to but not including tail, with ages counted in lifetimes,
 * so 1 is the end of life. Trails of constant velocity use a shortcut with just two moving end
 * points.
 */
#include "weapon/trails.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material/batching.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "tracing/tracing.h"

// Has to match the length of the list: trail_level_close() frees nothing when it reads 0.
int Num_trails = 0;

namespace {

trail Trails; // sentinel; Trails.next starts the list

int ring_next(int i)
{
	return (i + 1) % NUM_TRAIL_SECTIONS;
}

int ring_prev(int i)
{
	// Adding the ring size first keeps the result from going negative: slot 0 steps back to the
	// last slot.
	return (i + NUM_TRAIL_SECTIONS - 1) % NUM_TRAIL_SECTIONS;
}

} // namespace

void trail_info_init(trail_info* t_info)
{
	*t_info = trail_info{};
	generic_bitmap_init(&t_info->texture);
}

// Forgets the list without freeing it, so trail_level_close() has to run before this if trails are
// left.
void trail_level_init()
{
	Num_trails = 0;
	Trails.next = &Trails;
}

void trail_level_close()
{
	if (Num_trails == 0 || Trails.next == nullptr) {
		Trails.next = &Trails;
		return;
	}
	trail* t = Trails.next;
	while (t != &Trails) {
		trail* next = t->next;
		delete t;
		t = next;
	}
	Num_trails = 0;
	Trails.next = &Trails;
}

// Returns nullptr on a standalone server or with weapon extras turned off, so callers must cope
// with having no trail. The list owns the result: the emitter lets go through trail_object_died()
// and mustn't use the pointer after that, since the next move may delete it.
trail* trail_create(const trail_info* info, bool const_vel)
{
	if ((Game_mode & GM_STANDALONE_SERVER) || !Detail.weapon_extras) {
		return nullptr;
	}
	if (Trails.next == nullptr) {
		Trails.next = &Trails;
	}
	auto* t = new trail;
	++Num_trails;
	t->info = *info;
	t->head = t->tail = 0;
	t->object_died = false;
	// With steady motion, linear fading, no spread and no faded sections, everything between the
	// two ends is a straight blend, so two points are enough.
	t->single_segment = const_vel && info->a_decay_exponent == 1.0f && info->spread == 0.0f &&
	                    info->n_fade_out_sections == 0;
	t->trail_stamp = _timestamp(info->spew_duration);
	t->next = Trails.next;
	Trails.next = t;
	return t;
}

void trail_add_segment(trail* trailp, const vec3d* pos, const matrix* orient, const vec3d* velocity)
{
	const int next = trailp->tail;
	// Slot 0 is the back and slot 1 the front; further points are ignored.
	if (trailp->single_segment && trailp->tail >= 2) {
		return;
	}
	trailp->tail = ring_next(trailp->tail);
	// A full ring gives up its oldest point. One slot always stays free, so that head == tail can
	// only mean empty.
	if (trailp->head == trailp->tail) {
		trailp->head = ring_next(trailp->head);
	}
	trailp->pos[next] = *pos;
	trailp->val[next] = 0.0f;
	if (trailp->single_segment && velocity != nullptr) {
		trailp->vel[next] = *velocity;
		if (next == 0) {
			// The back end starts one lifetime before zero and stands still until its age turns
			// positive. With a life of 2 s it waits 2 s at the start point and then follows the
			// front at that delay.
			trailp->val[next] = -1.0f;
		}
	} else if (orient != nullptr && trailp->info.spread > 0.0f) {
		vm_vec_random_in_circle(&trailp->vel[next], &vmd_zero_vector, orient, trailp->info.spread, false, true);
	} else {
		trailp->vel[next] = vmd_zero_vector;
	}
}

void trail_set_segment(trail* trailp, const vec3d* pos)
{
	// Drags the newest point along with the emitter between two additions; at least one point must
	// have been added before.
	trailp->pos[ring_prev(trailp->tail)] = *pos;
}

bool trail_stamp_elapsed(const trail* trailp)
{
	return timestamp_elapsed(trailp->trail_stamp);
}

void trail_set_stamp(trail* trailp)
{
	trailp->trail_stamp = _timestamp(trailp->info.spew_duration);
}

void trail_object_died(trail* trailp)
{
	trailp->object_died = true;
}

int trail_num_points(const trail* trailp)
{
	// Adding the ring size covers a tail that has wrapped round; one slot behind the head gives
	// NUM_TRAIL_SECTIONS - 1, the maximum.
	return (trailp->tail - trailp->head + NUM_TRAIL_SECTIONS) % NUM_TRAIL_SECTIONS;
}

void trail_move_all(float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::TrailsMoveAll);
	if (Trails.next == nullptr) {
		return;
	}
	trail* prev = &Trails;
	for (trail* t = Trails.next; t != &Trails;) {
		// Read before t may be deleted below.
		trail* next = t->next;
		// A trail without a life ages nothing: its points live until the emitter goes.
		const float time_delta = t->info.max_life > 0.0f ? frametime / t->info.max_life : 0.0f;
		int alive = 0;
		if (t->single_segment) {
			t->val[0] += time_delta;
			if (t->val[0] > 0.0f) {
				vm_vec_scale_add2(&t->pos[0], &t->vel[0], frametime);
			}
			if (t->object_died) {
				// After the emitter's death the front stops and the back catches up; the trail
				// ends when their ages meet.
				alive = t->val[0] >= t->val[1] ? 0 : 2;
			} else {
				vm_vec_scale_add2(&t->pos[1], &t->vel[1], frametime);
				t->val[1] += time_delta;
				alive = 2;
			}
		} else if (t->head != t->tail) {
			int n = t->tail;
			// The test comes last so that the head point itself is aged too. Expired points stay
			// in the ring, and drawing stops at them.
			do {
				n = ring_prev(n);
				t->val[n] += time_delta;
				if (t->val[n] <= 1.0f) {
					++alive;
				}
				vm_vec_scale_add2(&t->pos[n], &t->vel[n], frametime);
			} while (n != t->head);
		}
		// A trail with no living points is kept while its emitter lives, as more may be added.
		if (alive < 1 && t->object_died) {
			prev->next = next;
			delete t;
			--Num_trails;
		} else {
			prev = t;
		}
		t = next;
	}
}

namespace {

bool is_null(const vec3d& v)
{
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

// The two edges of a strip `w` wide across `fvec` at `pos`, turned to face the eye.
void trail_calc_facing_pts(vec3d* top, vec3d* bot, const vec3d* fvec, const vec3d* pos, float w)
{
	vec3d to_eye = Eye_position - *pos;
	if (!is_null(to_eye)) {
		vm_vec_normalize(&to_eye);
	}
	vec3d side;
	// The cross product lies across both the trail and the line of sight, so the strip turns its
	// flat side to the viewer. Looking straight along the trail gives almost no vector, which
	// mustn't be normalized.
	vm_vec_cross(&side, fvec, &to_eye);
	if (!is_null(side)) {
		vm_vec_normalize(&side);
	}
	w = model_render_get_diameter_clamped_to_min_pixel_size(pos, w, Min_pixel_size_trail);
	vm_vec_scale_add(top, pos, &side, w * 0.5f);
	vm_vec_scale_add(bot, pos, &side, -w * 0.5f);
}

ubyte alpha_byte(float alpha)
{
	return static_cast<ubyte>(std::clamp(static_cast<int>(alpha), 0, 255));
}

vertex trail_vertex(const vec3d& p, float u, float v, ubyte alpha)
{
	vertex vx;
	g3_transfer_vertex(&vx, &p);
	vx.texture_position.u = u;
	vx.texture_position.v = v;
	// Colour takes the same value as alpha, so fading darkens the texture as well.
	vx.r = vx.g = vx.b = vx.a = alpha;
	return vx;
}

// A trail of two points (back and front) drawn as one quad, its texture running along its age.
void render_single_segment(const trail& t, int texture, primitive_batch* batch)
{
	Assertion(t.tail == 2, "Single segment trail with more than two values!");
	const trail_info& ti = t.info;
	const int front = 1, back = t.head;
	// Both factors run from 1, the start values, to 0, the end values. The front stays at 1 while
	// the ends are one lifetime apart and falls as the back catches up; the back falls during its
	// waiting time, so an age of -0.25 gives 0.25.
	const float t_front = t.val[front] - t.val[back];
	const float t_back = std::max(0.0f, -t.val[back]);
	const float f_alpha = t_front * (ti.a_start - ti.a_end) + ti.a_end;
	const float b_alpha = t_back * (ti.a_start - ti.a_end) + ti.a_end;
	const float f_width = t_front * (ti.w_start - ti.w_end) + ti.w_end;
	const float b_width = t_back * (ti.w_start - ti.w_end) + ti.w_end;
	vec3d dir = t.pos[back] - t.pos[front];
	vm_vec_normalize_safe(&dir);
	vec3d ftop, fbot, btop, bbot;
	trail_calc_facing_pts(&ftop, &fbot, &dir, &t.pos[front], f_width);
	trail_calc_facing_pts(&btop, &bbot, &dir, &t.pos[back], b_width);
	// The length over the speed is the point's life; a still or instant trail keeps its texture put.
	const float per_spew = static_cast<float>(ti.spew_duration) / 1000.0f;
	// Converts age into the same scale as slot number over stretch in the longer trails. A life of
	// 2 s, a point every 50 ms and a stretch of 4 give 40 / 4 = 10 repeats per lifetime.
	const float uv_scale = per_spew > 0.0f && ti.texture_stretch != 0.0f ? ti.max_life / per_spew / ti.texture_stretch
	                                                                      : 0.0f;
	const ubyte fa = alpha_byte(255.0f * f_alpha), ba = alpha_byte(255.0f * b_alpha);
	const float fu = t.val[front] * uv_scale, bu = std::max(t.val[back], 0.0f) * uv_scale;
	vertex verts[4] = {trail_vertex(ftop, fu, 0.0f, fa), trail_vertex(fbot, fu, 1.0f, fa),
	                   trail_vertex(bbot, bu, 1.0f, ba), trail_vertex(btop, bu, 0.0f, ba)};
	batching_add_quad(texture, verts, batch, f_width > 0.0f ? b_width / f_width : 999.0f);
}

void trail_render(const trail& t)
{
	const int texture = t.info.texture.bitmap_id;
	if (t.head == t.tail || texture <= 0) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, FLAT_EMISSIVE);
	if (t.single_segment) {
		render_single_segment(t, texture, batch);
		return;
	}
	const trail_info& ti = t.info;
	// The living points, newest first.
	int sections[NUM_TRAIL_SECTIONS];
	int num_sections = 0;
	int n = t.tail;
	do {
		n = ring_prev(n);
		// Points get older along this walk, so the first expired one ends it.
		if (t.val[n] > 1.0f) {
			break;
		}
		sections[num_sections++] = n;
	} while (n != t.head && num_sections < NUM_TRAIL_SECTIONS);
	if (num_sections <= 1) {
		return;
	}

	const float w_size = ti.w_end - ti.w_start;
	const float a_size = ti.a_end - ti.a_start;
	const int nf = ti.n_fade_out_sections;
	vec3d prev_top = vmd_zero_vector, prev_bot = vmd_zero_vector;
	float prev_u = 0.0f;
	ubyte prev_alpha = 0;
	for (int i = 0; i < num_sections; ++i) {
		n = sections[i];
		const float w = t.val[n] * w_size + ti.w_start;
		// An exponent of 2 turns half a life into 0.25, which holds the starting alpha for longer.
		const float fade = ti.a_decay_exponent != 1.0f ? std::pow(t.val[n], ti.a_decay_exponent) : t.val[n];
		float alpha = (fade * a_size + ti.a_start) * 255.0f;
		// The newest sections fade in from nothing at the emitter: with nf at 4 the factors are 0,
		// 1/16, 1/4 and 9/16.
		if (nf > 0 && i < nf) {
			const float ramp = static_cast<float>(i) / static_cast<float>(nf);
			alpha *= ramp * ramp;
		}
		ubyte alpha_b = alpha_byte(alpha);
		if (Neb_affects_weapons) {
			alpha_b = alpha_byte(static_cast<float>(alpha_b) * nebula_handle_alpha(1.0f, &t.pos[n], Neb2_fog_visibility_trail));
		}
		vec3d dir;
		// All cases point from older to newer, so top and bottom keep their sides along the strip.
		// Inner points average the directions to both neighbours, which smooths the bends.
		if (i == 0) {
			dir = t.pos[n] - t.pos[sections[1]];
		} else if (i == num_sections - 1) {
			dir = t.pos[sections[i - 1]] - t.pos[n];
		} else {
			vec3d forward = t.pos[sections[i - 1]] - t.pos[n];
			vm_vec_normalize_safe(&forward);
			vec3d backward = t.pos[n] - t.pos[sections[i + 1]];
			// Two points in the same place have no direction between them.
			if (vm_vec_mag(&backward) >= 10.0f * FLT_EPSILON) {
				vm_vec_normalize(&backward);
				vm_vec_avg(&dir, &backward, &forward);
			} else {
				dir = forward;
			}
		}
		vm_vec_normalize_safe(&dir);
		// The slot number keeps the texture fixed to each point as the trail grows.
		const float current_u = static_cast<float>(n) / ti.texture_stretch;
		vec3d top, bot;
		trail_calc_facing_pts(&top, &bot, &dir, &t.pos[n], w);
		if (i > 0) {
			// The oldest section closes to a point in the middle of the strip, hence a triangle
			// with v at 0.5.
			if (i == num_sections - 1) {
				vec3d mid;
				vm_vec_avg(&mid, &top, &bot);
				vertex verts[3] = {trail_vertex(prev_top, prev_u, 0.0f, prev_alpha),
				                   trail_vertex(prev_bot, prev_u, 1.0f, prev_alpha),
				                   trail_vertex(mid, current_u, 0.5f, alpha_b)};
				batching_add_tri(texture, verts, batch);
			} else {
				vertex verts[4] = {trail_vertex(prev_top, prev_u, 0.0f, prev_alpha),
				                   trail_vertex(prev_bot, prev_u, 1.0f, prev_alpha),
				                   trail_vertex(bot, current_u, 1.0f, alpha_b),
				                   trail_vertex(top, current_u, 0.0f, alpha_b)};
				batching_add_quad(texture, verts, batch, 1.0f);
			}
		}
		prev_top = top;
		prev_bot = bot;
		prev_u = current_u;
		prev_alpha = alpha_b;
	}
}

} // namespace

void trail_render_all()
{
	if (!Detail.weapon_extras) {
		return;
	}
	graphics::DebugScope scope("Render trails");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderTrails);
	if (Trails.next == nullptr) {
		return; // before the first level
	}
	for (const trail* t = Trails.next; t != &Trails; t = t->next) {
		trail_render(*t);
	}
}
