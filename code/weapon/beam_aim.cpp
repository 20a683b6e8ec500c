// Where a beam points: its aim information at fire time, its aim points and the per-type movers.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "debris/debris.h"
#include "iff_defs/iff_defs.h"
#include "math/curve.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {

using T5Pos = weapon_info::Type5BeamPos;
using T5Axis = weapon_info::Type5BeamRotAxis;

// Returns null when the stored index lies outside the class table, so a caller that reads class
// fields has to test the result first.
const weapon_info* beam_class(const beam* b)
{
	if (b->weapon_info_index < 0 || b->weapon_info_index >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[b->weapon_info_index];
}

// True during warmup and also during warmdown, since each stamp holds -1 while its stage is not
// running. Most movers keep the muzzle point current in these stages but leave the end point as it
// was.
bool warming(const beam* b)
{
	return b->warmup_stamp != -1 || b->warmdown_stamp != -1;
}

// Looks up the spread factor by the beam's team, then by skill level 0 to 4. A class with no
// table, or a team without an entry, gives 0, which keeps an aim draw made with it within 0 to 1,
// that is, inside the target's radius.
float miss_factor(const beam* b, const weapon_info* wip)
{
	if (wip->b_info.beam_iff_miss_factor.empty()) {
		return 0.0f;
	}
	Assertion(Game_skill_level >= 0 && Game_skill_level < 5, "Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS");
	Assertion(b->team >= 0 && b->team < static_cast<int>(Iff_info.size()), "b->team >= 0 && b->team < (int)Iff_info.size()");
	const auto it = wip->b_info.beam_iff_miss_factor.find(b->team);
	if (it == wip->b_info.beam_iff_miss_factor.end() || Game_skill_level < 0 || Game_skill_level >= 5) {
		return 0.0f;
	}
	return it->second[static_cast<size_t>(Game_skill_level)];
}

// A repeatable draw in [0, 1) for the seed and the draw's index.
float seeded_frand(int seed, int index)
{
	return static_randf(seed * 7 + index);
}

// The flag is needed because a multiplier of 0 is also a legal curve output. Callers shift the
// sweep's end point only when the curve exists.
float end_velocity_mult(const beam* b, const weapon_info* wip, bool* present)
{
	const auto out = weapon_info::BeamCurveOutputs::END_POSITION_BY_VELOCITY;
	*present = wip->beam_curves.has_curve(out);
	return *present ? wip->beam_curves.get_output(out, *b, &b->modular_curves_instance) : 0.0f;
}

// The turret's current gun point and, when wanted, its direction along its angles.
void turret_gun(const beam* b, vec3d* gpos, vec3d* gvec, bool avg, bool fighter)
{
	beam_get_global_turret_gun_info(b->objp, b->subsys, gpos, avg, gvec, true, nullptr, fighter);
}

// Beams without a turret or a shooter keep their previous start, which is what leaves a floating
// beam in place.
void refresh_start_from_turret(beam* b, bool fighter_flag)
{
	if (b->subsys != nullptr && b->objp != nullptr) {
		vec3d dir;
		turret_gun(b, &b->last_start, &dir, false, fighter_flag && (b->flags & BEAM_FLAG_FIGHTER));
	}
}

// Expects the start to have been refreshed already. The direction runs from the new start through
// the old end point, and the end is then slid along that line to exactly the beam's range. It also
// normalises the uneven lengths that beam_aim leaves behind.
void keep_direction(beam* b)
{
	vec3d dir;
	vm_vec_normalized_dir(&dir, &b->last_shot, &b->last_start);
	vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
}

// The turret's reference beam of a shared fire direction, or null.
beam* shared_reference(beam* b, bool* applies)
{
	*applies = false;
	// Sharing applies only to turret beams that aim by themselves. A null result with the flag set
	// means that this beam has no other beam to follow, so it aims on its own and beam_aim records
	// it as the reference.
	if (b->subsys == nullptr || b->subsys->system_info == nullptr || (b->flags & BEAM_FLAG_FIGHTER) ||
	    b->type == BeamType::TARGETING || b->type == BeamType::NORMAL_FIRE ||
	    !b->subsys->system_info->flags[Model::Subsystem_Flags::Share_fire_direction]) {
		return nullptr;
	}
	*applies = true;
	int& link = b->subsys->shared_fire_direction_beam_objnum;
	if (link < 0) {
		return nullptr;
	}
	// The link is an object number that outlives the beam it named, and the slot may now hold
	// something else or a dying beam. Clearing it lets the next beam that aims claim the role.
	if (link >= MAX_OBJECTS || Objects[link].type != OBJ_BEAM || Objects[link].flags[Object::Object_Flags::Should_be_dead] ||
	    Objects[link].instance < 0 || Objects[link].instance >= MAX_BEAMS) {
		link = -1;
		return nullptr;
	}
	beam* ref = &Beams[Objects[link].instance];
	// A beam that finds itself as the reference gets null, so it computes its own aim instead of
	// copying its own vector.
	return ref == b ? nullptr : ref;
}

// Copies direction and length but not position, so beams from different barrels run parallel
// rather than meeting at one point.
void copy_reference_vector(beam* b, const beam* ref)
{
	vec3d v;
	vm_vec_sub(&v, &ref->last_shot, &ref->last_start);
	vm_vec_add(&b->last_shot, &b->last_start, &v);
}

// The rotation line passes through the origin, so this suits directions. A world position would
// have to be made relative to the gun first.
void rotate_about(vec3d* v, float angle, const vec3d* axis)
{
	vec3d out;
	vm_rot_point_around_line(&out, v, angle, &vmd_zero_vector, axis);
	*v = out;
}

// The point comes back in model space, so it is turned by the object's orientation and then moved
// to its position. The same seed on the same model is meant to repeat the point.
void random_vertex(int model_num, const object* objp, int seed, vec3d* out)
{
	const vec3d local = submodel_get_random_point(model_num, 0, seed);
	vec3d world;
	vm_vec_unrotate(&world, &local, &objp->orient);
	vm_vec_add(out, &world, &objp->pos);
}

// Works in world points first and turns them into directions from the gun only at the end. The
// order matters: base points, axes without offset, offsets, axes with offset, directions, then the
// per-burst turn and last the burst turn.
void omni_binfo(beam* b, const weapon_info* wip, const vec3d& gun_pos, const vec3d& gun_dir, int seed,
                float burst_rot, float per_burst_rot)
{
	const auto& t5 = wip->b_info.t5info;
	vec3d p1 = vmd_zero_vector, p2 = vmd_zero_vector;
	vec3d cont_axis = vmd_zero_vector, per_burst_axis = vmd_zero_vector, burst_axis = vmd_zero_vector;
	// Fighter beams ignore their target when choosing points, so they take the branch below that
	// builds the sweep around the ship's own forward axis.
	const object* usable = (b->flags & BEAM_FLAG_FIGHTER) ? nullptr : b->target;

	// This frame orients the points of an untargeted beam and also the offsets added later. A
	// fighter uses its ship's axes, a turret looks at its target or coordinates with its mount
	// normal as the up hint, and a free beam at coordinates looks along the gun direction.
	matrix frame = vmd_identity_matrix;
	if (b->flags & BEAM_FLAG_FIGHTER) {
		frame = b->objp->orient;
	} else if (b->subsys != nullptr && b->objp != nullptr) {
		vec3d aim_at = b->target != nullptr ? b->target->pos : b->target_pos1;
		Assertion(b->target != nullptr || (b->flags & BEAM_FLAG_AT_COORDS),
		          "Turret beam fired without a target or target coordinates?");
		vec3d fvec, uvec;
		vm_vec_normalized_dir(&fvec, &aim_at, &gun_pos);
		vm_vec_unrotate(&uvec, &b->subsys->system_info->turret_norm, &b->objp->orient);
		vm_vector_2_matrix_norm(&frame, &fvec, &uvec);
	} else if (b->flags & BEAM_FLAG_AT_COORDS) {
		vm_vector_2_matrix_norm(&frame, &gun_dir);
	}

	auto set_center_axes = [&](const vec3d& c) {
		if (t5.continuous_rot_axis == T5Axis::CENTER) {
			cont_axis = c;
		}
		if (t5.per_burst_rot_axis == T5Axis::CENTER) {
			per_burst_axis = c;
		}
		if (t5.burst_rot_axis == T5Axis::CENTER) {
			burst_axis = c;
		}
	};
	// When both ends share a point, the end must copy the start's random draw, because a second
	// draw would open a sweep between them.
	const bool same_end = t5.no_translate || t5.end_pos == T5Pos::SAME_RANDOM;
	if (usable != nullptr) {
		const int model_num = beam_get_model(usable);
		vec3d in1 = usable->pos, in2 = usable->pos, out1 = usable->pos, out2 = usable->pos;
		// Consecutive seeds give the start and end separate draws, while beams that share a burst
		// seed still get the same pair.
		if (model_num >= 0 && (t5.start_pos == T5Pos::RANDOM_INSIDE || t5.end_pos == T5Pos::RANDOM_INSIDE)) {
			random_vertex(model_num, usable, seed, &in1);
			random_vertex(model_num, usable, seed + 1, &in2);
		}
		if (model_num >= 0 && (t5.start_pos == T5Pos::RANDOM_OUTSIDE || t5.end_pos == T5Pos::RANDOM_OUTSIDE)) {
			beam_get_octant_points(model_num, usable, seed, &out1, &out2);
		}
		auto pick = [&](T5Pos pos, const vec3d& out, const vec3d& in, vec3d* p) {
			if (pos == T5Pos::RANDOM_OUTSIDE) {
				*p = out;
			} else if (pos == T5Pos::RANDOM_INSIDE) {
				*p = in;
			} else if (pos == T5Pos::CENTER) {
				*p = usable->pos;
			}
		};
		pick(t5.start_pos, out1, in1, &p1);
		if (same_end) {
			p2 = p1;
		} else {
			pick(t5.end_pos, out2, in2, &p2);
		}
		set_center_axes(usable->pos);
		// The shift also applies to an end copied from the start, so a target in motion can still
		// produce a sweep there. With no_translate the end is copied again after the offsets,
		// which discards the shift.
		bool present = false;
		const float mult = end_velocity_mult(b, wip, &present);
		if (present) {
			vm_vec_scale_add2(&p2, &usable->phys_info.vel, mult);
		}
	} else {
		// With no usable target the points are drawn on a unit disc, scaled by 300 and pushed 300
		// forward. An edge draw of (1, 0) becomes (300, 0, 300), which is 45 degrees off the
		// forward axis, while a centre point stays at (0, 0, 300).
		auto disc_point = [&](T5Pos pos, vec3d* p) {
			if (pos != T5Pos::CENTER) {
				vm_vec_random_in_circle(p, &vmd_zero_vector, &vmd_identity_matrix, 1.0f, pos == T5Pos::RANDOM_OUTSIDE);
			}
		};
		disc_point(t5.start_pos, &p1);
		disc_point(t5.end_pos, &p2);
		if (same_end) {
			p2 = p1;
		}
		vm_vec_scale(&p1, 300.0f);
		vm_vec_scale(&p2, 300.0f);
		p1.xyz.z += 300.0f;
		p2.xyz.z += 300.0f;
		vec3d center = {{{0.0f, 0.0f, 300.0f}}};
		auto to_world = [&](vec3d* p) {
			vec3d w;
			vm_vec_unrotate(&w, p, &frame);
			vm_vec_add(p, &w, &gun_pos);
		};
		to_world(&p1);
		to_world(&p2);
		to_world(&center);
		set_center_axes(center);
	}
	auto set_axes = [&](T5Axis which, const vec3d& v) {
		if (t5.continuous_rot_axis == which) {
			cont_axis = v;
		}
		if (t5.per_burst_rot_axis == which) {
			per_burst_axis = v;
		}
		if (t5.burst_rot_axis == which) {
			burst_axis = v;
		}
	};
	// Must run before the offsets are added, since these axis choices refer to the bare points.
	// The matching pair for offset points follows once both are final.
	set_axes(T5Axis::STARTPOS_NO_OFFSET, p1);
	set_axes(T5Axis::ENDPOS_NO_OFFSET, p2);

	// Offsets are fractions of this length. Scaled by distance, an offset of 0.1 at 1000 units
	// moves the point 100 units, so its angle seen from the gun stays about the same at any range.
	// Scaled by radius, it follows the target's size instead.
	float scale = 300.0f;
	if (usable != nullptr) {
		scale = t5.target_scale_positions ? usable->radius : vm_vec_dist(&gun_pos, &usable->pos);
	}
	// Tests the real target rather than the usable one, so a fighter beam can have its offsets
	// laid along the target's axes as well.
	if (t5.target_orient_positions && b->target != nullptr) {
		frame = b->target->orient;
	}
	auto offset = [&](const vec3d& off, const vec3d& rnd, vec3d* p) {
		vec3d r;
		// This draw takes no seed, so beams that share a burst seed still scatter separately when
		// the class sets a random part.
		vm_vec_random_in_sphere(&r, &vmd_zero_vector, 1.0f, false, true);
		vec3d local;
		local.xyz.x = off.xyz.x * scale + r.xyz.x * scale * rnd.xyz.x;
		local.xyz.y = off.xyz.y * scale + r.xyz.y * scale * rnd.xyz.y;
		local.xyz.z = off.xyz.z * scale + r.xyz.z * scale * rnd.xyz.z;
		vec3d w;
		vm_vec_unrotate(&w, &local, &frame);
		vm_vec_add2(p, &w);
	};
	offset(t5.start_pos_offset, t5.start_pos_rand, &p1);
	// The start's offset includes a random part, so the end is copied again here. Drawing its own
	// offset would pull the two apart.
	if (t5.no_translate) {
		p2 = p1;
	} else {
		offset(t5.end_pos_offset, t5.end_pos_rand, &p2);
	}
	set_axes(T5Axis::STARTPOS_OFFSET, p1);
	set_axes(T5Axis::ENDPOS_OFFSET, p2);

	vec3d per_burst_dir, burst_dir;
	vm_vec_normalized_dir(&per_burst_dir, &per_burst_axis, &gun_pos);
	vm_vec_normalized_dir(&burst_dir, &burst_axis, &gun_pos);
	if (t5.continuous_rot_axis != T5Axis::UNSPECIFIED) {
		vm_vec_normalized_dir(&b->binfo.rot_axis, &cont_axis, &gun_pos);
	}
	vm_vec_normalized_dir(&b->binfo.dir_a, &p1, &gun_pos);
	vm_vec_normalized_dir(&b->binfo.dir_b, &p2, &gun_pos);
	// A negative angle asks for a random one. The per-burst angle comes from the seed, so beams
	// with the same burst seed turn alike. The continuous axis is turned along with both ends so
	// that later spinning keeps its relation to the sweep.
	if (t5.per_burst_rot_axis != T5Axis::UNSPECIFIED) {
		const float angle = per_burst_rot >= 0.0f ? per_burst_rot : seeded_frand(seed, 11) * PI2;
		rotate_about(&b->binfo.dir_a, angle, &per_burst_dir);
		rotate_about(&b->binfo.dir_b, angle, &per_burst_dir);
		rotate_about(&b->binfo.rot_axis, angle, &per_burst_dir);
	}
	if (t5.burst_rot_axis != T5Axis::UNSPECIFIED) {
		// Unlike the per-burst angle, the random fallback here ignores the seed, so each beam gets
		// its own turn even within a shared burst.
		const float angle = burst_rot >= 0.0f ? burst_rot : frand() * PI2;
		rotate_about(&b->binfo.dir_a, angle, &burst_dir);
		rotate_about(&b->binfo.dir_b, angle, &burst_dir);
		rotate_about(&b->binfo.rot_axis, angle, &burst_dir);
	}
}

} // namespace

