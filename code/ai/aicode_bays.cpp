// Hangar bays: launching ships out of a carrier along its bay paths and landing them in it, with
// the carrier's bay doors open while anyone needs them.

#include "ai/ai.h"
#include "ai/aipaths.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "model/animation/modelanimation.h"
#include "math/fix.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"

#include <cfloat>

// Moves ships through a bay in two stages: an acquire function picks a bay path, registers a door
// request and sets the AI mode, then ai_bay_emerge or ai_bay_depart is called repeatedly to wait
// for the doors, follow the path and give the doors back. Ships using one carrier share its count
// of door requests and its door status, which ai_manage_bay_doors advances by at most one step a
// call, so a waiting ship has to keep calling it. Departing ships also share the depart_flags bits
// of the carrier's model, which mark paths in use. Ai_last_arrive_path is a running counter that
// spreads arrivals over the paths in turn.
int Ai_last_arrive_path = 0;

namespace {

constexpr int Emerge_timeout_seconds = 10;
// A fraction of the carrier's radius, measured from its centre: for a radius of 400 the launch
// timeout applies only beyond 300 units.
constexpr float Emerge_clear_radius_scale = 0.75f;

ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// Null means there is no carrier to deal with: the parent number is out of range or its slot holds
// no object. doors_ready takes that as nothing to wait for.
ship* carrier_of(const ship* shipp)
{
	const int n = shipp->bay_doors_parent_shipnum;
	if (n < 0 || n >= MAX_SHIPS || Ships[n].objnum < 0) {
		return nullptr;
	}
	return &Ships[n];
}

const polymodel* model_of(const object* objp)
{
	const int model_num = object_get_model_num(objp);
	return model_num >= 0 ? model_get(model_num) : nullptr;
}

bool doors_ready(const ship* shipp)
{
	const ship* carrier = carrier_of(shipp);
	return carrier == nullptr || carrier->bay_doors_status == MA_POS_READY;
}

// The count on the carrier and the flag on the ship go up together. The flag is what lets
// ai_manage_bay_doors take this ship's request off the count once and no more. The carrier pointer
// must point into Ships, since its index comes from pointer subtraction.
void take_doors(ship* shipp, ship* carrier, int bay_path)
{
	++carrier->bay_doors_wanting_open;
	shipp->bay_doors_need_open = true;
	shipp->bay_doors_launched_from = static_cast<ubyte>(bay_path);
	shipp->bay_doors_parent_shipnum = static_cast<int>(carrier - Ships);
}

// Used before a vector is normalised or handed to the matrix builder, because a zero vector has no
// direction.
bool is_zero(const vec3d& v)
{
	return std::fabs(v.xyz.x) <= FLT_EPSILON && std::fabs(v.xyz.y) <= FLT_EPSILON && std::fabs(v.xyz.z) <= FLT_EPSILON;
}

} // namespace

// Steps the carrier's doors through closed (MA_POS_NOT_SET), opening (MA_POS_SET) and open
// (MA_POS_READY). Pass done as false while the ship still needs the doors and true once when it
// has finished; the same call then also closes them if nobody else is waiting.
void ai_manage_bay_doors(object* pl_objp, ai_info* aip, bool done)
{
	Assertion(pl_objp != nullptr && aip != nullptr, "the ship and its AI record must be given");
	if (pl_objp == nullptr || aip == nullptr || pl_objp->type != OBJ_SHIP || pl_objp->instance < 0) {
		return;
	}
	ship* shipp = &Ships[pl_objp->instance];
	if (done) {
		// A ship that holds no request leaves here, so a repeated call with done set cannot lower
		// the count twice.
		if (!shipp->bay_doors_need_open) {
			return;
		}
		shipp->bay_doors_need_open = false;
	}
	ship* carrier = carrier_of(shipp);
	if (carrier == nullptr) {
		return;
	}
	object* carrier_objp = &Objects[carrier->objnum];
	polymodel_instance* pmi = object_get_model_instance(carrier_objp);
	if (pmi == nullptr) {
		return;
	}
	if (done) {
		--carrier->bay_doors_wanting_open;
	}
	const ship_info& csip = Ship_info[static_cast<size_t>(carrier->ship_info_index)];
	// Only the first request on closed doors starts the animation; later ones find the status
	// already changed and just wait.
	if (carrier->bay_doors_status == MA_POS_NOT_SET && carrier->bay_doors_wanting_open > 0) {
		const auto doors = csip.animations.getDockBayDoors(pmi, shipp->bay_doors_launched_from);
		if (doors.start(animation::ModelAnimationDirection::FWD, false, false, false)) {
			carrier->bay_doors_status = MA_POS_SET;
			carrier->bay_doors_anim_done_time = timestamp(doors.getTime());
		} else {
			// If no animation starts, the doors count as open at once, otherwise the ship would
			// wait for an end time that was never set.
			carrier->bay_doors_status = MA_POS_READY;
		}
	} else if (carrier->bay_doors_status == MA_POS_READY && carrier->bay_doors_wanting_open <= 0) {
		csip.animations.getDockBayDoors(pmi, shipp->bay_doors_launched_from)
		    .start(animation::ModelAnimationDirection::RWD, false, false, false);
		// The status goes back to closed as soon as the closing animation is started, so a new
		// request can begin opening on the next call.
		carrier->bay_doors_status = MA_POS_NOT_SET;
	} else if (carrier->bay_doors_status == MA_POS_SET && timestamp_elapsed(carrier->bay_doors_anim_done_time)) {
		// Nothing signals the end of the opening animation; it is noticed only when some ship
		// calls here after the end time.
		carrier->bay_doors_status = MA_POS_READY;
	}
}

