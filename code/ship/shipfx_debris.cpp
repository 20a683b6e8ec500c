// Where a ship's debris comes from: hull pieces, small generic pieces and the live debris that
// breaks off rotating submodels; and the speed limits a new piece is held to.

#include <cmath>

#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "utils/Random.h"

namespace {

// Decides whether shipfx_subsystem_maybe_create_live_debris gives the pieces any spin from their
// parent.
bool rotates(const bsp_info& sm)
{
	return sm.rotation_type == MOVEMENT_TYPE_REGULAR || sm.rotation_type == MOVEMENT_TYPE_TRIGGERED ||
	       sm.rotation_type == MOVEMENT_TYPE_INTRINSIC;
}

// Scales v to target; a vector too short to have a direction takes fallback's.
void set_magnitude(vec3d* v, float mag, float target, const vec3d& fallback)
{
	// Below this length, dividing by the magnitude would blow up or give a meaningless direction.
	if (std::fabs(mag) >= 0.001f) {
		vm_vec_scale(v, target / mag);
	} else {
		vm_vec_copy_scale(v, &fallback, target);
	}
}

// Brings |v| into [min, max]; an unset bound is negative. With both set the target is drawn
// between them whatever v was.
void limit(vec3d* v, float min, float max, const vec3d& fallback)
{
	const float mag = vm_vec_mag(v);
	if (min >= 0.0f && max >= 0.0f) {
		// With bounds 10 and 30, a still piece and one moving at 200 both get a random speed from
		// 10 to 30, each keeping its direction if it has one.
		set_magnitude(v, mag, min + frand() * (max - min), fallback);
	} else if (min >= 0.0f) {
		if (mag < min) {
			set_magnitude(v, mag, min, fallback);
		}
	} else if (max >= 0.0f) {
		if (mag > max) {
			set_magnitude(v, mag, max, fallback);
		}
	}
}

bool in_multi_mission()
{
	return (Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_IN_MISSION);
}

} // namespace

// Applies the ship class's bounds first and the ship type's cap after them, so the cap wins: a
// class minimum of 80 under a type cap of 50 ends at 50. Changes the piece's physics directly, so
// it belongs after any code that alters the velocity.
void shipfx_debris_limit_speed(const debris* db, const ship* shipp)
{
	if (db == nullptr || shipp == nullptr || db->objnum < 0 || shipp->objnum < 0 || shipp->ship_info_index < 0) {
		return;
	}
	physics_info* pi = &Objects[db->objnum].phys_info;
	const object* ship_objp = &Objects[shipp->objnum];
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	// A piece at rest is sent along the ship's forward axis, and one that does not turn is spun
	// about the ship's up axis.
	limit(&pi->vel, sip.debris_min_speed, sip.debris_max_speed, ship_objp->orient.vec.fvec);
	limit(&pi->rotvel, sip.debris_min_rotspeed, sip.debris_max_rotspeed, ship_objp->orient.vec.uvec);
	if (sip.class_type >= 0 && sip.class_type < static_cast<int>(Ship_types.size())) {
		// A type whose table sets no cap (0) leaves the speed alone rather than stopping every piece.
		const float cap = Ship_types[static_cast<size_t>(sip.class_type)].debris_max_speed;
		const float speed = vm_vec_mag(&pi->vel);
		if (cap > 0.0f && speed > cap) {
			vm_vec_scale(&pi->vel, cap / speed);
		}
	}
	Assertion(is_valid_vec(&pi->vel), "is_valid_vec(&pi->vel)");
	Assertion(is_valid_vec(&pi->rotvel), "is_valid_vec(&pi->rotvel)");
}

void shipfx_blow_up_model(object* obj, int submodel, int ndebris, const vec3d* exp_center, const ship_subsys* subsys)
{
	const ship* shipp = ship_of(obj);
	if (shipp == nullptr) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	// Pieces are placed through the ship's own model instance.
	const polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	// Every machine throws the same pieces from the same seed.
	if (Game_mode & GM_MULTIPLAYER) {
		// Must come before any random draw below, and the order of those draws must stay the same,
		// or machines would place the pieces differently.
		util::Random::seed(std::max(1u, static_cast<unsigned>(obj->net_signature)));
	}
	// Submodel 0 is the hull itself: its own debris pieces are thrown first, then small ones using
	// the class's generic model. For any other submodel the model stays at -1.
	int model = -1;
	if (submodel == 0) {
		shipfx_blow_up_hull(obj, pm, pmi, exp_center);
		model = sip.generic_debris_model_num;
	}
	for (int i = 0; i < ndebris; ++i) {
		// The midpoint of two random points tends to fall inside the shape, so pieces do not all
		// start on its surface.
		const vec3d a = submodel_get_random_point(pm->id, submodel);
		const vec3d b = submodel_get_random_point(pm->id, submodel);
		vec3d mid;
		vm_vec_avg(&mid, &a, &b);
		vec3d world;
		model_instance_local_to_global_point(&world, &mid, pm, pmi, submodel, &obj->orient, &obj->pos);
		debris_create(obj, model, -1, &world, exp_center, false, 1.0f, subsys);
	}
}