// ---- Helpers ------------------------------------------------------------------------------------

int beam_get_model(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	Assertion(objp->instance >= 0, "objp->instance >= 0");
	if (objp->instance < 0) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_WEAPON:
	case OBJ_ASTEROID:
	case OBJ_PROP:
		return object_get_model_num(objp);
	case OBJ_DEBRIS:
		// Only hull debris yields a model. Other pieces return -1, which makes beam_aim give up on
		// them as targets.
		if (objp->instance < static_cast<int>(Debris.size()) && Debris[objp->instance].is_hull) {
			return Debris[objp->instance].model_num;
		}
		return -1;
	default:
		mprintf(("Beam couldn't find a good object model/type!! (%d)\n", objp->type));
		return -1;
	}
}

float beam_get_widest(const beam* b)
{
	Assertion(b->weapon_info_index >= 0, "b->weapon_info_index >= 0");
	const weapon_info* wip = beam_class(b);
	// A class without sections yields -1, not 0, so callers can tell it from a real width.
	if (wip == nullptr || wip->b_info.beam_num_sections <= 0) {
		return -1.0f;
	}
	float widest = -1.0f;
	for (int i = 0; i < wip->b_info.beam_num_sections && i < MAX_BEAM_SECTIONS; ++i) {
		widest = std::max(widest, wip->b_info.sections[i].width);
	}
	return widest;
}

