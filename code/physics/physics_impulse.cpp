/*
 * Applies sudden pushes from hits, blasts and collisions to a physics record. Each path works out
 * a spin change in the object's frame and a velocity change in world space, then marks reduced
 * damping and extends its timer. All of them end in push_velocity, which limits the change and
 * rewrites prev_ramp_vel. That last step matters because the control ramp would otherwise pull the
 * object back toward its old velocity.
 */
#include <cfloat>
#include <cmath>

#include "ai/ai_profiles.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "physics/physics.h"

bool whack_below_limit(float impulse)
{
	return fabsf(impulse) < 0.001f;
}

bool whack_below_limit(const vec3d* impulse)
{
	// All three axes must be small; one larger component is enough to count.
	return whack_below_limit(impulse->xyz.x) && whack_below_limit(impulse->xyz.y) &&
	       whack_below_limit(impulse->xyz.z);
}

// Time grows with the speed change, impulse / mass: a change of 15 gives 1000 ms, and 30 or more
// gives the full 2000.
void update_reduced_damp_timestamp(physics_info* pi, float impulse)
{
	int reduced_damp_ms = static_cast<int>(2000.0f * impulse / (30.0f * pi->mass));
	if (reduced_damp_ms > 2000) {
		reduced_damp_ms = 2000;
	}

	// A running timer is extended, not restarted. With 1500 ms left, adding 400 gives 1900, while
	// adding 700 would pass 2000 and leaves the 1500 as it is.
	if (timestamp_valid(pi->reduced_damp_decay)) {
		const int left = timestamp_until(pi->reduced_damp_decay);
		if (left > 0) {
			if (reduced_damp_ms + left < 2000) {
				pi->reduced_damp_decay = timestamp(reduced_damp_ms + left);
			}
			return;
		}
	}
	pi->reduced_damp_decay = timestamp(reduced_damp_ms);
}

void physics_maybe_reset_speed_after_whack(physics_info* pi, const vec3d* previous_vel, const char* source)
{
	if ((pi->flags & PHYS_NO_WHACK_LIMIT) ||
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Dont_limit_change_in_speed_due_to_physics_whack]) {
		return;
	}

	// Measures the change as a vector, so a reversal at equal speed counts in full.
	vec3d delta = pi->vel - *previous_vel;
	const float delta_mag = vm_vec_mag(&delta);
	if (delta_mag > MAX_SHIP_WHACK_DELTA) {
		nprintf(("Physics", "speed reset in %s [change in speed: %f; current speed: %f]\n", source, delta_mag,
		         vm_vec_mag(&pi->vel)));
		delta /= delta_mag;
		pi->vel = *previous_vel + delta * RESET_SHIP_WHACK_DELTA;
	}
}

namespace {

// The player's view shakes for at least this long after a push.
void extend_view_shake(physics_info* pi)
{
	if (timestamp_until(pi->afterburner_decay) < 500) {
		pi->afterburner_decay = timestamp(500);
	}
}

void push_velocity(physics_info* pi, const vec3d& delta_vel, const matrix* orient, const char* source)
{
	const vec3d previous_vel = pi->vel;
	pi->vel += delta_vel;
	physics_maybe_reset_speed_after_whack(pi, &previous_vel, source);
	// Must follow the limit, so that the ramp takes over the velocity the object really has.
	vm_vec_rotate(&pi->prev_ramp_vel, &pi->vel, orient);
}

} // namespace

void physics_apply_whack(float orig_impulse, physics_info* pi, const vec3d* delta_rotvel, const vec3d* delta_vel,
                         const matrix* orient)
{
	Assertion((pi != nullptr) && (delta_rotvel != nullptr) && (delta_vel != nullptr) && (orient != nullptr),
	          "physics_apply_whack_direct invalid argument(s)");
	// Repeats the check for builds in which the assertion does not stop execution.
	if (pi == nullptr || delta_rotvel == nullptr || delta_vel == nullptr || orient == nullptr) {
		return;
	}

	pi->rotvel += *delta_rotvel;
	pi->flags |= PHYS_REDUCED_DAMP;
	update_reduced_damp_timestamp(pi, orig_impulse);
	extend_view_shake(pi);
	push_velocity(pi, *delta_vel, orient, "physics_apply_whack");
}

void physics_calculate_and_apply_whack(const vec3d* impulse, const vec3d* pos, physics_info* pi,
                                       const matrix* orient, const matrix* inv_moi)
{
	if (whack_below_limit(impulse)) {
		return;
	}

	vec3d torque, local_torque, delta_rotvel;
	// The torque starts in world space and must be turned into the object's frame before inv_moi
	// is applied, since rotvel is kept in that frame.
	vm_vec_cross(&torque, pos, impulse);
	vm_vec_rotate(&local_torque, &torque, orient);
	vm_vec_rotate(&delta_rotvel, &local_torque, inv_moi);

	const vec3d delta_vel = *impulse * (1.0f / pi->mass);
	physics_apply_whack(vm_vec_mag(impulse), pi, &delta_rotvel, &delta_vel, orient);
}