// Returns 0 with the ship placed at the start of its path, at rest and in AIM_BAY_EMERGE, or -1 if
// it cannot launch this way. The position is not touched on any of the -1 returns.
int ai_acquire_emerge_path(object* pl_objp, int parent_objnum, int allowed_path_mask)
{
	Assertion(pl_objp != nullptr && pl_objp->type == OBJ_SHIP && pl_objp->instance >= 0,
	          "Arriving ship does not have a valid ship number.  Has %d instead. Please report!",
	          pl_objp != nullptr ? pl_objp->instance : -1);
	Assertion(parent_objnum >= 0, "parent_objnum in ai_acquire_emerge_path was found to be %d, which is an invalid "
	                              "value. Please report to the TQX!",
	          parent_objnum);
	if (pl_objp == nullptr || pl_objp->type != OBJ_SHIP || pl_objp->instance < 0 || parent_objnum < 0 ||
	    parent_objnum >= MAX_OBJECTS || Objects[parent_objnum].type != OBJ_SHIP) {
		return -1;
	}
	ship* shipp = &Ships[pl_objp->instance];
	Assertion(shipp->ai_index >= 0, "Arriving ship does not have a valid ai index.  Has %d instead. Please report!",
	          shipp->ai_index);
	if (shipp->ai_index < 0) {
		return -1;
	}
	ai_info* aip = &Ai_info[shipp->ai_index];
	object* parent_objp = &Objects[parent_objnum];
	ship* parent_shipp = &Ships[parent_objp->instance];
	const polymodel* pm = model_of(parent_objp);
	if (pm == nullptr || pm->ship_bay == nullptr) {
		Warning(LOCATION,
		        "Ship %s was set to arrive from fighter bay on object %s, but no fighter bay exists on that ships' "
		        "model (%s).\n",
		        shipp->ship_name, parent_shipp->ship_name, pm != nullptr ? pm->filename : "");
		return -1;
	}
	const ship_bay& bay = *pm->ship_bay;
	if (bay.num_paths <= 0) {
		Warning(LOCATION,
		        "Ship %s was set to arrive from fighter bay on object %s, but no fighter bay paths exist on that "
		        "ships' model (%s).\n",
		        shipp->ship_name, parent_shipp->ship_name, pm->filename);
		return -1;
	}
	// The clamp keeps the loop below inside the allowed array, which has MAX_SHIP_BAY_PATHS
	// entries.
	const int num_paths = std::min(bay.num_paths, MAX_SHIP_BAY_PATHS);

	// Arrivals take the paths in turn: with 3 paths and the counter at 7, path 1 is used. This
	// choice also stands when the mask matches no path.
	int bay_path = Ai_last_arrive_path % num_paths;
	if (allowed_path_mask != 0) {
		int allowed[MAX_SHIP_BAY_PATHS];
		int count = 0;
		for (int i = 0; i < num_paths; ++i) {
			if (allowed_path_mask & (1 << i)) {
				allowed[count++] = i;
			}
		}
		if (count > 0) {
			// The turn is taken among the allowed paths only. A mask of 10 with 4 paths allows 1
			// and 3, so a counter of 5 picks entry 1, which is path 3.
			bay_path = allowed[Ai_last_arrive_path % count];
		} else {
			Assertion(false, "Parent_shipp in ai_acquire_emerge_path somehow does not have any allowed bay paths!");
		}
	}
	++Ai_last_arrive_path;

	const int path_index = bay.path_indexes[bay_path];
	if (path_index < 0 || path_index >= pm->n_paths) {
		return -1;
	}
	// The request is registered before the path is built, so the failure branch below has to give
	// it back.
	take_doors(shipp, parent_shipp, bay_path);

	const model_path& mp = pm->paths[static_cast<size_t>(path_index)];
	create_model_exit_path(pl_objp, parent_objp, path_index, mp.nverts);
	if (aip->path_start < 0 || aip->path_start >= MAX_PATH_POINTS || aip->path_length <= 0) {
		// The pool had no room for the path: the ship launches where it was put.
		ai_manage_bay_doors(pl_objp, aip, true);
		return -1;
	}

	aip->goal_objnum = parent_objnum;
	// The signature lets ai_bay_emerge notice that the object slot has since been reused by
	// something else.
	aip->goal_signature = parent_objp->signature;
	aip->mode = AIM_BAY_EMERGE;
	aip->submode_start_time = Missiontime;
	if (pl_objp->flags[Object::Object_Flags::Player_ship]) {
		ai_manage_bay_doors(pl_objp, aip, false);
	}

	physics_info& pi = pl_objp->phys_info;
	// Speed, wanted speed, ramp and forward thrust are all cleared, so no earlier motion carries
	// the ship off the path's first point.
	pi.vel = vmd_zero_vector;
	pi.desired_vel = vmd_zero_vector;
	pi.prev_ramp_vel = vmd_zero_vector;
	pi.linear_thrust.xyz.z = 0.0f;
	const vec3d first = Path_points[aip->path_start].pos;
	pl_objp->pos = first;

	vec3d fvec = vmd_zero_vector;
	// The nose points along the first leg. A path with a single point has no leg, so the carrier's
	// own forward vector is used.
	if (aip->path_length > 1) {
		vm_vec_normalized_dir(&fvec, &Path_points[aip->path_start + 1].pos, &first);
	} else {
		fvec = parent_objp->orient.vec.fvec;
	}
	// The carrier class may give the path its own launch roll.
	const vec3d* uvec = nullptr;
	const vec3d* rvec = nullptr;
	vec3d path_rvec;
	const path_metadata* meta = ai_path_metadata(&Objects[aip->path_objnum], aip->mp_index);
	if (meta != nullptr && !is_zero(meta->arrival_rvec)) {
		vec3d local;
		vm_vec_copy_normalize(&local, &meta->arrival_rvec);
		// The roll vector is stored in the carrier's local axes and is turned into world axes
		// here.
		vm_vec_unrotate(&path_rvec, &local, &Objects[aip->path_objnum].orient);
		rvec = &path_rvec;
	} else if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fighterbay_arrivals_use_carrier_orient]) {
		// A zero axis is passed as null, which leaves that axis out of the matrix calculation.
		uvec = is_zero(parent_objp->orient.vec.uvec) ? nullptr : &parent_objp->orient.vec.uvec;
		rvec = is_zero(parent_objp->orient.vec.rvec) ? nullptr : &parent_objp->orient.vec.rvec;
	}
	vm_vector_2_matrix_norm(&pl_objp->orient, &fvec, uvec, rvec);
	return 0;
}