void beam_get_octant_points(int modelnum, const object* objp, int seed, vec3d* out1, vec3d* out2)
{
	const polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	if (pm == nullptr) {
		UNREACHABLE("beam_get_octant_points without a model");
		return;
	}
	// Folds any seed, negative ones included, into 1 to 26, then reads it as three base-3 digits,
	// one per axis: 0 centre, 1 and 2 the two sides. Seed 30 gives 5, digits 2, 1, 0, so the first
	// point is x max, y min, z 0 and the second x min, y max, z 0. Zero is left out because both
	// points would fall on the model's origin.
	const int n = ((seed % 26) + 26) % 26 + 1;
	vec3d t1 = vmd_zero_vector, t2 = vmd_zero_vector;
	int rest = n;
	for (int axis = 0; axis < 3; ++axis) {
		const int digit = rest % 3;
		rest /= 3;
		if (digit == 2) {
			t1.a1d[axis] = pm->maxs.a1d[axis];
			t2.a1d[axis] = pm->mins.a1d[axis];
		} else if (digit == 1) {
			t1.a1d[axis] = pm->mins.a1d[axis];
			t2.a1d[axis] = pm->maxs.a1d[axis];
		}
	}
	vec3d w;
	vm_vec_unrotate(&w, &t1, &objp->orient);
	vm_vec_add(out1, &w, &objp->pos);
	vm_vec_unrotate(&w, &t2, &objp->orient);
	vm_vec_add(out2, &w, &objp->pos);
}