void physics_apply_shock(vec3d* direction_vec, float pressure, physics_info* pi, matrix* orient, vec3d* min,
                         vec3d* max, float radius)
{
	// Blasts do not push big objects.
	if (radius > 50.0f) {
		return;
	}

	vm_vec_normalize_safe(direction_vec, false);

	// Area of the box face across each axis: a box of 2 by 4 by 6 gives 24, 12 and 8.
	const vec3d area = vm_vec_new((max->xyz.y - min->xyz.y) * (max->xyz.z - min->xyz.z),
	                              (max->xyz.x - min->xyz.x) * (max->xyz.z - min->xyz.z),
	                              (max->xyz.x - min->xyz.x) * (max->xyz.y - min->xyz.y));

	const vec3d* axes[3] = {&orient->vec.rvec, &orient->vec.uvec, &orient->vec.fvec};
	vec3d d, sine;
	for (int i = 0; i < 3; ++i) {
		d.a1d[i] = vm_vec_dot(direction_vec, axes[i]);
		// fabsf guards the root when rounding lifts the squared cosine slightly above 1.
		sine.a1d[i] = sqrtf(fabsf(1.0f - d.a1d[i] * d.a1d[i]));
	}

	vec3d torque = vmd_zero_vector;
	for (int i = 0; i < 3; ++i) {
		vec3d r;
		// A negative cosine means that the blast travels against the axis and meets the face on
		// the max side; otherwise it meets the min side.
		if (d.a1d[i] < 0.0f) {
			r = *axes[i] * (max->a1d[i] * pressure * area.a1d[i] * d.a1d[i] * sine.a1d[i] / pi->mass);
		} else {
			r = *axes[i] * (min->a1d[i] * pressure * area.a1d[i] * -d.a1d[i] * sine.a1d[i] / pi->mass);
		}
		vec3d part;
		vm_vec_cross(&part, &r, direction_vec);
		torque += part;
	}

	// Full effect below radius 10, then a linear fall to nothing at 50: radius 30 gives 0.5. The
	// early return keeps it from going negative.
	const float size_factor = radius < 10.0f ? 1.0f : (50.0f - radius) / 40.0f;

	pi->shockwave_shake_amp = 0.1f * (pressure / 1000.0f) * size_factor;
	pi->shockwave_decay = timestamp(2000);
	pi->flags |= PHYS_SHOCK_SHAKE;

	// A torque of almost zero has no direction to normalize, so no spin is added.
	if (!fl_near_zero(torque.xyz.x, FLT_EPSILON) || !fl_near_zero(torque.xyz.y, FLT_EPSILON) ||
	    !fl_near_zero(torque.xyz.z, FLT_EPSILON)) {
		vec3d local_torque;
		vm_vec_rotate(&local_torque, &torque, orient);
		vm_vec_normalize(&local_torque);
		// The torque keeps its direction but not its size. The spin depends on pressure and object
		// size: pressure 1000 on a small object adds 0.4.
		vm_vec_scale(&local_torque, 0.4f * (pressure / 1000.0f) * size_factor);
		pi->rotvel += local_torque;
	}

	// A speed, not an impulse, and independent of pressure. It is multiplied by mass for the
	// timer, which divides by mass again, so a push of 8 gives 533 ms.
	const float push = 8.0f * size_factor;
	pi->flags |= PHYS_REDUCED_DAMP;
	update_reduced_damp_timestamp(pi, push * pi->mass);
	push_velocity(pi, *direction_vec * push, orient, "physics_apply_shock");
}

void physics_collide_whack(vec3d* impulse, vec3d* world_delta_rotvel, physics_info* pi, matrix* orient,
                           bool is_landing, float max_rotvel)
{
	if (fabsf(impulse->xyz.x) <= 0.001f && fabsf(impulse->xyz.y) <= 0.001f && fabsf(impulse->xyz.z) <= 0.001f) {
		return;
	}

	vec3d local_delta_rotvel;
	vm_vec_rotate(&local_delta_rotvel, world_delta_rotvel, orient);
	pi->rotvel += local_delta_rotvel;

	// Limits the total spin, including what the object had before, and keeps its axis. Zero or
	// less means no limit.
	if (max_rotvel > 0.0f) {
		const float mag = vm_vec_mag(&pi->rotvel);
		if (mag > max_rotvel) {
			vm_vec_scale(&pi->rotvel, max_rotvel / mag);
		}
	}

	pi->flags |= PHYS_REDUCED_DAMP;
	update_reduced_damp_timestamp(pi, vm_vec_mag(impulse));

	// A landing still gets reduced damping and the push, but no view shake.
	if (!is_landing) {
		extend_view_shake(pi);
	}

	push_velocity(pi, *impulse * (1.0f / pi->mass), orient, "physics_collide_whack");
}