void shipfx_blow_up_hull(object* obj, const polymodel* pm, const polymodel_instance* pmi, const vec3d* exp_center)
{
	if (pm == nullptr || pmi == nullptr) {
		return;
	}
	const bool multi = in_multi_mission();
	const ship* shipp = ship_of(obj);
	// The debris signature counter is moved to the ship's reserved range for these pieces and put
	// back at the end, so debris made later carries on from where it was.
	const ushort saved_sig = multi ? multi_get_next_network_signature(MULTI_SIG_DEBRIS) : 0;
	if (multi && shipp != nullptr) {
		multi_set_network_signature(shipp->debris_net_sig, MULTI_SIG_DEBRIS);
	}
	bool live_debris_done = false;
	for (int i = 0; i < pm->num_debris_objects && i < MAX_DEBRIS_OBJECTS; ++i) {
		const int sm = pm->debris_objects[i];
		if (sm < 0 || sm >= pm->n_models) {
			continue;
		}
		if (pm->submodel[sm].flags[Model::Submodel_flags::Is_live_debris]) {
			// One call covers the live debris of all the ship's subsystems, so further live-debris
			// entries in this list must not trigger it again.
			if (!live_debris_done) {
				live_debris_done = true;
				shipfx_maybe_create_live_debris_at_ship_death(obj);
			}
		} else {
			vec3d world;
			model_instance_local_to_global_point(&world, &pm->submodel[sm].offset, pm, pmi, 0, &obj->orient,
			                                     &obj->pos);
			debris_create(obj, pm->id, sm, &world, exp_center, true, 3.0f);
		}
		// A signature per debris submodel, made or not, keeps the machines in step.
		if (multi) {
			multi_assign_network_signature(MULTI_SIG_DEBRIS);
		}
	}
	if (multi) {
		multi_set_network_signature(saved_sig, MULTI_SIG_DEBRIS);
	}
}