void beam_type_antifighter_get_status(const beam* b, int* shot_index, int* fire_wait)
{
	// A class of no shots, or a beam of no life, still fires one shot rather than dividing by zero.
	const int shots = std::max<int>(b->binfo.shot_count, 1);
	// Each shot fires for the first half of its slot and waits for the second. With a life of 2
	// seconds and 4 shots, a slot lasts 0.5: at 1.1 seconds shot 2 is firing, and past 1.25 it
	// waits.
	const float beam_time = b->life_total - b->life_left;
	const float shot_time = b->life_total / static_cast<float>(shots);
	int index = shot_time > 0.0f ? static_cast<int>(beam_time / shot_time) : 0;
	// Reached when the elapsed time equals the whole life, where the division gives one index too
	// many.
	if (index >= shots) {
		nprintf(("Beam", "Shot of antifighter beam had bad shot_index value\n"));
		index = shots - 1;
	}
	index = std::max(index, 0);
	*shot_index = index;
	*fire_wait = beam_time > shot_time * (static_cast<float>(index) + 0.5f) ? 1 : 0;
}

// ---- Aim information ----------------------------------------------------------------------------

void beam_get_binfo(beam* b, float accuracy, int num_shots, int burst_seed, float burst_shot_rotation,
                    float per_burst_shot_rotation)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return;
	}
	vec3d gun_pos = b->last_start, gun_dir = vmd_z_vector;
	if ((b->flags & BEAM_FLAG_FIGHTER) && b->objp != nullptr) {
		vec3d w;
		vm_vec_unrotate(&w, &b->local_fire_postion, &b->objp->orient);
		vm_vec_add(&gun_pos, &w, &b->objp->pos);
		gun_dir = b->objp->orient.vec.fvec;
	} else if (b->subsys != nullptr && b->objp != nullptr) {
		// The turret's next firing point is borrowed so that the gun query answers for this beam's
		// barrel, then restored so the turret's own firing sequence is not disturbed. With a
		// shared direction the averaged origin is used instead, giving the barrels a common base.
		const int saved = b->subsys->turret_next_fire_pos;
		b->subsys->turret_next_fire_pos = b->firingpoint;
		const bool shared = b->subsys->system_info != nullptr &&
		                    b->subsys->system_info->flags[Model::Subsystem_Flags::Share_fire_direction];
		turret_gun(b, &gun_pos, &gun_dir, shared, false);
		b->subsys->turret_next_fire_pos = saved;
	} else {
		const vec3d* to = (b->flags & BEAM_FLAG_AT_COORDS) ? &b->target_pos1 : (b->target != nullptr ? &b->target->pos : nullptr);
		if (to != nullptr) {
			vm_vec_normalized_dir(&gun_dir, to, &gun_pos);
		}
	}

	// Without coordinates, every type but OMNI needs a target with a model. Otherwise the aim
	// information, shot count included, stays as it was.
	const int model_num = beam_get_model(b->target);
	if (model_num < 0 && !(b->flags & BEAM_FLAG_AT_COORDS) && b->type != BeamType::OMNI) {
		return;
	}
	// The bound keeps the loops over shot_aim inside the array.
	b->binfo.shot_count = static_cast<ubyte>(std::clamp(num_shots, 0, MAX_BEAM_SHOTS));
	// A shared burst seed makes the beams of one burst pick the same points, while otherwise each
	// beam gets a fresh seed.
	const int seed = wip->b_info.flags[Weapon::Beam_Info_Flags::Burst_share_random] ? burst_seed : util::Random::next();

	switch (b->type) {
	case BeamType::DIRECT_FIRE: {
		// The value is a multiple of the target's radius. With a miss factor of 0.5 and accuracy 1
		// the draw runs from 0 to 1.5, and anything above 1 may pass outside the target. A larger
		// accuracy value therefore widens the spread.
		b->binfo.shot_aim[0] = frand_range(0.0f, 1.0f + miss_factor(b, wip) * accuracy);
		b->binfo.shot_count = 1;
		if (b->flags & BEAM_FLAG_AT_COORDS) {
			b->binfo.dir_a = b->binfo.dir_b = vmd_zero_vector;
		} else {
			// For this type dir_a is a point in the target's model space, not a direction.
			// beam_aim turns it to world space when it aims at a big ship.
			b->binfo.dir_a = submodel_get_random_point(model_num, 0, seed);
			b->binfo.dir_b = submodel_get_random_point(model_num, 0, seed + 1);
		}
		break;
	}
	case BeamType::SLASHING: {
		vec3d start, end;
		if (b->flags & BEAM_FLAG_AT_COORDS) {
			start = b->target_pos1;
			end = b->target_pos2;
		} else {
			beam_get_octant_points(model_num, b->target, seed, &start, &end);
		}
		vm_vec_normalized_dir(&b->binfo.dir_a, &start, &gun_pos);
		bool present = false;
		const float mult = end_velocity_mult(b, wip, &present);
		// Only the end of the sweep is shifted by the target's motion. A speed of 50 with a curve
		// output of 2 moves it 100 units along the velocity.
		if (b->target != nullptr && present) {
			vm_vec_scale_add2(&end, &b->target->phys_info.vel, mult);
		}
		vm_vec_normalized_dir(&b->binfo.dir_b, &end, &gun_pos);
		break;
	}
	case BeamType::TARGETING:
		break;
	case BeamType::ANTIFIGHTER: {
		const float miss = miss_factor(b, wip);
		for (int i = 0; i < b->binfo.shot_count; ++i) {
			// Later shots spread wider. With miss times accuracy at 0.5, the upper limit is 1.5
			// for the first shot and about 2.43 for the fifth.
			b->binfo.shot_aim[i] = frand_range(0.0f, 1.0f + std::pow(1.3f, static_cast<float>(i)) * miss * accuracy);
		}
		break;
	}
	case BeamType::NORMAL_FIRE:
		b->binfo.shot_aim[0] = 1e-7f;
		b->binfo.shot_count = 1;
		b->binfo.dir_a = b->binfo.dir_b = gun_dir;
		break;
	case BeamType::OMNI:
		omni_binfo(b, wip, gun_pos, gun_dir, seed, burst_shot_rotation, per_burst_shot_rotation);
		break;
	}
}