// Clears only the path fields and the mode. Giving back the door request is a separate call to
// ai_manage_bay_doors.
void ai_emerge_bay_path_cleanup(ai_info* aip)
{
	aip->path_start = -1;
	aip->path_cur = -1;
	aip->path_length = 0;
	aip->mode = AIM_NONE;
}

// One launch step for Pl_objp. The path is followed only after the doors report open; until then
// the function returns each time without steering.
void ai_bay_emerge()
{
	object* objp = Pl_objp;
	Assertion(objp != nullptr && objp->type == OBJ_SHIP, "a launching object must be a ship");
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = ai_of(objp);
	if (aip->path_start < 0) {
		ai_manage_bay_doors(objp, aip, true);
		aip->mode = AIM_NONE;
		return;
	}
	// The launch ends if the carrier's slot was reused, is no longer a ship, or the carrier is
	// dying.
	if (aip->goal_objnum < 0 || aip->goal_objnum >= MAX_OBJECTS ||
	    Objects[aip->goal_objnum].signature != aip->goal_signature || Objects[aip->goal_objnum].type != OBJ_SHIP ||
	    Ships[Objects[aip->goal_objnum].instance].flags[Ship::Ship_Flags::Dying]) {
		ai_emerge_bay_path_cleanup(aip);
		return;
	}
	ai_manage_bay_doors(objp, aip, false);
	if (!doors_ready(&Ships[objp->instance])) {
		return;
	}
	ai_path();

	const object* carrier = &Objects[aip->goal_objnum];
	// Ten seconds after the start the launch ends even if the path is unfinished, but only for a
	// ship already clear of the carrier's middle. One still deep inside keeps following its path.
	if (!aip->ai_profile_flags[AI::Profile_Flags::Disable_bay_emerge_timeout] &&
	    Missiontime - aip->submode_start_time > i2f(Emerge_timeout_seconds) &&
	    vm_vec_dist(&objp->pos, &carrier->pos) > Emerge_clear_radius_scale * carrier->radius) {
		ai_emerge_bay_path_cleanup(aip);
		ai_manage_bay_doors(objp, aip, true);
		return;
	}
	// For a path starting at index 100 with 5 points, 104 is the last one, so the launch is
	// complete at 105.
	if (aip->path_cur > aip->path_start + aip->path_length - 1) {
		ai_emerge_bay_path_cleanup(aip);
		ai_manage_bay_doors(objp, aip, true);
	}
}

