#include "weapon/trails.h"

#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "tracing/tracing.h"

int Num_trails = 0;

namespace {

trail Trails; // sentinel; Trails.next starts the list

int ring_next(int i)
{
	return (i + 1) % NUM_TRAIL_SECTIONS;
}

int ring_prev(int i)
{
	return (i + NUM_TRAIL_SECTIONS - 1) % NUM_TRAIL_SECTIONS;
}

} // namespace

void trail_info_init(trail_info* t_info)
{
	*t_info = trail_info{};
	generic_bitmap_init(&t_info->texture);
}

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
	if (trailp->single_segment && trailp->tail >= 2) {
		return;
	}
	trailp->tail = ring_next(trailp->tail);
	if (trailp->head == trailp->tail) {
		trailp->head = ring_next(trailp->head);
	}
	trailp->pos[next] = *pos;
	trailp->val[next] = 0.0f;
	if (trailp->single_segment && velocity != nullptr) {
		trailp->vel[next] = *velocity;
		if (next == 0) {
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
				alive = t->val[0] >= t->val[1] ? 0 : 2;
			} else {
				vm_vec_scale_add2(&t->pos[1], &t->vel[1], frametime);
				t->val[1] += time_delta;
				alive = 2;
			}
		} else if (t->head != t->tail) {
			int n = t->tail;
			do {
				n = ring_prev(n);
				t->val[n] += time_delta;
				if (t->val[n] <= 1.0f) {
					++alive;
				}
				vm_vec_scale_add2(&t->pos[n], &t->vel[n], frametime);
			} while (n != t->head);
		}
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

// The strip itself goes to the primitive batches, which the scene pipeline does not offer yet:
// the call is noted instead.
void trail_render_all()
{
	least_calls::note("trail_render_all");
}