// ---- Aiming -------------------------------------------------------------------------------------

void beam_jitter_aim(beam* b, float aim)
{
	Assertion(b->target != nullptr, "b->target != NULL");
	if (b->target == nullptr) {
		return;
	}
	// The signature check makes sure the slot still holds the original shooter before its weapons
	// subsystem is read. Damage widens the spread: an aim of 0.8 at half strength becomes 1.2, and
	// at zero strength it doubles.
	if (b->objp != nullptr && b->objp->signature == b->sig && b->objp->type == OBJ_SHIP && b->objp->instance >= 0 &&
	    b->objp->instance < MAX_SHIPS) {
		aim += aim * (1.0f - ship_get_subsystem_strength(&Ships[b->objp->instance], SUBSYSTEM_WEAPONS));
	}
	vec3d dir;
	vm_vec_normalized_dir(&dir, &b->last_shot, &b->last_start);
	matrix m;
	vm_vector_2_matrix_norm(&m, &dir);
	vec3d point;
	// Needs last_shot to be the aim point already, because the circle is centred there and faces
	// the beam. Doubling the vector to the chosen point puts the end beyond it, so the ray passes
	// through rather than stopping at the target.
	vm_vec_random_in_circle(&point, &b->last_shot, &m, aim * b->target->radius, false, true);
	vec3d v;
	vm_vec_sub(&v, &point, &b->last_start);
	vm_vec_scale_add(&b->last_shot, &b->last_start, &v, 2.0f);
}