// Picks the allowed path with the point nearest the ship. A free path wins even when a taken one
// is nearer; a taken path is returned only if no free one qualifies, and -1 if nothing does.
int ai_find_closest_depart_path(ai_info* aip, polymodel* pm, int allowed_path_mask)
{
	Assertion(aip->shipnum >= 0, "the AI record must belong to a ship");
	if (aip->shipnum < 0 || pm == nullptr || pm->ship_bay == nullptr) {
		return -1;
	}
	const object* objp = &Objects[Ships[aip->shipnum].objnum];
	const ship_bay& bay = *pm->ship_bay;
	int best_free = -1;
	float best_free_dist = FLT_MAX;
	int best_any = -1;
	float best_any_dist = FLT_MAX;
	for (int i = 0; i < bay.num_paths && i < MAX_SHIP_BAY_PATHS; ++i) {
		// A mask of 0 places no limit; otherwise bit i must be set for path i.
		if (allowed_path_mask != 0 && !(allowed_path_mask & (1 << i))) {
			continue;
		}
		const int path_index = bay.path_indexes[i];
		if (path_index < 0 || path_index >= pm->n_paths) {
			continue;
		}
		const model_path& mp = pm->paths[static_cast<size_t>(path_index)];
		const bool taken = (bay.depart_flags & (1 << i)) != 0;
		for (int v = 0; v < mp.nverts; ++v) {
			// The comparison is against the model's own coordinates, as the stored path points are.
			const float d = vm_vec_dist_squared(&objp->pos, &mp.verts[static_cast<size_t>(v)].pos);
			if (d < best_any_dist) {
				best_any_dist = d;
				best_any = i;
			}
			if (!taken && d < best_free_dist) {
				best_free_dist = d;
				best_free = i;
			}
		}
	}
	return best_free >= 0 ? best_free : best_any;
}