// Throws the live debris attached to one subsystem's submodel, adding the motion each piece had
// from the submodel's rotation. Does nothing if the submodel has no live debris or the subsystem
// forbids it.
void shipfx_subsystem_maybe_create_live_debris(object* ship_objp, const ship* ship_p, const ship_subsys* subsys,
                                               const vec3d* exp_center, float exp_mag, bool no_fireballs)
{
	if (ship_objp == nullptr || ship_p == nullptr || subsys == nullptr || subsys->system_info == nullptr) {
		return;
	}
	const polymodel_instance* pmi = model_get_instance(ship_p->model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	const int sm_num = subsys->system_info->subobj_num;
	if (pm == nullptr || sm_num < 0 || sm_num >= pm->n_models ||
	    sm_num >= static_cast<int>(pmi->submodel.size())) {
		return;
	}
	const bsp_info& sm = pm->submodel[sm_num];
	const submodel_instance& smi = pmi->submodel[static_cast<size_t>(sm_num)];
	if (sm.num_live_debris <= 0 || subsys->flags[Ship::Subsystem_Flags::No_live_debris]) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_p->ship_info_index)];

	// These defaults describe a part that does not rotate: zero spin gives zero radial velocity,
	// and the identity matrix leaves each piece's orientation as it was.
	vec3d rotvel = vmd_zero_vector;
	vec3d axis_pt = vmd_zero_vector;
	matrix m_rot = vmd_identity_matrix;
	if (rotates(sm)) {
		vec3d model_axis, world_axis;
		model_get_rotating_submodel_axis(&model_axis, &world_axis, pm, pmi, sm_num, &ship_objp->orient);
		vm_vec_copy_scale(&rotvel, &world_axis, smi.current_turn_rate);
		model_instance_local_to_global_point(&axis_pt, &smi.canonical_offset, pm, pmi, sm_num, &ship_objp->orient,
		                                     &ship_objp->pos);
		vm_quaternion_rotate(&m_rot, smi.cur_angle, &model_axis);
	}
	const int fireball_type = std::max(0, fireball_ship_explosion_type(&sip));

	for (int i = 0; i < sm.num_live_debris && i < MAX_LIVE_DEBRIS; ++i) {
		const int ld = sm.live_debris[i];
		if (ld < 0 || ld >= pm->n_models) {
			continue;
		}
		// Where the piece sits on its turned parent now.
		vec3d start, end, local;
		model_instance_local_to_global_point(&start, &pm->submodel[ld].offset, pm, pmi, ld, &ship_objp->orient,
		                                     &ship_objp->pos);
		model_instance_global_to_local_point(&local, &start, pm, pmi, sm_num, &ship_objp->orient, &ship_objp->pos);
		model_instance_local_to_global_point(&end, &local, pm, pmi, sm_num, &ship_objp->orient, &ship_objp->pos);
		// The fireball is made before the piece, so it appears even if debris_create then returns
		// null.
		if (!no_fireballs) {
			fireball_create(&end, fireball_type, FIREBALL_MEDIUM_EXPLOSION, OBJ_INDEX(ship_objp), pm->submodel[ld].rad);
		}
		object* piece = debris_create(ship_objp, pm->id, ld, &end, exp_center, true, exp_mag, subsys);
		if (piece == nullptr) {
			continue;
		}
		vec3d arm, radial_vel;
		vm_vec_sub(&arm, &end, &axis_pt);
		// The velocity of a point on a turning body is spin cross arm: a spin of 2 with an arm of
		// 10 at right angles gives 20, along the tangent.
		vm_vec_cross(&radial_vel, &rotvel, &arm);
		if (sip.flags[Ship::Info_Flags::Orvath_device]) {
			// For this flag the pieces are drawn in towards the axis instead of flung along the
			// tangent, at 1.17 to 1.43 times their tangential speed, with some random scatter.
			const float vel_mag = vm_vec_mag(&radial_vel) * 1.3f * (0.9f + 0.2f * frand());
			vec3d to_center, rand_vec;
			vm_vec_normalized_dir(&to_center, &axis_pt, &end);
			vm_vec_rand_vec(&rand_vec);
			vm_vec_scale_add2(&to_center, &rand_vec, 0.2f);
			vm_vec_scale_add2(&piece->phys_info.vel, &to_center, vel_mag);
		} else {
			matrix turned;
			vm_matrix_x_matrix(&turned, &piece->orient, &m_rot);
			piece->orient = turned;
			vec3d rel;
			// The ship's own motion is taken out first, so the scale below compares the blast
			// speed with the spin speed alone.
			vm_vec_sub(&rel, &piece->phys_info.vel, &ship_objp->phys_info.vel);
			const float v = vm_vec_mag(&rel);
			const float r = vm_vec_mag(&radial_vel);
			if (r > 0.1f) {
				// The spin part is raised above the blast speed so that it stays visible: blast 30
				// and spin 10 give a scale of 3.6 to 4.2, adding 36 to 42. An exp_mag above 1
				// replaces this, so the call made at ship death uses 3.
				float scale = std::max(1.0f, (1.2f + 0.2f * frand()) * v / r);
				if (exp_mag > 1.0f) {
					scale = exp_mag;
				}
				vm_vec_scale_add2(&piece->phys_info.vel, &radial_vel, scale);
			}
			// On ships above radius 250 the pieces' whole velocity grows in proportion, so radius
			// 500 doubles it.
			if (ship_objp->radius > 250.0f) {
				vm_vec_scale(&piece->phys_info.vel, ship_objp->radius / 250.0f);
			}
		}
		// Comes last, because the steps above can push the velocity well past the class and type
		// limits.
		shipfx_debris_limit_speed(&Debris[static_cast<size_t>(piece->instance)], ship_p);
	}
}

// Goes through the dying ship's subsystems and throws live debris from each submodel that is still
// attached, with the blast centred on the submodel's origin.
void shipfx_maybe_create_live_debris_at_ship_death(object* ship_objp)
{
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (sip.n_subsystems <= 0) {
		return;
	}
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	for (const ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info == nullptr) {
			continue;
		}
		const int sm = ss.system_info->subobj_num;
		if (sm < 0 || sm >= pm->n_models || sm >= static_cast<int>(pmi->submodel.size())) {
			continue;
		}
		submodel_instance& smi = pmi->submodel[static_cast<size_t>(sm)];
		if (smi.blown_off || pm->submodel[sm].num_live_debris <= 0) {
			continue;
		}
		vec3d exp_center;
		model_instance_local_to_global_point(&exp_center, &vmd_zero_vector, pm, pmi, sm, &ship_objp->orient,
		                                     &ship_objp->pos);
		shipfx_subsystem_maybe_create_live_debris(ship_objp, shipp, &ss, &exp_center, 3.0f, false);
		// Marking the submodel keeps it from shedding its debris twice, whether through another
		// subsystem on the same submodel or a later call.
		smi.blown_off = true;
	}
}