void beam_aim(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return;
	}
	bool shared = false;
	beam* ref = shared_reference(b, &shared);

	// Aiming at an object needs a target with a model. TARGETING and OMNI beams may have no target
	// at all, since they can aim from the shooter's axes or from stored directions.
	if (!(b->flags & BEAM_FLAG_AT_COORDS)) {
		if (b->target == nullptr) {
			Assertion(b->type == BeamType::TARGETING || b->type == BeamType::OMNI,
			          "b->type == BeamType::TARGETING || b->type == BeamType::OMNI");
			if (b->type != BeamType::TARGETING && b->type != BeamType::OMNI) {
				return;
			}
		} else if (beam_get_model(b->target) < 0) {
			return;
		}
	}

	vec3d gun_dir = vmd_z_vector;
	vec3d shared_start = b->last_start;
	// Refreshes the muzzle before anything is aimed from it, borrowing the turret's firing point
	// as beam_get_binfo does. Fighter beams leave that point alone.
	if (b->subsys != nullptr && b->objp != nullptr && b->type != BeamType::TARGETING) {
		const int saved = b->subsys->turret_next_fire_pos;
		if (!(b->flags & BEAM_FLAG_FIGHTER)) {
			b->subsys->turret_next_fire_pos = b->firingpoint;
		}
		turret_gun(b, &b->last_start, &gun_dir, false, (b->flags & BEAM_FLAG_FIGHTER) != 0);
		// The first beam of a shared group measures its vector from the averaged gun point, so the
		// group's direction does not depend on which barrel fired first.
		if (shared && ref == nullptr) {
			vec3d unused;
			turret_gun(b, &shared_start, &unused, true, false);
		}
		b->subsys->turret_next_fire_pos = saved;
	}

	auto become_reference = [&]() {
		if (shared && b->subsys != nullptr) {
			b->subsys->shared_fire_direction_beam_objnum = b->objnum;
		}
	};

	switch (b->type) {
	case BeamType::DIRECT_FIRE:
	case BeamType::ANTIFIGHTER: {
		const bool big_target = b->target != nullptr && b->target->type == OBJ_SHIP && b->target->instance >= 0 &&
		                        Ships[b->target->instance].ship_info_index >= 0 &&
		                        Ship_info[Ships[b->target->instance].ship_info_index].is_big_or_huge();
		// Subsystems and big ships are aimed at by an exact point that turns with the target, and
		// no jitter is applied. Smaller targets are aimed at by their centre with the random
		// spread below.
		if (b->type == BeamType::DIRECT_FIRE && !(b->flags & BEAM_FLAG_AT_COORDS) &&
		    (b->target_subsys != nullptr || big_target)) {
			vec3d beam_vec;
			if (ref != nullptr) {
				vm_vec_sub(&beam_vec, &ref->last_shot, &ref->last_start);
			} else {
				const vec3d& local = b->target_subsys != nullptr && b->target_subsys->system_info != nullptr
				                         ? b->target_subsys->system_info->pnt
				                         : b->binfo.dir_a;
				vec3d world, aim_point;
				vm_vec_unrotate(&world, &local, &b->target->orient);
				vm_vec_add(&aim_point, &b->target->pos, &world);
				vm_vec_sub(&beam_vec, &aim_point, shared ? &shared_start : &b->last_start);
				become_reference();
			}
			// Twice the vector carries the end past the aim point. The mover sets the length to
			// the beam's range once warmup is over.
			vm_vec_scale_add(&b->last_shot, &b->last_start, &beam_vec, 2.0f);
			break;
		}
		if (ref != nullptr) {
			copy_reference_vector(b, ref);
		} else {
			b->last_shot = (b->flags & BEAM_FLAG_AT_COORDS) ? b->target_pos1 : b->target->pos;
			// The vector is taken from the averaged point but laid off from this beam's own
			// muzzle, which keeps the group parallel.
			if (shared) {
				vec3d v;
				vm_vec_sub(&v, &b->last_shot, &shared_start);
				vm_vec_add(&b->last_shot, &b->last_start, &v);
				become_reference();
			}
		}
		if (b->flags & BEAM_FLAG_AT_COORDS) {
			break;
		}
		// Leads by the distance the target covers during warmup. A warmup of 2000 and a speed of
		// 50 move the aim point 100 units ahead. It must come before the jitter, which centres its
		// circle on this point.
		if (wip->b_info.flags[Weapon::Beam_Info_Flags::Direct_fire_lead_target]) {
			vm_vec_scale_add2(&b->last_shot, &b->target->phys_info.vel,
			                  static_cast<float>(wip->b_info.beam_warmup) * 0.001f);
		}
		beam_jitter_aim(b, b->binfo.shot_aim[std::clamp(b->shot_index, 0, MAX_BEAM_SHOTS - 1)]);
		break;
	}
	case BeamType::TARGETING:
		beam_type_targeting_move(b);
		break;
	case BeamType::NORMAL_FIRE:
		vm_vec_scale_add(&b->last_shot, &b->last_start, &gun_dir, b->range);
		break;
	case BeamType::SLASHING:
	case BeamType::OMNI:
		// Followers take over both sweep directions so that they start and sweep like the
		// reference. The beam begins at dir_a, and the movers carry it on from there.
		if (ref != nullptr) {
			b->binfo.dir_a = ref->binfo.dir_a;
			b->binfo.dir_b = ref->binfo.dir_b;
		} else {
			become_reference();
		}
		vm_vec_scale_add(&b->last_shot, &b->last_start, &b->binfo.dir_a, b->range);
		Assertion(is_valid_vec(&b->last_shot), "is_valid_vec(&b->last_shot)");
		break;
	}

	if (b->objnum >= 0 && !wip->wi_flags[Weapon::Info_Flags::No_collide]) {
		object* objp = &Objects[b->objnum];
		// The flag is taken off and put back in two calls so that obj_set_flags sees a real change
		// even when the object already collides, now that the beam points elsewhere.
		auto flags = objp->flags;
		flags.remove(Object::Object_Flags::Collides);
		obj_set_flags(objp, flags);
		flags.set(Object::Object_Flags::Collides);
		obj_set_flags(objp, flags);
	}
}