int ai_acquire_depart_path(object* pl_objp, int parent_objnum, int allowed_path_mask)
{
	if (pl_objp == nullptr || pl_objp->type != OBJ_SHIP || pl_objp->instance < 0) {
		return -1;
	}
	ship* shipp = &Ships[pl_objp->instance];
	if (shipp->ai_index < 0) {
		return -1;
	}
	ai_info* aip = &Ai_info[shipp->ai_index];
	if (parent_objnum < 0) {
		Warning(LOCATION,
		        "In ai_acquire_depart_path(), specified a negative object number for the parent ship!  (Departing "
		        "ship is %s.)  Looking for another ship...",
		        shipp->ship_name);
		const int carrier_shipnum = ship_get_ship_for_departure(shipp->team);
		// Without a parent the ship looks for a carrier that will take its team; if there is none,
		// parent_objnum stays negative and the range check below returns -1.
		if (carrier_shipnum >= 0) {
			parent_objnum = Ships[carrier_shipnum].objnum;
		}
	}
	// The old path is dropped before the remaining checks, so an early failure leaves no stale
	// path for ai_bay_depart to follow.
	aip->path_start = -1;
	if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS || Objects[parent_objnum].type != OBJ_SHIP) {
		return -1;
	}
	object* parent_objp = &Objects[parent_objnum];
	const int model_num = object_get_model_num(parent_objp);
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || pm->ship_bay == nullptr || pm->ship_bay->num_paths <= 0) {
		return -1;
	}
	const int bay_path = ai_find_closest_depart_path(aip, pm, allowed_path_mask);
	if (bay_path < 0) {
		return -1;
	}
	// Remembered so that ai_bay_depart knows which bit of depart_flags to clear when the landing
	// is complete.
	aip->submode_parm0 = bay_path;
	pm->ship_bay->depart_flags |= 1 << bay_path;
	const int path_index = pm->ship_bay->path_indexes[bay_path];
	if (path_index < 0) {
		return -1;
	}
	Assertion(path_index < pm->n_paths, "bay path %d names model path %d of %d", bay_path, path_index, pm->n_paths);
	if (path_index >= pm->n_paths) {
		return -1;
	}
	take_doors(shipp, &Ships[parent_objp->instance], bay_path);
	ai_find_path(pl_objp, parent_objnum, path_index, 0, 0);
	aip->ai_flags.remove(AI::AI_Flags::Use_static_path);
	aip->goal_objnum = parent_objnum;
	aip->goal_signature = parent_objp->signature;
	aip->mode = AIM_BAY_DEPART;
	shipp->flags.set(Ship::Ship_Flags::Depart_dockbay);
	return 0;
}

// One landing step for Pl_objp. It checks that the carrier can still take the ship, waits for the
// doors, follows the path and, at its end, removes the ship as departed. With no path it just
// leaves the mode.
void ai_bay_depart()
{
	object* objp = Pl_objp;
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = ai_of(objp);
	if (aip->path_start >= 0) {
		bool useful = false;
		// In the lab the target object itself is checked, not the departure anchor that a mission
		// ship uses.
		if (gameseq_get_state() == GS_STATE_LAB) {
			useful = aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS &&
			         Objects[aip->goal_objnum].type == OBJ_SHIP;
		} else if (shipp->departure_anchor.isValid()) {
			const ship_registry_entry* entry = ship_registry_get(shipp->departure_anchor);
			useful = entry != nullptr && entry->has_shipp() &&
			         ship_useful_for_departure(entry->shipnum, shipp->departure_path_mask);
		}
		if (!useful) {
			mprintf(("Aborting bay departure!\n"));
			aip->mode = AIM_NONE;
			// The ship is staying, so it must no longer be marked as leaving by a dock bay.
			shipp->flags.remove(Ship::Ship_Flags::Depart_dockbay);
			return;
		}
		ai_manage_bay_doors(objp, aip, false);
		if (!doors_ready(shipp)) {
			return;
		}
		ai_path();
		if (aip->path_cur < aip->path_start + aip->path_length) {
			return;
		}
		ai_manage_bay_doors(objp, aip, true);
		if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS) {
			const polymodel* pm = model_of(&Objects[aip->goal_objnum]);
			if (pm != nullptr && pm->ship_bay != nullptr && aip->submode_parm0 >= 0 &&
			    aip->submode_parm0 < MAX_SHIP_BAY_PATHS) {
				// Frees the path, so that ai_find_closest_depart_path treats it as untaken for the
				// next ship.
				pm->ship_bay->depart_flags &= ~(1 << aip->submode_parm0);
			}
		}
		ship_actually_depart(objp->instance, SHIP_DEPARTED_BAY);
		aip->path_start = -1;
		aip->path_cur = -1;
		aip->path_length = 0;
	}
	aip->mode = AIM_NONE;
}