// ---- Movers -------------------------------------------------------------------------------------

void beam_type_direct_fire_move(beam* b)
{
	// The start follows the turret in every stage, so the muzzle stays attached during warmup and
	// warmdown. Only the end point waits for firing.
	refresh_start_from_turret(b, true);
	if (warming(b)) {
		return;
	}
	keep_direction(b);
}

void beam_type_slashing_move(beam* b)
{
	refresh_start_from_turret(b, true);
	if (warming(b)) {
		return;
	}
	bool shared = false;
	// A follower copies the reference's present vector rather than sweeping by its own lifetime,
	// so beams fired at slightly different times stay parallel.
	if (const beam* ref = shared_reference(b, &shared)) {
		copy_reference_vector(b, ref);
		return;
	}
	const float t = beam_get_lifetime_pct(b);
	vec3d dir = b->binfo.dir_a;
	// Computed in double because floats just below 1 lie about 6e-8 apart, too coarse for this
	// limit. Nearly equal directions skip the interpolation, as they define no usable plane to
	// turn in.
	const double dot = static_cast<double>(b->binfo.dir_a.xyz.x) * b->binfo.dir_b.xyz.x +
	                   static_cast<double>(b->binfo.dir_a.xyz.y) * b->binfo.dir_b.xyz.y +
	                   static_cast<double>(b->binfo.dir_a.xyz.z) * b->binfo.dir_b.xyz.z;
	if (dot < 0.999999999) {
		vm_vec_interp_constant(&dir, &b->binfo.dir_a, &b->binfo.dir_b, t);
	}
	vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
	// Falls back to the start of the sweep so that an invalid end point never stays in the beam.
	if (!is_valid_vec(&b->last_shot)) {
		vm_vec_scale_add(&b->last_shot, &b->last_start, &b->binfo.dir_a, b->range);
	}
}

void beam_type_targeting_move(beam* b)
{
	// A floating beam at coordinates has no shooter to follow, so it is handled before the parent
	// is required.
	if ((b->flags & BEAM_FLAG_FLOATING) && (b->flags & BEAM_FLAG_AT_COORDS)) {
		vec3d dir;
		vm_vec_normalized_dir(&dir, &b->target_pos1, &b->last_start);
		vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
		return;
	}
	Assertion(b->objp != nullptr, "Targeting beam does not have a valid parent object!");
	if (b->objp == nullptr) {
		return;
	}
	Assertion(b->objp->instance >= 0, "Targeting beam parent object instance is invalid!");
	vec3d w;
	// There is no stage check here: the laser follows its shooter's position and forward axis
	// during warmup and warmdown as well. beam_aim relies on this same code to aim this type.
	vm_vec_unrotate(&w, &b->local_fire_postion, &b->objp->orient);
	vm_vec_add(&b->last_start, &w, &b->objp->pos);
	vm_vec_scale_add(&b->last_shot, &b->last_start, &b->objp->orient.vec.fvec, b->range);
}

void beam_type_antifighter_move(beam* b)
{
	refresh_start_from_turret(b, true);
	if (warming(b)) {
		return;
	}
	int shot_index = 0, fire_wait = 0;
	beam_type_antifighter_get_status(b, &shot_index, &fire_wait);
	// The index must be stored before the aim call, because beam_aim uses it to pick that shot's
	// spread. Each new shot thus aims afresh at the target's current position.
	if (shot_index != b->shot_index) {
		b->shot_index = shot_index;
		beam_aim(b);
	}
	b->flags &= ~BEAM_FLAG_PAUSED;
	if (fire_wait) {
		b->flags |= BEAM_FLAG_PAUSED;
	}
	beam_set_state(beam_class(b), b, fire_wait ? WeaponState::PAUSED : WeaponState::FIRING);
	// Runs after any new aim, which leaves the end at twice the aim distance, and brings the
	// length back to the range.
	keep_direction(b);
}

void beam_type_normal_move(beam* b)
{
	vec3d dir;
	// The direction is read anew from the gun on each call, so a firing beam swings with its
	// turret. A beam with neither a turret nor fixed coordinates is left untouched.
	if (b->subsys != nullptr && b->objp != nullptr) {
		turret_gun(b, &b->last_start, &dir, false, (b->flags & BEAM_FLAG_FIGHTER) != 0);
	} else if ((b->flags & BEAM_FLAG_FLOATING) && (b->flags & BEAM_FLAG_AT_COORDS)) {
		vm_vec_normalized_dir(&dir, &b->target_pos1, &b->last_start);
	} else {
		return;
	}
	if (warming(b)) {
		return;
	}
	vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
}

void beam_type_omni_move(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return;
	}
	if ((b->flags & BEAM_FLAG_FIGHTER) && b->objp != nullptr) {
		vec3d w;
		vm_vec_unrotate(&w, &b->local_fire_postion, &b->objp->orient);
		vm_vec_add(&b->last_start, &w, &b->objp->pos);
		// The stored directions are in world space, so they are turned by the shooter's rotation
		// since its last orientation. This happens before the stage check because the turns add
		// up: skipping them during warmup would leave the sweep behind the ship.
		matrix orient_t = b->objp->orient;
		vm_transpose(&orient_t);
		matrix m;
		vm_matrix_x_matrix(&m, &b->objp->last_orient, &orient_t);
		for (vec3d* v : {&b->binfo.dir_a, &b->binfo.dir_b, &b->binfo.rot_axis}) {
			vec3d r;
			vm_vec_rotate(&r, v, &m);
			*v = r;
		}
	} else if (b->subsys != nullptr && b->objp != nullptr) {
		vec3d dir;
		turret_gun(b, &b->last_start, &dir, false, false);
	}
	if (warming(b)) {
		return;
	}
	bool shared = false;
	if (const beam* ref = shared_reference(b, &shared)) {
		copy_reference_vector(b, ref);
		return;
	}
	const auto& t5 = wip->b_info.t5info;
	// Above 0.9999 the two directions are less than about 0.8 degrees apart, so the sweep is
	// dropped and only dir_a is used.
	const bool no_sweep = vm_vec_dot(&b->binfo.dir_a, &b->binfo.dir_b) > 0.9999f;
	const float t = beam_get_lifetime_pct(b);
	const bool have_rot_curve = t5.rot_curve_idx >= 0 && t5.rot_curve_idx < static_cast<int>(Curves.size());
	// The curve gives whole turns, so an output of 0.25 is a quarter turn, and it replaces the
	// constant speed. Without a curve the angle is the elapsed firing time times the speed, in
	// radians.
	const float angle = have_rot_curve ? Curves[t5.rot_curve_idx].GetValue(t) * PI2
	                                   : (b->life_total - b->life_left) * b->type5_rot_speed;
	vec3d a = b->binfo.dir_a, bvec = b->binfo.dir_b;
	// Works on copies, because the angle is the total since firing began. Turning the stored
	// directions would add it again on each call.
	if (b->rotates) {
		rotate_about(&a, angle, &b->binfo.rot_axis);
		if (!no_sweep) {
			rotate_about(&bvec, angle, &b->binfo.rot_axis);
		}
	}
	vec3d dir = a;
	if (!no_sweep) {
		const bool have_slash_curve =
		    t5.slash_pos_curve_idx >= 0 && t5.slash_pos_curve_idx < static_cast<int>(Curves.size());
		// The curve maps lifetime to a position along the sweep: an output of 0.5 points halfway
		// between the turned ends. Without one, the sweep runs evenly over the beam's life.
		vm_vec_interp_constant(&dir, &a, &bvec, have_slash_curve ? Curves[t5.slash_pos_curve_idx].GetValue(t) : t);
	}
	vm_vec_scale_add(&b->last_shot, &b->last_start, &dir, b->range);
}
